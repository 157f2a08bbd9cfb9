// Issuing, selling and buying back the current company's own shares.
#include "actions/equity.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "state/value_ranges.hpp"
#include "text/format.hpp"
#include "text/number_input.hpp"

namespace mg {

namespace {

// Quotes and carries out three dealings in the current company's own shares: issuing, selling and
// buying back. The requests fill dialog texts from a const game; the executions parse the typed
// count, test it against the record as it is now, and only then write. Refusals leave the share
// counts and cash as they were and go to the status line, except the main company's 50 % rule on
// issuing, which gives a warning box. Selling and issuing by a company that is not main raise the
// market's shares, which buying back takes out again.
constexpr std::string_view kTooLarge = "数値が大きすぎます。";

/// Shares of the current company on the market: neither its own nor held by another directly run
/// company of the player (founding gives the founder all of a new company's shares).
std::int64_t market_shares(const GameData& data) {
    // taken off one holder at a time: many holders of the whole issue must not overflow a running sum
    const CompanyRecord& current = data.current_company();
    // The floor at 0 also keeps the clamp below valid, since its upper bound must not lie under
    // its lower one. With 1000 shares in issue and 600 owned, 400 are free; a sister company
    // holding 150 leaves 250, and another recorded with 300 takes only those 250, leaving 0.
    std::int64_t free = std::max<std::int64_t>(0, current.total_stocks - current.owned_stocks);
    for (const auto& [name, rec] : data.player_companies)
        if (name != data.current_player_company_name)
            if (const std::int64_t* n = rec.owned_other_stocks.find(data.current_player_company_name))
                free -= std::clamp<std::int64_t>(*n, 0, free);
    return free;
}

}  // namespace

Request<IssueStockQuote> request_issue_stock(const Game& game) {
    const GameData& data = game.data;
    Request<IssueStockQuote> request;
    IssueStockQuote& q = request.quote;
    const CompanyRecord& rec = data.current_company();
    q.total_stocks = rec.total_stocks;
    q.owned_stocks = rec.owned_stocks;
    q.owned_ratio_percent = data.get_stock_ratio();
    q.is_main = rec.is_main;
    q.text = {"株式発行", "発行する株式数を入力してください:", "発行数",
              "現在の株式総数: " + format_count(q.total_stocks) + "株\n現在の保有割合: " +
                  format_fixed2(q.owned_ratio_percent) + "%",
              "発行"};
    return request;
}

ActionResult issue_stock(Game& game, std::string_view count_text) {
    GameData& data = game.data;
    CompanyRecord* rec = data.current_company_record();
    if (!rec) return {};
    const NumberParse n = parse_whole_number(count_text);
    if (!n.ok || n.value <= 0) {
        // Text that does not parse reports the parser's own reason; a parsed zero or negative
        // number gets the fixed sentence.
        game.events().status("無効な入力です: " + (n.ok ? std::string("発行数は正の整数である必要があります。") : n.reason));
        return {};
    }
    // a share count beyond what a save file holds is refused
    if (!count_fits(rec->total_stocks, n.value) || (rec->is_main && !count_fits(rec->owned_stocks, n.value))) {
        game.events().status("無効な入力です: " + std::string(kTooLarge));
        return {};
    }

    using K = CompanyKey;
    if (rec->is_main) {
        // The main company keeps all new shares, so issuing lifts a share below one half towards
        // it, and the test looks at the result. With 300 of 1000 owned, issuing 400 gives 700 of
        // 1400, exactly 0.5, and passes; 399 gives 699 of 1399 and is refused.
        const std::int64_t new_total = rec->total_stocks + n.value;
        if (new_total > 0 &&
            static_cast<double>(rec->owned_stocks + n.value) / static_cast<double>(new_total) < 0.5)
            return ActionResult::box(BoxKind::warning, "発行不可", "株式発行後、自社株保有率が50%を下回るため発行できません。");
        rec->total_stocks = new_total;
        rec->owned_stocks += n.value;
        rec->keys.add({K::total_stocks, K::owned_stocks});
    } else {
        // Only the total grows here. As owned_stocks stays put, market_shares counts the new
        // shares as free: 1000 shares all held by the founder plus 500 issued leave 500 on the
        // market.
        rec->total_stocks += n.value;
        rec->keys.add(K::total_stocks);
    }

    game.events().panel_changed();
    game.events().companies_changed();
    game.events().status("「" + data.current_player_company_name + "」が" + format_count(n.value) + "株を発行しました。");
    return ActionResult::done();
}

Request<SellStockQuote> request_sell_stock(const Game& game) {
    const GameData& data = game.data;
    Request<SellStockQuote> request;
    SellStockQuote& q = request.quote;
    const CompanyRecord& rec = data.current_company();
    q.owned_stocks = rec.owned_stocks;
    q.total_stocks = rec.total_stocks;
    q.stock_price = rec.stock_price;
    q.text = {"株式売却", "売却する株式数を入力してください:", "売却数",
              "現在の保有数: " + format_count(q.owned_stocks) + "株\n現在の株価: ¥" + format_price(q.stock_price),
              "売却"};
    return request;
}

ActionResult sell_stock(Game& game, std::string_view count_text) {
    GameData& data = game.data;
    CompanyRecord* rec = data.current_company_record();
    if (!rec) return {};
    const NumberParse n = parse_whole_number(count_text);
    // The upper bound keeps owned_stocks from going negative in the subtraction below.
    if (!n.ok || n.value <= 0 || n.value > rec->owned_stocks) {
        game.events().status("無効な入力です。");
        return {};
    }
    // The total is tested first to avoid dividing by zero. Exactly half is allowed: from 600 of
    // 1000 the player may sell 100, but 101 would leave 0.499 and is refused.
    if (rec->total_stocks > 0 &&
        static_cast<double>(rec->owned_stocks - n.value) / static_cast<double>(rec->total_stocks) < 0.5) {
        game.events().status("売却後、保有割合が50%を下回るため売却できません。");
        return {};
    }

    // total_stocks stays as it is, because sold shares still exist and merely move to the market.
    rec->owned_stocks -= n.value;
    rec->cash = saturated_yen(rec->cash + static_cast<double>(n.value) * rec->stock_price);
    data.complete_current_company();
    game.events().panel_changed();
    game.events().status(format_plain(n.value) + "株売却しました。");
    return ActionResult::done();
}

Request<StockBuybackQuote> request_stock_buyback(const Game& game) {
    const GameData& data = game.data;
    Request<StockBuybackQuote> request;
    StockBuybackQuote& q = request.quote;
    q.market_stocks = market_shares(data);
    q.stock_price = data.current_company().stock_price;
    // A negative price counts as 0, so the dialog does not show a negative maximum cost.
    q.max_cost = static_cast<double>(q.market_stocks) * std::max(q.stock_price, 0.0);
    q.text = {"株式切り下げ（自社株買い）", "買い戻す株式数を入力してください:", "買い戻し数",
              "市場の株式数: " + format_count(q.market_stocks) + "株\n現在の株価: ¥" + format_price(q.stock_price) +
                  "\n最大コスト: ¥" + format_amount(q.max_cost),
              "実行"};
    return request;
}

ActionResult buy_back_stock(Game& game, std::string_view count_text) {
    GameData& data = game.data;
    CompanyRecord* rec = data.current_company_record();
    if (!rec) return {};
    const NumberParse n = parse_whole_number(count_text);
    if (!n.ok) {
        game.events().status("エラー: " + n.reason);
        return {};
    }
    // Counted afresh, since the figure shown in the dialog may have changed before the player
    // accepted.
    const std::int64_t market = market_shares(data);
    if (n.value <= 0 || n.value > market) {
        game.events().status("エラー: 買い戻し数が無効です。");
        return {};
    }
    const double cost = static_cast<double>(n.value) * rec->stock_price;
    if (rec->cash < cost) {
        game.events().status("現金が不足しています。");
        return {};
    }

    rec->cash -= cost;
    // The count is at most total minus owned, so the total cannot fall below the company's own
    // holding. Owning 500 of 1000 and buying back 200 leaves 500 of 800: the market shrinks to 300
    // and the owned share rises from 50 % to 62.5 %.
    rec->total_stocks -= n.value;
    data.complete_current_company();
    game.events().panel_changed();
    game.events().status(format_plain(n.value) + "株を市場から買い戻しました。");
    return ActionResult::done();
}

}  // namespace mg
