// A hand-written CVODE program for the benchmark of plexa simulate: it
// integrates the same equations with the same method (BDF of the file's
// order, the file's tolerances with the absolute one scaled as plexa
// scales it, Newton with GMRES preconditioned by each unit's block of the
// Jacobian, or KLU), reading the parameters from the same built file with a
// parser of its own, but with nothing of plexa in between: one fused loop of
// rates and derivatives in double precision over flat arrays, the blocks
// from difference quotients of single rates, SUNDIALS' serial vectors with
// their operations replaced by plain loops compiled here (the
// distribution's own are built without optimisation), on one thread. It
// knows the four rate laws of the benchmark's models and refuses others.
//
//   build/bin/cvode_reference MODEL.zym END [krylov|direct]
//
// Prints the end state's sum of concentrations and the solver's counts.
#include <cvode/cvode.h>
#include <nvector/nvector_serial.h>
#include <sundials/sundials_context.h>
#include <sunlinsol/sunlinsol_klu.h>
#include <sunlinsol/sunlinsol_spgmr.h>
#include <sunmatrix/sunmatrix_sparse.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The law decides what p[] holds: p[0] is the rate constant of kMassIrreversible; p[0] and p[1]
// are the forward and backward constants of kMassReversible; p[0] is the half-saturation
// concentration and p[1] the limiting rate of kHenri; kReversibleMichaelis has the two
// half-saturation constants, then the two limiting rates.
enum Law { kMassIrreversible, kMassReversible, kHenri, kReversibleMichaelis };

// firstSubstrate and firstProduct are offsets into Model::reactants. Read stores a step's products
// directly behind its substrates, and RateDerivatives walks both as one range, so keep them
// adjacent.
struct Step {
  Law law;
  int firstSubstrate, substrateCount, firstProduct, productCount;
  double p[4];
};

// concentration, compartment, type and name run in parallel, one entry per metabolite in file
// order; volume has one entry per compartment and is indexed by the values in compartment.
struct Model {
  double endTime = 0, rtol = 1e-6, atol = 1e-12;
  int maxOrder = 5;
  std::vector<double> concentration;
  std::vector<int> compartment, type;
  std::vector<std::string> name;
  std::vector<double> volume;
  std::vector<Step> steps;
  std::vector<int> reactants;  // substrates then products of each step, metabolite numbers
};

bool StartsWith(const char* line, const char* key) { return std::strncmp(line, key, std::strlen(key)) == 0; }

