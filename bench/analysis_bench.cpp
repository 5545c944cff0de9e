// Times the structural analysis of replicated models built in memory.
//
//   analysis_bench CASE [SIZE]
//
// CASE is one of the names below; SIZE replaces the grid side (or the soup's
// unit count) of the case. Run it under /usr/bin/time -v for the peak memory.
// Targets on a 2-core machine: ab-grid under 10 s and 1.5 GB, ab-ba-grid
// under 5 s, soup20 and soup20-ext under 10 s each, grid20 under 120 s and
// 6 GB, grid-soup20 under 60 s and 6 GB. dimer-grid takes its relation by the
// formula itself rather than the integer solve. branched-grid is the shipped
// eighteen-species example extended by the builder, the slowest real case;
// exchange-grid-soup is the shipped A <-> B example on a grid in a soup, whose
// external unit is linked to every unit.
// Each run also times the same case with a sixteenth of the units (the
// median of three runs, each in a process of its own) and prints the growth
// exponent between the two, which should stay at most 1.15 whatever the
// machine, the memory the analysis adds to what the model holds when it
// starts, and a digest of the results for comparing versions.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "bench/bench_context.h"
#include "bench/replicated_model.h"
#include "extension/extension_builder.h"
#include "extension/extension_settings.h"
#include "extension/random.h"
#include "model/kinetic_type_database.h"
#include "model/model.h"
#include "modelfile/model_document.h"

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

// Seconds of the build and of the analysis of one case at one size.
struct Timing {
  double built = 0;
  double analysed = 0;
  // Resident memory when the analysis starts and the peak while it runs.
  int64_t residentAtStart = 0;
  int64_t peakDuringAnalysis = 0;
  // Processor time of the analysis: on a shared machine the wall time also
  // counts the time other processes take.
  std::clock_t processorAtStart = 0;
  double analysedProcessor = 0;
};

// A field of /proc/self/status in KiB, or -1 where there is none.
int64_t StatusKiB(const char* field) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  int64_t value = -1;
  const std::size_t length = std::strlen(field);
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
      value = std::atoll(line + length + 1);
      break;
    }
  }
  std::fclose(status);
  return value;
}

// Starts measuring the analysis's memory and processor time: the kernel's
// peak resident size restarts from the current one.
void StartMeasuringAnalysis(Timing& timing) {
  timing.processorAtStart = std::clock();
  if (std::FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", clear);
    std::fclose(clear);
  }
  timing.residentAtStart = StatusKiB("VmRSS");
}

void EndMeasuringAnalysis(Timing& timing) {
  timing.analysedProcessor = static_cast<double>(std::clock() - timing.processorAtStart) / CLOCKS_PER_SEC;
  timing.peakDuringAnalysis = StatusKiB("VmHWM");
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// FNV-1a over everything the analysis derives, so that runs of two versions
// show at a glance whether their results are bit for bit the same.
class Digest {
 public:
  void Add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 1099511628211ULL;
  }
  template <typename T>
  void AddAll(const std::vector<T>& values) {
    Add(values.data(), values.size() * sizeof(T));
  }
  void AddRows(const SparseMatrix& matrix) {
    for (int32_t row = 0; row < matrix.Rows(); ++row) {
      const auto entries = matrix.Row(row);
      const auto size = static_cast<int64_t>(entries.size());
      Add(&size, sizeof size);
      Add(entries.data(), entries.size_bytes());
    }
  }
  unsigned long long Value() const { return hash_; }

 private:
  unsigned long long hash_ = 14695981039346656037ULL;
};

unsigned long long ResultsDigest(const Model& model) {
  Digest digest;
  digest.AddAll(model.rowOrder);
  digest.AddAll(model.columnOrder);
  digest.AddRows(model.eliminationFactors);
  digest.AddRows(model.conservationMatrix);
  for (int32_t m = 0; m < model.metaboliteCount; ++m) digest.Add(&model.metabolites[m].type, sizeof(MetaboliteType));
  for (int32_t m = 0; m < model.moietyCount; ++m) {
    digest.Add(model.moieties[m].name.data(), model.moieties[m].name.size());
    digest.Add(&model.moieties[m].concentration, sizeof(double));
  }
  return digest.Value();
}

