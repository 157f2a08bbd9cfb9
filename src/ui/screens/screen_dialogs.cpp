// ScreenDialogs: the windows the game screen opens beside the game, and how they all close.
#include "screens/screen_dialogs.hpp"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QWidget>

#include "dialogs/message_history_dialog.hpp"
#include "dialogs/year_end_report_dialog.hpp"

namespace mg::ui {

// Creates the history and the report window on first demand, with the screen as parent, and reuses
// them afterwards. They are held in QPointers, so one that has been deleted reads as null and the
// next request builds another. Closing works on the application's widgets instead of these two
// pointers, so it also reaches dialogs opened elsewhere in the same window.
ScreenDialogs::ScreenDialogs(Game& game, QtGameEvents* events, QWidget* screen)
    : game_(game), events_(events), screen_(screen) {}

void ScreenDialogs::show_message_history() {
    if (!history_dialog_) history_dialog_ = new MessageHistoryDialog(events_, screen_);
    history_dialog_->show();
    history_dialog_->raise();
    history_dialog_->activateWindow();
}

void ScreenDialogs::show_year_end_report() {
    if (!game_.year_end_report) return;
    if (!report_dialog_) {
        report_dialog_ = new YearEndReportDialog(screen_);
        // Only a new dialog is filled here; an existing one receives its reports from
        // year_end_report_ready().
        report_dialog_->set_report(*game_.year_end_report);
    }
    report_dialog_->show();
    report_dialog_->raise();
}

void ScreenDialogs::year_end_report_ready() {
    // The report has to be stored in the game before this call, since it is dereferenced without a
    // check.
    if (report_dialog_) report_dialog_->set_report(*game_.year_end_report);
    if (YearEndReportDialog::opens_automatically()) show_year_end_report();
}

MessageHistoryDialog* ScreenDialogs::message_history_dialog() const { return history_dialog_; }

YearEndReportDialog* ScreenDialogs::year_end_report_dialog() const { return report_dialog_; }

void ScreenDialogs::close_open_dialogs() {
    // An open menu or drop-down list is a popup and not a QDialog, so the loop below would pass it
    // by.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    QWidget* top = screen_->window();
    const auto belongs = [top](const QWidget* w) {
        // Parents are followed across window borders, so a dialog opened from another dialog
        // counts as well.
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (p == top) return true;
        return false;
    };
    // Innermost first, so that each nested dialog's answer is "cancelled" before its owner's.
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (auto* dialog = qobject_cast<QDialog*>(*it); dialog && dialog->isVisible() && belongs(dialog))
            dialog->reject();
}

}  // namespace mg::ui
