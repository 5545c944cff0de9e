/*
 * Looks for the help page in two places, turns the path found into a file URL and passes it to the
 * desktop's viewer. Both ways to fail end in a message.
 */
#include "desktop/help_page.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace plexa::desktop {
namespace {

const QString kPageName = QStringLiteral("desktop-help.html");

QString FindHelpPage() {
  // The path starts at the program's own folder, so an installation moved as a whole still finds
  // its page.
  const QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/doc/plexa/") + kPageName;
  const QString sourceTree = QStringLiteral(PLEXA_DOCS_DIR "/") + kPageName;
  // The installed page wins over the one in the source tree. Cleaning turns /opt/bin/../share into
  // /opt/share, which reads better in the message.
  for (const QString& candidate : {installed, sourceTree}) {
    if (QFileInfo::exists(candidate)) return QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
  }
  return {};
}

}  // namespace

void OpenHelpPage(QWidget* parent, const char* section) {
  const QString page = FindHelpPage();
  if (page.isEmpty()) {
    QMessageBox::information(parent, QStringLiteral("Plexa Help"),
                             QStringLiteral("The help page %1 is not installed; it ships in the docs folder of "
                                            "Plexa's sources.")
                                 .arg(kPageName));
    return;
  }
  QUrl url = QUrl::fromLocalFile(page);
  // Set apart from the path, the section becomes the part after the # sign.
  if (section) url.setFragment(QString::fromLatin1(section));
  if (QDesktopServices::openUrl(url)) return;
  QMessageBox::information(parent, QStringLiteral("Plexa Help"),
                           QStringLiteral("No program to show web pages was found. The help page is\n%1").arg(page));
}

}  // namespace plexa::desktop
