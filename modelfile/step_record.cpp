/*
 * Reads and writes the record of one step: its name, equation and kinetic type, then four counts,
 * then the index lists and parameters that those counts announce. ReadRecord gathers everything in
 * locals and fills the step only after the last line has been accepted, so a failed record leaves
 * the step, the equation and the caller's cursor as they were. Both WriteRecord overloads go
 * through WriteStep and differ only in where the equation text comes from. The IndexList constants
 * give reader and writer the same keys.
 */
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "model/equations.h"
#include "model/interned_string.h"
#include "model/kinetic_type_database.h"
#include "model/message_sink.h"
#include "model/small_array.h"
#include "model/step.h"
#include "modelfile/model_records.h"
#include "modelfile/output_buffer.h"
#include "modelfile/record_reader.h"

namespace plexa {
namespace {

// One list of metabolite indices of a step, as the file names it.
struct IndexList {
  const char* writeKey;    // "Subs", followed by the position
  std::string_view readPattern;  // "Subs%*d=%d\n"
  const char* role;        // in messages: "substrate"
};

// The %*d skips the position in the key without storing it, so Scan expects one value. The order
// of the lines alone decides the place in the list.
constexpr IndexList SubstrateList{"Subs", "Subs%*d=%d\n", "substrate"};
constexpr IndexList ProductList{"Prod", "Prod%*d=%d\n", "product"};
constexpr IndexList ModifierList{"Modf", "Modf%*d=%d\n", "modifier"};

// For the indices 3 and 5 of the substrates this writes Subs0=3 and Subs1=5; an empty list writes
// no line.
void WriteIndices(OutputBuffer& out, const IndexList& list, std::span<const int32_t> indices) {
  for (std::size_t i = 0; i < indices.size(); ++i) {
    out.Text(list.writeKey).Int(static_cast<int64_t>(i)).Char('=').Int(indices[i]).Text("\n");
  }
}

// Only shows the message; the caller still has to return its own failure.
void Refuse(const RecordReader& lines, const std::string& message) {
  lines.Messages().Show(Severity::Warning, message);
}

using IndexArray = SmallArray<int32_t, 2>;

// Reads count indices, one per line. The list grows with the lines read, so
// a count the text cannot hold costs no memory before it fails.
bool ReadIndices(RecordReader& lines, const IndexList& list, int32_t count, int32_t metaboliteTotal,
                 std::string_view stepName, IndexArray& indices) {
  for (int32_t i = 0; i < count; ++i) {
    int32_t index = 0;
    if (!lines.Scan(list.readPattern, index)) return false;
    if (index < 0) {
      Refuse(lines, fmt::format("Error: the file specifies a negative number for {} {} of {}.\nLoad aborted.", list.role, i,
                         stepName));
      return false;
    }
    // Indices count from 0: with 5 metabolites, 4 is the last one accepted. Together with the test
    // above, this lets code that uses the list index the metabolites without another check.
    if (index >= metaboliteTotal) {
      Refuse(lines, fmt::format("Error: the file specifies a non-existing metabolite for {} {} of {}.\nLoad aborted.",
                         list.role, i, stepName));
      return false;
    }
    indices.push_back(index);
  }
  return true;
}

// Scans one count of the step and refuses a negative one.
bool ReadCount(RecordReader& lines, std::string_view pattern, const char* what, std::string_view stepName,
               int32_t& count) {
  if (!lines.Scan(pattern, count)) return false;
  // Zero is valid and means that no lines follow for that list.
  if (count >= 0) return true;
  Refuse(lines, fmt::format("Error: the file specifies a negative number of {} for {}.\nLoad aborted.", what, stepName));
  return false;
}

// The step's lines; writeEquation() writes the text of its Equation line.
template <typename EquationWriter>
void WriteStep(OutputBuffer& out, const Step& record, EquationWriter writeEquation) {
  // The equation sits between other lines, so it is passed as a callable that writes into out at
  // the right moment and needs no string of its own.
  out.Text("Step=").Text(record.name).Text("\n");
  out.Text("Equation=");
  writeEquation();
  out.Text("\n");
  out.Text("KineticType=").Text(record.kineticTypeName).Text("\n");
  // Fluxes are results of the simulator, not part of the model.
  out.Text("Flux=").General16(0.0).Text("\n");
  out.Text("Reversible=").Int(record.reversible).Text("\n");
  // The counts come before the lists because the reader learns from them how many lines belong to
  // each.
  out.Text("Substrates=").Int(record.SubstrateCount()).Text("\n");
  out.Text("Products=").Int(record.ProductCount()).Text("\n");
  out.Text("Modifiers=").Int(record.ModifierCount()).Text("\n");
  out.Text("Constants=").Int(record.ParameterCount()).Text("\n");
  WriteIndices(out, SubstrateList, record.substrates);
  WriteIndices(out, ProductList, record.products);
  WriteIndices(out, ModifierList, record.modifiers);
  for (int32_t i = 0; i < record.ParameterCount(); ++i) out.Text("Param").Int(i).Char('=').General16(record.parameters[i]).Text("\n");
}

}  // namespace

void WriteRecord(OutputBuffer& out, const Step& record, std::string_view equation) {
  WriteStep(out, record, [&] { out.Text(equation); });
}

// Composes the equation from the step and the metabolites, sending each piece straight to the
// output.
void WriteRecord(OutputBuffer& out, const Step& record, const std::vector<Metabolite>& metabolites) {
  WriteStep(out, record, [&] { ComposeEquation(record, metabolites, [&out](std::string_view piece) { out.Text(piece); }); });
}

ReadResult ReadRecord(ReadCursor& cursor, Step& record, CompactString& equation, int32_t metaboliteTotal,
                      LastStepType& last) {
  RecordReader lines(cursor);
  // These views point into the text buffer; the name and the equation are copied only when the
  // record has succeeded.
  std::string_view stepName;
  std::string_view stepEquation;
  std::string_view typeName;
  if (!lines.Value(stepName) || !lines.Value(stepEquation) || !lines.Value(typeName)) return lines.FailedAt();
  // Neighbouring steps often share a type, so last saves the lookup when the name repeats. Its
  // name and type are replaced together and only after a successful lookup, so they stay a
  // matching pair even if this record fails later.
  if (last.type == nullptr || last.name != typeName) {
    const KineticType* type = ContextOf(cursor).kineticTypes.Lookup(typeName);
    if (type == nullptr) {
      Refuse(lines, "Error: the file specifies a kinetic type that does not exist in the database\nLoad aborted.");
      return lines.FailedAt();
    }
    last = {InternedString(typeName), type};
  }
  // Fluxes are results of the simulator: the line must hold a number, which
  // the model does not keep.
  double flux = 0;
  int32_t isReversible = 0;
  int32_t substrateTotal = 0;
  int32_t productTotal = 0;
  int32_t modifierTotal = 0;
  int32_t parameterTotal = 0;
  if (!lines.Scan("Flux=%lf\n", flux) || !lines.Scan("Reversible=%d\n", isReversible) ||
      !ReadCount(lines, "Substrates=%d\n", "substrates", stepName, substrateTotal) ||
      !ReadCount(lines, "Products=%d\n", "products", stepName, productTotal) ||
      !ReadCount(lines, "Modifiers=%d\n", "modifiers", stepName, modifierTotal) ||
      !ReadCount(lines, "Constants=%d\n", "constants", stepName, parameterTotal)) {
    return lines.FailedAt();
  }

  IndexArray substrateIndices;
  IndexArray productIndices;
  IndexArray modifierIndices;
  SmallArray<double, 2> parameterValues;
  // The lists are read in the order in which WriteStep writes them; another order would take
  // product lines for substrates.
  if (!ReadIndices(lines, SubstrateList, substrateTotal, metaboliteTotal, stepName, substrateIndices) ||
      !ReadIndices(lines, ProductList, productTotal, metaboliteTotal, stepName, productIndices) ||
      !ReadIndices(lines, ModifierList, modifierTotal, metaboliteTotal, stepName, modifierIndices)) {
    return lines.FailedAt();
  }
  for (int32_t i = 0; i < parameterTotal; ++i) {
    double parameter = 0;
    if (!lines.Scan("Param%*d=%lf\n", parameter)) return lines.FailedAt();
    parameterValues.push_back(parameter);
  }

  // Every count is now backed by lines of the file; size the step for them.
  record.name.assign(stepName);
  equation = stepEquation;
  record.kineticTypeName = last.name;
  record.kineticType = last.type;
  record.reversible = static_cast<int16_t>(isReversible);
  record.substrates = std::move(substrateIndices);
  record.products = std::move(productIndices);
  record.modifiers = std::move(modifierIndices);
  record.parameters = std::move(parameterValues);
  // The size comes from record.parameters, as parameterValues has been moved from; this line
  // therefore has to follow that move.
  record.parameterScatter.assign(record.parameters.size());
  return lines.Finish(cursor);
}

}  // namespace plexa