// A line-by-line parser with little state: settings are taken up to "Title=", model records from
// there to a line starting with "Comments". Returns false only when the file cannot be opened; an
// unknown rate law ends the process with status 2.
bool Read(const char* path, Model& m) {
  std::FILE* file = std::fopen(path, "r");
  if (!file) return false;
  char line[4096];
  bool inModel = false, inCompartments = false;
  Step step{};
  std::vector<int> substrates, products;
  // Moves the collected step into the model. It runs when the next record shows that the step is
  // complete, as the counts, reactants and parameters arrive on separate lines.
  auto endStep = [&] {
    if (step.substrateCount + step.productCount == 0 && substrates.empty()) return;
    step.firstSubstrate = static_cast<int>(m.reactants.size());
    m.reactants.insert(m.reactants.end(), substrates.begin(), substrates.end());
    step.firstProduct = static_cast<int>(m.reactants.size());
    m.reactants.insert(m.reactants.end(), products.begin(), products.end());
    m.steps.push_back(step);
    substrates.clear();
    products.clear();
    step = Step{};
  };
  bool haveStep = false;
  while (std::fgets(line, sizeof line, file)) {
    line[std::strcspn(line, "\r\n")] = 0;
    const char* value = std::strchr(line, '=');
    // Without a '=' the value is the empty end of the line, which the number parsers below turn
    // into 0.
    value = value ? value + 1 : line + std::strlen(line);
    if (!inModel) {
      if (StartsWith(line, "EndTime=")) m.endTime = std::strtod(value, nullptr);
      if (StartsWith(line, "RelativeTolerance=")) m.rtol = std::strtod(value, nullptr);
      if (StartsWith(line, "AbsoluteTolerance=")) m.atol = std::strtod(value, nullptr);
      if (StartsWith(line, "BDFMaxOrder=")) m.maxOrder = std::atoi(value);
      if (StartsWith(line, "Title=")) inModel = true;
      continue;
    }
    if (StartsWith(line, "Comments")) break;
    if (StartsWith(line, "Metabolite=")) {
      m.name.emplace_back(value);
      continue;
    }
    if (StartsWith(line, "Concentration=")) m.concentration.push_back(std::strtod(value, nullptr));
    if (StartsWith(line, "Type=")) m.type.push_back(std::atoi(value));
    if (StartsWith(line, "Compartment=")) {
      // The same key has two meanings. Before the first step it gives a metabolite's compartment
      // number; after the steps it opens a compartment record, which also closes the last step.
      if (!haveStep && !inCompartments) {
        m.compartment.push_back(std::atoi(value));
        continue;
      }
      if (haveStep) endStep();
      haveStep = false;
      inCompartments = true;
      continue;
    }
    if (StartsWith(line, "Volume=")) m.volume.push_back(std::strtod(value, nullptr));
    if (StartsWith(line, "Step=")) {
      if (haveStep) endStep();
      haveStep = true;
      continue;
    }
    if (StartsWith(line, "KineticType=")) {
      const std::string type = value;
      if (type == "Mass action (irreversible)") {
        step.law = kMassIrreversible;
      } else if (type == "Mass action (reversible)") {
        step.law = kMassReversible;
      } else if (type == "Henri-Michaelis-Menten (irreversible)") {
        step.law = kHenri;
      } else if (type == "Reversible Michaelis-Menten") {
        step.law = kReversibleMichaelis;
      } else {
        std::fprintf(stderr, "cvode_reference: the rate law \"%s\" is not written here\n", value);
        std::exit(2);
      }
    }
    // The digit after the key separates an indexed entry from a count: "Subs0=" matches "Subs",
    // "Substrates=" does not.
    auto numbered = [&](const char* key) {
      return StartsWith(line, key) && std::isdigit(static_cast<unsigned char>(line[std::strlen(key)]));
    };
    if (numbered("Subs")) substrates.push_back(std::atoi(value));
    if (numbered("Prod")) products.push_back(std::atoi(value));
    // The index is read from behind the five letters of "Param": "Param2=0.5" sets p[2] to 0.5.
    // Indices above 3 land in p[3], so the write stays inside the array.
    if (numbered("Param")) step.p[std::min(3, std::atoi(line + 5))] = std::strtod(value, nullptr);
    if (StartsWith(line, "Substrates=")) step.substrateCount = std::atoi(value);
    if (StartsWith(line, "Products=")) step.productCount = std::atoi(value);
  }
  // Stores a last step that no compartment record has closed.
  if (haveStep) endStep();
  std::fclose(file);
  return true;
}

// The unit of a name: its suffix after the last '_' when that is "r,c", a
// number or "ext"; everything else is one unit together.
std::string UnitOf(const std::string& name) {
  const std::size_t underscore = name.rfind('_');
  if (underscore == std::string::npos) return {};
  const std::string suffix = name.substr(underscore + 1);
  if (suffix == "ext") return suffix;
  // Only the characters are tested, so "M_3,7" gives "3,7" and "G_in" gives the empty string, the
  // key shared by all names without a unit.
  if (suffix.empty() || suffix.find_first_not_of("0123456789,") != std::string::npos) return {};
  return suffix;
}

