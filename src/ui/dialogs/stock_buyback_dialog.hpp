// StockBuybackDialog: how many market shares the current company buys back.
#pragma once

#include "actions/equity.hpp"
#include "dialogs/number_entry_dialog.hpp"

namespace mg::ui {

/// The "株式切り下げ（自社株買い）" dialog, filled once from the current company's figures.
class StockBuybackDialog : public NumberEntryDialog {
    Q_OBJECT
public:
    explicit StockBuybackDialog(const StockBuybackQuote& quote, QWidget* parent = nullptr);
};

}  // namespace mg::ui
