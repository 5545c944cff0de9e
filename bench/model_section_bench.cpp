// Writing and reading the model section of large models, such as the
// extension of a base model over a 1024 x 1024 grid. Reports bytes per
// second of section text.
//
//   build/bench/model_section_bench --benchmark_filter=/1048576
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_context.h"
#include "model/kinetic_type_database.h"
#include "model/model.h"
#include "modelfile/model_records.h"
#include "modelfile/line_reader.h"
#include "modelfile/output_buffer.h"

namespace plexa {
namespace {

// The benchmark's collaborators; each benchmark starts from the built-in
// types alone.
BenchContext& Collaborators() {
  static BenchContext context;
  return context;
}

// A chain X0 -> M1 -> ... -> Mn-1 of reversible mass-action steps, one
// compartment per 1024 metabolites, like one row of a grid per compartment.
Model ChainModel(int32_t metabolites) {
  Model model;
  const int32_t compartments = (metabolites + 1023) / 1024;
  model.Reset(metabolites - 1, metabolites, 0, 0, compartments, "Chain");
  for (int32_t i = 0; i < compartments; ++i) model.compartments[i].name = "row_" + std::to_string(i + 1);
  for (int32_t i = 0; i < metabolites; ++i) {
    Metabolite& metabolite = model.metabolites[i];
    metabolite.name = "M_" + std::to_string(i % 1024 + 1) + "," + std::to_string(i / 1024 + 1);
    metabolite.concentration = 0.1 + i * 1e-7;
    metabolite.compartment = i / 1024;
    metabolite.type = i == 0 ? MetaboliteType::Fixed : MetaboliteType::Internal;
  }
  model.equations.reserve(static_cast<std::size_t>(metabolites - 1));
  for (int32_t i = 0; i + 1 < metabolites; ++i) {
    Step& step = model.steps[i];
    step.Setup(Collaborators().types, "R_" + std::to_string(i + 1), "Mass action (reversible)", 1, 1, 0, 1);
    model.equations.emplace_back(model.metabolites[i].name + " = " + model.metabolites[i + 1].name);
    step.substrates[0] = i;
    step.products[0] = i + 1;
    step.SetParameterCount(2);
    step.parameters[0] = 1.0 / (i + 3);
    step.parameters[1] = 0.5;
  }
  return model;
}

std::string SectionOf(const Model& model) {
  OutputBuffer out;
  WriteModelSection(out, model);
  return std::string(out.Contents());
}

void PrepareTypes() {
  Collaborators().types.Clear();
  Collaborators().types.FillBuiltIn();
}

// Through the file buffer, as a save writes; /dev/null takes the bytes.
void BM_WriteModelSection(benchmark::State& state) {
  PrepareTypes();
  const Model model = ChainModel(static_cast<int32_t>(state.range(0)));
  const std::size_t bytes = SectionOf(model).size();
  std::FILE* sink = std::fopen("/dev/null", "wb");
  if (sink == nullptr) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  for (auto _ : state) {
    OutputBuffer out(sink);
    WriteModelSection(out, model);
    if (!out.Flush()) state.SkipWithError("the write failed");
  }
  std::fclose(sink);
  state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// The whole read, the structural analysis at its end included.
void BM_ReadModelSection(benchmark::State& state) {
  PrepareTypes();
  const std::string buffer = MakeTextBuffer(SectionOf(ChainModel(static_cast<int32_t>(state.range(0)))));
  for (auto _ : state) {
    Model model;
    ReadCursor cursor{buffer.c_str(), 1, &Collaborators().context};
    if (ReadModelSection(cursor, model, false) != 0) state.SkipWithError("the section did not read back");
    benchmark::DoNotOptimize(model.metabolites.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(buffer.size() * state.iterations()));
  state.counters["MB"] = static_cast<double>(buffer.size()) / 1e6;
}

// The step records alone: the scanning that dominates a large file.
void BM_ReadStepRecords(benchmark::State& state) {
  PrepareTypes();
  const Model model = ChainModel(static_cast<int32_t>(state.range(0)));
  OutputBuffer out;
  for (int32_t i = 0; i < model.stepCount; ++i) WriteRecord(out, model.steps[i], model.equations[i]);
  const std::string buffer = MakeTextBuffer(out.Contents());
  for (auto _ : state) {
    ReadCursor cursor{buffer.c_str(), 1, &Collaborators().context};
    Step step;
    CompactString equation;
    LastStepType lastType;
    for (int32_t i = 0; i < model.stepCount; ++i) {
      if (ReadRecord(cursor, step, equation, model.metaboliteCount, lastType) != 0) {
        state.SkipWithError("a step did not read back");
      }
    }
    benchmark::DoNotOptimize(step.parameters.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(buffer.size() * state.iterations()));
}

BENCHMARK(BM_WriteModelSection)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadModelSection)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadStepRecords)->Arg(1 << 16)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plexa
