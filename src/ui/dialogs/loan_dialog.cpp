// LoanDialog: how much the current company borrows from the bank.
#include "dialogs/loan_dialog.hpp"

namespace mg::ui {

LoanDialog::LoanDialog(const LoanQuote& quote, QWidget* parent) : NumberEntryDialog(quote.text, parent) {}

}  // namespace mg::ui
