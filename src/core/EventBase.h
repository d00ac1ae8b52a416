#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace quistel {

// A callback of the text-keyed bus. Copies share one identity, which is what removing a
// listener compares: keep the object you added to remove it later.
template <class P>
class EventCallback {
public:
    EventCallback() = default;
    template <class F>
    EventCallback(F f) : fn_(std::make_shared<std::function<void(P)>>(std::move(f))) {}

    void operator()(P p) const {
        if (fn_ && *fn_) (*fn_)(p);
    }
    explicit operator bool() const { return fn_ && *fn_; }
    bool operator==(const EventCallback& other) const { return fn_ == other.fn_; }

private:
    std::shared_ptr<std::function<void(P)>> fn_;
};

// A bus keyed by X whose callbacks take a P; T is the bus itself, made on first use.
template <class T, class P, class X>
class EventBase {
public:
    using Callback = EventCallback<P>;

    // Never destroyed: the windows and components that the engine takes down at the program's
    // end still take their listeners off it then.
    static T& Instance() {
        static T* instance = new T;
        return *instance;
    }

    void AddEventListener(const X& key, Callback handle) { dic_[key].push_back(std::move(handle)); }

    void RemoveEventListener(const X& key, const Callback& handle) {
        auto it = dic_.find(key);
        if (it == dic_.end()) return;
        auto& list = it->second;
        auto found = std::find(list.begin(), list.end(), handle);
        if (found != list.end()) list.erase(found);
        if (list.empty()) dic_.erase(it);
    }

    void RemoveAllEventListener() { dic_.clear(); }

    // The count is read again at every step: a callback that removes itself makes the walk
    // skip the one that moved into its place, one that adds a callback makes the walk reach it.
    void Dispatch(const X& key, P p) {
        for (std::size_t i = 0;; ++i) {
            auto it = dic_.find(key);
            if (it == dic_.end() || i >= it->second.size()) return;
            Callback cb = it->second[i];
            if (cb) cb(p);
        }
    }

    void Dispatch(const X& key) { Dispatch(key, P{}); }

    bool HasKey(const X& key) const { return dic_.count(key) != 0; }

protected:
    EventBase() = default;

private:
    std::map<X, std::vector<Callback>> dic_;
};

}  // namespace quistel
