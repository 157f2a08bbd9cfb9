// Qt's own texts (standard buttons, input dialogs) in Japanese.
#include "app/qt_translations.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace mg::ui {

bool install_qt_japanese() {
    // The application object must already exist: it becomes the translator's parent and keeps it
    // alive while installed.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Without this, a translator that loaded nothing would stay with the application until
        // exit.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace mg::ui
