#include "cli/scan_command.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <sstream>

#include "cli/document_files.h"
#include "cli/exit_codes.h"
#include "cli/in_memory_build.h"
#include "cli/interrupt.h"
#include "cli/output_file.h"
#include "cli/population_pictures.h"
#include "cli/population_output.h"
#include "cli/scan_labels.h"
#include "cli/shard_files.h"
#include "cli/stderr_message_sink.h"
#include "fitting/scan_grid.h"
#include "model/model.h"
#include "modelfile/model_document.h"
#include "pictures/pictures.h"
#include "simulation/unit_statistics.h"
#include "simulation/usable_threads.h"

namespace plexa::cli {
namespace {

// The scan's points and what each axis sets: quantities of the model that
// is run, or (rebuilding) values of the base, set by label.
struct ScanPlan {
  ScanGrid grid;
  bool fromFile = false;
  // Per axis, the quantities it sets; empty for labels set on a base.
  std::vector<std::vector<ModelQuantity>> targets;
  // The file's parameter links, applied after each point's values.
  std::vector<QuantityLink> links;
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

std::optional<std::string> PlanFileScan(const ModelDocument& document, ScanPlan& plan) {
  if (!document.tasks.scanEnabled) {
    return "the file's Scan task is not enabled (Enabled=0 in its Scan section); --scan defines a scan instead";
  }
  std::variant<FileScan, std::vector<std::string>> resolved = ResolveFileScan(document.model, document.tasks);
  if (auto* errors = std::get_if<std::vector<std::string>>(&resolved)) return Joined(*errors);
  FileScan& scan = std::get<FileScan>(resolved);
  plan.grid = std::move(scan.grid);
  plan.fromFile = true;
  for (const BoundedQuantity& bounded : scan.quantities.adjusted) plan.targets.push_back({bounded.quantity});
  plan.links = std::move(scan.quantities.links);
  return std::nullopt;
}

std::optional<std::string> PlanScan(const ScanCommand& command, const ModelDocument& document, ScanPlan& plan) {
  if (command.scans.empty()) return PlanFileScan(document, plan);
  std::vector<ScanAxis> axes(command.scans.size());
  std::vector<std::string> errors;
  for (std::size_t a = 0; a < axes.size(); ++a) {
    if (auto error = ParseScanAxis(command.scans[a], axes[a])) {
      errors.push_back(*error);
      continue;
    }
    std::vector<ModelQuantity>& targets = plan.targets.emplace_back();
    if (command.rebuild) continue;
    if (IsBuildLabel(axes[a].label)) {
      errors.push_back(fmt::format("--scan {}: a scatter amplitude or a transport rate is scanned over the build "
                                   "(--build 'OPTIONS')",
                                   axes[a].label));
    } else if (auto error = ResolveScanLabel(document.model, axes[a].label, targets)) {
      errors.push_back(*error);
    }
  }
  if (!errors.empty()) return Joined(errors);
  std::variant<ScanGrid, std::string> grid = ScanGrid::Make(std::move(axes));
  if (auto* error = std::get_if<std::string>(&grid)) return *error;
  plan.grid = std::get<ScanGrid>(std::move(grid));
  return std::nullopt;
}

void SetQuantities(Model& model, const ScanPlan& plan, const std::vector<double>& values) {
  for (std::size_t a = 0; a < values.size(); ++a) {
    for (const ModelQuantity& quantity : plan.targets[a]) SetSettingValue(model, quantity, values[a]);
  }
  for (const QuantityLink& link : plan.links) {
    SetSettingValue(model, link.follower, link.factor * SettingValue(model, link.leader));
  }
}

// The point's values set on the base of a rebuild.
InMemoryBuild::BaseChange BaseValues(const ScanPlan& plan, std::vector<double> values) {
  return [&plan, values = std::move(values)](Model& base) -> std::optional<std::string> {
    if (plan.fromFile) {
      SetQuantities(base, plan, values);
      return std::nullopt;
    }
    for (std::size_t a = 0; a < values.size(); ++a) {
      if (auto error = SetBuildValue(base, plan.grid.Axes()[a].label, values[a])) return error;
    }
    return std::nullopt;
  };
}

std::string PointPrefix(int64_t point, const std::vector<double>& values) {
  std::string prefix = fmt::format("{}\t", point);
  for (const double value : values) prefix += TableNumber(value) + '\t';
  return prefix;
}

// The scan's axes and ranges, which tell its shards from another scan's.
std::string RunName(const ScanPlan& plan) {
  std::string name;
  for (const ScanAxis& axis : plan.grid.Axes()) {
    name += fmt::format("{}{}={}:{}:{}{}", name.empty() ? "" : " ", axis.label, TableNumber(axis.min),
                        TableNumber(axis.max), axis.count, axis.log ? ":log" : "");
  }
  return name;
}

std::string PointName(const ScanPlan& plan, int64_t point, const std::vector<double>& values) {
  std::string name = fmt::format("point {} (", point);
  for (std::size_t a = 0; a < values.size(); ++a) {
    name += fmt::format("{}{}={}", a == 0 ? "" : ", ", plan.grid.Axes()[a].label, TableNumber(values[a]));
  }
  return name + ")";
}

std::variant<RunRequest, std::string> Request(const ScanCommand& command, const SimulationSettings& settings) {
  std::variant<RunRequest, std::string> request =
      command.steady ? ResolveSteadyState(command.run, settings) : ResolveTimeCourse(command.run, settings);
  if (auto* resolved = std::get_if<RunRequest>(&request)) {
    // The points share the cores: each runs on one.
    resolved->integration.threads = 1;
    resolved->steadyState.integration.threads = 1;
  }
  return request;
}

// Runs the points of the shard; each point's rows, or its failure.
class PointRunner {
 public:
  PointRunner(const ScanCommand& command, const ModelDocument& document, const ScanPlan& plan,
              const RunRequest& request, StderrMessageSink& messages)
      : command_(command), document_(document), plan_(plan), request_(request), messages_(messages),
        build_(command.build) {}

