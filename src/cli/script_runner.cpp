// Plays a JSON Lines script of player actions against a game, and lets months pass.
#include "script_runner.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <iostream>
#include <optional>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "actions/company_switch.hpp"
#include "actions/equity.hpp"
#include "actions/fund_transfer.hpp"
#include "actions/group_colors.hpp"
#include "actions/group_companies.hpp"
#include "actions/loans.hpp"
#include "actions/research.hpp"
#include "actions/saving.hpp"
#include "actions/share_sales.hpp"
#include "actions/subsidiaries.hpp"
#include "actions/takeover.hpp"
#include "construction/brands.hpp"
#include "construction/bulk_tools.hpp"
#include "construction/construction.hpp"
#include "construction/landmarks.hpp"
#include "construction/map_modes.hpp"
#include "market/sales_offices.hpp"
#include "state/map_grid.hpp"
#include "state/save_file.hpp"
#include "text/format.hpp"
#include "text/number_input.hpp"
#include "views/overview.hpp"
#include "views/stock_charts.hpp"

namespace mg::sim {

namespace {

using Json = nlohmann::json;

/// Every action a script may name; those without a handler are refused as not built yet.
bool blank_or_comment(const std::string& line) {
    // The first character that is not a space, tab or carriage return decides: `  # note` is
    // skipped, while a `#` after an action is not a comment. Passing over the carriage return lets
    // the blank lines of a file with CRLF endings count as blank.
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r') continue;
        return c == '#';
    }
    return true;
}

/// A script line that cannot be carried out.
struct ScriptError {
    // Holds the message alone; run_script puts the action's name in front and adds the line
    // number.
    std::string text;
};

/// What one action line gives the runner to work with.
struct Context {
    // These are all references, the line's to a value that lives for one turn of run_script's
    // loop, so a handler must not keep the Context after it returns.
    Game& game;
    SimEvents& events;
    const Json& line;
    SecuritiesColors& securities_colors;  // the overview's colours, kept for the whole run
};

// Throws when the member is absent, so callers can use the result at once; checking its type is
// left to them. The reference points into the parsed line.
const Json& member(const Context& c, const char* name) {
    auto it = c.line.find(name);
    if (it == c.line.end()) throw ScriptError{std::string("\"") + name + "\" がありません。"};
    return *it;
}

/// Characters a text box of the game takes (Qt's line edits hold 32,767 UTF-16 code units).
constexpr std::size_t kMaxTypedUnits = 32767;

/// The UTF-16 code units of a UTF-8 text: two for a character beyond the basic plane.
std::size_t utf16_units(const std::string& s) {
    // Counts the bytes that start a character, which is every byte except the continuation bytes
    // 10xxxxxx, and adds one more for a lead byte 11110xxx. "aあ😀" has 1 + 3 + 4 bytes and gives 1
    // + 1 + 2 = 4 units.
    std::size_t units = 0;
    for (unsigned char ch : s) {
        if ((ch & 0xC0) != 0x80) ++units;
        if ((ch & 0xF8) == 0xF0) ++units;
    }
    return units;
}

std::string text_member(const Context& c, const char* name) {
    const Json& v = member(c, name);
    if (!v.is_string()) throw ScriptError{std::string("\"") + name + "\" は文字列で指定してください。"};
    std::string text = v.get<std::string>();
    // Text over the limit is refused rather than cut, so the action does not run with a different
    // text from the one in the script.
    if (utf16_units(text) > kMaxTypedUnits)
        throw ScriptError{std::string("\"") + name + "\" は " + std::to_string(kMaxTypedUnits) + " 文字までです（入力欄に入る長さ）。"};
    return text;
}

/// An optional text member, or its default when absent.
std::string optional_text(const Context& c, const char* name, std::string_view fallback) {
    // Only absence selects the default; a member that is there but is no string, or is too long,
    // is still an error.
    if (!c.line.contains(name)) return std::string(fallback);
    return text_member(c, name);
}

// The fallback serves an absent member only. A number written as 3.0 is refused like a text,
// because the JSON parser keeps it as floating point.
std::int64_t whole_member(const Context& c, const char* name, std::optional<std::int64_t> fallback = std::nullopt) {
    auto it = c.line.find(name);
    if (it == c.line.end()) {
        if (fallback) return *fallback;
        throw ScriptError{std::string("\"") + name + "\" がありません。"};
    }
    if (!it->is_number_integer()) throw ScriptError{std::string("\"") + name + "\" は整数で指定してください。"};
    return it->get<std::int64_t>();
}

/// A question box's answer: "yes" (the default) or "no".
bool answer_member(const Context& c) {
    auto it = c.line.find("answer");
    if (it == c.line.end()) return true;
    // The JSON values true and false are refused as well; only the two strings count.
    if (!it->is_string() || (*it != "yes" && *it != "no"))
        throw ScriptError{"\"answer\" は \"yes\" か \"no\" で指定してください。"};
    return *it == "yes";
}

void show_boxes(SimEvents& events, const std::vector<MessageBox>& boxes) {
    for (const MessageBox& b : boxes) events.box(box_kind_name(b.kind), b.title, b.text);
}

RunOutcome month_outcome(SimEvents& events, const MonthOutcome& outcome) {
    // The box goes out here, before run_months prints the month event, so a victory or defeat box
    // comes ahead of the month that brought it.
    if (outcome.box) events.box(box_kind_name(outcome.box->kind), outcome.box->title, outcome.box->text);
    switch (outcome.kind) {
        case MonthOutcome::Kind::victory: return RunOutcome::victory;
        case MonthOutcome::Kind::defeat: return RunOutcome::defeat;
        case MonthOutcome::Kind::running: break;
    }
    return RunOutcome::finished;
}

RunOutcome do_month(const Context& c) {
    // Zero is accepted and passes no month. The upper limit is the one that --months has on the
    // command line.
    const std::int64_t n = whole_member(c, "n", 1);
    if (n < 0 || n > kMaxMonths)
        throw ScriptError{"\"n\" は 0 から " + std::to_string(kMaxMonths) + " の整数で指定してください。"};
    // A victory or defeat comes back through here and ends the script.
    return run_months(c.game, c.events, n);
}

/// A question box as the game shows it, with the script's answer: "yes" (the default) or "no".
bool ask(const Context& c, const MessageBox& question) {
    // The answer is read before the box is printed, so a line with a bad "answer" fails without
    // showing the question.
    const bool yes = answer_member(c);
    c.events.box(box_kind_name(question.kind), question.title, question.text, yes ? "yes" : "no");
    return yes;
}

/// A refused request shows its refusal (status text, boxes) instead of anything else; true then.
template <class Quote>
bool refused(const Context& c, const Request<Quote>& request) {
    // A refusal is an outcome of play, not a script error: callers return finished after it and
    // the script goes on with the next line.
    if (!request.refused()) return false;
    show_boxes(c.events, refuse(c.game, *request.refusal).boxes);
    return true;
}

/// A choice the list offers: anything else is a script error.
void require_offered(const Choice& choice, const std::string& name, const std::string& what) {
    if (!choice.offers(name)) throw ScriptError{"「" + name + "」は" + what + "の選択肢にありません。"};
}

/// The accepting button must be enabled: a press of a disabled one is a script error.
template <class Quote>
void require_enabled(const Request<Quote>& request, std::string_view button) {
    // The state belongs to the inputs the request was made with, so callers pass a request that
    // already holds the final choice and count.
    if (!request.enabled)
        throw ScriptError{"「" + std::string(button) + "」ボタンは押せません (" + request.disabled_reason + ")。"};
}

/// A slider position the dialog offers, in the slider's range.
std::int64_t slider_member(const Context& c, const char* name, const SliderRange& slider) {
    const std::int64_t v = whole_member(c, name);
    if (!slider.holds(v))
        throw ScriptError{std::string("\"") + name + "\" は " + std::to_string(slider.min) + " から " +
                          std::to_string(slider.max) + " の整数で指定してください。"};
    return v;
}

RunOutcome do_switch_company(const Context& c) {
    const std::string name = text_member(c, "name");
    // Tested against the list the game shows, so that switch_company is called only with a name
    // from it.
    if (!request_switch_company(c.game).choice->offers(name))
        throw ScriptError{"「" + name + "」は会社の切り替えに表示されていません。"};
    show_boxes(c.events, switch_company(c.game, name).boxes);
    return RunOutcome::finished;
}

/// The takeover dialog: pick a listed target, move the slider, press the enabled button.
RunOutcome do_buy_shares(const Context& c) {
    const std::string target = text_member(c, "target");
    // The first request names only the target and yields the list and the slider; the second one
    // below adds the count, so that the button's state is judged for that amount.
    const Request<TakeoverQuote> picked = request_takeover(c.game, target);
    const std::vector<std::string>& targets = picked.quote.targets;
    // The slider is read only after this check, so a target that is not listed ends the line here.
    // With an empty list the message also carries the reason.
    if (std::find(targets.begin(), targets.end(), target) == targets.end())
        throw ScriptError{"「" + target + "」は買収対象の一覧にありません" +
                          (targets.empty() ? " (" + std::string(kTakeoverNoTarget) + ")" : std::string()) + "。"};
    const std::int64_t count = slider_member(c, "count", *picked.slider);
    require_enabled(request_takeover(c.game, target, count), kTakeoverButton);
    show_boxes(c.events, execute_takeover(c.game, target, count).boxes);
    return RunOutcome::finished;
}

/// The sale dialog: pick a held company, move the slider, press the enabled button.
RunOutcome do_sell_other_stock(const Context& c) {
    const Request<SellOtherStockQuote> opened = request_sell_other_stock(c.game);
    // Tested before the members are read, so with nothing to sell the line fails for that reason
    // even when company and count are missing. It is a script error, unlike the refusals after
    // which the script goes on.
    if (opened.quote.holdings.empty()) throw ScriptError{opened.disabled_reason};
    const std::string company = text_member(c, "company");
    if (!opened.choice->offers(company)) throw ScriptError{"「" + company + "」は売却する会社の一覧にありません。"};
    // The slider depends on the company picked, hence a second request; the third, with the count,
    // tells whether the button can be pressed.
    const std::int64_t count = slider_member(c, "count", *request_sell_other_stock(c.game, company).slider);
    require_enabled(request_sell_other_stock(c.game, company, count), kSellOtherStockButton);
    show_boxes(c.events, sell_other_stock(c.game, company, count).boxes);
    return RunOutcome::finished;
}

/// The subsidiary selection; without candidates the status line says so and nothing is asked.
RunOutcome do_sell_subsidiary(const Context& c) {
    const Request<> request = request_sell_subsidiary(c.game);
    // Comes before "company" is read: when the request is refused, a line without that member
    // still counts as carried out. The other actions that call refused first follow the same
    // order.
    if (refused(c, request)) return RunOutcome::finished;
    const std::string company = text_member(c, "company");
    require_offered(*request.choice, company, "売却する子会社");
    show_boxes(c.events, sell_subsidiary(c.game, company).boxes);
    return RunOutcome::finished;
}

RunOutcome do_create_sales_office(const Context& c) {
    // One request serves the whole action: its refusal is shown first, and its slider then gives
    // the limits for a number and the maximum and start for a text.
    const Request<SalesOfficeQuote> request = request_create_sales_office(c.game);
    if (refused(c, request)) return RunOutcome::finished;
    const SliderRange& slider = *request.slider;
    const std::string name = text_member(c, "name");
    const std::optional<OfficeType> type = value_of_key(kOfficeTypeWords, text_member(c, "type"));
    if (!type) throw ScriptError{"\"type\" は residential, ind_comm, dining のいずれかです。"};
    const Json& cash = member(c, "cash");
    std::int64_t amount = 0;
    if (cash.is_number_integer()) {  // the slider's position: only what the slider offers
        amount = cash.get<std::int64_t>();
        if (!slider.holds(amount))
            throw ScriptError{"\"cash\" は " + format_count(slider.min) + " から " + format_count(slider.max) +
                              " の整数で指定してください。"};
    } else if (cash.is_string()) {
        // A text stands for what is typed into the amount field. It gets no range error here; the
        // conversion receives the slider's maximum and start to settle the amount.
        amount = sales_office_amount_from_text(cash.get<std::string>(), slider.max, slider.start);
    } else {
        throw ScriptError{"\"cash\" は整数か文字列で指定してください。"};
    }
    show_boxes(c.events, create_sales_office(c.game, name, *type, static_cast<double>(amount)).boxes);
    return RunOutcome::finished;
}

RunOutcome do_integrate_sales_office(const Context& c) {
    const Request<> request = request_integrate_sales_office(c.game);
    if (refused(c, request)) return RunOutcome::finished;
    const std::string name = text_member(c, "name");
    if (!request.choice->offers(name)) throw ScriptError{"営業所「" + name + "」は選択肢にありません。"};
    // Requested again with the name, as the question depends on the office chosen. The answer
    // starts as no and takes the script's word once the question has been shown.
    Answer<> answer{request_integrate_sales_office(c.game, name), name, false};
    answer.yes = ask(c, *answer.asked.question);
    show_boxes(c.events, integrate_sales_office(c.game, answer).boxes);
    return RunOutcome::finished;
}

/// The four founding buttons: the kind's dialog, its fields typed, then 設立.
RunOutcome do_create_subsidiary(const Context& c) {
    const std::optional<SubsidiaryKind> found = value_of_key(kSubsidiaryKindWords, text_member(c, "kind"));
    if (!found) throw ScriptError{"\"kind\" は real_estate, investment, securities, chain_store のいずれかです。"};
    const SubsidiaryKind kind = *found;
    const Request<SubsidiaryQuote> request = request_create_subsidiary(c.game, kind);
    if (refused(c, request)) return RunOutcome::finished;
    const std::string name = optional_text(c, "name", {});
    // Fields left out keep the texts the dialog opens with, so a line with only a kind presses the
    // button with capital and shares untouched and the name empty.
    const std::string capital = optional_text(c, "capital", request.quote.capital_text);
    const std::string shares = optional_text(c, "shares", request.quote.shares_text);
    std::string brand;
    // Only a request with a brand list has a choice, and its first entry is the default. Without
    // one the brand stays empty and a "brand" on the line is ignored.
    if (request.choice) {  // a chain-store operator's brand list
        brand = optional_text(c, "brand", request.choice->entries.front());
        require_offered(*request.choice, brand, "専門ブランド");
    }
    show_boxes(c.events, create_subsidiary(c.game, kind, name, capital, shares, brand).boxes);
    return RunOutcome::finished;
}

/// The joint-venture dialog: pick a partner, type the name, move the slider, type the
/// investment, press the enabled button; a bad name keeps the dialog open (a box, nothing else).
RunOutcome do_create_joint_venture(const Context& c) {
    JointVentureInput input;
    // Asked with an untouched input, just to learn the partners and the slider. The values from
    // the line are then filled in and asked about anew below, since the button's state depends on
    // them.
    const Request<JointVentureQuote> opened = request_joint_venture(c.game, input);
    input.partner = text_member(c, "partner");
    require_offered(*opened.choice, input.partner, "提携パートナー");
    input.name = optional_text(c, "name", {});
    const std::int64_t percent = whole_member(c, "percent", opened.slider->start);
    if (!opened.slider->holds(percent))
        throw ScriptError{"\"percent\" は " + std::to_string(opened.slider->min) + " から " +
                          std::to_string(opened.slider->max) + " の整数で指定してください。"};
    input.percent = static_cast<int>(percent);
    input.investment_text = optional_text(c, "investment", input.investment_text);
    const Request<JointVentureQuote> asked = request_joint_venture(c.game, input);
    // The button is tested before the refusal: a disabled button is a script error, while an
    // enabled press that is refused shows its boxes and lets the script go on.
    require_enabled(asked, kJointVentureButton);
    if (refused(c, asked)) return RunOutcome::finished;
    show_boxes(c.events, create_joint_venture(c.game, input).boxes);
    return RunOutcome::finished;
}

RunOutcome do_create_player_company(const Context& c) {
    const Request<> request = request_create_player_company(c.game);
    const std::string name = optional_text(c, "name", kPlayerCompanyNameText);
    // Left out, the capital is the position the slider starts at; a written amount must lie in the
    // slider's range.
    const std::int64_t capital = whole_member(c, "capital", request.slider->start);
    if (!request.slider->holds(capital))
        throw ScriptError{"\"capital\" は " + std::to_string(request.slider->min) + " から " +
                          std::to_string(request.slider->max) + " の整数で指定してください。"};
    show_boxes(c.events, create_player_company(c.game, name, capital).boxes);
    return RunOutcome::finished;
}

RunOutcome do_rename_company(const Context& c) {
    show_boxes(c.events, rename_company(c.game, text_member(c, "name")).boxes);
    return RunOutcome::finished;
}

RunOutcome do_merge_into_main(const Context& c) {
    const Request<> request = request_merge_into_main(c.game);
    if (refused(c, request)) return RunOutcome::finished;
    // Building the answer shows the question and reads the script's reply. The request travels
    // back inside it, so merge_into_main receives the reply together with what was asked.
    const Answer<> answer{request, std::nullopt, ask(c, *request.question)};
    show_boxes(c.events, merge_into_main(c.game, answer).boxes);
    return RunOutcome::finished;
}

RunOutcome do_merge_sub_companies(const Context& c) {
    // Asked twice: this request lists the companies that can be merged away, and the one below,
    // made with `from`, lists those that can take that company in.
    const Request<> first = request_merge_sub_companies(c.game);
    if (refused(c, first)) return RunOutcome::finished;
    const std::string from = text_member(c, "from");
    require_offered(*first.choice, from, "統合元");
    const std::string into = text_member(c, "into");
    require_offered(*request_merge_sub_companies(c.game, from).choice, into, "統合先");
    show_boxes(c.events, merge_sub_companies(c.game, from, into).boxes);
    return RunOutcome::finished;
}

RunOutcome do_transfer_funds(const Context& c) {
    const Request<> request = request_fund_transfer(c.game);
    const Choice& companies = *request.choice;
    // Both sides start on the preselected company, so a line with neither "from" nor "to" asks for
    // a transfer from that company to itself and leaves the verdict to transfer_funds.
    const std::string& first = companies.entries[companies.preselected];
    const std::string from = optional_text(c, "from", first);
    require_offered(companies, from, "移動元");
    const std::string to = optional_text(c, "to", first);
    require_offered(companies, to, "移動先");
    const std::string amount = optional_text(c, "amount", kFundTransferAmountText);
    show_boxes(c.events, transfer_funds(c.game, from, to, amount).boxes);
    return RunOutcome::finished;
}

RunOutcome do_issue_stock(const Context& c) {
    // The count goes on as typed text, as it does for selling and buying back stock. Text that is
    // no number is therefore not a script error here; the action itself has to judge it.
    show_boxes(c.events, issue_stock(c.game, text_member(c, "count")).boxes);
    return RunOutcome::finished;
}

RunOutcome do_sell_stock(const Context& c) {
    show_boxes(c.events, sell_stock(c.game, text_member(c, "count")).boxes);
    return RunOutcome::finished;
}

RunOutcome do_buyback(const Context& c) {
    show_boxes(c.events, buy_back_stock(c.game, text_member(c, "count")).boxes);
    return RunOutcome::finished;
}

RunOutcome do_loan(const Context& c) {
    // Comes before "amount" is read, so a refused loan needs no amount on the line.
    if (refused(c, request_loan(c.game))) return RunOutcome::finished;
    show_boxes(c.events, take_loan(c.game, text_member(c, "amount")).boxes);
    return RunOutcome::finished;
}

RunOutcome do_repay_loan(const Context& c) {
    const Request<RepayLoanQuote> request = request_repay_loan(c.game);
    if (refused(c, request)) return RunOutcome::finished;
    const Answer<RepayLoanQuote> answer{request, std::nullopt, ask(c, *request.question)};
    show_boxes(c.events, repay_loan(c.game, answer).boxes);
    return RunOutcome::finished;
}

/// A map coordinate of the script: a whole number on the map.
int coordinate_member(const Context& c, const char* name) {
    const std::int64_t v = whole_member(c, name);
    // Compared as a 64-bit number before the cast, so a huge value cannot wrap round to a valid
    // tile. The last tile is kMapSize - 1.
    if (v < 0 || v >= kMapSize)
        throw ScriptError{std::string("\"") + name + "\" は 0 から " + std::to_string(kMapSize - 1) + " の整数で指定してください。"};
    return static_cast<int>(v);
}

/// Clicks a tile in the current mode; what the click asks first (the upgrade's question) is answered from the line.
void click_tile(const Context& c, int x, int y) {
    // The answer is read for each click, so a bad "answer" is an error even on a tile that asks
    // nothing. The request is made first and handed back with the click.
    Answer<> answer{request_tile_click(c.game, x, y), std::nullopt, answer_member(c)};
    // Called for the box it prints; the reply is already in answer.yes. The question so comes out
    // ahead of the boxes the click itself brings.
    if (answer.asked.question) ask(c, *answer.asked.question);
    show_boxes(c.events, on_tile_clicked(c.game, x, y, answer).boxes);
}

RunOutcome do_click(const Context& c) {
    const int x = coordinate_member(c, "x");
    const int y = coordinate_member(c, "y");
    click_tile(c, x, y);
    return RunOutcome::finished;
}

// Declared ahead for do_key; the definition stands with the selection actions, which end in the
// same key press.
void press_return(const Context& c);

RunOutcome do_key(const Context& c) {
    const std::string key = text_member(c, "key");
    GameKey k;
    // Key names must match exactly, so a small `z` is refused.
    if (key == "Escape") k = GameKey::escape;
    else if (key == "Return") k = GameKey::enter;
    else if (key == "Z") k = GameKey::zoom_in;
    else if (key == "X") k = GameKey::zoom_out;
    else throw ScriptError{"\"key\" は Escape, Return, Z, X のいずれかです。"};
    // Return may ask for a company, a name or a yes, which the line has to supply, so it goes
    // through press_return. The other keys need nothing more and go straight to on_key.
    if (k == GameKey::enter) press_return(c);
    else show_boxes(c.events, on_key(c.game, k).boxes);
    return RunOutcome::finished;
}

RunOutcome do_mode(const Context& c) {
    MapMode mode = MapMode::none;
    // The two build modes are known words but are refused here, as they need a building or a
    // landmark picked first; the actions "build" and "build_landmark" do that.
    if (!parse_map_mode(text_member(c, "mode"), mode) || mode == MapMode::build || mode == MapMode::build_landmark)
        throw ScriptError{"\"mode\" は transfer, acquire, rename, delete, expand, upgrade のいずれかです。"};
    set_mode(c.game, mode);
    return RunOutcome::finished;
}

RunOutcome do_build(const Context& c) {
    const std::string name = text_member(c, "building");
    // The tile is optional, but only as a pair: without it the line just presses the button and
    // leaves the placing to a later "click".
    const bool has_x = c.line.contains("x"), has_y = c.line.contains("y");
    if (has_x != has_y) throw ScriptError{"\"x\" と \"y\" は両方指定してください。"};
    const int x = has_x ? coordinate_member(c, "x") : 0;
    const int y = has_y ? coordinate_member(c, "y") : 0;
    // Called for its check alone, since click_tile reads the answer again. Coordinates and answer
    // are tested before the button is pressed, so a mistake in them leaves the game as it was.
    if (has_x) answer_member(c);
    if (!press_build_button(c.game, name)) throw ScriptError{"「" + name + "」の建設ボタンはありません。"};
    if (has_x) click_tile(c, x, y);
    return RunOutcome::finished;
}

RunOutcome do_upgrade(const Context& c) {
    const int x = coordinate_member(c, "x");
    const int y = coordinate_member(c, "y");
    // The value is dropped: the call throws on a bad "answer" before the mode is changed, and
    // click_tile reads it again.
    answer_member(c);
    // A mode that is already on is left alone, so several upgrade lines in a row call set_mode
    // once as long as the mode stays on.
    if (c.game.modes.current_mode != MapMode::upgrade) set_mode(c.game, MapMode::upgrade);
    click_tile(c, x, y);
    return RunOutcome::finished;
}

/// The research dialog: select a listed technology and press "研究開始", which must be enabled.
RunOutcome do_research(const Context& c) {
    const std::string tech = text_member(c, "tech");
    // Requested with the technology selected, so that the button's state and the reason for a
    // disabled one speak of this entry.
    const Request<ResearchView> request = request_research(c.game, tech);
    if (!request.choice->offers(tech)) throw ScriptError{"「" + tech + "」は研究開発の一覧にありません。"};
    require_enabled(request, kResearchButton);
    show_boxes(c.events, research(c.game, tech).boxes);
    return RunOutcome::finished;
}

/// The landmark dialog: select a listed landmark, press "建設開始", then click the top-left tile.
RunOutcome do_build_landmark(const Context& c) {
    const std::string name = text_member(c, "name");
    // The coordinates are read before placement starts, so a bad one does not leave the game
    // waiting for a landmark's tile.
    const int x = coordinate_member(c, "x");
    const int y = coordinate_member(c, "y");
    const Request<LandmarkView> request = request_landmark(c.game, name);
    if (!request.choice->offers(name)) throw ScriptError{"「" + name + "」は巨大プロジェクトの一覧にありません。"};
    require_enabled(request, kLandmarkButton);
    start_landmark_placement(c.game, name);
    // Goes through the same click as any other tile, so a question asked at this point is answered
    // from the line as well.
    click_tile(c, x, y);
    return RunOutcome::finished;
}

/// Return in the current mode: what it asks is answered from the line (`to` for the subsidiary
/// or the destination, `name` for the new name, `answer` for the question, shown as its box).
/// A choice the box or dialog does not offer is a script error.
void press_return(const Context& c) {
    // The game says what Return needs in the current mode; the switch fetches just that from the
    // line, and request and answer go to on_key together.
    const ReturnRequest request = return_key_request(c.game);
    // Starts with nothing picked and the answer no; a case fills in only the part that was asked
    // for.
    ReturnAnswer answer{request, std::nullopt, false};
    switch (request.quote.ask) {
        case ReturnAsk::nothing:
            break;
        case ReturnAsk::subsidiary:
            answer.picked = text_member(c, "to");
            require_offered(*request.choice, *answer.picked, "譲渡先の子会社");
            break;
        case ReturnAsk::destination:
            answer.picked = text_member(c, "to");
            require_offered(*request.choice, *answer.picked, "移譲先");
            break;
        case ReturnAsk::name:
            // A new name is free text with no list to compare it with, so only the length limit of
            // a text box applies here.
            answer.picked = text_member(c, "name");
            break;
        case ReturnAsk::confirm:
            answer.yes = ask(c, *request.question);
            break;
    }
    // Reached also when nothing was asked; the key is then pressed with the empty answer.
    show_boxes(c.events, on_key(c.game, GameKey::enter, answer).boxes);
}

/// Enters a selection mode (unless it is on), clicks the listed tiles, then presses Return.
RunOutcome select_tiles_and_return(const Context& c, MapMode mode) {
    if (c.game.modes.current_mode != mode) set_mode(c.game, mode);
    const Json& tiles = member(c, "tiles");
    if (!tiles.is_array()) throw ScriptError{"\"tiles\" は [[x, y], …] で指定してください。"};
    // Each pair is checked just before its own click. A bad pair therefore ends the line with the
    // tiles before it already clicked and Return not pressed.
    for (const Json& t : tiles) {
        // The order matters: the size is tested before the elements are read and the types before
        // the values, since || stops at the first test that fails. `[3]` or `["3", 4]` thus ends
        // in the message below and not in a JSON exception.
        if (!t.is_array() || t.size() != 2 || !t[0].is_number_integer() || !t[1].is_number_integer() ||
            t[0].get<std::int64_t>() < 0 || t[0].get<std::int64_t>() >= kMapSize || t[1].get<std::int64_t>() < 0 ||
            t[1].get<std::int64_t>() >= kMapSize)
            throw ScriptError{"\"tiles\" の座標は 0 から " + std::to_string(kMapSize - 1) + " の整数の組です。"};
        // One "answer" serves the whole line: the clicks read it, and so does Return when it asks
        // for a confirmation.
        click_tile(c, static_cast<int>(t[0].get<std::int64_t>()), static_cast<int>(t[1].get<std::int64_t>()));
    }
    press_return(c);
    return RunOutcome::finished;
}

RunOutcome do_transfer(const Context& c) { return select_tiles_and_return(c, MapMode::transfer); }

RunOutcome do_bulk_transfer(const Context& c) {
    const Json& criteria = member(c, "criteria");
    if (!criteria.is_array()) throw ScriptError{"\"criteria\" は [[\"category\", …], [\"name\", …]] で指定してください。"};
    // The request without ticks gives the list that the criteria are checked against; the one
    // below, with the ticks, tells whether a subsidiary must be chosen.
    const std::vector<TransferDialogEntry> entries = request_bulk_transfer(c.game).quote;
    std::vector<TransferCriterion> ticked;
    for (const Json& t : criteria) {
        if (!t.is_array() || t.size() != 2 || !t[0].is_string() || !t[1].is_string())
            throw ScriptError{"\"criteria\" の各項目は [種類, 値] の文字列の組です。"};
        const TransferCriterion want{t[0].get<std::string>(), t[1].get<std::string>()};
        // Kind and value are compared as one pair, so a value listed under "name" is not found
        // when the script gives it as a "category".
        if (std::none_of(entries.begin(), entries.end(), [&](const TransferDialogEntry& e) { return e.criterion == want; }))
            throw ScriptError{"[" + want.first + ", " + want.second + "] は事業譲渡の一覧にありません。"};
        ticked.push_back(want);
    }
    const Request<std::vector<TransferDialogEntry>> asked = request_bulk_transfer(c.game, ticked);
    // Stays empty when the ticked entries bring no choice; a "to" on the line is then ignored.
    std::optional<std::string> to;
    if (asked.choice) {
        to = text_member(c, "to");
        require_offered(*asked.choice, *to, "譲渡先の子会社");
    }
    show_boxes(c.events, execute_bulk_transfer(c.game, ticked, to).boxes);
    return RunOutcome::finished;
}

RunOutcome do_acquire(const Context& c) { return select_tiles_and_return(c, MapMode::acquire); }

RunOutcome do_rename_buildings(const Context& c) { return select_tiles_and_return(c, MapMode::rename); }

RunOutcome do_delete_buildings(const Context& c) { return select_tiles_and_return(c, MapMode::remove); }

/// The brand dialog: the name and the cost field as typed (untouched: empty and "50000"), then 創設.
RunOutcome do_create_brand(const Context& c) {
    const std::string name = optional_text(c, "name", {});
    const std::string cost = optional_text(c, "cost", kBrandCostStartText);
    // The request carries the texts as typed, so a refusal can depend on them; create_brand runs
    // only when there is none.
    if (refused(c, request_create_brand(c.game, name, cost))) return RunOutcome::finished;
    show_boxes(c.events, create_brand(c.game, name, cost).boxes);
    return RunOutcome::finished;
}

RunOutcome do_save(const Context& c) {
    const std::string file = text_member(c, "file");
    const SaveReport saved = save_and_report(c.game, file);
    // A failed save is no script error: the detail goes to standard error, which keeps standard
    // output to one JSON object per line, the boxes go out as events and the script continues.
    if (!saved.ok) std::cerr << saved.console_detail << '\n';
    show_boxes(c.events, saved.result.boxes);
    return RunOutcome::finished;
}

RunOutcome do_recolor(const Context& c) {
    const std::string which = text_member(c, "which");
    if (which != "player" && which != "sub") throw ScriptError{"\"which\" は player か sub で指定してください。"};
    const std::string color = text_member(c, "color");
    // Tested here so that set_group_color receives only a text that is_color_text accepts;
    // anything else stops the script.
    if (!is_color_text(color)) throw ScriptError{"\"color\" は \"#rrggbb\" で指定してください。"};
    set_group_color(c.game, which == "player" ? GroupColor::player : GroupColor::sub, color);
    return RunOutcome::finished;
}

// A template on the length, because the tab lists and the sort orders are arrays of their own
// sizes.
template <std::size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Expects a tab that do_report has found in kOverviewTabs. The last branch relies on this: it
// takes whatever tab is left as the office table without comparing the name.
void report_overview(const Context& c, const std::string& tab) {
    const Game& game = c.game;
    const std::string_view screen = "overview";
    if (tab == "会社情報") {
        // Read for this tab only, so a "sort" on a line for another tab is ignored.
        const std::string sort = optional_text(c, "sort", kCompanySortOrders[0]);
        if (!listed(kCompanySortOrders, sort)) throw ScriptError{"「" + sort + "」は並び順の選択肢にありません。"};
        c.events.table(screen, tab, company_info_view(game, sort));
    } else if (tab == "組織図") {
        c.events.table(screen, tab, group_tree_view(game));
    } else if (tab == "全企業比較") {
        c.events.chart(screen, tab, all_companies_chart(game, c.securities_colors));
    } else if (tab == "市場占有率") {
        // This tab can hold several charts, and each goes out as an event of its own under the
        // same tab name.
        for (const ChartView& chart : market_share_charts(game)) c.events.chart(screen, tab, chart);
    } else if (tab == "倒産企業") {
        c.events.table(screen, tab, bankrupt_view(game));
    } else if (tab == "重要ログ") {
        c.events.table(screen, tab, log_view(game));
    } else {
        c.events.table(screen, tab, office_mgmt_view(game));
    }
}

void report_stock_chart(const Context& c, const std::string& tab, ChartPeriod period) {
    const std::string_view screen = "stock_chart";
    // The third tab covers all companies and returns here, so "market" is read for the other tabs
    // only.
    if (tab == kStockChartTabs[2]) {
        for (const ChartView& chart : all_companies_charts(c.game.data, period)) c.events.chart(screen, tab, chart);
        return;
    }
    // The tab is known to be in kStockChartTabs and is not the third, so whatever is not the first
    // is taken as market capitalisation.
    const HistoryKind kind = tab == kStockChartTabs[0] ? HistoryKind::stock_price : HistoryKind::market_cap;
    // The default follows the kind of chart, and market_of_key is given the kind too, so a market
    // that one tab accepts may be refused on the other.
    const std::string key = optional_text(c, "market", std::string(words_of(kMarketClassWords, default_market(kind)).key));
    const std::optional<MarketClass> market = market_of_key(kind, key);
    if (!market) throw ScriptError{"「" + key + "」は「" + tab + "」の市場の選択肢にありません。"};
    c.events.chart(screen, tab, stock_chart(c.game.data, *market, period));
}

RunOutcome do_report(const Context& c) {
    const std::string screen = text_member(c, "screen");
    const std::string tab = text_member(c, "tab");
    // Checked for both screens although only the stock charts use it, so a misspelt period stops
    // an overview line as well.
    const std::string period_text = optional_text(c, "period", "long");
    if (period_text != "short" && period_text != "long") throw ScriptError{"\"period\" は short か long で指定してください。"};
    const ChartPeriod period = period_text == "short" ? ChartPeriod::short_term : ChartPeriod::long_term;
    if (screen == "overview") {
        if (!listed(kOverviewTabs, tab)) throw ScriptError{"「" + tab + "」は概要画面のタブにありません。"};
        report_overview(c, tab);
    } else if (screen == "stock_chart") {
        if (!listed(kStockChartTabs, tab)) throw ScriptError{"「" + tab + "」は株価グラフ画面のタブにありません。"};
        report_stock_chart(c, tab, period);
    } else {
        throw ScriptError{"\"screen\" は overview か stock_chart で指定してください。"};
    }
    return RunOutcome::finished;
}

using Handler = RunOutcome (*)(const Context&);

// Maps the word after "do" to its handler, so a new action needs a function of the Handler type
// and an entry here. The table is built on first use and kept to the end of the program. Its keys
// are views of string literals, which live as long.
const std::unordered_map<std::string_view, Handler>& handlers() {
    static const std::unordered_map<std::string_view, Handler> table{
        {"month", do_month},
        {"switch_company", do_switch_company},
        {"buy_shares", do_buy_shares},
        {"sell_other_stock", do_sell_other_stock},
        {"sell_subsidiary", do_sell_subsidiary},
        {"create_sales_office", do_create_sales_office},
        {"integrate_sales_office", do_integrate_sales_office},
        {"issue_stock", do_issue_stock},
        {"sell_stock", do_sell_stock},
        {"buyback", do_buyback},
        {"loan", do_loan},
        {"repay_loan", do_repay_loan},
        {"click", do_click},
        {"key", do_key},
        {"mode", do_mode},
        {"build", do_build},
        {"upgrade", do_upgrade},
        {"transfer", do_transfer},
        {"bulk_transfer", do_bulk_transfer},
        {"acquire", do_acquire},
        {"rename_buildings", do_rename_buildings},
        {"delete_buildings", do_delete_buildings},
        {"research", do_research},
        {"build_landmark", do_build_landmark},
        {"create_brand", do_create_brand},
        {"save", do_save},
        {"create_subsidiary", do_create_subsidiary},
        {"create_joint_venture", do_create_joint_venture},
        {"create_player_company", do_create_player_company},
        {"rename_company", do_rename_company},
        {"merge_into_main", do_merge_into_main},
        {"merge_sub_companies", do_merge_sub_companies},
        {"transfer_funds", do_transfer_funds},
        {"recolor", do_recolor},
        {"report", do_report},
    };
    return table;
}

}  // namespace

