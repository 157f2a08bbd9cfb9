// Building the group: founding subsidiaries, joint ventures and directly run companies,
// renaming, both kinds of merger, fund transfers.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "actions/fund_transfer.hpp"
#include "actions/group_companies.hpp"
#include "views/stock_charts.hpp"
#include "actions/subsidiaries.hpp"
#include "recording_events.hpp"
#include "state/save_file.hpp"
#include "state_builder.hpp"

namespace mg {
namespace {

using test::Holders;
using test::ownership_of;
using test::RecordingEvents;
using test::StateBuilder;
using Json = nlohmann::ordered_json;

// The view covers a string literal, so kMain.data() ends in a NUL and can be passed where a const
// char* is expected, as the joint venture test does.
constexpr std::string_view kMain = "マロウ本社";

// Two snapshots are compared as text, so a refused action that still touched a saved member shows
// up as a difference. The current company's cash is appended separately because tests reach it
// through current_company() as well as through the stored record.
std::string snapshot(const Game& game) { return save_to_string(game.data, game.map) + "|" + std::to_string(game.data.current_company().cash); }

struct Fixture {
    Game game;
    RecordingEvents events;
    // The game receives the address of this object's own recorder, so a fixture has to stay where
    // it was built. A copy would carry a game that still reports to the first fixture's recorder.
    explicit Fixture(Game g) : game(std::move(g)) { game.set_events(&events); }
    // With nothing reported yet this gives an empty string, so a test fails on the comparison
    // instead of calling back() on an empty list.
    std::string last_status() const { return events.statuses.empty() ? std::string() : events.statuses.back(); }
};

// Compares holders position by position, so their order counts as well as their shares. Shares get
// a tolerance because merged stakes are floating-point sums: 0.7 + 0.1, for instance, is not
// exactly 0.8.
void expect_holders(const GameData& data, std::string_view name, const Holders& expected) {
    const Holders actual = ownership_of(data, name);
    // The size check has to be an ASSERT: it leaves this helper before the loop can index past the
    // end of a shorter list. It does not end the calling test, which goes on with its next line.
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].first, expected[i].first) << name;
        EXPECT_NEAR(actual[i].second, expected[i].second, 1e-12) << name << " " << actual[i].first;
    }
}

// The order is tested as well as the set of keys, so a member added at another point of the
// founding code breaks the expectations below.
std::vector<CompanyKey> keys_of(const CompanyRecord& rec) { return rec.keys.order(); }

TEST(CreateSubsidiary, RecordCashAndSeriesAsFounded) {
    Fixture f(StateBuilder(kMain, 5000000).game());
    f.game.data.game_year = 3;
    // Capital and share count arrive as the text typed into the dialog. 1,000,000 over 3 shares
    // gives a price that does not come out even, which shows that the price is kept unrounded.
    ASSERT_TRUE(create_subsidiary(f.game, SubsidiaryKind::securities, "丸証券", "1000000", "3").changed);
    EXPECT_EQ(f.last_status(), "子会社「丸証券」を設立しました。");
    EXPECT_EQ(f.game.data.current_company().cash, 4000000);
    EXPECT_EQ(f.game.data.player_companies.find(kMain)->cash, 4000000);  // stored at once
    const CompanyRecord& sub = *f.game.data.sub_companies_data.find("丸証券");
    EXPECT_DOUBLE_EQ(sub.stock_price, 1000000.0 / 3);
    EXPECT_EQ(sub.total_stocks, 3);
    EXPECT_EQ(sub.start_year, 3);
    EXPECT_EQ(sub.parent_company, kMain);
    EXPECT_EQ(ownership_of(f.game.data, "丸証券"), (Holders{{std::string(kMain), 1.0}}));
    EXPECT_TRUE(sub.is_securities && !sub.is_investment && !sub.is_real_estate && !sub.is_chain_store);
    using K = CompanyKey;
    // The flags for the other kinds are present even though they are false here. A chain store
    // adds specialty_brand after these, and a joint venture has a shorter list of its own.
    EXPECT_EQ(keys_of(sub), (std::vector<K>{K::name, K::cash, K::stock_price, K::total_stocks, K::last_annual_sales,
                                            K::last_stock_price, K::start_year, K::parent_company, K::ownership,
                                            K::is_investment, K::is_securities, K::status, K::annual_sales,
                                            K::owned_stocks, K::is_real_estate, K::is_chain_store,
                                            K::last_takeover_year, K::loan_data}));
    // Each series starts with one entry: the price per share here, and the whole capital as market
    // cap below. Exact comparison works because the expected price comes from the same division.
    EXPECT_EQ(*f.game.data.stock_price_history[kCategorySub].find("丸証券"), std::vector<double>{1000000.0 / 3});
    EXPECT_EQ(*f.game.data.market_cap_history[kCategorySub].find("丸証券"), std::vector<double>{1000000});
    // Saved form: owned_stocks is an empty record.
    EXPECT_NE(save_to_string(f.game.data, f.game.map).find("\"owned_stocks\": {}"), std::string::npos);
}

