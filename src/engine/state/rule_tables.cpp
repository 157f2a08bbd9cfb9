// The fixed catalogues every game carries.
#include "state/rule_tables.hpp"

namespace mg {

namespace {
// Builds the fixed starting data as fresh values on each call, so a game can change its copy
// without touching another's. The building helpers start from a shared row holding type word and
// cost, then fill the one figure their category uses; the other figures stay 0. The catalogues are
// filled by successive set calls, and that order is the order in which they iterate. Tables refer
// to each other by plain strings, so a renamed key must be changed wherever it is used.
BuildingInfo row(BuildingCategory category, double cost) {
    BuildingInfo info;
    info.type = building_type(category);
    info.cost = cost;
    return info;
}
BuildingInfo residential(double cost, std::int64_t population) {
    BuildingInfo info = row(BuildingCategory::residential, cost);
    info.population = population;
    return info;
}
BuildingInfo commercial(double cost, std::int64_t capacity) {
    BuildingInfo info = row(BuildingCategory::commercial, cost);
    info.capacity = capacity;
    // Marks the figure as given, which tells a shop with a stated capacity of 0 from a row that
    // has no capacity at all.
    info.has_capacity = true;
    return info;
}
BuildingInfo industrial(double cost, std::int64_t production) {
    BuildingInfo info = row(BuildingCategory::industrial, cost);
    info.production = production;
    return info;
}
BuildingInfo office(double cost, std::int64_t limit) {
    BuildingInfo info = row(BuildingCategory::office, cost);
    info.limit = limit;
    return info;
}
}  // namespace

// Setting a name twice would overwrite the first row in place, not add another, so names must
// differ.
OrderedMap<BuildingInfo> default_building_catalogue() {
    OrderedMap<BuildingInfo> c;
    c.set("集合住宅", residential(100000, 4));
    c.set("アパート", residential(1000000, 20));
    c.set("マンション", residential(5000000, 100));
    c.set("コンビニ", commercial(150000, 1));
    c.set("スーパー", commercial(800000, 2));
    c.set("モール", commercial(3000000, 4));
    // Capacity 0 is stated here, and has_capacity is still true.
    c.set("商業ビル", commercial(10000000, 0));
    c.set("小工場", industrial(500000, 2));
    c.set("中工場", industrial(2000000, 4));
    c.set("大工場", industrial(8000000, 8));
    c.set("研究所", industrial(2000000, 0));
    c.set("本社ビル", office(100000000, 1));
    c.set("支社ビル", office(20000000, 0));
    return c;
}

// Kept apart from the starting catalogue, which does not contain this name.
std::pair<std::string, BuildingInfo> tower_mansion_row() { return {"タワーマンション", residential(5000000, 250)}; }

OrderedMap<double> default_rental_income_rate() {
    OrderedMap<double> r;
    r.set("集合住宅", 15000);
    r.set("アパート", 12000);
    r.set("マンション", 10000);
    // Present from the start although the building is not yet in the catalogue. At 250 residents
    // this rate comes to 2,000,000 a year, against 100 × 10,000 = 1,000,000 for the マンション at the
    // same cost.
    r.set("タワーマンション", 8000);
    return r;
}

// Each braced row fills name, cost and description by position, so reordering the fields of
// TechInfo would break these rows.
OrderedMap<TechInfo> default_tech_tree() {
    OrderedMap<TechInfo> t;
    t.set("high_rise", {"高層建築技術", 500, "新しい建物「タワーマンション」が建設可能になる。"});
    t.set("logistics", {"物流改善", 300, "工業施設の利益率が10%向上する。"});
    t.set("marketing", {"マーケティング", 300, "商業施設の売上が10%向上する。"});
    t.set("super_high_rise", {"超高層建築技術", 1500, "巨大プロジェクト「ランドマークタワー」が建設可能になる。"});
    t.set("global_logistics", {"国際物流網", 2000, "巨大プロジェクト「国際空港」が建設可能になる。"});
    return t;
}

// The third value of a row is a key of the research catalogue and must match it letter for letter,
// as no compiler check ties them together.
OrderedMap<LandmarkInfo> default_landmark_data() {
    OrderedMap<LandmarkInfo> l;
    l.set("国際空港", {500000000, {4, 4}, "global_logistics", "マップ全体の商業施設の売上が15%上昇する。", false, std::nullopt});
    l.set("ランドマークタワー",
          {300000000, {2, 2}, "super_high_rise", "建設地の周辺10マスの住宅家賃収入が20%上昇する。", false, std::nullopt});
    return l;
}

std::vector<std::string> default_rival_names() {
    return {"(株)マケランマート", "(株)サカキ",       "(株)ダークナイツ",   "(株)アオイ商事",     "(株)アカツキフーズ",
            "(株)シリウス電工",   "(株)ヘリオス開発", "(株)オリオン物流",   "(株)コスモクリエイト", "(株)ミカド重工",
            "(株)フタバ産業",     "(株)サンユウ不動産", "(株)ヤシマ建設", "(株)ホウジョウ食品", "(株)キリシマ物産"};
}

std::vector<std::string> default_securities_rival_names() {
    return {"ウルフ証券", "タイガーキャピタル", "ベアー・アセット", "イーグル・インベストメント"};
}

}  // namespace mg
