/*
 * Reads and writes the task sections of a model file as one run of lines in a fixed order.
 * TaskSections::Read drives a SectionReader, which holds the current position and the first
 * failure; its steps return bool, so chains of && stop at the line or record that went wrong. The
 * file version decides which sections and lines are expected, while Write puts out a single layout
 * with all of them. Reading appends to the lists without emptying them, so an object that already
 * holds tasks needs Reset before Read.
 */
#include "modelfile/task_sections.h"

#include <limits>
#include <utility>

#include "modelfile/file_versions.h"
#include "modelfile/model_records.h"
#include "modelfile/output_buffer.h"
#include "modelfile/parse_errors.h"
#include "modelfile/record_reader.h"

namespace plexa {
namespace {

// Walks the task sections. Headings, counts, flags and numbers are the
// document's own lines: their failures name the line. Records report their
// own failures; Method and FitDataFile lines fail silently.
class SectionReader {
 public:
  // Starts from the caller's cursor but never moves it; the new position goes back through Finish.
  explicit SectionReader(const ReadCursor& cursor) : lines_(cursor) {}

  // Passes over the line without comparing its text, so sections are recognised by their order
  // alone.
  bool Heading() { return lines_.Skip() || Fail(lines_.FailedAt()); }

  template <typename... Values>
  bool Scan(std::string_view pattern, Values&... values) {
    return lines_.Scan(pattern, values...) || Fail(lines_.FailedAt());
  }

  bool Flag(std::string_view pattern, bool& flag) {
    int32_t value = 0;
    if (!Scan(pattern, value)) return false;
    flag = value != 0;
    return true;
  }

  // A list size: negative, or above limit, fails on its line.
  bool Count(std::string_view pattern, int32_t& count, int32_t limit = std::numeric_limits<int32_t>::max()) {
    if (!Scan(pattern, count)) return false;
    // Scan has already moved past the count, hence the line before the current one. With a limit
    // of 4, a count of 4 passes and 5 fails before any record is read.
    return (count >= 0 && count <= limit) || Fail(lines_.Line() - 1);
  }

  // No key is given, so Method and FitDataFile lines are told apart only by the order of the
  // calls.
  bool Text(std::string& value) {
    if (lines_.Value(value)) return true;
    failed_ = lines_.FailedAt();
    return false;
  }

  // Reads one record at the current line and moves past it.
  template <typename ReadOne>
  bool Record(ReadOne readOne) {
    // The record moves a copy of the position. Its failure is stored as it is, without Fail, so no
    // second message follows the record's own.
    ReadCursor cursor = lines_.Cursor();
    if (ReadResult failed = readOne(cursor)) {
      failed_ = failed;
      return false;
    }
    lines_.Resume(cursor);
    return true;
  }

  // Reads count records into list, one at a time, so a count that promises
  // more than the file holds fails where the records end.
  template <typename Record, typename ReadOne>
  bool Records(int32_t count, std::vector<Record>& list, ReadOne readOne) {
    for (int32_t i = 0; i < count; ++i) {
      // The element is added first and filled in place, so a failing record stays, partly read, at
      // the end of the list. A count of 1000 over three records stops at the fourth with four
      // elements in the list.
      list.emplace_back();
      // The this-> is needed because the template parameter Record hides the method of that name.
      if (!this->Record([&](ReadCursor& cursor) { return readOne(list.back(), cursor); })) return false;
    }
    return true;
  }

  bool Items(std::string_view pattern, std::vector<OutputItem>& list, int32_t limit = std::numeric_limits<int32_t>::max()) {
    int32_t count = 0;
    return Count(pattern, count, limit) &&
           Records(count, list, [](OutputItem& item, ReadCursor& cursor) { return ReadRecord(cursor, item); });
  }

  bool FitParameters(std::string_view pattern, std::vector<FitParameter>& list, bool oldLayout) {
    int32_t count = 0;
    return Count(pattern, count) && Records(count, list, [oldLayout](FitParameter& parameter, ReadCursor& cursor) {
             return parameter.Read(cursor, oldLayout);
           });
  }

