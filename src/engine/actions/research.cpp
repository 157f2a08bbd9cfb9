// The research dialog's list and the unlocking of a technology with research points.
#include "actions/research.hpp"

#include <algorithm>

#include "state/build_menu.hpp"
#include "state/rule_tables.hpp"

namespace mg {

namespace {

bool unlocked(const GameData& data, std::string_view key) {
    return std::find(data.unlocked_techs.begin(), data.unlocked_techs.end(), key) != data.unlocked_techs.end();
}

// What unlocking a technology does at once: the high-rise technology adds the tower block to
// the catalogue (its build button follows, after the buttons added before).
void apply_unlock(GameData& data, std::string_view key) {
    if (key != "high_rise") return;
    auto [name, row] = tower_mansion_row();
    if (!data.building_data_info.contains(name)) data.building_data_info.set(name, std::move(row));
}

}  // namespace

namespace {

/// Whether the technology can be researched now: not yet researched and affordable.
bool can_research(const GameData& data, std::string_view key) {
    const TechInfo* tech = data.tech_tree.find(key);
    return tech && data.research_points >= tech->cost && !unlocked(data, key);
}

}  // namespace

Request<ResearchView> request_research(const Game& game, std::string_view selected) {
    const GameData& data = game.data;
    Request<ResearchView> request;
    ResearchView& view = request.quote;
    view.points_label = "研究ポイント: " + std::to_string(data.research_points) + " RP";
    for (const auto& [key, tech] : data.tech_tree) {
        ResearchEntry e;
        e.key = key;
        e.researched = unlocked(data, key);
        e.text = tech.name + " (" + std::to_string(tech.cost) + " RP)" + (e.researched ? " (研究済み)" : "");
        view.entries.push_back(std::move(e));
    }
    const TechInfo* tech = data.tech_tree.find(selected);
    view.description = "説明: " + (tech ? tech->description : std::string());
    Choice techs;
    for (const ResearchEntry& e : view.entries) techs.entries.push_back(e.key);
    request.choice = std::move(techs);
    request.enabled = can_research(data, selected);
    if (!request.enabled) request.disabled_reason = view.points_label;
    return request;
}

ActionResult research(Game& game, std::string_view key) {
    GameData& data = game.data;
    if (!can_research(data, key)) return {};
    const TechInfo& tech = *data.tech_tree.find(key);
    data.research_points -= tech.cost;
    data.unlocked_techs.emplace_back(key);
    apply_unlock(data, key);
    add_missing_build_buttons(data, game.modes);
    game.events().panel_changed();
    return ActionResult::box(BoxKind::information, "研究完了", "「" + tech.name + "」の研究が完了しました。", true);
}

}  // namespace mg
