// OptDLLSetConstr of the plug-ins that do not evaluate constraints.

#include "optdll.h"

extern "C" void OptDLLSetConstr(int, OptParamRecord*) {}
