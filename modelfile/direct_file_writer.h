#pragma once

#include "modelfile/file_io.h"
#include "modelfile/save_target.h"

namespace plexa {

// Writes straight into what the target names: a device, a FIFO or a
// socket, or a descriptor that is already open (standard output). There is
// no temporary file and nothing to rename, so a failed write leaves what
// was written so far. A descriptor given stays open; the writer works on a
// copy of it.
class DirectFileWriter final : public FileWriter {
 public:
  explicit DirectFileWriter(SaveTarget target);
  // Writes to a copy of fd, which stays open.
  explicit DirectFileWriter(int fd);
  ~DirectFileWriter() override;

  bool Open() override;
  bool Commit() override;

 private:
  void Release() override;
  int OpenDescriptor() const;

  SaveTarget target_;
  int descriptor_ = -1;
};

}  // namespace plexa
