// plexa-desktop-screenshots FOLDER: renders the main window with the
// glycolysis example loaded, the mobility dialog and the About box to PNG
// files in FOLDER. scripts/screenshots.sh runs it on the offscreen platform.

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QDir>
#include <QScopeGuard>
#include <QLineEdit>
#include <QListView>
#include <QStyleFactory>
#include <QTimer>

#include "app/mobility_dialog.h"
#include "desktop/about_box.h"
#include "desktop/main_window.h"
#include "desktop/mobility_window.h"
#include "desktop/program_icon.h"
#include "desktop/qt_user_dialogs.h"
#include "app/run_context.h"

namespace plexa::desktop {
namespace {

const QString kExample = QStringLiteral(PLEXA_SOURCE_DIR "/examples/glycolysis.zym");

bool Save(QWidget& widget, const QString& folder, const char* name) {
  widget.show();
  QApplication::processEvents();
  const QString path = folder + QLatin1Char('/') + QLatin1String(name);
  if (widget.grab().save(path)) return true;
  qCritical("cannot write %s", qPrintable(path));
  return false;
}

void Type(QWidget& parent, const char* edit, const QString& text) {
  auto* line = parent.findChild<QLineEdit*>(QLatin1String(edit));
  line->setText(text);
  emit line->textEdited(text);
}

// Ticks metabolite name on the shown page of a mobility window.
void Tick(MobilityWindow& window, const QString& name, const QString& rate) {
  for (int j = 0; j < MobilityDialog::kRowsPerPage; ++j) {
    if (window.findChild<QLineEdit*>(QStringLiteral("name%1").arg(j))->text() != name) continue;
    window.findChild<QAbstractButton*>(QStringLiteral("mobile%1").arg(j))->click();
    window.findChild<QLineEdit*>(QStringLiteral("rate%1").arg(j))->setText(rate);
  }
}

// The example as a user would set it up: a 4 x 4 grid exchanging glucose,
// with the hexokinase rate varying from cell to cell.
void SetUpExample(MainWindow& window) {
  Type(window, "gridRows", QStringLiteral("4"));
  Type(window, "gridColumns", QStringLiteral("4"));
  QTimer::singleShot(0, [] {
    auto* mobility = qobject_cast<MobilityWindow*>(QApplication::activeModalWidget());
    Tick(*mobility, QStringLiteral("Glc"), QStringLiteral("0.5"));
    mobility->accept();
  });
  window.findChild<QAbstractButton*>(QStringLiteral("mobility"))->click();
  auto* entries = window.findChild<QListView*>(QStringLiteral("entries"));
  QAbstractItemModel* list = entries->model();
  entries->setCurrentIndex(
      list->match(list->index(0, 0), Qt::DisplayRole, QStringLiteral("HK(k)"), 1, Qt::MatchExactly).front());
  window.findChild<QAbstractButton*>(QStringLiteral("Uniform"))->click();
}

int Run(const QString& folder) {
  // The pictures show the window alone: the core's messages go nowhere.
  SilentMessageSink silent;
  RunContext context(silent);
  // The window shows the base file's path: a plain one, not the build's.
  const QString models = QDir::tempPath() + QStringLiteral("/models");
  const QString base = models + QStringLiteral("/glycolysis.zym");
  QFile::remove(base);
  if (!QDir().mkpath(models) || !QFile::copy(kExample, base)) return 1;
  const auto removeCopy = qScopeGuard([&] { QFile::remove(base); });

  QtUserDialogs dialogs;
  MainWindow window(context, dialogs);
  if (!window.Start(base.toStdString())) return 1;
  SetUpExample(window);
  window.resize(window.sizeHint().width(), window.sizeHint().height() + 120);
  if (!Save(window, folder, "desktop-main-window.png")) return 1;

  MobilityDialog mobility(window.Dialog().Document().model, dialogs);
  MobilityWindow mobilityWindow(mobility, nullptr);
  Tick(mobilityWindow, QStringLiteral("ATP"), QStringLiteral("0.01"));
  if (!Save(mobilityWindow, folder, "desktop-mobility.png")) return 1;

  AboutBox about(nullptr);
  return Save(about, folder, "desktop-about.png") ? 0 : 1;
}

}  // namespace
}  // namespace plexa::desktop

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 2) {
    qCritical("usage: plexa-desktop-screenshots FOLDER");
    return 2;
  }
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setWindowIcon(plexa::desktop::ProgramIcon());
  return plexa::desktop::Run(QString::fromLocal8Bit(argv[1]));
}
