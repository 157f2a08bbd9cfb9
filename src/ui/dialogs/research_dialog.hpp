// ResearchDialog: the technologies with their costs, spending research points on one of them.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "game.hpp"

class QLabel;
class QListWidget;
class QPushButton;

namespace mg::ui {

/// The "研究開発" dialog. Lists every technology (researched ones in grey); "研究開始" hands the
/// selected key to `unlock`, which researches it through the engine, and the list is read again.
class ResearchDialog : public QDialog {
    Q_OBJECT
public:
    ResearchDialog(const Game& game, std::function<void(const std::string&)> unlock, QWidget* parent = nullptr);

    /// Reads the points and the list again; the selection is cleared.
    void update_view();
    /// Shows the selected technology's description and whether it can be researched now.
    void on_tech_selected();
    /// The button: researches the selected technology, then refreshes.
    void unlock_tech();

    const std::string& selected_tech_key() const { return selected_tech_key_; }
    QLabel* points_label() const { return points_label_; }
    QListWidget* list() const { return list_; }
    QLabel* description_label() const { return description_label_; }
    QPushButton* button() const { return button_; }

private:
    const Game& game_;
    std::function<void(const std::string&)> unlock_;
    std::string selected_tech_key_;
    QLabel* points_label_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* description_label_ = nullptr;
    QPushButton* button_ = nullptr;
};

}  // namespace mg::ui
