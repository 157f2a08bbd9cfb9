// The month.
#pragma once
#include "sim/rule.hpp"
