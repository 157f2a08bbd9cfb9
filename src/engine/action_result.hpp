// What an action or a month tells the player beyond the status line: message boxes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mg {

/// The three kinds of message box the game shows.
enum class BoxKind { information, warning, question };

inline std::string_view box_kind_name(BoxKind kind) {
    switch (kind) {
        case BoxKind::information: return "information";
        case BoxKind::warning: return "warning";
        case BoxKind::question: return "question";
    }
    return "information";
}

/// One modal message box: its kind, title and text.
struct MessageBox {
    BoxKind kind = BoxKind::information;
    std::string title;
    std::string text;
    bool operator==(const MessageBox&) const = default;
};

/// The outcome of a player action. Status-line texts go out through the game's events as
/// they are written; boxes are shown by the caller in order, after the action.
struct ActionResult {
    bool changed = false;
    std::vector<MessageBox> boxes;

    /// The state changed; what the player is told went to the status line or the log.
    static ActionResult done() {
        ActionResult r;
        r.changed = true;
        return r;
    }

    static ActionResult box(BoxKind kind, std::string title, std::string text, bool changed = false) {
        ActionResult r;
        r.changed = changed;
        r.boxes.push_back({kind, std::move(title), std::move(text)});
        return r;
    }
};

}  // namespace mg
