// StockBuybackDialog: how many market shares the current company buys back.
#include "dialogs/stock_buyback_dialog.hpp"

namespace mg::ui {

StockBuybackDialog::StockBuybackDialog(const StockBuybackQuote& quote, QWidget* parent) : NumberEntryDialog(quote.text, parent) {}

}  // namespace mg::ui
