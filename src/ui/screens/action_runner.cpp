// ActionRunner: the player's actions on the game screen, each asked in its dialog or box and
// handed to the engine.
#include "screens/action_runner.hpp"

#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>

#include <memory>
#include <string>
#include <utility>

#include "actions/equity.hpp"
#include "actions/fund_transfer.hpp"
#include "actions/group_companies.hpp"
#include "actions/loans.hpp"
#include "actions/research.hpp"
#include "actions/share_sales.hpp"
#include "actions/subsidiaries.hpp"
#include "actions/takeover.hpp"
#include "app/qt_text.hpp"
#include "construction/brands.hpp"
#include "construction/bulk_tools.hpp"
#include "construction/construction.hpp"
#include "construction/landmarks.hpp"
#include "construction/map_modes.hpp"
#include "dialogs/bulk_acquire_dialog.hpp"
#include "dialogs/create_brand_dialog.hpp"
#include "dialogs/create_sales_office_dialog.hpp"
#include "dialogs/create_sub_company_dialog.hpp"
#include "dialogs/group_company_dialogs.hpp"
#include "dialogs/hostile_takeover_dialog.hpp"
#include "dialogs/issue_stock_dialog.hpp"
#include "dialogs/landmark_dialog.hpp"
#include "dialogs/loan_dialog.hpp"
#include "dialogs/research_dialog.hpp"
#include "dialogs/sell_other_stock_dialog.hpp"
#include "dialogs/sell_stock_dialog.hpp"
#include "dialogs/stock_buyback_dialog.hpp"
#include "dialogs/transfer_selection_dialog.hpp"
#include "market/sales_offices.hpp"

