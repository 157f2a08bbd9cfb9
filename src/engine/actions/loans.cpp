// Taking the current company's bank loan and repaying it before it falls due.
#include "actions/loans.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "state/value_ranges.hpp"
#include "text/format.hpp"
#include "text/number_input.hpp"

namespace mg {

namespace {

// Shared by request_loan and take_loan, so a loan that is already open gives the same warning when
// the dialog is asked for and when it is accepted.
MessageBox loan_refused_box() {
    return {BoxKind::warning, "融資不可", "既に借入があります。返済するまで追加融資は受けられません。"};
}

// Half the company's market value at the current price, less what it owes already.
double loan_limit(const CompanyRecord& rec) {
    // With a price of 200 and 1,000,000 shares this gives 100,000,000 less the debt. The result
    // goes negative once the debt exceeds half the market value, so callers clamp it to 0 before
    // showing it.
    return rec.stock_price * static_cast<double>(rec.total_stocks) * 0.5 - rec.loan_data.amount;
}

// Whether a typed whole number is above a yen limit, compared exactly.
bool above_limit(std::int64_t amount, double limit) {
    // 2^63 is exactly representable as a double, while the largest int64 is not, so the range
    // tests are made against this power of two.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    // This test and the next must come before the cast, because converting NaN or an out-of-range
    // double to int64 is undefined. No int64 can exceed a limit of 2^63 or more.
    if (std::isnan(limit) || limit >= kTwoTo63) return false;
    if (limit < -kTwoTo63) return true;
    // Comparing as integers avoids rounding a large amount to double. A limit of 1000.5 floors to
    // 1000, so 1000 passes and 1001 is above it.
    return amount > static_cast<std::int64_t>(std::floor(limit));
}

}  // namespace

Request<LoanQuote> request_loan(const Game& game) {
    const CompanyRecord& rec = game.data.current_company();
    Request<LoanQuote> request;
    // A refusal does not end the function: the quote below is still filled in, with the open
    // loan's amount and due year.
    if (rec.loan_data.amount > 0) request.refusal = Refusal{{loan_refused_box()}, {}};
    LoanQuote& q = request.quote;
    q.current_amount = rec.loan_data.amount;
    q.due_year = rec.loan_data.due_year;
    q.credit_line = std::max(loan_limit(rec), 0.0);
    q.text = {"銀行から融資を受ける", "", "金額",
              "現在の借入額: ¥" + format_amount(q.current_amount) + "\n(返済期限: " + format_plain(q.due_year) +
                  "年)\n融資可能額 (残り): ¥" + format_amount(q.credit_line) + "\n\n借り入れる金額を入力してください:",
              "融資を受ける"};
    return request;
}

ActionResult take_loan(Game& game, std::string_view amount_text) {
    GameData& data = game.data;
    CompanyRecord* rec = data.current_company_record();
    if (!rec) return {};
    // Checked again here because this function takes only the typed text and has no proof that
    // request_loan was not refused.
    if (rec->loan_data.amount > 0) {
        ActionResult refused;
        refused.boxes.push_back(loan_refused_box());
        return refused;
    }
    const NumberParse a = parse_whole_number(amount_text);
    if (!a.ok || a.value <= 0) {
        game.events().status("無効な入力です。");
        return {};
    }
    if (above_limit(a.value, loan_limit(*rec))) {
        // Only a limit below 2^63 is ever exceeded, so the whole yen of it fit.
        const auto most = static_cast<std::int64_t>(std::floor(std::max(loan_limit(*rec), 0.0)));
        game.events().status("無効な入力です。融資可能額は ¥" + format_count(most) + " までです。");
        return {};
    }

    rec->cash = saturated_yen(rec->cash + static_cast<double>(a.value));
    rec->loan_data.amount = static_cast<double>(a.value);
    // The start year is not stored; request_repay_loan works it out by subtracting the same
    // kLoanTermYears from this due year. A loan taken in 2030 falls due in 2040, and no due year
    // goes past kMaxYear.
    rec->loan_data.due_year = std::min(data.game_year + kLoanTermYears, kMaxYear);
    data.complete_current_company();
    game.events().panel_changed();
    game.events().status("¥" + format_count(a.value) + "の融資を受けました。(返済期限: " +
                         format_plain(rec->loan_data.due_year) + "年)");
    return ActionResult::done();
}

namespace {

MessageBox no_loan_box() { return {BoxKind::information, "ローン返済", "現在、借入はありません。"}; }

std::string cash_short_text(double total) {
    return "現金が不足しています。\n返済には利息を含め " + format_yen(total) + " が必要です。";
}

}  // namespace

Request<RepayLoanQuote> request_repay_loan(const Game& game) {
    const GameData& data = game.data;
    const CompanyRecord& rec = data.current_company();
    Request<RepayLoanQuote> request;
    // Written as a negated comparison so that a NaN amount also counts as no loan.
    if (!(rec.loan_data.amount > 0)) return refused_with<RepayLoanQuote>({no_loan_box()});
    RepayLoanQuote& q = request.quote;
    q.amount = rec.loan_data.amount;
    q.due_year = rec.loan_data.due_year;
    // A loan due in 2040 counts from 2030, so in 2033 three years have elapsed. The lower bound of
    // 0 keeps the interest from going negative.
    q.elapsed_years = std::max<std::int64_t>(0, data.game_year - (rec.loan_data.due_year - kLoanTermYears));
    // Simple interest, not compounded: 1,000,000 over three years costs 150,000, for a total of
    // 1,150,000. Within the first year it is 0.
    q.interest = q.amount * 0.05 * static_cast<double>(q.elapsed_years);
    q.total = q.amount + q.interest;
    if (rec.cash < q.total) {
        // Returning without a question matters: repay_loan does nothing for an answer whose
        // request carries no question.
        request.refusal = Refusal{{{BoxKind::warning, "返済不可", cash_short_text(q.total)}}, {}};
        return request;
    }
    request.question = MessageBox{BoxKind::question, "ローン返済確認",
                            "現在の借入額: " + format_yen(q.amount) + "\n経過利息 (年5%): " + format_yen(q.interest) +
                                "\n合計返済額: " + format_yen(q.total) + "\n\n今すぐ返済しますか？"};
    return request;
}

// Charges the total stored in the question instead of working it out again, so the player pays the
// figure agreed to even if a year has turned since.
ActionResult repay_loan(Game& game, const Answer<RepayLoanQuote>& answer) {
    GameData& data = game.data;
    const RepayLoanQuote& asked = answer.asked.quote;
    CompanyRecord* rec = data.current_company_record();
    if (!answer.yes || !answer.asked.question || !rec) return {};
    // The question named the loan and its total; a loan settled meanwhile is not paid again.
    if (!(rec->loan_data.amount > 0) || rec->loan_data.amount != asked.amount || rec->loan_data.due_year != asked.due_year)
        return ActionResult::box(BoxKind::information, "ローン返済", no_loan_box().text);
    // Cash may have dropped since the question was built, so it is compared again before anything
    // is changed.
    if (rec->cash < asked.total) return ActionResult::box(BoxKind::warning, "返済不可", cash_short_text(asked.total));

    rec->cash -= asked.total;
    rec->loan_data = LoanRecord{};
    data.complete_current_company();
    game.events().panel_changed();
    game.events().status("ローン " + format_yen(asked.total) + " を返済しました。");
    return ActionResult::done();
}

}  // namespace mg
