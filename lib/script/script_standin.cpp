// STAND-IN for the script language: registers nothing until the script
// language and its help text exist.
#include "lib/script/script_standin.h"

void OvsScriptInit() {}
