// The label and UUID command forms shared by the filesystem modules that
// keep them in one superblock buffer: the value comes from the argument
// (or -u, or the editor), is stored into the buffer and handed to the
// module's write.  A write that fails puts the old bytes back, so the
// buffer keeps matching the disk.
#pragma once

#include "lib/ovtypes.h"

// What one filesystem's label command works on.
struct QRNSBLABEL
{
  const char *word;            // the command word, for the usage text
  char       *field;           // the label bytes inside the superblock buffer
  ULONG       length;          // their number; a label this long has no terminator
  ULONG     (*write)();
};

// Proposed label: the argument, else the superblock's current one.  Batch
// mode writes at once, otherwise the shared label question decides.
ULONG qrnSbLabelCommand(const QRNSBLABEL *l);

// What one filesystem's UUID command works on.
struct QRNUUIDCMD
{
  const char *word;            // the command word, for the usage text
  const char *title;           // the editor's title
  BYTE       *uuid;            // the 16 bytes inside the module's superblock buffer
  BOOL        swap;            // first three groups stored little-endian
  USHORT      pid;             // partition of the opened object, 0 for none
  ULONG     (*write)();        // writes the buffer holding uuid; its result is returned
};

// Runs the command on the current parsed command line.  Nothing is written
// for an invalid value, a declined question or a cancelled editor; the
// closing "Volume UUID now" line shows what the buffer holds.
ULONG qrnUuidCommand(const QRNUUIDCMD *u);
