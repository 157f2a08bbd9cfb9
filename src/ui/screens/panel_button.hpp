// The game screen's panel buttons.
#pragma once

#include <QChar>
#include <QPushButton>
#include <QSizePolicy>
#include <QString>
#include <QVBoxLayout>

namespace mg::ui {

/// Adds a button with this label (an "&" shows as itself) below the others; an expanding one
/// fills the width of its column.
inline QPushButton* add_button(QVBoxLayout* layout, const QString& label, bool expanding) {
    auto* button = new QPushButton(QString(label).replace(QLatin1Char('&'), QStringLiteral("&&")));
    if (expanding) button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(button);
    return button;
}

}  // namespace mg::ui
