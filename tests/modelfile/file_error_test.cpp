/*
 * Checks two mappings for file errors: from a cause number to its message, and from an errno value
 * to a cause. FileErrorText takes a plain int and appends to the string it is given, so numbers
 * outside the enumeration can be tried as well.
 */
#include "modelfile/file_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace plexa {
namespace {

TEST(FileErrorTest, EveryCauseHasItsText) {
  // The position in the array is the cause number; 0 and 1 share the general text.
  const char* texts[] = {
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
  // 15 must equal the number of texts above; a new cause needs both changed.
  for (int cause = 0; cause < 15; ++cause) {
    std::string text;
    FileErrorText(cause, text);
    EXPECT_EQ(text, texts[cause]) << cause;
  }
  for (const int outside : {-1, 15, 1000}) {
    // The prefix must survive, which shows that the text is appended. Numbers just below and above
    // the range fall back to the general message.
    std::string text = "x: ";
    FileErrorText(outside, text);
    EXPECT_EQ(text, "x: A file error occurred.");
  }
}

TEST(FileErrorTest, OperatingSystemErrorsMapOntoCauses) {
  struct Case {
    int errorNumber;
    FileErrorCause cause;
  };
  // EINTR has no cause of its own and is expected as generic, while 0 means that no error
  // occurred.
  const Case cases[] = {{0, FileErrorCause::none},           {ENOENT, FileErrorCause::fileNotFound},
                        {ENOTDIR, FileErrorCause::badPath},  {EACCES, FileErrorCause::accessDenied},
                        {ENOSPC, FileErrorCause::diskFull},  {EMFILE, FileErrorCause::tooManyOpenFiles},
                        {EIO, FileErrorCause::hardIO},       {EINTR, FileErrorCause::generic},
                        // The file-size limit is no full disk.
                        {EFBIG, FileErrorCause::generic}};
  for (const Case& c : cases) EXPECT_EQ(FileErrorCauseOf(c.errorNumber), c.cause) << c.errorNumber;
}

}  // namespace
}  // namespace plexa
