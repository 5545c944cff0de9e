#include <algorithm>
#include <array>
#include <cmath>

#include "pictures/pictures.h"

namespace plexa::pictures {
namespace {

// Viridis at 0, 0.1, ..., 1; the map between them is close enough to linear
// that interpolation keeps it perceptually uniform.
constexpr std::array<unsigned, 11> kViridis = {0x440154, 0x482475, 0x414487, 0x355f8d, 0x2a788e, 0x21918c,
                                               0x22a884, 0x44bf70, 0x7ad151, 0xbddf26, 0xfde725};

double Channel(unsigned rgb, int shift) { return ((rgb >> shift) & 0xff) / 255.0; }

}  // namespace

Colour Viridis(double t) {
  // The negated test also sends NaN to 0, where t <= 0 would let it through to the index cast.
  if (!(t > 0)) t = 0;
  t = std::min(t, 1.0);
  const double scaled = t * (kViridis.size() - 1);
  // At t = 1 scaled is 10; the cap keeps below at 9, so below + 1 stays inside the table and f
  // becomes 1.
  const auto below = std::min(static_cast<std::size_t>(scaled), kViridis.size() - 2);
  const double f = scaled - below;
  const unsigned a = kViridis[below], b = kViridis[below + 1];
  auto mix = [f, a, b](int shift) { return Channel(a, shift) * (1 - f) + Channel(b, shift) * f; };
  return {mix(16), mix(8), mix(0)};
}

std::vector<double> NiceTicks(double low, double high, int count) {
  std::vector<double> ticks;
  if (!(high > low) || !std::isfinite(low) || !std::isfinite(high) || count < 1) {
    if (std::isfinite(low)) ticks.push_back(low);
    return ticks;
  }
  const double rough = (high - low) / count;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  const double fraction = rough / power;
  const double step = (fraction < 1.5 ? 1 : fraction < 3.5 ? 2 : fraction < 7.5 ? 5 : 10) * power;
  // A small allowance keeps ends that are multiples of the step despite
  // rounding.
  const double allowance = step * 1e-9;
  const double first = std::ceil((low - allowance) / step);
  const double last = std::floor((high + allowance) / step);
  // Ends that differ only in their last digits (0.5 and 0.5 + 1e-16) give
  // steps too fine for a double to count: one tick at low instead.
  if (first + 1 == first || !(last - first <= 4.0 * count)) return {low};
  for (double k = first; k <= last; k += 1) {
    const double tick = k * step;
    ticks.push_back(std::fabs(tick) < allowance ? 0.0 : tick);
  }
  return ticks;
}

}  // namespace plexa::pictures
