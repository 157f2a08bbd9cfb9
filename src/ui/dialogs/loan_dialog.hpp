// LoanDialog: how much the current company borrows from the bank.
#pragma once

#include "actions/loans.hpp"
#include "dialogs/number_entry_dialog.hpp"

namespace mg::ui {

/// The "銀行から融資を受ける" dialog, filled once with the current loan and the credit line.
class LoanDialog : public NumberEntryDialog {
    Q_OBJECT
public:
    explicit LoanDialog(const LoanQuote& quote, QWidget* parent = nullptr);
};

}  // namespace mg::ui