void PrintModel(const char* name, const Model& model, const Timing& timing) {
  std::printf("%s: %d metabolites, %d steps, rank %d, %d moieties; build %.2f s, analysis %.2f s (processor %.2f s)\n",
              name, model.metaboliteCount, model.stepCount, model.independentCount, model.moietyCount, timing.built,
              timing.analysed, timing.analysedProcessor);
  std::printf("analysis memory: resident %.0f MB at its start, peak %.0f MB while it runs (%+.0f MB)\n",
              static_cast<double>(timing.residentAtStart) / 1024, static_cast<double>(timing.peakDuringAnalysis) / 1024,
              static_cast<double>(timing.peakDuringAnalysis - timing.residentAtStart) / 1024);
  std::printf("results digest %016llx\n", ResultsDigest(model));
}

// A network replicated in memory, the stoichiometry built directly.
Timing RunReplicated(BaseNetwork (*base)(), const Replication& replication, Model& model) {
  auto start = std::chrono::steady_clock::now();
  BuildReplicatedModel(base(), replication, model);
  Timing timing;
  timing.built = SecondsSince(start);
  StartMeasuringAnalysis(timing);
  start = std::chrono::steady_clock::now();
  model.AnalyseStructure();
  timing.analysed = SecondsSince(start);
  EndMeasuringAnalysis(timing);
  return timing;
}

// A shipped example extended by the builder that plexa build uses, with the
// named metabolites mobile; the analysis is timed from the builder's report
// that it starts.
struct ShippedExample {
  const char* file;
  std::vector<std::string> mobile;
  UnitTopology topology;
};

// The benchmark's collaborators: a fork of the process runs each case, and
// each case takes them from here.
BenchContext& Collaborators() {
  static BenchContext context;
  return context;
}

Timing RunShippedExample(const ShippedExample& example, const Replication& replication, Model& model) {
  ModelDocument document(Collaborators().context);
  const std::string path = std::string(PLEXA_SOURCE_DIR "/examples/") + example.file;
  if (const Status loaded = document.LoadFile(path); !loaded.ok()) {
    std::fprintf(stderr, "cannot load the example %s: %s\n", path.c_str(), loaded.message().c_str());
    std::exit(1);
  }
  for (Metabolite& metabolite : document.model.metabolites) {
    if (std::find(example.mobile.begin(), example.mobile.end(), metabolite.name) == example.mobile.end()) continue;
    metabolite.mobile = 1;
  }
  ExtensionSettings settings = ExtensionSettings::StartValues();
  settings.topology = example.topology;
  if (example.topology == UnitTopology::GridInSoup) {
    settings.gridInSoupRows = static_cast<uint32_t>(replication.rows);
    settings.gridInSoupColumns = static_cast<uint32_t>(replication.columns);
  } else {
    settings.gridRows = static_cast<uint32_t>(replication.rows);
    settings.gridColumns = static_cast<uint32_t>(replication.columns);
  }
  RandomVariates random;
  Timing timing;
  const auto start = std::chrono::steady_clock::now();
  auto analysisStart = start;
  (void)BuildExtendedModel(document.model, settings, Collaborators().types, random, model, [&](std::string_view phase) {
    if (phase != "analysing the structure") return;
    StartMeasuringAnalysis(timing);
    analysisStart = std::chrono::steady_clock::now();
  });
  const auto end = std::chrono::steady_clock::now();
  EndMeasuringAnalysis(timing);
  timing.built = std::chrono::duration<double>(analysisStart - start).count();
  timing.analysed = std::chrono::duration<double>(end - analysisStart).count();
  return timing;
}

struct Case {
  const char* name;
  BaseNetwork (*base)();  // null for a shipped example
  Replication replication;
  ShippedExample example{};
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
      // The eighteen-species example on a grid, S, Q and NADH mobile.
      {"branched-grid", nullptr, {Layout::Grid, 0, 1024, 1024, false},
       {"branched_pathway.zym", {"S", "Q", "NADH"}, UnitTopology::Grid}},
      // A <-> B on a grid in a soup with A mobile: the external A takes part
      // in an exchange with every unit.
      {"exchange-grid-soup", nullptr, {Layout::GridInSoup, 0, 1024, 1024, false},
       {"exchange.zym", {"A"}, UnitTopology::GridInSoup}},
  };
  return cases;
}

