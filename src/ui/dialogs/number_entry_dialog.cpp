// NumberEntryDialog: the finance dialogs' shared shape, a label, one field, an information label and a button.
#include "dialogs/number_entry_dialog.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include "app/qt_text.hpp"

namespace mg::ui {

NumberEntryDialog::NumberEntryDialog(const FinanceDialogText& text, QWidget* parent) : QDialog(parent) {
    setWindowTitle(qs(text.title));
    auto* layout = new QVBoxLayout(this);

    info_label_ = new QLabel(qs(text.information), this);
    line_edit_ = new QLineEdit(this);
    line_edit_->setPlaceholderText(qs(text.placeholder));
    button_ = new QPushButton(qs(text.button), this);

    if (text.prompt.empty()) {
        layout->addWidget(info_label_);
        layout->addWidget(line_edit_);
    } else {
        prompt_label_ = new QLabel(qs(text.prompt), this);
        layout->addWidget(prompt_label_);
        layout->addWidget(line_edit_);
        layout->addWidget(info_label_);
    }
    layout->addWidget(button_);
    connect(button_, &QPushButton::clicked, this, &QDialog::accept);

    // Wide enough for the whole window title beside the title bar's icon and buttons
    // (a window manager's title font is often larger than the dialog's).
    constexpr int kTitleBarExtras = 160;
    const int title_width = fontMetrics().horizontalAdvance(windowTitle()) * 5 / 4 + kTitleBarExtras;
    setMinimumWidth(std::max(title_width, minimumSizeHint().width()));
}

std::string NumberEntryDialog::entered_text() const { return line_edit_->text().toStdString(); }

}  // namespace mg::ui
