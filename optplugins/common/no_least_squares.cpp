// OptDLLSolveLsq of the plug-ins that offer only OptDLLOptimise.

#include "optdll.h"

extern "C" int OptDLLSolveLsq(ResidualFunction) { return -1; }
