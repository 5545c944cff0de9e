#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
// left out of its mean. It reads the numbers back from their text, so that
// a merge of shards and the unsharded run give the same bytes, and takes
// the rows as they come: memory of one number per realisation and statistic
// of each time and quantity.
class RealisationSummary {
 public:
  // Whether the rows have a time column.
  explicit RealisationSummary(bool timed);
  // Rows of the per-realisation table without its header; the message
  // names a row that is no such row.
  std::optional<std::string> Add(std::string_view rows);
  std::string Text() const;

 private:
  struct Group {
    std::string key;
    std::size_t realisations = 0;
    std::vector<std::vector<double>> values;
  };
  bool timed_;
  std::size_t line_ = 1;
  std::vector<Group> groups_;
  std::unordered_map<std::string, std::size_t> groupOf_;
};

}  // namespace plexa::cli
