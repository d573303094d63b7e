#pragma once
#include <cmath>
#include <cstdint>

// What a numeric(28,6) column keeps. Both engines then carry the same running values.
inline double roundStored(double value) { return std::round(value * 1e6) / 1e6; }

// Rounding of the postings. Halves go away from zero on the decimal value the tables keep: the
// value is taken to its six stored places first, in whole millionths, so 66.115 (a double just
// below it, or a sum a hair above) rounds to 66.12 on both engines, and only then to `decimals`.
inline double roundHalfAway(double value, int decimals)
{
    // Beyond 2^53 millionths a double keeps no decimals to round, and more than six places than
    // the tables keep leave nothing to take first.
    if (!std::isfinite(value) || std::fabs(value) >= 9e9 || decimals < 0 || decimals > 6) {
        const double step = std::pow(10.0, -decimals);
        return std::trunc(value / step + (value < 0 ? -0.5 : 0.5)) * step;
    }
    const std::int64_t micro = std::llround(value * 1e6);
    std::int64_t unit = 1;
    for (int i = decimals; i < 6; ++i)
        unit *= 10;
    const std::int64_t kept = (micro + (micro < 0 ? -unit / 2 : unit / 2)) / unit;
    // Dividing by the power of ten gives the double nearest the decimal, as the tables read it.
    return double(kept) / std::pow(10.0, decimals);
}

inline double round3(double value) { return roundHalfAway(value, 3); }

// Amounts and quantities are equal when they agree to the stored six decimals.
inline bool sameAmount(double a, double b) { return std::fabs(a - b) < 5e-7; }