// The state shared by the solver's callbacks, which receive it as user data. main fills the index
// tables once; the callbacks then overwrite x, the block matrices and the counter.
struct Problem {
  Model model;
  int n = 0;
  std::vector<int> stateOf;         // per metabolite: its state index or -1
  std::vector<double> fixedAmount;  // per metabolite
  std::vector<double> inverseVolume;
  // Entries of metabolites with a state index are refreshed from the solver's vector by
  // SetAmounts; the others keep the amount main gave them, which holds them constant.
  std::vector<double> x;            // amounts of every metabolite
  // Blocks: per state index its block and place; the blocks' inverses.
  std::vector<int> blockOf, placeOf, blockStart, members;
  // Where each block's square, row-major matrix begins in work and inverse, with the total size as
  // an extra last entry.
  std::vector<long> matrixStart;
  std::vector<double> inverse, work;
  // The block Jacobian as (state row, state column, derivative), kept
  // while the solver says it may be reused.
  struct Entry {
    int row, column;
    double value;
  };
  // Several entries may name the same row and column; PrecSetup adds them up when it fills the
  // matrices.
  std::vector<Entry> blockJacobian;
  // The difference quotients' size: the mean of the initial amounts.
  double typicalAmount = 1;
  // Counts the calls of Rhs, including those the solver makes for its own difference quotients,
  // but not the single rates computed in RateDerivatives.
  long rhsCalls = 0;
};

// Takes amounts, not concentrations, and returns the rate that Rhs applies unchanged to the
// amounts. A reactant listed twice enters a mass-action product twice, which gives its square.
double Rate(const Problem& pr, const Step& s, const double* x) {
  const int* r = pr.model.reactants.data();
  auto c = [&](int metabolite) { return x[metabolite] * pr.inverseVolume[metabolite]; };
  switch (s.law) {
    case kMassIrreversible: {
      double v = s.p[0];
      for (int i = 0; i < s.substrateCount; ++i) v *= c(r[s.firstSubstrate + i]);
      return v;
    }
    case kMassReversible: {
      double f = s.p[0], b = s.p[1];
      for (int i = 0; i < s.substrateCount; ++i) f *= c(r[s.firstSubstrate + i]);
      for (int i = 0; i < s.productCount; ++i) b *= c(r[s.firstProduct + i]);
      return f - b;
    }
    case kHenri: {
      const int m = r[s.firstSubstrate];
      // Numerator and denominator are both multiplied by the volume, which saves a division. With
      // volume 2, p[0] = 1, p[1] = 8 and amount 6 this is 48 / 8 = 6, the same as 8 * 3 / (1 + 3)
      // from the concentration 3.
      return s.p[1] * x[m] / (pr.model.volume[pr.model.compartment[m]] * s.p[0] + x[m]);
    }
    case kReversibleMichaelis: {
      // Both concentrations are scaled by their constants first, so p[0] and p[1] must not be
      // zero. S = 2, P = 1, p[2] = 10 and p[3] = 4 give (20 - 4) / 4 = 4.
      const double S = c(r[s.firstSubstrate]) / s.p[0], P = c(r[s.firstProduct]) / s.p[1];
      return (s.p[2] * S - s.p[3] * P) / (1 + S + P);
    }
  }
  return 0;
}

// Spreads the packed state vector over x. Rate reads only x, so this has to come before any rate
// is computed for a new y.
void SetAmounts(Problem& pr, const double* y) {
  for (std::size_t m = 0; m < pr.stateOf.size(); ++m) {
    if (pr.stateOf[m] >= 0) pr.x[m] = y[pr.stateOf[m]];
  }
}

int Rhs(double, N_Vector y, N_Vector ydot, void* data) {
  auto& pr = *static_cast<Problem*>(data);
  ++pr.rhsCalls;
  SetAmounts(pr, N_VGetArrayPointer(y));
  double* f = N_VGetArrayPointer(ydot);
  // The steps below add their shares to f, and the solver's vector may still hold older values.
  std::fill(f, f + pr.n, 0.0);
  const int* r = pr.model.reactants.data();
  for (const Step& s : pr.model.steps) {
    const double v = Rate(pr, s, pr.x.data());
    for (int i = 0; i < s.substrateCount; ++i) {
      const int k = pr.stateOf[r[s.firstSubstrate + i]];
      // A negative index marks a metabolite that is not integrated: it takes part in the rate but
      // gets no derivative.
      if (k >= 0) f[k] -= v;
    }
    for (int i = 0; i < s.productCount; ++i) {
      const int k = pr.stateOf[r[s.firstProduct + i]];
      if (k >= 0) f[k] += v;
    }
  }
  return 0;
}