  // The model of the scan's first point, rebuilt, for the table's header;
  // false with the message when the build refuses.
  bool BuildFirst(ModelDocument& first, std::string& usage) {
    return build_.Build(std::nullopt, BaseValues(plan_, plan_.grid.Values(0)), first, messages_, usage);
  }

  std::string Run(int64_t point, std::string& failure) {
    const std::vector<double> values = plan_.grid.Values(point);
    if (InterruptRequested()) {
      failure = "interrupted";
      return {};
    }
    if (!command_.rebuild) {
      Model model = document_.model;
      SetQuantities(model, plan_, values);
      return RunRows(model, document_.tasks, request_, command_.record, PointPrefix(point, values), failure);
    }
    ModelDocument document;
    {
      // Loading and building touch the process's shared tables.
      const std::lock_guard lock(buildMutex_);
      std::string usage;
      if (!build_.Build(std::nullopt, BaseValues(plan_, values), document, messages_, usage)) {
        failure = usage.empty() ? "the build failed" : usage;
        return {};
      }
    }
    return RunRows(document.model, document.tasks, request_, command_.record, PointPrefix(point, values), failure);
  }

 private:
  const ScanCommand& command_;
  const ModelDocument& document_;
  const ScanPlan& plan_;
  const RunRequest& request_;
  StderrMessageSink& messages_;
  InMemoryBuild build_;
  std::mutex buildMutex_;
};

// Before the run: the band needs unit statistics of one scanned value in
// one unsharded table, and a picture that can be written.
std::optional<std::string> BandRefusal(const ScanCommand& command, const ScanPlan& plan) {
  if (command.band.empty()) return std::nullopt;
  if (plan.grid.Axes().size() != 1) return "--band draws over one scanned value; this scan has several";
  if (command.shard) return "--band needs every point: with --shard, draw it from the merged table";
  if (auto error = pictures::PictureNameError(command.bandOut)) return error;
  return CheckOutputPath(command.bandOut);
}

// The quantiles of the band's metabolite at each point's last time, read
// back from the rows as they are written.
class ScanBand {
 public:
  explicit ScanBand(const ScanCommand& command) : name_(command.band), quantityField_(command.steady ? 2 : 3) {}

  void Add(const std::string& rows) {
    std::optional<std::vector<std::string>> last;
    std::istringstream lines(rows);
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> fields;
      std::istringstream split(line);
      for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
      if (fields.size() > quantityField_ + 11 && fields[quantityField_] == name_ &&
          fields[quantityField_ + 1] == "concentration") {
        last = std::move(fields);
      }
    }
    if (!last) return;
    values_.push_back(std::stod((*last)[1]));
    for (std::size_t q = 0; q < kUnitQuantiles.size(); ++q) {
      quantiles_[q].push_back(std::stod((*last)[quantityField_ + 7 + q]));
    }
  }

  std::optional<std::string> Save(const ScanCommand& command, const ScanPlan& plan, const std::string& unit) const {
    if (values_.empty()) return fmt::format("--band: '{}' is no base metabolite of the units", name_);
    return SaveBandPicture(name_, unit, values_, quantiles_, command.bandOut, plan.grid.Axes()[0].label);
  }

