/*
 * Builds the model builder's window and ties its controls to dialog_, which holds the state and
 * takes the decisions. A user action collects the controls' contents with Input and passes them to
 * dialog_, which answers with the control that failed, if any. Handled then either redraws the
 * window from dialog_ or sends the user back to that control. Start must succeed before the window
 * is run, and Create or reject ends it. The handlers listen to signals that only user actions
 * send, so a redraw does not set off another action.
 */
#include "desktop/main_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "desktop/about_box.h"
#include "desktop/help_page.h"
#include "desktop/heterogeneity_list_model.h"
#include "desktop/program_icon.h"
#include "desktop/qt_user_dialogs.h"
#include "desktop/topology_pictures.h"

namespace plexa::desktop {
namespace {

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

QLineEdit* NumberEdit(const char* objectName) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QString::fromLatin1(objectName));
  edit->setMaximumWidth(80);
  return edit;
}

QLabel* PictureOf(UnitTopology topology) {
  auto* picture = new QLabel;
  picture->setPixmap(TopologyPicture(topology));
  return picture;
}

QLabel* StatisticsLabel(const char* objectName) {
  auto* label = new QLabel;
  label->setObjectName(QString::fromLatin1(objectName));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// A text the program writes into an edit the user is typing in would move
// the cursor; such an edit keeps its text until the user leaves it.
void WriteEdit(QLineEdit* edit, const std::string& text) {
  const QString value = ToQString(text);
  if (edit->text() == value || edit->hasFocus()) return;
  // Sends textChanged but not textEdited, so the handlers for typing do not take this for input.
  // Equal text was skipped above because setting it again would still move the cursor to the end.
  edit->setText(value);
}

void SetEnabled(std::initializer_list<QWidget*> widgets, bool enabled) {
  for (QWidget* widget : widgets) widget->setEnabled(enabled);
}

}  // namespace

// dialog_ is built in the initialiser list because BuildHeterogeneityGroup, called in the body,
// already needs its panel.
MainWindow::MainWindow(RunContext& context, QtUserDialogs& dialogs) : dialog_(context, dialogs) {
  dialogs.SetParentWidget(this);
  setWindowTitle(QString::fromLatin1(kProgramCaption));
  setWindowIcon(ProgramIcon());
  setSizeGripEnabled(true);

  path_ = new QLineEdit;
  path_->setObjectName(QStringLiteral("path"));
  path_->setReadOnly(true);
  baseStatistics_ = StatisticsLabel("baseStatistics");
  auto* base = new QFormLayout;
  base->addRow(QStringLiteral("Base Zymra model:"), path_);
  base->addRow(QString(), baseStatistics_);

  auto* mobility = new QPushButton(QStringLiteral("Metabolite Mobility"));
  mobility->setObjectName(QStringLiteral("mobility"));
  mobility->setAutoDefault(false);
  connect(mobility, &QPushButton::clicked, this, [this] {
    dialog_.OpenMobility();
    // Redraws whatever the mobility dialog did, since the statistics shown here come from dialog_
    // and may have changed.
    Redraw();
  });

  auto* left = new QVBoxLayout;
  // The Build functions also set the member pointers for their controls, so they have to run
  // before the tab order at the end uses them.
  left->addWidget(BuildTopologyGroup());
  left->addWidget(mobility, 0, Qt::AlignLeft);
  left->addWidget(BuildStatisticsGroup());
  left->addStretch();
  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addWidget(BuildHeterogeneityGroup(), 1);

  auto* buttons = new QDialogButtonBox;
  create_ = buttons->addButton(QStringLiteral("Create"), QDialogButtonBox::AcceptRole);
  create_->setObjectName(QStringLiteral("create"));
  create_->setDefault(true);
  // Only Create is ever the default: a button that had the focus would
  // otherwise take Enter over for good, and Enter would then ask to leave.
  buttons->addButton(QDialogButtonBox::Cancel)->setAutoDefault(false);
  buttons->addButton(QDialogButtonBox::Help)->setAutoDefault(false);
  // Connected to Create and not to accept, so pressing the button does not close the window by
  // itself; that happens only when the creation has finished.
  connect(buttons, &QDialogButtonBox::accepted, this, &MainWindow::Create);
  connect(buttons, &QDialogButtonBox::rejected, this, &MainWindow::reject);
  connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { OpenHelpPage(this); });

  auto* layout = new QVBoxLayout(this);
  // A dialog has no menu bar of its own, so the layout is given one to keep above its contents.
  layout->setMenuBar(BuildMenu());
  layout->addLayout(base);
  layout->addLayout(columns, 1);
  layout->addWidget(buttons);

  // The tab order follows the screen: topology rows left to right, then the
  // heterogeneity group, then the buttons.
  QWidget* order[] = {gridRadio_, gridRows_, gridColumns_, soupRadio_, soupUnits_, soupReactionsInExternal_,
                      singleUnit_, gridInSoupRadio_, gridInSoupRows_, gridInSoupColumns_,
                      gridInSoupReactionsInExternal_, mobility, entries_, distributions_->button(0),
                      distributions_->button(1), distributions_->button(2), distributions_->button(3), amplitude_,
                      create_};
  // Links each control to the one before it, hence the start at 1: the 19 controls need 18 calls.
  // The calls must run from front to back, as each one continues the chain the previous one left.
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

