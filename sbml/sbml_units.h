#pragma once

// libSBML as Debian builds it: its classes in the global namespace.
class Model;

namespace plexa {
struct SimulationSettings;
}

namespace plexa::sbml {

// The settings' time, volume and concentration units as the model's time,
// volume, substance and extent units, where SBML has them: seconds, minutes
// and hours; litres to nanolitres; molar to nanomolar, whose product with
// the volume unit is the substance unit. A unit text outside these is left
// out, and so are the units that depend on it.
void AddModelUnits(const SimulationSettings& settings, ::Model& model);

}  // namespace plexa::sbml