// dv/dx for each step and metabolite it reads, by forward differences;
// visit(step, metabolite, derivative).
template <typename Visit>
void RateDerivatives(Problem& pr, Visit visit) {
  // The square root of double precision's machine epsilon, about 1.5e-8, balances the truncation
  // error of a forward difference against its rounding error.
  const double eps = std::sqrt(2.220446049250313e-16);
  const int* r = pr.model.reactants.data();
  for (const Step& s : pr.model.steps) {
    const double v = Rate(pr, s, pr.x.data());
    for (int i = 0; i < s.substrateCount + s.productCount; ++i) {
      // Runs on from the substrates into the products, relying on their being adjacent in
      // reactants.
      const int m = r[s.firstSubstrate + i];
      if (pr.stateOf[m] < 0) continue;
      const double saved = pr.x[m];
      // The typical amount is a lower bound for the scale, so h does not vanish when the
      // metabolite's amount is zero.
      const double h = eps * std::max(std::fabs(saved), pr.typicalAmount);
      pr.x[m] = saved + h;
      // Divides by the change that x really made, as saved + h is rounded when stored.
      const double dv = (Rate(pr, s, pr.x.data()) - v) / ((saved + h) - saved);
      // Put back from the copy, not by subtracting h, so no rounding is left behind; the next
      // quotients and the visitor read the same x.
      pr.x[m] = saved;
      visit(s, m, dv);
    }
  }
}

// CVODE calls this when gamma or the Jacobian is out of date. With jok set, the kept derivatives
// are reused and only the matrices are built again for the new gamma; jcur reports whether the
// derivatives were renewed.
int PrecSetup(double, N_Vector y, N_Vector, int jok, int* jcur, double gamma, void* data) {
  auto& pr = *static_cast<Problem*>(data);
  *jcur = !jok;
  if (!jok) {
    SetAmounts(pr, N_VGetArrayPointer(y));
    pr.blockJacobian.clear();
    const int* r = pr.model.reactants.data();
    RateDerivatives(pr, [&](const Step& s, int m, double dv) {
      const int k = pr.stateOf[m];
      auto add = [&](int metabolite, double sign) {
        const int row = pr.stateOf[metabolite];
        // Only couplings inside one block are kept. Those between units are left out of the
        // preconditioner and remain for GMRES to resolve, which keeps the matrices small.
        if (row >= 0 && pr.blockOf[row] == pr.blockOf[k]) pr.blockJacobian.push_back({row, k, sign * dv});
      };
      for (int i = 0; i < s.substrateCount; ++i) add(r[s.firstSubstrate + i], -1);
      for (int i = 0; i < s.productCount; ++i) add(r[s.firstProduct + i], 1);
    });
  }
  // I - gamma J_B, block by block, into work; then each inverted in place.
  std::fill(pr.work.begin(), pr.work.end(), 0.0);
  const int blocks = static_cast<int>(pr.blockStart.size()) - 1;
  for (int b = 0; b < blocks; ++b) {
    const int s = pr.blockStart[b + 1] - pr.blockStart[b];
    for (int i = 0; i < s; ++i) pr.work[pr.matrixStart[b] + i * s + i] = 1;
  }
  for (const Problem::Entry& e : pr.blockJacobian) {
    const int b = pr.blockOf[e.row];
    const int size = pr.blockStart[b + 1] - pr.blockStart[b];
    // Subtracts instead of assigning because several steps can contribute to one place. In a block
    // of size 3, row place 1 and column place 2 address offset 1 * 3 + 2 = 5.
    pr.work[pr.matrixStart[b] + pr.placeOf[e.row] * size + pr.placeOf[e.column]] -= gamma * e.value;
  }
  for (int b = 0; b < blocks; ++b) {
    const int s = pr.blockStart[b + 1] - pr.blockStart[b];
    double* a = pr.work.data() + pr.matrixStart[b];
    double* inv = pr.inverse.data() + pr.matrixStart[b];
    // Gauss-Jordan elimination: the row operations that turn a into the identity turn inv from the
    // identity into the inverse.
    std::fill(inv, inv + s * s, 0.0);
    for (int i = 0; i < s; ++i) inv[i * s + i] = 1;
    for (int k = 0; k < s; ++k) {
      int best = k;
      // Partial pivoting: the largest remaining entry of the column becomes the pivot, which
      // limits the growth of rounding errors.
      for (int i = k + 1; i < s; ++i) best = std::fabs(a[i * s + k]) > std::fabs(a[best * s + k]) ? i : best;
      // The block is singular. A positive return tells CVODE that the failure is recoverable, so
      // it can try again with a smaller step.
      if (a[best * s + k] == 0) return 1;
      for (int c = 0; c < s; ++c) {
        std::swap(a[k * s + c], a[best * s + c]);
        std::swap(inv[k * s + c], inv[best * s + c]);
      }
      // Taken before the loop, which overwrites the pivot itself.
      const double d = 1 / a[k * s + k];
      for (int c = 0; c < s; ++c) {
        a[k * s + c] *= d;
        inv[k * s + c] *= d;
      }
      for (int i = 0; i < s; ++i) {
        // Copied for the same reason: the inner loop sets this entry to zero while the factor is
        // still needed.
        const double f = a[i * s + k];
        if (i == k || f == 0) continue;
        for (int c = 0; c < s; ++c) {
          a[i * s + c] -= f * a[k * s + c];
          inv[i * s + c] -= f * inv[k * s + c];
        }
      }
    }
  }
  return 0;
}

