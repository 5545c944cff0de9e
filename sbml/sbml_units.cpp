/*
 * Turns the unit texts of the settings into SBML unit definitions and makes them the model's
 * defaults. Each text is matched exactly against a short table; a match becomes a definition built
 * on one base unit, which the model then refers to by identifier. The substance unit is derived
 * from the volume and concentration scales, so it needs both.
 */
#include "sbml/sbml_units.h"

#include <sbml/SBMLTypes.h>

#include <optional>
#include <string>
#include <string_view>

#include "modelfile/simulation_settings.h"

namespace plexa::sbml {
namespace {

struct Scaled {
  std::string_view text;
  int scale;  // power of ten
};

std::optional<int> ScaleOf(std::string_view text, std::initializer_list<Scaled> known) {
  for (const Scaled& unit : known) {
    if (unit.text == text) return unit.scale;
  }
  return std::nullopt;
}

// SBML reads a unit as (multiplier * 10^scale * kind)^exponent: an hour is 3600 * 10^0 seconds, a
// nanolitre 1 * 10^-9 litres.
void AddUnitDefinition(::Model& model, const std::string& id, ::UnitKind_t kind, int scale,
                       double multiplier) {
  ::UnitDefinition* definition = model.createUnitDefinition();
  definition->setId(id);
  ::Unit* unit = definition->createUnit();
  unit->setKind(kind);
  unit->setExponent(1);
  unit->setScale(scale);
  unit->setMultiplier(multiplier);
}

}  // namespace

void AddModelUnits(const SimulationSettings& settings, ::Model& model) {
  const std::optional<int> volume = ScaleOf(settings.volumeUnit, {{"l", 0}, {"ml", -3}, {"µl", -6}, {"ul", -6}, {"nl", -9}});
  const std::optional<int> concentration =
      ScaleOf(settings.concentrationUnit, {{"M", 0}, {"mM", -3}, {"µM", -6}, {"uM", -6}, {"nM", -9}});
  struct TimeUnit {
    std::string_view text;
    double seconds;
  };
  for (const TimeUnit& time : {TimeUnit{"s", 1}, TimeUnit{"min", 60}, TimeUnit{"h", 3600}}) {
    if (settings.timeUnit != time.text) continue;
    AddUnitDefinition(model, "time_unit", ::UNIT_KIND_SECOND, 0, time.seconds);
    model.setTimeUnits("time_unit");
  }
  if (volume) {
    AddUnitDefinition(model, "volume_unit", ::UNIT_KIND_LITRE, *volume, 1);
    model.setVolumeUnits("volume_unit");
  }
  // Amount is concentration times volume, so the powers of ten add: ml with mM gives -3 + -3 = -6,
  // a micromole.
  if (volume && concentration) {
    AddUnitDefinition(model, "substance_unit", ::UNIT_KIND_MOLE, *volume + *concentration, 1);
    model.setSubstanceUnits("substance_unit");
    model.setExtentUnits("substance_unit");
  }
}

}  // namespace plexa::sbml