  bool MethodParameters(std::array<double, 5>& parameters) {
    for (double& parameter : parameters) {
      int32_t position = 0;
      // The number after P is read and dropped; values are stored in the order of the lines, so a
      // first line "P3=2" sets parameters[0].
      if (!Scan("P%d=%lg\n", position, parameter)) return false;
    }
    return true;
  }

  ReadResult Failed() const { return failed_; }
  ReadResult Finish(ReadCursor& cursor) const { return lines_.Finish(cursor); }

 private:
  // Shows the message, keeps the result and returns false, so that it can end an || expression as
  // the step's outcome.
  bool Fail(ReadResult line) {
    failed_ = ErrorInLine(line, lines_.Messages());
    return false;
  }

  RecordReader lines_;
  // Stays 0 until a step fails. Callers must stop at the first failure, or a later one would
  // replace it.
  ReadResult failed_ = 0;
};

bool ReadUserFunctions(SectionReader& reader, std::vector<std::unique_ptr<UserFunction>>& functions) {
  int32_t count = 0;
  return reader.Heading() && reader.Count("Items=%d\n", count) &&
         reader.Records(count, functions, [](std::unique_ptr<UserFunction>& function, ReadCursor& cursor) {
           // Records adds a null pointer, so the function is created before it is read. Write
           // dereferences every pointer in the list and relies on this.
           function = std::make_unique<UserFunction>();
           return ReadRecord(cursor, *function);
         });
}

bool ReadScan(SectionReader& reader, TaskSections& tasks) {
  int32_t dimension = 0;
  if (!reader.Heading() || !reader.Flag("Enabled=%d\n", tasks.scanEnabled) ||
      !reader.Count("Dimension=%d\n", dimension) ||
      !reader.Records(dimension, tasks.scanItems,
                      [](ScanItem& item, ReadCursor& cursor) { return item.Read(cursor); })) {
    return false;
  }
  // Starts at 1, so a scan with no independent item counts one point. Independent densities of 10
  // and 5 with a dependent 7 give 50.
  tasks.scanPointCount = 1;
  for (const ScanItem& item : tasks.scanItems) {
    if (item.independent) tasks.scanPointCount *= item.density;
  }
  return true;
}

bool ReadOptimisation(SectionReader& reader, TaskSections& tasks, int32_t fileVersion) {
  // Files before kSetModelSince have no SetModel line, and a value from an earlier read must not
  // stand for them.
  tasks.optSetModel = false;
  // Read into a local because tasks.sign holds only the two directions: 0 becomes 1.0 and -0.5
  // becomes -1.0.
  double sign = 0;
  if (!reader.Heading() || !reader.Flag("Enabled=%d\n", tasks.optEnabled) ||
      (fileVersion >= kSetModelSince && !reader.Flag("SetModel=%d\n", tasks.optSetModel)) ||
      !reader.Scan("Sign=%lf\n", sign)) {
    return false;
  }
  // Not below 0 maximises; anything else, NaN included, minimises.
  tasks.sign = sign >= 0 ? 1.0 : -1.0;
  if (!reader.Flag("OptimiseDyn=%d\n", tasks.optimiseDyn) || !reader.Flag("Constrained=%d\n", tasks.optConstrained) ||
      !reader.Text(tasks.optMethod) || !reader.MethodParameters(tasks.methodParameters) ||
      !reader.Record([&](ReadCursor& cursor) { return ReadRecord(cursor, tasks.objective); })) {
    return false;
  }
  // The version kOldOptimisationItemsUpTo itself still has plain items as targets. Fitting
  // parameters are read with the full target in every version.
  return reader.FitParameters("Parameters=%d\n", tasks.optParameters, fileVersion <= kOldOptimisationItemsUpTo);
}

bool ReadFitting(SectionReader& reader, TaskSections& tasks, int32_t fileVersion) {
  if (!reader.Heading() || !reader.Flag("Enabled=%d\n", tasks.fitEnabled) ||
      (fileVersion >= kSetModelSince && !reader.Flag("SetModel=%d\n", tasks.fitSetModel)) ||
      !reader.Flag("FitDyn=%d\n", tasks.fitDyn) || !reader.Flag("Constrained=%d\n", tasks.fitConstrained) ||
      !reader.Text(tasks.fitDataFile)) {
    return false;
  }
  // One version brought two additions: the separator and line count here, and the X and Y items at
  // the end of the section.
  const bool fitDataLayout = fileVersion >= kFitDataLayoutSince;
  if (fitDataLayout) {
    int32_t separator = 0;
    if (!reader.Scan("FitSeparator=%d\n", separator) || !reader.Scan("FitLines=%u\n", tasks.fitLines)) return false;
    // The separator is stored as a character code, of which the low byte counts: 44 gives a comma,
    // and -23 gives the byte 233.
    tasks.fitSeparator = static_cast<char>(separator & 0xff);
  }
  if (!reader.Text(tasks.fitMethod) || !reader.MethodParameters(tasks.methodParameters) ||
      !reader.FitParameters("Parameters=%d\n", tasks.fitParameters, false)) {
    return false;
  }
  // In older files the section has no such list, and adjConcentrations stays as it was.
  if (fileVersion >= kAdjConcentrationsSince &&
      !reader.FitParameters("AdjConcentrations=%d\n", tasks.adjConcentrations, false)) {
    return false;
  }
  return !fitDataLayout ||
         (reader.Items("FitXItems=%d\n", tasks.fitXItems) && reader.Items("FitYItems=%d\n", tasks.fitYItems));
}

// Writes the records alone; the caller must put the count line before them, since its key differs
// between lists.
void WriteItems(OutputBuffer& out, const std::vector<OutputItem>& items) {
  for (const OutputItem& item : items) WriteRecord(out, item);
}

void WriteFitParameters(OutputBuffer& out, const std::vector<FitParameter>& parameters) {
  for (const FitParameter& parameter : parameters) parameter.Write(out);
}

void WriteMethodParameters(OutputBuffer& out, const std::array<double, 5>& parameters) {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    // Numbers the lines P0 to P4.
    out.Text("P").Int(static_cast<int64_t>(i)).Text("=").General16(parameters[i]).Text("\n");
  }
}

int64_t SizeOf(const auto& list) { return static_cast<int64_t>(list.size()); }

}  // namespace

