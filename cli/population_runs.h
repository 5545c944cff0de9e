#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "simulation/model_run.h"

namespace plexa {
class Model;
struct TaskSections;
}  // namespace plexa

namespace plexa::cli {

// What each run of a scan or an ensemble records.
struct RecordChoice {
  // The statistics over the units of each base metabolite (and of the
  // rates of fluxes) in place of quantities.
  bool unitStatistics = false;
  std::vector<std::string> fluxes;
  // Names or shell patterns of quantities (as simulate's --columns); none:
  // the file's output items of the run's kind, or else every metabolite.
  std::vector<std::string> columns;
};

// The header of the tidy table after the leading columns: "time" (for a
// time course) and the quantities' titles, or "time" and the columns of the
// unit statistics.
std::string RecordHeader(const RecordChoice& choice, bool steady, const std::vector<ModelQuantity>& quantities);

// The quantities a run of model (with the file's tasks) records under choice; a message for a
// name or item that cannot be used.
std::optional<std::string> RecordedQuantities(const Model& model, const TaskSections& tasks, const RecordChoice& choice,
                                              bool steady, std::vector<ModelQuantity>& quantities);

// Runs model as request asks on one thread and formats what choice records
// into text as rows of the tidy table, each beginning with prefix (the
// columns that name the point or the realisation, each ended by a tab).
// The failure of the run, or of a name of the choice, gives no rows.
Status RunRows(const Model& model, const TaskSections& tasks, const RunRequest& request, const RecordChoice& choice,
               const std::string& prefix, std::string& text);

// Runs jobs 0 .. count-1 on up to workers threads at once and hands each
// job's text to consume in job order, as soon as every earlier job's has
// been handed on. No job starts more than a few jobs per worker ahead of
// the one consume waits for, so the texts held do not grow with count.
// consume runs under a lock, one call at a time. After a job throws no
// other starts, and its exception is rethrown once the running ones ended.
void RunJobsInOrder(int64_t count, int workers, const std::function<std::string(int64_t)>& job,
                    const std::function<void(int64_t, const std::string&)>& consume);

// A number as the tidy tables write it: the shortest text that reads back
// to the same double, "nan" for none.
std::string TableNumber(double value);

}  // namespace plexa::cli
