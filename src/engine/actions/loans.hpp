// The current company's one bank loan: taking it and repaying it early.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "action_result.hpp"
#include "actions/equity.hpp"
#include "game.hpp"

namespace mg {

/// Years from borrowing to the December that settles a loan.
inline constexpr std::int64_t kLoanTermYears = 10;

/// What the "銀行から融資を受ける" button shows: the warning instead of the dialog, or the dialog.
struct LoanQuote {
    bool can_open = false;          // false: a loan is open and `boxes` holds the "融資不可" warning
    std::vector<MessageBox> boxes;
    FinanceDialogText text;         // the prompt ends the information label
    double current_amount = 0;
    std::int64_t due_year = 0;      // 0 without a loan
    double credit_line = 0;         // the most that can be borrowed now; never below 0
};

/// Fills the loan dialog from the current company's figures; changes nothing.
LoanQuote quote_loan(const Game& game);

/// Borrows the typed yen amount, up to half the company's market value, due in ten years.
ActionResult take_loan(Game& game, std::string_view amount_text);

/// What the "ローン返済" button asks: a box instead of the question, or the question with its figures.
struct RepayLoanQuote {
    std::vector<MessageBox> boxes;     // "ローン返済" (no loan) or "返済不可" (cash short of the total)
    std::optional<MessageBox> question;  // "ローン返済確認", asked with Yes and No, No the default
    double amount = 0;
    std::int64_t due_year = 0;         // identifies the loan the question is about
    std::int64_t elapsed_years = 0;
    double interest = 0;               // 5 % of the amount per elapsed year
    double total = 0;                  // what repaying now costs
};

/// Prices repaying the current company's loan now; changes nothing.
RepayLoanQuote quote_repay_loan(const Game& game);

/// Repays the loan when the player answered yes to `asked`, charging the total the question
/// named. When the loan asked about is gone by then (settled in December) nothing is charged and
/// "現在、借入はありません。" is shown; when the cash no longer covers the total, "返済不可".
ActionResult repay_loan(Game& game, const RepayLoanQuote& asked, bool answer_yes);

}  // namespace mg
