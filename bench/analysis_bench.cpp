// Times the structural analysis of replicated models built in memory.
//
//   analysis_bench CASE [SIZE]
//
// CASE is one of the names below; SIZE replaces the grid side (or the soup's
// unit count) of the case. Run it under /usr/bin/time -v for the peak memory.
// Targets on a 2-core machine: ab-grid under 10 s and 1.5 GB, ab-ba-grid
// under 5 s, soup20 and soup20-ext under 10 s each, grid20 under 120 s and
// 6 GB, grid-soup20 under 60 s and 6 GB. dimer-grid takes its relation by the
// formula itself rather than the integer solve.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/replicated_model.h"
#include "model/model.h"

namespace plexa::bench {
namespace {

// A <-> B with A mobile.
BaseNetwork ReversiblePair() { return {{"A", "B"}, {MetaboliteType::Internal, MetaboliteType::Internal}, {true, false}, {{{0}, {1}}}}; }

// 2 A -> B with A mobile: factors of 1/2 keep the relations off the
// integer path.
BaseNetwork Dimer() { return {{"A", "B"}, {MetaboliteType::Internal, MetaboliteType::Internal}, {true, false}, {{{0, 0}, {1}}}}; }

// A -> B and B -> A, nothing mobile.
BaseNetwork ForthAndBack() { return {{"A", "B"}, {MetaboliteType::Internal, MetaboliteType::Internal}, {false, false}, {{{0}, {1}}, {{1}, {0}}}}; }

// Twenty metabolites: a pathway from S to P through twelve intermediates,
// driven by two enzymes whose free and bound forms are conserved pairs, with
// S, P and Q mobile and a fixed source closing the cycle.
BaseNetwork TwentyMetabolites() {
  BaseNetwork base;
  base.names = {"S", "P", "Q", "E1", "E1S", "E2", "E2P"};
  for (int i = 1; i <= 12; ++i) base.names.push_back("X" + std::to_string(i));
  base.names.push_back("Src");
  base.types.assign(base.names.size(), MetaboliteType::Internal);
  base.types.back() = MetaboliteType::Fixed;
  base.mobile.assign(base.names.size(), false);
  base.mobile[0] = base.mobile[1] = base.mobile[2] = true;
  const int32_t x1 = 7;
  const int32_t src = 19;
  base.reactions = {{{src}, {0}}, {{0, 3}, {4}}, {{4}, {3, x1}}, {{x1, 5}, {6, x1 + 1}}, {{6}, {5}}};
  for (int32_t x = x1 + 1; x < x1 + 11; ++x) base.reactions.push_back({{x}, {x + 1}});
  base.reactions.push_back({{x1 + 3}, {x1 + 6}});
  base.reactions.push_back({{x1 + 11}, {1}});
  base.reactions.push_back({{1}, {2}});
  base.reactions.push_back({{2}, {src}});
  return base;
}

struct Case {
  const char* name;
  BaseNetwork (*base)();
  Replication replication;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"ab-grid", ReversiblePair, {Layout::Grid, 0, 1024, 1024, false}},
      {"ab-ba-grid", ForthAndBack, {Layout::Grid, 0, 1024, 1024, false}},
      {"dimer-grid", Dimer, {Layout::Grid, 0, 64, 64, false}},
      {"soup20", TwentyMetabolites, {Layout::Soup, 16385, 0, 0, false}},
      {"soup20-ext", TwentyMetabolites, {Layout::Soup, 16385, 0, 0, true}},
      {"grid20", TwentyMetabolites, {Layout::Grid, 0, 1024, 1024, false}},
      {"grid-soup20", TwentyMetabolites, {Layout::GridInSoup, 0, 1024, 1024, false}},
  };
  return cases;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int Run(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: analysis_bench CASE [SIZE]\ncases:");
    for (const Case& c : Cases()) std::fprintf(stderr, " %s", c.name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  for (const Case& c : Cases()) {
    if (argv[1] != std::string(c.name)) continue;
    Replication replication = c.replication;
    if (argc > 2) {
      const int size = std::atoi(argv[2]);
      replication.soupUnits = size;
      replication.rows = size;
      replication.columns = size;
    }
    auto start = std::chrono::steady_clock::now();
    Model model;
    BuildReplicatedModel(c.base(), replication, model);
    const double built = SecondsSince(start);
    start = std::chrono::steady_clock::now();
    model.AnalyseStructure();
    const double analysed = SecondsSince(start);
    std::printf("%s: %d metabolites, %d steps, rank %d, %d moieties; build %.2f s, analysis %.2f s\n", c.name,
                model.metaboliteCount, model.stepCount, model.independentCount, model.moietyCount, built, analysed);
    return 0;
  }
  std::fprintf(stderr, "unknown case %s\n", argv[1]);
  return 2;
}

}  // namespace
}  // namespace plexa::bench

int main(int argc, char** argv) { return plexa::bench::Run(argc, argv); }
