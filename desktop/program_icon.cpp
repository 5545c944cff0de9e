/*
 * Draws the program's picture in code at whatever size is asked for: a dark rounded tile with four
 * linked cells. The icon is a collection of such pictures.
 */
#include "desktop/program_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace plexa::desktop {

QPixmap ProgramPixmap(int size) {
  QPixmap pixmap(size, size);
  // A new pixmap has undefined contents, so it is cleared first; the corners outside the tile stay
  // transparent.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The drawing is made on a 64 x 64 canvas, like the SVG.
  painter.scale(size / 64.0, size / 64.0);

  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x1f, 0x4e, 0x5f));
  painter.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);

  // The transport links between the cells.
  painter.setPen(QPen(QColor(0xf2, 0xc1, 0x4e), 3, Qt::SolidLine, Qt::RoundCap));
  // The links come before the cells, which then cover the line ends.
  painter.drawLine(QPointF(22, 22), QPointF(42, 22));
  painter.drawLine(QPointF(22, 42), QPointF(42, 42));
  painter.drawLine(QPointF(22, 22), QPointF(22, 42));
  painter.drawLine(QPointF(42, 22), QPointF(42, 42));

  const QColor cells[] = {QColor(0x8e, 0xd1, 0xc6), QColor(0x5f, 0xb8, 0xa9), QColor(0xb9, 0xe4, 0xdc),
                          QColor(0x3f, 0x9e, 0x8f)};
  const QPointF centres[] = {{22, 22}, {42, 22}, {22, 42}, {42, 42}};
  painter.setPen(QPen(QColor(0xff, 0xff, 0xff), 1.5));
  for (int i = 0; i < 4; ++i) {
    painter.setBrush(cells[i]);
    // Each cell reaches 8 units from its centre: a centre at 22 gives 14 to 30. At size 16 the
    // scale is 0.25, so the cell is 4 pixels wide.
    painter.drawRoundedRect(QRectF(centres[i].x() - 8, centres[i].y() - 8, 16, 16), 4, 4);
  }
  return pixmap;
}

QIcon ProgramIcon() {
  QIcon icon;
  // Each size is drawn afresh, which keeps small icons sharper than shrinking a large one.
  for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(ProgramPixmap(size));
  return icon;
}

}  // namespace plexa::desktop
