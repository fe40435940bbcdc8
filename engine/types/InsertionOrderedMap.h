#pragma once
// A small map that keeps its entries in the order they were first added, so a stored
// dictionary reads and writes in the order its owner laid down. Lookups walk the entries:
// meant for tables of a few dozen keys.
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

namespace engine {

template <class K, class V>
class InsertionOrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    InsertionOrderedMap() = default;
    // A repeated key keeps its first place and takes the later value.
    InsertionOrderedMap(std::initializer_list<value_type> entries) {
        for (const value_type& e : entries) (*this)[e.first] = e.second;
    }

    template <class Q>
    iterator find(const Q& key) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->first == key) return it;
        return entries_.end();
    }
    template <class Q>
    const_iterator find(const Q& key) const {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->first == key) return it;
        return entries_.end();
    }
    template <class Q>
    bool contains(const Q& key) const {
        return find(key) != entries_.end();
    }

    // Adds a default value at the end when the key is new.
    V& operator[](const K& key) {
        if (auto it = find(key); it != entries_.end()) return it->second;
        return entries_.emplace_back(key, V{}).second;
    }
    template <class Q>
    V& at(const Q& key) {
        auto it = find(key);
        if (it == entries_.end()) throw std::out_of_range("InsertionOrderedMap::at: no such key");
        return it->second;
    }
    template <class Q>
    const V& at(const Q& key) const {
        auto it = find(key);
        if (it == entries_.end()) throw std::out_of_range("InsertionOrderedMap::at: no such key");
        return it->second;
    }
    // Adds at the end unless the key is there; the bool tells whether it was added.
    std::pair<iterator, bool> emplace(K key, V value) {
        if (auto it = find(key); it != entries_.end()) return {it, false};
        entries_.emplace_back(std::move(key), std::move(value));
        return {std::prev(entries_.end()), true};
    }
    template <class Q>
    std::size_t erase(const Q& key) {
        auto it = find(key);
        if (it == entries_.end()) return 0;
        entries_.erase(it);
        return 1;
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    // Equal entries in the same order.
    bool operator==(const InsertionOrderedMap& o) const { return entries_ == o.entries_; }

private:
    std::vector<value_type> entries_;
};

}  // namespace engine