QWidget* MainWindow::BuildMenu() {
  auto* bar = new QMenuBar;
  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  QAction* contents = help->addAction(QStringLiteral("Plexa &Help"), this, [this] { OpenHelpPage(this); });
  contents->setShortcut(QKeySequence::HelpContents);
  help->addSeparator();
  QAction* about = help->addAction(QStringLiteral("&About Plexa..."), this, &MainWindow::ShowAbout);
  about->setObjectName(QStringLiteral("about"));
  return bar;
}

QWidget* MainWindow::BuildTopologyGroup() {
  gridRadio_ = new QRadioButton(QStringLiteral("grid"));
  soupRadio_ = new QRadioButton(QStringLiteral("soup"));
  gridInSoupRadio_ = new QRadioButton(QStringLiteral("grid in soup"));
  gridRadio_->setObjectName(QStringLiteral("grid"));
  soupRadio_->setObjectName(QStringLiteral("soup"));
  gridInSoupRadio_->setObjectName(QStringLiteral("gridInSoup"));
  auto* topologies = new QButtonGroup(this);
  topologies->addButton(gridRadio_);
  topologies->addButton(soupRadio_);
  topologies->addButton(gridInSoupRadio_);
  // The clicked signal comes from the user and not from setChecked, so RedrawRadioButtons can set
  // these buttons without choosing a topology again.
  connect(gridRadio_, &QRadioButton::clicked, this, [this] { ChooseTopology(UnitTopology::Grid); });
  connect(soupRadio_, &QRadioButton::clicked, this, [this] { ChooseTopology(UnitTopology::Soup); });
  connect(gridInSoupRadio_, &QRadioButton::clicked, this, [this] { ChooseTopology(UnitTopology::GridInSoup); });

  // Kept as members because Redraw greys each picture together with the fields of its topology.
  gridPicture_ = PictureOf(UnitTopology::Grid);
  soupPicture_ = PictureOf(UnitTopology::Soup);
  gridInSoupPicture_ = PictureOf(UnitTopology::GridInSoup);

  soupUnits_ = NumberEdit("soupUnits");
  gridRows_ = NumberEdit("gridRows");
  gridColumns_ = NumberEdit("gridColumns");
  gridInSoupRows_ = NumberEdit("gridInSoupRows");
  gridInSoupColumns_ = NumberEdit("gridInSoupColumns");
  for (QLineEdit* edit : {soupUnits_, gridRows_, gridColumns_, gridInSoupRows_, gridInSoupColumns_}) {
    // Runs at every keystroke, with the contents of all controls and not just the edited one. A
    // text refused halfway through typing therefore goes through Handled, which puts the focus on
    // the failing edit and selects its text.
    connect(edit, &QLineEdit::textEdited, this, [this] { Handled(dialog_.ChangeValue(Input())); });
  }
  soupReactionsInExternal_ = new QCheckBox(QStringLiteral("reactions in external unit"));
  soupReactionsInExternal_->setObjectName(QStringLiteral("soupReactionsInExternal"));
  singleUnit_ = new QCheckBox(QStringLiteral("single unit"));
  singleUnit_->setObjectName(QStringLiteral("singleUnit"));
  gridInSoupReactionsInExternal_ = new QCheckBox(QStringLiteral("reactions in external unit"));
  gridInSoupReactionsInExternal_->setObjectName(QStringLiteral("gridInSoupReactionsInExternal"));
  for (QCheckBox* box : {soupReactionsInExternal_, singleUnit_, gridInSoupReactionsInExternal_}) {
    // Uses clicked rather than toggled for the same reason as the edits use textEdited: Redraw
    // sets these boxes too, and toggled would report that as a change.
    connect(box, &QCheckBox::clicked, this, [this] { Handled(dialog_.ChangeValue(Input())); });
  }

  // Lays out a pair of edits as "rows" and "columns", shared by the grid and the grid in soup.
  auto sizes = [](QLineEdit* rows, QLineEdit* columns) {
    auto* row = new QHBoxLayout;
    row->addWidget(rows);
    row->addWidget(new QLabel(QStringLiteral("rows")));
    row->addSpacing(8);
    row->addWidget(columns);
    row->addWidget(new QLabel(QStringLiteral("columns")));
    row->addStretch();
    return row;
  };
  auto* soupFields = new QGridLayout;
  soupFields->addWidget(soupUnits_, 0, 0);
  soupFields->addWidget(new QLabel(QStringLiteral("+1 units")), 0, 1);
  // Spans all three columns, so the long caption does not widen the column of the short units
  // edit.
  soupFields->addWidget(soupReactionsInExternal_, 1, 0, 1, 3);
  soupFields->addWidget(singleUnit_, 2, 0, 1, 3);
  soupFields->setColumnStretch(2, 1);
  auto* gridInSoupFields = new QVBoxLayout;
  gridInSoupFields->addLayout(sizes(gridInSoupRows_, gridInSoupColumns_));
  gridInSoupFields->addWidget(gridInSoupReactionsInExternal_);

  auto* grid = new QGridLayout;
  grid->addWidget(gridRadio_, 0, 0);
  grid->addWidget(gridPicture_, 0, 1);
  grid->addLayout(sizes(gridRows_, gridColumns_), 0, 2);
  grid->addWidget(soupRadio_, 1, 0);
  grid->addWidget(soupPicture_, 1, 1);
  grid->addLayout(soupFields, 1, 2);
  grid->addWidget(gridInSoupRadio_, 2, 0);
  grid->addWidget(gridInSoupPicture_, 2, 1);
  grid->addLayout(gridInSoupFields, 2, 2);
  grid->setColumnStretch(2, 1);
  grid->setVerticalSpacing(10);

  auto* group = new QGroupBox(QStringLiteral("Topology"));
  group->setLayout(grid);
  return group;
}

