// Restaurant brands: the name and cost checks, the creation and the build buttons of the menu.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actions/research.hpp"
#include "construction/brands.hpp"
#include "construction/map_modes.hpp"
#include "map_fixture.hpp"
#include "recording_events.hpp"
#include "state/build_menu.hpp"
#include "state_builder.hpp"

namespace mg {
namespace {

using test::RecordingEvents;
using test::StateBuilder;

// The tests start from a game with a filled map, ample cash and one stored brand, and drive it the
// way the menu does: create a brand, press a button, click tiles. Brand records live in game.data,
// while the current mode and the added buttons with their outlet counts live in game.modes.
// build_menu joins the two, so a test can replace the modes and still expect the buttons that the
// data calls for. Status texts are collected in events, which is reset wherever a test looks at a
// single step.
constexpr std::string_view kMain = kDefaultCompanyName;
constexpr std::string_view kNone = "メッセージ: なし";

class Brands : public ::testing::Test {
protected:
    // The first brand is written straight into the data instead of through create_brand, so it has
    // no entry in added_build_buttons yet. The recorder is attached last and starts empty.
    void SetUp() override {
        StateBuilder b(kMain, 10000000);
        b.data().research_points = 500;
        game = b.game();
        test::fill_map(game);
        game.data.restaurant_brands.set("ジェミニバーガー", BrandRecord{50000, "commercial"});
        game.set_events(&events);
    }
    // The filter keeps the menu's order, so comparing the result checks the sequence of the added
    // buttons as well as their names.
    std::vector<std::string> added_names() {
        std::vector<std::string> names;
        for (const BuildButton& b : build_menu(game.data, game.modes))
            if (b.added) names.push_back(b.name);
        return names;
    }

