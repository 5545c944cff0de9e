#pragma once

#include <string>
#include <string_view>

#include "extension/extension_builder.h"

namespace plexa {

class ModelDocument;
class RandomVariates;

// The part of a path after its last '/' or '\\' (the whole path when it has
// neither): the base file name that the extended model's comments name.
std::string BaseFileName(std::string_view path);

// Extends the document's model by the settings, drawing scattered values
// from random, and puts the extended model in its place, as "Create" and
// "plexa build" do before they save. Returns false, leaving the document as
// it was, when the extended model would not fit the model's 32-bit counts.
bool ExtendDocument(ModelDocument& document, ExtensionSettings& settings, RandomVariates& random,
                    const BuildProgress& progress = {});

inline constexpr std::string_view kTooLargeMessage =
    "The extended model would exceed 2147483647 metabolites, steps or compartments.";

}  // namespace plexa
