// TitleScreen: the logo, the options of a new game and the four title buttons.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace mg::ui {

/// The first screen: company name, starting capital and mode, and the way into a game.
class TitleScreen : public QWidget {
    Q_OBJECT
public:
    explicit TitleScreen(QWidget* parent = nullptr);

    QLineEdit* name_input = nullptr;
    QComboBox* capital_combo = nullptr;
    QComboBox* mode_combo = nullptr;
    QPushButton* start_button = nullptr;
    QPushButton* load_button = nullptr;
    QPushButton* autosave_button = nullptr;  // shown only when an autosave exists
    QPushButton* help_button = nullptr;
    QPushButton* credits_button = nullptr;
    QLabel* logo_label = nullptr;

    /// Puts the mute switch and the volume slider under the buttons.
    void add_sound_controls(QWidget* controls);

    /// The load buttons' tooltips name the save slot and the autosave.
    void show_save_place();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QVBoxLayout* content_layout_ = nullptr;

    /// Paints the background picture, scaled to the screen's size.
    bool apply_background();
};

}  // namespace mg::ui