// Builds a fresh object, moves the kept values into it and assigns it over this one. A field added
// to the struct is therefore reset to its default without a change here, and only one that must
// survive needs a line.
void TaskSections::Reset() {
  TaskSections defaults;
  defaults.optConstrained = optConstrained;
  defaults.optMethod = std::move(optMethod);
  defaults.fitConstrained = fitConstrained;
  defaults.fitMethod = std::move(fitMethod);
  *this = std::move(defaults);
}

ReadResult TaskSections::Read(ReadCursor& cursor, int32_t fileVersion) {
  SectionReader reader(cursor);
  int32_t linkCount = 0;
  // The order of the terms is the order of the sections in the file, and each term starts where
  // the one before it ended. A version before kOptimisationSince or kFittingSince skips that
  // section without consuming a line. After a failure, whatever was read earlier stays in the
  // lists.
  const bool read =
      ReadUserFunctions(reader, userFunctions) && reader.Heading() &&
      reader.Items("Items=%d\n", interactiveItems, kMaxInteractiveItems) && reader.Heading() &&
      reader.Items("Items=%d\n", timeCourseItems) && reader.Heading() &&
      reader.Items("Items=%d\n", steadyStateItems) && ReadScan(reader, *this) && reader.Heading() &&
      reader.Count("Items=%d\n", linkCount) &&
      reader.Records(linkCount, parameterLinks,
                     [](ParameterLink& link, ReadCursor& at) { return link.Read(at); }) &&
      (fileVersion < kOptimisationSince || ReadOptimisation(reader, *this, fileVersion)) &&
      (fileVersion < kFittingSince || ReadFitting(reader, *this, fileVersion));
  if (!read) return reader.Failed();
  // The caller's cursor is moved here, after all sections have been read; on failure it keeps its
  // old position.
  return reader.Finish(cursor);
}

