#pragma once

#include <QDialog>
#include <array>
#include <optional>

#include "app/mobility_dialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace plexa::desktop {

// "Metabolite Mobility": draws the rows of the MobilityDialog and forwards
// the clicks to it.
class MobilityWindow : public QDialog {
  Q_OBJECT

 public:
  MobilityWindow(MobilityDialog& dialog, QWidget* parent);

  void accept() override;

 private:
  struct RowWidgets {
    QCheckBox* mobile;
    QLineEdit* name;
    QLineEdit* rate;
  };

  void ClickCheckBox(int row);
  void More();
  // Puts the focus on the rate edit of a row that failed; true when none did.
  bool Handled(std::optional<int> failedRow);
  MobilityDialog::Inputs Inputs() const;
  void Redraw();

  MobilityDialog& dialog_;
  std::array<RowWidgets, MobilityDialog::kRowsPerPage> rows_;
  QPushButton* more_;
};

}  // namespace plexa::desktop
