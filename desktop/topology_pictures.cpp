/*
 * Paints a 72 x 54 picture of a unit topology on a transparent pixmap. TopologyPicture prepares
 * the painter and picks the drawing function; the grid in a medium reuses DrawGrid over the
 * medium's rectangle. Later strokes cover earlier ones, so a link is painted before the cell it
 * ends in.
 */
#include "desktop/topology_pictures.h"

#include <QPainter>
#include <cmath>
#include <numbers>

namespace plexa::desktop {
namespace {

constexpr int kWidth = 72;
constexpr int kHeight = 54;

const QColor kMedium(0xd6, 0xea, 0xf8);
const QColor kMediumEdge(0x5d, 0x8a, 0xb0);
const QColor kCell(0x8e, 0xd1, 0xc6);
const QColor kCellEdge(0x1f, 0x4e, 0x5f);
const QColor kLink(0xd9, 0x8e, 0x04);

// A rows x columns grid of cells linked to their four neighbours, its
// top-left cell at origin.
void DrawGrid(QPainter& painter, QPointF origin, int rows, int columns, double cell, double gap) {
  const double pitch = cell + gap;
  painter.setPen(QPen(kLink, 2));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const QPointF centre = origin + QPointF(c * pitch + cell / 2, r * pitch + cell / 2);
      // Each cell links only rightward and downward, so a pair of neighbours gets one line and
      // none leaves the last column or row.
      if (c + 1 < columns) painter.drawLine(centre, centre + QPointF(pitch, 0));
      if (r + 1 < rows) painter.drawLine(centre, centre + QPointF(0, pitch));
    }
  }
  painter.setPen(QPen(kCellEdge, 1.2));
  painter.setBrush(kCell);
  // A second pass, after all links, lets the cells hide the line ends at their centres.
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      painter.drawRoundedRect(QRectF(origin + QPointF(c * pitch, r * pitch), QSizeF(cell, cell)), 2.5, 2.5);
    }
  }
}

void DrawSoup(QPainter& painter) {
  const QPointF centre(kWidth / 2.0, kHeight / 2.0);
  painter.setPen(QPen(kMediumEdge, 1.2));
  painter.setBrush(kMedium);
  painter.drawEllipse(centre, 14, 14);
  constexpr int kUnits = 6;
  for (int u = 0; u < kUnits; ++u) {
    // Units sit 60 degrees apart, starting at 30.
    const double angle = 2 * std::numbers::pi * u / kUnits + std::numbers::pi / 6;
    // The centres lie on an ellipse: the lowest unit reaches 19 + 6 = 25 of the 27 pixels below
    // the centre.
    const QPointF unit = centre + QPointF(std::cos(angle) * 26, std::sin(angle) * 19);
    painter.setPen(QPen(kLink, 2));
    painter.drawLine(centre + QPointF(std::cos(angle) * 14, std::sin(angle) * 14), unit);
    painter.setPen(QPen(kCellEdge, 1.2));
    painter.setBrush(kCell);
    painter.drawEllipse(unit, 6, 6);
  }
}

void DrawGridInSoup(QPainter& painter) {
  painter.setPen(QPen(kMediumEdge, 1.2));
  painter.setBrush(kMedium);
  painter.drawRoundedRect(QRectF(3, 3, kWidth - 6, kHeight - 6), 12, 12);
  // Three cells span 2 · 13.5 + 9 = 36, leaving margins of 18 at the sides and 9 above and below.
  DrawGrid(painter, QPointF(18, 9), 3, 3, 9, 4.5);
}

}  // namespace

QPixmap TopologyPicture(UnitTopology topology) {
  QPixmap pixmap(kWidth, kHeight);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  switch (topology) {
    case UnitTopology::Grid:
      DrawGrid(painter, QPointF(13.5, 4.5), 3, 4, 9, 3.5);
      break;
    case UnitTopology::Soup:
      DrawSoup(painter);
      break;
    case UnitTopology::GridInSoup:
      DrawGridInSoup(painter);
      break;
  }
  return pixmap;
}

}  // namespace plexa::desktop
