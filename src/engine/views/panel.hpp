// The gameplay panel's figures as the player reads them: progress, cash, shares, loan, research.
#pragma once

#include <optional>
#include <string>

#include "game.hpp"

namespace mg {

/// Every text of the left panel except the status line.
struct PanelTexts {
    bool has_main_company = false;  // without one, the progress label and bar keep their state
    std::string progress_label;
    int progress_value = 0;         // 0–100, fraction cut off
    bool progress_visible = true;   // hidden in free play
    std::string assets;
    std::string cash;
    std::string stock_price;
    std::string stock_info;
    std::string date;
    std::string building_count;
    std::string sales_breakdown;
    std::string owned_stocks_value;
    std::string dividends;
    std::string loan_status;
    bool loan_in_red = false;       // an open loan is shown in red
    std::string research_points;
    std::string active_buffs;
};

/// The panel for the current company, read from the state now.
PanelTexts panel_texts(const Game& game);

}  // namespace mg
