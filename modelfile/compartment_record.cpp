#include <fmt/format.h>

#include "model/compartment.h"
#include "model/message_sink.h"
#include "modelfile/output_buffer.h"
#include "modelfile/record_reader.h"

namespace plexa {

void Compartment::Write(OutputBuffer& out) const {
  out.Text("Compartment=").Text(name).Text("\n");
  out.Text("Volume=").Exponent(volume).Text("\n");
}

ReadResult Compartment::Read(ReadCursor& cursor) {
  volumeScatter = Scatter{Exact, 10.0};
  RecordReader lines(cursor);
  if (!lines.Value(name) || !lines.Scan("Volume=%lf\n", volume)) return lines.FailedAt();
  // Written this way so that NaN is corrected too.
  if (!(volume > 0)) {
    Messages().ShowFileIoWarning(fmt::format(
        "Warning: the file specifies a negative or null volume for compartment {}.\nReset to unity.", name));
    volume = 1.0;
  }
  return lines.Finish(cursor);
}

}  // namespace plexa
