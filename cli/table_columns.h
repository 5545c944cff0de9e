#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plexa {
class Model;
}

namespace plexa::cli {

// One column of the time-course table and what it shows.
struct TableColumn {
  enum class Kind {
    Concentration,  // a metabolite's amount / volume; title: its name
    Amount,         // a metabolite's amount (--amounts); title: its name
    Volume,         // a compartment's volume; title: V(COMPARTMENT)
    Parameter,      // a step's parameter; title: STEP(PARAMETER), or for a
                    // value named alike in every step that has it, its name
    Flux,           // a step's rate; title: J(STEP)
  };
  Kind kind;
  int32_t index;           // metabolite, compartment or step
  int32_t parameter = -1;  // the step's parameter
  std::string title;
};

// The columns that names or shell patterns choose. A pattern that matches a
// metabolite chooses metabolites only; one that matches none is tried
// against the other titles. Metabolites come first in the model's order,
// then the other columns in the order of the patterns, each once; every
// metabolite when there is no pattern. A parameter named alike in several
// steps with different values (a local parameter shadowing a global one)
// is chosen only as STEP(PARAMETER). Returns the error message of a pattern
// that matches nothing.
std::optional<std::string> SelectColumns(const Model& model, const std::vector<std::string>& patterns, bool amounts,
                                         std::vector<TableColumn>& chosen);

// The column's value at amounts (indexed as the rate laws read them, or by
// metabolite in a model without steps).
double ColumnValue(const Model& model, const TableColumn& column, const std::vector<double>& amounts);

// The position of metabolite m in the amounts: its row, or m itself in a
// model without steps, whose rows are never ordered.
int32_t AmountPosition(const Model& model, int32_t m);

}  // namespace plexa::cli
