// NumberEntryDialog: the finance dialogs' shared shape, a label, one field, an information label and a button.
#pragma once

#include <QDialog>

#include <string>

#include "actions/equity.hpp"

class QLabel;
class QLineEdit;
class QPushButton;

namespace mg::ui {

/// A modal dialog asking for one number, laid out from the engine's texts. Without a prompt the
/// information label comes first and ends with the question. There is no cancel button:
/// closing the window rejects.
class NumberEntryDialog : public QDialog {
    Q_OBJECT
public:
    NumberEntryDialog(const FinanceDialogText& text, QWidget* parent = nullptr);

    /// What the player typed, as UTF-8 for the engine's number reading.
    std::string entered_text() const;

    QLabel* prompt_label() const { return prompt_label_; }  // null when the information asks
    QLineEdit* line_edit() const { return line_edit_; }
    QLabel* info_label() const { return info_label_; }
    QPushButton* button() const { return button_; }

private:
    QLabel* prompt_label_ = nullptr;
    QLineEdit* line_edit_ = nullptr;
    QLabel* info_label_ = nullptr;
    QPushButton* button_ = nullptr;
};

}  // namespace mg::ui
