#include "extension/random.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace plexa {
namespace {

// The initial table. Words 0-9 and 245-249 are fixed start words that every
// build must keep, since they decide the draws. Words 10-244 were generated once by s = s * 22695477 + 1
// (mod 2^32) from s = 2026, each word being 1 + ((s >> 16) mod 65497), so
// every word lies between 1 and 65497.
constexpr std::uint32_t kInitialTable[250] = {
    15301, 57764, 10921, 56345, 19316, 43154, 54727, 49252, 32360, 49582,
    46255, 22171, 64234, 57067, 42677, 23353, 34523, 41908, 14225, 10093,
    6234, 55303, 3523, 62884, 46953, 11249, 18175, 21102, 18245, 47416,
    29248, 35072, 50186, 12283, 21520, 28394, 47267, 10379, 57623, 60181,
    63733, 5769, 6883, 54272, 60492, 39232, 47862, 315, 62469, 9540,
    55318, 44068, 47741, 17228, 61904, 31713, 30266, 57422, 3662, 55454,
    27993, 27353, 54875, 25096, 17719, 47543, 56244, 42250, 60003, 63427,
    30098, 27847, 7364, 4359, 57204, 19160, 60423, 23834, 34354, 12999,
    45132, 33465, 44863, 17612, 19217, 53413, 58942, 9158, 48222, 34748,
    56520, 29309, 22578, 53851, 43132, 21527, 10286, 25843, 35657, 3032,
    17792, 1001, 45560, 6174, 14098, 27316, 38141, 25756, 40948, 20530,
    59262, 28630, 51720, 33866, 16549, 32733, 55532, 25288, 60195, 16973,
    45357, 6005, 34565, 29572, 57257, 28534, 27067, 26916, 3397, 13287,
    59494, 39883, 51921, 18872, 63586, 35858, 49464, 4807, 53780, 40644,
    37356, 52286, 33269, 52320, 62353, 58928, 37855, 16337, 55016, 36975,
    17559, 16492, 40959, 63664, 58780, 811, 49047, 62946, 24367, 16168,
    14549, 7371, 64675, 41309, 57133, 31205, 61159, 31642, 22668, 27768,
    12625, 19144, 12229, 24312, 48301, 61532, 33599, 22689, 13446, 47902,
    7132, 42065, 31411, 39708, 63532, 2214, 54566, 7401, 38866, 19800,
    37361, 2075, 37687, 2520, 21913, 48388, 19310, 63786, 32672, 44464,
    48744, 20224, 20813, 36383, 52057, 51736, 49854, 6084, 29546, 32727,
    12849, 31806, 58016, 40231, 22927, 58197, 19724, 39053, 13882, 36920,
    60468, 37263, 53016, 35317, 43201, 55621, 1248, 58169, 15467, 57406,
    55460, 64842, 55330, 1430, 54432, 25154, 39551, 853, 33601, 4750,
    25194, 62474, 8313, 24999, 51724, 2629, 50986, 31009, 54043, 59743,
};

constexpr int kTableSize = 250;
constexpr int kShortLag = 103;

}  // namespace

R250Generator::R250Generator() { std::copy(std::begin(kInitialTable), std::end(kInitialTable), table_); }

double R250Generator::UniformDeviate() {
  // This is (index_ + 103) mod 250 without a division: 0 pairs with 103, 147 with 0 and 249 with
  // 102.
  const int partner = index_ >= kTableSize - kShortLag ? index_ - (kTableSize - kShortLag) : index_ + kShortLag;
  // The new word replaces the oldest one. XOR of two words below 65536 stays below 65536, which
  // keeps the result under 1.
  table_[index_] ^= table_[partner];
  const std::uint32_t word = table_[index_];
  index_ = index_ >= kTableSize - 1 ? 0 : index_ + 1;
  return word / 65536.0;
}

std::uint32_t R250Generator::NextSeedWord() {
  // Unsigned overflow supplies the mod 2^32. From state 1 the next state is 22695478, which yields
  // 346.
  seedState_ = seedState_ * 22695477u + 1u;
  return (seedState_ >> 16) & 0x7fffu;
}

void R250Generator::SeedR250(std::uint32_t seed) {
  seedState_ = seed;
  index_ = 0;
  // Takes 250 outputs, and the next loop another 250, so merging the loops would change the table
  // for a given seed.
  for (std::uint32_t& word : table_) word = NextSeedWord();
  // The seeding generator yields only 15 bits; set the top bit of about half
  // of the words.
  for (std::uint32_t& word : table_) {
    if (NextSeedWord() > 16384) word |= 0x8000u;
  }
  // A staircase of 16 words, each with one leading bit, guarantees that the
  // table spans all 16 bit positions.
  for (int k = 0; k < 16; ++k) {
    // For k = 2 this is word 25: the mask keeps its low 14 bits and 0x2000 becomes its leading
    // bit. The last, k = 15, is word 168.
    std::uint32_t& word = table_[3 + 11 * k];
    word &= 0xffffu >> k;
    word |= 0x8000u >> k;
  }
}

double RandomVariates::GaussianDeviate() {
  // The flag starts at 1, so the first call makes it -1 and computes a pair; the second makes it 1
  // and returns the cached half without drawing.
  gaussianFlag_ = static_cast<std::int8_t>(-gaussianFlag_);
  if (gaussianFlag_ > 0) return cachedGaussian_;
  double a = 0.0;
  double b = 0.0;
  double s = 0.0;
  // Points on or outside the unit circle are rejected. s is exactly 0 when both uniform values are
  // 0.5, which the logarithm and the division cannot take.
  do {
    a = 2.0 * UniformDeviate() - 1.0;
    b = 2.0 * UniformDeviate() - 1.0;
    s = a * a + b * b;
  } while (s >= 1.0 || s == 0.0);
  const double f = std::sqrt(-2.0 * std::log(s) / s);
  cachedGaussian_ = a * f;
  return b * f;
}

double RandomVariates::NormalDeviate(double mean, double sd) { return GaussianDeviate() * std::fabs(sd) + mean; }

double RandomVariates::PositiveNormalDeviate(double mean, double sd) {
  const double centre = std::fabs(mean);
  const double spread = std::fabs(sd);
  const bool canBePositive = !std::isnan(centre) && !std::isnan(spread) && (centre > 0.0 || spread > 0.0);
  if (!canBePositive) return centre;
  double r = 0.0;
  // The centre is not negative, so about half of the draws or more succeed. The negated test also
  // repeats on NaN.
  do {
    r = NormalDeviate(centre, spread);
  } while (!(r > 0.0));
  return r;
}

double RandomVariates::ScatterValue(double x, const Scatter& scatter) {
  const double a = scatter.amplitude;
  switch (scatter.distribution) {
    case ScatterDistribution::Uniform:
      // The amplitude is the full width in percent: x = 10 and a = 20 give 9 up to just below 11.
      return x - x * a / 200.0 + UniformDeviate() * x * a / 100.0;
    case ScatterDistribution::Normal:
      // Here the amplitude is the standard deviation in percent: x = 10 and a = 20 give 2.
      return NormalDeviate(x, x * a / 100.0);
    case ScatterDistribution::PosNormal:
      // A base value of 0 gives mean and spread 0: no draw could ever be
      // above 0, so the copy keeps the base value.
      if (x == 0.0) return x;
      return PositiveNormalDeviate(x, x * a / 100.0);
    default:
      return x;
  }
}

}  // namespace plexa