TEST(CreateSubsidiary, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        const char* capital;
        const char* shares;
        const char* status;
    };
    // The company has 50,000 in cash. "1,000,000" would be too much if it were read as a number,
    // yet the input message is expected: separators make the text invalid, and that is reported
    // ahead of short cash. The last row is valid input and exceeds the cash by 1.
    const Case cases[] = {
        {"", "100000", "1000", "入力内容を確認してください。"},
        {"新子", "1,000,000", "1000", "入力内容を確認してください。"},
        {"新子", "0", "1000", "入力内容を確認してください。"},
        {"新子", "100000", "-5", "入力内容を確認してください。"},
        {"新子", "abc", "1000", "入力内容を確認してください。"},
        {"第二", "100000", "1000", "入力内容を確認してください。"},  // a directly run company's name
        {"ライバル", "100000", "1000", "入力内容を確認してください。"},
        {"新子", "50001", "1000", "現金が不足しています。"},
    };
    for (const Case& c : cases) {
        // A new game for each row keeps one case from affecting the next, and gives the snapshot a
        // state in which nothing has been founded.
        Fixture f(StateBuilder(kMain, 50000).player("第二", 10).rival("ライバル", 10).game());
        const std::string before = snapshot(f.game);
        EXPECT_FALSE(create_subsidiary(f.game, SubsidiaryKind::investment, c.name, c.capital, c.shares).changed);
        EXPECT_EQ(f.last_status(), c.status) << c.name << " " << c.capital;
        EXPECT_EQ(snapshot(f.game), before);
    }
}

TEST(CreateSubsidiary, DialogStartAndChainStoreBrands) {
    Fixture f(StateBuilder(kMain, 40000).game());
    Request<SubsidiaryQuote> q = request_create_subsidiary(f.game, SubsidiaryKind::real_estate);
    // The three numbers are minimum, maximum and starting position. The suggested capital of
    // 100000 lies above the 40000 in cash, so the slider starts at its maximum while the text
    // field keeps the larger figure.
    EXPECT_EQ(q.slider, (SliderRange{0, 40000, 40000}));
    EXPECT_FALSE(q.choice);
    EXPECT_EQ(q.quote.capital_text, "100000");  // accepting unchanged reports short cash
    create_subsidiary(f.game, SubsidiaryKind::real_estate, "子", q.quote.capital_text, q.quote.shares_text);
    EXPECT_EQ(f.last_status(), "現金が不足しています。");
    // Typed text moves the slider when it is a plain number within the cash. 40001 is one too many
    // and "1万" is not all digits, so both give no position.
    EXPECT_EQ(capital_slider_for_text("30000", 40000), 30000);
    EXPECT_EQ(capital_slider_for_text("40001", 40000), std::nullopt);
    EXPECT_EQ(capital_slider_for_text("1万", 40000), std::nullopt);

    EXPECT_EQ(request_create_subsidiary(f.game, SubsidiaryKind::chain_store).refusal,
              (Refusal{{}, "先に飲食ブランドを創設してください。"}));
    // Founding repeats the check made when the dialog opens, so calling it directly without a
    // brand is refused with the same message.
    create_subsidiary(f.game, SubsidiaryKind::chain_store, "鎖", "100", "1", "");
    EXPECT_EQ(f.last_status(), "先に飲食ブランドを創設してください。");
    f.game.data.restaurant_brands.set("麺屋", {});
    f.game.data.restaurant_brands.set("寿司屋", {});
    q = request_create_subsidiary(f.game, SubsidiaryKind::chain_store);
    EXPECT_EQ(q.choice->entries, (std::vector<std::string>{"麺屋", "寿司屋"}));
    // The second brand is chosen on purpose: code that fell back to the first entry would store
    // "麺屋" and fail below.
    ASSERT_TRUE(create_subsidiary(f.game, SubsidiaryKind::chain_store, "鎖", "100", "1", "寿司屋").changed);
    const CompanyRecord& rec = *f.game.data.sub_companies_data.find("鎖");
    EXPECT_EQ(rec.specialty_brand, "寿司屋");
    EXPECT_EQ(rec.keys.order().back(), CompanyKey::specialty_brand);
}

TEST(CreateSubsidiary, NameOfAGoneCompanyStartsFreshSeries) {
    Fixture f(StateBuilder(kMain, 5000000).game());
    // These series stand for a directly run company that no longer exists. Its name is free again,
    // but its old history sits in the player category while the new company belongs to the
    // subsidiary one, so both have to be handled.
    f.game.data.stock_price_history[kCategoryPlayer].set("旧社", {1, 2, 3});
    f.game.data.market_cap_history[kCategoryPlayer].set("旧社", {4, 5, 6});
    ASSERT_TRUE(create_subsidiary(f.game, SubsidiaryKind::investment, "旧社", "100000", "1000").changed);
    EXPECT_FALSE(f.game.data.stock_price_history[kCategoryPlayer].contains("旧社"));
    EXPECT_FALSE(f.game.data.market_cap_history[kCategoryPlayer].contains("旧社"));
    // The new series holds just the founding price, 100000 / 1000 = 100, with nothing carried over
    // from 1, 2, 3.
    EXPECT_EQ(*f.game.data.stock_price_history[kCategorySub].find("旧社"), std::vector<double>{100});
}

