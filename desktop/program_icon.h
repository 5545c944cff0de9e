#pragma once

#include <QIcon>
#include <QPixmap>

namespace plexa::desktop {

// Plexa's icon, drawn as plexa.svg draws it: four cells of a grid, coupled
// by transport, each holding the same species in a different shade.
QPixmap ProgramPixmap(int size);
QIcon ProgramIcon();

}  // namespace plexa::desktop
