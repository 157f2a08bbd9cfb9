// The title screen.
#include "screens/title_screen.hpp"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

#include "app/resources.hpp"
#include "map/new_game.hpp"
#include "state/save_file.hpp"

namespace mg::ui {

namespace {

// The selectors match the object names set in the constructor and in add_sound_controls, so
// renaming a widget there silently drops its styling. Plain QPushButton, QLineEdit and QComboBox
// rules apply to those widgets anywhere below this screen.
const char* const kTitleStyle = R"(
#titleLabel { color: white; margin-bottom: 30px; }
#inputContainer {
    background-color: #2D3A4B;
    border: 2px outset #C0C0C0;
    border-radius: 4px;
    padding: 25px;
    margin-bottom: 20px;
}
#soundControls QLabel, #soundControls QCheckBox { color: white; font-weight: bold; }
#inputContainer QLabel {
    color: #E0E0E0;
    font-size: 16px;
    font-weight: bold;
    background: transparent;
    padding: 0px;
}
QPushButton {
    background-color: #64AA57;
    color: black;
    font-weight: bold;
    border-style: outset;
    border-width: 3px;
    border-top-color: #D0D0D0;
    border-left-color: #D0D0D0;
    border-right-color: #808080;
    border-bottom-color: #808080;
    border-radius: 4px;
    padding: 15px 30px;
    font-size: 20px;
    margin: 8px;
    min-width: 200px;
}
QPushButton:hover { background-color: #79B86F; }
QPushButton:pressed {
    background-color: #55914B;
    border-style: inset;
    border-top-color: #808080;
    border-left-color: #808080;
    border-right-color: #D0D0D0;
    border-bottom-color: #D0D0D0;
}
QLineEdit, QComboBox {
    background-color: white;
    color: black;
    border: 2px inset #A0A0A0;
    padding: 5px 8px;
    border-radius: 2px;
    font-size: 16px;
}
)";

constexpr int kLogoSize = 300;
// Equals the margin-bottom of #titleLabel in kTitleStyle. The label is 300 high, so the picture
// gets 300 - 30 = 270; change both together or the logo is clipped or off centre.
constexpr int kLogoBottomMargin = 30;
constexpr int kInputWidth = 340;

}  // namespace

