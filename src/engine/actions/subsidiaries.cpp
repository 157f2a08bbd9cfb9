// Founding the four kinds of subsidiary and joint ventures with a rival.
#include "actions/subsidiaries.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "state/share_counts.hpp"
#include "state/value_ranges.hpp"
#include "text/format.hpp"
#include "text/number_input.hpp"

namespace mg {

namespace {

// Founds companies for the current company in two steps that share the same game data. A request
// function works out the dialog's choice, slider, labels and refusal from a const game, and the
// matching create function runs that request again, so its verdict rests on the state at
// acceptance. Only when every check has passed does the create function take the cash, fill a
// company record, store it under its name among the subsidiaries and start its price and market
// value series. Each create function also asks first whether there is room for another company,
// because nothing may be paid for a company that cannot be stored.
constexpr std::int64_t kSliderCap = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kDefaultCapital = 100000;

// The test is written as a negated comparison so that a cash value that is not a number also gives
// 0, along with zero and negative cash. The cap is applied while the value is still a double,
// which keeps the cast in range. Cash of 1234.9 gives 1234.
std::int64_t whole_cash(double cash) {
    if (!(cash > 0)) return 0;
    return static_cast<std::int64_t>(std::min(std::floor(cash), static_cast<double>(kSliderCap)));
}

void refused(Game& game, std::string_view text) { game.events().status(text); }

/// The warning box of a founding refused because the game holds as many companies as a save file does.
ActionResult company_limit_refusal() { return ActionResult::box(BoxKind::warning, "エラー", company_limit_text()); }

/// The shares of a joint venture: the whole part of its total capital ÷ 100 (the partner's part
/// comes from the percentage, so 7,000,000 at 14 % make 49,999,999.99999999 yen: 500,000 shares).
std::int64_t joint_venture_shares(double total) { return whole_shares(total / 100); }

}  // namespace

std::string_view subsidiary_dialog_title(SubsidiaryKind kind) { return words_of(kSubsidiaryKindWords, kind).name; }

// Works from the game alone, without the typed texts. The one refusal here concerns a chain-store
// operator without brands, and create_subsidiary relies on it to stop such a founding.
Request<SubsidiaryQuote> request_create_subsidiary(const Game& game, SubsidiaryKind kind) {
    Request<SubsidiaryQuote> request;
    if (kind == SubsidiaryKind::chain_store) {
        Choice brands{std::string(subsidiary_dialog_title(kind)), std::string(kSubBrandLabel), {}, 0};
        for (const auto& [name, brand] : game.data.restaurant_brands) brands.entries.push_back(name);
        if (brands.entries.empty()) return refused_with_status<SubsidiaryQuote>(std::string(kNoBrandForChain));
        request.choice = std::move(brands);
    }
    const std::int64_t most = whole_cash(game.data.current_company().cash);
    // The start is lowered to the maximum so that it lies inside the range: cash of 40,000 gives 0
    // to 40,000 starting at 40,000, and a company without cash gets 0 for all three.
    request.slider = SliderRange{0, most, std::min(kDefaultCapital, most)};
    return request;
}

// Zero is accepted here because it is a valid slider position, although create_subsidiary refuses
// a capital of 0.
std::optional<std::int64_t> capital_slider_for_text(std::string_view text, std::int64_t slider_max) {
    const NumberParse n = parse_whole_number(text);
    if (!n.ok || n.value < 0 || n.value > slider_max) return std::nullopt;
    return n.value;
}

void drop_series(GameData& data, std::string_view name) {
    // Walks both histories and every category in them, because the earlier bearer of the name may
    // have been filed under another family than the new one.
    for (HistorySeries* series : {&data.stock_price_history, &data.market_cap_history})
        for (auto& [category, companies] : *series) companies.erase(name);
}

void start_fresh_series(GameData& data, Family family, std::string_view name, double price, double market_cap) {
    drop_series(data, name);
    // The categories are made sure of before the lookups below, and the old series are dropped
    // before the new ones are set, since dropping afterwards would erase the fresh points too.
    // Each series then begins with a single value.
    data.ensure_history_categories();
    const std::string_view category = GameData::category_of(family);
    data.stock_price_history[category].set(name, {price});
    data.market_cap_history[category].set(name, {market_cap});
}

// Checks run from the general to the particular: the kind's own refusal, room for a company, the
// typed input, then the cash. All of them come before the first change, so a refusal leaves the
// game as it was.
ActionResult create_subsidiary(Game& game, SubsidiaryKind kind, std::string_view name, std::string_view capital_text,
                               std::string_view shares_text, std::string_view brand) {
    GameData& data = game.data;
    ActionResult result;
    if (const Request<SubsidiaryQuote> now = request_create_subsidiary(game, kind); now.refused())
        return refuse(game, *now.refusal);
    if (!room_for_another_company(data)) return company_limit_refusal();
    const NumberParse capital = parse_whole_number(capital_text);
    const NumberParse shares = parse_whole_number(shares_text);
    // The brand matters for a chain-store operator only; for the other three kinds any text passes
    // and is ignored. The brand must still exist now, not just when the dialog listed it.
    const bool brand_ok = kind != SubsidiaryKind::chain_store || data.restaurant_brands.contains(brand);
    // more shares than a save holds are refused like any other number out of place
    if (!capital.ok || !shares.ok || name.empty() || capital.value <= 0 || shares.value <= 0 || shares.value > kMaxCount ||
        !brand_ok || data.name_taken(name)) {
        refused(game, kCheckInput);
        return result;
    }
    const double amount = static_cast<double>(capital.value);
    // The typed capital is measured against the founder's cash itself, not against the slider's
    // maximum. A missing founder record is answered with the same text as a lack of cash. Capital
    // equal to the cash is accepted and leaves 0.
    CompanyRecord* founder = data.current_company_record();
    if (!founder || amount > founder->cash) {
        refused(game, kCashShort);
        return result;
    }
    // Nothing after this line can refuse, so the payment is followed by the founding in every
    // case.
    founder->cash -= amount;
    data.complete_current_company();

    // The share count was checked to be above 0, so the division is defined. 100,000 yen over
    // 1,000 shares give a price of 100, and price times shares is the capital again, which is why
    // the capital serves as the first market value below.
    const double price = amount / static_cast<double>(shares.value);
    CompanyRecord rec;
    rec.name = std::string(name);
    rec.cash = amount;
    rec.stock_price = price;
    rec.total_stocks = shares.value;
    rec.last_stock_price = price;
    rec.start_year = data.game_year;
    rec.parent_company = data.current_player_company_name;
    rec.ownership.set(data.current_player_company_name, 1.0);
    rec.is_investment = kind == SubsidiaryKind::investment;
    rec.is_securities = kind == SubsidiaryKind::securities;
    rec.status = std::string(kActive);
    rec.owned_stocks_is_record = true;
    rec.is_real_estate = kind == SubsidiaryKind::real_estate;
    rec.is_chain_store = kind == SubsidiaryKind::chain_store;
    using K = CompanyKey;
    // The keys name the fields the record counts as having. The kind flags are listed whichever
    // kind is founded, so the flags that are false are present too. A field added to new
    // subsidiaries needs its key here as well.
    rec.keys.add({K::name, K::cash, K::stock_price, K::total_stocks, K::last_annual_sales, K::last_stock_price,
                  K::start_year, K::parent_company, K::ownership, K::is_investment, K::is_securities, K::status,
                  K::annual_sales, K::owned_stocks, K::is_real_estate, K::is_chain_store, K::last_takeover_year,
                  K::loan_data});
    // Only a chain-store operator gets the brand field and its key; the other kinds go without
    // both.
    if (kind == SubsidiaryKind::chain_store) {
        rec.specialty_brand = std::string(brand);
        rec.keys.add(K::specialty_brand);
    }
    // The record is moved away here and must not be read afterwards; the lines below use the name
    // argument and the local figures instead.
    data.sub_companies_data.set(name, std::move(rec));
    start_fresh_series(data, Family::sub, name, price, amount);

    game.events().status("子会社「" + std::string(name) + "」を設立しました。");
    game.events().panel_changed();
    game.events().companies_changed();
    result.changed = true;
    return result;
}

// Two verdicts are formed independently: whether the button is enabled, from the money, and the
// refusal, from the names. Both can hold at once, so a caller has to look at each.
Request<JointVentureQuote> request_joint_venture(const Game& game, const JointVentureInput& input) {
    Request<JointVentureQuote> request;
    Choice partners{std::string(kJointVentureTitle), std::string(kJointVenturePartnerLabel), {}, 0};
    for (const auto& [name, rec] : game.data.rival_companies)
        if (rec.active()) partners.entries.push_back(name);
    request.choice = std::move(partners);
    request.slider = SliderRange{kJointVentureMinPercent, kJointVentureMaxPercent, kJointVentureStartPercent};

    JointVentureQuote& quote = request.quote;
    const int percent = input.percent;
    quote.ratio_label = "出資比率: あなた " + std::to_string(percent) + "% / パートナー " +
                        std::to_string(100 - percent) + "%";
    quote.partner_label = "パートナーの出資額: ¥0";
    // Disabled with a partner part of ¥0 is the starting state, and it stays so when the
    // investment cannot be read or the percentage lies outside 10 to 90.
    request.enabled = false;
    const NumberParse a = parse_whole_number(input.investment_text);
    if (a.ok && percent >= kJointVentureMinPercent && percent <= kJointVentureMaxPercent) {
        const double p = static_cast<double>(percent) / 100;
        const double invested = static_cast<double>(a.value);
        // The player's part divided by its fraction is the whole, and the rest falls to the
        // partner: 10,000,000 at 40 % make 25,000,000 in all, so the partner pays 15,000,000. The
        // range check above keeps the fraction at 0.1 or more, so there is no division by zero.
        const double b = invested / p - invested;
        quote.investment = a.value;
        quote.partner_investment = b;
        quote.partner_label = "パートナーの出資額: " + format_yen(b);
        const CompanyRecord* rival = game.data.rival_companies.find(input.partner);
        // The partner is looked up by name and may be missing, so the pointer is tested before its
        // fields are read. An investment of 0 or less keeps the button disabled, as does a venture
        // with more shares than the count limit.
        request.enabled = game.data.current_company().cash >= invested && rival && rival->active() && rival->cash >= b && a.value > 0 &&
                          joint_venture_shares(invested + b) <= kMaxCount;
    }
    if (!request.enabled) request.disabled_reason = quote.partner_label;
    if (input.name.empty() || input.partner.empty() || game.data.name_taken(input.name))
        request.refusal = Refusal{{{BoxKind::warning, "エラー", "会社名が無効か、すでに存在します。"}}, {}};
    return request;
}

ActionResult create_joint_venture(Game& game, const JointVentureInput& input) {
    GameData& data = game.data;
    ActionResult result;
    if (!room_for_another_company(data)) return company_limit_refusal();
    // Months may have passed since the dialog asked: the name must still be free and both
    // parties must still be able to pay.
    const Request<JointVentureQuote> now = request_joint_venture(game, input);
    // The name refusal is answered before the money, so a taken name shows its box even when cash
    // is short as well. Every other cause of a disabled button, a partner no longer active among
    // them, ends in the cash text below.
    if (now.refused()) return refuse(game, *now.refusal);
    if (!now.enabled) {
        refused(game, kCashShort);
        return result;
    }
    const std::string_view partner = input.partner;
    const std::string_view name = input.name;
    const int percent = input.percent;
    const double a = static_cast<double>(now.quote.investment);
    const double b = now.quote.partner_investment;
    const double p = static_cast<double>(percent) / 100;
    const double total = a + b;
    CompanyRecord* founder = data.current_company_record();
    // Leaves before either party has paid.
    if (!founder) return result;
    founder->cash -= a;
    data.complete_current_company();
    // The lookup can be dereferenced because an enabled request means that this partner was found
    // and active a moment ago, with nothing removed since.
    CompanyRecord& rival = *data.rival_companies.find(partner);
    rival.cash -= b;
    rival.keys.add(CompanyKey::cash);

    CompanyRecord rec;
    rec.name = std::string(name);
    rec.cash = total;
    rec.stock_price = 100.0;
    // The price is fixed at 100 yen and the share count follows from it, the reverse of a
    // subsidiary, where the typed count sets the price. A total of 25,000,000 gives 250,000
    // shares.
    rec.total_stocks = joint_venture_shares(total);
    rec.last_stock_price = 100.0;
    rec.start_year = data.game_year;
    // At exactly 50 % the current company becomes the parent; at 49 % the partner does. The parent
    // also decides whether transfer_candidates offers the venture as a receiver of buildings.
    rec.parent_company = p >= 0.5 ? data.current_player_company_name : std::string(partner);
    rec.ownership.set(data.current_player_company_name, p);
    // The partner's part is taken as the remainder, so the two holdings make up the whole company.
    rec.ownership.set(partner, 1 - p);
    rec.is_investment = true;
    rec.is_joint_venture = true;
    rec.status = std::string(kActive);
    using K = CompanyKey;
    rec.keys.add({K::name, K::cash, K::stock_price, K::total_stocks, K::last_annual_sales, K::last_stock_price,
                  K::start_year, K::parent_company, K::ownership, K::is_investment, K::is_joint_venture, K::status,
                  K::annual_sales, K::loan_data});
    data.sub_companies_data.set(name, std::move(rec));
    start_fresh_series(data, Family::sub, name, 100.0, total);

    game.events().status("「" + std::string(partner) + "」と合弁会社「" + std::string(name) + "」を設立しました。");
    game.events().panel_changed();
    game.events().companies_changed();
    result.changed = true;
    return result;
}

}  // namespace mg
