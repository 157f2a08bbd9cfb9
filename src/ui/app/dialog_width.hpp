// Dialogs wide enough for their own title: a small dialog (a name box, a company list) would
// otherwise have its title cut off by the window manager.
#pragma once

class QApplication;
class QDialog;

namespace mg::ui {

/// The width a dialog needs so the window manager can show its whole title beside the icon and
/// the minimise, maximise and close buttons.
int width_for_title(const QDialog& dialog);

/// Widens every dialog of the application, as it is shown, to `width_for_title`.
void widen_dialogs_to_their_titles(QApplication& app);

}  // namespace mg::ui
