// Sales offices: opening and integrating them, and their yearly construction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "action_result.hpp"
#include "game.hpp"

namespace mg {

/// The three specialisations offered when opening an office, in the dialog's order.
struct OfficeSpeciality {
    std::string_view label;
    OfficeType type;
};
inline constexpr OfficeSpeciality kOfficeSpecialities[] = {
    {"住居特化 (マンション・アパート)", OfficeType::residential},
    {"商工特化 (工場・店舗)", OfficeType::ind_comm},
    {"飲食経営特化 (ブランド店)", OfficeType::dining},
};

/// The least money an office can be opened with, and the most the slider offers.
inline constexpr std::int64_t kSalesOfficeMinimumFunds = 100000;
inline constexpr std::int64_t kSalesOfficeMaximumFunds = 1000000000;

/// What the opening dialog shows: whether it opens at all, the head office's funds and the slider.
struct SalesOfficeQuote {
    bool can_open = false;          // false: the "資金不足" warning instead of the dialog
    std::int64_t funds = 0;         // the current company's cash, cut to a whole number
    std::int64_t slider_min = kSalesOfficeMinimumFunds;
    std::int64_t slider_max = 0;    // the smaller of funds and 1,000,000,000
    std::int64_t slider_start = 0;  // the smaller of 1,000,000 and the maximum
    std::vector<MessageBox> boxes;  // the warning shown instead of the dialog
};

/// Prices opening an office for the current company; changes nothing.
SalesOfficeQuote quote_sales_office(const Game& game);

/// The amount the dialog's text field settles on when editing finishes: the typed whole number
/// (commas ignored) kept between 100,000 and the slider's maximum, or the slider's value when
/// the text is no whole number.
std::int64_t sales_office_amount_from_text(std::string_view text, std::int64_t slider_max, std::int64_t slider_value);

/// Why a new office of the current company cannot take this name (empty, or the name of one of
/// its offices), as the warning box to show; nothing when the name will do.
std::optional<MessageBox> sales_office_name_problem(const Game& game, std::string_view name);

/// Opens an office with the given name, speciality and starting cash from the head office.
ActionResult create_sales_office(Game& game, std::string_view name, OfficeType type, double cash);

/// The offices the current company could integrate, in order (empty: the "情報" box).
std::vector<std::string> integrable_sales_offices(const Game& game);

/// The box shown instead of the selection when the current company has no office.
MessageBox no_integrable_office_box();

/// The question asked before integrating an office.
MessageBox integrate_sales_office_question(const Game& game, std::string_view name);

/// Integrates (closes) an office when the player answered yes: its cash and buildings return.
ActionResult integrate_sales_office(Game& game, std::string_view name, bool answer_yes);

/// The buildings an office can afford this year, in the order it considers them.
std::vector<std::string> affordable_office_buildings(const GameData& data, const SalesOfficeRecord& office);

/// Each office of the current company builds one affordable building of its speciality.
void process_sales_office_ai(Game& game);

}  // namespace mg
