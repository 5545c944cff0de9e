// Times one ModelDocument::Load and one ::Save of a model file in a fresh
// process, as `plexa convert` does them, next to a reference measured in the
// same run on the same bytes: reading the file through a small buffer, as
// cat does. Prints MB/s of each and its ratio to the reference, and the peak
// memory after the load. The load includes the structural analysis.
// Targets: the load at least 150 MB/s, the save at least 700 MB/s.
//
//   GLIBC_TUNABLES=glibc.malloc.hugetlb=1 build/bin/load_save_bench IN.zym [OUT.zym]
//
// plexa runs with that huge-page heap backing (cli/main.cpp), so the bench
// must too. Without OUT the save goes to a temporary file, removed after. bench/build_scale.sh runs it on the 1024 x 1024
// exchange grid (about 850 MB).
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_context.h"
#include "model/kinetic_type_database.h"
#include "modelfile/model_document.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename Work>
double Seconds(Work work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Reads the whole file through a 128 KiB buffer, as cat does; false when it
// cannot be read.
bool ReadThrough(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::array<char, 128 * 1024> buffer{};
  ssize_t got = 0;
  while ((got = ::read(fd, buffer.data(), buffer.size())) > 0) {
  }
  ::close(fd);
  return got == 0;
}

double PeakGigabytes() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / (1024.0 * 1024.0);
}

// User and system seconds of the process so far; on a shared machine they
// vary less than the wall time.
double CpuSeconds() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace plexa;
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s IN.zym [OUT.zym]\n", argv[0]);
    return 2;
  }
  const std::string input = argv[1];
  const std::string output =
      argc > 2 ? argv[2]
               : (std::filesystem::temp_directory_path() / ("plexa-bench-" + std::to_string(::getpid()) + ".zym"))
                     .string();
  BenchContext bench;

  bool read = false;
  const double readSeconds = Seconds([&] { read = ReadThrough(input); });
  ModelDocument document(bench.context);
  int loaded = 0;
  const double cpuBefore = CpuSeconds();
  const double loadSeconds = Seconds([&] { loaded = document.Load(input); });
  const double loadCpuSeconds = CpuSeconds() - cpuBefore;
  if (!read || !loaded) {
    std::fprintf(stderr, "cannot load %s\n", input.c_str());
    return 1;
  }
  const double loadPeak = PeakGigabytes();
  int saved = 0;
  const double saveSeconds = Seconds([&] { saved = document.Save(output); });
  if (argc == 2) std::filesystem::remove(output);
  if (!saved) {
    std::fprintf(stderr, "cannot save %s\n", output.c_str());
    return 1;
  }

  const double megabytes = static_cast<double>(std::filesystem::file_size(input)) / 1e6;
  std::printf("file %.0f MB: read (reference) %.2f s %.0f MB/s | load %.2f s (cpu %.2f s) %.0f MB/s, ratio %.1f x, peak %.2f GB"
              " | save %.2f s %.0f MB/s, ratio %.1f x\n",
              megabytes, readSeconds, megabytes / readSeconds, loadSeconds, loadCpuSeconds, megabytes / loadSeconds,
              loadSeconds / readSeconds, loadPeak, saveSeconds, megabytes / saveSeconds, saveSeconds / readSeconds);
  return 0;
}
