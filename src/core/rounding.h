#pragma once
#include <cmath>

// Rounding of the postings. Halves go away from zero, computed the way the ledgers always have:
// divide by the step, add or subtract one half, cut off the fraction, multiply back.
inline double roundHalfAway(double value, int decimals)
{
    const double step = std::pow(10.0, -decimals);
    return std::trunc(value / step + (value < 0 ? -0.5 : 0.5)) * step;
}

inline double round3(double value) { return roundHalfAway(value, 3); }

// What a numeric(28,6) column keeps. Both engines then carry the same running values.
inline double roundStored(double value) { return std::round(value * 1e6) / 1e6; }

// Amounts and quantities are equal when they agree to the stored six decimals.
inline bool sameAmount(double a, double b) { return std::fabs(a - b) < 5e-7; }
