#pragma once

#include <optional>
#include <string>
#include <vector>

#include "simulation/model_quantity.h"

namespace plexa {
class Model;
}

namespace plexa::cli {

// The values a scan label names in a model, labels as --scatter takes
// them: "V(COMPARTMENT)", "[METABOLITE]i" (the initial concentration) or
// "STEP(PARAMETER)". The model's own record of that name, or else every
// copy of that base record over the units of a built model ("HK(k)" names
// the parameter k of HK_1,1, HK_1,2 and so on). The message names a label
// that names nothing.
std::optional<std::string> ResolveScanLabel(const Model& model, const std::string& label,
                                            std::vector<ModelQuantity>& quantities);

// Sets one scanned value on the base of a build before it is built: a
// label's value (as ResolveScanLabel finds it in the base), "LABEL%" the
// amplitude in percent of the scatter the build sets on LABEL, or
// "mobile(NAME)" the transport rate of a metabolite the build makes
// mobile. The message names what cannot be set.
std::optional<std::string> SetBuildValue(Model& base, const std::string& label, double value);

// Whether a label needs the build: "LABEL%" and "mobile(NAME)".
bool IsBuildLabel(const std::string& label);

}  // namespace plexa::cli
