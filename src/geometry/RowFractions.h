// The fractions k / j (the converted integers divided as floats) by which both builds place the
// interior points of grid row j, for 0 < k < j <= n. They are the same for every face, so a build
// divides once per point of one face's grid instead of once per point of all twenty.
#pragma once

#include <cstddef>
#include <vector>

namespace icosphere {

class RowFractions {
public:
    explicit RowFractions(int n) : values_(rowStart(n + 1)) {
        for (int j = 1; j <= n; ++j) {
            for (int k = 1; k < j; ++k) {
                values_[rowStart(j) + static_cast<std::size_t>(k)] =
                    static_cast<float>(k) / static_cast<float>(j);
            }
        }
    }

    float at(int j, int k) const { return values_[rowStart(j) + static_cast<std::size_t>(k)]; }

private:
    // Row j holds k = 0 to j - 1 (k = 0 unused).
    static std::size_t rowStart(int j) { return static_cast<std::size_t>(j) * (j - 1) / 2; }

    std::vector<float> values_;
};

} // namespace icosphere