TitleScreen::TitleScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("titleScreen"));
    // Without the picture the screen falls back to a plain colour. A QWidget subclass paints a
    // style sheet background only with WA_StyledBackground set, and autoFillBackground stays
    // false, which tells resizeEvent that there is nothing to rescale.
    if (!apply_background()) {
        setAttribute(Qt::WA_StyledBackground, true);
        setStyleSheet(styleSheet() + QStringLiteral("#titleScreen { background-color: #2D3A4B; }"));
    }
    // setStyleSheet replaces the whole sheet, so the old text is kept in front; otherwise the
    // fallback background rule would be lost.
    setStyleSheet(styleSheet() + QString::fromUtf8(kTitleStyle));

    // The content scrolls on a low screen instead of making the whole window taller than it.
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("titleContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setAlignment(Qt::AlignCenter);
    // Kept because add_sound_controls appends to this layout after the constructor has finished.
    content_layout_ = layout;

    logo_label = new QLabel(this);
    logo_label->setObjectName(QStringLiteral("titleLabel"));
    logo_label->setFixedSize(kLogoSize, kLogoSize);
    logo_label->setAlignment(Qt::AlignCenter);
    // A file that is missing or unreadable gives a null pixmap, and the label then shows an error
    // text instead of the logo.
    const QPixmap logo(resource_path(QStringLiteral("img/marrowgate.png")));
    if (!logo.isNull()) {
        logo_label->setPixmap(logo.scaled(kLogoSize, kLogoSize - kLogoBottomMargin, Qt::KeepAspectRatio,
                                          Qt::SmoothTransformation));
    } else {
        logo_label->setText(QStringLiteral("ロゴ画像エラー"));
        logo_label->setFont(QFont(QStringLiteral("Arial"), 16));
    }
    layout->addWidget(logo_label, 0, Qt::AlignHCenter);

    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("inputContainer"));
    auto* rows = new QGridLayout(box);
    rows->setContentsMargins(50, 30, 50, 30);
    rows->setSpacing(15);

    name_input = new QLineEdit(QString::fromUtf8(kDefaultCompanyName.data(),
                                                 static_cast<qsizetype>(kDefaultCompanyName.size())),
                               box);
    capital_combo = new QComboBox(box);
    // Items are added in table order, so a combo index is also the index into kCapitalChoices; the
    // mode combo relates to kModeChoices in the same way.
    for (const CapitalChoice& choice : kCapitalChoices)
        capital_combo->addItem(QString::fromUtf8(choice.item.data(), static_cast<qsizetype>(choice.item.size())));
    mode_combo = new QComboBox(box);
    for (const ModeChoice& choice : kModeChoices)
        mode_combo->addItem(QString::fromUtf8(choice.item.data(), static_cast<qsizetype>(choice.item.size())));
    for (QWidget* input : std::initializer_list<QWidget*>{name_input, capital_combo, mode_combo})
        input->setMinimumWidth(kInputWidth);
    const std::pair<const char*, QWidget*> fields[] = {
        {"会社名:", name_input}, {"初期資金:", capital_combo}, {"モード:", mode_combo}};
    int row = 0;
    for (const auto& [label, input] : fields) {
        rows->addWidget(new QLabel(QString::fromUtf8(label), box), row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        rows->addWidget(input, row, 1, Qt::AlignVCenter);
        ++row;
    }
    layout->addWidget(box, 0, Qt::AlignHCenter);

    start_button = new QPushButton(QStringLiteral("ゲームスタート"), this);
    load_button = new QPushButton(QStringLiteral("続きから (ロード)"), this);
    autosave_button = new QPushButton(QStringLiteral("オートセーブから再開"), this);
    // Starts hidden and takes no room in the layout; no method of this class shows it.
    autosave_button->setVisible(false);
    help_button = new QPushButton(QStringLiteral("操作説明"), this);
    credits_button = new QPushButton(QStringLiteral("スタッフロール"), this);
    // The order of this list is the order on the screen, from top to bottom.
    for (QPushButton* button : {start_button, load_button, autosave_button, help_button, credits_button})
        layout->addWidget(button, 0, Qt::AlignHCenter);
    // Must come after the buttons are created, since it sets the tooltips of two of them.
    show_save_place();

    auto* area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Takes ownership of content, and has to follow the filling of its layout. It also turns on
    // autoFillBackground for content, so the call that turns it off must stay below this one, or
    // the content would cover the background picture.
    area->setWidget(content);
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    area->setStyleSheet(QStringLiteral("QScrollArea, #titleContent { background: transparent; }"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area);
}

// Asks for the save path on each call, so calling it again refreshes both tooltips. The autosave
// path is derived from the slot's path.
void TitleScreen::show_save_place() {
    const std::filesystem::path slot = save_file_path();
    const auto native = [](const std::filesystem::path& file) {
        return QDir::toNativeSeparators(QString::fromStdString(file.string()));
    };
    load_button->setToolTip(QStringLiteral("セーブデータの場所: %1").arg(native(slot)));
    autosave_button->setToolTip(QStringLiteral("オートセーブの場所: %1").arg(native(autosave_path(slot))));
}

// Appends the widget last, hence under the buttons, and the layout moves it into the scrolled
// content, which then owns it. The object name given here replaces the widget's own and is what
// the #soundControls rules match.
void TitleScreen::add_sound_controls(QWidget* controls) {
    controls->setObjectName(QStringLiteral("soundControls"));
    controls->setFixedWidth(kInputWidth);
    content_layout_->addWidget(controls, 0, Qt::AlignHCenter);
}

// Returns false and changes nothing when the picture cannot be loaded. Each call scales from the
// file again, so repeated resizing does not blur an already scaled copy.
bool TitleScreen::apply_background() {
    const QPixmap background(resource_path(QStringLiteral("img/marrowgateB.png")));
    if (background.isNull()) return false;
    QPalette pal = palette();
    // The picture is stretched to the exact size because a pixmap brush repeats: one smaller than
    // the screen would show as tiles.
    pal.setBrush(QPalette::Window,
                 QBrush(background.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    setPalette(pal);
    // Makes Qt fill the widget with the Window brush, and doubles as the mark that a picture is in
    // use.
    setAutoFillBackground(true);
    return true;
}

void TitleScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // True only once a picture was applied; the plain colour needs no work on a resize.
    if (autoFillBackground()) apply_background();
}

}  // namespace mg::ui
