#pragma once

#include <cstdint>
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
        const std::uint64_t change = ++changes_;
        // Walk a copy: a callback may register listeners, who hear from the next change on, or
        // unregister them, who are skipped from then on, while the list itself changes.
        const List snapshot = listeners_;
        for (const auto& entry : snapshot) {
            // A callback set the value anew, and that change has been told to everyone: the
            // rest would hear the newer value twice.
            if (changes_ != change) break;
            if (entry->alive) entry->callback(value_);
        }
        std::erase_if(listeners_, [](const auto& e) { return !e->alive; });
    }

    // Changes the value without telling anyone (used when a model reads its saved state).
    void SetValueWithoutEvent(T value) { value_ = std::move(value); }

    Unregister Register(Callback callback) {
        // Changes walk a copy, so the list may drop the unregistered (and what their callbacks
        // hold) here, even while a change is being told.
        std::erase_if(listeners_, [](const auto& e) { return !e->alive; });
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
    // Counts changes, so that a walk can tell that a callback changed the value again.
    std::uint64_t changes_ = 0;
};

}  // namespace quistel
