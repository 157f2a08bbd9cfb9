// What a player action asks before it is carried out, and how the player's answer comes back.
//
// Every action is a pair: a request, quoted from a const game, that tells the front end what to
// show (a refusal instead of anything else, or a question, a list to pick from, a slider, whether
// the accepting button is enabled, and the action's own figures), and an execution that takes
// the player's answer and checks everything again against the state of its moment.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "action_result.hpp"

namespace mg {

class Game;

/// Why an action cannot begin: the boxes shown and the status text written instead of its
/// dialog or question.
struct Refusal {
    std::vector<MessageBox> boxes;
    std::string status;  // empty: the status line is left alone
    bool operator==(const Refusal&) const = default;
};

/// A list the player picks one entry from: a selection box, or a dialog's list or combo box.
struct Choice {
    std::string title;
    std::string label;
    std::vector<std::string> entries;
    std::size_t preselected = 0;

    /// Whether the list offers this entry.
    bool offers(std::string_view entry) const {
        return std::find(entries.begin(), entries.end(), entry) != entries.end();
    }
    bool operator==(const Choice&) const = default;
};

/// A slider's or spin box's range and where it starts.
struct SliderRange {
    std::int64_t min = 0;
    std::int64_t max = 0;
    std::int64_t start = 0;

    /// Whether the slider can be moved to this value.
    bool holds(std::int64_t value) const { return value >= min && value <= max; }
    bool operator==(const SliderRange&) const = default;
};

/// No figures beyond what the request itself holds.
struct NoQuote {
    bool operator==(const NoQuote&) const = default;
};

/// What the front end shows before an action; quoted without changing anything.
/// A refused request shows its refusal and nothing else. Otherwise the front end asks what the
/// request holds — a yes/no question, a choice, a slider — and may press the accepting button
/// only while `enabled` (`disabled_reason` says why not, in the dialog's own words).
template <class Quote = NoQuote>
struct Request {
    std::optional<Refusal> refusal;
    std::optional<MessageBox> question;
    std::optional<Choice> choice;
    std::optional<SliderRange> slider;
    bool enabled = true;
    std::string disabled_reason;
    Quote quote{};

    bool refused() const { return refusal.has_value(); }
};

/// A request refused with boxes.
template <class Quote = NoQuote>
Request<Quote> refused_with(std::vector<MessageBox> boxes, Quote quote = {}) {
    Request<Quote> r;
    r.refusal = Refusal{std::move(boxes), {}};
    r.quote = std::move(quote);
    return r;
}

/// A request refused with a status text.
template <class Quote = NoQuote>
Request<Quote> refused_with_status(std::string status, Quote quote = {}) {
    Request<Quote> r;
    r.refusal = Refusal{{}, std::move(status)};
    r.quote = std::move(quote);
    return r;
}

/// The player's answer to a request: the request as it was shown, the entry picked from its
/// choice or the text typed into its box (nothing: the box or dialog was closed), and the answer
/// to its question.
template <class Quote = NoQuote>
struct Answer {
    Request<Quote> asked;
    std::optional<std::string> picked;
    bool yes = false;
};

/// The answer yes to a request's question.
template <class Quote>
Answer<Quote> yes_to(Request<Quote> asked) {
    return {std::move(asked), std::nullopt, true};
}

/// Shows a refusal: writes its status text and hands its boxes back to be shown.
ActionResult refuse(Game& game, const Refusal& refusal);

}  // namespace mg
