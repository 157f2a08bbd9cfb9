// SellStockDialog: how many of its own shares the current company sells.
#pragma once

#include "actions/equity.hpp"
#include "dialogs/number_entry_dialog.hpp"

namespace mg::ui {

/// The "株式売却" dialog, filled once from the current company's figures.
class SellStockDialog : public NumberEntryDialog {
    Q_OBJECT
public:
    explicit SellStockDialog(const SellStockQuote& quote, QWidget* parent = nullptr);
};

}  // namespace mg::ui
