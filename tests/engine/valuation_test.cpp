// Total assets, look-through ownership, group membership, parents and share prices.
#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "map_fixture.hpp"
#include "month/monthly_turn.hpp"
#include "random.hpp"
#include "sim/holding_web.hpp"
#include "sim/valuation.hpp"
#include "state_builder.hpp"

namespace mg {
namespace {

using test::StateBuilder;
using Path = std::set<std::string>;

// ---- The valuation as the game defines it: every chain walked with its own copy of the path.

double literal_assets(const GameData& d, const std::string& c, Path path) {
    if (path.count(c)) return 0;
    path.insert(c);
    const CompanyRecord* rec = d.find_company(c);
    if (!rec || rec->status != "active") return 0;
    double cash = rec->cash;
    for (const auto& office : rec->sales_offices) cash += office.second.cash;
    double buildings = 0;
    for (const BuildingRecord& b : d.owned_buildings)
        if (b.owner == c) buildings += d.get_building_value(b.kind()) * static_cast<double>(b.level);
    double holdings = 0;
    for (const auto* family : {&d.player_companies, &d.sub_companies_data, &d.rival_companies}) {
        for (const auto& [t, held] : *family) {
            if (t == c) continue;
            const double* f = held.ownership.find(c);
            if (f && *f > 0) holdings += *f * literal_assets(d, t, path);
        }
    }
    return cash + buildings + holdings;
}

double literal_ownership(const GameData& d, const std::string& t, Path path) {
    if (path.count(t)) return 0;
    path.insert(t);
    if (d.player_companies.contains(t)) return 1.0;
    const CompanyRecord* rec = d.sub_companies_data.find(t);
    if (!rec) rec = d.rival_companies.find(t);
    if (!rec) return 0;
    double sum = 0;
    for (const auto& [holder, f] : rec->ownership) sum += f * literal_ownership(d, holder, path);
    return sum;
}

// "R" and 7 give "R7".
std::string numbered(std::string_view prefix, int i) {
    std::string name(prefix);
    name += std::to_string(i);
    return name;
}

std::vector<std::string> all_names(const GameData& d) {
    std::vector<std::string> names;
    for (const auto* family : {&d.player_companies, &d.sub_companies_data, &d.rival_companies})
        for (const auto& entry : *family) names.push_back(entry.first);
    return names;
}

// The scale a cyclic web's answers are compared at: the sum of every company's own |value|.
double own_scale(const GameData& d) {
    GameData copy = d;
    for (auto* family : {&copy.player_companies, &copy.sub_companies_data, &copy.rival_companies})
        for (auto& entry : *family) entry.second.ownership.clear();
    double scale = 0;
    for (const std::string& n : all_names(copy)) scale += std::fabs(get_company_assets(copy, n));
    return scale;
}

// Checks every company's assets and look-through ownership against the literal walk.
void expect_matches_literal(const GameData& d, double assets_tolerance, double ownership_tolerance) {
    GroupValuation batch(d);
    for (const std::string& n : all_names(d)) {
        const double literal = literal_assets(d, n, {});
        EXPECT_NEAR(batch.assets(n), literal, assets_tolerance) << n;
        EXPECT_NEAR(get_company_assets(d, n), literal, assets_tolerance) << n;
        const double look_through = literal_ownership(d, n, {});
        EXPECT_NEAR(batch.player_ownership(n), look_through, ownership_tolerance) << n;
        EXPECT_EQ(batch.in_player_group(n), n == d.current_player_company_name || look_through >= 0.49999) << n;
    }
}

// ---- Cases worked out by hand.

struct AssetsCase {
    const char* what;
    std::function<GameData()> make;
    std::vector<std::pair<std::string, double>> expected;
};

TEST(Valuation, AssetsOfHandWorkedCases) {
    const std::vector<AssetsCase> cases = {
        {"cash only", [] { return StateBuilder("A", 1000).build(); }, {{"A", 1000}}},
        {"sales office cash counts", [] { return StateBuilder("A", 1000).office("A", "北支店", 500).build(); }, {{"A", 1500}}},
        {"renamed level-3 building valued by its kind",
         [] {
             StateBuilder b("A", 0);
             b.building("A", "集合住宅", 3);
             b.data().owned_buildings.back().name = "わが家";
             return b.build();
         },
         {{"A", 300000}}},
        {"restaurant brand outlet",
         [] {
             StateBuilder b("A", 0);
             b.data().restaurant_brands.set("うどん亭", {250000, "commercial"});
             return b.building("A", "うどん亭", 2).build();
         },
         {{"A", 500000}}},
        {"mutual holding counts the holder 0 on the way back",
         [] { return StateBuilder("A", 1000).rival("B", 1000).holds("A", "B", 0.6).holds("B", "A", 0.3).build(); },
         {{"A", 1600}, {"B", 1300}}},
        {"diamond counts the bottom twice",
         [] {
             return StateBuilder("A", 1000)
                 .sub("B", 1000)
                 .sub("C", 1000)
                 .rival("D", 1000)
                 .holds("A", "B", 0.5)
                 .holds("A", "C", 0.5)
                 .holds("B", "D", 0.5)
                 .holds("C", "D", 0.5)
                 .build();
         },
         {{"A", 2500}, {"B", 1500}, {"D", 1000}}},
        {"three-cycle",
         [] {
             return StateBuilder("A", 1000)
                 .rival("B", 1000)
                 .rival("C", 1000)
                 .holds("A", "B", 0.5)
                 .holds("B", "C", 0.5)
                 .holds("C", "A", 0.5)
                 .build();
         },
         {{"A", 1750}, {"B", 1750}, {"C", 1750}}},
        {"holdings in bankrupt or merged companies count 0",
         [] {
             return StateBuilder("A", 1000)
                 .sub("X", 1000)
                 .sub("Y", 1000)
                 .status("X", kBankrupt)
                 .status("Y", kMerged)
                 .holds("A", "X", 0.5)
                 .holds("A", "Y", 0.5)
                 .building("X", "アパート")
                 .build();
         },
         {{"A", 1000}, {"X", 0}, {"Y", 0}}},
        {"an inactive holder holds nothing",
         [] { return StateBuilder("A", 1000).rival("B", 1000).status("B", kBankrupt).holds("B", "A", 0.5).build(); },
         {{"A", 1000}, {"B", 0}}},
        {"a status other than exactly active is inactive",
         [] { return StateBuilder("A", 1000).rival("B", 1000).status("B", "Active").holds("A", "B", 0.5).build(); },
         {{"A", 1000}, {"B", 0}}},
        {"negative cash", [] { return StateBuilder("A", -5000).build(); }, {{"A", -5000}}},
        {"unknown names: a company, a holder, a building owner",
         [] {
             return StateBuilder("A", 1000).rival("B", 1000).holds("幽霊", "B", 0.5).building("幽霊", "アパート").build();
         },
         {{"A", 1000}, {"B", 1000}, {"幽霊", 0}}},
        {"a company's stake in itself adds nothing",
         [] { return StateBuilder("A", 1000).rival("B", 1000).holds("B", "B", 0.7).build(); }, {{"B", 1000}}},
    };
    for (const AssetsCase& c : cases) {
        SCOPED_TRACE(c.what);
        const GameData d = c.make();
        GroupValuation batch(d);
        for (const auto& [name, expected] : c.expected) {
            EXPECT_NEAR(get_company_assets(d, name), expected, 1e-9) << name;
            EXPECT_NEAR(batch.assets(name), expected, 1e-9) << name;
            EXPECT_NEAR(literal_assets(d, name, {}), expected, 1e-9) << name;
        }
    }
}

struct OwnershipCase {
    const char* what;
    std::function<GameData()> make;
    std::string company;
    double expected;
    bool member;
};

TEST(Valuation, LookThroughOwnershipAndMembership) {
    const std::vector<OwnershipCase> cases = {
        {"40 % through a wholly held subsidiary plus 10 % directly",
         [] {
             return StateBuilder("M", 0).sub("S", 0).rival("R", 0).holds("M", "S", 1.0).holds("S", "R", 0.4).holds("M", "R", 0.1).build();
         },
         "R", 0.5, true},
        {"exactly 0.49999 belongs", [] { return StateBuilder("M", 0).rival("R", 0).holds("M", "R", 0.49999).build(); }, "R",
         0.49999, true},
        {"0.49998 does not", [] { return StateBuilder("M", 0).rival("R", 0).holds("M", "R", 0.49998).build(); }, "R", 0.49998,
         false},
        {"another directly run company, whatever its status",
         [] { return StateBuilder("M", 0).player("P2", 0).status("P2", kBankrupt).build(); }, "P2", 1.0, true},
        {"a bankrupt intermediate still passes its holders' share on",
         [] {
             return StateBuilder("M", 0).sub("S", 0).rival("R", 0).status("S", kBankrupt).holds("M", "S", 1.0).holds("S", "R", 0.6).build();
         },
         "R", 0.6, true},
        {"a cycle counts the company on the chain 0",
         [] {
             return StateBuilder("M", 0).rival("R1", 0).rival("R2", 0).holds("R2", "R1", 0.3).holds("M", "R1", 0.3).holds("R1", "R2", 0.5).build();
         },
         "R2", 0.15, false},
        {"an unknown holder and an unknown company give 0",
         [] { return StateBuilder("M", 0).rival("R", 0).holds("幽霊", "R", 0.9).build(); }, "R", 0.0, false},
        {"unknown company", [] { return StateBuilder("M", 0).build(); }, "幽霊", 0.0, false},
    };
    for (const OwnershipCase& c : cases) {
        SCOPED_TRACE(c.what);
        const GameData d = c.make();
        EXPECT_NEAR(get_total_player_ownership(d, c.company), c.expected, 1e-12);
        EXPECT_NEAR(literal_ownership(d, c.company, {}), c.expected, 1e-12);
        EXPECT_EQ(is_player_group_company(d, c.company), c.member);
    }
}

TEST(Valuation, CurrentCompanyBelongsByNameEvenWithoutRecord) {
    GameData d = StateBuilder("M", 0).build();
    d.current_player_company_name = "改名中";  // the current company's name, before its record follows
    EXPECT_TRUE(is_player_group_company(d, "改名中"));
    EXPECT_DOUBLE_EQ(get_total_player_ownership(d, "改名中"), 0.0);
}

// ---- Parents.

struct ParentCase {
    const char* what;
    std::vector<std::pair<std::string, double>> ownership;
    std::string status;
    std::string expected;
};

TEST(Valuation, ParentIsTheSingleHolderAboveOneHalf) {
    const std::vector<ParentCase> cases = {
        {"one half is not control", {{"X", 0.5}, {"Y", 0.3}}, "active", ""},
        {"above one half", {{"X", 0.51}, {"Y", 0.2}}, "active", "X"},
        {"the largest holder wins", {{"Y", 0.2}, {"X", 0.7}}, "active", "X"},
        {"ties go to the first in map order", {{"Y", 0.55}, {"X", 0.55}}, "active", "Y"},
        {"a company holding itself has no parent", {{"R", 0.7}, {"X", 0.2}}, "active", ""},
        {"no holders clears the parent", {}, "active", ""},
        {"an inactive company is left alone", {{"X", 0.9}}, "bankrupt", "Z"},
        {"a holder that is no company is free float, never a parent", {{"幽霊", 0.7}, {"X", 0.3}}, "active", ""},
        {"a bankrupt holder is still a company", {{"倒産", 0.7}}, "active", "倒産"},
    };
    for (const ParentCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool as_rival : {false, true}) {
            StateBuilder b("M", 0);
            b.rival("X", 0).rival("Y", 0).rival("倒産", 0).status("倒産", kBankrupt);
            if (as_rival)
                b.rival("R", 0);
            else
                b.sub("R", 0);
            b.company("R").parent_company = "Z";
            b.company("R").keys.add(CompanyKey::parent_company);
            for (const auto& [holder, f] : c.ownership) b.holds(holder, "R", f);
            b.status("R", c.status);
            GameData d = b.build();
            update_company_parent(d, "R");
            const CompanyRecord& rec = *d.find_company("R");
            EXPECT_EQ(rec.parent_company, c.expected);
            EXPECT_TRUE(rec.has(CompanyKey::parent_company));
        }
    }
}

TEST(Valuation, ParentWritesOnlyWhatChanges) {
    GameData d =
        StateBuilder("M", 0).rival("X", 0).rival("R", 0).rival("Q", 0).holds("X", "R", 0.8).holds("X", "Q", 0.8).build();
    // A record without the key gains it at the end.
    update_company_parent(d, "R");
    EXPECT_EQ(d.rival_companies.find("R")->keys.order().back(), CompanyKey::parent_company);
    // An unchanged parent leaves the key where it stands.
    CompanyRecord& q = *d.rival_companies.find("Q");
    q.parent_company = "X";
    q.keys.add(CompanyKey::parent_company);
    q.keys.add(CompanyKey::loan_data);
    const auto before = q.keys.order();
    update_company_parent(d, "Q");
    EXPECT_EQ(q.keys.order(), before);
    // Directly run companies and unknown names are not touched.
    GameData untouched = d;
    update_company_parent(d, "M");
    update_company_parent(d, "幽霊");
    EXPECT_EQ(d.player_companies, untouched.player_companies);
}

// ---- Share prices.

TEST(Valuation, RevaluationPricesAssetsPerShare) {
    StateBuilder b("M", 1000000);
    b.shares("M", 1000)
        .sub("S", 400000)
        .shares("S", 100)
        .holds("M", "S", 0.5)
        .rival("Poor", -100)
        .rival("NoShares", 5000)
        .shares("NoShares", 0)
        .rival("Gone", 5000)
        .status("Gone", kBankrupt)
        .rival("Bare", 3000);
    b.company("Gone").stock_price = 55;
    b.company("Gone").last_stock_price = 44;
    CompanyRecord& bare = b.company("Bare");
    bare.keys = {};
    bare.keys.add({CompanyKey::name, CompanyKey::cash, CompanyKey::total_stocks, CompanyKey::status});
    GameData d = b.build();

    revalue_stock_prices(d);

    auto price = [&](const char* n) { return d.find_company(n)->stock_price; };
    EXPECT_DOUBLE_EQ(price("M"), (1000000 + 0.5 * 400000) / 1000.0);
    EXPECT_DOUBLE_EQ(price("S"), 4000.0);
    EXPECT_DOUBLE_EQ(price("Poor"), 0.01);
    EXPECT_DOUBLE_EQ(price("NoShares"), 0.01);
    EXPECT_DOUBLE_EQ(price("Bare"), 3.0);
    for (const char* n : {"M", "S", "Poor", "NoShares", "Bare"}) {
        const CompanyRecord& rec = *d.find_company(n);
        EXPECT_EQ(rec.last_stock_price, rec.stock_price) << n;
        EXPECT_TRUE(rec.has(CompanyKey::stock_price) && rec.has(CompanyKey::last_stock_price)) << n;
    }
    EXPECT_EQ(price("Gone"), 55);
    EXPECT_EQ(d.find_company("Gone")->last_stock_price, 44);
}

// ---- Random webs against the literal walk.

struct WebShape {
    int companies;
    int holders_per_company;  // at most this many holders per held company
    double min_fraction;
    double max_fraction;
    bool cyclic;
};

// A random state: directly run companies, subsidiaries and rivals with cash (some negative),
// offices, buildings, some inactive companies, and random holdings of the given shape.
GameData random_web(std::uint64_t seed, const WebShape& shape) {
    Random rng(seed);
    StateBuilder b("C0", static_cast<double>(rng.integer(-1000000, 50000000)));
    std::vector<std::string> names{"C0"};
    for (int i = 1; i < shape.companies; ++i) {
        const std::string n = numbered("C", i);
        const auto cash = static_cast<double>(rng.integer(-1000000, 50000000)) + rng.fraction();
        const auto family = rng.integer(0, 9);
        if (family == 0)
            b.player(n, cash);
        else if (family < 5)
            b.sub(n, cash);
        else
            b.rival(n, cash, rng.fraction() < 0.3);
        if (rng.fraction() < 0.1) b.status(n, rng.fraction() < 0.5 ? kBankrupt : kMerged);
        names.push_back(n);
    }
    b.office("C0", "本店", 123456.5);
    const auto& catalogue = b.data().building_data_info;
    for (int i = 0; i < shape.companies * 4; ++i) {
        const auto& kind = (catalogue.begin() + static_cast<std::ptrdiff_t>(rng.choice(catalogue.size())))->first;
        b.building(names[rng.choice(names.size())], kind, rng.integer(1, 3));
    }
    // Holders of a company come from anywhere in a cyclic web and only from earlier companies
    // in an acyclic one; the held company's shares are never over-sold.
    for (int held = 0; held < shape.companies; ++held) {
        double left = 1.0;
        const auto count = rng.integer(shape.cyclic ? 1 : 0, shape.holders_per_company);
        for (std::int64_t k = 0; k < count; ++k) {
            const int limit = shape.cyclic ? shape.companies - 1 : held - 1;
            if (limit < 0) break;
            const auto holder = static_cast<int>(rng.integer(0, limit));
            if (holder == held) continue;
            const double f = shape.min_fraction + (shape.max_fraction - shape.min_fraction) * rng.fraction();
            if (f > left) break;
            left -= f;
            b.holds(names[static_cast<std::size_t>(holder)], names[static_cast<std::size_t>(held)], f);
        }
    }
    return b.build();
}

TEST(Valuation, AcyclicWebsEqualTheLiteralWalk) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        expect_matches_literal(random_web(seed, {18, 4, 0.05, 0.6, false}), 0.01, 1e-12);
    }
}

