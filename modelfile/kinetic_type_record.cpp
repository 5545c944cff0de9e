/*
 * Stores a user-defined kinetic type as its name, its flags and four counts, then the modifier and
 * constant names, then its formula as a nested record. The counts come before the lists because
 * the reader takes exactly that many name lines. The reader fills the record as it goes, but
 * attaches the formula and its rate function only at the end.
 */
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "model/kinetic_type.h"
#include "model/message_sink.h"
#include "model/user_formula.h"
#include "modelfile/model_records.h"
#include "modelfile/output_buffer.h"
#include "modelfile/record_reader.h"

namespace plexa {
namespace {

// Writes exactly count lines, so the text matches the stored count even when names is shorter:
// with count 3 and two names, the line for index 2 has nothing after its '='. Names beyond count
// are left out.
void WriteNames(OutputBuffer& out, std::string_view key, const std::vector<std::string>& names, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    out.Text(key).Int(i).Char('=');
    if (i < static_cast<int32_t>(names.size())) out.Text(names[i]);
    out.Text("\n");
  }
}

// The keys of name lines are not compared. The list grows with the lines
// read, never with the count alone.
bool ReadNames(RecordReader& lines, int32_t count, std::vector<std::string>& names) {
  names.clear();
  for (int32_t i = 0; i < count; ++i) {
    std::string name;
    if (!lines.Value(name)) return false;
    names.push_back(std::move(name));
  }
  return true;
}

// Zero is accepted and gives an empty list. A negative count fails with its own warning, which
// needs the type's name, so the name must be read first.
bool ReadCount(RecordReader& lines, const char* pattern, const char* what, const std::string& typeName,
               int32_t& count) {
  if (!lines.Scan(pattern, count)) return false;
  if (count >= 0) return true;
  lines.Messages().Show(Severity::Warning, fmt::format(
      "Error: the file specifies a negative number of {} for the kinetic type {}.\nLoad aborted.", what, typeName));
  return false;
}

}  // namespace

void WriteRecord(OutputBuffer& out, const KineticType& record) {
  out.Text("UDKType=").Text(record.name).Text("\n");
  out.Text("User-defined=").Int(record.userDefined).Text("\n");
  if (record.userDefined == 0) return;
  out.Text("Reversible=").Int(record.reversible).Text("\n");
  out.Text("Substrates=").Int(record.substrateCount).Text("\n");
  out.Text("Products=").Int(record.productCount).Text("\n");
  out.Text("Modifiers=").Int(record.modifierCount).Text("\n");
  out.Text("Constants=").Int(record.parameterCount).Text("\n");
  WriteNames(out, "Modifier", record.modifierRoles, record.modifierCount);
  WriteNames(out, "Constant", record.parameterNames, record.parameterCount);
  if (record.formula != nullptr) WriteRecord(out, *record.formula);
}

ReadResult ReadRecord(ReadCursor& cursor, KineticType& record) {
  RecordReader lines(cursor);
  int32_t flag = 0;
  if (!lines.Value(record.name) || !lines.Scan("User-defined=%d\n", flag)) return lines.FailedAt();
  record.userDefined = static_cast<int16_t>(flag);
  // Tested after narrowing to 16 bits, so 65536 becomes 0 and is refused like a plain 0.
  if (record.userDefined == 0) return lines.FailedAt();
  if (!lines.Scan("Reversible=%d\n", flag)) return lines.FailedAt();
  record.reversible = static_cast<int16_t>(flag);
  if (!lines.Scan("Substrates=%d\n", record.substrateCount) || !lines.Scan("Products=%d\n", record.productCount) ||
      !ReadCount(lines, "Modifiers=%d\n", "modifiers", record.name, record.modifierCount) ||
      !ReadCount(lines, "Constants=%d\n", "constants", record.name, record.parameterCount) ||
      !ReadNames(lines, record.modifierCount, record.modifierRoles) || !ReadNames(lines, record.parameterCount, record.parameterNames)) {
    return lines.FailedAt();
  }
  // Built apart from the record and moved in only once it is completely read, so a failure inside
  // the formula leaves record.formula as it was.
  auto typeFormula = std::make_unique<UserFormula>();
  ReadCursor formulaCursor = lines.Cursor();
  if (const ReadResult failed = ReadRecord(formulaCursor, *typeFormula)) return failed;
  lines.Resume(formulaCursor);
  record.formula = std::move(typeFormula);
  record.rate = UserFormulaRate;
  return lines.Finish(cursor);
}

}  // namespace plexa
