// Plays a JSON Lines script of player actions against a game.
#include "script_runner.hpp"

#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

namespace mg::sim {

namespace {

/// Every action a script may name; those without a handler yet are refused as not built.
constexpr std::array<std::string_view, 33> kKnownActions{
    "month",          "switch_company",      "click",           "key",
    "mode",           "build",               "upgrade",         "issue_stock",
    "sell_stock",     "buyback",             "loan",            "repay_loan",
    "buy_shares",     "sell_other_stock",    "sell_subsidiary", "create_subsidiary",
    "create_joint_venture", "create_player_company", "rename_company", "merge_into_main",
    "merge_sub_companies",  "transfer_funds",  "create_sales_office", "integrate_sales_office",
    "transfer",       "bulk_transfer",       "acquire",         "rename_buildings",
    "delete_buildings", "research",          "build_landmark",  "create_brand",
    "save"};

bool known_action(std::string_view name) {
    for (std::string_view a : kKnownActions)
        if (a == name) return true;
    return false;
}

bool blank_or_comment(const std::string& line) {
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r') continue;
        return c == '#';
    }
    return true;
}

}  // namespace

void emit_error(const std::string& text, std::size_t line) {
    nlohmann::ordered_json e;
    e["event"] = "error";
    e["text"] = text;
    if (line > 0) e["line"] = line;
    emit(e);
}

ScriptOutcome run_script(Game& /*game*/, SimEvents& /*events*/, std::istream& script) {
    std::string line;
    std::size_t number = 0;
    while (std::getline(script, line)) {
        ++number;
        if (blank_or_comment(line)) continue;
        nlohmann::json action = nlohmann::json::parse(line, nullptr, false);
        if (action.is_discarded() || !action.is_object()) {
            emit_error("スクリプトの行がJSONオブジェクトではありません。", number);
            return ScriptOutcome::failed;
        }
        auto it = action.find("do");
        if (it == action.end() || !it->is_string()) {
            emit_error("スクリプトの行に \"do\" がありません。", number);
            return ScriptOutcome::failed;
        }
        const std::string name = it->get<std::string>();
        if (!known_action(name)) {
            emit_error("不明な操作です: " + name, number);
            return ScriptOutcome::failed;
        }
        emit_error("この操作はまだ使えません: " + name, number);
        return ScriptOutcome::failed;
    }
    return ScriptOutcome::finished;
}

}  // namespace mg::sim