// Multiplies r by the inverses that the last PrecSetup left, so gamma is not needed here. The
// blocks share no states and together cover them all, so each element of z is written once.
int PrecSolve(double, N_Vector, N_Vector, N_Vector rv, N_Vector zv, double, double, int, void* data) {
  auto& pr = *static_cast<Problem*>(data);
  const double* r = N_VGetArrayPointer(rv);
  double* z = N_VGetArrayPointer(zv);
  const int blocks = static_cast<int>(pr.blockStart.size()) - 1;
  for (int b = 0; b < blocks; ++b) {
    const int s = pr.blockStart[b + 1] - pr.blockStart[b];
    // Translates a place within the block into a state index, as a unit's states need not be
    // neighbours in the vector.
    const int* members = pr.members.data() + pr.blockStart[b];
    const double* inv = pr.inverse.data() + pr.matrixStart[b];
    for (int i = 0; i < s; ++i) {
      double sum = 0;
      for (int c = 0; c < s; ++c) sum += inv[i * s + c] * r[members[c]];
      z[members[i]] = sum;
    }
  }
  return 0;
}

int DirectJacobian(double, N_Vector y, N_Vector, SUNMatrix J, void* data, N_Vector, N_Vector, N_Vector) {
  auto& pr = *static_cast<Problem*>(data);
  SetAmounts(pr, N_VGetArrayPointer(y));
  // Ordered maps add up the contributions to one place and deliver each row's columns in ascending
  // order for the compressed rows below.
  std::vector<std::map<int, double>> rows(pr.n);
  const int* r = pr.model.reactants.data();
  // Keeps a diagonal entry in each row, even a zero one, since the solver forms I - gamma J and
  // needs that place.
  for (int i = 0; i < pr.n; ++i) rows[i][i] = 0;
  RateDerivatives(pr, [&](const Step& s, int m, double dv) {
    const int k = pr.stateOf[m];
    for (int i = 0; i < s.substrateCount; ++i) {
      const int row = pr.stateOf[r[s.firstSubstrate + i]];
      // A zero derivative still creates its entry, so the pattern depends on the model alone and
      // stays the same from call to call, which lets KLU reuse its symbolic analysis.
      if (row >= 0) rows[row][k] -= dv;
    }
    for (int i = 0; i < s.productCount; ++i) {
      const int row = pr.stateOf[r[s.firstProduct + i]];
      if (row >= 0) rows[row][k] += dv;
    }
  });
  long nnz = 0;
  for (const auto& row : rows) nnz += static_cast<long>(row.size());
  // Must come before the pointers are fetched, because growing the matrix may move its arrays.
  if (nnz > SUNSparseMatrix_NNZ(J)) SUNSparseMatrix_Reallocate(J, nnz);
  sunindextype* start = SUNSparseMatrix_IndexPointers(J);
  sunindextype* column = SUNSparseMatrix_IndexValues(J);
  double* value = SUNSparseMatrix_Data(J);
  long place = 0;
  for (int i = 0; i < pr.n; ++i) {
    start[i] = place;
    for (const auto& [k, v] : rows[i]) {
      column[place] = k;
      value[place++] = v;
    }
  }
  // The compressed row format ends with the total count, so that row i always spans start[i] to
  // start[i + 1].
  start[pr.n] = place;
  return 0;
}

