// Linked into the test programs that run the disk model, the FDISK map, the
// sector search or FDISK mode in process: they find the filesystem modules
// and FDISK mode through the same registration the program makes at start.
#include "command/layercalls.h"

namespace
{
[[maybe_unused]] const bool registered = (qrnRegisterLayerCalls(), true);
}
