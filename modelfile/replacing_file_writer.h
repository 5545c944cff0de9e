#pragma once

#include <string>

#include "modelfile/file_io.h"
#include "modelfile/save_target.h"

namespace plexa {

// Writes a file that appears under its name only when complete: the bytes
// go to a temporary file ".NAME.plexa-save-XXXXXX" beside the target, which
// Commit flushes to the disk, closes and renames over the target, and then
// syncs the folder so that the rename survives a crash. Until the rename,
// and whenever anything fails, the file that was there stays untouched and
// the temporary file is removed; while it exists, it is a pending
// temporary file that an interrupt removes.
//
// What a replacement keeps of the file it replaces:
//   - its owner, group and mode, where the saver may give them (see
//     KeepOwnership); extended attributes and ACLs are not copied;
//   - a file the saver may not write (read-only for them) is not replaced:
//     Open fails with EACCES, as opening it for writing would;
//   - a hard link: the name saved to gets the new file, every other name
//     of the old one keeps the old contents (the link is split, never
//     written through, which would lose the old file on a failed save).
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
  int pendingSlot_ = -1;
};

}  // namespace plexa
