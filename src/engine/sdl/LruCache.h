#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace quistel {

// A map that remembers which entries were used last and drops the oldest ones once the total
// cost of its entries goes over a budget. The entry just used is never dropped, so one item
// larger than the whole budget still works.
template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
public:
    explicit LruCache(std::size_t budget) : budget_(budget) {}

    // The entry for the key, now the most recently used; nullptr when absent.
    Value* Find(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return &it->second->value;
    }

    // Stores (or replaces) an entry and drops the oldest ones beyond the budget.
    Value& Insert(const Key& key, Value value, std::size_t cost) {
        if (auto it = index_.find(key); it != index_.end()) {
            total_ -= it->second->cost;
            order_.erase(it->second);
            index_.erase(it);
        }
        order_.push_front(Item{key, std::move(value), cost});
        index_.emplace(key, order_.begin());
        total_ += cost;
        Trim();
        return order_.front().value;
    }

    void SetBudget(std::size_t budget) {
        budget_ = budget;
        Trim();
    }
    // Drops the oldest entries until the rest cost at most so much (the budget stays).
    void TrimTo(std::size_t cost) {
        while (total_ > cost && order_.size() > 1) {
            auto& last = order_.back();
            total_ -= last.cost;
            index_.erase(last.key);
            order_.pop_back();
            ++evictions_;
        }
    }
    std::size_t Budget() const { return budget_; }
    std::size_t TotalCost() const { return total_; }
    std::size_t Size() const { return index_.size(); }
    std::size_t Evictions() const { return evictions_; }
    void Clear() {
        index_.clear();
        order_.clear();
        total_ = 0;
    }

private:
    struct Item {
        Key key;
        Value value;
        std::size_t cost;
    };

    void Trim() { TrimTo(budget_); }

    std::size_t budget_;
    std::size_t total_ = 0;
    std::size_t evictions_ = 0;
    std::list<Item> order_;
    std::unordered_map<Key, typename std::list<Item>::iterator, Hash> index_;
};

}  // namespace quistel
