// マロウゲート (Marrowgate): the desktop game.
#include <QApplication>
#include <QFileInfo>
#include <QIcon>

#include "app/game_app.hpp"
#include "app/resources.hpp"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    mg::ui::GameApp window;
    const QString icon = mg::ui::resource_path(QStringLiteral("img/marrowgate.png"));
    if (QFileInfo::exists(icon)) window.setWindowIcon(QIcon(icon));
    window.showMaximized();
    return app.exec();
}
