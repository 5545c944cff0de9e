/*
 * Reads scan items, parameter links and fit parameters from the lines of a model file and writes
 * them back. Each Read works on its own RecordReader and hands the new position to the caller's
 * cursor through Finish, which is reached once every line has been taken; an earlier failure
 * returns a nonzero result and leaves the fields read so far changed. Keys are matched in a fixed
 * order, so each Write must emit its lines in the order the matching Read expects. FitParameter
 * nests a ScanItem as its target and also derives a readable range from its bounds.
 */
#include "modelfile/task_records.h"

#include <fmt/format.h>

#include "model/message_sink.h"
#include "modelfile/model_records.h"
#include "modelfile/output_buffer.h"
#include "modelfile/record_reader.h"

namespace plexa {
namespace {

// Reads an item record at the reader's position and moves past it.
bool ReadItem(RecordReader& lines, OutputItem& item, ReadResult& failed) {
  // The item is read on a copy of the position, and the reader takes that position over only after
  // success.
  ReadCursor cursor = lines.Cursor();
  failed = ReadRecord(cursor, item);
  if (failed != 0) return false;
  lines.Resume(cursor);
  return true;
}

bool ScanFlag(RecordReader& lines, const char* pattern, bool& flag) {
  int32_t value = 0;
  if (!lines.Scan(pattern, value)) return false;
  flag = value != 0;
  return true;
}

// "%.3lg" with a decimal point, whatever locale the process uses.
std::string ShortNumber(double value) { return fmt::format("{:.3g}", value); }

}  // namespace

ReadResult ScanItem::Read(ReadCursor& cursor) {
  RecordReader lines(cursor);
  ReadResult failed = 0;
  if (!ReadItem(lines, item, failed)) return failed;
  if (!lines.Scan("Min=%lf\n", min) || !lines.Scan("Max=%lf\n", max) || !lines.Scan("Density=%d\n", density)) {
    return lines.FailedAt();
  }
  // ReadScan multiplies the densities of independent items, so the repair has to happen here,
  // before the item is handed back.
  if (density < 2) {
    lines.Messages().Show(Severity::Note, "WARNING:\nThe density of a scanning element was less than 2. Reset to 2.");
    density = 2;
  }
  if (!ScanFlag(lines, "Log=%d\n", log) || !ScanFlag(lines, "Independent=%d\n", independent) ||
      !lines.Scan("Grid=%d\n", grid)) {
    return lines.FailedAt();
  }
  // Goes before the range check, which concerns grids 0 and 1 alone: a grid of 7 silently becomes
  // -1 and keeps its Min and Max, even equal ones.
  if (grid < 0 || grid > 3) grid = -1;
  // A range that is empty, or not a range at all (NaN), cannot be scanned.
  if ((grid == 0 || grid == 1) && !(min < max || min > max)) {
    lines.Messages().Show(Severity::Note,
                    "WARNING:\nThe Min and Max values of a scanning element were equal.\nReset to default values.");
    // A descending range such as 5 to 1 passes the test above; 5 to 5 fails both comparisons and
    // becomes 1 to 2.
    min = 1.0;
    max = 2.0;
  }
  return lines.Finish(cursor);
}

void ScanItem::Write(OutputBuffer& out) const {
  WriteRecord(out, item);
  out.Text("Min=").Fixed16(min).Text("\n");
  out.Text("Max=").Fixed16(max).Text("\n");
  out.Text("Density=").Int(density).Text("\n");
  out.Text("Log=").Int(log ? 1 : 0).Text("\n");
  out.Text("Independent=").Int(independent ? 1 : 0).Text("\n");
  out.Text("Grid=").Int(grid).Text("\n");
}

ReadResult ParameterLink::Read(ReadCursor& cursor) {
  RecordReader lines(cursor);
  ReadResult failed = 0;
  // The chain stops at the first item that fails, so failed holds that item's result.
  if (!ReadItem(lines, first, failed) || !ReadItem(lines, second, failed)) return failed;
  if (!lines.Scan("Const=%lf\n", constant)) return lines.FailedAt();
  return lines.Finish(cursor);
}

void ParameterLink::Write(OutputBuffer& out) const {
  WriteRecord(out, first);
  WriteRecord(out, second);
  out.Text("Const=").Fixed16(constant).Text("\n");
}

ReadResult FitParameter::Read(ReadCursor& cursor, bool oldLayout) {
  RecordReader lines(cursor);
  if (!lines.Scan("MinType=%d\n", minType) || !lines.Scan("MaxType=%d\n", maxType) ||
      !ScanFlag(lines, "MinIneq=%d\n", minIneq) || !ScanFlag(lines, "MaxIneq=%d\n", maxIneq) ||
      !lines.Scan("MinD=%lg\n", minD) || !lines.Scan("MaxD=%lg\n", maxD) ||
      !ScanFlag(lines, "IsParameter=%d\n", isParameter)) {
    return lines.FailedAt();
  }
  ReadResult failed = 0;
  // An old target has no Min to Grid lines; asking for them would fail on the item record that
  // follows.
  if (oldLayout) {
    if (!ReadItem(lines, target.item, failed)) return failed;
  } else {
    ReadCursor targetCursor = lines.Cursor();
    if ((failed = target.Read(targetCursor)) != 0) return failed;
    lines.Resume(targetCursor);
  }
  if (!ReadItem(lines, lowerItem, failed) || !ReadItem(lines, upperItem, failed)) return failed;
  // Has to follow the three items, because the text uses their titles.
  rangeText = RangeText();
  return lines.Finish(cursor);
}

// Writes the target as a full scan item whatever layout it was read from, so the output must be
// read with oldLayout false.
void FitParameter::Write(OutputBuffer& out) const {
  out.Text("MinType=").Int(minType).Text("\n");
  out.Text("MaxType=").Int(maxType).Text("\n");
  out.Text("MinIneq=").Int(minIneq ? 1 : 0).Text("\n");
  out.Text("MaxIneq=").Int(maxIneq ? 1 : 0).Text("\n");
  out.Text("MinD=").General16(minD).Text("\n");
  out.Text("MaxD=").General16(maxD).Text("\n");
  out.Text("IsParameter=").Int(isParameter ? 1 : 0).Text("\n");
  target.Write(out);
  WriteRecord(out, lowerItem);
  WriteRecord(out, upperItem);
}

std::string FitParameter::RangeText() const {
  const bool relative = maxType == RelativeRange;
  const bool lowerKnown = minType >= LowerNumber && minType <= NoLowerBound;
  const bool upperKnown = maxType >= UpperNumber && maxType <= RelativeRange;
  // Read accepts any number as a type, so unknown ones are caught here. A relative range ignores
  // minType: types 0 and 4 are fine, 0 and 1 give the error text.
  if ((!relative && !lowerKnown) || !upperKnown) return "Error in this parameter!";

  std::string text;
  if (relative) text += "* ";
  if (!isParameter) text += "( ";
  if (!relative) {
    if (minType == LowerNumber) text += ShortNumber(minD) + " ";
    if (minType == LowerItem) text += lowerItem.title + " ";
    if (minType == NoLowerBound) text += "-inf ";
    // An infinite bound gets "<" whatever minIneq says. With numbers 0.25 and 8, both strict, and
    // isParameter false, the result is "( 0.25 < k1 < 8 )".
    text += minType == NoLowerBound || minIneq ? "< " : "<= ";
  }
  text += target.item.title;
  if (relative) {
    text += " +/- ";
  } else {
    text += maxType == NoUpperBound || maxIneq ? " < " : " <= ";
  }
  if (maxType == UpperNumber) text += ShortNumber(maxD);
  if (maxType == UpperItem) text += upperItem.title;
  if (maxType == NoUpperBound) text += "+inf";
  // maxD is a fraction, so 0.1 shows as "10 %".
  if (relative) text += ShortNumber(maxD * 100) + " %";
  if (!isParameter) text += " )";
  return text;
}

}  // namespace plexa