// Headings, keys and their order must match Read for the newest version. Counts are taken from the
// list sizes, so they agree with the records that follow.
void TaskSections::Write(OutputBuffer& out) const {
  out.Text("User-defined functions\nItems=").Int(SizeOf(userFunctions)).Text("\n");
  for (const auto& function : userFunctions) WriteRecord(out, *function);
  // The list must hold at most kMaxInteractiveItems, since Read rejects a larger count.
  out.Text("Interactive time course\nItems=").Int(SizeOf(interactiveItems)).Text("\n");
  WriteItems(out, interactiveItems);
  out.Text("Time-course output\nItems=").Int(SizeOf(timeCourseItems)).Text("\n");
  WriteItems(out, timeCourseItems);
  out.Text("Steady-state output\nItems=").Int(SizeOf(steadyStateItems)).Text("\n");
  WriteItems(out, steadyStateItems);

  // scanPointCount is not written, because ReadScan works it out again from the densities.
  out.Text("Scan\nEnabled=").Int(scanEnabled ? 1 : 0).Text("\n");
  out.Text("Dimension=").Int(SizeOf(scanItems)).Text("\n");
  for (const ScanItem& item : scanItems) item.Write(out);
  out.Text("Parameter Links\nItems=").Int(SizeOf(parameterLinks)).Text("\n");
  for (const ParameterLink& link : parameterLinks) link.Write(out);

  // A disabled task is still written in full, as Read expects the section's lines whatever Enabled
  // says.
  out.Text("Optimisation\nEnabled=").Int(optEnabled ? 1 : 0).Text("\n");
  out.Text("SetModel=").Int(optSetModel ? 1 : 0).Text("\n");
  out.Text("Sign=").Fixed1(sign).Text("\n");
  out.Text("OptimiseDyn=").Int(optimiseDyn ? 1 : 0).Text("\n");
  out.Text("Constrained=").Int(optConstrained ? 1 : 0).Text("\n");
  out.Text("Method=").Text(optMethod).Text("\n");
  WriteMethodParameters(out, methodParameters);
  WriteRecord(out, objective);
  out.Text("Parameters=").Int(SizeOf(optParameters)).Text("\n");
  WriteFitParameters(out, optParameters);

  out.Text("Fitting\nEnabled=").Int(fitEnabled ? 1 : 0).Text("\n");
  out.Text("SetModel=").Int(fitSetModel ? 1 : 0).Text("\n");
  out.Text("FitDyn=").Int(fitDyn ? 1 : 0).Text("\n");
  out.Text("Constrained=").Int(fitConstrained ? 1 : 0).Text("\n");
  out.Text("FitDataFile=").Text(fitDataFile).Text("\n");
  // Going through signed char gives the same number whether plain char is signed or not: the byte
  // 233 is written as -23, and the mask in ReadFitting turns it back into 233.
  out.Text("FitSeparator=").Int(static_cast<signed char>(fitSeparator)).Text("\n");
  out.Text("FitLines=").Unsigned(fitLines).Text("\n");
  out.Text("Method=").Text(fitMethod).Text("\n");
  // The same five values as in the Optimisation section, since both share one array.
  WriteMethodParameters(out, methodParameters);
  out.Text("Parameters=").Int(SizeOf(fitParameters)).Text("\n");
  WriteFitParameters(out, fitParameters);
  out.Text("AdjConcentrations=").Int(SizeOf(adjConcentrations)).Text("\n");
  WriteFitParameters(out, adjConcentrations);
  out.Text("FitXItems=").Int(SizeOf(fitXItems)).Text("\n");
  WriteItems(out, fitXItems);
  out.Text("FitYItems=").Int(SizeOf(fitYItems)).Text("\n");
  WriteItems(out, fitYItems);
}

}  // namespace plexa