TEST(Valuation, CyclicWebsAgreeWithTheLiteralWalk) {
    const std::vector<WebShape> shapes = {
        {8, 6, 0.05, 0.6, true},
        {10, 6, 0.05, 0.3, true},
        {12, 5, 0.05, 0.25, true},
    };
    for (const WebShape& shape : shapes) {
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(::testing::Message() << shape.companies << " companies, seed " << seed);
            const GameData d = random_web(seed * 7919 + static_cast<std::uint64_t>(shape.companies), shape);
            expect_matches_literal(d, 1e-12 * own_scale(d), 1e-12);
        }
    }
}

// A smaller late game: directly run companies, subsidiaries held 51–100 % by a directly run
// company or another subsidiary, developers, and securities companies (subsidiaries and rivals)
// each with eight 5 % stakes in random subsidiaries and rivals, mutual stakes included.
TEST(Valuation, LateGameLikeWebAgreesWithTheLiteralWalk) {
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        Random rng(seed);
        auto cash = [&rng](std::int64_t lo, std::int64_t hi) { return static_cast<double>(rng.integer(lo, hi)) * 1e6; };
        StateBuilder b("本社", 2e9);
        b.player("本社第二", cash(50, 500)).holds("本社", "本社第二", 1.0);
        std::vector<std::string> owners{"本社", "本社第二"}, parents{"本社", "本社第二"}, targets, securities;
        for (int i = 0; i < 10; ++i) {
            const std::string n = numbered(i < 3 ? "証券子会社" : "子会社", i);
            const std::string parent = parents[rng.choice(parents.size())];
            b.sub(n, cash(10, 900), parent).holds(parent, n, 0.51 + 0.49 * rng.fraction());
            if (i < 3) {
                b.company(n).is_securities = true;
                securities.push_back(n);
            }
            parents.push_back(n);
            owners.push_back(n);
            targets.push_back(n);
        }
        for (int i = 0; i < 12; ++i) {
            const bool is_securities = i < 4;
            const std::string n = numbered(is_securities ? "証券" : "開発", i);
            b.rival(n, cash(10, 3000), is_securities);
            if (is_securities) securities.push_back(n);
            owners.push_back(n);
            targets.push_back(n);
        }
        const auto& catalogue = b.data().building_data_info;
        for (int i = 0; i < 300; ++i) {
            const auto& kind = (catalogue.begin() + static_cast<std::ptrdiff_t>(rng.choice(catalogue.size())))->first;
            b.building(owners[rng.choice(owners.size())], kind, rng.integer(1, 3));
        }
        for (const std::string& s : securities) {
            for (int k = 0; k < 8; ++k) {
                const std::string& t = targets[rng.choice(targets.size())];
                double held = 0;
                for (const auto& entry : b.company(t).ownership) held += entry.second;
                if (t != s && held + 0.05 <= 1.0) b.holds(s, t, (b.company(t).ownership.find(s) ? *b.company(t).ownership.find(s) : 0) + 0.05);
            }
        }
        const GameData d = b.build();
        expect_matches_literal(d, 1e-12 * own_scale(d), 1e-12);
    }
}

