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

// Carries out player actions, typically by fetching a quote from the engine, asking the player,
// and passing the answer back to the engine, whose result goes to finish_action. Message boxes go
// through the boxes_ callback, and message_box_presenter builds one that uses QMessageBox; dialogs
// are opened directly over parent_. Both wait in a nested event loop during which the game can
// move on, so many paths test ended() afterwards and drop the action if it is true.
BoxPresenter message_box_presenter(QWidget* parent) {
    return [parent](const MessageBox& box) {
        const QString title = qs(box.title);
        const QString text = qs(box.text);
        switch (box.kind) {
            case BoxKind::question:
                // No is the default button, so Return as well as closing the box answers no; true
                // needs an explicit Yes.
                return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
                       QMessageBox::Yes;
            case BoxKind::warning:
                QMessageBox::warning(parent, title, text);
                // A box that only informs counts as agreed, so code that goes on after a true
                // answer is not stopped by it.
                return true;
            case BoxKind::information:
                QMessageBox::information(parent, title, text);
                return true;
        }
        return true;
    };
}

// parent_ is read from the member screen_ because the parameter has been moved from by then.
// Members are initialised in the order of their declaration, so the class must declare screen_
// before parent_.
ActionRunner::ActionRunner(Game& game, BoxPresenter boxes, ActionScreen screen)
    : game_(game), boxes_(std::move(boxes)), screen_(std::move(screen)), parent_(screen_.widget) {}

// The refresh comes first because a box blocks until it is answered, and the screen behind it
// would otherwise still show the state before the action. An empty result, as in
// finish_action({}), refreshes and shows no box.
void ActionRunner::finish_action(const ActionResult& result) {
    screen_.refresh();
    show_boxes(result.boxes);
}

void ActionRunner::show_boxes(const std::vector<MessageBox>& boxes) {
    for (const MessageBox& box : boxes) {
        // Tested before each box, not once, since the wait at the previous box leaves time for
        // ended() to change.
        if (ended()) return;
        boxes_(box);
    }
}

// Also false when the player accepted but ended() became true in the meantime, so callers need a
// single test.
bool ActionRunner::run_dialog(QDialog& dialog) { return dialog.exec() == QDialog::Accepted && !ended(); }

// False can mean a no or an ended game. Callers that pass a no on to the engine must therefore
// test ended() themselves to tell the two apart.
bool ActionRunner::ask(const MessageBox& box) { return boxes_(box) && !ended(); }

// --- map clicks and the Return key ---

void ActionRunner::on_tile_clicked(int x, int y) {
    // Stays true when there is nothing to ask, that is in modes other than upgrade and for an
    // upgrade quote without a question.
    bool answer_yes = true;
    if (game_.modes.current_mode == MapMode::upgrade) {
        const UpgradeQuote quote = quote_upgrade(game_, x, y);
        if (quote.question) answer_yes = ask(*quote.question);
        if (ended()) return;
    }
    // The mg:: is needed: inside the class the plain name finds this method and not the engine
    // function. The same holds for the other mg:: calls that share a name with a method here.
    finish_action(mg::on_tile_clicked(game_, x, y, answer_yes));
}

// Works in two steps: return_key_request says what has to be asked, and on_key receives that
// request together with the reply. Cancelling does not end the action here; answer.picked is left
// untouched and the engine is still called with the Enter key.
void ActionRunner::carry_out_selection() {
    ReturnAnswer answer;
    answer.asked = return_key_request(game_);
    const ReturnRequest& request = answer.asked;
    switch (request.ask) {
        case ReturnAsk::nothing:
            break;
        case ReturnAsk::subsidiary: {
            QStringList items;
            for (const std::string& name : request.choices) items << qs(name);
            bool ok = false;
            // The arguments 0 and false preselect the first name and forbid typing, so an accepted
            // pick is one of the names offered.
            const QString picked =
                QInputDialog::getItem(parent_, qs(request.title), qs(request.label), items, 0, false, &ok);
            if (ok && !picked.isEmpty()) answer.picked = picked.toStdString();
            break;
        }
        case ReturnAsk::destination: {
            BulkAcquireDialog dialog(request.acquisition, parent_);
            if (dialog.exec() == QDialog::Accepted) answer.picked = dialog.selected_destination();
            break;
        }
        case ReturnAsk::name: {
            bool ok = false;
            const QString name = QInputDialog::getText(parent_, qs(request.rename.title), qs(request.rename.label),
                                                       QLineEdit::Normal, qs(request.rename.prefill), &ok);
            // An emptied field is passed on as well, unlike an empty pick in the subsidiary case.
            if (ok) answer.picked = name.toStdString();
            break;
        }
        case ReturnAsk::confirm:
            answer.yes = boxes_(request.question);
            break;
    }
    // One test after the switch serves all the cases, which use exec() and boxes_ directly instead
    // of run_dialog and ask.
    if (ended()) return;
    finish_action(on_key(game_, GameKey::enter, answer));
}

