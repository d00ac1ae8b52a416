#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace quistel {

// A list of handlers called in the order they were added. Each handler gets an id to remove
// it by; a handler may add or remove handlers while it runs, and that takes effect from the
// next call, because a call walks a copy of the list.
template <class... Args>
class Signal {
  public:
    using Id = std::uint64_t;
    using Handler = std::function<void(Args...)>;

    Id AddListener(Handler handler) {
        if (!handler) return 0;
        handlers_.emplace_back(nextId_, std::move(handler));
        return nextId_++;
    }
    bool RemoveListener(Id id) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
            if (it->first == id) {
                handlers_.erase(it);
                return true;
            }
        }
        return false;
    }
    void RemoveAllListeners() { handlers_.clear(); }
    std::size_t ListenerCount() const { return handlers_.size(); }

    void Invoke(Args... args) const {
        InvokeWhile([] { return true; }, args...);
    }
    // Stops before the next handler once `keepGoing` says no (the owner was destroyed).
    template <class KeepGoing>
    void InvokeWhile(KeepGoing keepGoing, Args... args) const {
        auto handlers = handlers_;
        for (auto& entry : handlers) {
            if (!keepGoing()) return;
            entry.second(args...);
        }
    }

  private:
    std::vector<std::pair<Id, Handler>> handlers_;
    Id nextId_ = 1;
};

}  // namespace quistel
