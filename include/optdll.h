/*
 * optdll.h - the C interface of the Plexa optimisation plug-ins.
 *
 * A host loads one plug-in library (dampfit, steepest, patwalk or dicefit),
 * describes a minimisation problem through parameter records and callbacks,
 * and runs it. Every library exports the same 18 functions with unmangled
 * names and the platform's standard C calling convention. A library keeps one
 * problem at a time in static storage.
 *
 * Call order: OptDLLInit; the descriptive queries; OptDLLSetMethodParameter;
 * OptDLLCreateArrays; OptDLLSetOptParam for every index 0 to n-1 (and
 * OptDLLSetConstr in dicefit); OptDLLSetCallback; one run (OptDLLOptimise, or
 * OptDLLSolveLsq where OptDLLRoutines has bit 2); OptDLLGetObjF and
 * OptDLLGetOptParameter; OptDLLClearMemory. Runs and result queries may be
 * repeated with the same arrays and records.
 */
#ifndef PLEXA_OPTDLL_H
#define PLEXA_OPTDLL_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The plug-ins build with hidden visibility and define OPTDLL_BUILD, so only
 * these functions leave the library. */
#if defined(OPTDLL_BUILD) && defined(__GNUC__)
#define OPTDLL_EXPORT __attribute__((visibility("default")))
#else
#define OPTDLL_EXPORT
#endif

/* How one bound of a parameter or constraint is given. Any other value
 * behaves as BoundNone. */
typedef enum BoundKind {
  BoundFixed = 1,     /* the bound is lowerValue or upperValue */
  BoundReference = 2, /* the bound is the double at lowerRef or upperRef */
  BoundNone = 3,      /* no bound: the largest double, or its negative */
  BoundRelative = 4   /* (1 -/+ upperValue) * lowerValue */
} BoundKind;

/* The host's description of one adjustable parameter or constraint. The host
 * owns the record; a library reads the bound fields, reads and writes the
 * quantity through valueRef, and never touches any other byte. The field
 * order is binding; with 4-byte pointers the offsets are the host's
 * 28/108/132/136/144/152/156/160/164. */
typedef struct OptParamRecord {
  unsigned char hostReserved0[28];
  double *valueRef; /* the quantity: the library writes trial values here */
  unsigned char hostReserved1[76];
  double *lowerRef; /* lower bound when lowerKind is BoundReference */
  unsigned char hostReserved2[20];
  double *upperRef;     /* upper bound when upperKind is BoundReference */
  double lowerValue;    /* lower bound (BoundFixed); centre (BoundRelative) */
  double upperValue;    /* upper bound (BoundFixed); relative half-width (BoundRelative) */
  int32_t lowerExclusive; /* non-zero: stay strictly above the lower bound */
  int32_t upperExclusive; /* non-zero: stay strictly below the upper bound */
  int32_t lowerKind;      /* BoundKind */
  int32_t upperKind;      /* BoundKind */
} OptParamRecord;

#ifdef __cplusplus
#define OPTDLL_STATIC_ASSERT(condition, text) static_assert(condition, text)
#else
#define OPTDLL_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#endif

#if UINTPTR_MAX == 0xffffffffu
OPTDLL_STATIC_ASSERT(offsetof(OptParamRecord, valueRef) == 28 && offsetof(OptParamRecord, lowerRef) == 108 &&
                         offsetof(OptParamRecord, upperRef) == 132 && offsetof(OptParamRecord, lowerValue) == 136 &&
                         offsetof(OptParamRecord, upperValue) == 144 &&
                         offsetof(OptParamRecord, lowerExclusive) == 152 &&
                         offsetof(OptParamRecord, upperExclusive) == 156 &&
                         offsetof(OptParamRecord, lowerKind) == 160 && offsetof(OptParamRecord, upperKind) == 164 &&
                         sizeof(OptParamRecord) == 168,
                     "OptParamRecord must have the host's 32-bit layout");
#elif UINTPTR_MAX == 0xffffffffffffffffu
OPTDLL_STATIC_ASSERT(offsetof(OptParamRecord, valueRef) == 32 && offsetof(OptParamRecord, lowerRef) == 120 &&
                         offsetof(OptParamRecord, upperRef) == 152 && offsetof(OptParamRecord, lowerValue) == 160 &&
                         offsetof(OptParamRecord, upperValue) == 168 &&
                         offsetof(OptParamRecord, lowerExclusive) == 176 &&
                         offsetof(OptParamRecord, upperExclusive) == 180 &&
                         offsetof(OptParamRecord, lowerKind) == 184 && offsetof(OptParamRecord, upperKind) == 188 &&
                         sizeof(OptParamRecord) == 192,
                     "OptParamRecord must have the natural 64-bit layout");
#endif

/* The host's objective: evaluates the model with the values now in the
 * host's storage and returns the objective value; it also brings every
 * constraint quantity up to date. */
