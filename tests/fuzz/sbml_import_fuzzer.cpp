// libFuzzer target over the SBML import: any byte sequence must be refused
// with a message or give a document whose model file text reads back.
// libSBML reads files, so each input goes through a file of its own in the
// temporary folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_context.h"
#include "modelfile/line_reader.h"
#include "modelfile/model_document.h"
#include "modelfile/output_buffer.h"
#include "sbml/sbml_import.h"

namespace {

const std::string& InputPath() {
  static const std::string path = [] {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr ? folder : "/tmp") + "/plexa-sbml-fuzz-" + std::to_string(::getpid()) +
           ".xml";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace plexa;
  // Types made by one input must not decide the next, nor pile up.
  FuzzContext fresh;
  std::FILE* file = std::fopen(InputPath().c_str(), "wb");
  if (file == nullptr) std::abort();
  if (std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) std::abort();
  ModelDocument document(fresh.context);
  if (const Status imported = sbml::LoadSbml(InputPath(), document); !imported) {
    if (imported.message().empty()) std::abort();
    return 0;
  }
  OutputBuffer out;
  document.Write(out);
  const std::string buffer = MakeTextBuffer(std::string(out.Contents()));
  ModelDocument reread(fresh.context);
  if (!reread.ParseText(buffer.c_str())) std::abort();
  if (reread.model.metaboliteCount != document.model.metaboliteCount ||
      reread.model.stepCount != document.model.stepCount) {
    std::abort();
  }
  return 0;
}
