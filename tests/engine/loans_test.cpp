// Taking and repaying the bank loan: the dialog's credit line, every refusal, the boxes and the changes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actions/loans.hpp"
#include "recording_events.hpp"
#include "state_builder.hpp"

namespace mg {
namespace {

using test::RecordingEvents;
using test::StateBuilder;

// Key that game_with and main_record share: the builder creates the main company under this name
// and the lookups find it by the same name.
constexpr std::string_view kMain = "本社商事";

// A game in the given year whose current main company has the given price, shares, cash and loan.
Game game_with(std::int64_t year, double price, std::int64_t total, double cash, LoanRecord loan = {}) {
    // Price, shares and loan go into the builder's record before b.game() hands out the game; the
    // year belongs to the game data and is set on the finished game.
    StateBuilder b(kMain, cash);
    CompanyRecord& rec = b.company(kMain);
    rec.stock_price = price;
    rec.total_stocks = total;
    rec.loan_data = loan;
    Game game = b.game();
    game.data.game_year = year;
    return game;
}

// Dereferences the lookup without a check, so it holds only for games that have kMain among the
// player companies, as game_with builds them. It returns a reference to the live record: a test
// that needs the state before an action has to copy it, as the `before` variables do.
const CompanyRecord& main_record(const Game& game) { return *game.data.player_companies.find(kMain); }

const MessageBox kLoanRefused{BoxKind::warning, "融資不可", "既に借入があります。返済するまで追加融資は受けられません。"};
const MessageBox kNoLoan{BoxKind::information, "ローン返済", "現在、借入はありません。"};

// ---- Taking the loan

TEST(TakeLoan, LendsUpToHalfTheMarketValue) {
    // One typed amount and its result. `loan` is the record expected afterwards, and an empty one
    // marks a refused row, which the checks below read from its zero amount.
    struct Case {
        double price;
        std::int64_t total;
        const char* text;
        const char* status;
        LoanRecord loan;
    };
    constexpr const char* kInvalid = "無効な入力です。";
    // The line is half of price times shares: 150 × 100,000 / 2 = 7,500,000. For 150.5 × 3 / 2 =
    // 225.75 the fraction is dropped, so 225 is lent and 226 refused. Full-width digits with
    // spaces around them are read as a number, while separators and exponents are not. The largest
    // 64-bit value still parses and gets the limit message; twenty nines no longer fit and count
    // as invalid input. A loan taken in year 3 falls due in year 13.
    const Case cases[] = {
        {150.0, 100000, "7500000", "¥7,500,000の融資を受けました。(返済期限: 13年)", {7500000, 13}},
        {150.0, 100000, "7500001", "無効な入力です。融資可能額は ¥7,500,000 までです。", {}},
        {150.0, 100000, "　７５００ ", "¥7,500の融資を受けました。(返済期限: 13年)", {7500, 13}},
        {150.5, 3, "225", "¥225の融資を受けました。(返済期限: 13年)", {225, 13}},
        {150.5, 3, "226", "無効な入力です。融資可能額は ¥225 までです。", {}},
        {150.0, 100000, "0", kInvalid, {}},
        {150.0, 100000, "-1", kInvalid, {}},
        {150.0, 100000, "", kInvalid, {}},
        {150.0, 100000, "7,500,000", kInvalid, {}},
        {150.0, 100000, "1e6", kInvalid, {}},
        {150.0, 100000, "9223372036854775807", "無効な入力です。融資可能額は ¥7,500,000 までです。", {}},
        {150.0, 100000, "99999999999999999999", kInvalid, {}},
        {0.01, 0, "1", "無効な入力です。融資可能額は ¥0 までです。", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each row needs its own game, because a loan granted in an earlier row would get the next
        // one refused.
        Game game = game_with(3, c.price, c.total, 1000000);
        RecordingEvents events;
        game.set_events(&events);
        const ActionResult r = take_loan(game, c.text);
        EXPECT_EQ(events.statuses, std::vector<std::string>{c.status});
        EXPECT_TRUE(r.boxes.empty());
        EXPECT_EQ(r.changed, c.loan.amount > 0);
        EXPECT_EQ(main_record(game).loan_data, c.loan);
        // Covers both outcomes: a refused row has amount 0, so the same sum demands that the cash
        // did not move.
        EXPECT_EQ(main_record(game).cash, 1000000 + c.loan.amount);
        if (r.changed) {
            // The panel is refreshed before the status is written, and the trace fixes that order.
            EXPECT_EQ(events.trace, (std::vector<std::string>{"panel", "status"}));
        }
    }
}

TEST(TakeLoan, QuoteShowsTheCreditLineThatIsLentAndChangesNothing) {
    Game game = game_with(3, 150.0, 100000, 1000000);
    // A copy, not a reference, so that the comparison after the request can notice a change to the
    // live record.
    const CompanyRecord before = main_record(game);
    const Request<LoanQuote> request = request_loan(game);
    const LoanQuote& q = request.quote;
    EXPECT_EQ(main_record(game), before);
    EXPECT_FALSE(request.refused());
    EXPECT_EQ(q.text.title, "銀行から融資を受ける");
    EXPECT_EQ(q.text.prompt, "");
    EXPECT_EQ(q.text.placeholder, "金額");
    EXPECT_EQ(q.text.information,
              "現在の借入額: ¥0\n(返済期限: 0年)\n融資可能額 (残り): ¥7,500,000\n\n借り入れる金額を入力してください:");
    EXPECT_EQ(q.text.button, "融資を受ける");

    // The cast turns the quoted line into plain digits, the only form the amount field takes.
    // Typing exactly the quoted figure must succeed, which ties the quote's limit to the one
    // take_loan applies.
    take_loan(game, std::to_string(static_cast<std::int64_t>(q.credit_line)));
    EXPECT_EQ(game.data.current_company().loan_data.amount, q.credit_line);
    EXPECT_EQ(game.data.current_company().cash, 1000000 + q.credit_line);
}

TEST(TakeLoan, SecondLoanIsRefusedWhileOneIsOpen) {
    // Borrowed in year 3, four years of the term have passed; the loan exceeds today's line.
    Game game = game_with(7, 150.0, 100000, 1000000, {8000000, 13});
    // Half the market value is 7,500,000 here, less than the 8,000,000 owed. The remaining line is
    // therefore shown as 0 and not as minus 500,000.
    const CompanyRecord before = main_record(game);
    const Request<LoanQuote> request = request_loan(game);
    const LoanQuote& q = request.quote;
    ASSERT_TRUE(request.refused());
    EXPECT_EQ(request.refusal->boxes, std::vector<MessageBox>{kLoanRefused});
    EXPECT_EQ(q.credit_line, 0);
    EXPECT_EQ(q.text.information,
              "現在の借入額: ¥8,000,000\n(返済期限: 13年)\n融資可能額 (残り): ¥0\n\n借り入れる金額を入力してください:");

    RecordingEvents events;
    game.set_events(&events);
    // One yen would pass as an amount, so only the open loan can cause this refusal. It comes back
    // as a box in the result, with no status written.
    const ActionResult r = take_loan(game, "1");
    EXPECT_EQ(r.boxes, std::vector<MessageBox>{kLoanRefused});
    EXPECT_FALSE(r.changed);
    EXPECT_TRUE(events.statuses.empty());
    EXPECT_EQ(main_record(game), before);
}

TEST(TakeLoan, LimitIsReadWhenTheButtonIsPressed) {
    Game game = game_with(3, 150.0, 100000, 1000000);
    EXPECT_EQ(request_loan(game).quote.credit_line, 7500000);
    // The line falls to 100 × 100,000 / 2 = 5,000,000. The 7,500,000 that the quote still allowed
    // is then refused, since take_loan works out the limit anew instead of relying on the quote.
    game.data.current_company_record()->stock_price = 100.0;  // a month passed while the dialog was open
    RecordingEvents events;
    game.set_events(&events);
    take_loan(game, "7500000");
    EXPECT_EQ(events.statuses, std::vector<std::string>{"無効な入力です。融資可能額は ¥5,000,000 までです。"});
    EXPECT_EQ(main_record(game).loan_data, LoanRecord{});
}

// ---- Repaying early

TEST(RepayLoan, ChargesFivePercentPerElapsedYear) {
    // Each row expects either `box` or `question`, not both. A null `status` means that nothing
    // was paid, so cash and loan must stay as they were.
    struct Case {
        std::int64_t year;
        double cash;
        bool yes;
        std::optional<MessageBox> box;       // shown instead of the question
        std::optional<std::string> question;  // the question's text
        const char* status;                   // nullptr: none
        double cash_after;
        LoanRecord loan_after;
    };
    // The record holds the due year, not the year of borrowing. With a ten-year term, 13 means
    // year 3, from which the elapsed years are counted.
    const LoanRecord loan{1000000, 13};  // borrowed in year 3
    const std::string asked_in_year_3 =
        "現在の借入額: ¥1,000,000\n経過利息 (年5%): ¥0\n合計返済額: ¥1,000,000\n\n今すぐ返済しますか？";
    const std::string asked_in_year_6 =
        "現在の借入額: ¥1,000,000\n経過利息 (年5%): ¥150,000\n合計返済額: ¥1,150,000\n\n今すぐ返済しますか？";
    const MessageBox short_in_year_6{BoxKind::warning, "返済不可",
                                     "現金が不足しています。\n返済には利息を含め ¥1,150,000 が必要です。"};
    // Interest is simple: in year 6 three years have passed, 3 × 5% of 1,000,000 = 150,000, for a
    // total of 1,150,000. Cash of exactly that amount is enough and leaves 0; one yen less brings
    // the warning instead of the question. Year 2 would give minus one elapsed year, which counts
    // as 0.
    const Case cases[] = {
        {3, 2000000, true, std::nullopt, asked_in_year_3, "ローン ¥1,000,000 を返済しました。", 1000000, {}},
        {6, 2000000, true, std::nullopt, asked_in_year_6, "ローン ¥1,150,000 を返済しました。", 850000, {}},
        {6, 1150000, true, std::nullopt, asked_in_year_6, "ローン ¥1,150,000 を返済しました。", 0, {}},
        {6, 2000000, false, std::nullopt, asked_in_year_6, nullptr, 2000000, loan},
        {6, 1149999, true, short_in_year_6, std::nullopt, nullptr, 1149999, loan},
        // A save from before the year of borrowing counts no negative years.
        {2, 2000000, true, std::nullopt, asked_in_year_3, "ローン ¥1,000,000 を返済しました。", 1000000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "year " << c.year << " cash " << c.cash);
        Game game = game_with(c.year, 150.0, 100000, c.cash, loan);
        const CompanyRecord before = main_record(game);
        const Request<RepayLoanQuote> q = request_repay_loan(game);
        EXPECT_EQ(main_record(game), before);
        if (c.box) {
            ASSERT_TRUE(q.refused());
            EXPECT_EQ(q.refusal->boxes, std::vector<MessageBox>{*c.box});
        } else {
            EXPECT_FALSE(q.refused());
        }
        // Has to be an ASSERT: the text comparison below dereferences the expected question and
        // relies on both being present together.
        ASSERT_EQ(q.question.has_value(), c.question.has_value());
        if (q.question) {
            EXPECT_EQ(*q.question, (MessageBox{BoxKind::question, "ローン返済確認", *c.question}));
        }

        RecordingEvents events;
        game.set_events(&events);
        // Called for the refused row as well, with yes as the answer; without a question in the
        // request, that yes must not pay anything.
        const ActionResult r = repay_loan(game, {q, std::nullopt, c.yes});
        if (c.status) {
            EXPECT_EQ(events.statuses, std::vector<std::string>{c.status});
            EXPECT_EQ(events.trace, (std::vector<std::string>{"panel", "status"}));
            // Compares the cash that left the company with the total in the quote, so the question
            // and the payment cannot drift apart.
            EXPECT_EQ(c.cash - c.cash_after, q.quote.total);
        } else {
            EXPECT_TRUE(events.statuses.empty());
        }
        EXPECT_EQ(r.changed, c.status != nullptr);
        EXPECT_EQ(main_record(game).cash, c.cash_after);
        EXPECT_EQ(main_record(game).loan_data, c.loan_after);
    }
}

TEST(RepayLoan, WithoutLoanOnlyTellsSo) {
    Game game = game_with(3, 150.0, 100000, 1000000);
    const Request<RepayLoanQuote> q = request_repay_loan(game);
    ASSERT_TRUE(q.refused());
    EXPECT_EQ(q.refusal->boxes, std::vector<MessageBox>{kNoLoan});
    EXPECT_FALSE(q.question);
    // Answers yes to a request that carries no question. The refusal box belongs to the request,
    // so repay_loan does not repeat it.
    const ActionResult r = repay_loan(game, {q, std::nullopt, true});
    EXPECT_TRUE(r.boxes.empty());  // no question was asked, so there is no answer to act on
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(main_record(game).cash, 1000000);
}

// Months may pass while the question is open: yes pays the total the question named, but never
// for a loan that is gone, nor with cash that no longer covers it.
TEST(RepayLoan, AnswerPaysWhatTheQuestionNamed) {
    // Two years have passed in year 5, so the question names 1,000,000 + 100,000. Paying in year 6
    // still takes 1,100,000 and leaves 900,000; a total worked out again would be 1,150,000 and
    // leave 850,000.
    Game game = game_with(5, 150.0, 100000, 2000000, {1000000, 13});
    const Request<RepayLoanQuote> asked = request_repay_loan(game);
    EXPECT_EQ(asked.quote.total, 1100000);
    game.data.game_year = 6;
    repay_loan(game, {asked, std::nullopt, true});
    EXPECT_EQ(main_record(game).cash, 900000);

    // The December settlement cleared the loan before the answer came.
    Game settled = game_with(13, 150.0, 100000, 2000000, {1000000, 13});
    const Request<RepayLoanQuote> before = request_repay_loan(settled);
    ASSERT_TRUE(before.question);
    // Clears the loan behind the open question. This time a question was asked, so the yes is
    // acted on and reports the missing loan in a box, unlike a request refused from the start.
    settled.data.current_company_record()->loan_data = LoanRecord{};
    const ActionResult r = repay_loan(settled, {before, std::nullopt, true});
    EXPECT_EQ(r.boxes, std::vector<MessageBox>{kNoLoan});
    EXPECT_EQ(main_record(settled).cash, 2000000);

    // The cash was spent meanwhile.
    Game spent = game_with(5, 150.0, 100000, 2000000, {1000000, 13});
    const Request<RepayLoanQuote> q = request_repay_loan(spent);
    // Enough for the loan itself but not for the 1,100,000 the question named, so the cash is
    // checked again when the answer arrives.
    spent.data.current_company_record()->cash = 1000000;
    const ActionResult short_r = repay_loan(spent, {q, std::nullopt, true});
    ASSERT_EQ(short_r.boxes.size(), 1u);
    EXPECT_EQ(short_r.boxes[0].title, "返済不可");
    EXPECT_EQ(main_record(spent).cash, 1000000);
}

}  // namespace
}  // namespace mg