// Plain loops for the operations the BDF method and GMRES call most.
double* D(N_Vector v) { return NV_DATA_S(v); }
long L(N_Vector v) { return NV_LENGTH_S(v); }
// SUNDIALS may pass the same vector as input and result. Each element is computed from its own
// index alone, so the loops here and below also work in place.
void LinearSum(double a, N_Vector x, double b, N_Vector y, N_Vector z) {
  for (long i = 0, n = L(z); i < n; ++i) D(z)[i] = a * D(x)[i] + b * D(y)[i];
}
void Scale(double c, N_Vector x, N_Vector z) {
  for (long i = 0, n = L(z); i < n; ++i) D(z)[i] = c * D(x)[i];
}
void Const(double c, N_Vector z) { std::fill(D(z), D(z) + L(z), c); }
void Prod(N_Vector x, N_Vector y, N_Vector z) {
  for (long i = 0, n = L(z); i < n; ++i) D(z)[i] = D(x)[i] * D(y)[i];
}
void Div(N_Vector x, N_Vector y, N_Vector z) {
  for (long i = 0, n = L(z); i < n; ++i) D(z)[i] = D(x)[i] / D(y)[i];
}
void Abs(N_Vector x, N_Vector z) {
  for (long i = 0, n = L(z); i < n; ++i) D(z)[i] = std::fabs(D(x)[i]);
}
void Inv(N_Vector x, N_Vector z) {
  for (long i = 0, n = L(z); i < n; ++i) D(z)[i] = 1 / D(x)[i];
}
void AddConst(N_Vector x, double b, N_Vector z) {
  for (long i = 0, n = L(z); i < n; ++i) D(z)[i] = D(x)[i] + b;
}
double DotProd(N_Vector x, N_Vector y) {
  double s = 0;
  for (long i = 0, n = L(x); i < n; ++i) s += D(x)[i] * D(y)[i];
  return s;
}
// The weighted root mean square in which CVODE measures errors: x = (3, 4) with weights 1 gives
// sqrt(25 / 2), about 3.54.
double WrmsNorm(N_Vector x, N_Vector w) {
  double s = 0;
  for (long i = 0, n = L(x); i < n; ++i) s += (D(x)[i] * D(w)[i]) * (D(x)[i] * D(w)[i]);
  return std::sqrt(s / static_cast<double>(L(x)));
}
int LinearCombination(int k, double* c, N_Vector* x, N_Vector z) {
  for (long i = 0, n = L(z); i < n; ++i) {
    // Summed in a local variable first, since z may be the same vector as x[0].
    double s = c[0] * D(x[0])[i];
    for (int j = 1; j < k; ++j) s += c[j] * D(x[j])[i];
    D(z)[i] = s;
  }
  return 0;
}
int ScaleAddMulti(int k, double* a, N_Vector x, N_Vector* y, N_Vector* z) {
  for (int j = 0; j < k; ++j) {
    for (long i = 0, n = L(x); i < n; ++i) D(z[j])[i] = a[j] * D(x)[i] + D(y[j])[i];
  }
  return 0;
}
int DotProdMulti(int k, N_Vector x, N_Vector* y, double* d) {
  for (int j = 0; j < k; ++j) d[j] = DotProd(x, y[j]);
  return 0;
}

