#pragma once

#include <string>

#include "modelfile/file_io.h"
#include "modelfile/save_target.h"

namespace plexa {

// Writes a file that appears under its name only when complete: the bytes
// go to a temporary file ".NAME.plexa-save-XXXXXX" beside the target, which
// Commit flushes to the disk, closes and renames over the target. Until
// then, and whenever anything fails, the file that was there stays
// untouched and the temporary file is removed; while it exists, it is the
// pending temporary file that an interrupt removes.
class ReplacingFileWriter final : public FileWriter {
 public:
  explicit ReplacingFileWriter(SaveTarget target);
  ~ReplacingFileWriter() override;

  bool Open() override;
  bool Commit() override;

 private:
  void Release() override;

  SaveTarget target_;
  std::string temporary_;
};

}  // namespace plexa
