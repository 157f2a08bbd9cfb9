// ControlPanel: the game screen's right column: the build menu, then the management menu.
#include "screens/control_panel.hpp"

#include <QLabel>
#include <QMargins>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "actions/subsidiaries.hpp"
#include "app/qt_text.hpp"
#include "screens/action_runner.hpp"
#include "screens/panel_button.hpp"
#include "state/build_menu.hpp"

namespace mg::ui {

// Builds the column from top to bottom, so the order of the calls is the order on screen. Clicks
// either go straight to an ActionRunner method or switch the map mode through enter_mode(). Both
// references are kept, so the game and the runner must outlive the panel's use of them.
ControlPanel::ControlPanel(Game& game, ActionRunner& actions) : game_(game), actions_(actions) {
    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignTop);
    layout->setSpacing(3);  // the whole menu fits a full-HD window without scrolling
    const QMargins margins = layout->contentsMargins();
    // Only the bottom margin is tightened; the other three keep the style's values.
    layout->setContentsMargins(margins.left(), margins.top(), margins.right(), 3);

    layout->addWidget(new QLabel(QStringLiteral("--- 建設メニュー ---")));
    // Both this pointer and management_label_ have to be set, and the label already in the layout,
    // before sync_build_buttons() runs, because it finds its insert position through them.
    control_layout_ = layout;
    management_label_ = new QLabel(QStringLiteral("--- 経営メニュー ---"));
    layout->addWidget(management_label_);
    sync_build_buttons();

    connect(add_button(layout, QStringLiteral("営業所設立"), true), &QPushButton::clicked, this,
            [this] { actions_.create_sales_office(); });
    connect(add_button(layout, QStringLiteral("営業所統合 (資産回収)"), true), &QPushButton::clicked, this,
            [this] { actions_.integrate_sales_office(); });
    connect(add_button(layout, QStringLiteral("子会社（不動産）設立"), true), &QPushButton::clicked, this,
            [this] { actions_.create_subsidiary(SubsidiaryKind::real_estate); });
    connect(add_button(layout, QStringLiteral("飲食ブランド創設"), true), &QPushButton::clicked, this,
            [this] { actions_.create_restaurant_brand(); });
    connect(add_button(layout, QStringLiteral("事業譲渡 (一括選択)"), true), &QPushButton::clicked, this,
            [this] { actions_.start_bulk_transfer(); });
    // add_mode_button() fills the member through the pointer, so the next line can already use it.
    // Transfer, acquire, rename and remove keep their buttons because refresh_mode_buttons()
    // rewrites their labels.
    add_mode_button(layout, MapMode::transfer, &individual_transfer_btn_);
    individual_transfer_btn_->setObjectName(QStringLiteral("individual_transfer_btn"));
    connect(add_button(layout, QStringLiteral("合弁事業の設立"), true), &QPushButton::clicked, this,
            [this] { actions_.create_joint_venture(); });
    add_mode_button(layout, MapMode::acquire, &acquire_building_btn_);
    acquire_building_btn_->setObjectName(QStringLiteral("acquire_building_btn"));
    connect(add_button(layout, QStringLiteral("子会社統合"), true), &QPushButton::clicked, this,
            [this] { actions_.merge_sub_companies(); });
    // The label for this mode is fixed, so no pointer to the button is kept.
    add_mode_button(layout, MapMode::expand, nullptr);
    add_mode_button(layout, MapMode::rename, &rename_btn_);
    rename_btn_->setObjectName(QStringLiteral("rename_btn"));
    add_mode_button(layout, MapMode::remove, &delete_btn_);
    delete_btn_->setObjectName(QStringLiteral("delete_btn"));
    const std::pair<const char*, SubsidiaryKind> founders[] = {{"総合開発会社設立", SubsidiaryKind::investment},
                                                                {"証券会社設立", SubsidiaryKind::securities},
                                                                {"チェーン店運営会社設立", SubsidiaryKind::chain_store}};
    for (const auto& [label, kind] : founders) {
        // The lambda captures this plain copy, since a structured binding cannot be captured
        // portably before C++20.
        const SubsidiaryKind k = kind;
        connect(add_button(layout, QString::fromUtf8(label), true), &QPushButton::clicked, this,
                [this, k] { actions_.create_subsidiary(k); });
    }
    connect(add_button(layout, QStringLiteral("研究開発"), true), &QPushButton::clicked, this,
            [this] { actions_.show_research_dialog(); });
    connect(add_button(layout, QStringLiteral("巨大プロジェクト建設"), true), &QPushButton::clicked, this,
            [this] { actions_.show_landmark_dialog(); });
    connect(add_button(layout, QStringLiteral("資金移動"), true), &QPushButton::clicked, this,
            [this] { actions_.show_fund_transfer_dialog(); });
    add_mode_button(layout, MapMode::upgrade, nullptr);
    // The stretch takes up the spare height below the last button, so the buttons stay packed at
    // the top.
    layout->addStretch();
}