// Replaces entries in this vector's own operation table. SUNDIALS copies the table when it clones
// a vector, so the solvers' work vectors use the loops above too; operations not named here stay
// the library's. The caller destroys the vector.
N_Vector NewVector(long n, SUNContext context) {
  N_Vector v = N_VNew_Serial(n, context);
  N_Vector_Ops ops = v->ops;
  ops->nvlinearsum = LinearSum;
  ops->nvscale = Scale;
  ops->nvconst = Const;
  ops->nvprod = Prod;
  ops->nvdiv = Div;
  ops->nvabs = Abs;
  ops->nvinv = Inv;
  ops->nvaddconst = AddConst;
  ops->nvdotprod = DotProd;
  ops->nvwrmsnorm = WrmsNorm;
  ops->nvlinearcombination = LinearCombination;
  ops->nvscaleaddmulti = ScaleAddMulti;
  ops->nvdotprodmulti = DotProdMulti;
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: cvode_reference MODEL.zym END [krylov|direct]\n");
    return 2;
  }
  Problem pr;
  if (!Read(argv[1], pr.model)) {
    std::fprintf(stderr, "cvode_reference: cannot read %s\n", argv[1]);
    return 1;
  }
  const double end = std::strtod(argv[2], nullptr);
  // Krylov is the default: any third argument other than "direct" selects it as well.
  const bool krylov = argc < 4 || std::strcmp(argv[3], "direct") != 0;
  Model& m = pr.model;
  const int metabolites = static_cast<int>(m.name.size());
  pr.stateOf.assign(metabolites, -1);
  pr.x.resize(metabolites);
  pr.inverseVolume.resize(metabolites);
  double largest = 0, amountSum = 0;
  for (int i = 0; i < metabolites; ++i) largest = std::max(largest, std::fabs(m.concentration[i]));
  // A model with no concentration above zero still needs a positive scale for its tolerances.
  if (!(largest > 0)) largest = 1;
  std::vector<double> y0, atol;
  std::map<std::string, int> blockOfUnit;
  for (int i = 0; i < metabolites; ++i) {
    const double volume = m.volume[m.compartment[i]];
    pr.inverseVolume[i] = 1 / volume;
    pr.x[i] = m.concentration[i] * volume;
    // Other types get no state index and keep the amount just stored in x for the whole run.
    if (m.type[i] != 1 && m.type[i] != 2) continue;
    pr.stateOf[i] = pr.n++;
    y0.push_back(pr.x[i]);
    amountSum += std::fabs(pr.x[i]);
    const double c = m.concentration[i] != 0 ? std::fabs(m.concentration[i]) : largest;
    // The tolerance applies to amounts, hence the volume: 1e-12 with volume 2 and concentration
    // 0.5 gives 1e-12. A zero concentration borrows the largest one, and the floor keeps the value
    // positive, as CVODE divides by the error weight's denominator.
    atol.push_back(std::max(m.atol * volume * c, 1e-290));
    // The map's size before the insertion is the next free block number; a unit met before returns
    // the number it already has.
    const auto [entry, added] = blockOfUnit.try_emplace(UnitOf(m.name[i]), static_cast<int>(blockOfUnit.size()));
    pr.blockOf.push_back(entry->second);
  }
  if (pr.n > 0 && amountSum > 0) pr.typicalAmount = amountSum / pr.n;
  const int blocks = static_cast<int>(blockOfUnit.size());
  std::vector<int> sizes(blocks, 0);
  pr.placeOf.resize(pr.n);
  // sizes serves as a running counter and ends as the block sizes. States in blocks 0, 1, 0 get
  // places 0, 0, 1 and leave sizes 2, 1; the sums below then make blockStart 0, 2, 3 and
  // matrixStart 0, 4, 5.
  for (int k = 0; k < pr.n; ++k) pr.placeOf[k] = sizes[pr.blockOf[k]]++;
  pr.blockStart.assign(blocks + 1, 0);
  pr.matrixStart.assign(blocks + 1, 0);
  for (int b = 0; b < blocks; ++b) {
    pr.blockStart[b + 1] = pr.blockStart[b] + sizes[b];
    pr.matrixStart[b + 1] = pr.matrixStart[b] + static_cast<long>(sizes[b]) * sizes[b];
  }
  pr.members.resize(pr.n);
  // The inverse of blockOf and placeOf: the example above gives members 0, 2, 1.
  for (int k = 0; k < pr.n; ++k) pr.members[pr.blockStart[pr.blockOf[k]] + pr.placeOf[k]] = k;
  if (krylov) {
    pr.inverse.resize(pr.matrixStart[blocks]);
    pr.work.resize(pr.matrixStart[blocks]);
  }

  SUNContext context;
  // The SUNDIALS objects below are tied to this context, so it is created first and freed last.
  SUNContext_Create(nullptr, &context);
  N_Vector y = NewVector(pr.n, context);
  N_Vector tolerances = NewVector(pr.n, context);
  std::copy(y0.begin(), y0.end(), N_VGetArrayPointer(y));
  std::copy(atol.begin(), atol.end(), N_VGetArrayPointer(tolerances));
  void* cvode = CVodeCreate(CV_BDF, context);
  // Has to precede the tolerances, which CVODE accepts only after initialisation.
  CVodeInit(cvode, Rhs, 0, y);
  CVodeSetUserData(cvode, &pr);
  CVodeSVtolerances(cvode, m.rtol, tolerances);
  CVodeSetMaxOrd(cvode, m.maxOrder);
  // A negative value lifts the limit on steps per call; with CVODE's default limit a long
  // integration would stop with an error.
  CVodeSetMaxNumSteps(cvode, -1);
  SUNLinearSolver solver;
  SUNMatrix matrix = nullptr;
  if (krylov) {
    solver = SUNLinSol_SPGMR(y, SUN_PREC_LEFT, 0, context);
    // No matrix is passed: CVODE approximates the products with the Jacobian by extra calls of
    // Rhs. The preconditioner can be attached only once the linear solver is.
    CVodeSetLinearSolver(cvode, solver, nullptr);
    CVodeSetPreconditioner(cvode, PrecSetup, PrecSolve);
  } else {
    // Room for eight entries per row to begin with; DirectJacobian enlarges it when the model
    // needs more.
    matrix = SUNSparseMatrix(pr.n, pr.n, 8L * pr.n, CSR_MAT, context);
    solver = SUNLinSol_KLU(y, matrix, context);
    CVodeSetLinearSolver(cvode, solver, matrix);
    CVodeSetJacFn(cvode, DirectJacobian);
  }
  // Keeps the last step from passing the end, so the result is a computed state and not an
  // interpolation, and no rates are evaluated beyond it.
  CVodeSetStopTime(cvode, end);
  double reached = 0;
  const int flag = CVode(cvode, end, y, &reached, CV_NORMAL);
  // Only negative flags are failures; reaching the stop time returns a positive one.
  if (flag < 0) {
    std::fprintf(stderr, "cvode_reference: the integration failed at %g (%s)\n", reached, CVodeGetReturnFlagName(flag));
    return 1;
  }
  double sum = 0;
  for (int i = 0; i < metabolites; ++i) {
    // Converts the amounts back to concentrations; metabolites held constant are left out of the
    // sum.
    if (pr.stateOf[i] >= 0) sum += N_VGetArrayPointer(y)[pr.stateOf[i]] * pr.inverseVolume[i];
  }
  long steps = 0, iterations = 0;
  CVodeGetNumSteps(cvode, &steps);
  CVodeGetNumLinIters(cvode, &iterations);
  std::printf("%d amounts, sum of end concentrations %.12g, %ld steps, %ld rate evaluations, %ld linear iterations\n",
              pr.n, sum, steps, pr.rhsCalls, iterations);
  CVodeFree(&cvode);
  SUNLinSolFree(solver);
  if (matrix) SUNMatDestroy(matrix);
  N_VDestroy(y);
  N_VDestroy(tolerances);
  SUNContext_Free(&context);
  return 0;
}
