// Sales offices: opening and integrating them, and their yearly construction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "action_request.hpp"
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

/// What the opening dialog shows about the head office.
struct SalesOfficeQuote {
    std::int64_t funds = 0;  // the current company's cash, cut to a whole number
};

/// The "営業所設立" button: refused with the "資金不足" warning below 100,000 yen of cash, else the
/// dialog with its slider (100,000 to the smaller of the funds and 1,000,000,000, starting at the
/// smaller of 1,000,000 and the maximum). With the name typed, what its button asks instead: a
/// warning that keeps the dialog open when the name is empty or one of the company's offices'.
/// Changes nothing.
Request<SalesOfficeQuote> request_create_sales_office(const Game& game,
                                                      std::optional<std::string_view> name = std::nullopt);

/// The amount the dialog's text field settles on when editing finishes: the typed whole number
/// (commas ignored) kept between 100,000 and the slider's maximum, or the slider's value when
/// the text is no whole number.
std::int64_t sales_office_amount_from_text(std::string_view text, std::int64_t slider_max, std::int64_t slider_value);

/// Opens an office with the given name, speciality and starting cash from the head office.
ActionResult create_sales_office(Game& game, std::string_view name, OfficeType type, double cash);

/// The "営業所統合" button: refused with the "情報" box when the current company has no office,
/// else the selection of its offices in order; with the office picked, the question asked
/// before integrating it. Changes nothing.
Request<> request_integrate_sales_office(const Game& game, std::optional<std::string_view> office = std::nullopt);

/// Integrates (closes) the office picked when the player answered yes: its cash and buildings return.
ActionResult integrate_sales_office(Game& game, const Answer<>& answer);

/// The buildings an office can afford this year, in the order it considers them.
std::vector<std::string> affordable_office_buildings(const GameData& data, const SalesOfficeRecord& office);

/// Each office of the current company builds one affordable building of its speciality.
void process_sales_office_ai(Game& game);

}  // namespace mg
