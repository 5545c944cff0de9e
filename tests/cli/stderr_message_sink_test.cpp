/*
 * Hands the sink a C stream in place of standard error: a memory stream whose contents come back
 * as a string for messages, or a temporary file where only the answer to a question counts.
 */
#include "cli/stderr_message_sink.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace plexa::cli {
namespace {

// Captures what the sink writes into a memory stream.
std::string Written(void (*show)(StderrMessageSink&)) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&buffer, &size);
  {
    // The inner scope ends the sink before its stream is closed.
    StderrMessageSink sink(stream);
    show(sink);
  }
  // The buffer and size are sure to be complete only after a flush or close, and the buffer then
  // belongs to the caller, who frees it.
  std::fclose(stream);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

TEST(StderrMessageSinkTest, EachMessageIsOneBlockWithItsSeverityFirst) {
  EXPECT_EQ(Written([](StderrMessageSink& s) { s.Show(Severity::Error, "cannot write out.zym"); }),
            "error: cannot write out.zym\n");
  EXPECT_EQ(Written([](StderrMessageSink& s) {
              // A line break inside the text starts no second prefix; one newline is added at the
              // end.
              s.Show(Severity::Warning, "Warning: the file specifies a non-existing compartment for A.\nReset.");
            }),
            "warning: Warning: the file specifies a non-existing compartment for A.\nReset.\n");
  EXPECT_EQ(Written([](StderrMessageSink& s) { s.Show(Severity::Note, "Done."); }), "note: Done.\n");
}

TEST(StderrMessageSinkTest, QuestionsAreAnsweredNo) {
  std::FILE* stream = std::tmpfile();
  StderrMessageSink sink(stream);
  EXPECT_FALSE(sink.AskYesNo("Exiting without saving?"));
  std::fclose(stream);
}

}  // namespace
}  // namespace plexa::cli
