// The NTFS command set and the $BadClus reset.
#pragma once

#include "fs/ntfs/ntfs_ondisk.h"

extern const char *ntfs_txt[];

ULONG qrnNtfsCommand(ULN64, ULN64, char *, void *);                  // FsCommand
[[nodiscard]] ULONG qrnNtfsResetBadClus();

// Commands of the set that this build does not carry: the message and 252.
ULONG qrnNtfsCmdStandin(const char *word);
