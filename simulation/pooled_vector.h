#pragma once

#include <nvector/nvector_serial.h>

namespace plexa {

class ThreadPool;

// A serial vector of SUNDIALS whose operations are this project's own: the
// ones the BDF method and GMRES call (sums, scalings, dot products, the
// weighted norms and their fused forms over several vectors), compiled with
// the project's optimisation and split over the pool in chunks of fixed
// size, each sum formed per chunk and the chunks added in their order, so
// the bits do not depend on the number of threads. The vector stays a
// serial vector to the solvers (the sparse direct solver accepts no other),
// and its clones keep the operations and the pool.
//
// Returns nullptr when memory runs out. The pool must outlive the vector
// and its clones.
N_Vector NewPooledVector(sunindextype length, SUNContext context, ThreadPool& pool);

}  // namespace plexa
