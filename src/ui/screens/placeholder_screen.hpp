// PlaceholderScreen: a screen whose content is still being built, with its way back.
#pragma once

#include <QWidget>

class QPushButton;

namespace mg::ui {

/// A titled screen saying it is not ready yet, with a back button.
class PlaceholderScreen : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderScreen(const QString& title, QWidget* parent = nullptr);

    QPushButton* back_button = nullptr;
};

}  // namespace mg::ui
