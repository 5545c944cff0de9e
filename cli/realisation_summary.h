#pragma once

#include <optional>
#include <string>

namespace plexa::cli {

// The statistics over realisations of an ensemble's per-realisation table
//
//   seed  [time]  quantity  of  n  mean  sd  min  max  q05  q25  q50  q75  q95
//
// one row per time (if any), quantity and kind of values, in the order of
// their first row:
//
//   [time]  quantity  of  realisations  mean  mean_se  sd  sd_se  ...  q95  q95_se
//
// each unit statistic's mean over the realisations and its standard error
// (the standard deviation over the realisations, with R - 1, over the square
// root of R; 0 for one realisation). A NaN statistic of one realisation is
// left out of its mean. Reads the numbers back from their text, so that a
// merge of shards and the unsharded run give the same bytes. The message
// says where the table is not such a table.
std::optional<std::string> SummariseRealisations(const std::string& table, std::string& summary);

}  // namespace plexa::cli
