#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "optdll.h"
#include "optplugins/plugin_library.h"
#include "support/temporary_folder.h"

namespace plexa::testing {

inline constexpr double kLargest = std::numeric_limits<double>::max();
inline constexpr double kEps = 2.220446049250313e-16;

// A record as the host builds it: every byte the library must not touch holds
// a pattern, both bounds are BoundNone until a test sets them.
inline OptParamRecord MakeRecord(double* value) {
  OptParamRecord record;
  std::memset(&record, 0x5a, sizeof record);
  record.valueRef = value;
  record.lowerRef = nullptr;
  record.upperRef = nullptr;
  record.lowerValue = 0.0;
  record.upperValue = 0.0;
  record.lowerExclusive = 0;
  record.upperExclusive = 0;
  record.lowerKind = BoundNone;
  record.upperKind = BoundNone;
  return record;
}

inline void SetFixedBounds(OptParamRecord& record, double lower, double upper) {
  record.lowerKind = BoundFixed;
  record.lowerValue = lower;
  record.upperKind = BoundFixed;
  record.upperValue = upper;
}

// The simulator's side of a problem: its parameter and constraint storage,
// the records that describe them, and the functions the library calls.
// Library callbacks take no context, so the host that runs is a global.
class TestHost {
 public:
  using Objective = std::function<double(std::span<const double> values)>;
  using Residuals = std::function<double(std::span<const double> values, std::span<double> residuals)>;

  explicit TestHost(std::vector<double> start, int constraintCount = 0)
      : values(std::move(start)), constraintValues(constraintCount, 0.0) {
    // Storage first, records after: the records point into the vectors.
    for (double& value : values) records.push_back(MakeRecord(&value));
    for (double& value : constraintValues) constraints.push_back(MakeRecord(&value));
  }

  // Init, the method parameters, the arrays, the records and the callback,
  // in the order the simulator uses.
  void Prepare(PluginLibrary& plugin, const std::vector<std::pair<int, double>>& methodParameters = {},
               int residualCount = 0) {
    ASSERT_EQ(plugin.Init(), 0);
    for (const auto& [index, value] : methodParameters) plugin.SetMethodParameter(index, value);
    ASSERT_EQ(plugin.CreateArrays(static_cast<int>(values.size()), static_cast<int>(constraints.size()), residualCount), 0);
    for (std::size_t i = 0; i < records.size(); ++i) plugin.SetOptParam(static_cast<int>(i), &records[i]);
    for (std::size_t i = 0; i < constraints.size(); ++i) plugin.SetConstr(static_cast<int>(i), &constraints[i]);
    plugin.SetCallback(&TestHost::Progress);
  }

  int Optimise(PluginLibrary& plugin) {
    current_ = this;
    const int code = plugin.Optimise(&TestHost::CallObjective);
    current_ = nullptr;
    return code;
  }

  int SolveLsq(PluginLibrary& plugin, int residualCount) {
    current_ = this;
    residualCount_ = residualCount;
    const int code = plugin.SolveLsq(&TestHost::CallResiduals);
    current_ = nullptr;
    return code;
  }

  std::vector<double> Result(PluginLibrary& plugin) const {
    std::vector<double> result;
    for (std::size_t i = 0; i < values.size(); ++i) result.push_back(plugin.GetOptParameter(static_cast<int>(i)));
    return result;
  }

  std::vector<double> values;
  std::vector<double> constraintValues;
  std::vector<OptParamRecord> records;
  std::vector<OptParamRecord> constraints;
  Objective objective = [](std::span<const double>) { return 1.0; };
  Residuals residuals;
  // Sets the constraint quantities after each evaluation, as a simulator
  // brings them up to date with the model.
  std::function<void(std::span<const double> values, std::span<double> constraintValues)> updateConstraints;
  // Every point the library evaluated, in order, and every progress value.
  std::vector<std::vector<double>> evaluated;
  std::vector<double> progress;

 private:
  static double CallObjective() {
    TestHost& host = *current_;
    host.evaluated.push_back(host.values);
    const double f = host.objective(host.values);
    if (host.updateConstraints) host.updateConstraints(host.values, host.constraintValues);
    return f;
  }

  static double CallResiduals(double* residuals) {
    TestHost& host = *current_;
    host.evaluated.push_back(host.values);
    return host.residuals(host.values, std::span<double>(residuals, host.residualCount_));
  }

  static int Progress(double objective) {
    if (current_ != nullptr) current_->progress.push_back(objective);
    return 0;
  }

  static inline TestHost* current_ = nullptr;
  int residualCount_ = 0;
};

// Each test runs in a fresh working directory, where the plug-ins look for
// their trace file.
class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_.path());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  static bool TraceExists() { return std::filesystem::exists("debugopt.dat"); }
  static void CreateTrace(const std::string& content = "old content\n") { std::ofstream("debugopt.dat") << content; }
  static std::vector<std::string> TraceLines() {
    std::ifstream file("debugopt.dat");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::filesystem::path previous_;
  TemporaryFolder directory_{"plexa-optplugin-"};
};

// "%lg " as the trace prints a value, for building expected lines.
inline std::string G(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%lg ", value);
  return buffer;
}

}  // namespace plexa::testing
