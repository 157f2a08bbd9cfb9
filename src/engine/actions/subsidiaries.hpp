// Founding computer-run companies of the group: the four kinds of subsidiary and joint ventures.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "action_result.hpp"
#include "game.hpp"

namespace mg {

/// The four kinds of wholly owned subsidiary, one founding button each.
enum class SubsidiaryKind { real_estate, investment, securities, chain_store };
/// Each kind's script key and the title of its founding dialog.
inline constexpr std::array<EnumWords<SubsidiaryKind>, 4> kSubsidiaryKindWords{{
    {SubsidiaryKind::real_estate, "real_estate", "子会社（不動産）設立"},
    {SubsidiaryKind::investment, "investment", "総合開発会社設立"},
    {SubsidiaryKind::securities, "securities", "証券会社を設立"},
    {SubsidiaryKind::chain_store, "chain_store", "チェーン店運営会社設立"},
}};

inline constexpr std::string_view kNoBrandForChain = "先に飲食ブランドを創設してください。";
inline constexpr std::string_view kCheckInput = "入力内容を確認してください。";
inline constexpr std::string_view kCashShort = "現金が不足しています。";
inline constexpr std::string_view kSubNameLabel = "子会社名:";
inline constexpr std::string_view kSubNamePlaceholder = "子会社名";
inline constexpr std::string_view kSubCapitalLabel = "親会社からの出資額:";
inline constexpr std::string_view kSubSharesLabel = "発行株式数:";
inline constexpr std::string_view kSubBrandLabel = "専門ブランド:";
inline constexpr std::string_view kSubFoundButton = "設立";

/// The window title of a kind's founding dialog.
std::string_view subsidiary_dialog_title(SubsidiaryKind kind);

/// What a founding dialog starts with when its button is pressed.
struct SubsidiaryQuote {
    bool can_open = true;            // false: a chain-store operator without any brand
    std::int64_t slider_max = 0;     // whole cash of the current company, capped to 2,147,483,647
    std::int64_t slider_start = 0;   // the smaller of 100,000 and the maximum
    std::string capital_text = "100000";
    std::string shares_text = "1000";
    std::vector<std::string> brands;  // chain-store operators only: every brand, in map order
};

/// The dialog a founding button opens; changes nothing.
SubsidiaryQuote quote_create_subsidiary(const Game& game, SubsidiaryKind kind);

/// The chain-store button found no brand: tells the player so.
void report_no_brand_for_chain(Game& game);

/// Where typed capital text puts the slider: its value when it is a whole number from 0 to
/// the maximum, else nothing (the slider stays).
std::optional<std::int64_t> capital_slider_for_text(std::string_view text, std::int64_t slider_max);

/// The founding dialog was accepted: the current company pays the capital and holds the new
/// subsidiary whole. Refused with a status text when the input is wrong or cash is short.
ActionResult create_subsidiary(Game& game, SubsidiaryKind kind, std::string_view name, std::string_view capital_text,
                               std::string_view shares_text, std::string_view brand = {});

inline constexpr std::string_view kJointVentureTitle = "合弁事業の設立";
inline constexpr std::string_view kJointVenturePartnerLabel = "提携パートナー:";
inline constexpr std::string_view kJointVentureNameLabel = "新会社名:";
inline constexpr std::string_view kJointVentureNamePlaceholder = "例: 新東京開発(株)";
inline constexpr std::string_view kJointVentureInvestmentLabel = "あなたの出資額:";
inline constexpr std::string_view kJointVentureInvestmentText = "10000000";
inline constexpr std::string_view kJointVentureButton = "設立";
inline constexpr int kJointVentureMinPercent = 10;
inline constexpr int kJointVentureMaxPercent = 90;
inline constexpr int kJointVentureStartPercent = 50;

/// The partners a joint venture can have: active rivals in map order.
std::vector<std::string> joint_venture_partners(const Game& game);

/// The dialog's live preview for a partner, the player's share in percent and the typed investment.
struct JointVenturePreview {
    std::string ratio_label;    // "出資比率: あなた {p}% / パートナー {q}%"
    std::string partner_label;  // "パートナーの出資額: ¥{b}"
    bool button_enabled = false;
    std::int64_t investment = 0;  // a: what the current company pays
    double partner_investment = 0;  // b: what the partner pays
};

/// Recomputed on every edit; changes nothing.
JointVenturePreview preview_joint_venture(const Game& game, std::string_view partner, int percent,
                                          std::string_view investment_text);

/// The dialog's own check on its button: a warning box that keeps the dialog open when the
/// name is empty or taken or no partner is chosen; nothing when it may close.
std::optional<MessageBox> joint_venture_name_problem(const Game& game, std::string_view name, std::string_view partner);

/// The dialog closed with acceptance: both parties pay their parts, re-checked against the
/// cash of this moment, and the joint venture is founded.
ActionResult create_joint_venture(Game& game, std::string_view partner, std::string_view name, int percent,
                                  std::string_view investment_text);

/// Starts a founded company's two history series afresh under its category; a gone company's
/// series under the same name are dropped in every category first.
void start_fresh_series(GameData& data, Family family, std::string_view name, double price, double market_cap);

/// Drops every history series of a name, in every category.
void drop_series(GameData& data, std::string_view name);

}  // namespace mg
