// Total assets, the player group's look-through holding, group membership, parents, share prices.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "state/game_data.hpp"

namespace mg {

class HoldingWeb;
struct WebValue;

/// Membership of the player group starts at this look-through holding.
inline constexpr double kGroupThreshold = 0.49999;

/// Total assets of a company: cash, sales-office cash, buildings and holdings (consolidated).
double get_company_assets(const GameData& data, std::string_view name);

/// The main company's consolidated total assets (0 without a main company): the figure victory is measured by.
double main_company_assets(const GameData& data);

/// The player group's look-through holding in a company (1.0 for a directly run company).
double get_total_player_ownership(const GameData& data, std::string_view name);

/// True for the current company and for every company the group holds at 49.999 % or more.
bool is_player_group_company(const GameData& data, std::string_view name);

/// The parent a company's holders give it: its largest holder (the first of equal ones) when
/// that holds more than one half and is not the company itself, else nothing (empty). Holder
/// entries naming no company are free float and never a parent.
std::string parent_by_holders(const GameData& data, std::string_view name, const CompanyRecord& rec);

/// Re-assigns an active subsidiary's or rival's parent as its holders give it (December).
void update_company_parent(GameData& data, std::string_view name);

/// The monthly revaluation: every active company's share price becomes its assets per share.
/// It works on the records only.
void revalue_stock_prices(GameData& data);

/// Every owner's buildings valued (value × level, in construction order). It stays right while
/// no building is built, removed, upgraded or changes hands, so a loop that only moves cash
/// (taxes, dividends) values the buildings once.
class BuildingTotals {
public:
    explicit BuildingTotals(const GameData& data);
    /// The summed value of the owner's buildings (0 without any).
    double of(std::string_view owner) const;

private:
    std::unordered_map<std::string, double, StringHash, std::equal_to<>> totals_;
};

/// The same answers for many questions on one unchanged state: the holding webs are built once
/// and every company is valued once. The state must not change while this object is used,
/// except for cash between reread_cash() and the next question.
class GroupValuation {
public:
    explicit GroupValuation(const GameData& data, const BuildingTotals* buildings = nullptr);
    ~GroupValuation();
    GroupValuation(const GroupValuation&) = delete;
    GroupValuation& operator=(const GroupValuation&) = delete;

    /// Total assets of a company; 0 for an unknown or inactive one.
    double assets(std::string_view name);
    /// The player group's look-through holding in a company.
    double player_ownership(std::string_view name);
    /// Membership of the player group.
    bool in_player_group(std::string_view name);

    /// Takes every company's and office's cash anew, for a loop that moves only cash (taxes,
    /// dividends): the answers are those of a valuation built now, the holdings are not looked
    /// at again and the chain weights of the groups of mutual holders are kept.
    void reread_cash();
    /// The same when only this company's cash (or its offices') moved since the last question:
    /// the answers are again those of a valuation built now, at the cost of one company.
    void reread_cash(std::string_view name);

    /// The answers with a bound on what pruning a web of mutual holdings and rounding left out.
    WebValue assets_with_bound(std::string_view name);
    WebValue player_ownership_with_bound(std::string_view name);

private:
    const CompanyRecord* record(std::uint32_t id) const { return records_[id]; }
    void build_assets_web();
    void build_ownership_web();
    std::vector<double> own_assets() const;
    double own_assets_of(std::uint32_t id) const;

    const GameData& data_;
    const BuildingTotals* building_totals_;
    std::vector<const CompanyRecord*> records_;  // one per name, combined order, first map wins
    std::vector<bool> directly_run_;
    std::unordered_map<std::string_view, std::uint32_t> ids_;
    std::vector<double> buildings_;  // per id, once the assets web is built
    std::unique_ptr<HoldingWeb> assets_web_;
    std::unique_ptr<HoldingWeb> ownership_web_;
};

/// The coarsest threshold the chain weights of a group of mutual holders needed in the
/// valuations since the last call (0 when none was coarsened) and that group's size; the
/// record starts again empty.
struct CoarseValuation {
    double threshold = 0;
    std::size_t group_size = 0;
};
CoarseValuation take_coarse_valuation_record();

/// Where the valuation's lines for the developer's log go: by default to standard error when
/// the environment sets MARROWGATE_DEBUG, else nowhere. An empty sink restores the default.
void set_valuation_debug_log(std::function<void(std::string_view)> sink);
/// Writes one line to that log.
void valuation_debug_log(std::string_view line);

}  // namespace mg
