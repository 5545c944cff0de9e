// SBML import of a large multi-unit model: the example exchange model
// extended over an N x N grid with A mobile (N = 128 by default), written
// as SBML and as a model file. Reports the time of the SBML import against
// loading the model file (the reference), and the ratio.
//
//   build/bin/sbml_import_bench [N]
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
#include "sbml/sbml_import.h"

namespace {

template <typename Work>
double Seconds(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace plexa;
  const uint32_t size = argc > 1 ? static_cast<uint32_t>(std::atoi(argv[1])) : 128;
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

  const auto folder = std::filesystem::temp_directory_path();
  const std::string zym = (folder / ("plexa-sbml-import-bench-" + std::to_string(::getpid()) + ".zym")).string();
  const std::string xml = (folder / ("plexa-sbml-import-bench-" + std::to_string(::getpid()) + ".xml")).string();
  const Status savedSbml = document.Save(zym) ? sbml::SaveSbml(document, xml) : Status::Failure("the model file");
  if (!savedSbml.ok()) {
    std::fprintf(stderr, "sbml_import_bench: cannot write the files: %s\n", savedSbml.message().c_str());
    return 1;
  }
  ModelDocument fromFile(bench.context);
  ModelDocument fromSbml(bench.context);
  const double zymSeconds = Seconds([&] { fromFile.Load(zym); });
  Status imported;
  const double xmlSeconds = Seconds([&] { imported = sbml::LoadSbml(xml, fromSbml); });
  std::filesystem::remove(zym);
  std::filesystem::remove(xml);
  if (!imported.ok()) {
    std::fprintf(stderr, "sbml_import_bench: %s\n", imported.message().c_str());
    return 1;
  }
  std::printf("grid %u x %u: %d metabolites, %d steps\n", size, size, fromSbml.model.metaboliteCount,
              fromSbml.model.stepCount);
  std::printf("reference, model file load: %.2f s\n", zymSeconds);
  std::printf("SBML import: %.2f s, %.1f x the reference\n", xmlSeconds, xmlSeconds / zymSeconds);
  return 0;
}
