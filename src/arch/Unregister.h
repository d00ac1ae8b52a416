#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace quistel {

// What a registration hands back: calling UnRegister ends the registration. Dropping the
// handle without calling it keeps the registration alive, as listeners usually want.
class Unregister {
public:
    Unregister() = default;
    explicit Unregister(std::function<void()> undo) : undo_(std::move(undo)) {}

    void UnRegister() {
        if (undo_) {
            auto undo = std::move(undo_);
            undo_ = nullptr;
            undo();
        }
    }

private:
    std::function<void()> undo_;
};

// Collects handles and ends them all when it is destroyed: a screen object owns one so its
// listeners go with it.
class UnregisterList {
public:
    UnregisterList() = default;
    UnregisterList(const UnregisterList&) = delete;
    UnregisterList& operator=(const UnregisterList&) = delete;
    ~UnregisterList() { UnRegisterAll(); }

    void Add(Unregister handle) { handles_.push_back(std::move(handle)); }
    void UnRegisterAll() {
        for (auto& h : handles_) h.UnRegister();
        handles_.clear();
    }

private:
    std::vector<Unregister> handles_;
};

}  // namespace quistel
