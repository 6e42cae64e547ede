// The compound partition edits of the generic set: resize and expand of the
// opened partition, move and copy of it to other free space.  They compose
// FDISK, clone and part commands and run them through the multi-command
// runner; the table sectors a delete and a create can touch are saved first
// and written back when the step after a delete fails.
#pragma once

#include "lib/ovtypes.h"

#include <vector>

// The opened partition of the default store to a smaller or equal size:
// the filesystem first, then the table entry.  0, 231, 250, 252 or the
// failing step's result.
ULONG qrnResizePartition(const char *size);

// The opened partition into the free space after it: the table entry
// first, then the filesystem.  0, 231, 250, 252 or the failing step's result.
ULONG qrnExpandPartition(const char *size);

// Move or copy of the opened partition; 0, 231, 250 or the failing step's.
ULONG qrnMovePartition(const char *arg);

// Deletes the partition, then selects the disk; the first failure's result.
ULONG qrnDeleteAndSelectDisk(USHORT pid, USHORT disk);

// How the edits run the commands they compose; tests replace it to make a
// step fail.  Variable resolution is off while a composed command runs.
typedef ULONG (*QRN_EDIT_RUNNER)(char *cmd, ULONG lineNr, BOOL echo, BOOL prompt, BOOL output);
extern QRN_EDIT_RUNNER qrnEditRunner;
ULONG qrnRunComposed(const char *cmd, BOOL echo, BOOL output);

// The table sectors of some disks as they were: for an MBR-style disk the
// MBR, every EBR and, with LVM information, the DLAT sector of each; for a
// GPT disk the sectors before the first usable one and those after the
// last usable one up to the alternate header.
class QrnTableSnapshot
{
public:
  // FALSE when a sector could not be read (nothing is kept then).
  BOOL  save(USHORT disk);
  // Writes every saved sector back and reads the disk model again; 0 or
  // the first failing write's result.
  ULONG restore();
  BOOL  empty() const { return ranges_.empty(); }

private:
  struct Range
  {
    USHORT            disk;
    ULN64             psn;
    ULONG             count;
    std::vector<BYTE> data;
  };
  BOOL  add(USHORT disk, ULN64 psn, ULN64 count);
  std::vector<Range> ranges_;
};
