// The whole mutable state of one game: calendar, companies, buildings, research, histories, log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "random.hpp"
#include "state/ordered_map.hpp"
#include "state/records.hpp"
#include "state/rule_tables.hpp"

namespace mg {

inline constexpr std::string_view kDefaultCompanyName = "プレイヤー株式会社";
inline constexpr std::string_view kCategoryPlayer = "player";
inline constexpr std::string_view kCategorySub = "sub_companies";
inline constexpr std::string_view kCategoryRival = "rival_companies";
inline constexpr std::size_t kGameLogCap = 300;

/// Monthly values per company, in the three categories player, sub_companies, rival_companies.
using HistorySeries = OrderedMap<OrderedMap<std::vector<double>>>;

/// A restaurant brand the player created.
struct BrandRecord {
    double cost = 0;
    std::string type = building_type(BuildingCategory::commercial);
    bool operator==(const BrandRecord&) const = default;
};

/// Which of the three company maps a record lives in.
enum class Family { player, sub, rival };

/// The whole mutable state of one game.
class GameData {
public:
    /// A new state: the main company alone, the catalogues, no buildings, no rivals.
    GameData();

    // --- saved state ---
    OrderedMap<CompanyRecord> player_companies;
    std::string current_player_company_name{kDefaultCompanyName};
    GameMode game_mode = GameMode::normal;
    std::vector<BuildingRecord> owned_buildings;
    OrderedMap<CompanyRecord> sub_companies_data;
    OrderedMap<CompanyRecord> rival_companies;
    std::int64_t game_year = 1;
    std::int64_t game_month = 1;
    HistorySeries stock_price_history;
    HistorySeries market_cap_history;
    OrderedMap<BrandRecord> restaurant_brands;
    std::int64_t research_points = 0;
    std::vector<std::string> unlocked_techs;  // a set, kept in the order researched
    OrderedMap<LandmarkInfo> landmark_data;
    std::vector<std::string> game_log;

    // --- not saved ---
    std::string sub_company_color = "#993366";
    std::string rival_color = "#FF4500";
    std::vector<std::string> rival_names;
    std::vector<std::string> securities_rival_names;
    double last_dividend_received = 0;
    OrderedMap<TechInfo> tech_tree;
    OrderedMap<BuildingInfo> building_data_info;
    OrderedMap<double> rental_income_rate;

    /// The record of the company the player runs now (a blank record once none is left).
    const CompanyRecord& current_company() const;
    /// The record of the company the player runs now, to change it; none once none is left.
    CompanyRecord* current_company_record();
    /// Gives the current company's record every key of its figures (a record from an older save may
    /// lack some: its previous price then reads its current one, its founding year 1).
    void complete_current_company();
    /// Makes a directly run company the current one; other names change nothing.
    void switch_player_company(std::string_view name);

    /// Founds a developer rival with a free name from the pool; nothing when none is free.
    std::optional<std::string> create_rival_company(Random& rng, double initial_cash = 2000000);
    /// Founds a hostile securities rival; nothing when every securities name is taken.
    std::optional<std::string> create_hostile_securities_company(Random& rng);

    /// The current company's own holding in percent (0 without shares in issue).
    double get_stock_ratio() const;
    /// Value of one level-1 building of a catalogue or brand name (brands first; 0 if unknown).
    double get_building_value(std::string_view name) const;

    /// Appends "[{year}年 {month}月] {message}" to the log, keeping the newest 300. Returns it.
    std::string append_log(std::string_view message);

    /// The record of a name, looked up in directly run companies, subsidiaries, rivals.
    CompanyRecord* find_company(std::string_view name);
    const CompanyRecord* find_company(std::string_view name) const;
    /// The first directly run company marked as the main company (the one the goal counts), if any.
    const CompanyRecord* main_company() const;
    /// True once the technology has been researched.
    bool is_researched(std::string_view tech) const;
    /// The family holding a name, looked up in the same order.
    std::optional<Family> family_of(std::string_view name) const;
    /// True when any of the three maps holds the name, whatever the company's status.
    bool name_taken(std::string_view name) const;

    /// The map of a family and the history category that belongs to it.
    OrderedMap<CompanyRecord>& companies(Family family);
    const OrderedMap<CompanyRecord>& companies(Family family) const;
    static std::string_view category_of(Family family);

    /// Adds the three history categories where they are missing.
    void ensure_history_categories();
};

/// The record keys of a new main company, in save order.
void init_main_company_record(CompanyRecord& rec, std::string_view name);

/// A rival founded in `year` with `cash` (a hostile securities company when `securities`): its
/// shares at ¥100, no sales yet, and its keys in save order.
CompanyRecord new_rival_record(const std::string& name, double cash, std::int64_t year, bool securities);

/// A new building of a catalogue row or brand (`kind`, also its name) for `owner` on tile (x, y)
/// at level 1, under a sales office when `branch` is given. It carries the keys name, internal
/// name, owner, branch, type and position in that order; the level, residents and stock are
/// keyed by the caller, in the order its saves have always had.
BuildingRecord new_building_record(const std::string& kind, const std::string& owner, const std::string& type,
                                   std::int64_t x, std::int64_t y, const std::optional<std::string>& branch = std::nullopt);

}  // namespace mg
