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
// it was, when the extended model would not fit the model's 32-bit counts
// (BuildExtendedModel's status), or when the model has rules, which the
// replication does not copy. The transport steps take their type from
// the document's kinetic types.
Status ExtendDocument(ModelDocument& document, ExtensionSettings& settings, RandomVariates& random,
                      const BuildProgress& progress = {});

// A status's message as a dialog shows it: a sentence, with a capital and a
// full stop.
std::string AsSentence(std::string_view message);

}  // namespace plexa
