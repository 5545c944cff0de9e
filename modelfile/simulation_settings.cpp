/*
 * Resets, reads and writes the first settings block of a model file. Read walks the lines with one
 * RecordReader through three helpers in file order, and each helper stores straight into the
 * settings object. A line that cannot be read stops the walk, while a readable number outside its
 * range is replaced by the registry default with a notice. Lines are consumed by position, so the
 * order of the scans and the order in Write describe the same layout and have to change together.
 * Two lines exist only from certain file versions on; Read leaves their fields as they were, so
 * Reset has to run before it.
 */
#include "modelfile/simulation_settings.h"

#include "model/registry_defaults.h"
#include "model/message_sink.h"
#include "modelfile/file_versions.h"
#include "modelfile/output_buffer.h"
#include "modelfile/record_reader.h"

namespace plexa {
namespace {

// Replaces value by fallback, with a notice, when it is out of range.
template <typename Value, typename Accept>
void Correct(MessageSink& messages, Value& value, Accept accept, Value fallback, const char* notice) {
  // The fallback is stored without being tested by accept. Value is deduced from both value and
  // fallback, so a default of another type than its field does not compile.
  if (accept(value)) return;
  messages.Show(Severity::Note, notice);
  value = fallback;
}

// NaN fails every comparison, so "not below 0" also refuses it.
bool NotNegative(double value) { return value >= 0; }

// The settings' lines come in three runs: the time course's output, the
// steady state's analysis and the solvers' limits. Each reader returns
// false where the file stops; a value out of range is corrected with a
// notice and reading goes on.
bool ReadOutputLines(RecordReader& lines, SimulationSettings& s, int32_t fileVersion, const RegistryDefaults& defaults,
                     MessageSink& messages) {
  // Scan stores integers, so lines that hold a bool or a character are scanned into these two
  // first and converted afterwards.
  int32_t flag = 0;
  int32_t separator = 0;
  if (!lines.Scan("EndTime=%lf\n", s.endTime) || !lines.Scan("Points=%d\n", s.points)) return false;
  Correct(messages, s.points, [](int32_t v) { return v >= 0; }, defaults.points,
          "WARNING:\nThe number of points for the integration was negative.\nSet to the default.");
  // An older file has RealTime at this position. Scanning for OutputTimeZero there would fail the
  // read, so the line is expected by version and the field otherwise keeps the value it had.
  if (fileVersion >= kOutputTimeZeroSince) {
    if (!lines.Scan("OutputTimeZero=%d\n", flag)) return false;
    s.outputTimeZero = flag != 0;
  }
  if (!lines.Scan("RealTime=%d\n", s.realTime) || !lines.Scan("SleepTime=%d\n", s.sleepTime) ||
      !lines.Value(s.timeUnit) || !lines.Value(s.concentrationUnit) || !lines.Value(s.volumeUnit)) {
    return false;
  }
  // The same version rule as for OutputTimeZero: in an older file the Dynamics line follows the
  // volume unit directly.
  if (fileVersion >= kTimeElasticitiesSince) {
    if (!lines.Scan("TimeElasticities=%d\n", flag)) return false;
    s.timeElasticities = flag != 0;
  }
  if (!lines.Scan("Dynamics=%d\n", s.dynamics) || !lines.Scan("SteadyState=%d\n", s.steadyState) ||
      !lines.Scan("Report=%d\n", s.report) || !lines.Scan("DynTitles=%d\n", s.dynTitles) ||
      !lines.Scan("SSTitles=%d\n", s.ssTitles) || !lines.Scan("DynQuotes=%d\n", s.dynQuotes) ||
      !lines.Scan("SSQuotes=%d\n", s.ssQuotes) || !lines.Scan("DynColWidth=%d\n", s.dynColWidth) ||
      !lines.Scan("SSColWidth=%d\n", s.ssColWidth)) {
    return false;
  }
  // Only the low 8 bits of a separator code are kept.
  if (!lines.Scan("DynSeparator=%d\n", separator)) return false;
  // Masking makes signed and unsigned codes of one byte equal: -56 & 0xff and 200 & 0xff both give
  // 200. A larger code loses its upper bits, so 265 becomes 9, the tab.
  s.dynSeparator = static_cast<char>(separator & 0xff);
  if (!lines.Scan("SSSeparator=%d\n", separator)) return false;
  s.ssSeparator = static_cast<char>(separator & 0xff);
  return true;
}

bool ReadAnalysisLines(RecordReader& lines, SimulationSettings& s, const RegistryDefaults& defaults,
                       MessageSink& messages) {
  if (!lines.Scan("SSMCAUnscaled=%d\n", s.ssMcaUnscaled) || !lines.Scan("SSStrategy=%d\n", s.ssStrategy) ||
      !lines.Scan("SSBackIntegration=%d\n", s.ssBackIntegration) ||
      !lines.Scan("RepStructuralAnalysis=%d\n", s.repStructuralAnalysis) ||
      !lines.Scan("RepStabilityAnalysis=%d\n", s.repStabilityAnalysis) || !lines.Scan("RepMCA=%d\n", s.repMca) ||
      !lines.Scan("NewtonLimit=%d\n", s.newtonLimit)) {
    return false;
  }
  // The limit is tested only after the whole group has been read: 2 is kept, 1 becomes the
  // default.
  Correct(messages, s.newtonLimit, [](int32_t v) { return v >= 2; }, defaults.newtonLimit,
          "WARNING:\nThe limit for Newton iterations was less than 2.\nSet to the default.");
  if (!lines.Scan("SSResoltion=%lf\n", s.ssResolution)) return false;
  Correct(messages, s.ssResolution, NotNegative, defaults.steadyStateResolution,
          "WARNING:\nThe steady-state resolution was negative.\nSet to the default.");
  return true;
}

bool ReadSolverLines(RecordReader& lines, SimulationSettings& s, const RegistryDefaults& defaults,
                     MessageSink& messages) {
  // From here each number is corrected before the next line is scanned, so the notices appear in
  // file order even when a later line stops the read.
  if (!lines.Scan("RelativeTolerance=%lf\n", s.relativeTolerance)) return false;
  Correct(messages, s.relativeTolerance, NotNegative, defaults.relativeTolerance,
          "WARNING:\nThe relative tolerance for integration was negative.\nSet to the default.");
  if (!lines.Scan("AbsoluteTolerance=%lf\n", s.absoluteTolerance)) return false;
  Correct(messages, s.absoluteTolerance, NotNegative, defaults.absoluteTolerance,
          "WARNING:\nThe absolute tolerance for integration\nwas negative.\nSet to the default.");
  if (!lines.Scan("AdamsMaxOrder=%d\n", s.adamsMaxOrder)) return false;
  // A value outside 1 to 12 is not moved to the nearest bound: 13 becomes the default order, not
  // 12.
  Correct(messages, s.adamsMaxOrder, [](int32_t v) { return v >= 1 && v <= 12; }, defaults.adamsMaxOrder,
          "WARNING:\nThe maximum order for the Adams method\nwas outside the legal values.\nSet to the default.");
  if (!lines.Scan("BDFMaxOrder=%d\n", s.bdfMaxOrder)) return false;
  Correct(messages, s.bdfMaxOrder, [](int32_t v) { return v >= 1 && v <= 5; }, defaults.bdfMaxOrder,
          "WARNING:\nThe maximum order for the BDF method\nwas outside the legal values.\nSet to the default.");
  if (!lines.Scan("DerivationFactor=%lf\n", s.derivationFactor)) return false;
  // Both bounds belong to the interval. NaN fails the comparisons and is replaced too.
  Correct(messages, s.derivationFactor, [](double v) { return v >= 0.00001 && v <= 0.25; }, defaults.derivationFactor,
          "WARNING:\nThe derivation factor was outside the interval [0.00001,0.25].\nSet to the default.");
  // The && keeps the file order and stops at the first name that cannot be read, so FailedAt gives
  // that line.
  return lines.Value(s.reportFile) && lines.Value(s.dynamicsFile) && lines.Value(s.ssFile);
}

}  // namespace

// The assignment from a fresh object has to come first, as it would wipe anything set before it.
// It gives the member initializers to the fields not assigned below: realTime, sleepTime,
// timeElasticities, ssStrategy, ssBackIntegration and the three file names.
void SimulationSettings::Reset(const RegistryDefaults& defaults) {
  *this = SimulationSettings{};
  endTime = defaults.endTime;
  points = defaults.points;
  outputTimeZero = defaults.timeZero != 0;
  timeUnit = defaults.timeUnit;
  concentrationUnit = defaults.concentrationUnit;
  volumeUnit = defaults.volumeUnit;
  dynamics = defaults.dynamics;
  steadyState = defaults.steadyState;
  report = defaults.report;
  // The registry holds one value for titles, one for quotes, one for the width and one for the
  // separator; the time course and the steady state start with the same one and can differ only
  // after a read or an edit.
  dynTitles = ssTitles = defaults.titles;
  dynQuotes = ssQuotes = defaults.quotes;
  dynColWidth = ssColWidth = defaults.columnWidth;
  // The same reduction to 8 bits as in ReadOutputLines, so a default and a value read from a file
  // compare equal for the same code.
  dynSeparator = ssSeparator = static_cast<char>(defaults.separator & 0xff);
  ssMcaUnscaled = defaults.unscaledMca;
  repStructuralAnalysis = defaults.reportStructural;
  repStabilityAnalysis = defaults.reportStability;
  repMca = defaults.mca;
  newtonLimit = defaults.newtonLimit;
  ssResolution = defaults.steadyStateResolution;
  relativeTolerance = defaults.relativeTolerance;
  absoluteTolerance = defaults.absoluteTolerance;
  adamsMaxOrder = defaults.adamsMaxOrder;
  bdfMaxOrder = defaults.bdfMaxOrder;
  derivationFactor = defaults.derivationFactor;
}

ReadResult SimulationSettings::Read(ReadCursor& cursor, int32_t fileVersion, const RegistryDefaults& defaults) {
  MessageSink& messages = ContextOf(cursor).messages;
  RecordReader lines(cursor);
  // The || runs the helpers in file order and skips the rest after the first failure, which leaves
  // lines at the place where it stopped.
  if (!ReadOutputLines(lines, *this, fileVersion, defaults, messages) ||
      !ReadAnalysisLines(lines, *this, defaults, messages) || !ReadSolverLines(lines, *this, defaults, messages)) {
    return lines.FailedAt();
  }
  return lines.Finish(cursor);
}

// Both version-dependent lines are written unconditionally, so the file around this block has to
// declare a version that includes them; otherwise Read would not expect them and would fail there.
void SimulationSettings::Write(OutputBuffer& out) const {
  out.Text("EndTime=").Exponent(endTime).Text("\n");
  out.Text("Points=").Int(points).Text("\n");
  // A bool is written as 1 or 0, so a flag read as 5 comes back as 1.
  out.Text("OutputTimeZero=").Int(outputTimeZero ? 1 : 0).Text("\n");
  out.Text("RealTime=").Int(realTime).Text("\n");
  out.Text("SleepTime=").Int(sleepTime).Text("\n");
  out.Text("TimeUnit=").Text(timeUnit).Text("\n");
  out.Text("ConcentrationUnit=").Text(concentrationUnit).Text("\n");
  out.Text("VolumeUnit=").Text(volumeUnit).Text("\n");
  out.Text("TimeElasticities=").Int(timeElasticities ? 1 : 0).Text("\n");
  out.Text("Dynamics=").Int(dynamics).Text("\n");
  out.Text("SteadyState=").Int(steadyState).Text("\n");
  out.Text("Report=").Int(report).Text("\n");
  out.Text("DynTitles=").Int(dynTitles).Text("\n");
  out.Text("SSTitles=").Int(ssTitles).Text("\n");
  out.Text("DynQuotes=").Int(dynQuotes).Text("\n");
  out.Text("SSQuotes=").Int(ssQuotes).Text("\n");
  out.Text("DynColWidth=").Int(dynColWidth).Text("\n");
  out.Text("SSColWidth=").Int(ssColWidth).Text("\n");
  // A separator is written as the signed code of its character.
  out.Text("DynSeparator=").Int(static_cast<signed char>(dynSeparator)).Text("\n");
  // A character with code 200 is written as -56, which the reader's mask turns back into 200.
  out.Text("SSSeparator=").Int(static_cast<signed char>(ssSeparator)).Text("\n");
  out.Text("SSMCAUnscaled=").Int(ssMcaUnscaled).Text("\n");
  out.Text("SSStrategy=").Int(ssStrategy).Text("\n");
  out.Text("SSBackIntegration=").Int(ssBackIntegration).Text("\n");
  out.Text("RepStructuralAnalysis=").Int(repStructuralAnalysis).Text("\n");
  out.Text("RepStabilityAnalysis=").Int(repStabilityAnalysis).Text("\n");
  out.Text("RepMCA=").Int(repMca).Text("\n");
  out.Text("NewtonLimit=").Int(newtonLimit).Text("\n");
  // ReadAnalysisLines scans for this same spelling of the key, so it is part of the file format.
  out.Text("SSResoltion=").Exponent(ssResolution).Text("\n");
  out.Text("RelativeTolerance=").Exponent(relativeTolerance).Text("\n");
  out.Text("AbsoluteTolerance=").Exponent(absoluteTolerance).Text("\n");
  out.Text("AdamsMaxOrder=").Int(adamsMaxOrder).Text("\n");
  out.Text("BDFMaxOrder=").Int(bdfMaxOrder).Text("\n");
  out.Text("DerivationFactor=").Exponent(derivationFactor).Text("\n");
  out.Text("ReportFile=").Text(reportFile).Text("\n");
  out.Text("DynamicsFile=").Text(dynamicsFile).Text("\n");
  out.Text("SSFile=").Text(ssFile).Text("\n");
}

}  // namespace plexa
