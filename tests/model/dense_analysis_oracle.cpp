/*
 * Works out the conservation relations among a model's metabolites by dense elimination on the
 * full stoichiometric matrix. AnalyseDensely puts the internal metabolites first, hands their rows
 * to DenseReduction and takes the rank as the number of independent ones. Relations turns the
 * multipliers kept during elimination into one relation per dependent metabolite, from which the
 * moiety names and totals follow. The row and column orders record every exchange, so positions
 * lead back to model indices.
 */
#include "dense_analysis_oracle.h"

#include <cmath>
#include <utility>

#include "model/moiety_name.h"

namespace plexa::testing {
namespace {

constexpr double kTolerance = 1e-10;

bool Nonzero(float value) { return std::fabs(value) > kTolerance; }

// Row i of R and of E belongs to metabolite rowOrder[i], column k of R to step columnOrder[k]. E
// collects the multipliers below its diagonal; the ones on the diagonal are set only after the
// reduction, because exchanging whole rows would move them.
struct DenseReduction {
  int32_t n;
  int32_t c;
  std::vector<std::vector<float>> R;
  std::vector<std::vector<float>> E;
  std::vector<int32_t> rowOrder;
  std::vector<int32_t> columnOrder;

  void ExchangeRows(int32_t i, int32_t j) {
    std::swap(R[i], R[j]);
    std::swap(E[i], E[j]);
    std::swap(rowOrder[i], rowOrder[j]);
  }

  void ExchangeColumns(int32_t k, int32_t r) {
    // E stays as it is, since its columns count pivots and not steps.
    for (auto& row : R) std::swap(row[k], row[r]);
    std::swap(columnOrder[k], columnOrder[r]);
  }

  bool RowIsZero(int32_t i) const {
    for (int32_t k = 0; k < c; ++k) {
      if (Nonzero(R[i][k])) return false;
    }
    return true;
  }

  bool RowSearch(int32_t r) {
    for (int32_t k = r + 1; k < c; ++k) {
      if (Nonzero(R[r][k])) {
        ExchangeColumns(k, r);
        return true;
      }
    }
    return false;
  }

  // Moves zero rows behind the nonzero ones. False means that no nonzero row was left below a zero
  // one, which ends the reduction.
  bool ZeroRowSearch() {
    bool exchanged = false;
    for (int32_t i = 0; i < n; ++i) {
      if (!RowIsZero(i)) continue;
      for (int32_t j = i + 1; j < n; ++j) {
        if (!RowIsZero(j)) {
          ExchangeRows(i, j);
          exchanged = true;
          break;
        }
      }
    }
    return exchanged;
  }

  void Eliminate(int32_t r) {
    for (int32_t j = r + 1; j < n && std::fabs(R[r][r]) > kTolerance; ++j) {
      const double f = static_cast<double>(R[j][r]) / static_cast<double>(R[r][r]);
      E[j][r] = static_cast<float>(f);
      if (f == 0.0) continue;
      for (int32_t k = r; k < c; ++k) {
        float value = static_cast<float>(static_cast<double>(R[j][k]) - f * static_cast<double>(R[r][k]));
        // Leftovers within the tolerance become exact zeros, so that the f == 0.0 test can skip
        // their row later.
        if (std::fabs(value) <= kTolerance) value = 0.0f;
        R[j][k] = value;
      }
    }
  }

