// InfoPanel: the game screen's left column: the company switcher, the current company's figures,
// the status line and the company and finance buttons.
#pragma once

#include <QString>
#include <QWidget>

#include <map>
#include <string_view>

#include "game.hpp"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace mg::ui {

class ActionRunner;

/// The left column of the game screen. Its action buttons run through the screen's action
/// runner; the buttons that change screens or open the screen's windows are signals.
class InfoPanel : public QWidget {
    Q_OBJECT
public:
    InfoPanel(Game& game, ActionRunner& actions);

    /// Refreshes the switcher and every figure except the status line.
    void update_figures();
    /// Refills the company switcher with the directly run companies, without switching.
    void update_company_switch_combo();
    /// "決算報告" can be pressed once a December's report exists.
    void set_report_available(bool available);

    /// The status line, where the game's messages appear one at a time.
    QLabel* status_label() const { return status_label_; }

signals:
    void history_clicked();   // "メッセージ履歴" or a click on the status line
    void report_clicked();    // "決算報告"
    void overview_clicked();  // "概要"
    void chart_clicked();     // "株価グラフ表示"
    void title_clicked();     // "タイトルへ戻る"
    void save_clicked();      // "セーブ"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void switch_company_by_index(int index);

    Game& game_;
    ActionRunner& actions_;
    QLabel* status_label_ = nullptr;
    QComboBox* company_switcher_ = nullptr;
    QLabel* progress_label_ = nullptr;
    QProgressBar* progress_bar_ = nullptr;
    std::map<std::string_view, QLabel*> info_labels_;
    QPushButton* report_button_ = nullptr;
};

}  // namespace mg::ui
