/* Compiles the public header on its own as C; its static assertions check
 * the record layout for the pointer width of the build. */
#include "optdll.h"

int HeaderCheckRecordSize(void) { return (int)sizeof(OptParamRecord); }
