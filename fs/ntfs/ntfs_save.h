// File information, the data space of a file, saving a file to the host
// and writing an edited resident value back into its record.
#pragma once

#include "fs/ntfs/ntfs_ondisk.h"

// lead (in/out, QRN_MAXPATH bytes): "!" quiet without the full check, ":"
// terse, "" quiet; receives the path.  With output off the selection (at
// least NTFS_FI_SELECTION bytes) receives the columns, the date and the size.
constexpr ULONG NTFS_FI_SELECTION = 128;

ULONG qrnNtfsFileInfo(ULN64 lsn, ULN64 info, char *selection, void *lead);        // FsFileInfo
ULONG qrnNtfsGetAllocSpace(ULN64 lsn, ULN64, char *, void *space);                // FsGetAllocSpace
ULONG qrnNtfsFileSaveAs(ULN64 lsn, ULN64 parent, char *destination, void *opts);  // FsFileSaveAs
ULONG qrnNtfsWriteMetaSpace(ULN64, ULN64, char *, void *space);                   // FsWriteMetaSpace
