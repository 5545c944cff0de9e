#pragma once

#include <filesystem>

#include "model/registry_defaults.h"

namespace plexa {

// Resets every field of defaults to its built-in value, then takes each value
// that the section [Default] of file supplies and that parses. A missing file
// or section leaves the built-in values, silently; the file is never written.
void ReadDefaultsFile(const std::filesystem::path& file, RegistryDefaults& defaults);

// $XDG_CONFIG_HOME/orvane-labs/zymra/defaults.ini, with $HOME/.config in
// place of an unset XDG_CONFIG_HOME; empty when neither is set.
std::filesystem::path DefaultsFilePath();

}  // namespace plexa
