// STAND-IN bodies for command/neighbours_standin.h, each the least its
// contract allows.  Weak, so that the real definition wins wherever both
// are linked; delete a body when its layer lands.
#include <cstring>

#include "command/neighbours_standin.h"
#include "command/command.h"
#include "lib/print.h"
#include "lib/strings.h"


