#include "simulation/pooled_vector.h"

#include <gtest/gtest.h>
#include <sundials/sundials_context.h>

#include <cmath>
#include <vector>

#include "simulation/thread_pool.h"

namespace plexa {
namespace {

// Long enough for several chunks, and not a multiple of a chunk.
constexpr sunindextype kLength = 70001;

struct Results {
  std::vector<double> values;
  bool operator==(const Results&) const = default;
};

// Every operation the integration calls, on vectors of the given pool,
// their results appended in a fixed order.
Results RunOperations(int threads) {
  ThreadPool pool(threads);
  SUNContext context = nullptr;
  EXPECT_EQ(SUNContext_Create(nullptr, &context), 0);
  N_Vector x = NewPooledVector(kLength, context, pool);
  N_Vector y = N_VClone(x);
  N_Vector z = N_VClone(x);
  N_Vector w = N_VClone(x);
  for (sunindextype i = 0; i < kLength; ++i) {
    N_VGetArrayPointer(x)[i] = std::sin(0.001 * static_cast<double>(i)) * 3;
    N_VGetArrayPointer(y)[i] = 1.5 + std::cos(0.003 * static_cast<double>(i));
    N_VGetArrayPointer(w)[i] = 1e3 / (1 + static_cast<double>(i % 17));
  }
  Results results;
  auto keep = [&](N_Vector v) {
    double sum = 0;
    for (sunindextype i = 0; i < kLength; ++i) sum += N_VGetArrayPointer(v)[i] * static_cast<double>(i % 13 + 1);
    results.values.push_back(sum);
  };
  results.values.push_back(N_VDotProd(x, y));
  results.values.push_back(N_VWrmsNorm(x, w));
  results.values.push_back(N_VMaxNorm(x));
  results.values.push_back(N_VMin(x));
  N_VLinearSum(0.3, x, -1.7, y, z);
  keep(z);
  N_VScale(2.5, z, z);
  keep(z);
  N_VProd(x, y, z);
  keep(z);
  N_VDiv(x, y, z);
  keep(z);
  N_VAbs(x, z);
  keep(z);
  N_VInv(y, z);
  keep(z);
  N_VAddConst(x, 0.25, z);
  keep(z);
  N_VCompare(1.0, x, z);
  keep(z);
  N_Vector vectors[] = {x, y, w};
  double coefficients[] = {0.5, -2, 1e-3};
  N_VLinearCombination(3, coefficients, vectors, z);
  keep(z);
  double dots[3];
  N_VDotProdMulti(3, z, vectors, dots);
  results.values.insert(results.values.end(), dots, dots + 3);
  N_Vector sums[] = {z, w};
  N_Vector targets[] = {z, w};
  N_VScaleAddMulti(2, coefficients, x, sums, targets);
  keep(z);
  keep(w);
  N_VConst(0.125, z);
  keep(z);
  for (N_Vector v : {x, y, z, w}) N_VDestroy(v);
  SUNContext_Free(&context);
  return results;
}

// The same bits on any number of threads, and the values of plain loops.
TEST(PooledVectorTest, OperationsGiveTheSameBitsOnAnyNumberOfThreads) {
  const Results one = RunOperations(1);
  EXPECT_EQ(RunOperations(2), one);
  EXPECT_EQ(RunOperations(4), one);
  double dot = 0, squares = 0;
  for (sunindextype i = 0; i < kLength; ++i) {
    const double x = std::sin(0.001 * static_cast<double>(i)) * 3;
    const double y = 1.5 + std::cos(0.003 * static_cast<double>(i));
    const double w = 1e3 / (1 + static_cast<double>(i % 17));
    dot += x * y;
    squares += x * w * x * w;
  }
  EXPECT_NEAR(one.values[0], dot, 1e-12 * std::fabs(dot) + 1e-9);
  EXPECT_NEAR(one.values[1], std::sqrt(squares / kLength), 1e-12 * std::sqrt(squares / kLength));
  // sin comes within 1e-8 of 1 on this grid of arguments.
  EXPECT_NEAR(one.values[2], 3.0, 1e-7);
  EXPECT_NEAR(one.values[3], -3.0, 1e-7);
}

}  // namespace
}  // namespace plexa
