/*
 * Runs a model and turns what was recorded into tab-separated rows, and spreads many such jobs
 * over threads while keeping their output in order. RunRows either records chosen quantities or,
 * for unit statistics, hands over to UnitRows; in both cases an observer collects numbers during
 * the run and the text is made afterwards. RecordHeader must agree with these rows column for
 * column. The observers pass on the interrupt flag, so that Ctrl-C can stop a run between its
 * steps.
 */
#include "cli/population_runs.h"

#include <fmt/format.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <exception>
#include <mutex>
#include <thread>

#include "cli/interrupt.h"
#include "fitting/model_quantity.h"
#include "modelfile/task_sections.h"
#include "simulation/thread_pool.h"
#include "simulation/unit_state_statistics.h"

namespace plexa::cli {
namespace {

// The names stand in the order in which UnitRows formats its fields; change both together.
constexpr const char* kUnitColumns = "quantity\tof\tn\tmean\tsd\tmin\tmax\tq05\tq25\tq50\tq75\tq95";

// Keeps the statistics over the units at each table time of a run.
class UnitRecorder final : public TimeCourseObserver {
 public:
  UnitRecorder(UnitStateStatistics& statistics, const OutputSchedule& schedule)
      : statistics_(statistics), cursor_(schedule), pool_(1) {}
  bool Record(double time, const std::vector<double>& amounts) override {
    if (!cursor_.Schedule().IsTableTime(cursor_.Next())) return true;
    statistics_.Summarise(amounts.data(), pool_);
    // times_ and records_ grow together, so index t means the same table time in both.
    times_.push_back(time);
    records_.push_back(statistics_.Records());
    return true;
  }
  bool StopRequested() override { return InterruptRequested(); }
  const std::vector<double>& Times() const { return times_; }
  const std::vector<std::vector<UnitQuantityStatistics>>& Records() const { return records_; }

 private:
  UnitStateStatistics& statistics_;
  ScheduleCursor cursor_;
  ThreadPool pool_;
  std::vector<double> times_;
  std::vector<std::vector<UnitQuantityStatistics>> records_;
};

// Adds the answer to a stop request to a QuantityRecorder, which does the recording itself.
class StoppableQuantities final : public TimeCourseObserver {
 public:
  StoppableQuantities(const Model& model, const std::vector<ModelQuantity>& quantities, const OutputSchedule& schedule)
      : recorder_(model, quantities, schedule) {}
  bool Record(double time, const std::vector<double>& amounts) override { return recorder_.Record(time, amounts); }
  bool StopRequested() override { return InterruptRequested(); }
  const QuantityRecorder& Recorder() const { return recorder_; }

 private:
  QuantityRecorder recorder_;
};

Status UnitRows(const Model& model, const RunRequest& request, const RecordChoice& choice, const std::string& prefix,
                std::string& text) {
  UnitGroups groups = GroupUnits(model);
  // Tested before groups is moved into the statistics below.
  if (groups.names.empty()) {
    return Status::Failure(
        "the model has no units (no metabolite named NAME_r,c or NAME_n, as a built grid or soup names them)");
  }
  UnitStateStatistics statistics(model, std::move(groups));
  // Fluxes are added before the run, since the recorder summarises while the run goes on.
  for (const std::string& flux : choice.fluxes) {
    if (!statistics.AddFlux(flux)) {
      return Status::Failure(fmt::format("--flux: '{}' is no base step of the units", flux));
    }
  }
  UnitRecorder recorder(statistics, request.schedule);
  const RunResult result = RunModel(model, request, recorder);
  // Leaves before any row is appended, so a failed run adds nothing to text.
  if (!result.status) return result.status;
  for (std::size_t t = 0; t < recorder.Times().size(); ++t) {
    for (const UnitQuantityStatistics& record : recorder.Records()[t]) {
      const UnitSummary& s = record.summary;
      const auto& q = s.quantiles;
      text += prefix;
      // A steady state has no time column, here as in RecordHeader.
      if (!request.steady) text += TableNumber(recorder.Times()[t]) + '\t';
      text += fmt::format("{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\n", record.quantity, record.of, s.count,
                          TableNumber(s.mean), TableNumber(s.standardDeviation), TableNumber(s.minimum),
                          TableNumber(s.maximum), TableNumber(q[0]), TableNumber(q[1]), TableNumber(q[2]),
                          TableNumber(q[3]), TableNumber(q[4]));
    }
  }
  return {};
}

}  // namespace

std::string TableNumber(double value) { return fmt::format("{}", value); }

// For quantities A and B a time course gives time, A, B and a steady state A, B. The tab goes
// before a title only when something precedes it, so no header starts with a tab.
std::string RecordHeader(const RecordChoice& choice, bool steady, const std::vector<ModelQuantity>& quantities) {
  std::string header = steady ? "" : "time";
  if (choice.unitStatistics) return header + (steady ? "" : "\t") + kUnitColumns;
  for (const ModelQuantity& quantity : quantities) header += (header.empty() ? "" : "\t") + quantity.title;
  return header;
}

// Named columns win over the file's output items; with neither, SelectQuantities gets an empty
// list. Unit statistics need no quantities and leave the list empty. After an error quantities may
// hold the items that did resolve, so the caller must not use it.
std::optional<std::string> RecordedQuantities(const Model& model, const TaskSections& tasks, const RecordChoice& choice,
                                              bool steady, std::vector<ModelQuantity>& quantities) {
  quantities.clear();
  if (choice.unitStatistics) return std::nullopt;
  const std::vector<OutputItem>& items = steady ? tasks.steadyStateItems : tasks.timeCourseItems;
  if (!choice.columns.empty() || items.empty()) {
    std::string error = SelectQuantities(model, choice.columns, false, quantities);
    if (error.empty()) return std::nullopt;
    return "--columns: " + error;
  }
  const QuantityResolver resolver(model);
  std::string errors;
  // Goes on after a bad item, so that one message lists all of them, a line each.
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::variant<ModelQuantity, std::string> resolved = resolver.Resolve(items[i]);
    std::string message = std::holds_alternative<std::string>(resolved) ? std::get<std::string>(resolved) : "";
    // An empty message stands for success and is tested first, as std::get throws on an item that
    // did not resolve.
    const bool time = message.empty() && std::get<ModelQuantity>(resolved).kind == ModelQuantity::Kind::Time;
    if (time && steady) message = "a steady state has no time";
    // A time course's time is the table's own column.
    if (time && !steady) continue;
    if (message.empty()) {
      quantities.push_back(std::get<ModelQuantity>(std::move(resolved)));
      continue;
    }
    // Items are numbered from 1 by their place in the file's list; a skipped time item still
    // counts.
    errors += fmt::format("{}{} output item {}: {}", errors.empty() ? "" : "\n", steady ? "steady-state" : "time-course",
                          i + 1, message);
  }
  if (errors.empty()) return std::nullopt;
  return errors;
}

