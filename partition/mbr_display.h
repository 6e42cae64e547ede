// Views of a partition-table sector (MBR or EBR) and of the legacy GRUB
// stage-1 parameter block with the stage-1.5 or stage-2 code it leads to.
#pragma once

#include "lib/ovtypes.h"

// MBR/EBR sector, as far as the view reads it.
//   0x000   2  "ER" on an Apple disk (driver-descriptor signature)
//   0x064 .. 0x1FF  area searched for "GRUB"
//   0x18A   1  EBR flag byte: bit 0 = the next 8 bytes hold a name
//   0x18B   8  EBR name (Boot Manager menu name or LVM placeholder)
//   0x1B8   4  MBR disk signature
//   0x1BE 4x16 table entries
//   0x1FE   2  55 AA
constexpr ULONG QRN_XBR_GRUB_FROM = 100;
constexpr ULONG QRN_XBR_NAMEFLAG  = 0x18A;
constexpr ULONG QRN_XBR_NAME      = 0x18B;
constexpr ULONG QRN_XBR_DISKSIG   = 0x1B8;
constexpr ULONG QRN_XBR_TABLE     = 0x1BE;

// Legacy GRUB stage-1 block inside an MBR or boot sector.
//   0x3E  1  version major     0x42  2  stage-2 load address
//   0x3F  1  version minor     0x44  4  stage-2 first sector (PSN)
//   0x40  1  BIOS boot drive   0x48  2  stage-2 load segment
//   0x41  1  force LBA
// Stage-1.5 / stage-2 start, in its first 1024 bytes: "Loading stage"
// somewhere, 0x1F8 next sector (4, the stage-2 PSN + 1), 0x1FC code size
// in sectors (2), 0x1FE load segment (2: 0x0820 stage 2, 0x0220 stage
// 1.5), 0x206 version major, 0x207 minor, 0x212 the version text, then the
// configuration file name (stage 2), or at +2 the configuration
// partition number and at +4 the next stage's name (stage 1.5).
constexpr ULONG  QRN_GRUB_AREA      = 1024;
constexpr USHORT QRN_GRUB_SEG_STAGE2 = 0x0820;
constexpr USHORT QRN_GRUB_SEG_STAGE15 = 0x0220;

// Decodes the stage-1 block; with details also checks the stage code.
// 0, or the result of qrnFdskGrubStage2.
ULONG qrnFdskGrubStage1(const BYTE *sector, BOOL details);

// Checks and describes the stage code at psn of the default store.  0 when
// valid, 207 when not, 208 without memory (no message), or the read error.
ULONG qrnFdskGrubStage2(USHORT disk, ULN64 psn);

// The view of an MBR or EBR sector at psn (type 'r' or 'e').
ULONG qrnPartitionRecord(const BYTE *sector, BYTE type, ULN64 psn);