// --- sales offices ---

void ActionRunner::create_sales_office() {
    const SalesOfficeQuote quote = quote_sales_office(game_);
    // A refusal goes to show_boxes and not to finish_action: no action has run, so no refresh is
    // requested.
    if (!quote.can_open) {
        show_boxes(quote.boxes);
        return;
    }
    // The callback checks the entered name against the game while the dialog still exists. A
    // problem is shown in a box and reported as false; true means the name raised none.
    CreateSalesOfficeDialog dialog(quote, parent_, [this](const SalesOfficeInput& input) {
        const std::optional<MessageBox> problem = sales_office_name_problem(game_, input.name);
        if (problem) boxes_(*problem);
        return !problem;
    });
    if (!run_dialog(dialog)) return;
    const SalesOfficeInput input = dialog.get_data();
    finish_action(mg::create_sales_office(game_, input.name, input.type, static_cast<double>(input.cash)));
}

void ActionRunner::integrate_sales_office() {
    const std::vector<std::string> offices = integrable_sales_offices(game_);
    if (offices.empty()) {
        boxes_(no_integrable_office_box());
        return;
    }
    QStringList items;
    for (const std::string& office : offices) items << qs(office);
    bool ok = false;
    const QString picked = QInputDialog::getItem(parent_, QStringLiteral("営業所統合"),
                                                 QStringLiteral("統合（閉鎖）する営業所を選択:"), items, 0, false, &ok);
    if (!ok || ended()) return;
    const std::string name = picked.toStdString();
    // A no is not dropped here but handed to the engine as false; only ended() stops the action.
    const bool yes = ask(integrate_sales_office_question(game_, name));
    if (ended()) return;
    finish_action(mg::integrate_sales_office(game_, name, yes));
}

// --- finance and share trading ---

void ActionRunner::show_issue_stock_dialog() {
    IssueStockDialog dialog(quote_issue_stock(game_), parent_);
    if (!run_dialog(dialog)) return;
    finish_action(issue_stock(game_, dialog.entered_text()));
}

void ActionRunner::show_sell_stock_dialog() {
    SellStockDialog dialog(quote_sell_stock(game_), parent_);
    if (!run_dialog(dialog)) return;
    // NumberEntryDialog accepts whatever is in the field, so the text may be empty or no number at
    // all; it goes to the engine unparsed. The buyback and loan dialogs work the same way.
    finish_action(sell_stock(game_, dialog.entered_text()));
}

void ActionRunner::show_stock_buyback_dialog() {
    StockBuybackDialog dialog(quote_stock_buyback(game_), parent_);
    if (!run_dialog(dialog)) return;
    finish_action(buy_back_stock(game_, dialog.entered_text()));
}

void ActionRunner::show_loan_dialog() {
    const LoanQuote quote = quote_loan(game_);
    if (!quote.can_open) {
        show_boxes(quote.boxes);
        return;
    }
    LoanDialog dialog(quote, parent_);
    if (!run_dialog(dialog)) return;
    finish_action(take_loan(game_, dialog.entered_text()));
}

void ActionRunner::show_repay_loan_dialog() {
    const RepayLoanQuote quote = quote_repay_loan(game_);
    // A quote without a question means there is nothing to confirm, and its boxes are shown in
    // place of one.
    if (!quote.question) {
        show_boxes(quote.boxes);
        return;
    }
    const bool yes = ask(*quote.question);
    if (ended()) return;
    // Receives the same quote whose question the player has just answered, along with a possible
    // no.
    finish_action(repay_loan(game_, quote, yes));
}

