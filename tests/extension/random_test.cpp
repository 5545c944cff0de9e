#include "extension/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace plexa {
namespace {

std::vector<std::uint32_t> DrawWords(R250Generator& generator, int count) {
  std::vector<std::uint32_t> words;
  for (int i = 0; i < count; ++i) words.push_back(static_cast<std::uint32_t>(generator.UniformDeviate() * 65536.0));
  return words;
}

// True when the next uniform value of variates is the one a fresh generator
// gives after drawsBefore values, i.e. variates has consumed exactly that many.
bool HasConsumed(RandomVariates& variates, int drawsBefore) {
  R250Generator reference;
  for (int i = 0; i < drawsBefore; ++i) reference.UniformDeviate();
  return variates.UniformDeviate() == reference.UniformDeviate();
}

TEST(R250Generator, FirstWordIsFirstTableWordXorWord103) {
  R250Generator generator;
  // 15301 XOR 6174, the table word at position 103.
  EXPECT_EQ(generator.UniformDeviate(), 9179.0 / 65536.0);
}

TEST(R250Generator, WordsFollowTheShiftRegisterRecurrence) {
  // Every word is the XOR of the words 250 and 147 draws before it, across
  // the wrap of the table index; this holds before and after seeding.
  for (bool seeded : {false, true}) {
    R250Generator generator;
    if (seeded) generator.SeedR250(987);
    const std::vector<std::uint32_t> w = DrawWords(generator, 800);
    for (int k = 250; k < 800; ++k) ASSERT_EQ(w[k], w[k - 250] ^ w[k - 147]) << "seeded " << seeded << " draw " << k;
  }
}

TEST(R250Generator, UniformValuesAreSixteenBitFractionsBelowOne) {
  R250Generator generator;
  double sum = 0.0;
  constexpr int kDraws = 20000;
  for (int i = 0; i < kDraws; ++i) {
    const double u = generator.UniformDeviate();
    ASSERT_GE(u, 0.0);
    ASSERT_LE(u, 65535.0 / 65536.0);
    ASSERT_EQ(u * 65536.0, std::floor(u * 65536.0));
    sum += u;
  }
  EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
}

TEST(R250Generator, SeedingIsRepeatableAndDependsOnTheSeed) {
  R250Generator first;
  R250Generator second;
  R250Generator other;
  R250Generator unseeded;
  first.UniformDeviate();  // seeding also resets the table index
  first.SeedR250(42);
  second.SeedR250(42);
  other.SeedR250(43);
  const std::vector<std::uint32_t> words = DrawWords(first, 300);
  EXPECT_EQ(words, DrawWords(second, 300));
  EXPECT_NE(words, DrawWords(other, 300));
  EXPECT_NE(words, DrawWords(unseeded, 300));

  // The seeding generator's outputs are bits 16 to 30 of its state, and the
  // top bit never reaches them: seeds that differ only there draw the same
  // (why "plexa build --seed" takes 0 to 2^31 - 1).
  R250Generator topBit;
  topBit.SeedR250(42u + 0x80000000u);
  EXPECT_EQ(words, DrawWords(topBit, 300));
}

TEST(GaussianDeviate, ConsecutiveCallsReturnTheTwoHalvesOfOnePair) {
  RandomVariates variates;
  R250Generator reference;
  double a = 0.0;
  double b = 0.0;
  double s = 0.0;
  do {
    a = 2.0 * reference.UniformDeviate() - 1.0;
    b = 2.0 * reference.UniformDeviate() - 1.0;
    s = a * a + b * b;
  } while (s >= 1.0 || s == 0.0);
  const double first = variates.GaussianDeviate();
  const double second = variates.GaussianDeviate();
  const double f = std::sqrt(-2.0 * std::log(s) / s);
  EXPECT_EQ(first, b * f);
  EXPECT_EQ(second, a * f);
  // The cached half drew nothing: the third call starts a new pair right
  // after the accepted one.
  const double third = variates.GaussianDeviate();
  EXPECT_NE(third, second);
}

TEST(NormalDeviate, HasTheRequestedMeanAndSpread) {
  for (double sd : {2.0, -2.0}) {
    RandomVariates variates;
    constexpr int kDraws = 40000;
    double sum = 0.0;
    double squares = 0.0;
    for (int i = 0; i < kDraws; ++i) {
      const double r = variates.NormalDeviate(5.0, sd);
      sum += r;
      squares += r * r;
    }
    const double mean = sum / kDraws;
    EXPECT_NEAR(mean, 5.0, 0.05) << "sd " << sd;
    EXPECT_NEAR(std::sqrt(squares / kDraws - mean * mean), 2.0, 0.05) << "sd " << sd;
  }
}

TEST(PositiveNormalDeviate, IsAlwaysAboveZeroAroundTheMagnitudeOfTheMean) {
  RandomVariates variates;
  double sum = 0.0;
  constexpr int kDraws = 5000;
  for (int i = 0; i < kDraws; ++i) {
    const double r = variates.ScatterValue(-3.0, Scatter{ScatterDistribution::PosNormal, 20.0});
    ASSERT_GT(r, 0.0);
    sum += r;
  }
  EXPECT_NEAR(sum / kDraws, 3.0, 0.05);
  // A spread far wider than the mean still gives only positive values.
  for (int i = 0; i < kDraws; ++i) ASSERT_GT(variates.PositiveNormalDeviate(0.1, 5.0), 0.0);
}

TEST(PositiveNormalDeviate, EndsWithoutDrawingWhenNoDrawCanBePositive) {
  RandomVariates variates;
  EXPECT_EQ(variates.PositiveNormalDeviate(0.0, 0.0), 0.0);
  EXPECT_EQ(variates.PositiveNormalDeviate(-2.0, NAN), 2.0);
  EXPECT_TRUE(std::isnan(variates.PositiveNormalDeviate(NAN, 1.0)));
  EXPECT_TRUE(HasConsumed(variates, 0));
}

struct ScatterCase {
  const char* name;
  double x;
  Scatter scatter;
  double expected;  // NAN: only the range is checked
  double low;
  double high;
  int draws;  // uniform draws consumed by the first call of a fresh source
};

TEST(ScatterValue, GivesTheCopyAndConsumesTheDrawsOfItsDistribution) {
  const ScatterCase cases[] = {
      {"exact", 7.5, {ScatterDistribution::Exact, 50.0}, 7.5, 7.5, 7.5, 0},
      {"unknown distribution", 7.5, {ScatterDistribution{9}, 50.0}, 7.5, 7.5, 7.5, 0},
      {"negative distribution", 7.5, {ScatterDistribution{-1}, 50.0}, 7.5, 7.5, 7.5, 0},
      {"uniform amplitude 0", 7.5, {ScatterDistribution::Uniform, 0.0}, 7.5, 7.5, 7.5, 1},
      {"uniform", 10.0, {ScatterDistribution::Uniform, 20.0}, NAN, 9.0, 11.0, 1},
      {"normal amplitude 0", 7.5, {ScatterDistribution::Normal, 0.0}, 7.5, 7.5, 7.5, 2},
      {"posnormal amplitude 0", 7.5, {ScatterDistribution::PosNormal, 0.0}, 7.5, 7.5, 7.5, 2},
      {"posnormal of base 0", 0.0, {ScatterDistribution::PosNormal, 10.0}, 0.0, 0.0, 0.0, 0},
      {"normal of base 0", 0.0, {ScatterDistribution::Normal, 10.0}, 0.0, 0.0, 0.0, 2},
  };
  for (const ScatterCase& c : cases) {
    RandomVariates variates;
    const double value = variates.ScatterValue(c.x, c.scatter);
    if (!std::isnan(c.expected)) {
      EXPECT_EQ(value, c.expected) << c.name;
    }
    EXPECT_GE(value, c.low) << c.name;
    EXPECT_LE(value, c.high) << c.name;
    // The first Gaussian pair of the fixed table is accepted at once, so a
    // Gaussian value costs two uniform draws here.
    EXPECT_TRUE(HasConsumed(variates, c.draws)) << c.name;
  }
}

TEST(ScatterValue, UniformCopiesSpreadOverTheWholeIntervalAroundTheBase) {
  RandomVariates variates;
  double low = 1e300;
  double high = -1e300;
  for (int i = 0; i < 5000; ++i) {
    const double value = variates.ScatterValue(-10.0, Scatter{ScatterDistribution::Uniform, 20.0});
    low = std::min(low, value);
    high = std::max(high, value);
  }
  EXPECT_GE(low, -11.0);
  EXPECT_LE(high, -9.0);
  EXPECT_LT(low, -10.9);
  EXPECT_GT(high, -9.1);
}

}  // namespace
}  // namespace plexa
