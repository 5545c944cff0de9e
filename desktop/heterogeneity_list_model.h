#pragma once

#include <QAbstractListModel>

namespace plexa {
class HeterogeneityPanel;
}

namespace plexa::desktop {

// The entries of the heterogeneity panel as a list for a view, made label by
// label as the view shows them: an extended model has millions of entries,
// and a list widget holding an item for each needs gigabytes and half a
// minute to fill. Reset must follow every new fill of the panel.
class HeterogeneityListModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  HeterogeneityListModel(const HeterogeneityPanel& panel, QObject* parent);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // The panel was filled again: its entries are new.
  void Reset();

 private:
  const HeterogeneityPanel& panel_;
};

}  // namespace plexa::desktop