// Long holding chains and a long ring are valued without deep recursion.
// A payment rereads one company's cash: every answer afterwards is, bit for bit, that of a
// valuation built anew, in webs walked chain by chain and in webs valued by chain weights, while
// the sum of every company's own value (which sets the walk's pruning) moves by orders of
// magnitude. The player group's holding in a company, valued from its holders alone, is that
// of the whole web.
TEST(Valuation, AnswersAfterAPaymentAreThoseOfAValuationBuiltAnew) {
    const std::vector<WebShape> shapes = {
        {12, 5, 0.05, 0.25, true},   // small groups, walked
        {40, 8, 0.02, 0.12, true},   // one large group, weighted
        {18, 4, 0.05, 0.6, false},
    };
    auto same = [](double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); };
    for (const WebShape& shape : shapes) {
        for (std::uint64_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(::testing::Message() << shape.companies << " companies, seed " << seed);
            GameData d = random_web(seed * 104729 + static_cast<std::uint64_t>(shape.companies), shape);
            std::vector<std::string> names;
            for (const auto* family : {&d.player_companies, &d.sub_companies_data, &d.rival_companies})
                for (const auto& [name, rec] : *family) names.push_back(name);
            for (const std::string& n : names) {
                GroupValuation whole(d);
                EXPECT_TRUE(same(get_total_player_ownership(d, n), whole.player_ownership(n))) << n;
            }
            Random rng(seed);
            GroupValuation session(d);
            for (const std::string& n : names) session.assets(n);
            for (int payment = 0; payment < 40; ++payment) {
                const std::string& payer = names[rng.choice(names.size())];
                CompanyRecord& rec = *d.find_company(payer);
                const double factor = payment % 10 == 9 ? 1e6 : 0.5 + rng.fraction();
                rec.cash = rec.cash * factor - static_cast<double>(rng.integer(0, 1000));
                session.reread_cash(payer);
                GroupValuation fresh(d);
                const std::string& asked = names[rng.choice(names.size())];
                EXPECT_TRUE(same(session.assets(asked), fresh.assets(asked))) << "payment " << payment << " by " << payer;
                if (payment % 8 == 7) {
                    for (const std::string& n : names)
                        EXPECT_TRUE(same(session.assets(n), fresh.assets(n))) << "payment " << payment << ", " << n;
                }
            }
        }
    }
}

