#pragma once

#include <string>

namespace plexa::cli {

class StderrMessageSink;

// Writes text whole to path ("-": standard output) through the save's
// temporary file; false, after the message, when it could not.
bool WriteTable(const std::string& path, const std::string& text, StderrMessageSink& messages);

}  // namespace plexa::cli
