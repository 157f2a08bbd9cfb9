// Moving cash between the current company and the group's subsidiaries.
#include "actions/fund_transfer.hpp"

#include <algorithm>

#include "sim/valuation.hpp"
#include "state/value_ranges.hpp"
#include "text/format.hpp"
#include "text/number_input.hpp"

namespace mg {

// Offers the current company and the active group subsidiaries as ends of a cash transfer, and
// carries the transfer out. transfer_funds builds the same request again to validate both names,
// so the list and the check follow one rule. Cash is checked before either side is changed.
Request<> request_fund_transfer(const Game& game) {
    const GameData& data = game.data;
    GroupValuation valuation(data);
    Choice companies{std::string(kFundTransferTitle), {}, {data.current_player_company_name}, 0};
    for (const auto& [name, rec] : data.sub_companies_data)
        if (rec.active() && valuation.in_player_group(name)) companies.entries.push_back(name);
    Request<> request;
    request.choice = std::move(companies);
    return request;
}

ActionResult transfer_funds(Game& game, std::string_view from, std::string_view to, std::string_view amount_text) {
    GameData& data = game.data;
    ActionResult result;
    const NumberParse amount = parse_whole_number(amount_text);
    // Equal names are refused here, so the two writes below touch different records.
    if (!amount.ok || amount.value <= 0 || from == to) {
        game.events().status("無効な金額です。");
        return result;
    }
    // The lists may be stale: both ends must still be entries of this moment.
    const Request<> now = request_fund_transfer(game);
    CompanyRecord* current_rec = data.current_company_record();
    if (!now.choice->offers(from) || !now.choice->offers(to) || !current_rec) return result;

    const std::string& current = data.current_player_company_name;
    // The current company is matched first; other names are looked up among the subsidiaries. The
    // find result is used without a null test because the offers check has already confirmed both
    // names, so this must not be called before it.
    const auto cash_of = [&](std::string_view n) -> double& {
        if (n == current) return current_rec->cash;
        CompanyRecord& rec = *data.sub_companies_data.find(n);
        rec.keys.add(CompanyKey::cash);
        return rec.cash;
    };
    const double value = static_cast<double>(amount.value);
    // Moving the whole balance is allowed: 500 out of 500 leaves 0.
    if (cash_of(from) < value) {
        game.events().status("移動元の資金が不足しています。");
        return result;
    }
    cash_of(from) -= value;
    cash_of(to) = saturated_yen(cash_of(to) + value);
    if (from == current || to == current) data.complete_current_company();

    game.events().status("「" + std::string(from) + "」から「" + std::string(to) + "」へ" + format_yen(value) + "を移動しました。");
    game.events().panel_changed();
    result.changed = true;
    return result;
}

}  // namespace mg