  // Returns the rank. A pivot is sought down column r, then along row r, and last in a nonzero row
  // brought up by ZeroRowSearch, whose first entry lies right of column r. Example: rows (-1, 0)
  // and (1, 0) give f = -1, the second row becomes zero and the rank is 1.
  int32_t Reduce() {
    int32_t r = 0;
    while (r < c && r < n) {
      int32_t found = -1;
      for (int32_t j = r; j < n; ++j) {
        if (Nonzero(R[j][r])) {
          found = j;
          break;
        }
      }
      if (found >= 0) {
        if (found != r) ExchangeRows(r, found);
      } else if (!RowSearch(r)) {
        if (!ZeroRowSearch()) return r;
        RowSearch(r);
      }
      Eliminate(r);
      ++r;
    }
    return r;
  }
};

// Each row from q on is a combination of the first q rows; its negated weights with a 1 at i give
// the relation. The weights are the lower block of E times T, the inverse of its leading q by q
// block, found by forward substitution. With q = 1 and E[1][0] = -1, T is 1 and the relation (1,
// 1): a constant sum.
std::vector<std::vector<float>> Relations(const std::vector<std::vector<float>>& factors, int32_t n, int32_t q) {
  std::vector<std::vector<float>> E = factors;
  for (int32_t i = 0; i < n; ++i) E[i][i] = 1.0f;
  std::vector<std::vector<float>> T(q, std::vector<float>(q, 0.0f));
  for (int32_t column = 0; column < q; ++column) {
    for (int32_t k = 0; k < q; ++k) {
      long double sum = 0.0L;
      for (int32_t m = 0; m < k; ++m) sum += static_cast<long double>(E[k][m]) * static_cast<long double>(T[m][column]);
      const long double d = k == column ? 1.0L : 0.0L;
      T[k][column] = static_cast<float>((d - sum) / static_cast<long double>(E[k][k]));
    }
  }
  std::vector<std::vector<float>> relations;
  for (int32_t i = q; i < n; ++i) {
    std::vector<float> row(n, 0.0f);
    for (int32_t j = 0; j < q; ++j) {
      for (int32_t m = 0; m < q; ++m) {
        row[j] = static_cast<float>(static_cast<double>(row[j]) -
                                    static_cast<double>(E[i][m]) * static_cast<double>(T[m][j]));
      }
    }
    row[i] = 1.0f;
    relations.push_back(std::move(row));
  }
  return relations;
}

}  // namespace

// A metabolite listed twice as substrate gets -2, and one on both sides of a step cancels out.
std::vector<std::vector<float>> DenseStoichiometry(const Model& model) {
  std::vector<std::vector<float>> matrix(model.metaboliteCount, std::vector<float>(model.stepCount, 0.0f));
  for (int32_t j = 0; j < model.stepCount; ++j) {
    const Step& step = model.steps[j];
    for (int32_t k = 0; k < step.SubstrateCount(); ++k) matrix[step.substrates[k]][j] -= 1.0f;
    for (int32_t k = 0; k < step.ProductCount(); ++k) matrix[step.products[k]][j] += 1.0f;
  }
  return matrix;
}

DenseAnalysis AnalyseDensely(const Model& model) {
  DenseAnalysis result;
  const int32_t count = model.metaboliteCount;
  const int32_t c = model.stepCount;
  for (int32_t m = 0; m < count; ++m) result.types.push_back(model.metabolites[m].type);
  std::vector<std::vector<float>> S(count, std::vector<float>(c, 0.0f));
  for (int32_t m = 0; m < count; ++m) {
    for (int32_t j = 0; j < c; ++j) S[m][j] = model.stoichiometry.Get(m, j);
  }
  // Dependence is decided afresh from the rank, so earlier marks must not affect the starting row
  // order.
  for (auto& type : result.types) {
    if (type == MetaboliteType::Dependent) type = MetaboliteType::Internal;
  }
  for (int32_t m = 0; m < count; ++m) {
    bool any = false;
    for (int32_t j = 0; j < c; ++j) any = any || Nonzero(S[m][j]);
    const MetaboliteType type = result.types[m];
    // A metabolite that no step changes would add a zero row; as Fixed it stays out of the
    // reduction.
    if (!any && (type == MetaboliteType::Fixed || type == MetaboliteType::Internal || type == MetaboliteType::Dependent)) result.types[m] = MetaboliteType::Fixed;
  }
  for (MetaboliteType wanted : {MetaboliteType::Internal, MetaboliteType::Dependent, MetaboliteType::Fixed}) {
    for (int32_t m = 0; m < count; ++m) {
      if (result.types[m] == wanted) result.rowOrder.push_back(m);
    }
  }
  for (int32_t m = 0; m < count; ++m) {
    const MetaboliteType type = result.types[m];
    if (type != MetaboliteType::Fixed && type != MetaboliteType::Internal && type != MetaboliteType::Dependent) result.rowOrder.push_back(m);
  }
  int32_t n = 0;
  for (int32_t m = 0; m < count; ++m) n += result.types[m] == MetaboliteType::Internal ? 1 : 0;

  DenseReduction reduction{n, c, {}, std::vector<std::vector<float>>(n, std::vector<float>(n, 0.0f)),
                           std::vector<int32_t>(result.rowOrder.begin(), result.rowOrder.begin() + n), {}};
  for (int32_t j = 0; j < c; ++j) reduction.columnOrder.push_back(j);
  for (int32_t i = 0; i < n; ++i) reduction.R.push_back(S[reduction.rowOrder[i]]);
  const int32_t q = reduction.Reduce();
  std::copy(reduction.rowOrder.begin(), reduction.rowOrder.end(), result.rowOrder.begin());
  result.columnOrder = reduction.columnOrder;

  result.rowPosition.assign(count, 0);
  for (int32_t i = 0; i < count; ++i) result.rowPosition[result.rowOrder[i]] = i;
  result.columnPosition.assign(c, 0);
  for (int32_t j = 0; j < c; ++j) result.columnPosition[result.columnOrder[j]] = j;
  for (int32_t i = 0; i < n; ++i) result.types[result.rowOrder[i]] = i < q ? MetaboliteType::Internal : MetaboliteType::Dependent;

  result.internalCount = n;
  result.independentCount = q;
  result.dependentCount = n - q;
  for (const MetaboliteType type : result.types) result.fixedCount += type == MetaboliteType::Fixed ? 1 : 0;
  result.relations = Relations(reduction.E, n, q);
  for (int32_t i = 0; i < n; ++i) reduction.E[i][i] = 1.0f;
  result.eliminationFactors = reduction.E;

  for (const auto& relation : result.relations) {
    std::vector<MoietyTerm> terms;
    double total = 0;
    for (int32_t m = 0; m < count; ++m) {
      const int32_t position = result.rowPosition[m];
      // Terms follow the model's order while relation is indexed by row position, hence the
      // lookup.
      if (result.types[m] == MetaboliteType::Fixed || position >= n || relation[position] == 0.0f) continue;
      terms.push_back(MoietyTerm{model.metabolites[m].name, relation[position]});
    }
    for (int32_t p = 0; p < n; ++p) {
      const Metabolite& metabolite = model.metabolites[result.rowOrder[p]];
      // Concentration times volume is an amount, so a total may span compartments of different
      // size.
      total += static_cast<double>(relation[p]) * model.compartments[metabolite.compartment].volume *
               metabolite.concentration;
    }
    result.moietyNames.push_back(MoietyName(terms));
    result.moietyTotals.push_back(total);
  }
  return result;
}

}  // namespace plexa::testing
