#pragma once
// Clamps of whole and real numbers into a range.

namespace game::utility {

// Clamps into a range. The lower bound is tested first, so with min > max every
// value at or above min gives max and every value below min gives min.
class Maths {
public:
    static int Clamp(int value, int min, int max) {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
    // A NaN value passes through as NaN.
    static double ClampF(double value, double min, double max) {
        if (min > value) return min;
        return max < value ? max : value;
    }
};

}  // namespace game::utility
