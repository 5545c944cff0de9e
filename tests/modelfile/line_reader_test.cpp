/*
 * Pins down how model text is cut into lines and how records are read from them. The line
 * functions work on plain pointers into a text that MakeTextBuffer ended with one more LF.
 * RecordReader starts at a cursor, takes the lines in file order and counts them; the cursor moves
 * when Finish is reached and stays put after a failure.
 */
#include "modelfile/line_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "modelfile/record_reader.h"
#include "support/test_model_context.h"

namespace plexa {
namespace {

TEST(LineReaderTest, TextBufferAddsOneLineFeed) {
  EXPECT_EQ(MakeTextBuffer("a\nb"), "a\nb\n");
  EXPECT_EQ(MakeTextBuffer("a\r\n"), "a\r\n\n");
  EXPECT_EQ(MakeTextBuffer(""), "\n");
}

TEST(LineReaderTest, NextLineWalksToTheRemainderAndThenStops) {
  const std::string buffer = MakeTextBuffer("one\ntwo");
  const char* line = buffer.c_str();
  line = NextLine(line);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(LineView(line), "two");
  line = NextLine(line);
  ASSERT_NE(line, nullptr);
  // The remainder is the empty text at the final NUL, still a valid pointer; the step after it
  // gives null.
  EXPECT_EQ(*line, '\0');
  EXPECT_EQ(NextLine(line), nullptr);
}

TEST(LineReaderTest, NulEndsTheText) {
  // The length is given because a string made from the literal alone would end at the NUL inside
  // it.
  const std::string buffer("a\0b\nc\n", 6);
  EXPECT_EQ(NextLine(buffer.c_str()), nullptr);
  std::string value = "kept";
  EXPECT_FALSE(LineValue(buffer.c_str(), value));
  EXPECT_EQ(value, "kept");
}

TEST(LineReaderTest, LineValueTakesEverythingAfterTheFirstEquals) {
  struct Case {
    const char* line;
    bool found;
    const char* value;
  };
  // The key is not compared, so Titel= is taken like Title=, and the search for the equals sign
  // ends with the line: Name=x on the second line is not found.
  const Case cases[] = {
      {"Title=abc\n", true, "abc"},   {"Title=\n", true, ""},         {"Name=a=b\n", true, "a=b"},
      {"Titel=abc\n", true, "abc"},   {"Title=x y\r\n", true, "x y"}, {"=lead\n", true, "lead"},
      {"no equals\n", false, "kept"}, {"no\nName=x\n", false, "kept"}, {"", false, "kept"},
  };
  for (const Case& c : cases) {
    std::string value = "kept";
    EXPECT_EQ(LineValue(c.line, value), c.found) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
  }
}

TEST(LineReaderTest, LineTextStopsAtCarriageReturnOrLineFeed) {
  std::string text;
  LineText("a b=c\r\nnext\n", text);
  EXPECT_EQ(text, "a b=c");
  // An empty line clears the text, where a failed LineValue leaves its value alone.
  LineText("\n", text);
  EXPECT_EQ(text, "");
  LineText("", text);
  EXPECT_EQ(text, "");
}

TEST(LineReaderTest, CheckFieldsReportsEndOfTextAndMissingFields) {
  testing::TestModelContext test;
  testing::RecordingMessageSink& sink = test.messages;
  EXPECT_EQ(CheckFields(2, 2, 7, sink), 0);
  // A count of -1 is what sscanf returns when the input ends before the first field; it has its
  // own result and message, apart from a count that is merely too low.
  EXPECT_EQ(CheckFields(-1, 1, 12, sink), 1);
  EXPECT_EQ(CheckFields(0, 1, 13, sink), 2);
  EXPECT_EQ(CheckFields(1, 2, 14, sink), 2);
  ASSERT_EQ(sink.messages.size(), 3u);
  for (const auto& message : sink.messages) EXPECT_EQ(message.severity, Severity::Warning);
  EXPECT_EQ(sink.Texts(), (std::vector<std::string>{"Unexpected end of file at line 12",
                                                    "Failed to read one or more fields at line 13",
                                                    "Failed to read one or more fields at line 14"}));
}

// A three-line record read the way every section reader reads one.
ReadResult ReadSample(ReadCursor& cursor, std::string& name, int32_t& points, double& volume) {
  RecordReader lines(cursor);
  // The first line that fails ends the chain, so FailedAt names that line and the later fields
  // keep their values.
  if (!lines.Value(name) || !lines.Scan("Points=%d\n", points) || !lines.Scan("Volume=%lf\n", volume)) {
    return lines.FailedAt();
  }
  return lines.Finish(cursor);
}

TEST(RecordReaderTest, ReadsARecordAndMovesTheCursorPastIt) {
  testing::TestModelContext test;
  testing::RecordingMessageSink& sink = test.messages;
  const std::string buffer = MakeTextBuffer("Version=3.21301\nName=x\r\nPoints=50 extra\nVolume=2.5\nNext=1");
  ReadCursor cursor{NextLine(buffer.c_str()), 2, &test.context};
  std::string name;
  int32_t points = 0;
  double volume = 0;
  EXPECT_EQ(ReadSample(cursor, name, points, volume), 0);
  EXPECT_EQ(name, "x");
  EXPECT_EQ(points, 50);
  EXPECT_EQ(volume, 2.5);
  // The cursor started at 2 and passed three lines: 2 + 3 = 5.
  EXPECT_EQ(cursor.line, 5);
  EXPECT_EQ(LineView(cursor.text), "Next=1");
  EXPECT_TRUE(sink.messages.empty());
}

TEST(RecordReaderTest, FailureNamesTheLineAndKeepsTheCursor) {
  struct Case {
    const char* text;
    ReadResult result;
    const char* message;  // empty: none
  };
  const Case cases[] = {
      {"Name x\nPoints=1\nVolume=1\n", 3, ""},
      {"Name=x\npoints=50\nVolume=1\n", 4, "Failed to read one or more fields at line 4"},
      {"Name=x\nPoints=\nVolume=1\n", 4, "Failed to read one or more fields at line 4"},
      // The file's own final LF plus the added one make an empty line 5.
      {"Name=x\nPoints=1\n", 5, "Failed to read one or more fields at line 5"},
      {"Name=x\nPoints=1", 5, "Unexpected end of file at line 5"},
      {"Name=x\nPoints=1\nVolume=", 5, "Unexpected end of file at line 5"},
  };
  for (const Case& c : cases) {
    testing::TestModelContext test;
    testing::RecordingMessageSink& sink = test.messages;
    const std::string buffer = MakeTextBuffer(c.text);
    const ReadCursor start{buffer.c_str(), 3, &test.context};
    ReadCursor cursor = start;
    std::string name;
    int32_t points = 0;
    double volume = 0;
    EXPECT_EQ(ReadSample(cursor, name, points, volume), c.result) << c.text;
    EXPECT_EQ(cursor.text, start.text);
    EXPECT_EQ(cursor.line, start.line);
    const std::vector<std::string> expected =
        std::string(c.message).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message};
    EXPECT_EQ(sink.Texts(), expected) << c.text;
  }
}

}  // namespace
}  // namespace plexa
