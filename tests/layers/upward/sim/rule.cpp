// A rule that calls up into the month and reaches for a view.
#include "month/turn.hpp"
#include "views/tile_look.hpp"
