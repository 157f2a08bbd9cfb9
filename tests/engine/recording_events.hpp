// A GameEvents sink for tests that keeps what the engine reported, in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "events.hpp"

namespace mg::test {

/// Status texts and log entries as lists, and every report in one ordered trace.
struct RecordingEvents final : GameEvents {
    std::vector<std::string> statuses;
    std::vector<std::string> logs;
    std::vector<std::string> trace;  // "status", "log", "tile", "tiles", "panel", "companies", "flush"

    void status(std::string_view text) override {
        statuses.emplace_back(text);
        trace.emplace_back("status");
    }
    void log(std::string_view entry) override {
        logs.emplace_back(entry);
        trace.emplace_back("log");
    }
    void tile_changed(int, int) override { trace.emplace_back("tile"); }
    void tiles_changed() override { trace.emplace_back("tiles"); }
    void panel_changed() override { trace.emplace_back("panel"); }
    void companies_changed() override { trace.emplace_back("companies"); }
    void flush() override { trace.emplace_back("flush"); }
};

}  // namespace mg::test
