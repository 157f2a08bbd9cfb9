// LandmarkDialog: the landmark projects that can be built, to pick one for placement on the map.
#pragma once

#include <QDialog>

#include <string>

#include "game.hpp"

class QLabel;
class QListWidget;
class QPushButton;

namespace mg::ui {

/// The "巨大プロジェクト建設" dialog: researched, unbuilt landmarks with cost and size; "建設開始"
/// accepts with the selected one (or, before any selection, with none).
class LandmarkDialog : public QDialog {
    Q_OBJECT
public:
    explicit LandmarkDialog(const Game& game, QWidget* parent = nullptr);

    /// Fills the list from the engine (the placeholder line when nothing can be built).
    void populate_list();
    /// Shows the selected landmark's effect and whether the cash covers it.
    void update_description();

    /// The chosen landmark; empty when none was chosen.
    const std::string& selected_landmark() const { return selected_landmark_; }
    QListWidget* list() const { return list_; }
    QLabel* description_label() const { return description_label_; }
    QPushButton* button() const { return button_; }

private:
    const Game& game_;
    std::string selected_landmark_;
    QListWidget* list_ = nullptr;
    QLabel* description_label_ = nullptr;
    QPushButton* button_ = nullptr;
};

}  // namespace mg::ui
