// The desktop program end to end: the real main window, mobility dialog,
// message boxes and progress dialog, driven by Qt Test on the offscreen
// platform. Only the two file prompts answer from the script.

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <clocale>
#include <deque>
#include <functional>

#include "desktop/main_window.h"
#include "desktop/mobility_window.h"
#include "desktop/qt_message_sink.h"
#include "desktop/qt_user_dialogs.h"
#include "app/run_context.h"

namespace plexa::desktop {
namespace {

// The window and the command line both start from this file, which is what makes their outputs
// comparable.
const QString kExample = QStringLiteral(PLEXA_SOURCE_DIR "/examples/glycolysis.zym");

// Stands in for the file choosers, which would otherwise wait for a person; message boxes still
// come from the base class. A test queues the answers before the click that asks for them, because
// the prompt is answered while that click is still running.
class ScriptedFilePrompts final : public QtUserDialogs {
 public:
  FilePromptResult PromptBaseFile() override { return {FilePromptResult::Outcome::Chosen, kExample.toStdString()}; }
  // The outputs in turn, then Cancel.
  FilePromptResult PromptOutputFile(const std::string&) override {
    // Counted before the queue is looked at, so a cancelled prompt counts too. Tests use the
    // number to show that no prompt, or a second one, came up.
    ++outputPrompts;
    if (outputs.empty()) return {FilePromptResult::Outcome::Cancelled, {}};
    FilePromptResult next = outputs.front();
    outputs.pop_front();
    return next;
  }

  std::deque<FilePromptResult> outputs;
  int outputPrompts = 0;
};

// Runs action on the next modal dialog of type Dialog once it shows.
template <typename Dialog>
void OnNextModal(std::function<void(Dialog*)> action) {
  // A modal dialog blocks the call that opens it and runs its own event loop, so the answer has to
  // be armed before the click that opens the dialog. The timer fires inside that loop and looks
  // every 10 ms for the dialog.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    // The cast gives null when no modal dialog is open or when it is of another type; the timer
    // then keeps polling.
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    // Stopped before the action runs, because the action may open a dialog or process events
    // itself, and a second timeout would then run it again. The timer is in the middle of its own
    // signal here, so it is deleted later and not at once.
    timer->stop();
    timer->deleteLater();
    action(dialog);
  });
  timer->start(10);
}

// Answers the next message box with button, keeping its text.
void AnswerNextMessage(QMessageBox::StandardButton button, QString* text = nullptr) {
  // Both pointers are used only when the box appears, so the string behind text has to outlive the
  // click or key press that brings it up. The text is copied before the button closes the box.
  OnNextModal<QMessageBox>([button, text](QMessageBox* box) {
    if (text) *text = box->text();
    box->button(button)->click();
  });
}

template <typename Widget>
Widget* Find(QWidget* parent, const QString& name) {
  // Searches all descendants by object name. A wrong name aborts the run and prints that name, so
  // callers can use the result without a null check.
  auto* widget = parent->findChild<Widget*>(name);
  if (widget == nullptr) qFatal("no widget %s", qPrintable(name));
  return widget;
}

// Sends real key events, so the edit's own checks run as they would for a user. Selecting
// everything first makes the new text replace the old one, and taking the focus lets the edit that
// had it before finish its input.
void Type(QWidget* parent, const QString& edit, const QString& text) {
  auto* line = Find<QLineEdit>(parent, edit);
  line->setFocus();
  line->selectAll();
  QTest::keyClicks(line, text);
}

// Looks for the common button base class, so push buttons, radio buttons and check boxes can all
// be clicked by name.
void Click(QWidget* parent, const QString& name) { QTest::mouseClick(Find<QAbstractButton>(parent, name), Qt::LeftButton); }

// Opened without text translation, so that comparisons see the exact bytes, line ends included. A
// file that cannot be opened reads as empty.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace

