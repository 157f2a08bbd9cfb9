// Qt's own texts (standard buttons, input dialogs) in Japanese.
#pragma once

namespace mg::ui {

/// Loads Qt's Japanese translation (qtbase_ja, from the qt6-translations-l10n package) into the
/// application, so that standard buttons read "キャンセル", "はい" and so on; false when missing.
bool install_qt_japanese();

}  // namespace mg::ui
