#include "desktop/qt_message_sink.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QThread>

namespace plexa::desktop {
namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Warning:
    case MessageIcon::Exclamation:
      return QMessageBox::Warning;
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Question:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

// Runs show on the user-interface thread and returns its answer.
template <typename Show>
auto OnInterfaceThread(Show show) {
  if (QThread::currentThread() == qApp->thread()) return show();
  decltype(show()) answer{};
  QMetaObject::invokeMethod(qApp, [&] { answer = show(); }, Qt::BlockingQueuedConnection);
  return answer;
}

int ShowBox(QWidget* parent, const QString& title, std::string_view text, QMessageBox::Icon icon,
            QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, title, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), buttons, parent);
  return box.exec();
}

}  // namespace

void QtMessageSink::ShowWarningText(std::string_view text) {
  OnInterfaceThread([&] { return ShowBox(parent_, "Plexa", text, QMessageBox::Warning, QMessageBox::Ok); });
}

void QtMessageSink::ShowResourceMessage(std::string_view text, MessageIcon icon) {
  OnInterfaceThread([&] { return ShowBox(parent_, "Plexa", text, BoxIcon(icon), QMessageBox::Ok); });
}

void QtMessageSink::ShowFileIoWarning(std::string_view text) {
  OnInterfaceThread([&] {
    return ShowBox(parent_, "Zymra File I/O warning", text, QMessageBox::Information, QMessageBox::Ok);
  });
}

bool QtMessageSink::AskYesNo(std::string_view text) {
  return OnInterfaceThread([&] {
    return ShowBox(parent_, "Plexa", text, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
  });
}

}  // namespace plexa::desktop
