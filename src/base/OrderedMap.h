#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <deque>

namespace quistel {

// A map that walks its entries in insertion order: tables keep their file order, and the
// furniture slots keep the order in which the lobby lists them. Adding an entry never moves
// the others, so a reference to a value stays good while more are added.
template <class K, class V>
class OrderedMap {
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::deque<value_type>::iterator;
    using const_iterator = typename std::deque<value_type>::const_iterator;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    bool contains(const K& key) const { return index_.count(key) != 0; }

    V* find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const V* find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }

    // Where the key's entry comes in the walking order, from 0.
    std::optional<std::size_t> position(const K& key) const {
        auto it = index_.find(key);
        if (it == index_.end()) return std::nullopt;
        return it->second;
    }

    V& at(const K& key) {
        if (auto* v = find(key)) return *v;
        throw std::out_of_range("OrderedMap: no such key");
    }
    const V& at(const K& key) const {
        if (auto* v = find(key)) return *v;
        throw std::out_of_range("OrderedMap: no such key");
    }

    // Adds the entry unless the key is there; returns whether it was added.
    bool insert(K key, V value) {
        if (contains(key)) return false;
        index_.emplace(key, entries_.size());
        entries_.emplace_back(std::move(key), std::move(value));
        return true;
    }

    // Existing keys keep their place and get the new value.
    void insert_or_assign(K key, V value) {
        if (auto* v = find(key)) {
            *v = std::move(value);
            return;
        }
        insert(std::move(key), std::move(value));
    }

    V& operator[](const K& key) {
        if (auto* v = find(key)) return *v;
        insert(key, V{});
        return entries_.back().second;
    }

    bool erase(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
        Reindex();
        return true;
    }

    void clear() {
        entries_.clear();
        index_.clear();
    }

    const value_type& entry(std::size_t i) const { return entries_.at(i); }

    bool operator==(const OrderedMap& other) const { return entries_ == other.entries_; }

private:
    void Reindex() {
        index_.clear();
        for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
    }

    std::deque<value_type> entries_;
    std::unordered_map<K, std::size_t> index_;
};

}  // namespace quistel
