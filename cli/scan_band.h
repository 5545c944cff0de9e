#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace plexa::cli {

struct ScanCommand;
struct ScanPlan;

// Before the run: the band needs unit statistics of one scanned value in
// one unsharded table, and a picture that can be written.
std::optional<std::string> BandRefusal(const ScanCommand& command, const ScanPlan& plan);

// The quantiles of the band's metabolite at each point's last time, read
// back from the rows as they are written.
class ScanBand {
 public:
  explicit ScanBand(const ScanCommand& command);
  // One point's rows.
  void Add(const std::string& rows);
  // The picture against the one scanned value; the message when it could
  // not be drawn.
  std::optional<std::string> Save(const ScanCommand& command, const ScanPlan& plan, const std::string& unit) const;

 private:
  std::string name_;
  // Fields before the quantity: the point, the one scanned value, the time.
  std::size_t quantityField_;
  std::vector<double> values_;
  std::vector<std::vector<double>> quantiles_;
};

}  // namespace plexa::cli
