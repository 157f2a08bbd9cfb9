// A rule that calls up into the month.
#include "map/tile_look.hpp"
#include "month/turn.hpp"
