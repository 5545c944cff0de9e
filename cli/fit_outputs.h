#pragma once

#include <optional>
#include <string>

namespace plexa {
struct FitResult;
}

namespace plexa::cli {

// The data as dots and the model's curve through the data times, one
// colour per observed item; an error message when the file was not written.
std::optional<std::string> SaveFitPlot(const FitResult& result, const std::string& path);

// One line per data row: the time (the first X value), then the residual (model - data) of
// each observed item, tab-separated under a title line; an empty field
// where the data has no value. "-" writes standard output.
std::optional<std::string> SaveResidualTable(const FitResult& result, const std::string& path);

// Before a fit: nothing when both outputs can be written, else the message.
std::optional<std::string> CheckFitOutputs(const std::optional<std::string>& plotOut,
                                           const std::optional<std::string>& residualsOut);

}  // namespace plexa::cli
