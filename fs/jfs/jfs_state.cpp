// The module state on its own, so that the displays the disk model calls
// without switching mode do not pull in the mode's set-up and close.
#include "fs/jfs/jfs_mode.h"

static QRNJFSANCHOR jfs_anchor = {0, 0, 0, 8, nullptr, 0xBEEFFACE, 0xDEADBEEF, {}, {}, nullptr, {}, 0, 0, 0, 0,
                                  nullptr};
QRNJFSANCHOR *jfs = &jfs_anchor;
