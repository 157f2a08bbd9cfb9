// Makes the menu icons in the hicolor sizes from the game's own logo, at build time.
// Usage: make_icons SOURCE.png OUTPUT_DIR APP_ID SIZE...
// Writes OUTPUT_DIR/hicolor/<N>x<N>/apps/APP_ID.png for every size N.
#include <QDir>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: make_icons SOURCE.png OUTPUT_DIR APP_ID SIZE...\n");
        return 2;
    }
    const QImage logo(QString::fromLocal8Bit(argv[1]));
    if (logo.isNull()) {
        std::fprintf(stderr, "make_icons: cannot read %s\n", argv[1]);
        return 1;
    }
    // A square canvas with the logo centred, so that a logo of another shape is not stretched.
    const int side = std::max(logo.width(), logo.height());
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    {
        QPainter painter(&square);
        painter.drawImage((side - logo.width()) / 2, (side - logo.height()) / 2, logo);
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    const QString app_id = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0) {
            std::fprintf(stderr, "make_icons: bad size %s\n", argv[i]);
            return 2;
        }
        const QString dir = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        if (!out.mkpath(dir)) {
            std::fprintf(stderr, "make_icons: cannot make %s\n", qPrintable(out.filePath(dir)));
            return 1;
        }
        const QString file = out.filePath(dir + QLatin1Char('/') + app_id + QStringLiteral(".png"));
        const QImage icon = square.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_ARGB32);
        if (!icon.save(file, "PNG")) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
