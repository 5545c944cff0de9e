#pragma once

#include <QPixmap>

#include "extension/extension_settings.h"

namespace plexa::desktop {

// The small picture beside each topology's radio button: a grid of cells,
// a soup of units around a medium, or a grid inside a medium.
QPixmap TopologyPicture(UnitTopology topology);

}  // namespace plexa::desktop
