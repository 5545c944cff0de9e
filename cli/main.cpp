#include <unistd.h>

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "cli/interrupt_cleanup.h"
#include "cli/program.h"
#include "cli/stderr_message_sink.h"

namespace {

// An extended model is gigabytes of small records, and touching each fresh
// 4 KiB page costs a fault: a 1024 x 1024 grid takes 700,000 of them. The C
// library backs its heap with huge pages when its tunable says so, which it
// reads only at start-up; so the program starts itself once more with the
// tunable set, unless the user chose tunables of their own. Should that
// fail, it simply runs on with small pages. It starts the file that
// /proc/self/exe points to rather than the link, as the kernel names a
// process after the file it executes: through the link, ps and profilers
// would show "exe".
void RestartWithHugePages(char** argv) {
  if (std::getenv("GLIBC_TUNABLES") != nullptr) return;
  std::array<char, PATH_MAX> program{};
  const ssize_t length = ::readlink("/proc/self/exe", program.data(), program.size() - 1);
  if (length <= 0 || static_cast<std::size_t>(length) >= program.size() - 1) return;
  if (::setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 0) != 0) return;
  ::execv(program.data(), argv);
  ::unsetenv("GLIBC_TUNABLES");
}

}  // namespace

int main(int argc, char** argv) {
  RestartWithHugePages(argv);
  plexa::cli::InstallInterruptCleanup();
  plexa::cli::StderrMessageSink messages;
  return plexa::cli::RunProgram(argc, argv, messages, stdout, stderr);
}
