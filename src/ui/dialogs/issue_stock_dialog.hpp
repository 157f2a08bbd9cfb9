// IssueStockDialog: how many new shares the current company issues.
#pragma once

#include "actions/equity.hpp"
#include "dialogs/number_entry_dialog.hpp"

namespace mg::ui {

/// The "株式発行" dialog, filled once from the current company's figures.
class IssueStockDialog : public NumberEntryDialog {
    Q_OBJECT
public:
    explicit IssueStockDialog(const IssueStockQuote& quote, QWidget* parent = nullptr);
};

}  // namespace mg::ui
