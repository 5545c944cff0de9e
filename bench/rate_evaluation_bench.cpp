// The cost of one evaluation of the right-hand side (every step's rate, then
// the derivatives of the internal amounts) on the example exchange model
// A <-> B extended over an N x N grid (default 512) with A mobile. Reports
// nanoseconds per step, against a reference: a loop written for exactly
// this model (mass action on two plain arrays, no rate-law dispatch, no
// records), which is the least any evaluation of these rates can cost. The
// ratio is the price of evaluating any model through its kinetic types.
//
//   build/bin/rate_evaluation_bench [N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_context.h"
#include "extension/extension_builder.h"
#include "extension/random.h"
#include "model/kinetic_type_database.h"
#include "model/model.h"
#include "modelfile/model_document.h"
#include "simulation/reaction_system.h"
#include "simulation/thread_pool.h"
#include "simulation/usable_threads.h"

namespace {

template <typename Work>
double MedianSeconds(Work work) {
  std::vector<double> seconds;
  for (int i = 0; i < 7; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  return seconds[seconds.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  using namespace plexa;
  const int32_t rows = argc > 1 ? std::atoi(argv[1]) : 512;
  BenchContext bench;
  ModelDocument document(bench.context);
  if (!document.Load(PLEXA_SOURCE_DIR "/examples/exchange.zym")) return 1;
  document.model.metabolites[0].mobile = 1;
  document.model.SetTransportRate(0, 0.5);
  document.model.steps[0].parameterScatter[0] = Scatter{ScatterDistribution::Uniform, 20};
  ExtensionSettings settings = ExtensionSettings::StartValues();
  settings.gridRows = rows;
  settings.gridColumns = rows;
  Model model;
  RandomVariates random;
  (void)BuildExtendedModel(document.model, settings, bench.types, random, model);

  ThreadPool pool(UsableThreads());
  ReactionSystem system(model, pool);
  std::vector<double> y(system.InternalCount()), dydt(y.size());
  system.InitialState(y.data());
  const double general = MedianSeconds([&] {
    system.SetState(y.data());
    system.ComputeRates();
    system.Derivatives(dydt.data());
  });

  // The reference: every step is mass action k1*S - k2*P in volume 1.
  struct PlainStep {
    int32_t substrate, product;
    double k1, k2;
  };
  std::vector<PlainStep> plain;
  for (const Step& step : model.steps) {
    plain.push_back({model.rowPosition[step.substrates[0]], model.rowPosition[step.products[0]], step.parameters[0],
                     step.parameters[1]});
  }
  std::vector<double> amounts = system.Amounts(), derivatives(amounts.size());
  const double reference = MedianSeconds([&] {
    std::fill(derivatives.begin(), derivatives.end(), 0.0);
    for (const PlainStep& step : plain) {
      const double rate = step.k1 * amounts[step.substrate] - step.k2 * amounts[step.product];
      derivatives[step.substrate] -= rate;
      derivatives[step.product] += rate;
    }
  });

  const double steps = model.stepCount;
  std::printf("grid %d x %d: %d metabolites (%d independent), %d steps\n", rows, rows, model.metaboliteCount,
              model.independentCount, model.stepCount);
  std::printf("right-hand side:        %8.2f ms  %6.1f ns per step\n", general * 1e3, general / steps * 1e9);
  std::printf("reference (plain loop): %8.2f ms  %6.1f ns per step\n", reference * 1e3, reference / steps * 1e9);
  std::printf("ratio: %.1f\n", general / reference);
  return 0;
}
