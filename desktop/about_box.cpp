/*
 * Lays out the icon beside the caption and the version numbers, with an OK button below that
 * closes the box.
 */
#include "desktop/about_box.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/version.h"
#include "desktop/program_icon.h"

namespace plexa::desktop {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About Plexa"));
  auto* icon = new QLabel;
  icon->setPixmap(ProgramPixmap(64));
  // The icon stays level with the first text line if the text column is taller.
  icon->setAlignment(Qt::AlignTop);

  const VersionNumbers& version = ProgramVersion();
  // The tags make the label show rich text: the caption in bold, then the version on a line of its
  // own.
  auto* name = new QLabel(QStringLiteral("<b>%1</b><br>Version %2.%3.%4")
                              .arg(QString::fromLatin1(kProgramCaption))
                              .arg(version.major)
                              .arg(version.minor)
                              .arg(version.release));
  auto* line = new QLabel(QStringLiteral("Heterogeneous spatial cell modelling"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* text = new QVBoxLayout;
  text->addWidget(name);
  text->addWidget(line);
  text->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(icon);
  top->addSpacing(12);
  top->addLayout(text);
  // Installing this layout on the box makes it the parent of the widgets created above, so it
  // deletes them.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(buttons);
  // The box keeps the size its contents ask for and the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace plexa::desktop
