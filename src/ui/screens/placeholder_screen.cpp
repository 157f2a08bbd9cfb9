// A screen that is not ready yet.
#include "screens/placeholder_screen.hpp"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mg::ui {

// Builds the whole page in the constructor: a centred column with the title, a fixed notice and
// the button. The button gets no click handler here; it is public so that the screen's owner can
// connect it.
PlaceholderScreen::PlaceholderScreen(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    // Centring the layout itself keeps the three widgets together in the middle instead of spread
    // over the height.
    layout->setAlignment(Qt::AlignCenter);

    auto* heading = new QLabel(title, this);
    heading->setStyleSheet(QStringLiteral("font-size: 36px; font-weight: bold;"));
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    auto* note = new QLabel(QStringLiteral("この画面は準備中です。"), this);
    note->setStyleSheet(QStringLiteral("font-size: 18px;"));
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note);

    back_button = new QPushButton(QStringLiteral("戻る"), this);
    back_button->setFixedSize(200, 50);
    back_button->setStyleSheet(QStringLiteral("font-size: 20px;"));
    layout->addWidget(back_button, 0, Qt::AlignHCenter);
}

}  // namespace mg::ui
