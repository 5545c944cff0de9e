#pragma once

#include <string>

namespace plexa::cli {

class StderrMessageSink;

// plexa convert IN OUT: loads IN and saves it to OUT in the newest layout.
// 0 when both succeeded; 1 when the load failed (OUT is not written) or the
// save failed. "-" as IN reads standard input, as OUT writes standard output.
int RunConvert(const std::string& input, const std::string& output, StderrMessageSink& messages);

}  // namespace plexa::cli