void ActionRunner::show_hostile_takeover_dialog() {
    HostileTakeoverDialog dialog(game_, parent_);
    if (!run_dialog(dialog)) return;
    finish_action(execute_takeover(game_, dialog.selected_company(), dialog.num_to_buy()));
}

void ActionRunner::show_sell_other_stock_dialog() {
    SellOtherStockDialog dialog(quote_sell_other_stock(game_), parent_);
    if (!run_dialog(dialog)) return;
    finish_action(sell_other_stock(game_, dialog.selected_company(), dialog.sell_count()));
}

void ActionRunner::sell_subsidiary() {
    const SellSubsidiaryQuote quote = quote_sell_subsidiary(game_);
    if (quote.candidates.empty()) {
        // This call gets the game and hands back nothing used here; the empty result after it then
        // refreshes the screen.
        report_no_subsidiary_to_sell(game_);
        finish_action({});
        return;
    }
    QStringList items;
    for (const std::string& name : quote.candidates) items << qs(name);
    bool ok = false;
    const QString picked =
        QInputDialog::getItem(parent_, qs(kSellSubsidiaryTitle), qs(kSellSubsidiaryLabel), items, 0, false, &ok);
    if (!ok || ended() || picked.isEmpty()) return;
    finish_action(mg::sell_subsidiary(game_, picked.toStdString()));
}

// --- research, landmarks and the map tools ---

void ActionRunner::show_research_dialog() {
    // The dialog stays open over several purchases: each one runs through finish_action inside the
    // callback, so its refresh and its boxes come while the list is still showing. After closing,
    // only the panel is left to update.
    ResearchDialog dialog(game_, [this](const std::string& key) { finish_action(research(game_, key)); }, parent_);
    dialog.exec();
    if (ended()) return;
    screen_.update_panel();
}

void ActionRunner::show_landmark_dialog() {
    LandmarkDialog dialog(game_, parent_);
    // Accepting without a landmark selected counts as a cancel.
    if (!run_dialog(dialog) || dialog.selected_landmark().empty()) return;
    start_landmark_placement(game_, dialog.selected_landmark());
    finish_action({});
}

// Gives nullopt for a cancel, an ended game or an empty pick; the caller drops the transfer in
// each case.
std::optional<std::string> ActionRunner::ask_transfer_target() {
    QStringList items;
    for (const std::string& name : transfer_candidates(game_.data)) items << qs(name);
    bool ok = false;
    const QString picked =
        QInputDialog::getItem(parent_, qs(kTransferChoiceTitle), qs(kTransferChoiceLabel), items, 0, false, &ok);
    if (!ok || ended() || picked.isEmpty()) return std::nullopt;
    return picked.toStdString();
}

void ActionRunner::create_restaurant_brand() {
    CreateBrandDialog dialog(parent_);
    if (!run_dialog(dialog)) return;
    finish_action(create_brand(game_, dialog.name(), dialog.cost_text()));
}

void ActionRunner::start_bulk_transfer() {
    // The current mode is left before the dialog opens and the screen is refreshed to match, so
    // cancelling the dialog does not bring the mode back.
    cleanup_current_mode(game_);
    finish_action({});
    TransferSelectionDialog dialog(game_, parent_);
    if (!run_dialog(dialog) || dialog.selected_criteria().empty()) return;
    // Refers to the vector inside dialog, which lives until this method returns.
    const std::vector<TransferCriterion>& criteria = dialog.selected_criteria();
    // Without a match or a subsidiary the engine only says so; the choice is asked otherwise.
    std::optional<std::string> to;
    if (!bulk_transfer_matches(game_.data, criteria).empty() && !transfer_candidates(game_.data).empty()) {
        to = ask_transfer_target();
        // Keeps a cancelled choice apart from one that was not asked: only the latter reaches the
        // engine with an empty target.
        if (!to) return;
    }
    finish_action(execute_bulk_transfer(game_, criteria, to));
}

// --- building the group ---