 private:
  std::string name_;
  // Fields before the quantity: the point, the one scanned value, the time.
  std::size_t quantityField_;
  std::vector<double> values_;
  std::vector<std::vector<double>> quantiles_ = std::vector<std::vector<double>>(kUnitQuantiles.size());
};

std::string Header(const ScanPlan& plan, const ScanCommand& command, const std::vector<ModelQuantity>& quantities) {
  std::string header = "point";
  for (const ScanAxis& axis : plan.grid.Axes()) header += '\t' + axis.label;
  const std::string recorded = RecordHeader(command.record, command.steady, quantities);
  return header + (recorded.empty() ? "" : "\t") + recorded + '\n';
}

// What can be checked before the model is loaded.
std::optional<std::string> CheckOptions(const ScanCommand& command, Shard& shard) {
  if (!SolverKind(command.run.solver)) return "--solver must be auto, direct or krylov";
  if (command.shard) {
    if (auto error = ParseShard(*command.shard, shard)) return error;
  }
  if (command.rebuild && command.model == "-") {
    return "--build loads the base once per point: MODEL cannot be standard input";
  }
  return std::nullopt;
}

// The plan and the run of every point, before any point runs.
std::optional<std::string> PlanRuns(const ScanCommand& command, const ModelDocument& document, ScanPlan& plan,
                                    std::variant<RunRequest, std::string>& request) {
  if (auto error = PlanScan(command, document, plan)) return error;
  request = Request(command, document.settings);
  if (const auto* error = std::get_if<std::string>(&request)) return *error;
  return BandRefusal(command, plan);
}

// The points' failures on standard error, in point order.
void ShowFailures(const ScanPlan& plan, std::vector<std::pair<int64_t, std::string>> failures,
                  StderrMessageSink& messages) {
  std::sort(failures.begin(), failures.end());
  for (const auto& [point, failure] : failures) {
    messages.ShowError(PointName(plan, point, plan.grid.Values(point)) + ": " + failure);
  }
}

}  // namespace

int RunScan(const ScanCommand& command, StderrMessageSink& messages) {
  Shard shard;
  if (auto usage = CheckOptions(command, shard)) {
    messages.ShowError(*usage);
    return kExitUsage;
  }
  ModelDocument& document = DocumentKeptUntilExit();
  if (!LoadDocument(document, command.model, messages, command.build.baseFormat)) return kExitFailed;
  ScanPlan plan;
  std::variant<RunRequest, std::string> resolved;
  if (auto usage = PlanRuns(command, document, plan, resolved)) {
    messages.ShowError(*usage);
    return kExitUsage;
  }
  PointRunner runner(command, document, plan, std::get<RunRequest>(resolved), messages);
  // The table's header names what the first point's model records.
  ModelDocument& first = command.rebuild ? DocumentKeptUntilExit() : document;
  std::string usage;
  if (command.rebuild && !runner.BuildFirst(first, usage) && usage.empty()) return kExitFailed;
  std::vector<ModelQuantity> quantities;
  if (usage.empty()) {
    usage = RecordedQuantities(first.model, first.tasks, command.record, command.steady, quantities).value_or("");
  }
  if (!usage.empty()) {
    messages.ShowError(usage);
    return kExitUsage;
  }
  const int64_t total = plan.grid.PointCount();
  const auto [begin, end] = ShardSlice(shard, total);
  TableStream table(command.output);
  if (!table.Open(messages)) return kExitFailed;
  table.Write((command.shard ? ShardLine("scan", RunName(plan), shard, total) : std::string()) +
              Header(plan, command, quantities));
  ScanBand band(command);
  std::mutex failureMutex;
  std::vector<std::pair<int64_t, std::string>> failures;
  const auto point = [&, begin = begin](int64_t j) {
    std::string failure;
    std::string rows = runner.Run(begin + j, failure);
    if (!failure.empty()) {
      const std::lock_guard lock(failureMutex);
      failures.emplace_back(begin + j, std::move(failure));
    }
    return rows;
  };
  const auto consume = [&](int64_t, const std::string& rows) {
    table.Write(rows);
    if (!command.band.empty()) band.Add(rows);
  };
  CatchInterrupt();
  RunJobsInOrder(end - begin, command.run.threads > 0 ? command.run.threads : UsableThreads(), point, consume);
  const bool failed = !failures.empty();
  ShowFailures(plan, std::move(failures), messages);
  if (!table.Commit(messages)) return kExitFailed;
  if (!command.band.empty()) {
    if (auto error = band.Save(command, plan, document.settings.concentrationUnit)) {
      messages.ShowError(*error);
      return kExitFailed;
    }
  }
  return failed ? kExitFailed : kExitSuccess;
}

}  // namespace plexa::cli