typedef double (*ObjectiveFunction)(void);
/* The host's residuals (dampfit): writes residuals 0 to m-1 for the current
 * values and returns the objective value. */
typedef double (*ResidualFunction)(double *residuals);
/* Progress report with the current objective value; its result is unused. */
typedef int (*ProgressCallback)(double objective);

/* Resets the library: counts 0, no arrays, no callback, method parameters at
 * their defaults (dicefit keeps "Iterations" and seeds its generator).
 * Returns 0. */
OPTDLL_EXPORT int OptDLLInit(void);
/* Copies the method name (at most 20 bytes with the terminating zero). */
OPTDLL_EXPORT void OptDLLName(char *buffer);
OPTDLL_EXPORT int OptDLLVersion(void);
OPTDLL_EXPORT int OptDLLParameterNumber(void);
/* Copies the name of method parameter index, or "not used" (at most 11
 * bytes); returns buffer. */
OPTDLL_EXPORT char *OptDLLParameterName(int index, char *buffer);
/* Sets a method parameter; values outside its range and unknown indices are
 * ignored. */
OPTDLL_EXPORT void OptDLLSetMethodParameter(int index, double value);
OPTDLL_EXPORT int OptDLLIsBounded(void);
OPTDLL_EXPORT int OptDLLIsConstrained(void);
/* Bit set of the run functions: 1 OptDLLOptimise, 2 OptDLLSolveLsq. */
OPTDLL_EXPORT int OptDLLRoutines(void);
/* Allocates the work arrays for n parameters; 0 on success, else a positive
 * code naming the allocation that failed. dampfit also takes the residual
 * count m: a host that includes this header for dampfit defines
 * OPTDLL_RESIDUAL_COUNT first (or calls through OptDLLCreateArraysLsqFn). */
#ifdef OPTDLL_RESIDUAL_COUNT
OPTDLL_EXPORT int OptDLLCreateArrays(int n, int constraintCount, int m);
#else
OPTDLL_EXPORT int OptDLLCreateArrays(int n, int constraintCount);
#endif
/* Stores a parameter record in slot index (0 to n-1); ignored outside. */
OPTDLL_EXPORT void OptDLLSetOptParam(int index, OptParamRecord *record);
/* Stores a constraint record (dicefit); the others ignore the call. */
OPTDLL_EXPORT void OptDLLSetConstr(int index, OptParamRecord *record);
/* Installs the progress callback; NULL removes it. */
OPTDLL_EXPORT void OptDLLSetCallback(ProgressCallback callback);
/* Runs the method. steepest returns 0 when it converged and 2 at the
 * iteration limit; the others return 0. */
OPTDLL_EXPORT int OptDLLOptimise(ObjectiveFunction objective);
/* Runs the least-squares form (dampfit, returns 0); the others return -1. */
OPTDLL_EXPORT int OptDLLSolveLsq(ResidualFunction residuals);
/* Element index of the result; NaN for an index outside 0 to n-1 or when no
 * arrays exist. */
OPTDLL_EXPORT double OptDLLGetOptParameter(int index);
OPTDLL_EXPORT double OptDLLGetObjF(void);
/* Frees the work arrays; counts, method parameters and callback remain. */
OPTDLL_EXPORT void OptDLLClearMemory(void);

/* Function types for hosts that resolve the exports at run time. */
typedef int (*OptDLLInitFn)(void);
typedef void (*OptDLLNameFn)(char *buffer);
typedef int (*OptDLLVersionFn)(void);
typedef int (*OptDLLParameterNumberFn)(void);
typedef char *(*OptDLLParameterNameFn)(int index, char *buffer);
typedef void (*OptDLLSetMethodParameterFn)(int index, double value);
typedef int (*OptDLLIsBoundedFn)(void);
typedef int (*OptDLLIsConstrainedFn)(void);
typedef int (*OptDLLRoutinesFn)(void);
typedef int (*OptDLLCreateArraysFn)(int n, int constraintCount);
typedef int (*OptDLLCreateArraysLsqFn)(int n, int constraintCount, int m);
typedef void (*OptDLLSetOptParamFn)(int index, OptParamRecord *record);
typedef void (*OptDLLSetConstrFn)(int index, OptParamRecord *record);
typedef void (*OptDLLSetCallbackFn)(ProgressCallback callback);
typedef int (*OptDLLOptimiseFn)(ObjectiveFunction objective);
typedef int (*OptDLLSolveLsqFn)(ResidualFunction residuals);
typedef double (*OptDLLGetOptParameterFn)(int index);
typedef double (*OptDLLGetObjFFn)(void);
typedef void (*OptDLLClearMemoryFn)(void);

#ifdef __cplusplus
}
#endif

#endif /* PLEXA_OPTDLL_H */