void ActionRunner::create_subsidiary(SubsidiaryKind kind) {
    const SubsidiaryQuote quote = quote_create_subsidiary(game_, kind);
    if (!quote.can_open) {
        report_no_brand_for_chain(game_);
        finish_action({});
        return;
    }
    std::unique_ptr<CreateSubCompanyDialog> dialog;
    // Watches the object that dialog owns, because selected_brand is needed from the chain dialog
    // and dialog has only the base type. It stays null for the other kinds, which pass an empty
    // brand.
    CreateChainCompanyDialog* chain = nullptr;
    switch (kind) {
        case SubsidiaryKind::securities: dialog = std::make_unique<SecuritiesCompanyDialog>(quote, parent_); break;
        case SubsidiaryKind::investment: dialog = std::make_unique<InvestmentSubCompanyDialog>(quote, parent_); break;
        case SubsidiaryKind::chain_store: {
            auto d = std::make_unique<CreateChainCompanyDialog>(quote, parent_);
            chain = d.get();
            dialog = std::move(d);
            break;
        }
        case SubsidiaryKind::real_estate: dialog = std::make_unique<CreateSubCompanyDialog>(quote, parent_); break;
    }
    if (dialog->exec() != QDialog::Accepted) return;
    finish_action(mg::create_subsidiary(game_, kind, dialog->name(), dialog->capital_text(), dialog->shares_text(),
                                        chain ? chain->selected_brand() : std::string()));
}

void ActionRunner::create_joint_venture() {
    CreateJointVentureDialog dialog(game_, parent_);
    if (dialog.exec() != QDialog::Accepted) return;
    finish_action(
        mg::create_joint_venture(game_, dialog.partner(), dialog.name(), dialog.percent(), dialog.investment_text()));
}

void ActionRunner::create_new_player_company() {
    CreatePlayerCompanyDialog dialog(quote_create_player_company(game_), parent_);
    if (dialog.exec() != QDialog::Accepted) return;
    finish_action(create_player_company(game_, dialog.name(), dialog.capital()));
}

void ActionRunner::rename_player_company() {
    RenameCompanyDialog dialog(game_.data.current_player_company_name, parent_);
    if (dialog.exec() != QDialog::Accepted) return;
    finish_action(rename_company(game_, dialog.name()));
}

void ActionRunner::merge_into_main_company() {
    const MergeIntoMainQuote quote = quote_merge_into_main(game_);
    if (quote.refusal) {
        boxes_(*quote.refusal);
        return;
    }
    // Relies on a quote without a refusal carrying a question. A no ends the action here, without
    // a call to the engine.
    if (!boxes_(*quote.question)) return;
    finish_action(merge_into_main(game_));
}

void ActionRunner::merge_sub_companies() {
    const std::vector<std::string> candidates = mergeable_sub_companies(game_);
    // A merge needs two different companies, one to give up and one to take it over, so a single
    // candidate is refused as well.
    if (candidates.size() < 2) {
        report_too_few_to_merge(game_);
        finish_action({});
        return;
    }
    QStringList items;
    for (const std::string& name : candidates) items << qs(name);
    bool ok = false;
    const QString from = QInputDialog::getItem(parent_, qs(kMergeFromTitle), qs(kMergeFromLabel), items, 0, false, &ok);
    if (!ok || from.isEmpty()) return;
    QStringList targets;
    // The targets depend on the company picked first, so they can be fetched only now. Should
    // there be none, into comes back empty and the merge is dropped.
    for (const std::string& name : merge_targets(game_, from.toStdString())) targets << qs(name);
    const QString into =
        QInputDialog::getItem(parent_, qs(kMergeIntoTitle), qs(kMergeIntoLabel), targets, 0, false, &ok);
    if (!ok || into.isEmpty()) return;
    finish_action(mg::merge_sub_companies(game_, from.toStdString(), into.toStdString()));
}

void ActionRunner::show_fund_transfer_dialog() {
    FundTransferDialog dialog(game_, parent_);
    if (dialog.exec() != QDialog::Accepted) return;
    // The amount is passed on as the text from the dialog, leaving its reading to the engine.
    finish_action(transfer_funds(game_, dialog.source(), dialog.target(), dialog.amount_text()));
}

}  // namespace mg::ui