TEST(JointVenture, PreviewTable) {
    Fixture f(StateBuilder(kMain, 20000000).rival("大手", 20000000).rival("小口", 500000).game());
    const Request<JointVentureQuote> opened = request_joint_venture(f.game, {});
    EXPECT_EQ(opened.choice->entries, (std::vector<std::string>{"大手", "小口"}));
    EXPECT_EQ(opened.slider, (SliderRange{10, 90, 50}));
    struct Case {
        const char* partner;
        int percent;
        const char* investment;
        const char* ratio;
        const char* label;
        bool enabled;
    };
    // The partner pays investment × (100 − percent) / percent. At 10% that is 1,000,000 × 90 / 10
    // = 9,000,000; at 90% it is 111,111.1, shown without the fraction. "小口" has 500,000 and cannot
    // match 10,000,000, while 30,000,000 is more than either side of the other pair has.
    // Unreadable text counts as 0.
    const Case cases[] = {
        {"大手", 10, "1000000", "出資比率: あなた 10% / パートナー 90%", "パートナーの出資額: ¥9,000,000", true},
        {"大手", 90, "1000000", "出資比率: あなた 90% / パートナー 10%", "パートナーの出資額: ¥111,111", true},
        {"大手", 50, "10000000", "出資比率: あなた 50% / パートナー 50%", "パートナーの出資額: ¥10,000,000", true},
        {"小口", 50, "10000000", "出資比率: あなた 50% / パートナー 50%", "パートナーの出資額: ¥10,000,000", false},
        {"大手", 50, "30000000", "出資比率: あなた 50% / パートナー 50%", "パートナーの出資額: ¥30,000,000", false},
        {"大手", 50, "0", "出資比率: あなた 50% / パートナー 50%", "パートナーの出資額: ¥0", false},
        {"大手", 57, "x", "出資比率: あなた 57% / パートナー 43%", "パートナーの出資額: ¥0", false},
    };
    for (const Case& c : cases) {
        const Request<JointVentureQuote> p = request_joint_venture(f.game, {c.partner, "合弁", c.percent, c.investment});
        EXPECT_EQ(p.quote.ratio_label, c.ratio);
        EXPECT_EQ(p.quote.partner_label, c.label) << c.investment;
        EXPECT_EQ(p.enabled, c.enabled) << c.partner << c.percent << c.investment;
        // An amount that cannot be paid disables the confirm button but is no refusal: labels are
        // still filled in, so the player can go on correcting the input.
        EXPECT_FALSE(p.refused());
    }
}

TEST(JointVenture, FoundedFiftyFiftyAndRechecked) {
    Fixture f(StateBuilder(kMain, 20000000).rival("大手", 15000000).game());
    // Share and investment stay valid here, so a refusal can come only from the company name or
    // the partner.
    const auto name_refusal = [&](const char* name, const char* partner) {
        return request_joint_venture(f.game, {partner, name, 50, "10000000"}).refusal;
    };
    EXPECT_TRUE(name_refusal("", "大手"));
    EXPECT_TRUE(name_refusal(kMain.data(), "大手"));
    EXPECT_TRUE(name_refusal("合弁", ""));
    EXPECT_EQ(name_refusal("大手", "大手")->boxes.at(0).text, "会社名が無効か、すでに存在します。");

    // At 50% both sides pay 10,000,000. The venture starts with the 20,000,000 together, in
    // 200,000 shares, which is 100 of capital per share. An even split makes the player's company
    // the parent.
    ASSERT_TRUE(create_joint_venture(f.game, {"大手", "合弁", 50, "10000000"}).changed);
    EXPECT_EQ(f.last_status(), "「大手」と合弁会社「合弁」を設立しました。");
    EXPECT_EQ(f.game.data.current_company().cash, 10000000);
    EXPECT_EQ(f.game.data.rival_companies.find("大手")->cash, 5000000);
    const CompanyRecord& jv = *f.game.data.sub_companies_data.find("合弁");
    EXPECT_EQ(jv.cash, 20000000);
    EXPECT_EQ(jv.total_stocks, 200000);
    EXPECT_EQ(jv.parent_company, kMain);
    EXPECT_EQ(ownership_of(f.game.data, "合弁"), (Holders{{std::string(kMain), 0.5}, {"大手", 0.5}}));
    using K = CompanyKey;
    // Unlike an ordinary subsidiary, a joint venture gets is_joint_venture and has no
    // owned_stocks, is_securities, is_real_estate, is_chain_store or last_takeover_year.
    EXPECT_EQ(keys_of(jv), (std::vector<K>{K::name, K::cash, K::stock_price, K::total_stocks, K::last_annual_sales,
                                           K::last_stock_price, K::start_year, K::parent_company, K::ownership,
                                           K::is_investment, K::is_joint_venture, K::status, K::annual_sales,
                                           K::loan_data}));

    // The partner spent its cash meanwhile: the founding is refused, nothing changes.
    const std::string before = snapshot(f.game);
    // The player still has 10,000,000 and could pay 6,000,000. The refusal comes from the partner,
    // which has 5,000,000 left.
    EXPECT_FALSE(create_joint_venture(f.game, {"大手", "合弁二", 50, "6000000"}).changed);
    EXPECT_EQ(f.last_status(), "現金が不足しています。");
    EXPECT_EQ(snapshot(f.game), before);

    // A minority share makes the partner the parent.
    ASSERT_TRUE(create_joint_venture(f.game, {"大手", "合弁三", 90, "900000"}).changed);
    EXPECT_EQ(f.game.data.sub_companies_data.find("合弁三")->parent_company, kMain);
    // For 400,000 at 40% the partner adds 400,000 × 60 / 40 = 600,000, which its remaining cash
    // covers, so this founding tests the choice of parent and not the cash check.
    ASSERT_TRUE(create_joint_venture(f.game, {"大手", "合弁四", 40, "400000"}).changed);
    EXPECT_EQ(f.game.data.sub_companies_data.find("合弁四")->parent_company, "大手");
}

