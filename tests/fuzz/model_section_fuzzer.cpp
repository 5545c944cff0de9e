// libFuzzer target over the model-section reader: any byte sequence must
// fail cleanly or give a model whose written section reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz_context.h"
#include "model/model.h"
#include "modelfile/model_records.h"
#include "modelfile/line_reader.h"
#include "modelfile/output_buffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace plexa;
  FuzzContext fresh;
  const bool oldLayout = size > 0 && (data[0] & 1) != 0;
  const std::string buffer = MakeTextBuffer(std::string_view(reinterpret_cast<const char*>(data), size));
  ReadCursor cursor{buffer.c_str(), 1, &fresh.context};
  Model model;
  if (ReadModelSection(cursor, model, oldLayout) != 0) return 0;
  OutputBuffer out;
  WriteModelSection(out, model);
  const std::string again = MakeTextBuffer(out.Contents());
  ReadCursor againCursor{again.c_str(), 1, &fresh.context};
  Model reread;
  if (ReadModelSection(againCursor, reread, false) != 0) std::abort();
  return 0;
}