// main also calls this, with 0 for an error that belongs to no line; the script's lines count from
// 1.
void emit_error(const std::string& text, std::size_t line) {
    nlohmann::ordered_json e;
    e["event"] = "error";
    e["text"] = text;
    if (line > 0) e["line"] = line;
    emit(e);
}

// Passes up to n months and stops early at a victory or defeat. The events of a month keep a fixed
// order: the year-end report, the outcome's box, then the month event with the date reached. The
// month that ends the game still gets its month event, as the return comes after it. With n at
// zero nothing passes and the result is finished.
RunOutcome run_months(Game& game, SimEvents& events, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) {
        const MonthOutcome outcome = pass_month(game);
        // year_closed keeps a report held over from an earlier year from being printed again, and
        // the second test guards the dereference.
        if (outcome.year_closed && game.year_end_report) events.year_end(*game.year_end_report);
        const RunOutcome result = month_outcome(events, outcome);
        events.month(game.data.game_year, game.data.game_month);
        if (result != RunOutcome::finished) return result;
    }
    return RunOutcome::finished;
}

// Plays one line at a time, so standard input can be followed as it arrives. A line that is not
// blank or a comment must parse as an object, hold a text under "do" and name a handler, which
// turns the other members into requests and actions on the game. The first line that fails ends
// the run, and so does a month that decides the game; what was done until then stays done. An
// empty script finishes normally.
RunOutcome run_script(Game& game, SimEvents& events, std::istream& script, std::uint64_t screen_seed) {
    // Created outside the loop, so that all reports of one run draw on the same colours.
    SecuritiesColors securities_colors(screen_seed);
    std::string line;
    std::size_t number = 0;
    while (std::getline(script, line)) {
        // Counted before blank lines and comments are skipped, so the number in an error matches
        // the line in the file.
        ++number;
        if (blank_or_comment(line)) continue;
        // No callback and no exceptions: malformed JSON comes back as a discarded value, which the
        // next test turns into an error event.
        const Json action = Json::parse(line, nullptr, false);
        if (action.is_discarded() || !action.is_object()) {
            emit_error("スクリプトの行がJSONオブジェクトではありません。", number);
            return RunOutcome::failed;
        }
        auto it = action.find("do");
        if (it == action.end() || !it->is_string()) {
            emit_error("スクリプトの行に \"do\" がありません。", number);
            return RunOutcome::failed;
        }
        const std::string name = it->get<std::string>();
        const auto handler = handlers().find(name);
        if (handler == handlers().end()) {
            emit_error("不明な操作です: " + name, number);
            return RunOutcome::failed;
        }
        try {
            const RunOutcome outcome = handler->second(Context{game, events, action, securities_colors});
            // Only "month" can bring back a victory or defeat; the lines after it are then not
            // played.
            if (outcome != RunOutcome::finished) return outcome;
        } catch (const ScriptError& e) {
            // Only ScriptError is caught, as it marks a mistake in the line; any other exception
            // passes on to the caller.
            emit_error(name + ": " + e.text, number);
            return RunOutcome::failed;
        }
    }
    return RunOutcome::finished;
}

}  // namespace mg::sim