Status RunRows(const Model& model, const TaskSections& tasks, const RunRequest& request, const RecordChoice& choice,
               const std::string& prefix, std::string& text) {
  text.clear();
  if (choice.unitStatistics) return UnitRows(model, request, choice, prefix, text);
  std::vector<ModelQuantity> quantities;
  if (auto error = RecordedQuantities(model, tasks, choice, request.steady, quantities)) {
    return Status::Failure(std::move(*error));
  }
  StoppableQuantities recorder(model, quantities, request.schedule);
  const RunResult result = RunModel(model, request, recorder);
  if (!result.status) return result.status;
  // The recorder's rows carry no time of their own here; row t is paired with table time t of the
  // same schedule.
  const std::vector<double> times = request.schedule.TableTimes();
  const std::vector<double>& values = recorder.Recorder().Values();
  for (std::size_t t = 0; t < recorder.Recorder().RowCount(); ++t) {
    text += prefix;
    bool first = true;
    if (!request.steady) {
      text += TableNumber(times[t]);
      first = false;
    }
    for (std::size_t q = 0; q < quantities.size(); ++q) {
      // Values lie row after row: with 3 quantities, quantity 1 of row 2 is at 2 * 3 + 1 = 7.
      text += (first ? "" : "\t") + TableNumber(values[t * quantities.size() + q]);
      first = false;
    }
    text += '\n';
  }
  return {};
}

// Workers claim job numbers from next and park finished texts in waiting until their turn comes.
// The mutex guards next, handedOn, waiting and thrown, and is released only while a job runs or a
// worker waits.
void RunJobsInOrder(int64_t count, int workers, const std::function<std::string(int64_t)>& job,
                    const std::function<void(int64_t, const std::string&)>& consume) {
  // The calling thread is one of the workers, so there is at least one: 8 workers for 3 jobs give
  // 3, and a count of 0 gives one that returns at once.
  const int64_t threads = std::max<int64_t>(1, std::min<int64_t>(workers, count));
  // With 2 threads jobs 0 to 7 may start before job 0 has been handed on, and job 8 must wait for
  // it.
  const int64_t ahead = 4 * threads;
  std::mutex mutex;
  std::condition_variable moved;
  int64_t next = 0;
  int64_t handedOn = 0;
  std::map<int64_t, std::string> waiting;
  std::exception_ptr thrown;
  const auto work = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      // The job that handedOn waits for is always inside the window, so a slow job holds the
      // others back but cannot block itself.
      moved.wait(lock, [&] { return thrown || next >= count || next < handedOn + ahead; });
      if (thrown || next >= count) return;
      const int64_t j = next++;
      lock.unlock();
      std::string text;
      try {
        text = job(j);
      } catch (...) {
        lock.lock();
        // The first exception is kept. The failed job never enters waiting, so handedOn stops at
        // its number and later texts are not consumed.
        if (!thrown) thrown = std::current_exception();
        moved.notify_all();
        return;
      }
      lock.lock();
      waiting.emplace(j, std::move(text));
      // If jobs 1 and 2 end before job 0, their texts wait here, and the worker that finishes job
      // 0 hands on all three.
      while (!waiting.empty() && waiting.begin()->first == handedOn) {
        consume(handedOn, waiting.begin()->second);
        waiting.erase(waiting.begin());
        ++handedOn;
      }
      // Wakes the workers held back by the window, which may have moved on.
      moved.notify_all();
    }
  };
  std::vector<std::thread> started;
  // Counts from 1 because the calling thread does its share through work() below.
  for (int64_t t = 1; t < threads; ++t) started.emplace_back(work);
  work();
  // The threads use this function's locals by reference, so all must have ended before it returns
  // or rethrows.
  for (std::thread& thread : started) thread.join();
  if (thrown) std::rethrow_exception(thrown);
}

}  // namespace plexa::cli