TEST(Valuation, LongChainsAndRingsAreValuedWithoutRecursion) {
    constexpr int kChain = 20000;
    StateBuilder chain("C0", 1);
    for (int i = 1; i < kChain; ++i) chain.sub(numbered("C", i), 1).holds(numbered("C", i - 1), numbered("C", i), 1.0);
    chain.holds(numbered("C", kChain - 1), numbered("C", kChain - 2), 0.0);  // a zero stake back adds nothing
    const GameData chained = chain.build();
    EXPECT_DOUBLE_EQ(get_company_assets(chained, "C0"), kChain);
    EXPECT_DOUBLE_EQ(get_total_player_ownership(chained, numbered("C", kChain - 1)), 1.0);

    constexpr int kRing = 3000;
    StateBuilder ring("R0", 1);
    for (int i = 1; i < kRing; ++i) ring.rival(numbered("R", i), 1).holds(numbered("R", i - 1), numbered("R", i), 0.5);
    ring.holds(numbered("R", kRing - 1), "R0", 0.5);
    const GameData ringed = ring.build();
    GroupValuation batch(ringed);
    EXPECT_NEAR(batch.assets("R0"), 2.0, 1e-12);  // 1 + 1/2 + 1/4 + …, the way back counting 0
    EXPECT_NEAR(batch.assets(numbered("R", kRing / 2)), 2.0, 1e-12);
    EXPECT_DOUBLE_EQ(batch.player_ownership("R10"), std::pow(0.5, 10));
}