QWidget* MainWindow::BuildStatisticsGroup() {
  units_ = StatisticsLabel("units");
  compartments_ = StatisticsLabel("compartments");
  metabolites_ = StatisticsLabel("metabolites");
  mobileMetabolites_ = StatisticsLabel("mobileMetabolites");
  steps_ = StatisticsLabel("steps");
  auto* layout = new QGridLayout;
  layout->addWidget(units_, 0, 0);
  layout->addWidget(compartments_, 1, 0);
  layout->addWidget(metabolites_, 2, 0);
  layout->addWidget(mobileMetabolites_, 0, 1);
  layout->addWidget(steps_, 1, 1);
  layout->setHorizontalSpacing(24);
  auto* group = new QGroupBox(QStringLiteral("Extended Zymra model"));
  group->setLayout(layout);
  return group;
}

QWidget* MainWindow::BuildHeterogeneityGroup() {
  entries_ = new QListView;
  entries_->setObjectName(QStringLiteral("entries"));
  entries_->setMinimumWidth(160);
  // Rows of one height spare the view measuring millions of labels.
  entries_->setUniformItemSizes(true);
  entryList_ = new HeterogeneityListModel(dialog_.Panel(), this);
  entries_->setModel(entryList_);
  auto* heading = new QLabel(QStringLiteral("Base Parameters"));
  heading->setBuddy(entries_);
  // The selection model is created by setModel, so this connection must come after it; one made
  // earlier would be to an object the view no longer uses.
  connect(entries_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            const int row = current.row();
            // The row is -1 when there is no current entry. A row that is already selected in the
            // panel needs no work either.
            if (row < 0 || row == dialog_.Panel().Selected()) return;
            dialog_.SelectEntry(row);
            Redraw();
          });

  distributions_ = new QButtonGroup(this);
  auto* radios = new QVBoxLayout;
  // The position of a name becomes its button's id, which ChooseDistribution casts to
  // ScatterDistribution and RedrawRadioButtons casts back. "Normal" has id 2, for example, so the
  // order here must match the values of the enumeration.
  const char* names[] = {"Exact", "Uniform", "Normal", "Pos.Normal"};
  for (int index = 0; index < 4; ++index) {
    auto* radio = new QRadioButton(QString::fromLatin1(names[index]));
    radio->setObjectName(QString::fromLatin1(names[index]));
    distributions_->addButton(radio, index);
    radios->addWidget(radio);
  }
  connect(distributions_, &QButtonGroup::idClicked, this, &MainWindow::ChooseDistribution);

  amplitudeLabel_ = new QLabel(QStringLiteral("Amplitude"));
  amplitude_ = NumberEdit("amplitude");
  // Unlike the size edits, this one has no textEdited handler: typing alone changes nothing in
  // dialog_. The text is handed over when the focus leaves, or along with the Input of another
  // action.
  amplitude_->installEventFilter(this);
  amplitudeLabel_->setBuddy(amplitude_);
  auto* amplitudeRow = new QHBoxLayout;
  amplitudeRow->addWidget(amplitude_);
  amplitudeRow->addWidget(new QLabel(QStringLiteral("%")));
  amplitudeRow->addStretch();
  radios->addSpacing(8);
  radios->addWidget(amplitudeLabel_);
  radios->addLayout(amplitudeRow);
  radios->addStretch();

  auto* layout = new QGridLayout;
  layout->addWidget(heading, 0, 0);
  layout->addWidget(entries_, 1, 0);
  layout->addLayout(radios, 1, 1);
  layout->setColumnStretch(0, 1);
  auto* group = new QGroupBox(QStringLiteral("Parameter heterogeneity"));
  group->setLayout(layout);
  return group;
}

