// The NTFS command set and the $BadClus reset.
#pragma once

#include "fs/ntfs/ntfs_ondisk.h"

extern const char *ntfs_txt[];

ULONG qrnNtfsCommand(ULN64, ULN64, char *, void *);                  // FsCommand
[[nodiscard]] ULONG qrnNtfsResetBadClus();