// Every company holds the same small stake in every other: the literal walk would never end.
// The answer must come at once and lie between the sum over chains of at most two companies
// and the sum over all walks (which may repeat companies).
TEST(Valuation, DenseMutualHoldingsStayFastAndBounded) {
    for (const auto& [companies, stake] : {std::pair{40, 0.02}, std::pair{100, 0.009}}) {
        SCOPED_TRACE(companies);
        const auto n = static_cast<std::size_t>(companies);
        StateBuilder b("R0", 1e8);
        for (int i = 1; i < companies; ++i) b.rival(numbered("R", i), 1e8 * (1 + i % 7));
        for (int held = 0; held < companies; ++held)
            for (int holder = 0; holder < companies; ++holder)
                if (holder != held) b.holds(numbered("R", holder), numbered("R", held), stake);
        const GameData d = b.build();

        std::vector<double> own(n);
        double own_total = 0;
        for (std::size_t i = 0; i < n; ++i) {
            own[i] = d.find_company(numbered("R", static_cast<int>(i)))->cash;
            own_total += own[i];
        }
        std::vector<double> walks = own;  // x = own + F x
        for (int step = 0; step < 3000; ++step) {
            double total = 0;
            for (double w : walks) total += w;
            for (std::size_t i = 0; i < n; ++i) walks[i] = own[i] + stake * (total - walks[i]);
        }

        const auto start = std::chrono::steady_clock::now();
        GroupValuation batch(d);
        std::vector<double> fast(n);
        for (std::size_t i = 0; i < n; ++i) fast[i] = batch.assets(numbered("R", static_cast<int>(i)));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 5.0);
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_GE(fast[i], own[i] + stake * (own_total - own[i])) << i;
            EXPECT_LE(fast[i], walks[i]) << i;
        }
    }
}

