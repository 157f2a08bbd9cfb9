// SellStockDialog: how many of its own shares the current company sells.
#include "dialogs/sell_stock_dialog.hpp"

namespace mg::ui {

SellStockDialog::SellStockDialog(const SellStockQuote& quote, QWidget* parent) : NumberEntryDialog(quote.text, parent) {}

}  // namespace mg::ui
