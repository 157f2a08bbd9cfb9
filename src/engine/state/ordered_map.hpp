// A string-keyed map that remembers insertion order, as every company and holder walk needs.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mg {

/// Hashes any string form alike, so lookups by string_view need no temporary string.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

/// Map from name to value that iterates in insertion order (the order the save file keeps).
template <class V>
class OrderedMap {
public:
    using value_type = std::pair<std::string, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

    bool contains(std::string_view key) const { return index_.find(key) != index_.end(); }

    V* find(std::string_view key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &items_[it->second].second;
    }
    const V* find(std::string_view key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &items_[it->second].second;
    }

    /// The value under key, appended at the end with a default value when missing.
    V& operator[](std::string_view key) {
        auto it = index_.find(key);
        if (it != index_.end()) return items_[it->second].second;
        index_.emplace(std::string(key), items_.size());
        items_.emplace_back(std::string(key), V{});
        return items_.back().second;
    }

    /// Sets key to value, keeping its place when it already exists.
    V& set(std::string_view key, V value) {
        V& slot = (*this)[key];
        slot = std::move(value);
        return slot;
    }

    /// Removes key; the order of the others is kept. Returns whether it was there.
    bool erase(std::string_view key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        std::size_t pos = it->second;
        index_.erase(it);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(pos));
        for (std::size_t i = pos; i < items_.size(); ++i) index_[items_[i].first] = i;
        return true;
    }

    /// Gives an entry a new key in the same place. Fails when the new key is taken.
    bool rename(std::string_view from, std::string_view to) {
        if (from == to) return contains(from);
        if (contains(to)) return false;
        auto it = index_.find(std::string(from));
        if (it == index_.end()) return false;
        std::size_t pos = it->second;
        index_.erase(it);
        items_[pos].first = std::string(to);
        index_.emplace(std::string(to), pos);
        return true;
    }

    void clear() {
        items_.clear();
        index_.clear();
    }

    bool operator==(const OrderedMap& other) const { return items_ == other.items_; }

private:
    std::vector<value_type> items_;
    std::unordered_map<std::string, std::size_t, StringHash, std::equal_to<>> index_;
};

}  // namespace mg
