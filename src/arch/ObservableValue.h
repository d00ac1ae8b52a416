#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "arch/Unregister.h"

namespace quistel {

// A value that tells its listeners when it changes; setting an equal value is silent.
template <class T>
class ObservableValue {
public:
    using Callback = std::function<void(const T&)>;

    ObservableValue() = default;
    explicit ObservableValue(T value) : value_(std::move(value)) {}
    ObservableValue(const ObservableValue&) = delete;
    ObservableValue& operator=(const ObservableValue&) = delete;

    const T& Value() const { return value_; }

    void SetValue(T value) {
        if (value == value_) return;
        value_ = std::move(value);
        // Walk a copy: a callback may register listeners, who hear from the next change on, or
        // unregister them, who are skipped from then on, while the list itself changes.
        const List snapshot = listeners_;
        for (const auto& entry : snapshot) {
            if (entry->alive) entry->callback(value_);
        }
        std::erase_if(listeners_, [](const auto& e) { return !e->alive; });
    }

    // Changes the value without telling anyone (used when a model reads its saved state).
    void SetValueWithoutEvent(T value) { value_ = std::move(value); }

    Unregister Register(Callback callback) {
        auto entry = std::make_shared<Entry>(Entry{std::move(callback), true});
        listeners_.push_back(entry);
        std::weak_ptr<Entry> weak = entry;
        return Unregister([weak] {
            if (auto e = weak.lock()) e->alive = false;
        });
    }

private:
    struct Entry {
        Callback callback;
        bool alive;
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    T value_{};
    List listeners_;
};

}  // namespace quistel
