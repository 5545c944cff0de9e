#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "app/main_dialog.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;

namespace plexa::desktop {

class HeterogeneityListModel;
class QtUserDialogs;

// The main window: draws the MainDialog and forwards every event to it. It
// is a dialog, so Enter presses "Create" and Escape means Cancel.
class MainWindow : public QDialog {
  Q_OBJECT

 public:
  MainWindow(RunContext& context, QtUserDialogs& dialogs);

  // Runs the opening sequence (the file prompt, unless path names the base
  // file); false when it ended the run, and the window is then not shown.
  bool Start(const std::optional<std::string>& path = std::nullopt);

  const MainDialog& Dialog() const { return dialog_; }

 public slots:
  // Cancel, Escape and the window's close button: closes only when the
  // user confirms leaving without saving.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildTopologyGroup();
  QWidget* BuildStatisticsGroup();
  QWidget* BuildHeterogeneityGroup();
  QWidget* BuildMenu();

  MainDialogInput Input() const;
  QLineEdit* EditOf(DialogControl control) const;
  // Draws the dialog, or puts the focus on the edit that failed.
  void Handled(std::optional<DialogControl> failed);
  void Redraw();
  void RedrawRadioButtons();

  void ChooseTopology(UnitTopology topology);
  void ChooseDistribution(int index);
  void Create();
  void ShowAbout();

  MainDialog dialog_;
  // Set when the run is over and the window closes without a question.
  bool finished_ = false;
  // The panel's fill that the list shows.
  unsigned listedFills_ = 0;

  QLineEdit* path_;
  QLabel* baseStatistics_;
  QRadioButton* gridRadio_;
  QRadioButton* soupRadio_;
  QRadioButton* gridInSoupRadio_;
  QLabel* gridPicture_;
  QLabel* soupPicture_;
  QLabel* gridInSoupPicture_;
  QLineEdit* soupUnits_;
  QLineEdit* gridRows_;
  QLineEdit* gridColumns_;
  QLineEdit* gridInSoupRows_;
  QLineEdit* gridInSoupColumns_;
  QCheckBox* soupReactionsInExternal_;
  QCheckBox* singleUnit_;
  QCheckBox* gridInSoupReactionsInExternal_;
  QLabel* units_;
  QLabel* compartments_;
  QLabel* metabolites_;
  QLabel* mobileMetabolites_;
  QLabel* steps_;
  QListView* entries_;
  HeterogeneityListModel* entryList_;
  QButtonGroup* distributions_;
  QLabel* amplitudeLabel_;
  QLineEdit* amplitude_;
  QPushButton* create_;
};

}  // namespace plexa::desktop