// Each test gets a new window and a new prompt script, while the message sink, the context and the
// temporary folder live for the whole run. Most tests build a model through the window and compare
// the saved file with one that the command line makes from the same choices.
class DesktopEndToEndTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls initTestCase once, and init and cleanup around each test. It finds all of them,
  // and the tests, through the meta-object, so a new test has to be declared among these private
  // slots.
  void initTestCase();
  void init();
  void cleanup();

  void gridMatchesTheCommandLine();
  void gridMatchesTheCommandLineInACommaLocale();
  void soupMatchesTheCommandLine();
  void gridInSoupMatchesTheCommandLine();
  void cancelledSaveThenNoExtendsAgain();
  void invalidEditKeepsTheFocusAndBuildsNothing();
  void failedSaveShowsTheDocumentsMessage();
  void enterCreatesAfterCancelHadTheFocus();

 private:
  // Marks Glc mobile with rate 0.5 on the first page of the mobility
  // dialog and Pyr_ext with rate 2 on the second; lets HK(k) vary by
  // Uniform 20 %.
  void ChooseMobilityAndScatter();
  void BuildGridAndCompare();
  void TickOnPage(MobilityWindow* dialog, const QString& name, const QString& rate);
  void CreateInto(const QString& output);
  // Runs plexa build on the example with the same choices.
  QByteArray CommandLineBuild(const QStringList& topology);

  // Declared before context_, which is constructed from it; members are initialised in the order
  // of their declaration.
  QtMessageSink messages_;
  RunContext context_{messages_};
  // Shared by all tests, so output names such as window.zym are used again and written over. The
  // folder is removed together with this object.
  QTemporaryDir folder_;
  ScriptedFilePrompts* prompts_ = nullptr;
  MainWindow* window_ = nullptr;
};

void DesktopEndToEndTest::initTestCase() {
  QVERIFY(folder_.isValid());
  // No defaults file: this process and plexa build start from the built-in
  // defaults.
  qputenv("XDG_CONFIG_HOME", folder_.path().toUtf8());
}

// The window receives the prompts by reference, so they are made first.
void DesktopEndToEndTest::init() {
  prompts_ = new ScriptedFilePrompts;
  window_ = new MainWindow(context_, *prompts_);
  messages_.SetParentWidget(window_);
  QVERIFY(window_->Start());
  window_->show();
  // Focus and key events reach the widgets reliably only once the window is active, and nearly
  // every test types into an edit.
  QVERIFY(QTest::qWaitForWindowActive(window_));
}

// Qt Test also runs this after a failed test. The window goes first because it was built with a
// reference to the prompts.
void DesktopEndToEndTest::cleanup() {
  delete window_;
  delete prompts_;
}

// Finds the row by the metabolite's name, so the tests do not depend on the order of the rows. The
// rate edit has to be disabled until its box is ticked. A failed check returns from this helper
// only; the failure is recorded, but the calling test runs on.
void DesktopEndToEndTest::TickOnPage(MobilityWindow* dialog, const QString& name, const QString& rate) {
  for (int j = 0; j < 10; ++j) {
    if (Find<QLineEdit>(dialog, QStringLiteral("name%1").arg(j))->text() != name) continue;
    auto* rateEdit = Find<QLineEdit>(dialog, QStringLiteral("rate%1").arg(j));
    QVERIFY(!rateEdit->isEnabled());
    Click(dialog, QStringLiteral("mobile%1").arg(j));
    QVERIFY(rateEdit->isEnabled());
    Type(dialog, rateEdit->objectName(), rate);
    return;
  }
  QFAIL(qPrintable(name + " is not on this page"));
}

