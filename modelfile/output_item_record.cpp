/*
 * Converts one output item to and from text: a title, a numeric type, then up to two names, as the
 * type decides.
 */
#include "model/output_item.h"
#include "modelfile/model_records.h"
#include "modelfile/output_buffer.h"
#include "modelfile/record_reader.h"

namespace plexa {

void WriteRecord(OutputBuffer& out, const OutputItem& record) {
  out.Text("Title=").Text(record.title).Text("\nType=").Int(record.type).Text("\n");
  if (OutputItem::HasJName(record.type)) {
    out.Text("I=").Text(record.iName).Text("\nJ=").Text(record.jName).Text("\n");
  } else if (OutputItem::HasIName(record.type)) {
    out.Text("I=").Text(record.iName).Text("\n");
  }
}

ReadResult ReadRecord(ReadCursor& cursor, OutputItem& record) {
  RecordReader lines(cursor);
  int32_t itemType = 0;
  if (!lines.Value(record.title) || !lines.Scan("Type=%d\n", itemType)) return lines.FailedAt();
  record.type = itemType;
  if (OutputItem::HasIName(record.type) && !lines.Value(record.iName)) return lines.FailedAt();
  if (OutputItem::HasJName(record.type) && !lines.Value(record.jName)) return lines.FailedAt();
  return lines.Finish(cursor);
}

}  // namespace plexa
