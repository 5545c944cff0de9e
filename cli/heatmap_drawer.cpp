/*
 * Passes frames to a drawing thread through a single slot guarded by mutex_. Submit fills the
 * slot, Run empties it and draws with the lock released, and Finish waits until nothing waits or
 * is drawn. The first error is kept and ends the waits of both callers.
 */
#include "cli/heatmap_drawer.h"

#include <utility>

#include "cli/output_file.h"

namespace plexa::cli {

// thread_ is declared last, so the other members exist before Run starts.
HeatmapDrawer::HeatmapDrawer() : thread_([this] { Run(); }) {}

HeatmapDrawer::~HeatmapDrawer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

std::optional<std::string> HeatmapDrawer::Submit(pictures::Heatmap heatmap, std::string path) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !waiting_ || error_; });
  if (error_) return error_;
  waiting_ = std::move(heatmap);
  waitingPath_ = std::move(path);
  changed_.notify_all();
  return std::nullopt;
}

std::optional<std::string> HeatmapDrawer::Finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return (!waiting_ && !drawing_) || error_; });
  return error_;
}

void HeatmapDrawer::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return waiting_ || stopping_; });
    // The slot is tested before stopping_ matters, so a waiting frame is still drawn on
    // destruction.
    if (!waiting_) return;
    const pictures::Heatmap heatmap = std::move(*waiting_);
    const std::string path = std::move(waitingPath_);
    waiting_.reset();
    drawing_ = true;
    changed_.notify_all();
    lock.unlock();
    std::optional<std::string> error =
        WriteOutput(path, [&](std::FILE* out) { return pictures::DrawHeatmap(heatmap, path, out); });
    lock.lock();
    drawing_ = false;
    if (error && !error_) error_ = std::move(error);
    changed_.notify_all();
  }
}

}  // namespace plexa::cli
