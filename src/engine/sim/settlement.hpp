// The December settlement: office taxes, company taxes, loans, bankruptcies, dividends.
#pragma once

#include "game.hpp"

namespace mg {

/// Closes the year: the current company's offices pay tax and may fail or be closed, every
/// company pays asset and sales tax and loan interest, due loans are repaid with a penalty,
/// and subsidiaries and rivals in debt go bankrupt.
void process_annual_finances(Game& game);

/// Every company pays a fifth of its estimated profit as a dividend to its shareholders;
/// the current company's receipts become last_dividend_received.
void process_dividends(Game& game);

}  // namespace mg
