// Founding computer-run companies of the group: the four kinds of subsidiary and joint ventures.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "action_request.hpp"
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

/// The texts a founding dialog's fields start with.
struct SubsidiaryQuote {
    std::string capital_text = "100000";
    std::string shares_text = "1000";
};

/// A founding button: refused with a status text for a chain-store operator without any brand,
/// else the dialog with its capital slider (0 to the current company's whole cash, capped to
/// 2,147,483,647, starting at the smaller of 100,000 and the maximum) and, for a chain-store
/// operator, the brands as its choice (map order); changes nothing.
Request<SubsidiaryQuote> request_create_subsidiary(const Game& game, SubsidiaryKind kind);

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

/// The figures the joint-venture dialog shows for its input.
struct JointVentureQuote {
    std::string ratio_label;    // "出資比率: あなた {p}% / パートナー {q}%"
    std::string partner_label;  // "パートナーの出資額: ¥{b}"
    std::int64_t investment = 0;  // a: what the current company pays
    double partner_investment = 0;  // b: what the partner pays
};

/// What the joint-venture dialog holds: the partner picked, the name typed, the player's share
/// in percent and the investment typed.
struct JointVentureInput {
    std::string partner;
    std::string name;
    int percent = kJointVentureStartPercent;
    std::string investment_text = std::string(kJointVentureInvestmentText);
};

/// The joint-venture dialog for its input, asked again on every edit: the partners as its choice
/// (active rivals in map order), the percentage slider, the labels, and the button enabled when
/// both parties can pay (else `disabled_reason` is the partner label). Pressing the button is
/// refused with a warning box that keeps the dialog open when the name is empty or taken or no
/// partner is chosen. Changes nothing.
Request<JointVentureQuote> request_joint_venture(const Game& game, const JointVentureInput& input);

/// The dialog closed with acceptance: both parties pay their parts, re-checked against the
/// cash of this moment, and the joint venture is founded.
ActionResult create_joint_venture(Game& game, const JointVentureInput& input);

/// Starts a founded company's two history series afresh under its category; a gone company's
/// series under the same name are dropped in every category first.
void start_fresh_series(GameData& data, Family family, std::string_view name, double price, double market_cap);

/// Drops every history series of a name, in every category.
void drop_series(GameData& data, std::string_view name);

}  // namespace mg
