// The current company's one bank loan: taking it and repaying it early.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "action_request.hpp"
#include "actions/equity.hpp"
#include "game.hpp"

namespace mg {

/// Years from borrowing to the December that settles a loan.
inline constexpr std::int64_t kLoanTermYears = 10;

/// The figures of the "銀行から融資を受ける" dialog.
struct LoanQuote {
    FinanceDialogText text;         // the prompt ends the information label
    double current_amount = 0;
    std::int64_t due_year = 0;      // 0 without a loan
    double credit_line = 0;         // the most that can be borrowed now; never below 0
};

/// The "銀行から融資を受ける" button: refused with the "融資不可" warning while a loan is open,
/// else the dialog filled from the current company's figures; changes nothing.
Request<LoanQuote> request_loan(const Game& game);

/// Borrows the typed yen amount, up to half the company's market value, due in ten years.
ActionResult take_loan(Game& game, std::string_view amount_text);

/// The figures behind the "ローン返済確認" question.
struct RepayLoanQuote {
    double amount = 0;
    std::int64_t due_year = 0;         // identifies the loan the question is about
    std::int64_t elapsed_years = 0;
    double interest = 0;               // 5 % of the amount per elapsed year
    double total = 0;                  // what repaying now costs
};

/// The "ローン返済" button: refused with "ローン返済" (no loan) or "返済不可" (cash short of the
/// total), else the question "ローン返済確認" (Yes and No, No the default) with its figures;
/// changes nothing.
Request<RepayLoanQuote> request_repay_loan(const Game& game);

/// Repays the loan when the player answered yes to the question, charging the total it named. When the loan asked about is gone by then (settled in December) nothing is charged and
/// "現在、借入はありません。" is shown; when the cash no longer covers the total, "返済不可".
ActionResult repay_loan(Game& game, const Answer<RepayLoanQuote>& answer);

}  // namespace mg
