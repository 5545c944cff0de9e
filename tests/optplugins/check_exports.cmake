cmake_policy(SET CMP0007 NEW)
# Fails unless LIBRARY defines exactly the 18 OptDLL functions as dynamic
# symbols. Run with -DNM=... -DLIBRARY=...
set(expected
  OptDLLClearMemory OptDLLCreateArrays OptDLLGetObjF OptDLLGetOptParameter OptDLLInit OptDLLIsBounded
  OptDLLIsConstrained OptDLLName OptDLLOptimise OptDLLParameterName OptDLLParameterNumber OptDLLRoutines
  OptDLLSetCallback OptDLLSetConstr OptDLLSetMethodParameter OptDLLSetOptParam OptDLLSolveLsq OptDLLVersion)
execute_process(COMMAND ${NM} -D --defined-only --format=just-symbols ${LIBRARY}
  OUTPUT_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" exported "${output}")
list(FILTER exported EXCLUDE REGEX "^$")
list(SORT exported)
list(SORT expected)
if(NOT exported STREQUAL expected)
  message(FATAL_ERROR "${LIBRARY} exports\n  ${exported}\ninstead of\n  ${expected}")
endif()
