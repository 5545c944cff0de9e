#include "app/defaults_file.h"

#include <ini.h>

#include <cstdlib>
#include <cstring>

#include "modelfile/field_scan.h"

namespace plexa {
namespace {

// The simulator's registry reads numbers into a 511-byte buffer and units
// into the field's own 15 bytes; longer data leave the default in place.
constexpr std::size_t kNumberCapacity = 511;
constexpr std::size_t kUnitCapacity = 15;

struct IntValue {
  const char* key;
  int RegistryDefaults::*field;
};
struct DoubleValue {
  const char* key;
  double RegistryDefaults::*field;
};
struct UnitValue {
  const char* key;
  std::string RegistryDefaults::*field;
};

constexpr DoubleValue kDoubleValues[] = {
    {"Concentrations", &RegistryDefaults::concentration},
    {"End time", &RegistryDefaults::endTime},
    {"Steady state resolution", &RegistryDefaults::steadyStateResolution},
    {"Derivation Factor", &RegistryDefaults::derivationFactor},
    {"Relative tolerance", &RegistryDefaults::relativeTolerance},
    {"Absolute tolerance", &RegistryDefaults::absoluteTolerance},
};

constexpr IntValue kIntValues[] = {
    {"Newton limit", &RegistryDefaults::newtonLimit},
    {"Adams max order", &RegistryDefaults::adamsMaxOrder},
    {"BDF max order", &RegistryDefaults::bdfMaxOrder},
    {"Points", &RegistryDefaults::points},
    {"Dynamics", &RegistryDefaults::dynamics},
    {"Steady state", &RegistryDefaults::steadyState},
    {"Report", &RegistryDefaults::report},
    {"Titles", &RegistryDefaults::titles},
    {"Quotes", &RegistryDefaults::quotes},
    {"Column width", &RegistryDefaults::columnWidth},
    {"Separator", &RegistryDefaults::separator},
    {"Report structural", &RegistryDefaults::reportStructural},
    {"Report stability", &RegistryDefaults::reportStability},
    {"MCA", &RegistryDefaults::mca},
    {"Unscaled MCA", &RegistryDefaults::unscaledMca},
    {"Time Zero", &RegistryDefaults::timeZero},
};

constexpr UnitValue kUnitValues[] = {
    {"Time unit", &RegistryDefaults::timeUnit},
    {"Concentration unit", &RegistryDefaults::concentrationUnit},
    {"Volume unit", &RegistryDefaults::volumeUnit},
};

// "%lg" and "%d" scanned as the model file scans them, with the "C" locale's
// decimal point whatever locale the process set (a desktop toolkit sets the
// user's). A value that does not scan keeps what it was.
void ParseDouble(const char* text, double& value) { ScanLine(text, "%lg", value); }

void ParseInt(const char* text, int& value) { ScanLine(text, "%d", value); }

int HandleEntry(void* user, const char* section, const char* key, const char* value) {
  if (std::strcmp(section, "Default") != 0) return 1;
  auto& defaults = *static_cast<RegistryDefaults*>(user);
  const std::size_t length = std::strlen(value);
  for (const auto& unit : kUnitValues) {
    if (std::strcmp(key, unit.key) != 0) continue;
    if (length < kUnitCapacity) defaults.*unit.field = value;
    return 1;
  }
  if (length >= kNumberCapacity) return 1;
  for (const auto& entry : kDoubleValues) {
    if (std::strcmp(key, entry.key) == 0) ParseDouble(value, defaults.*entry.field);
  }
  for (const auto& entry : kIntValues) {
    if (std::strcmp(key, entry.key) == 0) ParseInt(value, defaults.*entry.field);
  }
  return 1;
}

}  // namespace

void ReadDefaultsFile(const std::filesystem::path& file, RegistryDefaults& defaults) {
  defaults = RegistryDefaults{};
  if (file.empty()) return;
  // A missing or unreadable file leaves the built-in values; a malformed line
  // only loses itself, since the handler never asks inih to stop.
  ini_parse(file.c_str(), HandleEntry, &defaults);
}

std::filesystem::path DefaultsFilePath() {
  std::filesystem::path base;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
    base = config;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".config";
  } else {
    return {};
  }
  return base / "orvane-labs" / "zymra" / "defaults.ini";
}

}  // namespace plexa
