#pragma once

#include <string>

namespace plexa {

// Why a file operation failed. The codes are those the format's file-error
// messages are keyed by.
enum class FileErrorCause : int {
  none = 0,
  generic = 1,
  fileNotFound = 2,
  badPath = 3,
  tooManyOpenFiles = 4,
  accessDenied = 5,
  invalidFile = 6,
  removeCurrentDir = 7,
  directoryFull = 8,
  badSeek = 9,
  hardIO = 10,
  sharingViolation = 11,
  lockViolation = 12,
  diskFull = 13,
  endOfFile = 14,
};

// Appends the message of cause to text ("The disk is full."); a code outside
// 0 to 14 gives "A file error occurred.".
void FileErrorText(int cause, std::string& text);

// The cause of an errno value. This is the one place where operating-system
// errors meet the causes:
//   0                                      -> none
//   ENOENT                                 -> fileNotFound
//   ENOTDIR, ENAMETOOLONG, ELOOP           -> badPath
//   EMFILE, ENFILE                         -> tooManyOpenFiles
//   EACCES, EPERM, EROFS, EISDIR           -> accessDenied
//   EBADF                                  -> invalidFile
//   EMLINK                                 -> directoryFull
//   ESPIPE                                 -> badSeek
//   EIO                                    -> hardIO
//   ETXTBSY, EBUSY                         -> sharingViolation
//   EDEADLK, ENOLCK                        -> lockViolation
//   ENOSPC, EDQUOT                         -> diskFull
//   anything else                          -> generic
// EFBIG (the process's file-size limit, or the largest file the file system
// holds) is not a full disk: it falls under generic, and the save message
// names it.
// A read that ends early without an error is endOfFile; the caller knows
// that case, errno does not.
FileErrorCause FileErrorCauseOf(int errorNumber);

}  // namespace plexa
