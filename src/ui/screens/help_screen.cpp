// The instructions screen.
#include "screens/help_screen.hpp"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>

#include "app/qt_text.hpp"
#include "app/resources.hpp"
#include "state/rule_tables.hpp"

namespace mg::ui {

// Builds the text row by row and needs no widget. An empty QString gives a blank row between
// sections.
QString HelpScreen::instructions_text(const QString& save_folder) {
    // Each arg() belongs to its own row, so percent signs such as the one in 50% stay as typed in
    // the others. The rows with a %1 call arg() once, so a folder name that itself contains %1 is
    // inserted unchanged.
    const QStringList lines{
        QStringLiteral("【ゲームの目的とモード】"),
        QStringLiteral("・通常モード: あなたの会社の「連結総資産」を%1円にすることが目標です。").arg(qs(kVictoryAmountText)),
        QStringLiteral("・フリープレイ: 目標金額はなく、無制限に経営を楽しめます。"),
        QStringLiteral("・寡占地域: 最初から強力なライバル（資本金1000万円）が10社存在する高難易度モードです。"),
        QStringLiteral("※ 現金がマイナスになり資産売却でも補填できない場合、または親会社の持株比率が50%を切るとゲームオーバーです。"),
        QString(),
        QStringLiteral("【組織運営とグループ経営】"),
        QStringLiteral("・直営企業: あなたは「親会社」だけでなく、新たな「直営子会社」を設立して操作対象を切り替えることができます。"),
        QStringLiteral("・連結決算: 親会社の資産だけでなく、支配している子会社の資産も評価額に含まれます。"),
        QStringLiteral("・会社統合: 直営の子会社は、いつでも親会社に吸収合併させることができます。"),
        QString(),
        QStringLiteral("【財務・会計】"),
        QStringLiteral("・決算: 毎年12月に決算が行われます。利益に応じて税金が引かれ、株主への配当金が支払われます。"),
        QStringLiteral("・配当金: あなたが他社の株を持っている場合、その会社の利益に応じた配当金が現金として入ります。"),
        QStringLiteral("・銀行融資: 時価総額の50%まで銀行から融資（借金）を受けられます。金利は年5%、返済期限は10年です。期限を過ぎるとペナルティが発生します。"),
        QString(),
        QStringLiteral("【株式とM&A】"),
        QStringLiteral("・株式発行/売却: 資金調達のために新株発行や自社株売却が可能です（支配権50%維持に注意）。"),
        QStringLiteral("・株式買収: ライバル企業の株を買い集めることができます。"),
        QStringLiteral("・子会社化: 発行済み株式の50%超を取得すると、その会社はあなたの「子会社」となり、グループ傘下に入ります。"),
        QStringLiteral("・証券会社: 「証券会社」を設立・買収すると、その会社を使ってさらに孫会社を買収させる自動運用が可能になります。"),
        QString(),
        QStringLiteral("【建設と開発】"),
        QStringLiteral("・建物建設: 住宅・商業・工業のバランスを取りながら街を発展させましょう。"),
        QStringLiteral("・研究開発: 「研究所」を建てると研究ポイント(RP)が貯まり、バフ効果や「タワーマンション」などの新技術が解禁されます。"),
        QStringLiteral("・巨大プロジェクト: 特定の研究を完了すると、マップ全体に強力な効果を及ぼす「ランドマーク（国際空港など）」を建設できます。"),
        QString(),
        QStringLiteral("【基本操作】"),
        QStringLiteral("・マップ操作: マウスホイールまたはキーボードの'Z'/'X'で拡大縮小が可能です。"),
        QStringLiteral("・時間操作: 右下のボタンでゲーム速度の変更や一時停止が可能です。"),
        QStringLiteral("・セーブ/ロード: いつでもゲームの進行状況を保存・再開できます。"),
        QStringLiteral("・セーブの保存先: %1（セーブは savegame.json、毎年1月のオートセーブは autosave.json）")
            .arg(save_folder),
    };
    // The line break goes between rows and not after the last, so the text ends with the save
    // folder.
    return lines.join(QLatin1Char('\n'));
}

// Stacks a title, a scrolling text and the back button. The screen keeps no state of its own
// beyond the two public widget pointers.
HelpScreen::HelpScreen(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);

    auto* title = new QLabel(QStringLiteral("操作説明"), this);
    title->setStyleSheet(QStringLiteral("font-size: 36px; font-weight: bold;"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto* scroll = new QScrollArea(this);
    // The label takes the width of the visible area, and together with word wrap this breaks long
    // rows instead of making the player scroll sideways.
    scroll->setWidgetResizable(true);
    // The folder is looked up once, while the screen is built; a later change of folder does not
    // alter the text. The label has no parent yet and passes to the scroll area in setWidget
    // below.
    text_label = new QLabel(instructions_text(save_folder_for_display()));
    // Keeps the line breaks and shows a folder name literally, where Qt's automatic detection
    // could take some text for markup.
    text_label->setTextFormat(Qt::PlainText);
    text_label->setWordWrap(true);
    text_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_label->setContentsMargins(20, 20, 20, 20);
    QFont font(QStringLiteral("メイリオ"), 11);
    // Replaces the single family given above with a list that Qt tries in order, so a system
    // without the first font still finds one with Japanese letters. The size of 11 points stays.
    font.setFamilies({QStringLiteral("メイリオ"), QStringLiteral("Meiryo"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
    text_label->setFont(font);
    scroll->setWidget(text_label);
    layout->addWidget(scroll);

    // Nothing is connected to the button here; whoever holds the screen connects its click through
    // the public pointer.
    back_button = new QPushButton(QStringLiteral("タイトルに戻る"), this);
    back_button->setFixedSize(200, 50);
    back_button->setStyleSheet(QStringLiteral("font-size: 20px;"));
    // The button has a fixed width, so it is centred explicitly under the wider text.
    layout->addWidget(back_button, 0, Qt::AlignHCenter);
}

}  // namespace mg::ui