namespace mg::ui {

BoxPresenter message_box_presenter(QWidget* parent) {
    return [parent](const MessageBox& box) {
        const QString title = qs(box.title);
        const QString text = qs(box.text);
        switch (box.kind) {
            case BoxKind::question:
                return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
                       QMessageBox::Yes;
            case BoxKind::warning:
                QMessageBox::warning(parent, title, text);
                return true;
            case BoxKind::information:
                QMessageBox::information(parent, title, text);
                return true;
        }
        return true;
    };
}

ActionRunner::ActionRunner(Game& game, BoxPresenter boxes, ActionScreen screen)
    : game_(game), boxes_(std::move(boxes)), screen_(std::move(screen)), parent_(screen_.widget) {}

void ActionRunner::finish_action(const ActionResult& result) {
    screen_.refresh();
    show_boxes(result.boxes);
}

void ActionRunner::show_boxes(const std::vector<MessageBox>& boxes) {
    for (const MessageBox& box : boxes) {
        if (ended()) return;
        boxes_(box);
    }
}

bool ActionRunner::run_dialog(QDialog& dialog) { return dialog.exec() == QDialog::Accepted && !ended(); }

bool ActionRunner::ask(const MessageBox& box) { return boxes_(box) && !ended(); }

std::optional<std::string> ActionRunner::pick(const Choice& choice) {
    QStringList items;
    for (const std::string& entry : choice.entries) items << qs(entry);
    bool ok = false;
    const QString picked = QInputDialog::getItem(parent_, qs(choice.title), qs(choice.label), items,
                                                 static_cast<int>(choice.preselected), false, &ok);
    if (!ok || ended() || picked.isEmpty()) return std::nullopt;
    return picked.toStdString();
}

// --- map clicks and the Return key ---

void ActionRunner::on_tile_clicked(int x, int y) {
    Answer<> answer{request_tile_click(game_, x, y), std::nullopt, true};
    if (answer.asked.question) {
        answer.yes = ask(*answer.asked.question);
        if (ended()) return;
    }
    finish_action(mg::on_tile_clicked(game_, x, y, answer));
}

void ActionRunner::carry_out_selection() {
    ReturnAnswer answer{return_key_request(game_), std::nullopt, false};
    const ReturnRequest& request = answer.asked;
    switch (request.quote.ask) {
        case ReturnAsk::nothing:
            break;
        case ReturnAsk::subsidiary:
            answer.picked = pick(*request.choice);
            break;
        case ReturnAsk::destination: {
            BulkAcquireDialog dialog(request.quote.acquisition, parent_);
            if (dialog.exec() == QDialog::Accepted) answer.picked = dialog.selected_destination();
            break;
        }
        case ReturnAsk::name: {
            const RenamePrompt& rename = request.quote.rename;
            bool ok = false;
            const QString name = QInputDialog::getText(parent_, qs(rename.title), qs(rename.label), QLineEdit::Normal,
                                                       qs(rename.prefill), &ok);
            if (ok) answer.picked = name.toStdString();
            break;
        }
        case ReturnAsk::confirm:
            answer.yes = boxes_(*request.question);
            break;
    }
    if (ended()) return;
    finish_action(on_key(game_, GameKey::enter, answer));
}

// --- sales offices ---

void ActionRunner::create_sales_office() {
    const Request<SalesOfficeQuote> request = request_create_sales_office(game_);
    if (refused(request)) return;
    // The button's own check: a bad name shows its warning and keeps the dialog open.
    CreateSalesOfficeDialog dialog(request, parent_, [this](const SalesOfficeInput& input) {
        const Request<SalesOfficeQuote> named = request_create_sales_office(game_, input.name);
        if (named.refused())
            for (const MessageBox& box : named.refusal->boxes) boxes_(box);
        return !named.refused();
    });
    if (!run_dialog(dialog)) return;
    const SalesOfficeInput input = dialog.get_data();
    finish_action(mg::create_sales_office(game_, input.name, input.type, static_cast<double>(input.cash)));
}

void ActionRunner::integrate_sales_office() {
    const Request<> request = request_integrate_sales_office(game_);
    if (refused(request)) return;
    const std::optional<std::string> office = pick(*request.choice);
    if (!office) return;
    Answer<> answer{request_integrate_sales_office(game_, *office), office, false};
    answer.yes = ask(*answer.asked.question);
    if (ended()) return;
    finish_action(mg::integrate_sales_office(game_, answer));
}

// --- finance and share trading ---

void ActionRunner::show_issue_stock_dialog() {
    IssueStockDialog dialog(request_issue_stock(game_).quote, parent_);
    if (!run_dialog(dialog)) return;
    finish_action(issue_stock(game_, dialog.entered_text()));
}

void ActionRunner::show_sell_stock_dialog() {
    SellStockDialog dialog(request_sell_stock(game_).quote, parent_);
    if (!run_dialog(dialog)) return;
    finish_action(sell_stock(game_, dialog.entered_text()));
}

void ActionRunner::show_stock_buyback_dialog() {
    StockBuybackDialog dialog(request_stock_buyback(game_).quote, parent_);
    if (!run_dialog(dialog)) return;
    finish_action(buy_back_stock(game_, dialog.entered_text()));
}

void ActionRunner::show_loan_dialog() {
    const Request<LoanQuote> request = request_loan(game_);
    if (refused(request)) return;
    LoanDialog dialog(request.quote, parent_);
    if (!run_dialog(dialog)) return;
    finish_action(take_loan(game_, dialog.entered_text()));
}

void ActionRunner::show_repay_loan_dialog() {
    const Request<RepayLoanQuote> request = request_repay_loan(game_);
    if (refused(request)) return;
    const Answer<RepayLoanQuote> answer{request, std::nullopt, ask(*request.question)};
    if (ended()) return;
    finish_action(repay_loan(game_, answer));
}

void ActionRunner::show_hostile_takeover_dialog() {
    HostileTakeoverDialog dialog(game_, parent_);
    if (!run_dialog(dialog)) return;
    finish_action(execute_takeover(game_, dialog.selected_company(), dialog.num_to_buy()));
}

void ActionRunner::show_sell_other_stock_dialog() {
    SellOtherStockDialog dialog(game_, parent_);
    if (!run_dialog(dialog)) return;
    finish_action(sell_other_stock(game_, dialog.selected_company(), dialog.sell_count()));
}

void ActionRunner::sell_subsidiary() {
    const Request<> request = request_sell_subsidiary(game_);
    if (refused(request)) return;
    if (const std::optional<std::string> picked = pick(*request.choice))
        finish_action(mg::sell_subsidiary(game_, *picked));
}

// --- research, landmarks and the map tools ---

void ActionRunner::show_research_dialog() {
    ResearchDialog dialog(game_, [this](const std::string& key) { finish_action(research(game_, key)); }, parent_);
    dialog.exec();
    if (ended()) return;
    screen_.update_panel();
}

void ActionRunner::show_landmark_dialog() {
    LandmarkDialog dialog(game_, parent_);
    if (!run_dialog(dialog) || dialog.selected_landmark().empty()) return;
    start_landmark_placement(game_, dialog.selected_landmark());
    finish_action({});
}

void ActionRunner::create_restaurant_brand() {
    CreateBrandDialog dialog(parent_);
    if (!run_dialog(dialog)) return;
    finish_action(create_brand(game_, dialog.name(), dialog.cost_text()));
}

void ActionRunner::start_bulk_transfer() {
    cleanup_current_mode(game_);
    finish_action({});
    TransferSelectionDialog dialog(game_, parent_);
    if (!run_dialog(dialog) || dialog.selected_criteria().empty()) return;
    const std::vector<TransferCriterion>& criteria = dialog.selected_criteria();
    // Without a match or a subsidiary nothing is asked and the transfer only says so.
    const Request<std::vector<TransferDialogEntry>> request = request_bulk_transfer(game_, criteria);
    std::optional<std::string> to;
    if (request.choice) {
        to = pick(*request.choice);
        if (!to) return;
    }
    finish_action(execute_bulk_transfer(game_, criteria, to));
}

// --- building the group ---

void ActionRunner::create_subsidiary(SubsidiaryKind kind) {
    const Request<SubsidiaryQuote> request = request_create_subsidiary(game_, kind);
    if (refused(request)) return;
    std::unique_ptr<CreateSubCompanyDialog> dialog;
    CreateChainCompanyDialog* chain = nullptr;
    switch (kind) {
        case SubsidiaryKind::securities: dialog = std::make_unique<SecuritiesCompanyDialog>(request, parent_); break;
        case SubsidiaryKind::investment: dialog = std::make_unique<InvestmentSubCompanyDialog>(request, parent_); break;
        case SubsidiaryKind::chain_store: {
            auto d = std::make_unique<CreateChainCompanyDialog>(request, parent_);
            chain = d.get();
            dialog = std::move(d);
            break;
        }
        case SubsidiaryKind::real_estate: dialog = std::make_unique<CreateSubCompanyDialog>(request, parent_); break;
    }
    if (dialog->exec() != QDialog::Accepted) return;
    finish_action(mg::create_subsidiary(game_, kind, dialog->name(), dialog->capital_text(), dialog->shares_text(),
                                        chain ? chain->selected_brand() : std::string()));
}

void ActionRunner::create_joint_venture() {
    CreateJointVentureDialog dialog(game_, parent_);
    if (dialog.exec() != QDialog::Accepted) return;
    finish_action(mg::create_joint_venture(game_, dialog.input()));
}

void ActionRunner::create_new_player_company() {
    CreatePlayerCompanyDialog dialog(request_create_player_company(game_), parent_);
    if (dialog.exec() != QDialog::Accepted) return;
    finish_action(create_player_company(game_, dialog.name(), dialog.capital()));
}

void ActionRunner::rename_player_company() {
    RenameCompanyDialog dialog(request_rename_company(game_).quote, parent_);
    if (dialog.exec() != QDialog::Accepted) return;
    finish_action(rename_company(game_, dialog.name()));
}

void ActionRunner::merge_into_main_company() {
    const Request<> request = request_merge_into_main(game_);
    if (refused(request)) return;
    const Answer<> answer{request, std::nullopt, ask(*request.question)};
    if (ended()) return;
    finish_action(merge_into_main(game_, answer));
}

void ActionRunner::merge_sub_companies() {
    const Request<> first = request_merge_sub_companies(game_);
    if (refused(first)) return;
    const std::optional<std::string> from = pick(*first.choice);
    if (!from) return;
    const std::optional<std::string> into = pick(*request_merge_sub_companies(game_, *from).choice);
    if (!into) return;
    finish_action(mg::merge_sub_companies(game_, *from, *into));
}

void ActionRunner::show_fund_transfer_dialog() {
    FundTransferDialog dialog(game_, parent_);
    if (dialog.exec() != QDialog::Accepted) return;
    finish_action(transfer_funds(game_, dialog.source(), dialog.target(), dialog.amount_text()));
}

}  // namespace mg::ui
