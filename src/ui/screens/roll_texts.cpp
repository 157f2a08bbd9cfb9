// The rolls' texts: the staff credits from the title screen and the roll at the end of a game.
#include "screens/roll_texts.hpp"

#include <QDir>
#include <QFileInfo>

#include <iterator>

#include "app/qt_text.hpp"
#include "app/resources.hpp"
#include "state/rule_tables.hpp"
#include "text/format.hpp"

namespace mg::ui {

namespace {

// Builds both rolls as HTML strings, appended block by block inside one centred div that each
// function opens first and closes last. The tables at the top hold the names and credits, and the
// tool list feeds both rolls. The staff roll goes through its tables with the two helpers, one for
// pictures and one for styled lines; the end roll first picks its wording from the outcome and
// then adds the shared credits. Nothing is kept between calls, but the staff roll looks for its
// picture files each time it is built.
struct Studio {
    const char* logo;
    const char* name;
};
// Shown in this order. The logo is a bare file name inside the img folder; if that file is
// missing, the studio still appears by name alone.
constexpr Studio kStudios[] = {
    {"studio_kurogane.png", "黒鉄工房"},
    {"studio_hoshizora.png", "星空ソフト"},
    {"studio_tsukimi.png", "月見堂"},
};
// These narrow literals are read back with QString::fromUtf8, so they have to be compiled as UTF-8
// or the Japanese text comes out garbled.
constexpr const char* kPublisher = "マロウゲート制作室";
constexpr const char* kPublisherLatin = "Marrowgate Studio";
// Both rolls list these, so an entry added here appears in the staff roll and in the roll after a
// game.
constexpr const char* kTools[] = {"プログラミング言語: C++20", "GUIフレームワーク: Qt 6", "ビルドシステム: CMake"};
constexpr const char* kMusicProvider = "マロウゲート制作室 (自動生成)";
// The label carries its own colon and space, because the roll joins label and title with nothing
// in between.
struct Track {
    const char* label;
    const char* title;
};
constexpr Track kTracks[] = {
    {"タイトル: ", "門の向こうの街"},
    {"プレイ画面: ", "摩天楼の設計図"},
    {"ゲームクリア: ", "黄金の門出"},
    {"ゲームオーバー: ", "閉ざされた門"},
    {"スタッフロール: ", "黄金の門出 (エンドロール)"},
};
constexpr const char* kClosingNotice = "© 2026 マロウゲート制作室 — 本作に登場する会社・団体・地名はすべて架空のものです。";
constexpr const char* kMaker = "マロウゲート制作室";

/// An image of the img folder in its own block, or nothing when the file is missing.
QString image_block(const QString& img_dir, const QString& file, int width = 150, int top = 20, int bottom = 20) {
    // The folder comes with forward slashes from the caller, so a slash joins the file name on
    // every platform.
    const QString path = img_dir + QLatin1Char('/') + file;
    // An empty string takes the margins away along with the picture, so callers can append the
    // result without checking it.
    if (!QFileInfo::exists(path)) return {};
    return QStringLiteral("<div style=\"margin-top:%1px; margin-bottom:%2px;\"><img src=\"%3\" width=\"%4\"></div>")
        .arg(top)
        .arg(bottom)
        .arg(path.toHtmlEscaped())
        .arg(width);
}

// The two-argument arg() fills both places in one pass, so a "%1" inside the text is not taken for
// a place marker. The text goes in as HTML without escaping, so a caller has to escape markup
// characters itself.
QString line(const QString& style, const QString& text) {
    return QStringLiteral("<div style=\"%1\">%2</div>").arg(style, text);
}

}  // namespace

QString staff_roll_text() {
    // Native separators become forward slashes here, since the path ends up in an image's src as
    // well as in the file check.
    const QString img_dir = QDir::fromNativeSeparators(resource_path(QStringLiteral("img")));
    // Keeps its %1 open for the bottom margin. arg() returns a new string, so the same template
    // serves each section heading with its own spacing.
    const QString heading = QStringLiteral("font-size:50px; color:#69F0AE; font-weight:900; margin-bottom:%1px;");
    QString html = QStringLiteral("<div align=\"center\">");
    html += QStringLiteral("<br><br>");
    html += image_block(img_dir, QStringLiteral("logo_title.png"), 500, 20, 10);
    html += line(QStringLiteral("font-size:80px; color:white; font-weight:900; margin-bottom:20px;"),
                 QStringLiteral("マロウゲート"));
    html += line(QStringLiteral("font-size:30px; color:#EEEEEE; font-weight:bold; margin-bottom:100px;"),
                 QStringLiteral("Marrowgate"));
    html += QStringLiteral("<br><br>");

    html += line(heading.arg(50), QStringLiteral("【 開発チーム 】"));
    html += QStringLiteral("<br>");
    for (std::size_t i = 0; i < std::size(kStudios); ++i) {
        // The last studio closes the section with a wider gap: with three studios the bottom
        // margins are 60, 60 and 100 pixels, followed by two, two and three line breaks.
        const bool last = i + 1 == std::size(kStudios);
        html += image_block(img_dir, QString::fromUtf8(kStudios[i].logo), 250);
        html += line(QStringLiteral("font-size:32px; color:white; font-weight:bold; margin-top:10px; margin-bottom:%1px;")
                         .arg(last ? 100 : 60),
                     QString::fromUtf8(kStudios[i].name));
        html += last ? QStringLiteral("<br><br><br>") : QStringLiteral("<br><br>");
    }

    html += line(heading.arg(40), QStringLiteral("【 パブリッシャー 】"));
    html += line(QStringLiteral("font-size:36px; color:white; font-weight:bold;"), QString::fromUtf8(kPublisher));
    html += line(QStringLiteral("font-size:24px; color:#DDDDDD; font-weight:bold; margin-bottom:100px;"),
                 QStringLiteral("(%1)").arg(QString::fromUtf8(kPublisherLatin)));
    html += QStringLiteral("<br>");

    html += line(heading.arg(40), QStringLiteral("【 開発環境 】"));
    for (std::size_t i = 0; i < std::size(kTools); ++i) {
        // The lines of the list follow each other without a margin; only the last one adds 100
        // pixels before the next section.
        const bool last = i + 1 == std::size(kTools);
        html += line(QStringLiteral("font-size:28px; color:white; font-weight:bold;%1")
                         .arg(last ? QStringLiteral(" margin-bottom:100px;") : QString()),
                     QString::fromUtf8(kTools[i]));
    }
    html += QStringLiteral("<br>");

    html += line(heading.arg(40), QStringLiteral("【 素材提供 】"));
    html += line(QStringLiteral("font-size:36px; color:#EEE; font-weight:bold; margin-bottom:20px;"),
                 QStringLiteral("BGM: ") + QString::fromUtf8(kMusicProvider));
    for (std::size_t i = 0; i < std::size(kTracks); ++i) {
        // Same pattern as the tools: of the five tracks, the fifth alone gets the 150 pixels that
        // set the closing lines apart.
        const bool last = i + 1 == std::size(kTracks);
        html += line(QStringLiteral("font-size:24px; color:orange; font-weight:bold;%1")
                         .arg(last ? QStringLiteral(" margin-bottom:150px;") : QString()),
                     QString::fromUtf8(kTracks[i].label) + QString::fromUtf8(kTracks[i].title));
    }

    html += QStringLiteral("<br><br>");
    html += line(QStringLiteral("font-size:24px; color:#CCCCCC; font-weight:bold;"),
                 QStringLiteral("Created for Simulation Game Fans"));
    html += QStringLiteral("<br><br><br><br>");
    html += line(QStringLiteral("font-size:18px; color:white;"), QString::fromUtf8(kClosingNotice));
    html += QStringLiteral("</div>");
    return html;
}

// The assets are used in the victory text only; after a bankruptcy the value has no effect.
QString end_roll_text(bool is_win, double assets) {
    const QString header = is_win ? QStringLiteral("🎉 CONGRATULATIONS! 🎉") : QStringLiteral("💸 GAME OVER... 💸");
    // The victory line quotes the fixed goal amount, while the sum actually reached appears
    // further down through format_yen.
    const QString sub_header = is_win ? QStringLiteral("連結総資産%1円達成！").arg(qs(kVictoryAmountText)) : QStringLiteral("経営破綻...");
    const QString colour = is_win ? QStringLiteral("#FFD700") : QStringLiteral("#FF5252");

    QString content;
    if (is_win) {
        content = QStringLiteral(
                      "<h2>伝説の経営者誕生</h2>"
                      "<p>あなたは激しい企業戦争を勝ち抜き、<br>巨万の富と名声を手にしました。</p>"
                      "<p>総資産: %1</p>"
                      "<p>あなたの名は経済史に永遠に刻まれるでしょう。</p>")
                      .arg(qs(format_yen(assets)));
    } else {
        content = QStringLiteral(
            "<h2>夢の終わり</h2>"
            "<p>資金繰りに行き詰まり、<br>会社は清算されることとなりました。</p>"
            "<p>しかし、挑戦が終わったわけではありません。<br>次の機会を待っています。</p>");
    }

    // Collected into one string first, so that it can go in as a single piece under its heading
    // below.
    QString tools;
    for (const char* tool : kTools) tools += QStringLiteral("<p>%1</p>").arg(QString::fromUtf8(tool));

    QString html = QStringLiteral("<div align=\"center\">");
    html += line(QStringLiteral("font-size:48px; font-weight:bold; color:%1; margin-bottom:20px;").arg(colour), header);
    html += line(QStringLiteral("font-size:24px; font-weight:bold; color:white; margin-bottom:60px;"), sub_header);
    // The size, colour and line height set here apply to everything up to the end of the roll,
    // except where an element has its own style, as the closing thanks does.
    html += QStringLiteral("<div style=\"font-size:18px; color:#EEE; line-height:1.5;\">");
    html += content;
    html += QStringLiteral("<br><br><br>");
    html += QStringLiteral("<h3>--- 制作 ---</h3><p>%1</p><br>").arg(QString::fromUtf8(kMaker));
    html += QStringLiteral("<h3>--- 開発環境 ---</h3>") + tools + QStringLiteral("<br>");
    html += QStringLiteral("<h3>--- スペシャルサンクス ---</h3><p>遊んでくれたあなた</p>");
    html += QStringLiteral("<br><br><br>");
    html += QStringLiteral("<p style=\"font-size:28px; color:white;\">Thank you for playing!</p>");
    // Closes the text block first and then the centred div around it.
    html += QStringLiteral("</div></div>");
    return html;
}

}  // namespace mg::ui
