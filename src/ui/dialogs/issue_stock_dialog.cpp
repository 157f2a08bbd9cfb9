// IssueStockDialog: how many new shares the current company issues.
#include "dialogs/issue_stock_dialog.hpp"

namespace mg::ui {

IssueStockDialog::IssueStockDialog(const IssueStockQuote& quote, QWidget* parent) : NumberEntryDialog(quote.text, parent) {}

}  // namespace mg::ui
