// Sales offices: opening and integrating them, and their yearly construction.
#include "market/sales_offices.hpp"

#include <algorithm>
#include <cstddef>

#include "state/tile_fields.hpp"
#include "state/value_ranges.hpp"
#include "text/format.hpp"
#include "text/number_input.hpp"

namespace mg {

namespace {

// An office holding exactly this amount may build, whereas the two thresholds below have to be
// exceeded.
constexpr double kMinimumOfficeCashToBuild = 50000;
constexpr double kTowerMansionCashThreshold = 500000000;
constexpr double kLargeIndCommCashThreshold = 10000000;
constexpr std::int64_t kSliderStart = 1000000;

// Null when the current name matches no player company, so callers test the result before using
// it.
CompanyRecord* current_company(GameData& data) { return data.player_companies.find(data.current_player_company_name); }
const CompanyRecord* current_company(const GameData& data) {
    return data.player_companies.find(data.current_player_company_name);
}

// The names an office considers, from its speciality and cash.
std::vector<std::string> candidate_names(const GameData& data, const SalesOfficeRecord& office) {
    // Prices are not looked at here; affordable_candidates drops what is too dear. An office
    // without a recognised speciality gets an empty list and so builds nothing.
    std::vector<std::string> names;
    const std::optional<OfficeType> speciality = office.speciality();
    if (speciality == OfficeType::residential) {
        names = {"集合住宅", "アパート", "マンション"};
        // Cash alone is not enough: the tower also needs the high_rise research.
        if (office.cash > kTowerMansionCashThreshold && data.is_researched("high_rise")) names.emplace_back("タワーマンション");
    } else if (speciality == OfficeType::ind_comm) {
        names = {"コンビニ", "スーパー", "小工場", "中工場"};
        if (office.cash > kLargeIndCommCashThreshold) {
            names.emplace_back("モール");
            names.emplace_back("大工場");
            names.emplace_back("商業ビル");
        }
    } else if (speciality == OfficeType::dining) {
        for (const auto& brand : data.restaurant_brands) names.push_back(brand.first);
    }
    return names;
}

// An affordable building with what its catalogue or brand entry says about it.
struct OfficeCandidate {
    std::string name;
    std::string type;
    // Stays 0 for brand shops, whose entry supplies only a type and a cost here.
    std::int64_t population = 0;
    std::optional<BuildingCategory> category() const { return building_category_of(type); }
};

std::vector<OfficeCandidate> affordable_candidates(const GameData& data, const SalesOfficeRecord& office) {
    std::vector<OfficeCandidate> out;
    for (std::string& name : candidate_names(data, office)) {
        // The catalogue takes precedence: a name found there is never tried as a brand, even when
        // the catalogue price is out of reach. A name in neither list is dropped silently.
        if (const BuildingInfo* info = data.building_data_info.find(name)) {
            if (info->cost <= office.cash) out.push_back({std::move(name), info->type, info->population});
        } else if (const BrandRecord* brand = data.restaurant_brands.find(name)) {
            if (brand->cost <= office.cash) out.push_back({std::move(name), brand->type, 0});
        }
    }
    return out;
}

// Erects the chosen building for an office on an empty tile and books its price.
void erect_office_building(Game& game, const std::string& company, const std::string& office_name,
                           SalesOfficeRecord& office, const OfficeCandidate& chosen, MapTile& tile) {
    // The candidate carries no price, so it is looked up again by name. Deducting first lets the
    // status message at the end show the remaining balance.
    office.cash -= game.data.get_building_value(chosen.name);

    // Passing the office name ties the building to its office; integrate_sales_office later
    // selects buildings by branch name.
    BuildingRecord b = new_building_record(chosen.name, company, chosen.type, tile.x, tile.y, office_name);
    using K = BuildingKey;
    b.keys.add(K::level);
    // Only the fields that suit the category are filled and marked. A building of another
    // category, or of none, carries just the level key from this function.
    if (chosen.category() == BuildingCategory::commercial) {
        b.products_in_stock = 0;
        b.keys.add(K::products_in_stock);
    } else if (chosen.category() == BuildingCategory::residential) {
        b.population = chosen.population;
        b.keys.add(K::population);
    }
    game.data.owned_buildings.push_back(std::move(b));

    place_building(game, tile, company, chosen.name);

    game.events().status("営業所「" + office_name + "」が「" + chosen.name + "」を建設しました。(残高: " +
                         format_yen(office.cash) + ")");
}

// A name of nothing but spaces (half or full width) would list as an empty row.
bool blank_name(std::string_view name) {
    constexpr std::string_view kWideSpace = "\u3000";
    while (!name.empty()) {
        // The wide space takes several bytes in UTF-8, so it is removed as a whole prefix, while a
        // space or tab is one byte. An empty name skips the loop and counts as blank.
        if (name.front() == ' ' || name.front() == '\t') name.remove_prefix(1);
        else if (name.starts_with(kWideSpace)) name.remove_prefix(kWideSpace.size());
        else return false;
    }
    return true;
}

}  // namespace

Request<SalesOfficeQuote> request_create_sales_office(const Game& game, std::optional<std::string_view> name) {
    Request<SalesOfficeQuote> request;
    const CompanyRecord* rec = current_company(game.data);
    // With a name given, only the name is judged: funds are not checked, and the quote and slider
    // keep their defaults. The name is compared as typed, without trimming. create_sales_office
    // relies on this form and checks the cash itself.
    if (name) {
        if (blank_name(*name))
            request.refusal = Refusal{{{BoxKind::warning, "エラー", "名前が無効か、すでに存在します。"}}, {}};
        else if (rec && rec->sales_offices.contains(*name))
            request.refusal = Refusal{{{BoxKind::warning, "エラー", "同名の営業所が既に存在します。"}}, {}};
        return request;
    }
    SalesOfficeQuote& quote = request.quote;
    const double cash = rec ? rec->cash : 0;
    // held inside the count's range first: a save may carry far more yen than a count can hold
    constexpr double kCountEdge = 9.2e18;
    // A 64-bit count ends near 9.223e18, and converting a double beyond that is undefined, hence
    // the clamp. The fraction is cut, so 150,000.75 shows as 150,000.
    quote.funds = static_cast<std::int64_t>(std::clamp(cash, -kCountEdge, kCountEdge));
    if (cash < static_cast<double>(kSalesOfficeMinimumFunds)) {
        request.refusal = Refusal{{{BoxKind::warning, "資金不足",
                                    "資金が足りません。\n営業所を設立するには最低 100,000円 必要です。"}}, {}};
        return request;
    }
    // The refusal above guarantees at least the minimum, so the range cannot be inverted. Funds of
    // 300,000 give a slider from 100,000 to 300,000 starting at 300,000; funds of 5,000,000 start
    // it at 1,000,000.
    const std::int64_t most = std::min(quote.funds, kSalesOfficeMaximumFunds);
    request.slider = SliderRange{kSalesOfficeMinimumFunds, most, std::min(kSliderStart, most)};
    return request;
}

std::int64_t sales_office_amount_from_text(std::string_view text, std::int64_t slider_max, std::int64_t slider_value) {
    std::string digits(text);
    // Commas go wherever they stand, so "1,500,000" is parsed as 1500000.
    digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
    const NumberParse parsed = parse_whole_number(digits);
    if (!parsed.ok) return slider_value;
    std::int64_t value = parsed.value;
    // The maximum is applied last and therefore wins over the minimum. With a maximum of 300,000,
    // a typed 50,000 becomes 100,000 and 2,000,000 becomes 300,000.
    if (value < kSalesOfficeMinimumFunds) value = kSalesOfficeMinimumFunds;
    if (value > slider_max) value = slider_max;
    return value;
}

ActionResult create_sales_office(Game& game, std::string_view name, OfficeType type, double cash) {
    GameData& data = game.data;
    CompanyRecord* rec = current_company(data);
    if (!rec) return {};
    // The name is checked again at the moment of opening, so the set below adds a new office and
    // does not replace one of the same name.
    if (const Request<SalesOfficeQuote> now = request_create_sales_office(game, name); now.refused())
        return refuse(game, *now.refusal);
    // An amount equal to the head office's cash is accepted and leaves it at 0.
    if (rec->cash < cash) return ActionResult::box(BoxKind::warning, "資金不足", "本社の資金が不足しています。");

    rec->cash -= cash;
    rec->keys.add(CompanyKey::cash);
    SalesOfficeRecord office;
    office.cash = cash;
    office.type = std::string(words_of(kOfficeTypeWords, type).key);
    office.annual_sales = 0;
    office.last_annual_sales = 0;
    office.keys.add({OfficeKey::cash, OfficeKey::type, OfficeKey::annual_sales, OfficeKey::last_annual_sales});
    rec->sales_offices.set(name, std::move(office));
    rec->keys.add(CompanyKey::sales_offices);

    game.events().panel_changed();
    game.events().status("営業所「" + std::string(name) + "」を設立し、運営資金として" + format_yen(cash) +
                         "を振り込みました。");
    return ActionResult::done();
}

Request<> request_integrate_sales_office(const Game& game, std::optional<std::string_view> office) {
    const CompanyRecord* rec = current_company(game.data);
    if (!rec || rec->sales_offices.empty())
        return refused_with({{BoxKind::information, "情報", "統合可能な営業所がありません。"}});
    Request<> request;
    Choice offices{"営業所統合", "統合（閉鎖）する営業所を選択:", {}, 0};
    for (const auto& entry : rec->sales_offices) offices.entries.push_back(entry.first);
    request.choice = std::move(offices);
    if (office) {
        // An office name that is not found is still asked about, with 0 yen shown as its cash.
        double cash = 0;
        if (const SalesOfficeRecord* found = rec->sales_offices.find(*office)) cash = found->cash;
        request.question = MessageBox{BoxKind::question, "確認",
                                      "営業所「" + std::string(*office) + "」を本社に統合しますか？\n\n・現金 " +
                                          format_yen(cash) +
                                          " は本社が回収します。\n・所有建物はすべて本社の直轄になります。\n・営業所は廃止されます。"};
    }
    return request;
}

ActionResult integrate_sales_office(Game& game, const Answer<>& answer) {
    GameData& data = game.data;
    // This request refuses both a missing company and one without offices, which is why rec is
    // used below without a null test.
    if (const Request<> now = request_integrate_sales_office(game); now.refused()) return refuse(game, *now.refusal);
    CompanyRecord* rec = current_company(data);
    const std::string_view name = answer.picked ? std::string_view(*answer.picked) : std::string_view();
    const SalesOfficeRecord* office = rec->sales_offices.find(name);
    if (!office || !answer.yes) return {};

    // Copied because the office record is erased before the status message reports the amount
    // recovered.
    const double office_cash = office->cash;
    rec->cash = saturated_yen(rec->cash + office_cash);
    rec->keys.add(CompanyKey::cash);

    std::int64_t count = 0;
    for (BuildingRecord& b : data.owned_buildings) {
        // The owner is compared too, so another company's office of the same name keeps its
        // buildings.
        if (b.owner != data.current_player_company_name || !b.keys.has(BuildingKey::branch_name) || b.branch_name != name)
            continue;
        b.branch_name.clear();
        // The key goes along with the text, since the test above reads both to decide whether a
        // building belongs to an office.
        b.keys.remove(BuildingKey::branch_name);
        ++count;
        refresh_tile(game, static_cast<int>(b.x), static_cast<int>(b.y));
    }

    const std::string office_name(name);
    rec->sales_offices.erase(office_name);

    game.events().panel_changed();
    game.events().status("営業所「" + office_name + "」を統合しました。(回収: " + format_yen(office_cash) +
                         ", 建物: " + std::to_string(count) + "棟)");
    return ActionResult::done();
}

std::vector<std::string> affordable_office_buildings(const GameData& data, const SalesOfficeRecord& office) {
    // The yearly 50,000 minimum is not applied here, so a poorer office can have entries in this
    // list and still build nothing in process_sales_office_ai.
    std::vector<std::string> names;
    for (OfficeCandidate& c : affordable_candidates(data, office)) names.push_back(std::move(c.name));
    return names;
}

void process_sales_office_ai(Game& game) {
    GameData& data = game.data;
    CompanyRecord* rec = current_company(data);
    if (!rec) return;

    // Fetched once for all offices and kept current by removing each tile as it is taken, so two
    // offices cannot draw the same one.
    std::vector<MapTile*> empty_tiles = game.map.empty_tiles();
    if (empty_tiles.empty()) return;

    const std::string company = data.current_player_company_name;
    // Offices are visited by reference because building deducts from their cash in place; adding
    // or removing offices during this loop would endanger the iteration.
    for (auto& [office_name, office] : rec->sales_offices) {
        if (office.cash < kMinimumOfficeCashToBuild) continue;
        const std::vector<OfficeCandidate> affordable = affordable_candidates(data, office);
        if (affordable.empty()) continue;
        // Every empty tile has been taken by an earlier office this year.
        if (empty_tiles.empty()) break;
        // The building is drawn before the tile, and offices that cannot build draw nothing, so
        // the order of these steps shapes what later offices get from the generator.
        const OfficeCandidate& chosen = affordable[game.rng.choice(affordable.size())];
        const std::size_t pick = game.rng.choice(empty_tiles.size());
        MapTile& tile = *empty_tiles[pick];
        // The reference above is to the map's tile, not to the vector's slot, so it stays valid
        // after the erase.
        empty_tiles.erase(empty_tiles.begin() + static_cast<std::ptrdiff_t>(pick));
        erect_office_building(game, company, office_name, office, chosen, tile);
    }
}

}  // namespace mg
