// The December settlement: office taxes, company taxes, loans, bankruptcies, dividends.
#include "sim/settlement.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "sim/liquidation.hpp"
#include "sim/valuation.hpp"
#include "state/tile_fields.hpp"
#include "text/format.hpp"

namespace mg {

namespace {

// Settles a year in stages that build on each other: offices first, then taxes and loans for each
// company, then bankruptcies among those left with negative cash. Dividends are a separate step
// that reads last_annual_sales, which the tax stage fills while it clears the running total, so it
// belongs after the settlement. Both steps value the buildings once and refresh only cash as
// companies pay. Results go into the company records, the status messages and, when one is being
// written, the year-end report.
constexpr double kAssetTaxRate = 0.02;
constexpr double kSalesTaxRate = 0.20;
constexpr double kLoanInterestRate = 0.05;
// Repayment takes the loan plus half of it again.
constexpr double kRepaymentFactor = 1.5;
constexpr double kDividendAssetCharge = 0.05;
constexpr double kDividendPayout = 0.2;

/// The year-end report's line of a directly run company, when a report is being written.
YearEndCompany* report_line(Game& game, const std::string& name) {
    // Null when no report is being written, so callers test the result before they add to it.
    return game.year_end_report ? game.year_end_report->find(name) : nullptr;
}

bool runs_for_office(const BuildingRecord& b, const std::string& office) {
    // The key is tested as well as the text, because a building counts as office-run only while
    // the key is present.
    return b.keys.has(BuildingKey::branch_name) && b.branch_name == office;
}

double building_worth(const GameData& data, const BuildingRecord& b) {
    return data.get_building_value(b.kind()) * static_cast<double>(b.level);
}

template <class V>
std::vector<std::string> names_of(const OrderedMap<V>& map) {
    // Copies the names so that callers can erase or move entries while they loop.
    std::vector<std::string> names;
    names.reserve(map.size());
    for (const auto& entry : map) names.push_back(entry.first);
    return names;
}

// The buildings an office ran lose its mark and their tiles are redrawn; returns how many.
int release_office_buildings(Game& game, const std::string& office) {
    int count = 0;
    for (BuildingRecord& b : game.data.owned_buildings) {
        if (!runs_for_office(b, office)) continue;
        // Text and key go together, and before refresh_tile, so that the redraw works from the
        // building's new state. The owner is left as it is.
        b.branch_name.clear();
        b.keys.remove(BuildingKey::branch_name);
        ++count;
        refresh_tile(game, static_cast<int>(b.x), static_cast<int>(b.y));
    }
    return count;
}

// The current company's offices pay their taxes, close their year, fail when in debt, and
// give up their cash (closing when emptied) while the company is in debt.
void settle_sales_offices(Game& game) {
    GameData& data = game.data;
    const std::string company_name = data.current_player_company_name;
    if (!data.player_companies.contains(company_name)) return;

    YearEndCompany* line = report_line(game, company_name);
    for (auto& [office_name, office] : data.player_companies.find(company_name)->sales_offices) {
        // An office with 1000 in cash, buildings worth 9000 and sales of 2000 pays 0.02 * 10000 +
        // 0.20 * 2000 = 600 and keeps 400.
        double office_assets = office.cash;
        for (const BuildingRecord& b : data.owned_buildings)
            if (runs_for_office(b, office_name)) office_assets += building_worth(data, b);
        const double tax = kAssetTaxRate * office_assets + kSalesTaxRate * office.annual_sales;
        office.cash -= tax;
        office.keys.add(OfficeKey::cash);
        if (line) line->office_tax += tax;
    }

    std::vector<std::string> failed;
    for (const std::string& office_name : names_of(data.player_companies.find(company_name)->sales_offices)) {
        CompanyRecord& company = *data.player_companies.find(company_name);
        SalesOfficeRecord& office = *company.sales_offices.find(office_name);
        // Runs after the tax loop, which still needs annual_sales; clearing it earlier would drop
        // the sales tax.
        office.last_annual_sales = office.annual_sales;
        office.annual_sales = 0;
        office.keys.add({OfficeKey::last_annual_sales, OfficeKey::annual_sales});
        if (!(office.cash < 0)) continue;
        const double deficit = -office.cash;
        // The company takes over the debt: an office at -300 costs it 300. This can push the
        // company itself below zero, which is why its cash is tested only after this loop.
        company.cash -= deficit;
        company.keys.add(CompanyKey::cash);
        const int count = release_office_buildings(game, office_name);
        game.events().status("営業所「" + office_name + "」が経営破綻。本社が負債" + format_yen(deficit) + "を補填し、建物" +
                             std::to_string(count) + "棟を回収しました。");
        failed.push_back(office_name);
    }
    // Erased once the loop is over, so that no office is removed while references into the map are
    // in use.
    for (const std::string& office_name : failed) data.player_companies.find(company_name)->sales_offices.erase(office_name);

    if (!(data.player_companies.find(company_name)->cash < 0)) return;
    for (const std::string& office_name : names_of(data.player_companies.find(company_name)->sales_offices)) {
        CompanyRecord& company = *data.player_companies.find(company_name);
        if (company.cash >= 0) break;
        SalesOfficeRecord& office = *company.sales_offices.find(office_name);
        if (!(office.cash > 0)) continue;
        // Takes no more than the office has or the company needs. With the company at -800, an
        // office holding 500 gives it all and the next is asked for 300; with the company at -200
        // it gives 200 and keeps 300.
        const double moved = std::min(office.cash, -company.cash);
        office.cash -= moved;
        company.cash += moved;
        // An emptied office closes only if the company is still in debt; one whose last yen brings
        // the company to exactly zero stays open.
        if (office.cash <= 0 && company.cash < 0) {
            release_office_buildings(game, office_name);
            // Ends the life of the office reference, so nothing after this may use it.
            data.player_companies.find(company_name)->sales_offices.erase(office_name);
            game.events().status("本社資金難のため、営業所「" + office_name + "」を閉鎖・吸収しました。");
        }
    }
}

struct LoanCharge {
    double interest = 0;
    double repayment = 0;  // 0 when the loan is not due yet
};

// Interest on an outstanding loan, and its repayment with the penalty once it falls due.
LoanCharge charge_loan(CompanyRecord& rec, std::int64_t game_year, double interest_factor) {
    if (!(rec.loan_data.amount > 0)) return {};
    const double amount = rec.loan_data.amount;
    LoanCharge charge;
    // The factor lowers interest only; the repayment below ignores it. A loan of 1000 at factor
    // 1.0 costs 50 a year, and in the due year 50 + 1500 = 1550.
    charge.interest = amount * kLoanInterestRate * interest_factor;
    rec.cash -= charge.interest;
    if (game_year < rec.loan_data.due_year) return charge;
    charge.repayment = amount * kRepaymentFactor;
    rec.cash -= charge.repayment;
    // Cleared once repaid, so the next settlement doesn't charge the same loan again. The cash key
    // isn't set here because both callers run close_sales_year first, which sets it.
    rec.loan_data = LoanRecord{};
    rec.keys.add(CompanyKey::loan_data);
    return charge;
}

void close_sales_year(CompanyRecord& rec, double sales, double tax) {
    // Takes sales as a copy made by the caller, who also needs it for the tax. Cash may drop below
    // zero here; declare_bankruptcies deals with that for subsidiaries and rivals.
    rec.last_annual_sales = sales;
    rec.annual_sales = 0;
    rec.cash -= tax;
    rec.keys.add({CompanyKey::last_annual_sales, CompanyKey::annual_sales, CompanyKey::cash});
}

// Taxes and dividends move only cash, so the buildings and the holdings are valued once for the
// whole loop while each company's total assets are still taken at the moment it is handled:
// the valuation rereads the cash of every company once it has paid.

void tax_directly_run_companies(Game& game, GroupValuation& valuation) {
    GameData& data = game.data;
    for (const std::string& name : names_of(data.player_companies)) {
        // Read before this company pays, so its own tax and interest don't shrink the base they
        // are worked out from.
        const double assets = valuation.assets(name);
        CompanyRecord& rec = *data.player_companies.find(name);
        double taxable = assets;
        for (const auto& [office_name, office] : rec.sales_offices) {
            // Office cash and office-run buildings come out of the base, since
            // settle_sales_offices has already taxed them for the current company.
            taxable -= office.cash;
            for (const BuildingRecord& b : data.owned_buildings)
                if (b.owner == name && runs_for_office(b, office_name)) taxable -= building_worth(data, b);
        }
        const std::int64_t* finance = rec.hq_levels.find("finance");
        // One percent off per finance level, none when the level is missing. With taxable assets
        // of 6000, sales of 2000 and level 10, the tax is (120 + 400) * 0.9 = 468.
        const double reduction = 1.0 - 0.01 * static_cast<double>(finance ? *finance : 0);
        const double sales = rec.annual_sales;
        const double tax = (kAssetTaxRate * taxable + kSalesTaxRate * sales) * reduction;
        close_sales_year(rec, sales, tax);
        const LoanCharge loan = charge_loan(rec, data.game_year, reduction);
        if (YearEndCompany* line = report_line(game, name)) {
            line->sales = sales;
            line->tax = tax;
            line->interest = loan.interest;
            line->repayment = loan.repayment;
        }
        // Must follow the last cash change: companies handled later may have assets that depend on
        // this one's cash, and would be valued with the old amount.
        valuation.reread_cash(name);
        if (loan.repayment > 0 && name == data.current_player_company_name)
            game.events().status("ローン返済期限超過！ペナルティとして " + format_yen(loan.repayment) + " が引き落とされました。");
    }
}

void tax_held_companies(GameData& data, GroupValuation& valuation, OrderedMap<CompanyRecord>& companies) {
    for (const std::string& name : names_of(companies)) {
        if (!companies.find(name)->active()) continue;
        const double assets = valuation.assets(name);
        CompanyRecord& rec = *companies.find(name);
        const double sales = rec.annual_sales;
        // Subsidiaries and rivals get no finance reduction, and their whole assets are taxed
        // without an office deduction.
        close_sales_year(rec, sales, kAssetTaxRate * assets + kSalesTaxRate * sales);
        charge_loan(rec, data.game_year, 1.0);
        valuation.reread_cash(name);
    }
}

void declare_bankruptcies(Game& game) {
    GameData& data = game.data;
    // The list is fixed up front, because selling off and dissolving can change both maps while it
    // is worked through.
    std::vector<std::string> names = names_of(data.sub_companies_data);
    for (std::string& name : names_of(data.rival_companies)) names.push_back(std::move(name));

    for (const std::string& name : names) {
        // Each name is looked up again at its turn, so a subsidiary that has meanwhile become a
        // rival is handled as one, and a name found in neither map is skipped.
        if (const CompanyRecord* sub = data.sub_companies_data.find(name)) {
            if (!sub->active() || !(sub->cash < 0)) continue;
            liquidate_assets_to_avoid_bankruptcy(game, name);
            // Looked up afresh because the sales may have changed the map, which would leave the
            // earlier pointer unusable. The subsidiary fails only if it still exists and is still
            // in debt.
            const CompanyRecord* after = data.sub_companies_data.find(name);
            if (after && after->cash < 0) {
                game.events().status("子会社「" + name + "」が倒産しました！");
                dissolve_sub_company(game, name, kBankrupt);
            }
        } else if (const CompanyRecord* rival = data.rival_companies.find(name)) {
            // A rival gets no chance to sell assets first; negative cash ends it at once.
            if (!rival->active() || !(rival->cash < 0)) continue;
            game.events().status("ライバル「" + name + "」が倒産しました！");
            dissolve_rival_company(game, name, kBankrupt);
        }
    }
}

}  // namespace

void process_annual_finances(Game& game) {
    // Comes before the valuation is built, since failing and rescuing offices move cash that the
    // valuation reads.
    settle_sales_offices(game);
    {
        // The block ends the valuation before bankruptcies remove buildings and release holdings,
        // which would make its stored totals wrong.
        const BuildingTotals buildings(game.data);
        GroupValuation valuation(game.data, &buildings);
        tax_directly_run_companies(game, valuation);
        tax_held_companies(game.data, valuation, game.data.sub_companies_data);
        tax_held_companies(game.data, valuation, game.data.rival_companies);
    }
    declare_bankruptcies(game);
}

void process_dividends(Game& game) {
    GameData& data = game.data;
    const BuildingTotals buildings(data);
    GroupValuation valuation(data, &buildings);
    // Amounts are collected here and paid out after the loop, so a dividend received doesn't raise
    // the assets of a company still to be assessed.
    OrderedMap<double> owed;
    for (OrderedMap<CompanyRecord>* family : {&data.player_companies, &data.sub_companies_data, &data.rival_companies}) {
        const bool directly_run = family == &data.player_companies;
        for (const std::string& name : names_of(*family)) {
            const CompanyRecord& payer = *family->find(name);
            if (directly_run ? payer.name.empty() : !payer.active()) continue;
            const double sales = payer.last_annual_sales;
            // The share check also protects the division by total_stocks below.
            if (!(sales > 0) || payer.total_stocks <= 0) continue;
            // Profit is estimated as sales less 5% of assets: sales of 10000 on assets of 100000
            // give 5000, and so a dividend of 1000.
            const double profit = sales - kDividendAssetCharge * valuation.assets(name);
            if (!(profit > 0)) continue;

            CompanyRecord& rec = *family->find(name);
            const double dividend = kDividendPayout * profit;
            const double per_share = dividend / static_cast<double>(rec.total_stocks);
            // A directly run company pays nothing on the shares in owned_stocks: with a dividend
            // of 1000 on 1000 shares, 600 of them in owned_stocks, only 400 leaves its cash.
            // Others pay the full dividend.
            const double paid = directly_run ? per_share * static_cast<double>(rec.total_stocks - rec.owned_stocks) : dividend;
            rec.cash -= paid;
            rec.keys.add(CompanyKey::cash);
            valuation.reread_cash(name);
            if (YearEndCompany* line = directly_run ? report_line(game, name) : nullptr) line->dividends_paid += paid;
            // The fraction applies to the whole dividend, not to the amount paid: a holder with
            // 0.25 of a 1000 dividend is owed 250. Sums from several payers add up under one
            // holder.
            for (const auto& [holder, fraction] : rec.ownership) owed[holder] += dividend * fraction;
        }
    }

    // Reset first, so the figure covers this run alone and reads 0 when nothing is received.
    data.last_dividend_received = 0;
    for (const auto& [holder, amount] : owed) {
        CompanyRecord* receiver = data.player_companies.find(holder);
        if (receiver) {
            if (holder == data.current_player_company_name) data.last_dividend_received += amount;
            if (YearEndCompany* line = report_line(game, holder)) line->dividends_received += amount;
        } else if (CompanyRecord* sub = data.sub_companies_data.find(holder)) {
            receiver = sub->active() ? sub : nullptr;
        } else if (CompanyRecord* rival = data.rival_companies.find(holder)) {
            receiver = rival->active() ? rival : nullptr;
        }
        // A holder that is inactive or found in none of the three maps receives nothing; the
        // payer's cash has already been reduced by then.
        if (!receiver) continue;
        receiver->cash += amount;
        receiver->keys.add(CompanyKey::cash);
    }
}

}  // namespace mg
