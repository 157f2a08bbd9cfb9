// Which keys a record carries and in which order, so a save writes exactly those keys.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mg {

/// The keys a record carries, in the order they were first set, plus keys this game does
/// not know (kept as they were read so that nothing in a save file is lost). An unknown
/// member's value is kept as its JSON text, so the records need no JSON library.
template <class Key>
class KeyOrder {
public:
    /// True when the record carries key.
    bool has(Key key) const { return std::find(order_.begin(), order_.end(), key) != order_.end(); }

    /// Marks key as carried; a new key goes to the end, as when a record gains a member.
    void add(Key key) {
        if (!has(key)) order_.push_back(key);
    }

    /// Adds several keys in the given order.
    void add(std::initializer_list<Key> keys) {
        for (Key k : keys) add(k);
    }

    /// Drops key from the record.
    void remove(Key key) { order_.erase(std::remove(order_.begin(), order_.end(), key), order_.end()); }

    /// Keeps an unknown member read from a save file at its place; `json_text` is its value
    /// as compact JSON text.
    void add_extra(std::string name, std::string json_text) {
        order_.push_back(Key::extra);
        extras_.emplace_back(std::move(name), std::move(json_text));
    }

    const std::vector<Key>& order() const { return order_; }
    const std::vector<std::pair<std::string, std::string>>& extras() const { return extras_; }

    bool operator==(const KeyOrder& other) const { return order_ == other.order_ && extras_ == other.extras_; }

private:
    std::vector<Key> order_;
    std::vector<std::pair<std::string, std::string>> extras_;
};

}  // namespace mg
