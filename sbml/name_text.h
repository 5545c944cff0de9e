#pragma once

#include <string>
#include <string_view>

namespace plexa::sbml {

// A name as the model file and XML can hold it: one line of valid UTF-8.
// Each control character (CR and LF among them, which would end the model
// file's record and let the rest of the name read as records of its own;
// XML allows no other) becomes a space, and each byte that does not belong
// to a valid UTF-8 sequence becomes '?'. The SBML import and export both
// apply it to every name.
std::string FileSafeName(std::string_view name);

}  // namespace plexa::sbml
