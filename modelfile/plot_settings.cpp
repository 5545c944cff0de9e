/*
 * Loads and saves the plot options as a fixed sequence of lines. One table of flag lines drives
 * both directions, so keys and order cannot drift apart there; the other lines must be kept in
 * step by hand. Fields are overwritten as their lines are read, so a failed read leaves the
 * caller's cursor in place but not the old settings.
 */
#include "modelfile/plot_settings.h"

#include <string_view>

#include "modelfile/output_buffer.h"
#include "modelfile/record_reader.h"

namespace plexa {
namespace {

// The pattern serves Read as a whole and Write up to its '%'.
struct FlagLine {
  const char* pattern;
  bool PlotSettings::*field;
};

// The flag lines between PlotType and PlotXEntry, in file order.
constexpr FlagLine kFlagLines[] = {
    {"PlotDyn=%d\n", &PlotSettings::plotDyn},           {"Plot3d=%d\n", &PlotSettings::plot3d},
    {"PlotGrid=%d\n", &PlotSettings::plotGrid},         {"PlotKey=%d\n", &PlotSettings::plotKey},
    {"PlotTitles=%d\n", &PlotSettings::plotTitles},     {"PlotMultiplot=%d\n", &PlotSettings::plotMultiplot},
    {"PlotContour=%d\n", &PlotSettings::plotContour},   {"PlotHidden3d=%d\n", &PlotSettings::plotHidden3d},
    {"PlotLogX=%d\n", &PlotSettings::plotLogX},         {"PlotLogY=%d\n", &PlotSettings::plotLogY},
    {"PlotLogZ=%d\n", &PlotSettings::plotLogZ},
};

int32_t EntryOrUnset(int32_t entry) { return entry < 0 ? -1 : entry; }

// Reads count "PlotY%d=%d" or "PlotZ%d=%d" lines into entries, which grows
// line by line: a total that the file cannot hold fails at its end without
// allocating for it first.
bool ReadEntries(RecordReader& lines, const char* pattern, int32_t count, std::vector<int32_t>& entries) {
  entries.clear();
  for (int32_t i = 0; i < count; ++i) {
    // The number in the key is parsed but not used: entries are stored in the order of their
    // lines.
    int32_t position = 0;
    int32_t entry = 0;
    if (!lines.Scan(pattern, position, entry)) return false;
    entries.push_back(EntryOrUnset(entry));
  }
  // With a count of 0 the vector becomes {0} while the caller's count stays 0, which keeps the
  // one-slot minimum.
  if (entries.empty()) entries.push_back(0);
  return true;
}

}  // namespace

ReadResult PlotSettings::Read(ReadCursor& cursor) {
  RecordReader lines(cursor);
  if (!lines.Scan("PlotType=%d\n", plotType)) return lines.FailedAt();
  if (plotType < 0 || plotType > 5) plotType = 0;
  for (const FlagLine& flagLine : kFlagLines) {
    int32_t flag = 0;
    if (!lines.Scan(flagLine.pattern, flag)) return lines.FailedAt();
    // Any nonzero number counts as true, so a stored 3 is written back as 1.
    this->*flagLine.field = flag != 0;
  }
  if (!lines.Scan("PlotXEntry=%d\n", plotXEntry)) return lines.FailedAt();
  plotXEntry = EntryOrUnset(plotXEntry);

  int32_t yTotal = 0;
  int32_t zTotal = 0;
  if (!lines.Scan("PlotYTotal=%d\n", yTotal)) return lines.FailedAt();
  if (yTotal < 0) return lines.Line() - 1;
  if (!lines.Scan("PlotZTotal=%d\n", zTotal)) return lines.FailedAt();
  if (zTotal < 0) return lines.Line() - 1;
  if (!ReadEntries(lines, "PlotY%d=%d\n", yTotal, plotY)) return lines.FailedAt();
  plotYCount = yTotal;
  if (!ReadEntries(lines, "PlotZ%d=%d\n", zTotal, plotZ)) return lines.FailedAt();
  plotZCount = zTotal;
  return lines.Finish(cursor);
}

void PlotSettings::Write(OutputBuffer& out) const {
  out.Text("PlotType=").Int(plotType).Text("\n");
  for (const FlagLine& flagLine : kFlagLines) {
    // "PlotGrid=%d\n" yields the key "PlotGrid=".
    const std::string_view key(flagLine.pattern, std::string_view(flagLine.pattern).find('%'));
    out.Text(key).Int(this->*flagLine.field ? 1 : 0).Text("\n");
  }
  out.Text("PlotXEntry=").Int(plotXEntry).Text("\n");
  out.Text("PlotYTotal=").Int(plotYCount).Text("\n");
  out.Text("PlotZTotal=").Int(plotZCount).Text("\n");
  // Needs at least plotYCount elements in plotY; the spare slot of an empty list is not written.
  for (int32_t i = 0; i < plotYCount; ++i) out.Text("PlotY").Int(i).Text("=").Int(plotY[i]).Text("\n");
  for (int32_t i = 0; i < plotZCount; ++i) out.Text("PlotZ").Int(i).Text("=").Int(plotZ[i]).Text("\n");
}

}  // namespace plexa
