/*
 * Turns an errno into one of a fixed set of causes, and a cause into the sentence shown for it.
 * The two steps meet in the numeric code alone: a cause's enum value is the index into the message
 * table, so the table's order is tied to the enum. Both accept any number, falling back to the
 * generic cause or sentence.
 */
#include "modelfile/file_error.h"

#include <cerrno>
#include <string_view>

namespace plexa {

void FileErrorText(int cause, std::string& text) {
  // Inserting or reordering an entry shifts the message of every later code. Entry 0 repeats entry
  // 1, so the code for none still yields a sentence.
  static constexpr std::string_view texts[] = {
      "A file error occurred.",
      "A file error occurred.",
      "The file could not be located.",
      "All or part of the path is invalid.",
      "The permitted number of open files was exceeded.",
      "The file could not be accessed.",
      "There was an attempt to use an invalid file handle.",
      "The current working directory cannot be removed.",
      "There are no more directory entries.",
      "There was an error trying to set the file pointer.",
      "There was a hardware file I/O error.",
      "A shared region of the file is locked.",
      "There was an attempt to lock a region that was already locked.",
      "The disk is full.",
      "The end of file was reached.",
  };
  constexpr int causeCount = static_cast<int>(std::size(texts));
  // The lower bound matters because cause is signed: -1 fails it and takes entry 1, as 15 does.
  text.append(cause >= 0 && cause < causeCount ? texts[cause] : texts[1]);
}

FileErrorCause FileErrorCauseOf(int errorNumber) {
  // No case yields removeCurrentDir or endOfFile.
  switch (errorNumber) {
    case 0:
      return FileErrorCause::none;
    case ENOENT:
      return FileErrorCause::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return FileErrorCause::badPath;
    case EMFILE:
    case ENFILE:
      return FileErrorCause::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return FileErrorCause::accessDenied;
    case EBADF:
      return FileErrorCause::invalidFile;
    case EMLINK:
      return FileErrorCause::directoryFull;
    case ESPIPE:
      return FileErrorCause::badSeek;
    case EIO:
      return FileErrorCause::hardIO;
    case ETXTBSY:
    case EBUSY:
      return FileErrorCause::sharingViolation;
    case EDEADLK:
    case ENOLCK:
      return FileErrorCause::lockViolation;
    case ENOSPC:
    case EDQUOT:
      return FileErrorCause::diskFull;
    default:
      return FileErrorCause::generic;
  }
}

}  // namespace plexa
