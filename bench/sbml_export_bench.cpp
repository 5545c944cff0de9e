// SBML export of a large multi-unit model: the example exchange model
// extended over an N x N grid with A mobile (N = 256 by default). Reports
// the time and size of the SBML file against saving the same document as a
// model file (the reference), and the peak memory of the process before and
// after the export against the model alone.
//
//   build/bin/sbml_export_bench [N]
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_context.h"
#include "extension/extension_builder.h"
#include "extension/random.h"
#include "model/kinetic_type_database.h"
#include "modelfile/model_document.h"
#include "sbml/sbml_export.h"

namespace {

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

template <typename Work>
double Seconds(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace plexa;
  const uint32_t size = argc > 1 ? static_cast<uint32_t>(std::atoi(argv[1])) : 256;
  BenchContext bench;
  ModelDocument document(bench.context);
  if (!document.Load(PLEXA_SOURCE_DIR "/examples/exchange.zym")) return 1;
  document.model.metabolites[0].mobile = 1;
  ExtensionSettings settings = ExtensionSettings::StartValues();
  settings.gridRows = size;
  settings.gridColumns = size;
  Model extended;
  RandomVariates random;
  (void)BuildExtendedModel(document.model, settings, bench.types, random, extended);
  document.model = std::move(extended);
  const double modelPeak = PeakMegabytes();

  const auto folder = std::filesystem::temp_directory_path();
  const std::string zym = (folder / ("plexa-sbml-bench-" + std::to_string(::getpid()) + ".zym")).string();
  const std::string xml = (folder / ("plexa-sbml-bench-" + std::to_string(::getpid()) + ".xml")).string();
  const double zymSeconds = Seconds([&] { document.Save(zym); });
  Status saved;
  const double xmlSeconds = Seconds([&] { saved = sbml::SaveSbml(document, xml); });
  if (!saved.ok()) {
    std::fprintf(stderr, "sbml_export_bench: %s\n", saved.message().c_str());
    return 1;
  }
  const double zymMegabytes = static_cast<double>(std::filesystem::file_size(zym)) / 1e6;
  const double xmlMegabytes = static_cast<double>(std::filesystem::file_size(xml)) / 1e6;
  std::filesystem::remove(zym);
  std::filesystem::remove(xml);

  std::printf("grid %u x %u: %d metabolites, %d steps\n", size, size, document.model.metaboliteCount,
              document.model.stepCount);
  std::printf("reference, model file: %.2f s, %.1f MB\n", zymSeconds, zymMegabytes);
  std::printf("SBML: %.2f s, %.1f MB; %.1f x the time, %.1f x the size of the model file\n", xmlSeconds, xmlMegabytes,
              xmlSeconds / zymSeconds, xmlMegabytes / zymMegabytes);
  std::printf("peak memory: %.0f MB with the model, %.0f MB after the export (%.1f x)\n", modelPeak, PeakMegabytes(),
              PeakMegabytes() / modelPeak);
  return 0;
}
