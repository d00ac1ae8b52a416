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
        // Walk by index so a callback may register or unregister others while we notify.
        auto listeners = listeners_;
        for (auto& entry : *listeners) {
            if (entry->alive) entry->callback(value_);
        }
        Compact();
    }

    // Changes the value without telling anyone (used when a model reads its saved state).
    void SetValueWithoutEvent(T value) { value_ = std::move(value); }

    Unregister Register(Callback callback) {
        auto entry = std::make_shared<Entry>(Entry{std::move(callback), true});
        listeners_->push_back(entry);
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

    void Compact() {
        auto fresh = std::make_shared<List>();
        for (auto& e : *listeners_)
            if (e->alive) fresh->push_back(e);
        listeners_ = fresh;
    }

    T value_{};
    std::shared_ptr<List> listeners_ = std::make_shared<List>();
};

}  // namespace quistel
