// HelpScreen: how the game is played.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace mg::ui {

/// The instructions, reached from the title screen.
class HelpScreen : public QWidget {
    Q_OBJECT
public:
    explicit HelpScreen(QWidget* parent = nullptr);

    /// The instructions as shown, one line per row; the last row names the save folder.
    static QString instructions_text(const QString& save_folder);

    QLabel* text_label = nullptr;
    QPushButton* back_button = nullptr;
};

}  // namespace mg::ui
