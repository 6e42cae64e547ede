// The kinds of damage the NTFS module refuses to work past, each with its
// text, so the one line printed where it is found says what failed and where
// while the caller still gets rc_invalid_data.
#pragma once

#include "lib/ovtypes.h"

enum class NtfsDamage
{
  NoIndexRoot,         // a directory was asked for, the record has no index root
  IndexRootShort,      // the index root value is shorter than its two headers
  IndexEntryOutside,   // an index entry does not lie whole inside its node
  IndexLoop,           // a sub-node is a node already on the path from the root
  IndexTooDeep,        // sub-nodes nest deeper than any real index
  BadStreamMissing,    // $BadClus has no non-resident $Bad data stream
  VolumeInfoBad,       // $Volume's information value is not resident, short or outside the record
  VolumeNameBad,       // $Volume's name value is not resident or outside the record
  LogShort,            // $LogFile holds less than one restart page
  LogNoRestart,        // neither restart page is sound and the journal is not reset
  FixupInHeader,       // the fixup table starts inside the record header: it cannot be written back
  RunlistOutside,      // a non-resident attribute's runlist starts past the attribute's end
  ListEntryLength,     // an attribute list entry's length is out of range
};

const char *qrnNtfsDamageText(NtfsDamage why);

// Prints "NTFS <what> at sector 0x<lsn>: <text>", what formatted from fmt,
// once per command for a place and kind however often a walk meets it, and
// returns rc_invalid_data.
ULONG qrnNtfsDamage(NtfsDamage why, ULN64 lsn, const char *fmt, ...) __attribute__((format(printf, 3, 4)));

// While one lives on a thread, the attribute checks name their place as
// the record at lsn: the commands that read the one record a user asked
// for set it, so that walks over the whole MFT (the lookup table, finds)
// stay quiet.  QRN_NO_LSN keeps the checks beneath it quiet.
class NtfsDamageRecord
{
public:
  explicit NtfsDamageRecord(ULN64 lsn);
  ~NtfsDamageRecord();
  NtfsDamageRecord(const NtfsDamageRecord &)            = delete;
  NtfsDamageRecord &operator=(const NtfsDamageRecord &) = delete;

  // The record named now, QRN_NO_LSN when the checks stay quiet.
  static ULN64 lsn();

private:
  ULN64 outer_;
};
