// libFuzzer target over a whole build: a model file, then a small extension
// of it with choices taken from the input, then the extended model written
// and read back. Any input must build cleanly or fail to load cleanly, and
// what the build writes must read back.
//
// The choices come from the end of the input (FuzzedDataProvider consumes
// integers from there), the model file from the rest, so the example files
// serve as seeds as they are.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/heterogeneity_entries.h"
#include "extension/build_estimate.h"
#include "extension/drawn_values.h"
#include "extension/duplicate_names.h"
#include "extension/extension_builder.h"
#include "extension/random.h"
#include "fuzz_context.h"
#include "modelfile/line_reader.h"
#include "modelfile/model_document.h"
#include "modelfile/model_records.h"
#include "modelfile/output_buffer.h"

namespace {

using namespace plexa;

// Up to 3 x 3 units or 4 soup units: enough for every kind of link, small
// enough for thousands of builds a second.
ExtensionSettings ChooseSettings(FuzzedDataProvider& choices) {
  ExtensionSettings settings = ExtensionSettings::StartValues();
  settings.topology = static_cast<UnitTopology>(choices.ConsumeIntegralInRange(0, 2));
  settings.soupUnits = choices.ConsumeIntegralInRange(1u, 4u);
  settings.gridRows = settings.gridInSoupRows = choices.ConsumeIntegralInRange(1u, 3u);
  settings.gridColumns = settings.gridInSoupColumns = choices.ConsumeIntegralInRange(1u, 3u);
  settings.soupReactionsInExternal = settings.gridInSoupReactionsInExternal = choices.ConsumeBool();
  settings.singleUnit = settings.topology == UnitTopology::Soup && choices.ConsumeBool();
  return settings;
}

void ChooseMobility(FuzzedDataProvider& choices, Model& base) {
  const auto mobile = choices.ConsumeIntegral<uint16_t>();
  for (int32_t j = 0; j < base.metaboliteCount && j < 16; ++j) {
    if ((mobile >> j & 1) == 0) continue;
    base.metabolites[j].mobile = 1;
    base.SetTransportRate(j, choices.ConsumeFloatingPointInRange(0.0, 100.0));
  }
}

void ChooseScatters(FuzzedDataProvider& choices, Model& base) {
  for (const HeterogeneityEntry& entry : ListHeterogeneityEntries(base)) {
    if (choices.remaining_bytes() == 0) return;
    entry.scatter->distribution = static_cast<ScatterDistribution>(choices.ConsumeIntegralInRange(0, 3));
    entry.scatter->amplitude = choices.ConsumeFloatingPointInRange(0.0, 1e300);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzedDataProvider choices(data, size);
  ExtensionSettings settings = ChooseSettings(choices);
  const uint16_t textLength = choices.ConsumeIntegral<uint16_t>();
  const std::string text = MakeTextBuffer(choices.ConsumeBytesAsString(textLength));

  FuzzContext fresh;
  ModelDocument document(fresh.context);
  if (!document.ParseText(text.c_str())) return 0;
  Model& base = document.model;
  ChooseMobility(choices, base);
  ChooseScatters(choices, base);

  FindDuplicateNames(base);
  const ExtensionStatistics statistics = ComputeStatistics(base, settings);
  EstimateBuild(statistics);
  RandomVariates random;
  Model extended;
  if (!BuildExtendedModel(base, settings, fresh.types, random, extended)) return 0;
  CountDrawnValuesOutOfRange(base, settings, extended);

  OutputBuffer out;
  WriteModelSection(out, extended);
  const std::string written = MakeTextBuffer(out.Contents());
  ReadCursor cursor{written.c_str(), 1, &fresh.context};
  Model reread;
  if (ReadModelSection(cursor, reread, false) != 0) std::abort();
  if (reread.metaboliteCount != extended.metaboliteCount || reread.stepCount != extended.stepCount) std::abort();
  return 0;
}
