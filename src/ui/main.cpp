// マロウゲート (Marrowgate): the desktop game.
#include <QApplication>
#include <QFileInfo>
#include <QIcon>

#include <iostream>
#include <string_view>

#include "app/dialog_width.hpp"
#include "app/game_app.hpp"
#include "app/qt_translations.hpp"
#include "app/resources.hpp"
#include "screens/chart_support.hpp"

int main(int argc, char* argv[]) {
    // Answered before any window exists, so it works without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--version") {
            std::cout << "marrowgate " MG_VERSION "\n";
            return 0;
        }
    }
    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(MG_VERSION));
    // Where QSettings keeps the sound and report choices and where an installed game saves.
    mg::ui::set_application_identity();
    // Qt's own buttons and dialogs (OK, Cancel, Yes, No, ...) in Japanese.
    if (!mg::ui::install_qt_japanese())
        std::cout << "Qtの日本語翻訳 (qtbase_ja) が見つかりません。標準ボタンは英語で表示されます。" << std::endl;
    mg::ui::widen_dialogs_to_their_titles(app);
    if (!mg::ui::setup_chart_font())
        std::cout << "警告: 日本語フォントが見つかりません。グラフの日本語が文字化けする可能性があります。" << std::endl;
    mg::ui::GameApp window;
    const QString icon = mg::ui::resource_path(QStringLiteral("img/marrowgate.png"));
    if (QFileInfo::exists(icon)) window.setWindowIcon(QIcon(icon));
    window.showMaximized();
    return app.exec();
}
