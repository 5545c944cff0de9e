/*
 * Sizes a model's records, matrices and order arrays together, so that they fit its counts. The
 * constructor, ResetToEmpty and ResetWithRecords all go through Reset; the last then swaps in its
 * own records and sizes the derived data again. Transport rates stay a short repeating list until
 * one of them is set.
 */
#include "model/model.h"

#include <algorithm>
#include <utility>

#include "model/populate_pages.h"

namespace plexa {
namespace {

// Gives 1 for a zero or negative count, so element 0 exists even in an empty model.
std::size_t SlotsFor(int32_t count) { return static_cast<std::size_t>(std::max(count, 1)); }

// The pages of a large fresh array come in on both cores before the records
// are constructed in them.
template <typename Record>
void Renew(std::vector<Record>& records, int32_t count) {
  std::vector<Record> fresh;
  // Reserving constructs nothing, and the later resize stays within this capacity, so the records
  // land in the pages just populated.
  fresh.reserve(SlotsFor(count));
  PopulatePages(fresh.data(), fresh.capacity() * sizeof(Record));
  fresh.resize(SlotsFor(count));
  records.swap(fresh);
}

}  // namespace

Model::Model() { Reset(0, 0, 0, 0, 1, "Untitled"); }

void Model::Reset(int32_t stepTotal, int32_t metaboliteTotal, int32_t internalTotal, int32_t moietyTotal,
                  int32_t compartmentTotal, std::string modelTitle) {
  stepCount = stepTotal;
  metaboliteCount = metaboliteTotal;
  internalCount = internalTotal;
  moietyCount = moietyTotal;
  compartmentCount = compartmentTotal > 0 ? compartmentTotal : 1;
  Renew(metabolites, metaboliteCount);
  Renew(moieties, moietyCount);
  Renew(steps, stepCount);
  Renew(compartments, compartmentCount);
  // Reads the metabolite and step counts, so it must come after they are set.
  SizeDerivedData();
  title = std::move(modelTitle);
  comments.clear();
  equationsFromNames = false;
  equations = {};
  transportRates = {};
  rules.Clear();
}

void Model::ResetWithRecords(std::vector<Metabolite> metaboliteRecords, std::vector<Metabolite> moietyRecords,
                             std::vector<Step> stepRecords, std::vector<Compartment> compartmentRecords,
                             std::string modelTitle) {
  // Leaves one default record in each array and internalCount at 0; the code below does not set
  // internalCount.
  Reset(0, 0, 0, 0, 1, std::move(modelTitle));
  metaboliteCount = static_cast<int32_t>(metaboliteRecords.size());
  moietyCount = static_cast<int32_t>(moietyRecords.size());
  stepCount = static_cast<int32_t>(stepRecords.size());
  compartmentCount = std::max(static_cast<int32_t>(compartmentRecords.size()), 1);
  // An empty list keeps the one default record that every array holds.
  if (!metaboliteRecords.empty()) metabolites = std::move(metaboliteRecords);
  if (!moietyRecords.empty()) moieties = std::move(moietyRecords);
  if (!stepRecords.empty()) steps = std::move(stepRecords);
  if (!compartmentRecords.empty()) compartments = std::move(compartmentRecords);
  // The Reset above sized the matrices for an empty model, so they are sized again for the new
  // counts.
  SizeDerivedData();
}

void Model::SizeDerivedData() {
  const auto rows = static_cast<int32_t>(SlotsFor(metaboliteCount));
  const auto columns = static_cast<int32_t>(SlotsFor(stepCount));
  stoichiometry.Reset(rows, columns);
  reducedStoichiometry.Reset(rows, columns);
  conservationMatrix.Reset(rows, rows);
  eliminationFactors.Reset(rows, rows);
  rowOrder.assign(rows, 0);
  rowPosition.assign(rows, 0);
  columnOrder.assign(columns, 0);
  columnPosition.assign(columns, 0);
}

double Model::TransportRate(int32_t j) const {
  if (transportRates.empty()) return 1.0;
  // With 3 rates, metabolite 7 takes entry 1.
  return transportRates[static_cast<std::size_t>(j) % transportRates.size()];
}

void Model::SetTransportRate(int32_t j, double rate) {
  const auto total = SlotsFor(metaboliteCount);
  if (transportRates.size() != total) {
    std::vector<double> spread(total);
    // Reads the old list while filling a new one: rates 2, 5 over four metabolites become 2, 5, 2,
    // 5.
    for (std::size_t k = 0; k < total; ++k) spread[k] = TransportRate(static_cast<int32_t>(k));
    transportRates = std::move(spread);
  }
  // The index is not checked, so j must be a valid metabolite index.
  transportRates[j] = rate;
}

void Model::ResetToEmpty() { Reset(0, 0, 0, 0, 1, "Untitled"); }

}  // namespace plexa
