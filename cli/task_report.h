#pragma once

#include <cstdio>

namespace plexa {
struct TaskResult;
struct FitResult;
}  // namespace plexa

namespace plexa::cli {

// The result of a task as text: the method, the evaluations, the objective
// and one line per adjusted quantity (and, for a fit, the standard errors
// and the correlation matrix).
void PrintOptimisation(const TaskResult& result, std::FILE* out);
void PrintFit(const FitResult& result, std::FILE* out);

// The same as one JSON object.
void PrintOptimisationJson(const TaskResult& result, std::FILE* out);
void PrintFitJson(const FitResult& result, std::FILE* out);

}  // namespace plexa::cli
