// STAND-IN declarations of what the sector list uses of layers above it and
// of filesystem modules that land later: the multi-command runner, the
// modules' superblock displays and root-directory labels, and a save
// handler with the FsFileSaveAs contract.  Bodies are weak; the real
// definitions replace them at link time.
#pragma once

#include "lib/ovtypes.h"

struct QRNRECOVOPTS;

// The command interpreter's runner of '#'-separated command strings.
ULONG qrnMultiCommand(char *cmd, ULONG lineNr, BOOL echo, BOOL prompt, BOOL output);

// Superblock displays of the filesystem modules: (one sector) -> result.
ULONG qrnExtDisplaySuperBlock(const BYTE *sector);
ULONG qrnHpfsDisplaySuperBlock(const BYTE *sector);
ULONG qrnHfsDisplaySuperBlock(const BYTE *sector);
ULONG qrnJfsDisplaySuperBlock(const BYTE *sector);
ULONG qrnNtfsDisplaySuperBlock(const BYTE *sector);
ULONG qrnRsrDisplaySuperBlock(const BYTE *sector);
ULONG qrnXfsDisplaySuperBlock(const BYTE *sector);

// Volume labels from the root directory or the volume file; TRUE when the
// label was replaced.  The readers are the filesystems' own (fs/fat,
// fs/exfat, fs/ntfs), linked in behind the disk model.
BOOL  qrnFatRootLabel(const BYTE *bootRecord, ULN64 basePsn, char *label);
BOOL  qrnEfatRootLabel(const BYTE *bootRecord, ULN64 basePsn, char *label);
BOOL  qrnNtfsVolumeLabel(const BYTE *bootRecord, ULN64 basePsn, char *label);

// A save handler with the FsFileSaveAs contract, for modes without one of
// their own: saves the single sector at sn as "sector-<sn hex>.bin" in
// the target folder (made when missing), never over an existing file.
// text is the target folder, data the QRNRECOVOPTS record.
ULONG qrnStandinFileSaveAs(ULN64 sn, ULN64 info, char *text, void *data);
