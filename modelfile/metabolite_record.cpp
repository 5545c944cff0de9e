/*
 * Writes and reads one metabolite as four lines: name, concentration, compartment and type. A line
 * that cannot be scanned fails the read, while a value that scans but is out of range is replaced
 * and reported. The caller's cursor moves only at the end.
 */
#include <cmath>

#include <fmt/format.h>

#include "model/message_sink.h"
#include "model/metabolite.h"
#include "model/registry_defaults.h"
#include "modelfile/model_records.h"
#include "modelfile/output_buffer.h"
#include "modelfile/record_reader.h"

namespace plexa {

void WriteRecord(OutputBuffer& out, const Metabolite& record) {
  out.Text("Metabolite=").Text(record.name).Text("\n");
  out.Text("Concentration=").General16(record.concentration).Text("\n");
  out.Text("Compartment=").Int(record.compartment).Text("\n");
  out.Text("Type=").Int(static_cast<int16_t>(record.type)).Text("\n");
}

// Out-of-range values are corrected with a warning and reading goes on.
ReadResult ReadRecord(ReadCursor& cursor, Metabolite& record, int32_t compartmentTotal) {
  // The scatter has no line in the record, so it is set to this fixed value whatever the record
  // held before.
  record.concentrationScatter = Scatter{ScatterDistribution::Exact, 10.0};
  RecordReader lines(cursor);
  if (!lines.Value(record.name) || !lines.Scan("Concentration=%lf\n", record.concentration) ||
      !lines.Scan("Compartment=%d\n", record.compartment)) {
    return lines.FailedAt();
  }
  // With a compartmentTotal of 3 the valid indexes are 0 to 2; 3 or -1 becomes 0.
  if (record.compartment < 0 || record.compartment >= compartmentTotal) {
    lines.Messages().Show(Severity::Warning, fmt::format(
        "Warning: the file specifies a non-existing compartment for {}.\nReset to the default compartment.", record.name));
    record.compartment = 0;
  }
  int16_t type = 0;
  if (!lines.Scan("Type=%hd\n", type)) return lines.FailedAt();
  record.type = static_cast<MetaboliteType>(type);
  // The range test relies on Fixed and Moiety being the lowest and highest values of the enum.
  if (type < static_cast<int16_t>(MetaboliteType::Fixed) || type > static_cast<int16_t>(MetaboliteType::Moiety)) {
    lines.Messages().Show(
        Severity::Warning,
        fmt::format("Warning: the file specifies a non-existing type for {}.\nReset to internal metabolite.", record.name));
    record.type = MetaboliteType::Internal;
  }
  // Must follow the type correction: a type reset to Internal has its concentration checked, while
  // a Moiety may keep a negative one. NaN needs its own test because NaN < 0 is false.
  if (record.type != MetaboliteType::Moiety && (record.concentration < 0 || std::isnan(record.concentration))) {
    lines.Messages().Show(
        Severity::Warning,
        fmt::format("Warning: the file specifies a negative concentration for {}.\nReset to default.", record.name));
    record.concentration = ContextOf(cursor).defaults.concentration;
  }
  return lines.Finish(cursor);
}

}  // namespace plexa
