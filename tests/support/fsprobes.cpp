// Linked into the test programs that run the disk model, the FDISK map or
// the sector search in process: they find the filesystem modules through
// the same registration the program makes at start.
#include "command/fsprobes.h"

namespace
{
[[maybe_unused]] const bool registered = (qrnRegisterFsProbes(), true);
}
