#include "desktop/qt_user_dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSettings>
#include <QTimer>
#include <exception>
#include <thread>

#include "desktop/mobility_window.h"

namespace plexa::desktop {
namespace {

const QString kZymFilter = QStringLiteral("Zymra Files (*.zym);;All Files (*)");
const QString kLastBaseFolderKey = QStringLiteral("lastBaseFolder");

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QMessageBox::Icon BoxIcon(DialogIcon icon) {
  switch (icon) {
    case DialogIcon::Warning:
    case DialogIcon::Exclamation:
      return QMessageBox::Warning;
    case DialogIcon::Information:
      return QMessageBox::Information;
    case DialogIcon::Question:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

// The progress display of work that cannot be interrupted: neither Escape
// nor the close button hides it before the work is done, so the window
// under it never takes input while the work changes its document.
class WorkProgressDialog final : public QProgressDialog {
 public:
  WorkProgressDialog(const QString& text, QWidget* parent) : QProgressDialog(text, QString(), 0, 0, parent) {}

  void reject() override {}

 protected:
  void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

FilePromptResult RunFileDialog(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted) return {FilePromptResult::Outcome::Cancelled, {}};
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty() || files.front().isEmpty()) return {FilePromptResult::Outcome::Failed, {}};
  return {FilePromptResult::Outcome::Chosen, files.front().toStdString()};
}

}  // namespace

// The prompt starts in the folder of the base file chosen last time.
FilePromptResult QtUserDialogs::PromptBaseFile() {
  QSettings settings;
  QFileDialog dialog(parent_, QStringLiteral("Open Base Zymra File"), settings.value(kLastBaseFolderKey).toString(),
                     kZymFilter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // A name that does not exist may be typed in.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("zym"));
  FilePromptResult result = RunFileDialog(dialog);
  if (result.outcome == FilePromptResult::Outcome::Chosen) {
    settings.setValue(kLastBaseFolderKey, QFileInfo(ToQString(result.path)).absolutePath());
  }
  return result;
}

FilePromptResult QtUserDialogs::PromptOutputFile(const std::string& startDirectory) {
  QFileDialog dialog(parent_, QStringLiteral("Save As"), ToQString(startDirectory), kZymFilter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("zym"));
  return RunFileDialog(dialog);
}

bool QtUserDialogs::AskYesNo(std::string_view text, DialogIcon icon) {
  QMessageBox box(BoxIcon(icon), QStringLiteral("Plexa"), ToQString(text), QMessageBox::Yes | QMessageBox::No,
                  parent_);
  // Every question asks before something is lost or risked; Enter must not
  // answer it.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void QtUserDialogs::ShowMessage(std::string_view text, DialogIcon icon) {
  QMessageBox box(BoxIcon(icon), QStringLiteral("Plexa"), ToQString(text), QMessageBox::Ok, parent_);
  box.exec();
}

bool QtUserDialogs::RunMobilityDialog(MobilityDialog& dialog) {
  MobilityWindow window(dialog, parent_);
  return window.exec() == QDialog::Accepted;
}

// The window keeps redrawing while the work runs on a thread of its own;
// the progress dialog is modal, so nothing else can start meanwhile. Messages the core shows from that thread reach the user
// through the message sink, which hands them to this thread.
void QtUserDialogs::RunLongTask(std::string_view caption, const LongTask& task) {
  WorkProgressDialog progress(ToQString(caption), parent_);
  progress.setWindowTitle(QStringLiteral("Plexa"));
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setMinimumDuration(0);
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  progress.show();

  QEventLoop loop;
  std::exception_ptr failure;
  const QString heading = ToQString(caption);
  const BuildProgress report = [&progress, heading](std::string_view phase) {
    const QString text = heading + QStringLiteral("\n") + ToQString(phase);
    QMetaObject::invokeMethod(&progress, [&progress, text] { progress.setLabelText(text); }, Qt::QueuedConnection);
  };
  std::thread worker([&] {
    try {
      task(report);
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();

  QApplication::restoreOverrideCursor();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace plexa::desktop