// ---- Tangled webs: the bound on what was left out, against sums known another way.

// Rivals R0…R(n-1) with the given cash; `holds(i, j)` says whether Ri holds 5 % of Rj.
GameData five_percent_web(int companies, const std::function<bool(int, int)>& holds, Random& rng) {
    StateBuilder b("本社", 1e9);
    for (int i = 0; i < companies; ++i) b.rival(numbered("R", i), static_cast<double>(rng.integer(100, 5000)) * 1e6 + rng.fraction());
    for (int held = 0; held < companies; ++held)
        for (int holder = 0; holder < companies; ++holder)
            if (holder != held && holds(holder, held)) b.holds(numbered("R", holder), numbered("R", held), 0.05);
    return b.build();
}

// The sum over simple chains, pruned only where a chain's weight times the most any walk from
// its end could gather (the walk sum (I - W)^-1 |own|, repeats allowed) is below `cutoff`,
// with that most added up for everything pruned.
WebValue deep_chain_sum(const std::vector<double>& own, const std::vector<std::vector<int>>& holds, double w, int root,
                        double cutoff) {
    const std::size_t n = own.size();
    std::vector<double> most(n);
    for (std::size_t i = 0; i < n; ++i) most[i] = std::fabs(own[i]);
    for (int step = 0; step < 400; ++step) {
        std::vector<double> next(n);
        for (std::size_t i = 0; i < n; ++i) {
            next[i] = std::fabs(own[i]);
            for (int t : holds[i]) next[i] += w * most[static_cast<std::size_t>(t)];
        }
        most = next;
    }
    WebValue out;
    std::vector<char> on_path(n, 0);
    std::function<double(int, double)> visit = [&](int v, double weight) {
        on_path[static_cast<std::size_t>(v)] = 1;
        double value = own[static_cast<std::size_t>(v)];
        for (int t : holds[static_cast<std::size_t>(v)]) {
            if (on_path[static_cast<std::size_t>(t)]) continue;
            if (weight * w * most[static_cast<std::size_t>(t)] * 1.000001 < cutoff) {
                out.bound += weight * w * most[static_cast<std::size_t>(t)] * 1.000001;
                continue;
            }
            value += w * visit(t, weight * w);
        }
        on_path[static_cast<std::size_t>(v)] = 0;
        return value;
    };
    out.worth = visit(root, 1.0);
    return out;
}

