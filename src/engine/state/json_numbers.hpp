// How numbers are written as JSON: yen amounts whole when they are whole, prices always fractional.
#pragma once

#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

namespace mg {

/// A yen amount as JSON: an integer when the amount is whole (10000000), else a fraction.
inline nlohmann::ordered_json json_yen(double amount) {
    if (std::isfinite(amount) && amount == std::trunc(amount) && std::fabs(amount) < 9007199254740992.0)
        return static_cast<std::int64_t>(amount);
    return amount;
}

}  // namespace mg
