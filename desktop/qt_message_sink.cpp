/*
 * Runs a message or yes/no box on the application's thread, whichever thread asks, and hands the
 * pressed button back. Both methods wrap ShowBox in a lambda for OnInterfaceThread, which returns
 * once the box is closed.
 */
#include "desktop/qt_message_sink.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QThread>

namespace plexa::desktop {
namespace {

QMessageBox::Icon BoxIcon(Severity severity) {
  switch (severity) {
    case Severity::Error:
      return QMessageBox::Critical;
    case Severity::Warning:
      return QMessageBox::Warning;
    case Severity::Note:
      return QMessageBox::Information;
  }
  return QMessageBox::NoIcon;
}

// Runs show on the user-interface thread and returns its answer.
template <typename Show>
int OnInterfaceThread(Show show) {
  // Shown directly here, since a blocking queued call to the caller's own thread would deadlock.
  if (QThread::currentThread() == qApp->thread()) return show();
  int answer = 0;
  // The lambda may capture by reference: answer and the caller's text outlive it because the
  // caller blocks until show returns.
  QMetaObject::invokeMethod(qApp, [&] { answer = show(); }, Qt::BlockingQueuedConnection);
  return answer;
}

int ShowBox(QWidget* parent, std::string_view text, QMessageBox::Icon icon, QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, QStringLiteral("Plexa"), QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                  buttons, parent);
  return box.exec();
}

}  // namespace

void QtMessageSink::Show(Severity severity, std::string_view text) {
  OnInterfaceThread([&] { return ShowBox(parent_, text, BoxIcon(severity), QMessageBox::Ok); });
}

bool QtMessageSink::AskYesNo(std::string_view text) {
  return OnInterfaceThread([&] {
           return ShowBox(parent_, text, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No);
         }) == QMessageBox::Yes;
}

}  // namespace plexa::desktop
