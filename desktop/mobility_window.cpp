/*
 * Shows one page of metabolites at a time in a fixed set of row widgets, while the MobilityDialog
 * keeps the data. A click, More or OK sends it the contents of all rows; if it names a failed row,
 * that row's rate gets the focus, otherwise the window redraws or closes.
 */
#include "desktop/mobility_window.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop/help_page.h"

namespace plexa::desktop {

MobilityWindow::MobilityWindow(MobilityDialog& dialog, QWidget* parent) : QDialog(parent), dialog_(dialog) {
  setWindowTitle(QStringLiteral("Metabolite Mobility"));
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Mobile")), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Name")), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("rate constant")), 0, 2);
  for (int j = 0; j < MobilityDialog::kRowsPerPage; ++j) {
    RowWidgets& row = rows_[j];
    row.mobile = new QCheckBox;
    row.mobile->setObjectName(QStringLiteral("mobile%1").arg(j));
    row.name = new QLineEdit;
    row.name->setObjectName(QStringLiteral("name%1").arg(j));
    row.name->setReadOnly(true);
    // Tab skips the read-only name, but a click still lets the user select and copy it.
    row.name->setFocusPolicy(Qt::ClickFocus);
    row.rate = new QLineEdit;
    row.rate->setObjectName(QStringLiteral("rate%1").arg(j));
    // Grid row 0 holds the headings, so table row 0 sits in grid row 1.
    grid->addWidget(row.mobile, j + 1, 0, Qt::AlignCenter);
    grid->addWidget(row.name, j + 1, 1);
    grid->addWidget(row.rate, j + 1, 2);
    // The box has no caption of its own, so screen readers need this name.
    row.mobile->setAccessibleName(QStringLiteral("Mobile"));
    // The row number is captured by value, so each box keeps its own after the loop moves on.
    connect(row.mobile, &QCheckBox::clicked, this, [this, j] { ClickCheckBox(j); });
  }
  grid->setColumnStretch(1, 2);
  grid->setColumnStretch(2, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
  more_ = buttons->addButton(QStringLiteral("&More..."), QDialogButtonBox::ActionRole);
  more_->setObjectName(QStringLiteral("more"));
  more_->setVisible(dialog_.MoreVisible());
  connect(more_, &QPushButton::clicked, this, &MobilityWindow::More);
  connect(buttons, &QDialogButtonBox::accepted, this, &MobilityWindow::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &MobilityWindow::reject);
  connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { OpenHelpPage(this, "mobility"); });

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);
  Redraw();
}

void MobilityWindow::accept() {
  // The window closes only when the dialog takes the rows; after a failure it stays open with the
  // typed text.
  if (Handled(dialog_.Accept(Inputs()))) QDialog::accept();
}

void MobilityWindow::ClickCheckBox(int row) {
  if (Handled(dialog_.ClickCheckBox(row, Inputs()))) Redraw();
}

void MobilityWindow::More() {
  // The rows on screen are handed over first, since Redraw then overwrites the same widgets with
  // the dialog's current rows.
  if (Handled(dialog_.More(Inputs()))) Redraw();
}

bool MobilityWindow::Handled(std::optional<int> failedRow) {
  if (!failedRow) return true;
  rows_[*failedRow].rate->setFocus();
  rows_[*failedRow].rate->selectAll();
  return false;
}

MobilityDialog::Inputs MobilityWindow::Inputs() const {
  MobilityDialog::Inputs inputs;
  // Hidden rows are included, so a row's index here is the same as in the dialog.
  for (std::size_t j = 0; j < rows_.size(); ++j) {
    inputs[j] = {rows_[j].mobile->isChecked(), rows_[j].rate->text().toStdString()};
  }
  return inputs;
}

void MobilityWindow::Redraw() {
  for (int j = 0; j < MobilityDialog::kRowsPerPage; ++j) {
    const MobilityDialog::Row& row = dialog_.Rows()[j];
    RowWidgets& widgets = rows_[j];
    // A page with fewer metabolites than rows hides the rest.
    widgets.mobile->setVisible(row.visible);
    widgets.name->setVisible(row.visible);
    widgets.rate->setVisible(row.visible);
    widgets.mobile->setChecked(row.mobile);
    widgets.name->setText(QString::fromStdString(row.name));
    widgets.rate->setText(QString::fromStdString(row.rate));
    widgets.rate->setEnabled(row.rateEnabled);
  }
}

}  // namespace plexa::desktop
