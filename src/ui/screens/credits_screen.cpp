// The credit roll.
#include "screens/credits_screen.hpp"

#include <QAudioOutput>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMediaPlayer>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>

#include <algorithm>

#include "app/sound_manager.hpp"

namespace mg::ui {

namespace {

const char* const kSkipStyle = R"(
QPushButton {
    background-color: rgba(0, 0, 0, 100);
    color: white;
    border: 2px solid white;
    border-radius: 5px;
    padding: 10px 20px;
    font-size: 16px;
    font-weight: bold;
}
QPushButton:hover { background-color: rgba(50, 50, 50, 150); }
)";

// Distance in pixels from the skip button to the right and bottom edges.
constexpr int kSkipInset = 30;

/// Whole-number division rounding towards minus infinity, as pixel offsets are placed.
int floor_half(int value) {
    // Plain division rounds towards zero: -5 / 2 is -2, while this gives -3. Even values come out
    // the same either way, so -4 gives -2.
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

}  // namespace

// The child objects get this widget as parent and are deleted with it. Speed is in pixels per
// second, and zero or less falls back to 60, which also keeps play() from dividing by zero.
// Nothing moves or sounds until play() is called.
GeneralizedCreditsScreen::GeneralizedCreditsScreen(const QString& background_path, const QString& music_path,
                                                   int speed, QWidget* parent)
    : QWidget(parent),
      speed_(speed > 0 ? speed : 60),
      label_(new QLabel(this)),
      animation_(new QPropertyAnimation(label_, "pos", this)),
      skip_button_(new QPushButton(QStringLiteral("スキップ / 戻る"), this)),
      player_(new QMediaPlayer(this)),
      audio_(new QAudioOutput(this)) {
    // If the path is empty or the image fails to load, the pixmap stays null and paintEvent()
    // fills the screen with black.
    if (!background_path.isEmpty()) background_.load(background_path);

    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    label_->setTextFormat(Qt::RichText);
    label_->setStyleSheet(QStringLiteral("background: transparent; color: white;"));
    auto* shadow = new QGraphicsDropShadowEffect(label_);
    shadow->setBlurRadius(3);
    shadow->setColor(QColor(0, 0, 0, 255));
    shadow->setOffset(2, 2);
    label_->setGraphicsEffect(shadow);

    animation_->setEasingCurve(QEasingCurve::Linear);
    // A roll that reaches its end and a press of the skip button both go through stop(), so both
    // hide the screen and emit finished().
    connect(animation_, &QPropertyAnimation::finished, this, &GeneralizedCreditsScreen::stop);

    skip_button_->setCursor(Qt::PointingHandCursor);
    skip_button_->setStyleSheet(QString::fromUtf8(kSkipStyle));
    skip_button_->adjustSize();
    connect(skip_button_, &QPushButton::clicked, this, &GeneralizedCreditsScreen::stop);

    player_->setAudioOutput(audio_);
    set_music_source(music_path);
}

void GeneralizedCreditsScreen::set_music_source(const QString& path) {
    // Only remembers the source; the player gets it in the next play(), so music already playing
    // is not affected.
    music_source_ = path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

bool GeneralizedCreditsScreen::running() const {
    return animation_->state() == QAbstractAnimation::Running;
}

void GeneralizedCreditsScreen::play(const QString& html) {
    show();
    raise();
    label_->setText(html);
    // A word-wrapped label guesses a narrow width: take the text's own width, at most the screen's.
    label_->setWordWrap(false);
    label_->adjustSize();
    const int natural = label_->width();
    label_->setWordWrap(true);
    const int fitted = std::max(1, std::min(natural, width()));
    label_->resize(fitted, label_->heightForWidth(fitted));

    const int x = floor_half(width() - label_->width());
    const int start = height();
    // The label ends 50 pixels above the top edge, so its last line has fully left the screen.
    const int end = -label_->height() - 50;
    // Distance over speed, in milliseconds. On a screen 1080 high with a label 2000 high, the path
    // runs from 1080 to -2050: 3130 pixels at 60 per second take 52166 ms.
    const int duration = static_cast<int>(static_cast<double>(start - end) / speed_ * 1000.0);

    // start() does nothing on a running animation, so stopping first lets a second play() begin
    // from the bottom again.
    animation_->stop();
    animation_->setDuration(duration);
    animation_->setStartValue(QPoint(x, start));
    animation_->setEndValue(QPoint(x, end));
    label_->move(x, start);
    animation_->start();

    // Without music or an audio device the roll still runs, in silence.
    if (!music_source_.isEmpty() && SoundManager::audio_available()) {
        player_->setSource(music_source_);
        audio_->setVolume(0.5f);
        player_->play();
    }
    place_skip_button();
}

// Stopping the animation early does not make it emit its own finished signal, so a skip does not
// lead back into this method.
void GeneralizedCreditsScreen::stop() {
    animation_->stop();
    if (!player_->source().isEmpty()) player_->stop();
    hide();
    emit finished();
}

// Ends motion and music like stop(), but leaves the screen visible and emits nothing.
void GeneralizedCreditsScreen::halt() {
    animation_->stop();
    if (!player_->source().isEmpty()) player_->stop();
}

void GeneralizedCreditsScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (background_.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // Scaled once and kept until resizeEvent() clears it, since the moving label causes repaints
    // throughout the roll.
    if (scaled_background_.isNull())
        scaled_background_ = background_.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // The scaled image covers the screen and may overhang it, which makes an offset negative: 1440
    // high on a 1080 screen starts at y = -180.
    painter.drawPixmap(floor_half(width() - scaled_background_.width()),
                       floor_half(height() - scaled_background_.height()), scaled_background_);
    // Darkens the picture so the white text stands out.
    painter.fillRect(rect(), QColor(0, 0, 0, 100));
}

void GeneralizedCreditsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    scaled_background_ = QPixmap();
    place_skip_button();
    // The duration and both heights are kept, so the roll goes on at the same pace. The label also
    // keeps the width it was given in play().
    if (running()) {
        // Same progress and height, centred in the new width.
        const int x = floor_half(width() - label_->width());
        const QPoint from = animation_->startValue().toPoint();
        const QPoint to = animation_->endValue().toPoint();
        animation_->setStartValue(QPoint(x, from.y()));
        animation_->setEndValue(QPoint(x, to.y()));
        label_->move(x, label_->y());
    }
}

void GeneralizedCreditsScreen::place_skip_button() {
    skip_button_->move(width() - skip_button_->width() - kSkipInset, height() - skip_button_->height() - kSkipInset);
    // Keeps the button above the label, which scrolls over the same area and would otherwise cover
    // it and take its clicks.
    skip_button_->raise();
}

}  // namespace mg::ui
