#include "app/dialog_width.hpp"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>

namespace mg::ui {

namespace {

/// Room for the window manager's icon and three buttons, and the title's margins.
constexpr int kTitleBarChrome = 140;

/// Resizes a dialog to its title's width just before it appears.
class DialogWidener final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isWindow()) {
                const int wanted = width_for_title(*dialog);
                if (dialog->width() < wanted) dialog->resize(wanted, dialog->height());
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int width_for_title(const QDialog& dialog) {
    // Title bars usually draw in bold: measure in bold, with a little to spare.
    QFont font = dialog.font();
    font.setBold(true);
    const int text = QFontMetrics(font).horizontalAdvance(dialog.windowTitle());
    return text + text / 8 + kTitleBarChrome;
}

void widen_dialogs_to_their_titles(QApplication& app) { app.installEventFilter(new DialogWidener(&app)); }

}  // namespace mg::ui