TEST(PlayerCompany, FoundedAndSwitchedTo) {
    Fixture f(StateBuilder(kMain, 5000000).game(7));
    f.game.data.market_cap_history[kCategoryPlayer].set("新会社", {9});  // a gone company's history
    EXPECT_EQ(request_create_player_company(f.game).slider, (SliderRange{100000, 5000000, 1000000}));
    EXPECT_EQ(player_company_capital_label(1234567), "¥1,234,567");
    // Founding also switches the current company, so current_company() now means the new one and
    // the founder's reduced cash has to be read from its stored record.
    ASSERT_TRUE(create_player_company(f.game, "新会社", 1000000).changed);
    const GameData& d = f.game.data;
    EXPECT_EQ(d.current_player_company_name, "新会社");
    EXPECT_EQ(d.current_company().cash, 1000000);
    EXPECT_EQ(d.player_companies.find(kMain)->cash, 4000000);
    const CompanyRecord& rec = *d.player_companies.find("新会社");
    // One share is issued per 100 of capital: 1,000,000 gives 10,000. The founder's
    // owned_other_stocks must show the same count.
    EXPECT_EQ(rec.total_stocks, 10000);
    EXPECT_EQ(rec.color.size(), 7u);
    EXPECT_EQ(*d.player_companies.find(kMain)->owned_other_stocks.find("新会社"), 10000);
    EXPECT_FALSE(d.market_cap_history.find(kCategoryPlayer)->contains("新会社"));
    using K = CompanyKey;
    EXPECT_EQ(keys_of(rec), (std::vector<K>{K::name, K::cash, K::stock_price, K::last_stock_price, K::total_stocks,
                                            K::owned_stocks, K::owned_other_stocks, K::annual_sales,
                                            K::last_annual_sales, K::start_year, K::color, K::is_main,
                                            K::parent_company, K::ownership, K::status, K::loan_data}));

    // A taken name is reported in a message box of the result, where founding a subsidiary uses
    // the status line, so the box is what gets checked.
    const ActionResult dup = create_player_company(f.game, kMain, 100000);
    ASSERT_EQ(dup.boxes.size(), 1u);
    EXPECT_EQ(dup.boxes[0].text, "名前が無効か、すでに存在します。");
    // 100 lies below the slider's minimum of 100000, but that limit belongs to the dialog and
    // founding itself accepts it. The result is the smallest case here, a single share.
    EXPECT_TRUE(create_player_company(f.game, "極小", 100).changed);
    EXPECT_EQ(f.game.data.player_companies.find("極小")->total_stocks, 1);

    // With less cash than the usual minimum, all three slider values fall to the cash in whole
    // units: 40000.7 becomes 40000, so the range never offers more than there is.
    Fixture poor(StateBuilder(kMain, 40000.7).game());
    EXPECT_EQ(request_create_player_company(poor.game).slider, (SliderRange{40000, 40000, 40000}));
}

