#pragma once

#include <QDialog>

namespace plexa::desktop {

inline constexpr const char* kProgramCaption = "Plexa - multi-unit kinetic model builder";

// "About Plexa": the icon, the program's name, version and description.
class AboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(QWidget* parent);
};

}  // namespace plexa::desktop
