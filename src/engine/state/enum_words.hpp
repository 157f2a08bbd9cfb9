// Words the save file and the simulator name by key: each enumeration has one table of its words.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace mg {

/// One value of an enumeration: its key (save file, command line, scripts) and its Japanese name.
template <class E>
struct EnumWords {
    E value;
    std::string_view key;
    std::string_view name;
};

/// The words of a value in its table.
template <class E, std::size_t N>
constexpr const EnumWords<E>& words_of(const std::array<EnumWords<E>, N>& table, E value) {
    for (const EnumWords<E>& w : table)
        if (w.value == value) return w;
    return table[0];
}

/// The value a key names in its table; nothing for any other text.
template <class E, std::size_t N>
constexpr std::optional<E> value_of_key(const std::array<EnumWords<E>, N>& table, std::string_view key) {
    for (const EnumWords<E>& w : table)
        if (w.key == key) return w.value;
    return std::nullopt;
}

/// How a game is played: to the goal, without one, or against ten strong rivals from the start.
enum class GameMode : std::uint8_t { normal, free_play, oligopoly };
inline constexpr std::array<EnumWords<GameMode>, 3> kGameModeWords{{
    {GameMode::normal, "normal", "通常モード"},
    {GameMode::free_play, "free_play", "フリープレイ"},
    {GameMode::oligopoly, "oligopoly", "寡占地域"},
}};

/// A sales office's speciality: what it builds, and its policy on the overview.
enum class OfficeType : std::uint8_t { residential, ind_comm, dining };
inline constexpr std::array<EnumWords<OfficeType>, 3> kOfficeTypeWords{{
    {OfficeType::residential, "residential", "住居"},
    {OfficeType::ind_comm, "ind_comm", "商工"},
    {OfficeType::dining, "dining", "飲食"},
}};

}  // namespace mg
