#pragma once

#include <cstdint>

#include "model/scatter.h"

// The random source of the extension: an R250 shift-register generator on
// 16-bit words, the Gaussian deviates built on it and the rule that scatters
// one value of a unit. Each front end owns one source for its whole run and
// passes it to the builds; unless seeded it draws the same sequence in
// every run. The random-search plug-in compiles this file into its own
// library and keeps a source of its own, seeded from the clock; keep it free
// of everything but the standard library and model/scatter.h.

namespace plexa {

// R250 (lags 103 and 250) on a table of 250 words below 65536. It starts from
// a fixed table compiled into the program.
class R250Generator {
 public:
  R250Generator();

  // The next uniform value, a multiple of 2^-16 in [0, 65535/65536].
  double UniformDeviate();

  // Refills the table from a linear congruential generator started at seed,
  // then forces 16 words into linear independence so the shift register has
  // full period.
  void SeedR250(std::uint32_t seed);

 private:
  // s = s * 22695477 + 1 (mod 2^32); the output is bits 16 to 30 of s.
  std::uint32_t NextSeedWord();

  std::uint32_t table_[250];
  int index_ = 0;
  std::uint32_t seedState_ = 1;
};

// The generator with the cache of the polar method, which yields Gaussian
// values in pairs and hands out the second half of a pair on the next call.
class RandomVariates {
 public:
  double UniformDeviate() { return generator_.UniformDeviate(); }
  void SeedR250(std::uint32_t seed) { generator_.SeedR250(seed); }

  // Standard normal value (polar method).
  double GaussianDeviate();
  // GaussianDeviate() * |sd| + mean.
  double NormalDeviate(double mean, double sd);
  // A normal value around |mean| with spread |sd|, drawn again until it is
  // above 0. When no draw can ever be above 0 (mean and sd both 0, or either
  // not a number) it returns |mean| without drawing instead of looping.
  double PositiveNormalDeviate(double mean, double sd);

  // The value of one copy of the base value x. Exact (and any unknown
  // distribution) draws nothing; Uniform draws one uniform value, Normal one
  // Gaussian value and PosNormal as many as it takes. PosNormal keeps a base
  // value of 0 as it is, without drawing.
  double ScatterValue(double x, const Scatter& scatter);

 private:
  R250Generator generator_;
  std::int8_t gaussianFlag_ = 1;
  double cachedGaussian_ = 0.0;
};

}  // namespace plexa
