/*
 * Checks that simulation and plot settings survive being written as key=value lines and read back,
 * and how the reader treats bad values, missing lines and older versions. Several tests take the
 * text of default settings, swap or drop single lines, parse the result and compare fields,
 * messages or the text written again. A successful read returns 0; the failing reads tested here
 * return the number of the line that stopped them, counted from 1. Each parse gets its own test
 * context, so messages never carry over from one read to the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/registry_defaults.h"
#include "modelfile/output_buffer.h"
#include "modelfile/plot_settings.h"
#include "modelfile/simulation_settings.h"
#include "support/test_model_context.h"

namespace plexa {
namespace {

// Reset and Read both draw on this one object, so settings that Read has corrected can be compared
// directly with freshly reset ones.
const RegistryDefaults kDefaults;

std::string Written(const SimulationSettings& settings) {
  OutputBuffer out;
  settings.Write(out);
  return std::string(out.Contents());
}

std::string Written(const PlotSettings& plot) {
  OutputBuffer out;
  plot.Write(out);
  return std::string(out.Contents());
}

// Replaces the whole line that starts with key.
std::string WithLine(std::string text, const std::string& key, const std::string& line) {
  // The first match anywhere in the text counts, not just one at a line start, so key must not
  // occur earlier inside another line. If it is missing, the expectation records that and replace
  // then throws std::out_of_range.
  const std::size_t start = text.find(key);
  EXPECT_NE(start, std::string::npos) << key;
  const std::size_t end = text.find('\n', start);
  // The line feed at end stays in the text, so line is passed without one and the line count does
  // not change.
  return text.replace(start, end - start, line);
}

// Takes the line feed out with the line, so the lines below move up by one, as in a file that
// never had the line.
std::string WithoutLine(std::string text, const std::string& key) {
  const std::size_t start = text.find(key);
  return text.erase(start, text.find('\n', start) + 1 - start);
}

struct Parsed {
  SimulationSettings settings;
  ReadResult result;
  std::vector<std::string> messages;
  int32_t linesRead;
};

Parsed ReadSettings(const std::string& text, int32_t version = 321301) {
  testing::TestModelContext test;
  testing::RecordingMessageSink& sink = test.messages;
  Parsed parsed;
  parsed.settings.Reset(kDefaults);
  // NEXT stands for whatever follows the block. A read that goes one line too far takes it in,
  // which shows up in linesRead. The string is a named local because the cursor points into it
  // during the read.
  const std::string buffer = text + "NEXT\n";
  ReadCursor cursor{buffer.c_str(), 1, &test.context};
  parsed.result = parsed.settings.Read(cursor, version, kDefaults);
  parsed.messages = sink.Texts();
  parsed.linesRead = cursor.line - 1;
  return parsed;
}

TEST(SimulationSettingsTest, WritesEveryLineAndReadsItBack) {
  SimulationSettings settings;
  settings.Reset(kDefaults);
  // Doubles are written with seven significant digits: 123.456789 becomes 1.234568e+02 and comes
  // back as 123.4568. The second write still gives identical text, because the rounding has
  // already happened.
  settings.endTime = 123.456789;
  settings.timeUnit = "min";
  settings.dynSeparator = '\t';
  settings.timeElasticities = true;
  // The value has an equals sign of its own, so only the first one on the line may separate key
  // from value.
  settings.ssFile = "out = here.ss";
  const std::string text = Written(settings);
  EXPECT_EQ(text.rfind("EndTime=1.234568e+02\nPoints=50\nOutputTimeZero=1\n", 0), 0u);
  EXPECT_NE(text.find("\nSSResoltion=1.000000e-09\n"), std::string::npos);
  EXPECT_NE(text.find("\nDynSeparator=9\nSSSeparator=32\n"), std::string::npos);

  const Parsed parsed = ReadSettings(text);
  ASSERT_EQ(parsed.result, 0);
  EXPECT_EQ(parsed.linesRead, 36);
  EXPECT_TRUE(parsed.messages.empty());
  EXPECT_EQ(parsed.settings.endTime, 123.4568);
  EXPECT_EQ(parsed.settings.timeUnit, "min");
  EXPECT_EQ(parsed.settings.dynSeparator, '\t');
  EXPECT_TRUE(parsed.settings.timeElasticities);
  EXPECT_EQ(parsed.settings.ssFile, "out = here.ss");
  EXPECT_EQ(Written(parsed.settings), text);
}

TEST(SimulationSettingsTest, OutOfRangeValuesTakeTheDefaultWithANotice) {
  struct Case {
    const char* key;
    const char* line;
    bool corrected;
    const char* notice;
  };
  // The pairs sit on both sides of each limit: 0 points pass and -1 does not, the BDF order runs
  // from 1 to 5, and the derivation factor from 0.00001 to 0.25, ends included.
  const Case cases[] = {
      {"Points=", "Points=0", false, ""},
      {"Points=", "Points=-1", true, "number of points"},
      {"NewtonLimit=", "NewtonLimit=2", false, ""},
      {"NewtonLimit=", "NewtonLimit=1", true, "Newton iterations"},
      {"SSResoltion=", "SSResoltion=nan", true, "steady-state resolution"},
      {"RelativeTolerance=", "RelativeTolerance=0", false, ""},
      {"RelativeTolerance=", "RelativeTolerance=-1e-6", true, "relative tolerance"},
      {"AbsoluteTolerance=", "AbsoluteTolerance=-1", true, "absolute tolerance"},
      {"AdamsMaxOrder=", "AdamsMaxOrder=12", false, ""},
      {"AdamsMaxOrder=", "AdamsMaxOrder=13", true, "Adams method"},
      {"BDFMaxOrder=", "BDFMaxOrder=5", false, ""},
      {"BDFMaxOrder=", "BDFMaxOrder=6", true, "BDF method"},
      {"BDFMaxOrder=", "BDFMaxOrder=0", true, "BDF method"},
      {"DerivationFactor=", "DerivationFactor=0.25", false, ""},
      {"DerivationFactor=", "DerivationFactor=0.00001", false, ""},
      {"DerivationFactor=", "DerivationFactor=0.26", true, "derivation factor"},
      {"DerivationFactor=", "DerivationFactor=0.000009", true, "derivation factor"},
  };
  SimulationSettings defaults;
  defaults.Reset(kDefaults);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Parsed parsed = ReadSettings(WithLine(Written(defaults), c.key, c.line));
    ASSERT_EQ(parsed.result, 0);
    if (!c.corrected) {
      EXPECT_TRUE(parsed.messages.empty());
      continue;
    }
    ASSERT_EQ(parsed.messages.size(), 1u);
    EXPECT_EQ(parsed.messages[0].rfind("WARNING:\n", 0), 0u);
    EXPECT_NE(parsed.messages[0].find(c.notice), std::string::npos);
    // Comparing the whole text shows that the bad value became the default and that no other
    // written setting changed.
    EXPECT_EQ(Written(parsed.settings), Written(defaults));
  }
}

TEST(SimulationSettingsTest, OlderVersionsLackTwoLines) {
  SimulationSettings defaults;
  defaults.Reset(kDefaults);
  std::string text = WithLine(Written(defaults), "Dynamics=", "Dynamics=7");
  // TimeElasticities is set to 1, unlike its default, so the checks below can tell a line that was
  // read from one that was skipped.
  text = WithoutLine(WithLine(text, "TimeElasticities=", "TimeElasticities=1"), "OutputTimeZero=");

  const Parsed beforeTimeZero = ReadSettings(text, 321106);
  ASSERT_EQ(beforeTimeZero.result, 0);
  EXPECT_EQ(beforeTimeZero.settings.dynamics, 7);
  EXPECT_TRUE(beforeTimeZero.settings.timeElasticities);
  EXPECT_TRUE(beforeTimeZero.settings.outputTimeZero);

  const Parsed beforeElasticities = ReadSettings(WithoutLine(text, "TimeElasticities="), 303103);
  ASSERT_EQ(beforeElasticities.result, 0);
  EXPECT_EQ(beforeElasticities.settings.dynamics, 7);
  EXPECT_FALSE(beforeElasticities.settings.timeElasticities);
}

// 300 is 256 + 44, so 44 is kept, and writing gives 44 rather than the number in the file.
TEST(SimulationSettingsTest, SeparatorsKeepTheLowEightBits) {
  SimulationSettings defaults;
  defaults.Reset(kDefaults);
  const Parsed parsed = ReadSettings(WithLine(Written(defaults), "SSSeparator=", "SSSeparator=300"));
  ASSERT_EQ(parsed.result, 0);
  EXPECT_EQ(parsed.settings.ssSeparator, 44);
  EXPECT_NE(Written(parsed.settings).find("\nSSSeparator=44\n"), std::string::npos);
}

TEST(SimulationSettingsTest, FailuresNameTheLine) {
  SimulationSettings defaults;
  defaults.Reset(kDefaults);
  // Line 2 is Points; line 6 the time unit, a text line that needs its '='.
  const Parsed wrongCase = ReadSettings(WithLine(Written(defaults), "Points=", "points=50"));
  EXPECT_EQ(wrongCase.result, 2);
  EXPECT_EQ(wrongCase.messages, (std::vector<std::string>{"Failed to read one or more fields at line 2"}));
  const Parsed noEquals = ReadSettings(WithLine(Written(defaults), "TimeUnit=", "TimeUnit"));
  EXPECT_EQ(noEquals.result, 6);
  EXPECT_TRUE(noEquals.messages.empty());
}

struct ParsedPlot {
  PlotSettings plot;
  ReadResult result;
};

ParsedPlot ReadPlot(const std::string& text) {
  ParsedPlot parsed;
  const std::string buffer = text + "NEXT\n";
  testing::TestModelContext test;
  ReadCursor cursor{buffer.c_str(), 1, &test.context};
  parsed.result = parsed.plot.Read(cursor);
  return parsed;
}

TEST(PlotSettingsTest, EntriesRoundTripAndNegativeOnesAreUnset) {
  PlotSettings plot;
  plot.plot3d = true;
  plot.plotZCount = 2;
  plot.plotZ = {4, 7};
  const std::string text = Written(plot);
  EXPECT_NE(text.find("PlotYTotal=0\nPlotZTotal=2\nPlotZ0=4\nPlotZ1=7\n"), std::string::npos);

  ParsedPlot parsed = ReadPlot(text);
  ASSERT_EQ(parsed.result, 0);
  EXPECT_EQ(Written(parsed.plot), text);
  EXPECT_EQ(parsed.plot.plotY.size(), 1u);

  // Neither bad value fails the read: the negative entry -5 becomes -1, and plot type 7 falls back
  // to 0.
  parsed = ReadPlot(WithLine(WithLine(text, "PlotZ1=", "PlotZ1=-5"), "PlotType=", "PlotType=7"));
  ASSERT_EQ(parsed.result, 0);
  EXPECT_EQ(parsed.plot.plotZ[1], -1);
  EXPECT_EQ(parsed.plot.plotType, 0);
}

TEST(PlotSettingsTest, NegativeOrOverlongTotalsFail) {
  const std::string text = Written(PlotSettings{});
  EXPECT_EQ(ReadPlot(WithLine(text, "PlotYTotal=", "PlotYTotal=-1")).result, 14);
  // A total that promises more lines than the text holds fails at its end.
  EXPECT_EQ(ReadPlot(WithLine(text, "PlotZTotal=", "PlotZTotal=2000000000")).result, 16);
}

}  // namespace
}  // namespace plexa
