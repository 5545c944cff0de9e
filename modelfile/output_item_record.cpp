#include "model/output_item.h"
#include "modelfile/output_buffer.h"
#include "modelfile/record_reader.h"

namespace plexa {

void OutputItem::Write(OutputBuffer& out) const {
  out.Text("Title=").Text(title).Text("\nType=").Int(type).Text("\n");
  if (HasJName(type)) {
    out.Text("I=").Text(iName).Text("\nJ=").Text(jName).Text("\n");
  } else if (HasIName(type)) {
    out.Text("I=").Text(iName).Text("\n");
  }
}

ReadResult OutputItem::Read(ReadCursor& cursor) {
  RecordReader lines(cursor);
  int32_t itemType = 0;
  if (!lines.Value(title) || !lines.Scan("Type=%d\n", itemType)) return lines.FailedAt();
  type = itemType;
  if (HasIName(type) && !lines.Value(iName)) return lines.FailedAt();
  if (HasJName(type) && !lines.Value(jName)) return lines.FailedAt();
  return lines.Finish(cursor);
}

}  // namespace plexa