Timing RunCase(const Case& c, const Replication& replication, Model& model) {
  return c.base != nullptr ? RunReplicated(c.base, replication, model) : RunShippedExample(c.example, replication, model);
}

// The same case with a sixteenth of the units: a grid of a quarter of the
// side, or a sixteenth of the soup.
Replication Sixteenth(Replication replication) {
  replication.soupUnits = std::max(1, replication.soupUnits / 16);
  replication.rows = std::max(1, replication.rows / 4);
  replication.columns = std::max(1, replication.columns / 4);
  return replication;
}

// Times one run of the case in a child process. The large case gets fresh
// memory from the kernel for each of its big arrays, while a second run of
// a small case in the same process reuses the heap that the first one
// freed and skips most of the cost of touching fresh pages: each reference
// run starts as fresh as the large one.
Timing RunInChild(const Case& c, const Replication& replication) {
  int channel[2];
  if (pipe(channel) != 0) {
    std::perror("pipe");
    std::exit(1);
  }
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    std::exit(1);
  }
  if (child == 0) {
    close(channel[0]);
    Model model;
    const Timing timing = RunCase(c, replication, model);
    const double seconds[2] = {timing.analysed, timing.analysedProcessor};
    const bool sent = write(channel[1], seconds, sizeof seconds) == static_cast<ssize_t>(sizeof seconds);
    _exit(sent ? 0 : 1);
  }
  close(channel[1]);
  double seconds[2] = {0, 0};
  const bool received = read(channel[0], seconds, sizeof seconds) == static_cast<ssize_t>(sizeof seconds);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the reference run failed\n");
    std::exit(1);
  }
  Timing timing;
  timing.analysed = seconds[0];
  timing.analysedProcessor = seconds[1];
  return timing;
}

// The small case takes under a second, where a burst of load on a shared
// machine moves a single run by a quarter and the growth exponent by 0.1:
// the median of a few runs, wall and processor time each, is the reference.
Timing MedianTiming(const Case& c, const Replication& replication) {
  constexpr int kRuns = 3;
  std::vector<double> wall;
  std::vector<double> processor;
  for (int run = 0; run < kRuns; ++run) {
    const Timing timing = RunInChild(c, replication);
    wall.push_back(timing.analysed);
    processor.push_back(timing.analysedProcessor);
  }
  std::sort(wall.begin(), wall.end());
  std::sort(processor.begin(), processor.end());
  Timing median;
  median.analysed = wall[kRuns / 2];
  median.analysedProcessor = processor[kRuns / 2];
  return median;
}

int64_t UnitCount(const Replication& replication) {
  return replication.layout == Layout::Soup ? replication.soupUnits : int64_t{replication.rows} * replication.columns;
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
    const Replication small = Sixteenth(replication);
    const Timing smallTiming = MedianTiming(c, small);
    Model model;
    const Timing timing = RunCase(c, replication, model);
    PrintModel(c.name, model, timing);
    const double unitRatio = static_cast<double>(UnitCount(replication)) / static_cast<double>(UnitCount(small));
    if (unitRatio > 1 && smallTiming.analysed > 0) {
      const double exponent = std::log(timing.analysed / smallTiming.analysed) / std::log(unitRatio);
      const double processorExponent =
          std::log(timing.analysedProcessor / smallTiming.analysedProcessor) / std::log(unitRatio);
      std::printf("reference, the same case with %lld units (median of 3 runs, each in a fresh process): "
                  "analysis %.3f s (processor %.3f s); growth units^%.2f, by processor time units^%.2f "
                  "(target at most units^1.15)\n",
                  static_cast<long long>(UnitCount(small)), smallTiming.analysed, smallTiming.analysedProcessor,
                  exponent, processorExponent);
    }
    return 0;
  }
  std::fprintf(stderr, "unknown case %s\n", argv[1]);
  return 2;
}

}  // namespace
}  // namespace plexa::bench

int main(int argc, char** argv) { return plexa::bench::Run(argc, argv); }
