#pragma once

namespace plexa {

// The parsed rate formula of a user-defined kinetic type.
class UserFormula {};

}  // namespace plexa
