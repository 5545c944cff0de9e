#include <cmath>

#include <fmt/format.h>

#include "app/registry_defaults.h"
#include "model/message_sink.h"
#include "model/metabolite.h"
#include "modelfile/output_buffer.h"
#include "modelfile/record_reader.h"

namespace plexa {

void Metabolite::Write(OutputBuffer& out) const {
  out.Text("Metabolite=").Text(name).Text("\n");
  out.Text("Concentration=").General16(concentration).Text("\n");
  out.Text("Compartment=").Int(compartment).Text("\n");
  out.Text("Type=").Int(type).Text("\n");
}

// Out-of-range values are corrected with a warning and reading goes on.
ReadResult Metabolite::Read(ReadCursor& cursor, int32_t compartmentTotal) {
  concentrationScatter = Scatter{Exact, 10.0};
  RecordReader lines(cursor);
  if (!lines.Value(name) || !lines.Scan("Concentration=%lf\n", concentration) ||
      !lines.Scan("Compartment=%d\n", compartment)) {
    return lines.FailedAt();
  }
  if (compartment < 0 || compartment >= compartmentTotal) {
    Messages().ShowFileIoWarning(fmt::format(
        "Warning: the file specifies a non-existing compartment for {}.\nReset to the default compartment.", name));
    compartment = 0;
  }
  if (!lines.Scan("Type=%hd\n", type)) return lines.FailedAt();
  if (type < Fixed || type > Moiety) {
    Messages().ShowFileIoWarning(
        fmt::format("Warning: the file specifies a non-existing type for {}.\nReset to internal metabolite.", name));
    type = Internal;
  }
  if (type != Moiety && (concentration < 0 || std::isnan(concentration))) {
    Messages().ShowFileIoWarning(
        fmt::format("Warning: the file specifies a negative concentration for {}.\nReset to default.", name));
    concentration = ProcessDefaults().concentration;
  }
  return lines.Finish(cursor);
}

}  // namespace plexa