// Opens the base model and fills the window for the first time. False means that opening ended the
// program's work, and the caller must then not run the window.
bool MainWindow::Start(const std::optional<std::string>& path) {
  if (dialog_.Open(path) == MainDialog::Opening::Ended) return false;
  Redraw();
  return true;
}

// The amplitude goes to its entry when the edit loses the focus to another
// control of the window, a click on another list entry included; a message
// box or another window taking the focus does not count.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == amplitude_ && event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      // On a click in the list the focus moves before the list handles the click, so the amplitude
      // is handed over while the old entry is still the selected one.
      Handled(dialog_.LeaveAmplitude(Input()));
    }
  }
  // The event is passed on in every case, so the edit still does its own work on losing the focus.
  return QDialog::eventFilter(watched, event);
}

// Takes the texts as typed, without checking or converting them, and includes the fields of
// topologies not chosen. Judging them is left to dialog_, which names the failing control.
MainDialogInput MainWindow::Input() const {
  MainDialogInput input;
  input.soupUnits = soupUnits_->text().toStdString();
  input.gridRows = gridRows_->text().toStdString();
  input.gridColumns = gridColumns_->text().toStdString();
  input.amplitude = amplitude_->text().toStdString();
  input.gridInSoupRows = gridInSoupRows_->text().toStdString();
  input.gridInSoupColumns = gridInSoupColumns_->text().toStdString();
  input.soupReactionsInExternal = soupReactionsInExternal_->isChecked();
  input.gridInSoupReactionsInExternal = gridInSoupReactionsInExternal_->isChecked();
  input.singleUnit = singleUnit_->isChecked();
  return input;
}

// Covers the six edits that Input reads. A new DialogControl needs its own case here, since
// Handled uses the returned edit at once.
QLineEdit* MainWindow::EditOf(DialogControl control) const {
  switch (control) {
    case DialogControl::SoupUnits:
      return soupUnits_;
    case DialogControl::GridRows:
      return gridRows_;
    case DialogControl::GridColumns:
      return gridColumns_;
    case DialogControl::Amplitude:
      return amplitude_;
    case DialogControl::GridInSoupRows:
      return gridInSoupRows_;
    case DialogControl::GridInSoupColumns:
      return gridInSoupColumns_;
  }
  return nullptr;
}

// The common end of the user's actions: no value means success and a full redraw, a control means
// its text was refused.
void MainWindow::Handled(std::optional<DialogControl> failed) {
  if (!failed) {
    Redraw();
    return;
  }
  // The edits keep what the user typed; the radio buttons show the choices
  // in use, not the ones refused.
  RedrawRadioButtons();
  QLineEdit* edit = EditOf(*failed);
  edit->setFocus(Qt::OtherFocusReason);
  // With the whole text selected, the next key the user types replaces the refused value.
  edit->selectAll();
}