TEST(Rename, EveryReferenceFollows) {
    // The old name is planted in each place that can refer to a company: parent, holdings in both
    // directions, share counts, a building and, further down, a map tile.
    StateBuilder b(kMain, 1000000);
    b.player("第二", 500).sub("子", 100, "第二").rival("他", 100).holds("第二", "子", 0.6).holds("第二", "他", 0.1)
        .holds("他", "第二", 0.2).building("第二", "アパート");
    b.company(kMain).owned_other_stocks.set("第二", 1000);
    // This office name begins with the company's name but is a name of its own. Replacing text
    // instead of whole references would wrongly change it.
    b.company("第二").sales_offices.set("第二支店", {});
    Fixture f(b.game());
    // Renaming takes only the new name and works on the current company, so the switch has to come
    // first.
    f.game.data.switch_player_company("第二");
    f.game.map.assign(std::vector<MapTile>(kMapSize * kMapSize));
    f.game.map.at(3, 3)->owner = "第二";

    // The company's own present name counts as taken too, so renaming to the same name is refused.
    EXPECT_EQ(rename_company(f.game, "第二").boxes.at(0).text, "名前が無効か、すでに存在します。");
    EXPECT_EQ(rename_company(f.game, "").boxes.at(0).title, "エラー");
    ASSERT_TRUE(rename_company(f.game, "改名").changed);
    const GameData& d = f.game.data;
    EXPECT_EQ(d.current_player_company_name, "改名");
    EXPECT_EQ(d.current_player_company_name, "改名");
    EXPECT_EQ(d.player_companies.begin()->first, kMain);
    EXPECT_EQ((d.player_companies.end() - 1)->first, "改名");  // moved to the end
    EXPECT_EQ(d.sub_companies_data.find("子")->parent_company, "改名");
    EXPECT_EQ(*d.player_companies.find(kMain)->owned_other_stocks.find("改名"), 1000);
    EXPECT_EQ(d.owned_buildings[0].owner, "改名");
    EXPECT_EQ(f.game.map.at(3, 3)->owner, "改名");
    EXPECT_EQ(d.stock_price_history.find(kCategoryPlayer)->find("改名")->size(), 1u);
    const std::string saved = save_to_string(d, f.game.map);
    // The closing quote in the search text matters: it finds strings that end in the old name,
    // while "第二支店" goes on after it and does not match.
    EXPECT_EQ(saved.find("第二\""), std::string::npos);  // no key or value names the old company
    EXPECT_NE(saved.find("第二支店"), std::string::npos);
}

TEST(Rename, TheHistoryGoesToTheEndOfItsCategoryLikeTheRecord) {
    StateBuilder b(kMain, 1000000);
    b.player("第二", 500).player("第三", 700);
    Fixture f(b.game());
    f.game.data.switch_player_company("第二");
    ASSERT_TRUE(rename_company(f.game, "改名").changed);
    // "第二" stood between the other two. Its renamed record is put in again at the end, so "第三"
    // moves up, and histories and charts have to show the same order.
    const std::vector<std::string> order{std::string(kMain), "第三", "改名"};

    // The ordered JSON type keeps members as they stand in the text. The default nlohmann type
    // would sort the keys and hide a wrong order.
    const Json saved = Json::parse(save_to_string(f.game.data, f.game.map));
    for (const char* history : {"stock_price_history", "market_cap_history"}) {
        std::vector<std::string> keys;
        for (const auto& [name, values] : saved.at(history).at("player").items()) keys.push_back(name);
        EXPECT_EQ(keys, order) << history;
    }
    EXPECT_EQ(saved.at("market_cap_history").at("player").at("改名"), Json::array({500}));
    for (const ChartView& chart : all_companies_charts(f.game.data, ChartPeriod::long_term)) {
        std::vector<std::string> names;
        for (const ChartSeries& s : chart.series) names.push_back(s.name);
        EXPECT_EQ(names, order) << chart.title;
    }
}

TEST(MergeIntoMain, EverythingPassesToTheMainCompany) {
    StateBuilder b(kMain, 1000000);
    b.player("第二", 300000).player("孫", 1000).sub("子", 100, "第二").rival("他", 100)
        .holds(kMain, "第二", 1.0).holds("第二", "子", 0.7).holds(kMain, "子", 0.1).holds("第二", "他", 0.05)
        .holds("第二", "孫", 1.0).building("第二", "アパート")
        .office(kMain, "駅前", 10).office("第二", "駅前", 20).office("第二", "港", 30);
    b.company("第二").parent_company = std::string(kMain);
    b.company("孫").parent_company = "第二";
    b.company(kMain).owned_other_stocks.set("第二", 3000);
    b.company("第二").owned_other_stocks.set("孫", 10);
    b.company(kMain).loan_data = {500000, 12};
    b.company("第二").loan_data = {200000, 8};
    Fixture f(b.game());
    EXPECT_EQ(request_merge_into_main(f.game).refusal->boxes.at(0).text, "メインの親会社は統合できません。");
    // A ready-made yes skips the question, which shows that the merger itself also refuses the
    // main company and does not rely on the request having done so.
    EXPECT_EQ(merge_into_main(f.game, {{}, std::nullopt, true}).boxes.at(0).title, "情報");
    f.game.data.switch_player_company("第二");
    EXPECT_EQ(request_merge_into_main(f.game).question->text,
              "「第二」を親会社「マロウ本社」に統合しますか？\nすべての資産と建物、保有株式が引き継がれます。");
    // The cash is changed after the switch, so the merger must use the present figure: 1,000,000 +
    // 250,000 = 1,250,000, not the 300,000 the company was built with.
    f.game.data.current_company_record()->cash = 250000;
    ASSERT_TRUE(merge_into_main(f.game, yes_to(request_merge_into_main(f.game))).changed);
    const GameData& d = f.game.data;
    const CompanyRecord& m = *d.player_companies.find(kMain);
    EXPECT_FALSE(d.player_companies.contains("第二"));
    EXPECT_EQ(d.current_player_company_name, kMain);
    EXPECT_EQ(m.cash, 1250000);
    EXPECT_EQ(d.current_company().cash, 1250000);
    // Amounts add up, 500,000 + 200,000, and the earlier of the due years 12 and 8 is kept.
    EXPECT_EQ(m.loan_data, (LoanRecord{700000, 8}));
    EXPECT_FALSE(m.owned_other_stocks.contains("第二"));
    EXPECT_EQ(*m.owned_other_stocks.find("孫"), 10);
    ASSERT_EQ(ownership_of(d, "子").size(), 1u);
    // The main company already held 0.1 of "子" and takes over 0.7. The stakes must be joined in
    // one entry, which is why the holder count is checked first.
    EXPECT_NEAR(ownership_of(d, "子")[0].second, 0.8, 1e-12);
    EXPECT_EQ(ownership_of(d, "孫"), (Holders{{std::string(kMain), 1.0}}));
    EXPECT_EQ(d.player_companies.find("孫")->parent_company, kMain);
    EXPECT_EQ(d.sub_companies_data.find("子")->parent_company, kMain);
    EXPECT_EQ(d.owned_buildings[0].owner, kMain);
    std::vector<std::string> offices;
    for (const auto& [name, office] : m.sales_offices) offices.push_back(name + "=" + std::to_string(int(office.cash)));
    // Both companies have an office called "駅前". The main company's keeps its name and the
    // incoming one gets the old company's name added, so neither overwrites the other. "港" has no
    // clash and stays as it is.
    EXPECT_EQ(offices, (std::vector<std::string>{"駅前=10", "駅前（第二）=20", "港=30"}));
    // Only the gone company's history series still carry its name.
    std::string saved = save_to_string(d, f.game.map);
    // Cuts the text from the history key to its end, so the search covers just what is saved ahead
    // of it. If the key were absent, find would return npos and erase would throw.
    saved.erase(saved.find("\"stock_price_history\""));
    EXPECT_EQ(saved.find("\"第二\""), std::string::npos);
}

