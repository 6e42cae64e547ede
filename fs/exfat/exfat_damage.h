// The kinds of damage the exFAT module refuses to work past, each with its
// text, so the one line printed where it is found says what failed and where
// while the caller still gets rc_invalid_data.
#pragma once

#include "lib/ovtypes.h"

enum class EfatDamage
{
  NoFileEntry,         // the entry belongs to no in-use file entry set
  EntryNotDirectory,   // a directory was asked for, the set is a file
  StreamNoCluster,     // the stream extension's first cluster is below 2
  StreamNoChain,       // the stream's first cluster leads to no cluster
  SetTruncated,        // the file entry has no stream extension after it
  NotInSet,            // the entry type belongs to no file entry set
  ChainShort,          // the cluster chain holds less than the data length
  NotStream,           // a stream extension was expected
  RegionSectorSize,    // the boot region's sector size is not the store's
};

const char *qrnEfatDamageText(EfatDamage why);

// Prints "exFAT <what> at sector 0x<lsn>: <text>", what formatted from fmt,
// and returns rc_invalid_data.
ULONG qrnEfatDamage(EfatDamage why, ULN64 lsn, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