// Fourteen companies each holding 5 % of every other: the chains from one company to another of
// d holdings number 12!/(13-d)!, so the sum over every chain is known in closed form. Far too
// many chains to walk, few enough members to sum over every subset of them.
TEST(Valuation, EveryoneHoldingEveryoneIsSummedOverEveryChain) {
    constexpr int kCompanies = 14;
    Random rng(14);
    GameData d = five_percent_web(kCompanies, [](int, int) { return true; }, rng);
    d.find_company("R0")->ownership.set("本社", 0.1);  // the player's way in, for look-through

    double per_other = 0;  // Σ_d 0.05^d · 12!/(13-d)!
    for (int chain = 1; chain < kCompanies; ++chain) {
        double count = 1;
        for (int k = 0; k < chain - 1; ++k) count *= kCompanies - 2 - k;
        per_other += std::pow(0.05, chain) * count;
    }
    std::vector<double> own(kCompanies);
    double total = 0;
    for (int i = 0; i < kCompanies; ++i) total += own[static_cast<std::size_t>(i)] = d.find_company(numbered("R", i))->cash;

    GroupValuation batch(d);
    for (int i = 0; i < kCompanies; ++i) {
        SCOPED_TRACE(i);
        const std::string n = numbered("R", i);
        const double literal = own[static_cast<std::size_t>(i)] + per_other * (total - own[static_cast<std::size_t>(i)]);
        const WebValue v = batch.assets_with_bound(n);
        // The closed form rounds too, by a few units in its last place.
        EXPECT_LE(std::fabs(v.worth - literal), v.bound + 1e-15 * literal) << v.worth << " vs " << literal;
        EXPECT_LE(std::fabs(v.worth - literal), 1e-12 * literal);  // a yen in a trillion
        EXPECT_LE(v.bound, 1e-12 * total);
        EXPECT_DOUBLE_EQ(batch.assets(n), v.worth);

        const double look_through = i == 0 ? 0.1 : 0.1 * per_other;
        const WebValue o = batch.player_ownership_with_bound(n);
        EXPECT_LE(std::fabs(o.worth - look_through), o.bound + 1e-15 * look_through);
        EXPECT_LE(o.bound, 1e-12);
    }
}

// A web of 5 % stakes: `companies` rivals, each holding `fan_out` others drawn at random.
std::vector<std::vector<int>> random_stakes(int companies, int fan_out, Random& rng) {
    std::vector<std::vector<int>> holds(static_cast<std::size_t>(companies));
    for (int i = 0; i < companies; ++i) {
        auto& row = holds[static_cast<std::size_t>(i)];
        while (static_cast<int>(row.size()) < fan_out) {
            const int t = static_cast<int>(rng.integer(0, companies - 1));
            if (t != i && std::find(row.begin(), row.end(), t) == row.end()) row.push_back(t);
        }
    }
    return holds;
}

