// libFuzzer target over the whole model file: any byte sequence must fail
// cleanly or give a document whose written text reads back and settles.
// The first text written may differ from the input where the format rounds
// ("%le" keeps 7 digits) or corrects values; from then on, writing what was
// read must give the same text again:
//
//   parse(input) -> write -> text1 -> parse -> write -> text2
//                                           -> parse -> write -> text3 == text2
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_context.h"
#include "modelfile/line_reader.h"
#include "modelfile/model_document.h"
#include "modelfile/output_buffer.h"

namespace {

// Parses text with a fresh kinetic type database, so that types defined by
// one text do not decide the next, and writes the document again; nothing
// when the text does not parse.
std::optional<std::string> ParseAndWrite(std::string_view text) {
  using namespace plexa;
  FuzzContext fresh;
  const std::string buffer = MakeTextBuffer(text);
  ModelDocument document(fresh.context);
  if (!document.ParseText(buffer.c_str())) return std::nullopt;
  OutputBuffer out;
  document.Write(out);
  return std::string(out.Contents());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto first = ParseAndWrite(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!first) return 0;
  const auto second = ParseAndWrite(*first);
  if (!second) std::abort();
  const auto third = ParseAndWrite(*second);
  if (!third || *third != *second) std::abort();
  return 0;
}
