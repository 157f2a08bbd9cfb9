// ActionRunner: the player's actions on the game screen, each asked in its dialog or box and
// handed to the engine.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "action_result.hpp"
#include "actions/subsidiaries.hpp"
#include "game.hpp"

class QDialog;

namespace mg::ui {

/// Shows a message box and returns whether the answer was Yes (for questions); the window
/// uses QMessageBox, tests put a recorder in its place.
using BoxPresenter = std::function<bool(const MessageBox&)>;
/// The default presenter: a modal QMessageBox (questions with Yes and No, No preselected).
BoxPresenter message_box_presenter(QWidget* parent);

/// What an action needs from the screen it runs on.
struct ActionScreen {
    QWidget* widget = nullptr;            // the owner of the action's dialogs
    std::function<bool()> game_over;      // the game was won or lost: an action stops where it is
    std::function<void()> refresh;        // tiles, mode buttons, footprint and build buttons after an action
    std::function<void()> update_panel;   // the left panel's figures
};

/// Runs the player's actions: asks in dialogs and boxes, hands the answers to the engine and
/// shows what came back.
class ActionRunner {
public:
    ActionRunner(Game& game, BoxPresenter boxes, ActionScreen screen);

    /// The sales-office buttons.
    void create_sales_office();
    void integrate_sales_office();
    /// A click on the map (an upgrade asks first when it must).
    void on_tile_clicked(int x, int y);
    /// Return in a selection mode: asks what the tool needs (the subsidiary, the destination,
    /// the new name, the confirmation) and carries the selection out.
    void carry_out_selection();
    /// The finance buttons: each asks in its dialog or box, then hands the answer to the engine.
    void show_issue_stock_dialog();
    void show_sell_stock_dialog();
    void show_stock_buyback_dialog();
    void show_loan_dialog();
    void show_repay_loan_dialog();
    void show_hostile_takeover_dialog();
    void show_sell_other_stock_dialog();
    void sell_subsidiary();
    /// Research, landmarks and the map tools' dialogs.
    void show_research_dialog();
    void show_landmark_dialog();
    void start_bulk_transfer();
    void create_restaurant_brand();
    /// The group buttons: founding subsidiaries, joint ventures and directly run companies,
    /// renaming, the two mergers and fund transfers.
    void create_subsidiary(SubsidiaryKind kind);
    void create_joint_venture();
    void create_new_player_company();
    void rename_player_company();
    void merge_into_main_company();
    void merge_sub_companies();
    void show_fund_transfer_dialog();

    /// Brings tiles and panel up to date, then shows the boxes of an action in order.
    void finish_action(const ActionResult& result);
    void show_boxes(const std::vector<MessageBox>& boxes);
    /// Runs a modal dialog; true when it was accepted and the game goes on.
    bool run_dialog(QDialog& dialog);
    /// Shows a box; true when a question was answered Yes and the game goes on.
    bool ask(const MessageBox& box);

private:
    /// The "譲渡先を選択" box over the active direct subsidiaries; nothing when cancelled.
    std::optional<std::string> ask_transfer_target();
    bool ended() const { return screen_.game_over(); }

    Game& game_;
    BoxPresenter boxes_;
    ActionScreen screen_;
    QWidget* parent_;  // the owner of the dialogs
};

}  // namespace mg::ui
