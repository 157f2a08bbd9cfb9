// The year-end report: what the December settlement and dividends did to each directly run company.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mg {

/// One directly run company's year, in yen, exactly as the settlement booked it.
struct YearEndCompany {
    std::string name;
    double sales = 0;               // the year's sales that were taxed
    double office_tax = 0;          // taxes its sales offices paid from their own cash
    double tax = 0;                 // asset and sales tax
    double interest = 0;            // loan interest
    double repayment = 0;           // a loan fallen due, repaid with its penalty
    double dividends_paid = 0;      // to the other shareholders
    double dividends_received = 0;  // from the companies it holds shares in
    double cash_before = 0;         // before the settlement
    double cash_after = 0;          // after the dividends
    bool operator==(const YearEndCompany&) const = default;
};

/// The December just closed: the year, each directly run company in map order, research points granted.
struct YearEndReport {
    std::int64_t year = 0;
    std::vector<YearEndCompany> companies;
    std::int64_t research_points = 0;

    /// The line of a company, or null when it was not directly run at the start of the settlement.
    YearEndCompany* find(const std::string& name) {
        for (YearEndCompany& c : companies)
            if (c.name == name) return &c;
        return nullptr;
    }
};

}  // namespace mg
