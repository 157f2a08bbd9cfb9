// ControlPanel: the game screen's right column: the build menu, then the management menu.
#pragma once

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "construction/map_modes.hpp"
#include "game.hpp"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace mg::ui {

class ActionRunner;

/// The build buttons (a catalogue row or a restaurant brand each), the management buttons and
/// the map tools' mode buttons, whose labels follow the tools' state.
class ControlPanel : public QWidget {
    Q_OBJECT
public:
    ControlPanel(Game& game, ActionRunner& actions);

    /// Gives every catalogue row and restaurant brand its build button, adding the missing ones
    /// directly above "--- 経営メニュー ---" (a researched row, a new brand).
    void sync_build_buttons();
    /// The selection tools' buttons show what a press would do now.
    void refresh_mode_buttons();

private:
    void add_mode_button(QVBoxLayout* layout, MapMode mode, QPushButton** field);
    void enter_mode(MapMode mode, std::optional<BuildSelection> selection = std::nullopt);

    Game& game_;
    ActionRunner& actions_;
    QVBoxLayout* control_layout_ = nullptr;
    QLabel* management_label_ = nullptr;
    std::vector<std::string> build_button_names_;  // the build buttons made, in menu order
    QPushButton* individual_transfer_btn_ = nullptr;
    QPushButton* acquire_building_btn_ = nullptr;
    QPushButton* rename_btn_ = nullptr;
    QPushButton* delete_btn_ = nullptr;
};

}  // namespace mg::ui
