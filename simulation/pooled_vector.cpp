#include "simulation/pooled_vector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "simulation/thread_pool.h"

namespace plexa {
namespace {

// The elements of one chunk: large enough that handing a chunk to another
// thread costs far less than the chunk's work, small enough that a vector of
// a few tens of thousands of elements is shared out.
constexpr int64_t kChunk = 1 << 14;

// Sums of up to this many chunks (times the sums per chunk) are kept on the
// stack.
constexpr int64_t kStackSums = 4096;

// The operation table of a pooled vector, with the pool behind it. The
// vector frees its table with free(), as SUNDIALS allocates it.
struct PooledOps {
  _generic_N_Vector_Ops ops;
  ThreadPool* pool;
};

ThreadPool& PoolOf(N_Vector v) { return *reinterpret_cast<PooledOps*>(v->ops)->pool; }
double* Data(N_Vector v) { return NV_DATA_S(v); }
int64_t Length(N_Vector v) { return NV_LENGTH_S(v); }

template <typename Body>
void ForEach(N_Vector v, Body body) {
  PoolOf(v).ForEachRange(Length(v), kChunk, [&](int64_t begin, int64_t end, int) { body(begin, end); });
}

struct Add {
  double operator()(double a, double b) const { return a + b; }
};

// totals[0 .. count) = the chunks' results combined in chunk order (summed
// by default), where partial(begin, end, results) combines one chunk's
// terms into results, which start at 0.
template <typename Partial, typename Combine = Add>
void Reduce(N_Vector v, int count, double* totals, Partial partial, Combine combine = {}) {
  const int64_t length = Length(v);
  const int64_t chunks = (length + kChunk - 1) / kChunk;
  std::fill(totals, totals + count, 0.0);
  if (chunks <= 1) {
    partial(0, length, totals);
    return;
  }
  double onStack[kStackSums];
  std::vector<double> onHeap;
  double* sums = onStack;
  if (chunks * count > kStackSums) {
    onHeap.resize(static_cast<std::size_t>(chunks * count));
    sums = onHeap.data();
  }
  std::fill(sums, sums + chunks * count, 0.0);
  PoolOf(v).ForEachRange(length, kChunk,
                         [&](int64_t begin, int64_t end, int) { partial(begin, end, sums + begin / kChunk * count); });
  for (int64_t chunk = 0; chunk < chunks; ++chunk) {
    for (int k = 0; k < count; ++k) totals[k] = combine(totals[k], sums[chunk * count + k]);
  }
}

void LinearSum(double a, N_Vector x, double b, N_Vector y, N_Vector z) {
  const double* xd = Data(x);
  const double* yd = Data(y);
  double* zd = Data(z);
  ForEach(z, [&](int64_t begin, int64_t end) {
    for (int64_t i = begin; i < end; ++i) zd[i] = a * xd[i] + b * yd[i];
  });
}

void Const(double c, N_Vector z) {
  double* zd = Data(z);
  ForEach(z, [&](int64_t begin, int64_t end) { std::fill(zd + begin, zd + end, c); });
}

void Prod(N_Vector x, N_Vector y, N_Vector z) {
  const double* xd = Data(x);
  const double* yd = Data(y);
  double* zd = Data(z);
  ForEach(z, [&](int64_t begin, int64_t end) {
    for (int64_t i = begin; i < end; ++i) zd[i] = xd[i] * yd[i];
  });
}

void Div(N_Vector x, N_Vector y, N_Vector z) {
  const double* xd = Data(x);
  const double* yd = Data(y);
  double* zd = Data(z);
  ForEach(z, [&](int64_t begin, int64_t end) {
    for (int64_t i = begin; i < end; ++i) zd[i] = xd[i] / yd[i];
  });
}

void Scale(double c, N_Vector x, N_Vector z) {
  const double* xd = Data(x);
  double* zd = Data(z);
  ForEach(z, [&](int64_t begin, int64_t end) {
    for (int64_t i = begin; i < end; ++i) zd[i] = c * xd[i];
  });
}

void Abs(N_Vector x, N_Vector z) {
  const double* xd = Data(x);
  double* zd = Data(z);
  ForEach(z, [&](int64_t begin, int64_t end) {
    for (int64_t i = begin; i < end; ++i) zd[i] = std::fabs(xd[i]);
  });
}

void Inv(N_Vector x, N_Vector z) {
  const double* xd = Data(x);
  double* zd = Data(z);
  ForEach(z, [&](int64_t begin, int64_t end) {
    for (int64_t i = begin; i < end; ++i) zd[i] = 1.0 / xd[i];
  });
}

void AddConst(N_Vector x, double b, N_Vector z) {
  const double* xd = Data(x);
  double* zd = Data(z);
  ForEach(z, [&](int64_t begin, int64_t end) {
    for (int64_t i = begin; i < end; ++i) zd[i] = xd[i] + b;
  });
}

void Compare(double c, N_Vector x, N_Vector z) {
  const double* xd = Data(x);
  double* zd = Data(z);
  ForEach(z, [&](int64_t begin, int64_t end) {
    for (int64_t i = begin; i < end; ++i) zd[i] = std::fabs(xd[i]) >= c ? 1.0 : 0.0;
  });
}

double DotProd(N_Vector x, N_Vector y) {
  const double* xd = Data(x);
  const double* yd = Data(y);
  double total = 0;
  Reduce(x, 1, &total, [&](int64_t begin, int64_t end, double* sum) {
    double s = 0;
    for (int64_t i = begin; i < end; ++i) s += xd[i] * yd[i];
    *sum += s;
  });
  return total;
}

double MaxNorm(N_Vector x) {
  const double* xd = Data(x);
  double total = 0;
  Reduce(
      x, 1, &total,
      [&](int64_t begin, int64_t end, double* most) {
        double m = 0;
        for (int64_t i = begin; i < end; ++i) m = std::max(m, std::fabs(xd[i]));
        *most = std::max(*most, m);
      },
      [](double a, double b) { return std::max(a, b); });
  return total;
}

double SquaredWeightedSum(N_Vector x, N_Vector w) {
  const double* xd = Data(x);
  const double* wd = Data(w);
  double total = 0;
  Reduce(x, 1, &total, [&](int64_t begin, int64_t end, double* sum) {
    double s = 0;
    for (int64_t i = begin; i < end; ++i) {
      const double term = xd[i] * wd[i];
      s += term * term;
    }
    *sum += s;
  });
  return total;
}

double WrmsNorm(N_Vector x, N_Vector w) {
  return std::sqrt(SquaredWeightedSum(x, w) / static_cast<double>(Length(x)));
}

// Called once per step for the error weights; one pass on the calling
// thread is enough.
double Min(N_Vector x) {
  const double* xd = Data(x);
  const int64_t length = Length(x);
  if (length == 0) return 0;
  return *std::min_element(xd, xd + length);
}

int LinearCombination(int count, double* c, N_Vector* x, N_Vector z) {
  double* zd = Data(z);
  // z may be one of the x: each element is read before it is written.
  const double* onStack[16];
  std::vector<const double*> onHeap;
  const double** columns = onStack;
  if (count > 16) {
    onHeap.resize(static_cast<std::size_t>(count));
    columns = onHeap.data();
  }
  for (int k = 0; k < count; ++k) columns[k] = Data(x[k]);
  ForEach(z, [&](int64_t begin, int64_t end) {
    for (int64_t i = begin; i < end; ++i) {
      double sum = c[0] * columns[0][i];
      for (int k = 1; k < count; ++k) sum += c[k] * columns[k][i];
      zd[i] = sum;
    }
  });
  return 0;
}

int ScaleAddMulti(int count, double* a, N_Vector x, N_Vector* y, N_Vector* z) {
  const double* xd = Data(x);
  ForEach(x, [&](int64_t begin, int64_t end) {
    for (int k = 0; k < count; ++k) {
      const double* yd = Data(y[k]);
      double* zd = Data(z[k]);
      for (int64_t i = begin; i < end; ++i) zd[i] = a[k] * xd[i] + yd[i];
    }
  });
  return 0;
}

int DotProdMulti(int count, N_Vector x, N_Vector* y, double* dots) {
  const double* xd = Data(x);
  Reduce(x, count, dots, [&](int64_t begin, int64_t end, double* sums) {
    for (int k = 0; k < count; ++k) {
      const double* yd = Data(y[k]);
      double s = 0;
      for (int64_t i = begin; i < end; ++i) s += xd[i] * yd[i];
      sums[k] += s;
    }
  });
  return 0;
}

int LinearSumVectorArray(int count, double a, N_Vector* x, double b, N_Vector* y, N_Vector* z) {
  ForEach(z[0], [&](int64_t begin, int64_t end) {
    for (int k = 0; k < count; ++k) {
      const double* xd = Data(x[k]);
      const double* yd = Data(y[k]);
      double* zd = Data(z[k]);
      for (int64_t i = begin; i < end; ++i) zd[i] = a * xd[i] + b * yd[i];
    }
  });
  return 0;
}

int ScaleVectorArray(int count, double* c, N_Vector* x, N_Vector* z) {
  ForEach(z[0], [&](int64_t begin, int64_t end) {
    for (int k = 0; k < count; ++k) {
      const double* xd = Data(x[k]);
      double* zd = Data(z[k]);
      for (int64_t i = begin; i < end; ++i) zd[i] = c[k] * xd[i];
    }
  });
  return 0;
}

int ConstVectorArray(int count, double c, N_Vector* z) {
  ForEach(z[0], [&](int64_t begin, int64_t end) {
    for (int k = 0; k < count; ++k) std::fill(Data(z[k]) + begin, Data(z[k]) + end, c);
  });
  return 0;
}

int WrmsNormVectorArray(int count, N_Vector* x, N_Vector* w, double* norms) {
  for (int k = 0; k < count; ++k) norms[k] = WrmsNorm(x[k], w[k]);
  return 0;
}

N_Vector WithPool(N_Vector v, ThreadPool& pool) {
  if (v == nullptr) return nullptr;
  auto* table = static_cast<PooledOps*>(std::malloc(sizeof(PooledOps)));
  if (table == nullptr) {
    N_VDestroy(v);
    return nullptr;
  }
  std::memcpy(&table->ops, v->ops, sizeof(table->ops));
  table->pool = &pool;
  std::free(v->ops);
  v->ops = &table->ops;
  return v;
}

// SUNDIALS' N_VClone writes to the clone before anyone checks it, so a
// clone that cannot be made must not come back as nullptr: the exception
// passes through the solver's C code (built with unwind tables) to
// RunTimeCourse, which ends the run as out of memory.
N_Vector ThrowIfNull(N_Vector v) {
  if (v == nullptr) throw std::bad_alloc();
  return v;
}
N_Vector Clone(N_Vector w) { return ThrowIfNull(WithPool(N_VClone_Serial(w), PoolOf(w))); }
N_Vector CloneEmpty(N_Vector w) { return ThrowIfNull(WithPool(N_VCloneEmpty_Serial(w), PoolOf(w))); }

}  // namespace

N_Vector NewPooledVector(sunindextype length, SUNContext context, ThreadPool& pool) {
  N_Vector v = N_VNew_Serial(length, context);
  if (v == nullptr) return nullptr;
  N_Vector_Ops ops = v->ops;
  ops->nvclone = Clone;
  ops->nvcloneempty = CloneEmpty;
  ops->nvlinearsum = LinearSum;
  ops->nvconst = Const;
  ops->nvprod = Prod;
  ops->nvdiv = Div;
  ops->nvscale = Scale;
  ops->nvabs = Abs;
  ops->nvinv = Inv;
  ops->nvaddconst = AddConst;
  ops->nvcompare = Compare;
  ops->nvdotprod = DotProd;
  ops->nvmaxnorm = MaxNorm;
  ops->nvwrmsnorm = WrmsNorm;
  ops->nvmin = Min;
  ops->nvlinearcombination = LinearCombination;
  ops->nvscaleaddmulti = ScaleAddMulti;
  ops->nvdotprodmulti = DotProdMulti;
  ops->nvlinearsumvectorarray = LinearSumVectorArray;
  ops->nvscalevectorarray = ScaleVectorArray;
  ops->nvconstvectorarray = ConstVectorArray;
  ops->nvwrmsnormvectorarray = WrmsNormVectorArray;
  // The masked norm, the constraint tests and the other norms keep the
  // serial vector's own: an integration without constraints calls them
  // seldom or never.
  return WithPool(v, pool);
}

}  // namespace plexa
