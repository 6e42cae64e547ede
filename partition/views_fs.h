// What the partitioning-sector views share with the disk model: the
// table-entry view and the PID lookups.
#pragma once

#include "lib/ovtypes.h"

#include "partition/lvmmatch.h"
#include "partition/partdisp.h"
#include "partition/partselect.h"