    Game game;
    RecordingEvents events;
};

// The cost is 50000 each time, a value inside the accepted range, so the refusal comes from the
// name.
TEST_F(Brands, NamesOfBrandsAndBuildingsAreRefusedWithTheInvalidNameText) {
    // The tower block is refused before its research; the landmarks and the catalogue always.
    for (const char* name : {"", "ジェミニバーガー", "コンビニ", "タワーマンション", "国際空港", "ランドマークタワー"}) {
        SCOPED_TRACE(name);
        // This assigns into the same object, so the pointer handed to set_events stays valid.
        events = RecordingEvents{};
        EXPECT_FALSE(create_brand(game, name, "50000").changed);
        EXPECT_EQ(events.statuses, std::vector<std::string>{std::string(kInvalidBrandName)});
        // The one record left is the brand from SetUp: a refused duplicate neither adds to it nor
        // removes it.
        EXPECT_EQ(game.data.restaurant_brands.size(), 1u);
        EXPECT_TRUE(game.modes.added_build_buttons.empty());
        EXPECT_EQ(game.modes.current_mode, MapMode::none);
    }
}

TEST_F(Brands, TheTypedCostIsReadWithCommasAndMustLieInTheSlidersRange) {
    struct Case {
        const char* text;
        std::optional<double> created;  // nothing: refused
        const char* status;             // nullptr: nothing said
    };
    // Both ends of the range are accepted: 10000 and 1,000,000 pass, 9999 and 1000001 do not. A
    // negative number still reads as a number and gets the range text, while text that is no
    // number gets silence.
    const Case cases[] = {
        {"120,000", 120000, "新ブランド「B」を創設しました。"},
        {"10000", 10000, "新ブランド「B」を創設しました。"},
        {"1,000,000", 1000000, "新ブランド「B」を創設しました。"},
        {"9999", std::nullopt, kBrandCostOutOfRange.data()},
        {"5000", std::nullopt, kBrandCostOutOfRange.data()},
        {"1000001", std::nullopt, kBrandCostOutOfRange.data()},
        {"-50000", std::nullopt, kBrandCostOutOfRange.data()},
        {"0", std::nullopt, kBrandCostOutOfRange.data()},
        {"五万", std::nullopt, nullptr},
        {"", std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A brand left by the previous case would make the name a duplicate and hide the result of
        // the cost check.
        game.data.restaurant_brands.erase("B");
        events = RecordingEvents{};
        create_brand(game, "B", c.text);
        const BrandRecord* made = game.data.restaurant_brands.find("B");
        ASSERT_EQ(made != nullptr, c.created.has_value());
        if (made) {
            EXPECT_EQ(made->cost, *c.created);
        }
        if (c.status) {
            ASSERT_FALSE(events.statuses.empty());
            // Only the last text is compared, because a successful creation first reports the
            // change of mode.
            EXPECT_EQ(events.statuses.back(), c.status);
        } else {
            EXPECT_TRUE(events.statuses.empty());
        }
    }
    // An unreadable cost is not looked at for the name either: nothing at all is said.
    events = RecordingEvents{};
    // With a readable cost this empty name would get the invalid-name text, so silence shows that
    // the cost is read first.
    create_brand(game, "", "abc");
    EXPECT_TRUE(events.statuses.empty());
}


TEST_F(Brands, CreationEntersBuildModeWithARecordOfItsOwnForFiveOutlets) {
    create_brand(game, "ポラリス亭", "60,000");

    EXPECT_EQ(events.statuses, (std::vector<std::string>{std::string(kNone), "建設モード: ポラリス亭 を選択中。(ESCでキャンセル)",
                                                         "新ブランド「ポラリス亭」を創設しました。"}));
    EXPECT_EQ(game.data.restaurant_brands.find("ポラリス亭")->type, "commercial");
    EXPECT_EQ(game.data.current_company().cash, 10000000);  // creating costs nothing
    for (int x = 0; x < 5; ++x) {
        // The mode is checked before each click, so the loop proves that it lasts through four
        // outlets and ends on the fifth.
        EXPECT_EQ(game.modes.current_mode, MapMode::build);
        on_tile_clicked(game, x, 0);
    }
    EXPECT_EQ(game.modes.current_mode, MapMode::none);
    EXPECT_EQ(game.data.current_company().cash, 10000000 - 5 * 60000);
    EXPECT_EQ(game.data.owned_buildings.back().internal_name, "ポラリス亭");

    // The button's own record has counted nothing of those: it allows five more.
    EXPECT_EQ(game.modes.added_button("ポラリス亭")->built_count, 0);
    ASSERT_TRUE(press_build_button(game, "ポラリス亭"));
    // Four outlets from a count of 0 stay one short of the limit, so the mode is still on.
    for (int x = 0; x < 4; ++x) on_tile_clicked(game, x, 1);
    EXPECT_EQ(game.modes.current_mode, MapMode::build);
}

TEST_F(Brands, AddedButtonsFollowTheCatalogueInTheOrderMadeAndALoadPutsTheTowerBlockFirst) {
    const std::size_t catalogue = game.data.building_data_info.size();
    // The brand that came with the state is a loaded game's: its button is there before any press.
    EXPECT_EQ(added_names(), std::vector<std::string>{"ジェミニバーガー"});

    create_brand(game, "A亭", "50000");
    research(game, "high_rise");
    create_brand(game, "B亭", "70000");

    const std::vector<BuildButton> menu = build_menu(game.data, game.modes);
    // The four extra entries are the brand from SetUp, A亭, the tower block and B亭, at catalogue +
    // 0 to catalogue + 3.
    ASSERT_EQ(menu.size(), catalogue + 4);
    EXPECT_EQ(menu.front().label, "集合住宅 (¥100,000)");
    EXPECT_EQ(menu[catalogue - 1].added, false);
    EXPECT_EQ(added_names(), (std::vector<std::string>{"ジェミニバーガー", "A亭", "タワーマンション", "B亭"}));
    EXPECT_EQ(menu[catalogue + 2].label, "タワーマンション (¥5,000,000)");
    // An added button is not necessarily a brand: the tower block comes from research.
    EXPECT_FALSE(menu[catalogue + 2].is_brand);
    EXPECT_EQ(menu[catalogue + 3].label, "B亭 (¥70,000)");
    EXPECT_TRUE(menu[catalogue + 3].is_brand);

    // A load keeps no buttons: the tower block comes back first, then the brands in their order.
    game.modes = MapModeState{};
    EXPECT_EQ(added_names(), (std::vector<std::string>{"タワーマンション", "ジェミニバーガー", "A亭", "B亭"}));
    ASSERT_TRUE(press_build_button(game, "B亭"));
    // The modes were just emptied, so the press itself has stored all four added buttons, with B亭
    // last and its count at 0.
    EXPECT_EQ(game.modes.added_build_buttons.size(), 4u);
    EXPECT_EQ(game.modes.added_build_buttons.back().built_count, 0);
}

}  // namespace
}  // namespace mg
