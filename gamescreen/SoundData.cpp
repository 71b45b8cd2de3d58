/*
 * Compares two floats with a tolerance that grows with their magnitude and has a tiny floor near
 * zero.
 */
#include "gamescreen/SoundData.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

bool SoundApproximately(float a, float b) {
    // The floor lets 0 equal 0, which the strict less-than would reject at tolerance 0. 1 and
    // 1.0000005 are equal, 1 and 1.00001 are not.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                       std::numeric_limits<float>::denorm_min() * 8);
}

}  // namespace game