// The absorbed company's loan is the survivor's in every merger: amounts add up and the earlier
// due year counts.
TEST(MergeLoans, TheSurvivorCarriesTheAbsorbedLoan) {
    struct Case {
        const char* label;
        LoanRecord survivor, absorbed, expected;
    };
    // {0, 0} means no loan. Its due year must not take part in the comparison: the plain minimum
    // of 0 and 12 would be 0, but the first row expects 12.
    const Case cases[] = {
        {"survivor without a loan", {0, 0}, {500000, 12}, {500000, 12}},
        {"survivor with a later loan", {300000, 15}, {500000, 12}, {800000, 12}},
        {"survivor with an earlier loan", {300000, 5}, {500000, 12}, {800000, 5}},
        {"absorbed company without a loan", {300000, 5}, {0, 0}, {300000, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        {
            SCOPED_TRACE("a directly run company into the main company");
            StateBuilder b(kMain, 1000000);
            b.player("第二", 1000).holds(kMain, "第二", 1.0);
            b.company(kMain).loan_data = c.survivor;
            Fixture f(b.game());
            f.game.data.switch_player_company("第二");
            f.game.data.current_company_record()->loan_data = c.absorbed;  // taken while current
            ASSERT_TRUE(merge_into_main(f.game, yes_to(request_merge_into_main(f.game))).changed);
            EXPECT_EQ(f.game.data.player_companies.find(kMain)->loan_data, c.expected);
            // The stored record and the current company's figures are both checked, since an
            // update reaching just one of them would lose the loan later.
            EXPECT_EQ(f.game.data.current_company().loan_data, c.expected);  // the main company is current now
            const Json saved = Json::parse(save_to_string(f.game.data, f.game.map));
            EXPECT_EQ(saved.at("player_companies").at(std::string(kMain)).at("loan_data").at("amount").get<double>(),
                      c.expected.amount);
        }
        for (const bool securities : {false, true}) {
            SCOPED_TRACE(securities ? "a securities subsidiary into another" : "a subsidiary into another");
            StateBuilder b(kMain, 1000000);
            b.sub("甲", 1000, kMain).sub("乙", 2000, kMain).holds(kMain, "甲", 1.0).holds(kMain, "乙", 1.0);
            b.company("甲").is_securities = securities;
            b.company("甲").loan_data = c.absorbed;
            b.company("乙").loan_data = c.survivor;
            Fixture f(b.game());
            ASSERT_TRUE(merge_sub_companies(f.game, "甲", "乙").changed);
            EXPECT_EQ(f.game.data.sub_companies_data.find("乙")->loan_data, c.expected);
            // An absorbed subsidiary keeps its record, so its loan has to be cleared there or the
            // debt would exist twice.
            EXPECT_EQ(f.game.data.sub_companies_data.find("甲")->loan_data.amount, 0);
        }
    }
}

TEST(MergeIntoMain, TheSharesOfTheAbsorbedCompanyAreGoneFromItsFounderToo) {
    StateBuilder b(kMain, 1000000);
    // The absorbed company is held by "創業者" and not by the main company itself, so the share count
    // to be removed lies in a third company's record.
    b.player("創業者", 1000).player("第二", 1000).holds(kMain, "創業者", 1.0).holds("創業者", "第二", 1.0);
    b.company(kMain).owned_other_stocks.set("創業者", 10);
    b.company("創業者").owned_other_stocks.set("第二", 10);
    b.company("第二").parent_company = "創業者";
    Fixture f(b.game());
    f.game.data.switch_player_company("第二");
    ASSERT_TRUE(merge_into_main(f.game, yes_to(request_merge_into_main(f.game))).changed);
    EXPECT_TRUE(f.game.data.player_companies.find("創業者")->owned_other_stocks.empty());
    GameData reloaded;
    MapGrid reloaded_map;
    // Loading the saved result shows that the merger left no state that the loader rejects.
    const LoadResult loaded = load_from_string(save_to_string(f.game.data, f.game.map), reloaded, reloaded_map);
    EXPECT_TRUE(loaded.ok) << loaded.message;
}

TEST(MergeIntoMain, AMainCompanyParentedToTheAbsorbedOneIsNotItsOwnParent) {
    StateBuilder b(kMain, 1000000);
    b.player("第二", 1000).holds(kMain, "第二", 1.0);
    b.company(kMain).parent_company = "第二";  // a file may say so
    // The record tracks which members it has, so the key is added along with the value set
    // directly above.
    b.company(kMain).keys.add(CompanyKey::parent_company);
    Fixture f(b.game());
    f.game.data.switch_player_company("第二");
    ASSERT_TRUE(merge_into_main(f.game, yes_to(request_merge_into_main(f.game))).changed);
    // References to the absorbed company pass to the main company. Applied here, that would make
    // the main company its own parent, so the field must end up empty.
    EXPECT_EQ(f.game.data.player_companies.find(kMain)->parent_company, "");
    GameData reloaded;
    MapGrid reloaded_map;
    const LoadResult loaded = load_from_string(save_to_string(f.game.data, f.game.map), reloaded, reloaded_map);
    EXPECT_TRUE(loaded.ok) << loaded.message << " " << loaded.detail;
}

// Two plain group subsidiaries and a securities one under the main company; 乙 holds 甲.
StateBuilder sub_group() {
    StateBuilder b(kMain, 1000000);
    // In holds, the holder comes first, then the company held and the share. "乙" owning 0.2 of "甲"
    // sets up the merger in which the absorbed company holds part of its survivor.
    b.sub("甲", 1000, kMain).sub("乙", 2000, kMain).sub("証", 3000, kMain).sub("孫子", 10, "甲").rival("他", 100)
        .holds(kMain, "甲", 0.8).holds(kMain, "乙", 1.0).holds(kMain, "証", 1.0).holds("甲", "乙", 0.0)
        .holds("乙", "甲", 0.2).holds("甲", "他", 0.3).holds("証", "他", 0.1).holds("証", "乙", 0.05)
        .holds("甲", "孫子", 1.0).building("甲", "アパート");
    b.company("証").is_securities = true;
    b.company("甲").loan_data = {1000, 9};
    b.company("乙").loan_data = {3000, 12};
    // Takes out the zero stake entered above, so that "甲" is not listed as a holder of "乙" at all.
    b.company("乙").ownership.erase("甲");
    return b;
}

TEST(MergeSubCompanies, PlainIntoPlain) {
    Fixture f(sub_group().game());
    EXPECT_EQ(request_merge_sub_companies(f.game).choice->entries, (std::vector<std::string>{"甲", "乙", "証", "孫子"}));
    // 甲 cannot absorb into 孫子, which it holds.
    EXPECT_EQ(request_merge_sub_companies(f.game, "甲").choice->entries, (std::vector<std::string>{"乙", "証"}));
    ASSERT_TRUE(merge_sub_companies(f.game, "乙", "甲").changed);  // 乙 holds 20% of 甲
    const GameData& d = f.game.data;
    EXPECT_EQ(f.last_status(), "「乙」を「甲」に統合しました。");
    // Cash is 1000 + 2000 and the loan 1000 + 3000, due in year 9, the earlier of 9 and 12.
    EXPECT_EQ(d.sub_companies_data.find("甲")->cash, 3000);
    EXPECT_EQ(d.sub_companies_data.find("甲")->loan_data, (LoanRecord{4000, 9}));
    expect_holders(d, "甲", {{std::string(kMain), 0.8}});  // its stake in the survivor returns to the float
    // The subsidiary's record stays under its name, marked merged and emptied, whereas a directly
    // run company is removed from its list when it is merged.
    const CompanyRecord& gone = *d.sub_companies_data.find("乙");
    EXPECT_EQ(gone.status, kMerged);
    EXPECT_EQ(gone.merged_into, "甲");
    EXPECT_EQ(gone.cash, 0);
    EXPECT_EQ(gone.total_stocks, 0);
    EXPECT_EQ(gone.loan_data.amount, 0);
}

TEST(MergeSubCompanies, SecuritiesHoldingsGoToTheDirectParent) {
    Fixture f(sub_group().game());
    ASSERT_TRUE(merge_sub_companies(f.game, "証", "甲").changed);
    EXPECT_EQ(f.last_status(),
              "「証」を「甲」に統合しました。\n「甲」は証券会社機能を引き継ぎました！\n「証」の保有株式は親会社「マロウ本社」が引き継ぎました。");
    const GameData& d = f.game.data;
    EXPECT_TRUE(d.sub_companies_data.find("甲")->is_securities);
    // "証" held 0.1 of "他". That goes to the main company as the parent, while the survivor keeps
    // the 0.3 it already had.
    expect_holders(d, "他", {{"甲", 0.3}, {std::string(kMain), 0.1}});
    expect_holders(d, "乙", {{std::string(kMain), 1.05}});

    // Without a directly run parent the survivor takes them.
    Fixture g(sub_group().game());
    // The survivor's parent decides who gets the holdings. "乙" is a subsidiary and not directly
    // run, so "甲" takes the 0.1 itself and reaches 0.4, although the parent of "証" is still the
    // main company.
    g.game.data.sub_companies_data.find("甲")->parent_company = "乙";
    ASSERT_TRUE(merge_sub_companies(g.game, "証", "甲").changed);
    EXPECT_EQ(g.last_status(),
              "「証」を「甲」に統合しました。\n「甲」は証券会社機能を引き継ぎました！\n「証」の保有株式は「甲」が引き継ぎました。");
    expect_holders(g.game.data, "他", {{"甲", 0.4}});
}

TEST(MergeSubCompanies, BuildingsParentsAndTooFew) {
    Fixture f(sub_group().game());
    f.game.map.assign(std::vector<MapTile>(kMapSize * kMapSize));
    f.game.map.at(0, 0)->owner = "甲";
    ASSERT_TRUE(merge_sub_companies(f.game, "甲", "乙").changed);
    EXPECT_EQ(f.game.data.owned_buildings[0].owner, "乙");
    EXPECT_EQ(f.game.map.at(0, 0)->owner, "乙");
    EXPECT_EQ(f.game.data.sub_companies_data.find("孫子")->parent_company, "乙");
    expect_holders(f.game.data, "孫子", {{"乙", 1.0}});

    Fixture one(StateBuilder(kMain).sub("甲", 1, kMain).holds(kMain, "甲", 1.0).game());
    // With one subsidiary there is no valid pair, and the message about too few companies is
    // expected even though source and target are the same.
    EXPECT_FALSE(merge_sub_companies(one.game, "甲", "甲").changed);
    EXPECT_EQ(one.last_status(), "統合するには活動中の子会社が2社以上必要です。");
}

TEST(FundTransfer, EntriesAndTransfers) {
    StateBuilder b(kMain, 1000000);
    // "乙" starts in debt to test a source without funds. "他社合弁" is 20% held but has a rival as its
    // parent, so it must be missing from the choices and refused as a source.
    b.sub("甲", 500, kMain).sub("乙", -100, kMain).sub("他社合弁", 9000, "他").rival("他", 100)
        .holds(kMain, "甲", 1.0).holds(kMain, "乙", 1.0).holds(kMain, "他社合弁", 0.2).holds("他", "他社合弁", 0.8);
    Fixture f(b.game());
    EXPECT_EQ(request_fund_transfer(f.game).choice->entries, (std::vector<std::string>{std::string(kMain), "甲", "乙"}));
    const std::string before = snapshot(f.game);
    for (const char* amount : {"0", "-5", "abc", ""}) {
        EXPECT_FALSE(transfer_funds(f.game, kMain, "甲", amount).changed);
        EXPECT_EQ(f.last_status(), "無効な金額です。");
    }
    EXPECT_FALSE(transfer_funds(f.game, kMain, kMain, "100").changed);
    EXPECT_EQ(f.last_status(), "無効な金額です。");
    // At −100 even a transfer of 1 is more than the source has.
    EXPECT_FALSE(transfer_funds(f.game, "乙", "甲", "1").changed);
    EXPECT_EQ(f.last_status(), "移動元の資金が不足しています。");
    EXPECT_FALSE(transfer_funds(f.game, "他社合弁", kMain, "1").changed);  // not the group's money
    EXPECT_EQ(snapshot(f.game), before);

    // An amount equal to the source's cash is allowed. The target goes from −100 to 400, and the
    // main company's cash is untouched because it is on neither side.
    ASSERT_TRUE(transfer_funds(f.game, "甲", "乙", "500").changed);  // the whole cash may go
    EXPECT_EQ(f.last_status(), "「甲」から「乙」へ¥500を移動しました。");
    EXPECT_EQ(f.game.data.sub_companies_data.find("乙")->cash, 400);
    EXPECT_EQ(f.game.data.current_company().cash, 1000000);
    ASSERT_TRUE(transfer_funds(f.game, kMain, "甲", "1000").changed);
    EXPECT_EQ(f.game.data.player_companies.find(kMain)->cash, 999000);
}

}  // namespace
}  // namespace mg