// The dialog's part is armed first and runs inside the click on the mobility button, which returns
// only when the dialog closes. That is why the lambda may capture locals by reference, and why
// seen can tell afterwards whether the dialog came up at all.
void DesktopEndToEndTest::ChooseMobilityAndScatter() {
  bool seen = false;
  OnNextModal<MobilityWindow>([&](MobilityWindow* dialog) {
    seen = true;
    TickOnPage(dialog, QStringLiteral("Glc"), QStringLiteral("0.5"));
    Click(dialog, QStringLiteral("more"));
    // The second page holds the three last of the thirteen metabolites.
    QVERIFY(!Find<QLineEdit>(dialog, QStringLiteral("name3"))->isVisible());
    TickOnPage(dialog, QStringLiteral("Pyr_ext"), QStringLiteral("2"));
    // Ends the dialog and so lets the click that opened it return.
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  Click(window_, QStringLiteral("mobility"));
  QVERIFY(seen);
  QCOMPARE(Find<QLabel>(window_, QStringLiteral("mobileMetabolites"))->text(), QStringLiteral("2 mobile metabolites"));

  auto* entries = Find<QListView>(window_, QStringLiteral("entries"));
  QAbstractItemModel* list = entries->model();
  // Asks for all matches, so the size check also shows that the label occurs just once in the
  // list.
  const QModelIndexList items =
      list->match(list->index(0, 0), Qt::DisplayRole, QStringLiteral("HK(k)"), -1, Qt::MatchExactly);
  QCOMPARE(items.size(), 1);
  // The click goes to a point in the viewport, so the entry has to be scrolled into view first or
  // the click would miss it.
  entries->scrollTo(items.front());
  QTest::mouseClick(entries->viewport(), Qt::LeftButton, {}, entries->visualRect(items.front()).center());
  QCOMPARE(entries->currentIndex(), items.front());
  Click(window_, QStringLiteral("Uniform"));
  QVERIFY(Find<QLineEdit>(window_, QStringLiteral("amplitude"))->isEnabled());
  // The amplitude is stored when Create takes the focus from its edit.
  Type(window_, QStringLiteral("amplitude"), QStringLiteral("20"));
}

// Queues one answer and presses Create. A finished save hides the window and leaves the result
// Accepted. Answers queued earlier are used up first, which the test of the failed save relies on.
void DesktopEndToEndTest::CreateInto(const QString& output) {
  prompts_->outputs.push_back({FilePromptResult::Outcome::Chosen, output.toStdString()});
  Click(window_, QStringLiteral("create"));
  QVERIFY(!window_->isVisible());
  QCOMPARE(window_->result(), int(QDialog::Accepted));
}

// The options have to mirror ChooseMobilityAndScatter: Glc at 0.5, Pyr_ext at 2 and HK(k) uniform
// by 20. A change on one side alone makes the comparisons fail.
QByteArray DesktopEndToEndTest::CommandLineBuild(const QStringList& topology) {
  const QString output = folder_.filePath(QStringLiteral("command-line.zym"));
  QStringList arguments{QStringLiteral("build"), kExample, output};
  arguments << topology << QStringLiteral("--mobile") << QStringLiteral("Glc=0.5") << QStringLiteral("--mobile")
            << QStringLiteral("Pyr_ext=2") << QStringLiteral("--scatter") << QStringLiteral("HK(k)=uniform:20");
  QProcess plexa;
  // The child inherits this process's environment, and with it the configuration folder set in
  // initTestCase. Only the locale is replaced, so that the reference output stays the same when
  // the window runs in another one.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  plexa.setProcessEnvironment(environment);
  plexa.start(QStringLiteral(PLEXA_BINARY_DIR "/bin/plexa"), arguments);
  if (!plexa.waitForFinished(60000) || plexa.exitCode() != 0) qWarning() << plexa.readAllStandardError();
  return ReadAll(output);
}

void DesktopEndToEndTest::gridMatchesTheCommandLine() { BuildGridAndCompare(); }

// The window types, shows and writes numbers in the C syntax whatever the
// locale; the command line runs in the C locale.
void DesktopEndToEndTest::gridMatchesTheCommandLineInACommaLocale() {
  // The locale may not be installed on a machine; the test is then skipped, not failed.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) QSKIP("no de_DE.UTF-8 locale");
  QCOMPARE(QString::fromLatin1(std::localeconv()->decimal_point), QStringLiteral(","));
  BuildGridAndCompare();
  // The locale belongs to the whole process, so it is put back for the tests that follow. This
  // line is reached even if a check inside BuildGridAndCompare fails, since that returns only from
  // the helper.
  std::setlocale(LC_ALL, "C");
}

void DesktopEndToEndTest::BuildGridAndCompare() {
  Type(window_, QStringLiteral("gridRows"), QStringLiteral("3"));
  Type(window_, QStringLiteral("gridColumns"), QStringLiteral("4"));
  // The focus is still in the columns edit at this point, so the label has to follow the typing: 3
  // * 4 = 12.
  QCOMPARE(Find<QLabel>(window_, QStringLiteral("units"))->text(), QStringLiteral("12 units"));
  ChooseMobilityAndScatter();
  const QString output = folder_.filePath(QStringLiteral("window.zym"));
  CreateInto(output);
  const QByteArray written = ReadAll(output);
  QVERIFY(written.contains("Title=Glycolysis with ATP and NAD cycles [multi-unit]\n"));
  // The scattered HK(k) values are random draws, so equal bytes also mean that window and command
  // line draw the same numbers in the same order.
  QCOMPARE(written, CommandLineBuild({QStringLiteral("--grid"), QStringLiteral("3x4")}));
}

// Choosing a topology enables its own edits and disables those of the others. Five units and the
// external one give 6; letting the reactions run in the external unit changes the steps, not the
// number of units.
void DesktopEndToEndTest::soupMatchesTheCommandLine() {
  Click(window_, QStringLiteral("soup"));
  QVERIFY(Find<QLineEdit>(window_, QStringLiteral("soupUnits"))->isEnabled());
  QVERIFY(!Find<QLineEdit>(window_, QStringLiteral("gridRows"))->isEnabled());
  Type(window_, QStringLiteral("soupUnits"), QStringLiteral("5"));
  Click(window_, QStringLiteral("soupReactionsInExternal"));
  QCOMPARE(Find<QLabel>(window_, QStringLiteral("units"))->text(), QStringLiteral("6 units"));
  ChooseMobilityAndScatter();
  const QString output = folder_.filePath(QStringLiteral("window.zym"));
  CreateInto(output);
  QCOMPARE(ReadAll(output), CommandLineBuild({QStringLiteral("--soup"), QStringLiteral("5"),
                                              QStringLiteral("--reactions-in-external")}));
}

// Two rows of three cells plus the surrounding medium: 2 * 3 + 1 = 7 units.
void DesktopEndToEndTest::gridInSoupMatchesTheCommandLine() {
  Click(window_, QStringLiteral("gridInSoup"));
  Type(window_, QStringLiteral("gridInSoupRows"), QStringLiteral("2"));
  Type(window_, QStringLiteral("gridInSoupColumns"), QStringLiteral("3"));
  QCOMPARE(Find<QLabel>(window_, QStringLiteral("units"))->text(), QStringLiteral("7 units"));
  ChooseMobilityAndScatter();
  const QString output = folder_.filePath(QStringLiteral("window.zym"));
  CreateInto(output);
  QCOMPARE(ReadAll(output), CommandLineBuild({QStringLiteral("--grid-in-soup"), QStringLiteral("2x3")}));
}

// No output is queued, so the prompt answers Cancel and the window asks whether to leave. After
// No, the extended model has taken the place of the base, and the second Create extends it once
// more, which is why the saved title carries the suffix twice.
void DesktopEndToEndTest::cancelledSaveThenNoExtendsAgain() {
  QString question;
  AnswerNextMessage(QMessageBox::No, &question);
  Click(window_, QStringLiteral("create"));
  QCOMPARE(question, QStringLiteral("Exiting without saving?"));
  QVERIFY(window_->isVisible());
  // The list now shows the extended model's entries.
  QAbstractItemModel* list = Find<QListView>(window_, QStringLiteral("entries"))->model();
  const QString first = list->data(list->index(0, 0)).toString();
  // The first entry is the volume of the first compartment, now that of cell 1,1.
  QVERIFY(first.endsWith(QStringLiteral("_1,1)")));
  const Model& extended = window_->Dialog().Document().model;
  QCOMPARE(extended.title, std::string("Glycolysis with ATP and NAD cycles [multi-unit]"));
  QCOMPARE(first, QString::fromStdString("V(" + extended.compartments[0].name + ")"));
  // The list and the panel behind it have to agree after the model was exchanged: in their length,
  // and at the last index in the label.
  QCOMPARE(list->rowCount(), int(window_->Dialog().Panel().EntryCount()));
  const int last = list->rowCount() - 1;
  QCOMPARE(list->data(list->index(last, 0)).toString(),
           QString::fromStdString(window_->Dialog().Panel().Entry(last).label));

  const QString output = folder_.filePath(QStringLiteral("twice.zym"));
  CreateInto(output);
  QVERIFY(ReadAll(output).contains("Title=Glycolysis with ATP and NAD cycles [multi-unit] [multi-unit]\n"));
}

void DesktopEndToEndTest::invalidEditKeepsTheFocusAndBuildsNothing() {
  QString message;
  AnswerNextMessage(QMessageBox::Ok, &message);
  // The message box comes up while the key is being typed, so its answer is armed before.
  // Afterwards the focus is still in the edit and the unit label keeps its last valid count.
  Type(window_, QStringLiteral("gridRows"), QStringLiteral("0"));
  QCOMPARE(message, QStringLiteral("Please enter an integer between 1 and 1024."));
  QCOMPARE(window_->focusWidget(), Find<QLineEdit>(window_, QStringLiteral("gridRows")));
  QCOMPARE(Find<QLabel>(window_, QStringLiteral("units"))->text(), QStringLiteral("2 units"));

  // The edit still holds 0, so Create brings up a message again and never gets as far as the file
  // prompt.
  AnswerNextMessage(QMessageBox::Ok, &message);
  Click(window_, QStringLiteral("create"));
  QVERIFY(window_->isVisible());
  QCOMPARE(prompts_->outputPrompts, 0);

  // Escape asks before the window closes; No keeps it.
  AnswerNextMessage(QMessageBox::No, &message);
  // A valid number goes in first, so that the one armed answer is left for the question that
  // Escape brings up.
  Type(window_, QStringLiteral("gridRows"), QStringLiteral("2"));
  QTest::keyClick(window_, Qt::Key_Escape);
  QCOMPARE(message, QStringLiteral("Exiting without saving?"));
  QVERIFY(window_->isVisible());
}

// The save runs on a worker thread; the document's message about the
// failure reaches the user as a message box of the interface thread.
// A failed save keeps the window and the built model: one message names
// the file and the cause, and the user chooses again.
void DesktopEndToEndTest::failedSaveShowsTheDocumentsMessage() {
  QString message;
  AnswerNextMessage(QMessageBox::Ok, &message);
  // The subfolder is never created, so opening the file fails with the system's message for a
  // missing path.
  const QString missing = folder_.filePath(QStringLiteral("missing/window.zym"));
  // This path is first in the queue and CreateInto adds the good one behind it. A single click on
  // Create therefore uses both: the first save fails, the message is confirmed, and the second
  // prompt gets a path that works.
  prompts_->outputs.push_back({FilePromptResult::Outcome::Chosen, missing.toStdString()});
  const QString output = folder_.filePath(QStringLiteral("second-choice.zym"));
  CreateInto(output);
  QCOMPARE(message, QStringLiteral("The extended model could not be saved to ") + missing +
                        QStringLiteral(":\nNo such file or directory.\nChoose another file, or cancel."));
  QCOMPARE(prompts_->outputPrompts, 2);
  QVERIFY(!QFile::exists(missing));
  QVERIFY(ReadAll(output).contains("Title=Glycolysis with ATP and NAD cycles [multi-unit]\n"));
}

// Create stays the default button: once Cancel has had the focus, Enter
// in an edit still creates, and does not ask to leave.
void DesktopEndToEndTest::enterCreatesAfterCancelHadTheFocus() {
  auto* buttons = window_->findChild<QDialogButtonBox*>();
  buttons->button(QDialogButtonBox::Cancel)->setFocus();
  // Makes sure that Cancel really had the focus; without that the test would show nothing.
  QCOMPARE(QApplication::focusWidget(), buttons->button(QDialogButtonBox::Cancel));
  auto* rows = Find<QLineEdit>(window_, QStringLiteral("gridRows"));
  rows->setFocus();
  const QString output = folder_.filePath(QStringLiteral("enter.zym"));
  prompts_->outputs.push_back({FilePromptResult::Outcome::Chosen, output.toStdString()});
  // Return in a line edit goes on to the dialog's default button. Had Cancel become the default,
  // the output prompt would not have been reached.
  QTest::keyClick(rows, Qt::Key_Return);
  QCOMPARE(prompts_->outputPrompts, 1);
  QVERIFY(QFile::exists(output));
  QCOMPARE(window_->result(), int(QDialog::Accepted));
}

}  // namespace plexa::desktop

// Supplies main with a QApplication and runs the test slots. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(plexa::desktop::DesktopEndToEndTest)
#include "desktop_end_to_end_test.moc"
