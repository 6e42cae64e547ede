// Services on MBR and EBR partition tables: filling one table entry with
// its CHS and LBA values, finding an entry by type, counting visible
// primaries, recomputing a disk's in-memory EBR chain, finding the table
// sector before a given one, keeping drive letters and names across an
// LVM volume conversion, and rebooting the system.
//
// Table sector: four 16-byte entries (S_PARTENTRY) at offset 446, the
// signature 0x55 0xAA at offset 510.
#pragma once

#include "lib/ovtypes.h"
#include "partition/diskinfo.h"

struct QRNCBINFO;

constexpr ULONG QRN_PT_TABLE   = 446;     // first entry of a table sector
constexpr ULONG QRN_PT_SIG     = 510;     // 0x55 0xAA
constexpr ULONG QRN_PT_ENTRIES = 4;

// Fills the CHS, type, size and (for non-extended types) relative-start
// fields of entry from cbi: sn, nr, ntype, Flag (the start is absolute)
// and count (the start gap of a logical, 0 for one track).  The geometry
// is the record's, or the default store's when p is NULL; the status byte
// is left alone.  Always 0.
ULONG qrnFillPtableEntry(const QRNPARTINFO *p, const QRNCBINFO *cbi, S_PARTENTRY *entry);

// TRUE when an entry of the type exists in the table sector (type 0: an
// empty slot); its index goes to *index, which holds the preferred index
// on entry (4 or more counts as 0).  *index is unchanged when none.
BOOL  qrnFindPtableEntry(const BYTE *sector, BYTE type, ULONG *index);

// Number of entries, 0..4, whose type is a hidable one.
ULONG qrnVisPrimaries(const BYTE *sector);

// Recomputes the disk's EBR chain records (bases, sizes, table locations
// and link entries) from its logical partitions.  Always 0.
ULONG qrnFdskUpdateExtChain(USHORT disk);

// PSN of the table sector that precedes psn along the MBR/EBR chain of the
// default store; 0 when none.
ULONG qrnPreceedingTable(ULONG psn);

// One element per PID of the VCU preservation array (element 0 unused).
#pragma pack(push, 1)
struct QRNVCUPRES
{
  BYTE onMenu;         // 1 when the partition has a Boot Manager menu name
  char letter;         // drive letter, 0 for none
  char name[21];       // at most 20 characters
};
#pragma pack(pop)
static_assert(sizeof(QRNVCUPRES) == 23);

// A new array of qrnPartitions() + 1 elements the caller frees, or NULL
// when there are no partitions or no memory.
QRNVCUPRES *qrnLvmVcuPreservation();

// Reboots through the library (OvReboot and its replaceable system calls);
// TRUE, also when the reboot did not happen.
BOOL  qrnRebootSystem(BOOL flush);
