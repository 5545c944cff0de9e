/*
 * Presents the panel's entries to a Qt view as a flat, read-only list, reading each label from the
 * panel when the view asks for it.
 */
#include "desktop/heterogeneity_list_model.h"

#include <algorithm>
#include <climits>

#include "app/heterogeneity_panel.h"

namespace plexa::desktop {

HeterogeneityListModel::HeterogeneityListModel(const HeterogeneityPanel& panel, QObject* parent)
    : QAbstractListModel(parent), panel_(panel) {}

// A view counts its rows in an int; entries past that are not shown.
int HeterogeneityListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(std::min<int64_t>(panel_.EntryCount(), INT_MAX));
}

QVariant HeterogeneityListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole) return {};
  return QString::fromStdString(panel_.Entry(index.row()).label);
}

void HeterogeneityListModel::Reset() {
  // Nothing is cached here, so the empty pair is enough: it makes attached views drop their state
  // and ask for the rows again.
  beginResetModel();
  endResetModel();
}

}  // namespace plexa::desktop
