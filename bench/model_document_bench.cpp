// Loading and saving a whole model file of about 200 MB: the example
// exchange model extended over a 512 x 512 grid with A mobile. Reports the
// file size and MB/s of each direction (median of three runs).
//
//   GLIBC_TUNABLES=glibc.malloc.hugetlb=1 build/bin/model_document_bench [ROWS]
//
// plexa itself always runs with that huge-page heap backing; without it the
// page faults of the fresh records dominate the load on this machine.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_context.h"
#include "extension/extension_builder.h"
#include "extension/random.h"
#include "model/kinetic_type_database.h"
#include "modelfile/model_document.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename Work>
double MedianSeconds(Work work) {
  std::vector<double> seconds;
  for (int run = 0; run < 3; ++run) {
    const auto start = Clock::now();
    work();
    seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  return seconds[1];
}

}  // namespace

int main(int argc, char** argv) {
  using namespace plexa;
  const uint32_t rows = argc > 1 ? static_cast<uint32_t>(std::atoi(argv[1])) : 512;
  BenchContext bench;

  ModelDocument document(bench.context);
  if (!document.Load(PLEXA_SOURCE_DIR "/examples/exchange.zym")) return 1;
  document.model.metabolites[0].mobile = 1;
  ExtensionSettings settings = ExtensionSettings::StartValues();
  settings.gridRows = rows;
  settings.gridColumns = rows;
  Model extended;
  RandomVariates random;
  (void)BuildExtendedModel(document.model, settings, bench.types, random, extended);
  document.model = std::move(extended);

  const std::string path =
      (std::filesystem::temp_directory_path() / ("plexa-bench-" + std::to_string(::getpid()) + ".zym")).string();
  const double saveSeconds = MedianSeconds([&] { document.Save(path); });
  const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  ModelDocument loaded(bench.context);
  const double loadSeconds = MedianSeconds([&] { loaded.Load(path); });
  std::filesystem::remove(path);

  std::printf("file: %.1f MB, %d metabolites, %d steps\n", megabytes, loaded.model.metaboliteCount,
              loaded.model.stepCount);
  std::printf("save: %.2f s, %.0f MB/s\n", saveSeconds, megabytes / saveSeconds);
  std::printf("load: %.2f s, %.0f MB/s (structural analysis included)\n", loadSeconds, megabytes / loadSeconds);
  return 0;
}
