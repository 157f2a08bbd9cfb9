// BulkAcquireDialog: the price of the selected buildings and the company that takes them over.
#include "dialogs/bulk_acquire_dialog.hpp"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/qt_text.hpp"

namespace mg::ui {

// Shows the quote's text, one entry per destination and a single confirm button. Confirming copies
// the current entry into selected_destination_ before accept, so the choice is ready when the
// dialog finishes. The string stays empty after a cancel, or if the quote lists no destinations.
BulkAcquireDialog::BulkAcquireDialog(const AcquisitionQuote& quote, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("複数店舗の一括買収"));
    setMinimumWidth(360);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(qs(quote.text), this));
    combo_ = new QComboBox(this);
    for (const std::string& name : quote.destinations) combo_->addItem(qs(name));
    layout->addWidget(combo_);
    button_ = new QPushButton(QStringLiteral("買収確定"), this);
    layout->addWidget(button_);
    connect(button_, &QPushButton::clicked, this, [this] {
        selected_destination_ = combo_->currentText().toStdString();
        accept();
    });
}

}  // namespace mg::ui