// Thirty companies each holding 5 % of two, or of three, others: few enough chains to sum one by
// one here (about 7 × 10^4 in all with two holdings each, 7 × 10^7 with three; with six there are
// around 10^11, see below). With two holdings each the web fits the walk and every company lies
// within 1 yen per 10^12 yen of the literal sum. With three, reaching that would take nearly
// every one of those chains, a thousand times the work a December may spend on one shape of the
// web: the chain weights stop at a coarser threshold, the bound says how far they may be off,
// it holds against the literal sum, and the record for the developer's log names the threshold.
TEST(Valuation, ThirtyCompaniesAgreeWithEveryChainWithinTheirBound) {
    struct Case {
        int fan_out;
        bool to_a_yen_in_a_trillion;
    };
    for (const Case c : {Case{2, true}, Case{3, false}}) {
        SCOPED_TRACE(c.fan_out);
        constexpr int kCompanies = 30;
        Random rng(30);
        std::vector<std::vector<int>> holds = random_stakes(kCompanies, c.fan_out, rng);
        const GameData d = five_percent_web(kCompanies, [&](int holder, int held) {
            const auto& row = holds[static_cast<std::size_t>(holder)];
            return std::find(row.begin(), row.end(), held) != row.end();
        }, rng);
        std::vector<double> own(kCompanies);
        for (int i = 0; i < kCompanies; ++i) own[static_cast<std::size_t>(i)] = d.find_company(numbered("R", i))->cash;

        HoldingWeb::forget_chain_weights();
        take_coarse_valuation_record();
        {
            GroupValuation batch(d);
            for (int i = 0; i < kCompanies; i += 5) {
                SCOPED_TRACE(i);
                const double literal = deep_chain_sum(own, holds, 0.05, i, 0.0).worth;
                const WebValue v = batch.assets_with_bound(numbered("R", i));
                EXPECT_LE(std::fabs(v.worth - literal), v.bound + 1e-15 * literal) << v.worth << " vs " << literal;
                if (c.to_a_yen_in_a_trillion) {
                    EXPECT_LE(std::fabs(v.worth - literal), 1e-12 * literal) << v.worth << " vs " << literal;
                    EXPECT_LE(v.bound, 1e-12 * literal);
                } else {
                    EXPECT_GT(v.bound, 1e-12 * literal);
                    EXPECT_LT(v.bound, 1e-3 * literal);
                }
            }
        }
        const CoarseValuation coarse = take_coarse_valuation_record();
        if (c.to_a_yen_in_a_trillion) {
            EXPECT_EQ(coarse.threshold, 0);
        } else {
            EXPECT_GT(coarse.threshold, HoldingWeb::kChainTolerance);
            EXPECT_GT(coarse.group_size, HoldingWeb::kSubsetMembers);  // too many to sum over subsets
        }
    }
}

// Thirty companies each holding 5 % of six others: still far too many chains to follow them all
// (around 10^11), so the web is summed down to a threshold and the bound says how far it may
// be off; a search four levels deeper, with its own bound, must lie within both. Cash moving
// afterwards is valued as a fresh valuation would value it, bit for bit.
TEST(Valuation, ThirtyCompaniesHoldingSixEachKnowTheirError) {
    constexpr int kCompanies = 30;
    Random rng(30);
    std::vector<std::vector<int>> holds(kCompanies);
    for (int i = 0; i < kCompanies; ++i) {
        while (holds[static_cast<std::size_t>(i)].size() < 6) {
            const int t = static_cast<int>(rng.integer(0, kCompanies - 1));
            auto& row = holds[static_cast<std::size_t>(i)];
            if (t != i && std::find(row.begin(), row.end(), t) == row.end()) row.push_back(t);
        }
    }
    GameData d = five_percent_web(kCompanies, [&](int holder, int held) {
        const auto& row = holds[static_cast<std::size_t>(holder)];
        return std::find(row.begin(), row.end(), held) != row.end();
    }, rng);
    // The holdings are summed in the order the held companies list their holders.
    for (int i = 0; i < kCompanies; ++i) std::sort(holds[static_cast<std::size_t>(i)].begin(), holds[static_cast<std::size_t>(i)].end());
    std::vector<double> own(kCompanies);
    double total = 0;
    for (int i = 0; i < kCompanies; ++i) total += own[static_cast<std::size_t>(i)] = d.find_company(numbered("R", i))->cash;

    GroupValuation batch(d);
    double worst = 0;
    for (int i = 0; i < kCompanies; i += 3) {
        SCOPED_TRACE(i);
        const WebValue v = batch.assets_with_bound(numbered("R", i));
        const WebValue deep = deep_chain_sum(own, holds, 0.05, i, 1e-9 * total);
        EXPECT_LE(std::fabs(v.worth - deep.worth), v.bound + deep.bound);
        EXPECT_GT(v.bound, 0);
        worst = std::max(worst, v.bound / total);
    }
    RecordProperty("worst_relative_bound", std::to_string(worst));

    // Cash moves: reread, the same bits as a valuation built afresh, whichever company is asked first.
    GameData live = d;
    GroupValuation session(live);
    for (int i = 0; i < kCompanies; ++i) (void)session.assets(numbered("R", i));
    for (int i = 0; i < kCompanies; i += 4) live.find_company(numbered("R", i))->cash *= 0.9;
    session.reread_cash();
    GroupValuation fresh(live);
    for (int i = kCompanies - 1; i >= 0; --i) EXPECT_EQ(fresh.assets(numbered("R", i)), session.assets(numbered("R", i))) << i;
    EXPECT_NE(session.assets("R0"), batch.assets("R0"));

    // Once per December, the developer's log says the web was cut coarser than the finest threshold.
    std::vector<std::string> lines;
    set_valuation_debug_log([&lines](std::string_view line) { lines.emplace_back(line); });
    Game game;
    game.data = d;
    test::fill_map(game);
    game.data.game_month = 11;
    pass_month(game);
    EXPECT_TRUE(lines.empty());
    pass_month(game);
    set_valuation_debug_log({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("30 mutual holders"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace mg
