/*
 * Makes sparse matrices whose clone operation throws instead of returning null.
 */
#include "simulation/sundials_handles.h"

#include <sunmatrix/sunmatrix_sparse.h>

#include <new>

namespace plexa {
namespace {

SUNMatrix CloneSparseMatrix(SUNMatrix matrix) {
  // Calls the sparse version directly, since the generic SUNMatClone would dispatch back to this
  // function.
  SUNMatrix clone = SUNMatClone_Sparse(matrix);
  if (clone == nullptr) throw std::bad_alloc();
  return clone;
}

}  // namespace

SUNMatrix NewSparseMatrix(sunindextype rows, sunindextype columns, sunindextype nonzeros, SUNContext context) {
  SUNMatrix matrix = SUNSparseMatrix(rows, columns, nonzeros, CSR_MAT, context);
  if (matrix != nullptr) matrix->ops->clone = CloneSparseMatrix;
  return matrix;
}

}  // namespace plexa
