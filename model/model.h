#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/compact_string.h"
#include "model/compartment.h"
#include "model/metabolite.h"
#include "model/rules.h"
#include "model/sparse_matrix.h"
#include "model/step.h"

namespace plexa {

// The in-memory kinetic model with its derived structure. Record arrays are
// sized once (by Reset) and filled in place; each holds at least one record,
// even when its count is 0. The matrices are sparse, with the indexing of
// their dense originals.
class Model {
 public:
  Model();

  // Discards everything and sizes the model anew with default records and
  // empty matrices; a compartment count below 1 gives 1. The independent,
  // dependent and fixed counts keep their values until the next analysis.
  void Reset(int32_t stepTotal, int32_t metaboliteTotal, int32_t internalTotal, int32_t moietyTotal,
             int32_t compartmentTotal, std::string modelTitle);
  void ResetToEmpty();
  // Reset with records already made elsewhere (a file reader that reads
  // every record before it trusts the counts): the counts are the sizes of
  // the lists, and the records are taken over instead of allocated twice.
  void ResetWithRecords(std::vector<Metabolite> metaboliteRecords, std::vector<Metabolite> moietyRecords,
                        std::vector<Step> stepRecords, std::vector<Compartment> compartmentRecords,
                        std::string modelTitle);
  // A deep copy; steps still share their kinetic type records.
  void CopyFrom(const Model& source) { *this = source; }

  // The equation of step s: the one ComposeEquation gives when
  // equationsFromNames is set, else the text read with the step (empty for
  // a step that has none).
  std::string Equation(int32_t s) const;

  // The rate constant of the transport steps of metabolite j when it is
  // mobile: entry j mod n of transportRates (n entries), or 1 when the list
  // is empty. The list repeats because the units of an extended model copy
  // the base metabolites in order: the extended model keeps the base's list
  // instead of one rate per metabolite.
  double TransportRate(int32_t j) const;
  // Spreads the list over every metabolite first, so that only j changes.
  void SetTransportRate(int32_t j, double rate);

  // The stoichiometry from the steps' substrates and products; modifiers
  // contribute nothing and a metabolite listed twice counts twice.
  void BuildStoichiometry(bool clearFirst);
  // Classifies and orders the metabolites, reduces the stoichiometry and
  // derives the conservation relations and the moiety records. A model
  // without steps is left as it is.
  void AnalyseStructure();
  // One moiety record per conservation relation, named by its terms.
  void BuildMoieties();
  // Each moiety's conserved total from the current concentrations.
  void ComputeMoietyTotals();

  // Set for models whose equations follow from the names (extended and
  // imported models): their steps store no equation text, which is composed
  // wherever it is shown or written. Reset clears it.
  bool equationsFromNames = false;
  // The equation text of each step as read from a model file, kept exactly
  // as read; empty for models whose equations follow from the names, so
  // that their step records carry no text. Reset clears it.
  std::vector<CompactString> equations;
  // See TransportRate. Not stored in the model file; Reset clears it.
  std::vector<double> transportRates;
  std::string title = "Untitled";
  // Lines separated by CR LF.
  std::string comments;
  int32_t metaboliteCount = 0;
  int32_t internalCount = 0;
  int32_t independentCount = 0;
  int32_t dependentCount = 0;
  int32_t fixedCount = 0;
  int32_t moietyCount = 0;
  std::vector<Metabolite> metabolites;
  std::vector<Metabolite> moieties;
  int32_t stepCount = 0;
  std::vector<Step> steps;
  int32_t compartmentCount = 1;
  std::vector<Compartment> compartments;
  // Rules and initial assignments with the parameters they need (SBML
  // only; the model file cannot hold them). Reset clears them.
  ModelRules rules;

  // [metabolite index][step index]: net stoichiometric coefficients.
  SparseMatrix stoichiometry;
  // [analysis position][column position]: the working copy of the analysis.
  SparseMatrix reducedStoichiometry;
  // Analysis position -> metabolite index, column position -> step index,
  // and their inverses. rowPosition also indexes the amounts of rate laws.
  std::vector<int32_t> rowOrder;
  std::vector<int32_t> columnOrder;
  std::vector<int32_t> rowPosition;
  std::vector<int32_t> columnPosition;
  // [analysis position][analysis position]: rows independentCount to
  // internalCount-1 hold the conservation relations.
  SparseMatrix conservationMatrix;
  SparseMatrix eliminationFactors;

 private:
  // Empty matrices and order arrays for the current counts.
  void SizeDerivedData();
};

}  // namespace plexa
