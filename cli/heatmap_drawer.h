#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "pictures/pictures.h"

namespace plexa::cli {

// Draws and writes heatmap frames on a thread of its own, so that a frame
// is encoded while the integration computes the next (drawing a 256 x 256
// frame takes longer than integrating to the next output time). One frame
// is drawn while at most one more waits: the memory stays two frames,
// whatever the number of frames.
class HeatmapDrawer {
 public:
  HeatmapDrawer();
  ~HeatmapDrawer();
  HeatmapDrawer(const HeatmapDrawer&) = delete;
  HeatmapDrawer& operator=(const HeatmapDrawer&) = delete;

  // Hands a frame over, waiting while another one waits. Returns the error
  // of an earlier frame, if one failed; the frame is then not drawn.
  std::optional<std::string> Submit(pictures::Heatmap heatmap, std::string path);
  // Waits until every frame handed over is written; the first error.
  std::optional<std::string> Finish();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<pictures::Heatmap> waiting_;
  std::string waitingPath_;
  bool drawing_ = false;
  bool stopping_ = false;
  std::optional<std::string> error_;
  std::thread thread_;
};

}  // namespace plexa::cli
