#include <QApplication>
#include <QStringList>

#include "app/defaults_file.h"
#include "desktop/main_window.h"
#include "desktop/program_icon.h"
#include "desktop/qt_message_sink.h"
#include "desktop/qt_user_dialogs.h"
#include "app/run_context.h"

// plexa-desktop [BASE.zym]: the window that builds a multi-unit model. With
// an argument, that file is the base model; without one, the window asks.
int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("plexa"));
  QApplication::setApplicationName(QStringLiteral("plexa-desktop"));
  QApplication::setWindowIcon(plexa::desktop::ProgramIcon());

  plexa::desktop::QtMessageSink messages;
  plexa::RunContext context(messages);
  plexa::ReadDefaultsFile(plexa::DefaultsFilePath(), context.defaults);
  plexa::desktop::QtUserDialogs dialogs;
  {
    plexa::desktop::MainWindow window(context, dialogs);
    messages.SetParentWidget(&window);
    const QStringList arguments = QApplication::arguments();
    std::optional<std::string> path;
    if (arguments.size() > 1) path = arguments[1].toStdString();
    if (window.Start(path)) window.exec();
  }
  return 0;
}
