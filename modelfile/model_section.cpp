#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "model/kinetic_type.h"
#include "model/kinetic_type_database.h"
#include "model/message_sink.h"
#include "model/model.h"
#include "model/user_formula.h"
#include "modelfile/concurrent_records.h"
#include "modelfile/model_records.h"
#include "modelfile/output_buffer.h"
#include "modelfile/record_reader.h"
#include "modelfile/text_buffer.h"

namespace plexa {
namespace {

void ShowLoadRefusal(MessageSink& messages, std::string_view text, Severity severity = Severity::Note) {
  messages.Show(severity, text);
}

// The user-defined types that the steps use, each once, in the order of
// their first use.
std::vector<const KineticType*> UserTypesInUse(const Model& model) {
  std::vector<const KineticType*> types;
  std::unordered_set<const KineticType*> seen;
  for (int32_t i = 0; i < model.stepCount; ++i) {
    const KineticType* type = model.steps[i].kineticType;
    if (type == nullptr || type->userDefined == 0) continue;
    if (seen.insert(type).second) types.push_back(type);
  }
  return types;
}

// Puts a type read from the file into the database. A type of the same name
// already there is accepted only when it is user-defined with the same
// formula text; the file's steps then use the stored type.
bool StoreUserType(const ModelContext& context, std::unique_ptr<KineticType> type) {
  KineticTypeDatabase& database = context.kineticTypes;
  const KineticType* stored = database.Lookup(type->name);
  if (stored == nullptr) {
    database.Insert(std::move(type));
    return true;
  }
  if (stored->userDefined != 0 && stored->formula != nullptr &&
      stored->formula->description == type->formula->description) {
    return true;
  }
  ShowLoadRefusal(context.messages,
      "The file defines a user-defined kinetic type that has the same name as one other type in the database. "
      "This file cannot be loaded.",
      Severity::Warning);
  ShowLoadRefusal(context.messages,
      fmt::format("Suggestion: Delete the kinetic type '{}' from the database before loading this file.", type->name));
  return false;
}

// The smallest number of bytes one record of each kind takes in the file.
constexpr std::size_t MinimalMetaboliteBytes = 39;  // "=\nConcentration=0\nCompartment=0\nType=0\n"
constexpr std::size_t MinimalStepBytes = 74;
constexpr std::size_t MinimalCompartmentBytes = 11;  // "=\nVolume=1\n"

// Where the record lists of the section lie: the end of the text, and the
// buffer to give the read lines back to, if any.
struct RecordText {
  const char* end;
  TextBuffer* buffer;
};

// Reads count records of one kind in file order, each into its place in
// the list. The list is reserved for count records, but never for more than
// the rest of the text can hold, so a count far beyond what the text holds
// fails where the text runs out instead of allocating for the count.
template <typename Record, typename ReadOne>
ReadResult ReadRecords(RecordReader& lines, const RecordText& text, int32_t count, std::size_t minimalBytes,
                       std::vector<Record>& records, ReadOne readOne) {
  records.clear();
  if (count <= 0) return 0;
  const auto remaining = static_cast<std::size_t>(text.end - lines.Position());
  records.reserve(std::min(static_cast<std::size_t>(count), remaining / minimalBytes));
  for (int32_t i = 0; i < count; ++i) {
    Record& record = records.emplace_back();
    ReadCursor recordCursor = lines.Cursor();
    if (const ReadResult failed = readOne(record, recordCursor)) return failed;
    lines.Resume(recordCursor);
    if (text.buffer != nullptr) text.buffer->ReleaseBefore(lines.Position());
  }
  return 0;
}

// The title and the record counts that open the section.
struct SectionCounts {
  std::string title;
  int32_t metabolites = 0;
  int32_t steps = 0;
  int32_t moieties = 0;
  int32_t compartments = 0;
};

// False where reading stops, after a refusal of a count no model can have.
bool ReadCounts(RecordReader& lines, SectionCounts& counts) {
  if (!lines.Value(counts.title) || !lines.Scan("TotalMetabolites=%d\n", counts.metabolites)) return false;
  if (counts.metabolites < 0) {
    ShowLoadRefusal(lines.Messages(),
                    "This file could not be loaded because it specifies a negative number of metabolites.");
    return false;
  }
  if (!lines.Scan("TotalSteps=%d\n", counts.steps)) return false;
  if (counts.steps < 0) {
    ShowLoadRefusal(lines.Messages(),
                    "This file could not be loaded because it specifies a negative number of steps.");
    return false;
  }
  if (!lines.Scan("TotalMoieties=%d\n", counts.moieties)) return false;
  if (counts.moieties < 0 || counts.moieties > counts.metabolites) {
    ShowLoadRefusal(lines.Messages(),
                    "This file could not be loaded because it specifies an invalid number of moieties.");
    return false;
  }
  if (!lines.Scan("TotalCompartments=%d\n", counts.compartments)) return false;
  if (counts.compartments < 1) {
    ShowLoadRefusal(lines.Messages(),
                    "This file could not be loaded because it specifies an invalid number of compartments.");
    return false;
  }
  return true;
}

// The user-defined types, each stored as it is read; the line where
// reading stopped, or 0.
ReadResult ReadUserTypes(RecordReader& lines, const ModelContext& context) {
  int32_t userTypeTotal = 0;
  if (!lines.Scan("TotalUDKinetics=%d\n", userTypeTotal)) return lines.FailedAt();
  if (userTypeTotal < 0) {
    ShowLoadRefusal(lines.Messages(),
                    "The file specifies a negative number of user-defined kinetic types. Load aborted.");
    return lines.FailedAt();
  }
  for (int32_t i = 0; i < userTypeTotal; ++i) {
    auto type = std::make_unique<KineticType>();
    const int32_t typeLine = lines.Line();
    ReadCursor typeCursor = lines.Cursor();
    if (const ReadResult failed = ReadRecord(typeCursor, *type)) return failed;
    lines.Resume(typeCursor);
    if (!StoreUserType(context, std::move(type))) return typeLine;
  }
  return 0;
}

// The Comments heading is not compared; the comments run up to the first
// line that is exactly EndComments.
bool ReadComments(RecordReader& lines, std::string& comments) {
  if (!lines.Skip()) return false;
  for (bool first = true; lines.Text() != "EndComments"; first = false) {
    if (!first) comments.append("\r\n");
    comments.append(lines.Text());
    if (!lines.Skip()) return false;
  }
  return lines.Skip();
}

template <typename Record>
void WriteRecords(OutputBuffer& out, const std::vector<Record>& records, int32_t count) {
  WriteRecordsConcurrently(out, count, [&records](OutputBuffer& block, int64_t first, int64_t end) {
    for (int64_t i = first; i < end; ++i) WriteRecord(block, records[i]);
  });
}

}  // namespace

void WriteModelSection(OutputBuffer& out, const Model& model) {
  out.Text("Title=").Text(model.title).Text("\n");
  out.Text("TotalMetabolites=").Int(model.metaboliteCount).Text("\n");
  out.Text("TotalSteps=").Int(model.stepCount).Text("\n");
  out.Text("TotalMoieties=").Int(model.moietyCount).Text("\n");
  out.Text("TotalCompartments=").Int(model.compartmentCount).Text("\n");
  const std::vector<const KineticType*> userTypes = UserTypesInUse(model);
  out.Text("TotalUDKinetics=").Int(static_cast<int64_t>(userTypes.size())).Text("\n");
  for (const KineticType* type : userTypes) WriteRecord(out, *type);
  WriteRecords(out, model.metabolites, model.metaboliteCount);
  WriteRecords(out, model.moieties, model.moietyCount);
  if (model.equationsFromNames) {
    WriteRecordsConcurrently(out, model.stepCount, [&model](OutputBuffer& block, int64_t first, int64_t end) {
      for (int64_t i = first; i < end; ++i) WriteRecord(block, model.steps[i], model.metabolites);
    });
  } else {
    WriteRecordsConcurrently(out, model.stepCount, [&model](OutputBuffer& block, int64_t first, int64_t end) {
      for (int64_t i = first; i < end; ++i) {
        const bool hasText = static_cast<std::size_t>(i) < model.equations.size();
        WriteRecord(block, model.steps[i], hasText ? model.equations[i].view() : std::string_view());
      }
    });
  }
  WriteRecords(out, model.compartments, model.compartmentCount);
  // The comments keep their CR LF line breaks; the LF before EndComments
  // ends their last line.
  out.Text("Comments\n").Text(model.comments).Text("\nEndComments\n");
}

ReadResult ReadModelSection(ReadCursor& cursor, Model& model, bool oldLayout, TextBuffer* text) {
  RecordReader lines(cursor);
  SectionCounts counts;
  if (!ReadCounts(lines, counts)) return lines.FailedAt();
  const int32_t metaboliteTotal = counts.metabolites;
  const int32_t compartmentTotal = counts.compartments;

  // The previous model goes now; the records are sized for their counts once
  // the file has shown that it holds them.
  model.Reset(0, 0, 0, 0, 1, counts.title);

  if (oldLayout) {
    for (int64_t i = 0; i <= metaboliteTotal; ++i) {
      if (!lines.Skip()) return lines.FailedAt();
    }
  }
  if (const ReadResult failed = ReadUserTypes(lines, ContextOf(cursor))) return failed;

  std::vector<Metabolite> readMetabolites;
  std::vector<Metabolite> readMoieties;
  std::vector<Step> readSteps;
  std::vector<CompactString> readEquations;
  std::vector<Compartment> readCompartments;
  const auto readMetabolite = [compartmentTotal](Metabolite& record, ReadCursor& at) {
    return ReadRecord(at, record, compartmentTotal);
  };
  LastStepType lastStepType;
  const auto readStep = [metaboliteTotal, &lastStepType, &readEquations](Step& record, ReadCursor& at) {
    CompactString equation;
    const ReadResult failed = ReadRecord(at, record, equation, metaboliteTotal, lastStepType);
    if (failed == 0) readEquations.push_back(std::move(equation));
    return failed;
  };
  const auto readCompartment = [](Compartment& record, ReadCursor& at) { return ReadRecord(at, record); };
  const RecordText recordText{lines.Position() + std::strlen(lines.Position()), text};
  ReadResult failed =
      ReadRecords(lines, recordText, metaboliteTotal, MinimalMetaboliteBytes, readMetabolites, readMetabolite);
  if (failed == 0) {
    failed = ReadRecords(lines, recordText, counts.moieties, MinimalMetaboliteBytes, readMoieties, readMetabolite);
  }
  if (failed == 0) failed = ReadRecords(lines, recordText, counts.steps, MinimalStepBytes, readSteps, readStep);
  if (failed == 0) {
    failed =
        ReadRecords(lines, recordText, compartmentTotal, MinimalCompartmentBytes, readCompartments, readCompartment);
  }
  if (failed != 0) return failed;

  std::string readComments;
  if (!ReadComments(lines, readComments)) return lines.FailedAt();

  model.ResetWithRecords(std::move(readMetabolites), std::move(readMoieties), std::move(readSteps),
                   std::move(readCompartments), std::move(counts.title));
  model.comments = std::move(readComments);
  model.equations = std::move(readEquations);
  model.BuildStoichiometry(true);
  model.AnalyseStructure();
  return lines.Finish(cursor);
}

}  // namespace plexa
