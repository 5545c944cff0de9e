#include "modelfile/task_sections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modelfile/output_buffer.h"
#include "modelfile/task_records.h"
#include "support/test_model_context.h"

namespace plexa {
namespace {

// An item record of type 3 with its I line.
std::string Item(const std::string& title) { return "Title=" + title + "\nType=3\nI=" + title + "\n"; }

// Min and max are passed as text so that a case can supply nan. The record is nine lines long,
// three from Item and six of its own.
std::string ScanRecord(const std::string& title, const std::string& min, const std::string& max, int density,
                       int independent, int grid) {
  return Item(title) + "Min=" + min + "\nMax=" + max + "\nDensity=" + std::to_string(density) +
         "\nLog=0\nIndependent=" + std::to_string(independent) + "\nGrid=" + std::to_string(grid) + "\n";
}

template <typename Record>
ReadResult ReadRecord(Record& record, std::string text, testing::TestModelContext& test) {
  // Text is taken by value because the cursor points into it, and the appended line gives the
  // reader something to stop in front of.
  text += "NEXT\n";
  ReadCursor cursor{text.c_str(), 1, &test.context};
  return record.Read(cursor);
}

template <typename Record>
ReadResult ReadRecord(Record& record, std::string text) {
  testing::TestModelContext test;
  return ReadRecord(record, std::move(text), test);
}

// Density is raised to 2 when lower. An equal or nan range becomes 1 to 2 for grid 0 or 1, but 5
// to 5 is kept for grid 2. Grid 7 is turned into -1 without a notice and also keeps its range.
// When both corrections apply, the density notice comes first.
TEST(ScanItemTest, CorrectsDensityAndEmptyRanges) {
  struct Case {
    std::string min, max;
    int density, grid;
    double expectedMin, expectedMax;
    int expectedDensity, expectedGrid;
    std::vector<std::string> notices;
  };
  const std::string density = "WARNING:\nThe density of a scanning element was less than 2. Reset to 2.";
  const std::string range = "WARNING:\nThe Min and Max values of a scanning element were equal.\nReset to default values.";
  const Case cases[] = {
      {"3", "4", 1, 0, 3, 4, 2, 0, {density}},
      {"5", "5", 3, 1, 1, 2, 3, 1, {range}},
      {"5", "5", 3, 0, 1, 2, 3, 0, {range}},
      {"nan", "5", 3, 0, 1, 2, 3, 0, {range}},
      {"5", "5", 3, 2, 5, 5, 3, 2, {}},
      {"5", "5", 3, 7, 5, 5, 3, -1, {}},
      {"5", "5", 0, 1, 1, 2, 2, 1, {density, range}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.min + " " + c.max + " " + std::to_string(c.density) + " " + std::to_string(c.grid));
    testing::TestModelContext test;
    testing::RecordingMessageSink& sink = test.messages;
    ScanItem item;
    ASSERT_EQ(ReadRecord(item, ScanRecord("k1", c.min, c.max, c.density, 1, c.grid), test), 0);
    EXPECT_EQ(item.min, c.expectedMin);
    EXPECT_EQ(item.max, c.expectedMax);
    EXPECT_EQ(item.density, c.expectedDensity);
    EXPECT_EQ(item.grid, c.expectedGrid);
    EXPECT_EQ(sink.Texts(), c.notices);
  }
}

// In these cases type 1 prints a number, type 2 an item title and type 3 an infinity. Maximum type
// 4 prints a percentage, 0.1 as 10 %, and then the minimum type does not matter, not even 7. An
// inequality flag of 0 gives <= and 1 gives <. Numbers keep three significant digits, and
// isParameter 0 adds the parentheses. Other types give the error text.
TEST(FitParameterTest, RangeTextSpellsTheBounds) {
  struct Case {
    int minType, maxType, minIneq, maxIneq;
    double minD, maxD;
    int isParameter;
    const char* text;
  };
  const Case cases[] = {
      {1, 3, 0, 1, 0.5, 0, 1, "0.5 <= k1 < +inf"},
      {3, 4, 1, 1, 0, 0.1, 1, "* k1 +/- 10 %"},
      {3, 1, 1, 1, 0, 2, 0, "( -inf < k1 < 2 )"},
      {2, 2, 0, 0, 0, 0, 1, "low <= k1 <= high"},
      {1, 1, 1, 1, 1.23456, 12345678, 1, "1.23 < k1 < 1.23e+07"},
      {0, 1, 1, 1, 0, 1, 1, "Error in this parameter!"},
      {7, 4, 1, 1, 0, 0.5, 0, "* ( k1 +/- 50 % )"},
      {1, 5, 1, 1, 0, 1, 1, "Error in this parameter!"},
  };
  for (const Case& c : cases) {
    FitParameter parameter;
    parameter.minType = c.minType;
    parameter.maxType = c.maxType;
    parameter.minIneq = c.minIneq;
    parameter.maxIneq = c.maxIneq;
    parameter.minD = c.minD;
    parameter.maxD = c.maxD;
    parameter.isParameter = c.isParameter;
    parameter.target.item.title = "k1";
    parameter.lowerItem.title = "low";
    parameter.upperItem.title = "high";
    EXPECT_EQ(parameter.RangeText(), c.text);
  }
}

// In the old layout the target is a bare item without the six scan lines, so its range and density
// stay at their defaults. Read also fills rangeText from the bounds.
TEST(FitParameterTest, OldLayoutTargetKeepsTheDefaultRange) {
  const std::string bounds = "MinType=1\nMaxType=3\nMinIneq=0\nMaxIneq=1\nMinD=0.5\nMaxD=0\nIsParameter=1\n";
  FitParameter parameter;
  std::string text = bounds + Item("k1") + Item("") + Item("") + "NEXT\n";
  testing::TestModelContext test;
  ReadCursor cursor{text.c_str(), 1, &test.context};
  ASSERT_EQ(parameter.Read(cursor, true), 0);
  EXPECT_EQ(parameter.target.item.title, "k1");
  EXPECT_EQ(parameter.target.min, 1.0);
  EXPECT_EQ(parameter.target.density, 2);
  EXPECT_EQ(parameter.rangeText, "0.5 <= k1 < +inf");
  EXPECT_EQ(cursor.line, 17);
}

// The sections after the output lists, for files of the newest layout.
std::string Sections(const std::string& scan, const std::string& optimisationP, const std::string& sign,
                     const std::string& fittingP) {
  return "User-defined functions\nItems=0\nInteractive time course\nItems=0\nTime-course output\nItems=0\n"
         "Steady-state output\nItems=0\n" +
         scan + "Parameter Links\nItems=0\nOptimisation\nEnabled=1\nSetModel=0\nSign=" + sign +
         "\nOptimiseDyn=1\nConstrained=0\nMethod=m\n" + optimisationP +
         "Title=\nType=0\nParameters=0\nFitting\nEnabled=0\nSetModel=0\nFitDyn=1\nConstrained=0\nFitDataFile=\n"
         "FitSeparator=32\nFitLines=0\nMethod=f\n" +
         fittingP + "Parameters=0\nAdjConcentrations=0\nFitXItems=0\nFitYItems=0\n";
}

// MethodLines(6) gives P0=6 up to P4=10.
std::string MethodLines(int first) {
  std::string lines;
  for (int i = 0; i < 5; ++i) lines += "P" + std::to_string(i) + "=" + std::to_string(first + i) + "\n";
  return lines;
}

TEST(TaskSectionsTest, ScanPointsSignAndSharedMethodParameters) {
  // Only independent items multiply the point count: a and c give 3 * 5 = 15, while b with density
  // 4 is left out. Counting it would give 60.
  const std::string scan = "Scan\nEnabled=1\nDimension=3\n" + ScanRecord("a", "1", "2", 3, 1, -1) +
                           ScanRecord("b", "1", "2", 4, 0, -1) + ScanRecord("c", "1", "2", 5, 1, -1);
  struct Case {
    const char* sign;
    double read;
    const char* written;
  };
  // The sign is reduced to 1 or -1. Zero counts as positive, while nan ends up at -1, as it does
  // when a test for >= 0 fails.
  for (const Case& c : {Case{"0.5", 1.0, "Sign=1.0\n"}, Case{"-3", -1.0, "Sign=-1.0\n"},
                        Case{"0", 1.0, "Sign=1.0\n"}, Case{"nan", -1.0, "Sign=-1.0\n"}}) {
    SCOPED_TRACE(c.sign);
    TaskSections tasks;
    std::string text = Sections(scan, MethodLines(1), c.sign, MethodLines(6)) + "NEXT\n";
    testing::TestModelContext test;
    ReadCursor cursor{text.c_str(), 1, &test.context};
    ASSERT_EQ(tasks.Read(cursor, 321301), 0);
    EXPECT_EQ(tasks.scanPointCount, 15);
    EXPECT_EQ(tasks.sign, c.read);
    // Optimisation and fitting share one array, so the fitting block, read last, replaces 1 to 5
    // with 6 to 10.
    EXPECT_EQ(tasks.methodParameters, (std::array<double, 5>{6, 7, 8, 9, 10}));
    OutputBuffer out;
    tasks.Write(out);
    EXPECT_NE(out.Contents().find(c.written), std::string::npos);
    const std::string sixToTen = MethodLines(6);
    const std::size_t first = out.Contents().find(sixToTen);
    ASSERT_NE(first, std::string::npos);
    // The shared values are written under both methods, so the same five lines must turn up a
    // second time.
    EXPECT_NE(out.Contents().find(sixToTen, first + 1), std::string::npos);
  }
}

TEST(TaskSectionsTest, InteractiveItemsAreLimitedToFour) {
  for (int count : {4, 5}) {
    testing::TestModelContext test;
    testing::RecordingMessageSink& sink = test.messages;
    std::string items;
    for (int i = 0; i < count; ++i) items += "Title=x\nType=0\n";
    std::string text = "User-defined functions\nItems=0\nInteractive time course\nItems=" + std::to_string(count) +
                       "\n" + items + "NEXT\n";
    TaskSections tasks;
    ReadCursor cursor{text.c_str(), 1, &test.context};
    const ReadResult result = tasks.Read(cursor, 310103);
    // Only the item count is checked here, because the text stops after this list and the later
    // sections are absent.
    if (count == 4) {
      EXPECT_EQ(tasks.interactiveItems.size(), 4u);
    } else {
      EXPECT_EQ(result, 4);
      EXPECT_EQ(sink.Texts(), (std::vector<std::string>{"Error in line 4"}));
    }
  }
}

}  // namespace
}  // namespace plexa
