/*
 * Writes a compartment as a name line followed by a volume line, and reads the two back in that
 * order, replacing an unusable volume.
 */
#include <fmt/format.h>

#include "model/compartment.h"
#include "model/message_sink.h"
#include "modelfile/model_records.h"
#include "modelfile/output_buffer.h"
#include "modelfile/record_reader.h"

namespace plexa {

void WriteRecord(OutputBuffer& out, const Compartment& record) {
  out.Text("Compartment=").Text(record.name).Text("\n");
  out.Text("Volume=").Exponent(record.volume).Text("\n");
}

ReadResult ReadRecord(ReadCursor& cursor, Compartment& record) {
  // The record has no line for the scatter, so it gets this value before reading, even if a line
  // then fails.
  record.volumeScatter = Scatter{ScatterDistribution::Exact, 10.0};
  RecordReader lines(cursor);
  if (!lines.Value(record.name) || !lines.Scan("Volume=%lf\n", record.volume)) return lines.FailedAt();
  // Written this way so that NaN is corrected too.
  if (!(record.volume > 0)) {
    lines.Messages().Show(Severity::Warning, fmt::format(
        "Warning: the file specifies a negative or null volume for compartment {}.\nReset to unity.", record.name));
    // A volume of 0 or -2 becomes 1 with a warning, and reading goes on.
    record.volume = 1.0;
  }
  return lines.Finish(cursor);
}

}  // namespace plexa
