// BulkAcquireDialog: the price of the selected buildings and the company that takes them over.
#pragma once

#include <QDialog>

#include <string>

#include "construction/bulk_tools.hpp"

class QComboBox;
class QPushButton;

namespace mg::ui {

/// The "複数店舗の一括買収" dialog: the count and total of the quote and a choice of the
/// current company or one of its active subsidiaries; "買収確定" accepts, closing cancels.
class BulkAcquireDialog : public QDialog {
    Q_OBJECT
public:
    explicit BulkAcquireDialog(const AcquisitionQuote& quote, QWidget* parent = nullptr);

    /// The company chosen when "買収確定" was pressed.
    const std::string& selected_destination() const { return selected_destination_; }
    QComboBox* destination_combo() const { return combo_; }
    QPushButton* button() const { return button_; }

private:
    std::string selected_destination_;
    QComboBox* combo_ = nullptr;
    QPushButton* button_ = nullptr;
};

}  // namespace mg::ui