// Brings all controls in line with dialog_, which makes it suitable after any change, large or
// small. The signals sent by the setters used here are not the ones the handlers listen to; the
// list's selection is the exception and is blocked below.
void MainWindow::Redraw() {
  path_->setText(ToQString(dialog_.PathText()));
  baseStatistics_->setText(ToQString(dialog_.BaseStatistics()));

  RedrawRadioButtons();
  SetEnabled({soupPicture_, soupUnits_, soupReactionsInExternal_, singleUnit_},
             dialog_.ControlsEnabled(UnitTopology::Soup));
  SetEnabled({gridPicture_, gridRows_, gridColumns_}, dialog_.ControlsEnabled(UnitTopology::Grid));
  SetEnabled({gridInSoupPicture_, gridInSoupRows_, gridInSoupColumns_, gridInSoupReactionsInExternal_},
             dialog_.ControlsEnabled(UnitTopology::GridInSoup));

  // These are the values dialog_ holds, not a copy of what the controls show. The check boxes take
  // them at once, while an edit with the focus keeps its own text.
  const MainDialogInput written = dialog_.Written();
  WriteEdit(soupUnits_, written.soupUnits);
  WriteEdit(gridRows_, written.gridRows);
  WriteEdit(gridColumns_, written.gridColumns);
  WriteEdit(gridInSoupRows_, written.gridInSoupRows);
  WriteEdit(gridInSoupColumns_, written.gridInSoupColumns);
  soupReactionsInExternal_->setChecked(written.soupReactionsInExternal);
  gridInSoupReactionsInExternal_->setChecked(written.gridInSoupReactionsInExternal);
  singleUnit_->setChecked(written.singleUnit);

  const StatisticsTexts& statistics = dialog_.Statistics();
  units_->setText(ToQString(statistics.units));
  compartments_->setText(ToQString(statistics.compartments));
  metabolites_->setText(ToQString(statistics.metabolites));
  mobileMetabolites_->setText(ToQString(statistics.mobileMetabolites));
  steps_->setText(ToQString(statistics.steps));

  const HeterogeneityPanel& panel = dialog_.Panel();
  QItemSelectionModel* selection = entries_->selectionModel();
  // A reset makes the view lose its current entry and scroll position, so it is done only when the
  // panel's fill count differs from the one last listed, and not at each redraw.
  if (panel.Fills() != listedFills_) {
    listedFills_ = panel.Fills();
    QSignalBlocker blocker(selection);
    entryList_->Reset();
  }
  // After a reset the view has no current entry and its row is -1, so with entry 4 selected in the
  // panel the two differ and row 4 is made current again. The blocker keeps this move from
  // reaching the handler as if the user had made it.
  if (entries_->currentIndex().row() != panel.Selected()) {
    QSignalBlocker blocker(selection);
    entries_->setCurrentIndex(entryList_->index(panel.Selected()));
  }
  amplitudeLabel_->setText(ToQString(panel.AmplitudeLabel()));
  amplitudeLabel_->setEnabled(panel.AmplitudeEnabled());
  amplitude_->setEnabled(panel.AmplitudeEnabled());
  WriteEdit(amplitude_, written.amplitude);
}

// Also called by Handled after a refusal, to take back the button the user just clicked. In an
// exclusive group, unchecking the checked button has no effect, and checking another one unchecks
// it. Going from grid back to soup, the false for grid is ignored and the true for soup moves the
// mark.
void MainWindow::RedrawRadioButtons() {
  const UnitTopology topology = dialog_.Topology();
  gridRadio_->setChecked(topology == UnitTopology::Grid);
  soupRadio_->setChecked(topology == UnitTopology::Soup);
  gridInSoupRadio_->setChecked(topology == UnitTopology::GridInSoup);
  distributions_->button(static_cast<int>(dialog_.Panel().Distribution()))->setChecked(true);
}

// Hands over the controls' contents along with the choice, so text still waiting in an edit
// reaches dialog_ in the same step.
void MainWindow::ChooseTopology(UnitTopology topology) { Handled(dialog_.ChooseTopology(topology, Input())); }

void MainWindow::ChooseDistribution(int index) {
  Handled(dialog_.ChooseDistribution(static_cast<ScatterDistribution>(index), Input()));
}

void MainWindow::Create() {
  const MainDialog::CreateResult result = dialog_.Create(Input());
  if (result.outcome == MainDialog::CreateOutcome::Finished) {
    // Set before accept, so that a reject arriving from then on closes without asking.
    finished_ = true;
    accept();
    return;
  }
  // Reached when creation did not finish, and the window stays open. With a failed control the
  // user is led to it; without one the window is just redrawn.
  Handled(result.failed);
}

// Cancel, Escape and the window's close button all arrive here, as QDialog turns the latter two
// into reject. If the user does not confirm, nothing is called and the window stays. Once
// finished_ is set, the question is skipped.
void MainWindow::reject() {
  if (finished_ || dialog_.ConfirmCancel()) QDialog::reject();
}

void MainWindow::ShowAbout() {
  // Lives on the stack and runs modally, so it is gone before its parent window can be.
  AboutBox about(this);
  about.exec();
}

}  // namespace plexa::desktop
