#pragma once

#include <string>

namespace plexa {

// What a save to a path writes, decided by what the path names:
//
//   a character or block device, a FIFO (a terminal, /dev/null, a pipe)
//                        -> Direct: opened and written as it is
//   a socket             -> Socket: connected to and written
//   a symbolic link      -> the file at the end of the chain of links, so
//                           the link stays a link
//   anything else        -> Replace: the file at path, or a new file there
//                           (a folder at path fails to open, EISDIR)
//
// Replacing a device or a pipe by a regular file, or a link by a copy of
// its target, is never what a user means by saving to it.
struct SaveTarget {
  enum class Kind { Replace, Direct, Socket };
  Kind kind = Kind::Replace;
  // Replace: the path with its links followed; otherwise path itself.
  std::string path;
  // Nonzero when the chain of links could not be followed (ELOOP, EACCES).
  int errorNumber = 0;
};

SaveTarget ResolveSaveTarget(const std::string& path);

// The path up to and including its last '/'; empty without one.
std::string DirectoryPart(const std::string& path);

}  // namespace plexa