// Can be called repeatedly: it only adds what is missing and neither removes, renames nor reorders
// a button. With A and B already made and a menu of A, B, C, it skips the first two and puts C
// after B.
void ControlPanel::sync_build_buttons() {
    // The engine keeps the menu's order: catalogue rows, then the buttons added during play (a
    // load restores the tower block first, then the brands). New ones go above the management menu.
    for (const BuildButton& entry : build_menu(game_.data, game_.modes)) {
        // Buttons are matched by the entry's name, not its label, so a changed label does not
        // produce a second button, nor does it update the first.
        if (std::find(build_button_names_.begin(), build_button_names_.end(), entry.name) != build_button_names_.end())
            continue;
        build_button_names_.push_back(entry.name);
        // Qt reads a single & in button text as a shortcut mark, so "A&B" has to be passed as
        // "A&&B" to show its ampersand.
        auto* button = new QPushButton(qs(entry.label).replace(QLatin1Char('&'), QStringLiteral("&&")));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Inserting at the label's current index pushes the label down by one, so the next new
        // button lands below this one and menu order is kept.
        control_layout_->insertWidget(control_layout_->indexOf(management_label_), button);
        // The name is copied into the lambda because the click comes long after the loop's entry
        // is gone.
        connect(button, &QPushButton::clicked, this, [this, building = entry.name] {
            press_build_button(game_, building);
            // There are no boxes to show; the empty result is passed for the update of tiles and
            // panel that finish_action() does.
            actions_.finish_action({});
        });
    }
}

// Picks the label from one of two tables: fixed text, or text that depends on the tool's state. A
// mode found in neither would get an empty label, so a new mode needs a row here. field may be
// null when the caller does not need the button later.
void ControlPanel::add_mode_button(QVBoxLayout* layout, MapMode mode, QPushButton** field) {
    static const std::pair<MapMode, const char*> fixed_labels[] = {{MapMode::expand, "増築"},
                                                                   {MapMode::upgrade, "建物アップグレード"}};
    static const std::pair<MapMode, ModeButton> changing[] = {{MapMode::transfer, ModeButton::transfer},
                                                              {MapMode::acquire, ModeButton::acquire},
                                                              {MapMode::rename, ModeButton::rename},
                                                              {MapMode::remove, ModeButton::remove}};
    QString label;
    for (const auto& [m, text] : fixed_labels)
        if (m == mode) label = QString::fromUtf8(text);
    // Uses a default state, not the game's current one, so the button starts with its idle label
    // until refresh_mode_buttons() runs.
    for (const auto& [m, which] : changing)
        if (m == mode) label = qs(mode_button_label(MapModeState{}, which));
    QPushButton* button = add_button(layout, label, true);
    if (field) *field = button;
    connect(button, &QPushButton::clicked, this, [this, mode] { enter_mode(mode); });
}

// Reads the labels from the game's live mode state, so call it after that state has changed. The
// list must name the same four modes as the changing table in add_mode_button().
void ControlPanel::refresh_mode_buttons() {
    const std::pair<QPushButton*, ModeButton> buttons[] = {{individual_transfer_btn_, ModeButton::transfer},
                                                           {acquire_building_btn_, ModeButton::acquire},
                                                           {rename_btn_, ModeButton::rename},
                                                           {delete_btn_, ModeButton::remove}};
    for (const auto& [button, which] : buttons)
        if (button) button->setText(qs(mode_button_label(game_.modes, which)));
}

// The mode is set first so that the update in finish_action() already sees it. The mode buttons
// pass no selection, which leaves the optional empty.
void ControlPanel::enter_mode(MapMode mode, std::optional<BuildSelection> selection) {
    set_mode(game_, mode, std::move(selection));
    actions_.finish_action({});
}

}  // namespace mg::ui
