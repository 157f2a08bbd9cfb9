// Shaping the group: directly run companies, renaming, merging into the main company,
// merging two subsidiaries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "action_result.hpp"
#include "game.hpp"

namespace mg {

inline constexpr std::string_view kPlayerCompanyTitle = "新会社設立（直営）";
inline constexpr std::string_view kPlayerCompanyPrompt = "新会社の名前と、親会社から移す初期資本金を決めてください。";
inline constexpr std::string_view kPlayerCompanyNameLabel = "新会社名:";
inline constexpr std::string_view kPlayerCompanyNameText = "新会社";
inline constexpr std::string_view kPlayerCompanyCapitalLabel = "初期資本金:";
inline constexpr std::string_view kPlayerCompanyButton = "設立";
inline constexpr std::string_view kRenameTitle = "会社名変更";
inline constexpr std::string_view kRenamePrompt = "新しい会社名を入力してください:";
inline constexpr std::string_view kRenameButton = "変更";
inline constexpr std::string_view kMergeFromTitle = "統合元（吸収される会社）";
inline constexpr std::string_view kMergeFromLabel = "統合元の会社を選択:";
inline constexpr std::string_view kMergeIntoTitle = "統合先（存続する会社）";
inline constexpr std::string_view kMergeIntoLabel = "統合先の会社を選択:";

/// The founding slider of a directly run company, fixed when the dialog opens.
struct PlayerCompanyQuote {
    std::int64_t slider_min = 0;
    std::int64_t slider_max = 0;
    std::int64_t slider_start = 0;
};

/// The capital slider's range: the founder's whole cash, from ¥100,000.
PlayerCompanyQuote quote_create_player_company(const Game& game);

/// The label under the slider: "¥{value}".
std::string player_company_capital_label(std::int64_t value);

/// The dialog was accepted: the current company founds a directly run company with the
/// capital and the player switches to it; a bad or taken name gives a warning box.
ActionResult create_player_company(Game& game, std::string_view name, std::int64_t capital);

/// The rename dialog was accepted: every reference to the current company's name follows.
ActionResult rename_company(Game& game, std::string_view new_name);

/// The merge button: an information box when the current company is the main company,
/// else the question to confirm.
struct MergeIntoMainQuote {
    std::optional<MessageBox> refusal;
    std::optional<MessageBox> question;
};
MergeIntoMainQuote quote_merge_into_main(const Game& game);

/// The question was answered yes: the current company passes everything it has to the main
/// company and disappears; the player continues with the main company.
ActionResult merge_into_main(Game& game);

/// The subsidiaries the player may merge: active group subsidiaries in map order.
std::vector<std::string> mergeable_sub_companies(const Game& game);

/// The status when fewer than two subsidiaries can be merged.
void report_too_few_to_merge(Game& game);

/// The surviving companies the second selection offers once `from` is chosen: the other
/// candidates, except companies whose parent chain leads to `from` (a company is not
/// absorbed into its own subsidiary).
std::vector<std::string> merge_targets(const Game& game, std::string_view from);

/// Both selections were made: `from` is absorbed into `into`.
ActionResult merge_sub_companies(Game& game, std::string_view from, std::string_view into);

}  // namespace mg
