// The kinds of damage the FAT module refuses to work past, each with its
// text, so the one line printed where it is found says what failed and where
// while the caller still gets rc_invalid_data.
#pragma once

#include "lib/ovtypes.h"

enum class FatDamage
{
  EntryNotDirectory,   // a directory was asked for, the entry is a file
  DirNoChain,          // a directory's first cluster leads to no cluster
  FileNoChain,         // a file's first cluster leads to no cluster
  DeletedNoCluster,    // a deleted entry's first cluster is off the volume
  EaIndexSize,         // the EA file's index area size is out of range
  EaUnsigned,          // the EA file lacks its header signature
};

const char *qrnFatDamageText(FatDamage why);

// Prints "FAT <what> at sector 0x<lsn>: <text>", what formatted from fmt,
// and returns rc_invalid_data.
ULONG qrnFatDamage(FatDamage why, ULN64 lsn, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
