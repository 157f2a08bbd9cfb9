// Showing a refused request.
#include "action_request.hpp"

#include "game.hpp"

namespace mg {

ActionResult refuse(Game& game, const Refusal& refusal) {
    if (!refusal.status.empty()) game.events().status(refusal.status);
    ActionResult result;
    result.boxes = refusal.boxes;
    return result;
}

}  // namespace mg
