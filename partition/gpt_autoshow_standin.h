// STAND-IN declaration of FDISK mode's automatic partition display after a
// change, which the GPT editors call; FDISK mode's own header replaces it
// when it lands.
#pragma once

#include "lib/ovtypes.h"

// Shows the disk's partitions after a change (the automatic display
// command); 0 when there is nothing to show.
ULONG qrnFdskSingleAutoShow(USHORT disk);
