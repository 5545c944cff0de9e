#pragma once

class QWidget;

namespace plexa::desktop {

// Opens the help page of the desktop program (desktop-help.html, installed
// under share/doc/plexa, or docs/ of the source tree for a program run from
// its build folder) at section in the system's viewer. Where the page or a
// viewer is missing, a message says where the page is to be found.
void OpenHelpPage(QWidget* parent, const char* section = nullptr);

}  // namespace plexa::desktop
