/*
 * Weighs the record counts of a planned extension into byte figures for memory and file.
 */
#include "extension/build_estimate.h"

namespace plexa {
namespace {

// 16 · 1,048,576 = 16,777,216 bytes, charged even when all counts are zero.
constexpr int64_t kBaseMemory = 16 << 20;

}  // namespace

BuildEstimate EstimateBuild(const ExtensionStatistics& statistics) {
  BuildEstimate estimate;
  estimate.memoryBytes =
      kBaseMemory + 200 * statistics.steps + 165 * statistics.metabolites + 232 * statistics.compartments;
  estimate.fileBytes = 250 * statistics.steps + 50 * statistics.metabolites + 40 * statistics.compartments;
  return estimate;
}

}  // namespace plexa
