// Partition-type texts.  A 256-entry table indexed by the type byte keeps
// the lookup to one load; the seven hidden forms have no rows of their own
// and are looked up as their visible type.
#include "partition/parttype.h"

#include "lib/trace.h"

#include <cstring>

namespace
{
struct QRNPTYPEROW
{
  BYTE        type;
  const char *text;          // without the trailing blanks
};

// The order of the rows is free, since the index is filled by type. A text may have at most
// QRN_PTYPE_TEXT_LEN characters, because qrnPartTypeDescription subtracts its length from that to
// get the padding. Should a type appear twice, the later row would win.
const QRNPTYPEROW qrnPtypeRows[] =
{
  {0x00, "Deleted!"},  {0x01, "FAT12"},     {0x02, "XenixRoot"}, {0x03, "XenixUser"},
  {0x04, "FAT16-32M"}, {0x05, "Extended"},  {0x06, "FAT16"},     {0x07, "Inst-FSys"},
  {0x08, "AIX boot"},  {0x09, "AIX data"},  {0x0A, "IBM-BMGR"},  {0x0B, "FAT32"},
  {0x0C, "FAT32-Ext"}, {0x0E, "FAT16-Ext"}, {0x0F, "ExtendBig"}, {0x12, "Recovery"},
  {0x15, "ExtendHid"}, {0x18, "AstWinSwp"}, {0x22, "OxygenExt"}, {0x24, "Nec-Dos3x"},
  {0x27, "IFShidden"}, {0x35, "Warp-LVM"},  {0x38, "TheosV3.2"}, {0x39, "TheosV4sp"},
  {0x3A, "TheosV4"},   {0x3B, "TheosV4Ex"}, {0x3C, "PQMrecovr"}, {0x40, "Venix-286"},
  {0x41, "Wind-PREP"}, {0x42, "W2K/xpLDM"}, {0x43, "LinuxDrSw"}, {0x44, "GoBack-DR"},
  {0x4D, "QNXv4-1st"}, {0x4E, "QNXv4-2nd"}, {0x4F, "QNXv4-3rd"}, {0x50, "OnTrack-R"},
  {0x51, "OnTrackRW"}, {0x52, "CP/M SysV"}, {0x53, "OnTrack-6"}, {0x54, "OnTrackDO"},
  {0x55, "EZ-drive"},  {0x56, "V-feature"}, {0x5C, "Edisk-mgr"}, {0x61, "Speedstor"},
  {0x63, "SCO/SystV"}, {0x64, "Novell-R2"}, {0x65, "Novell3/4"}, {0x66, "Novell386"},
  {0x67, "Novell-x1"}, {0x68, "Novell-x2"}, {0x69, "Novell-SS"}, {0x73, "APFS Cont"},
  {0x75, "PC/IX"},     {0x78, "XOSL-bmgr"}, {0x7C, "VRAIDpart"}, {0x80, "Minix1.3-"},
  {0x81, "Minix1.5+"}, {0x82, "SunS/SWAP"}, {0x83, "LinuxNatv"}, {0x84, "Hibernate"},
  {0x85, "ExtLinux"},  {0x86, "FAT16Vset"}, {0x87, "MirrorIFS"}, {0x8A, "LinuxKrnl"},
  {0x8E, "Linux-LVM"}, {0x8F, "ExtLinBig"}, {0x93, "AmoebaSys"}, {0x94, "Amoeba-BB"},
  {0x99, "MylexBigX"}, {0xA0, "Save2Disk"}, {0xA1, "Save2-NEC"}, {0xA5, "FreeBSD"},
  {0xA6, "OpenBSD"},   {0xA7, "NextStep"},  {0xA8, "macOSdata"}, {0xA9, "NetBSD-98"},
  {0xAA, "OlService"}, {0xAB, "macOSboot"}, {0xAF, "macOS HFS"}, {0xB7, "BSDI-fsys"},
  {0xB8, "BSDI-swap"}, {0xBB, "AcrHidden"}, {0xBC, "AcronisSZ"}, {0xBE, "SunS-Boot"},
  {0xBF, "Solaris-Z"}, {0xC0, "CTOS-fsys"}, {0xC1, "DrDosSF12"}, {0xC4, "DrDosSF16"},
  {0xC6, "FAT-badVS"}, {0xC7, "DisablIFS"}, {0xCD, "CTOSmDump"}, {0xD7, "QrnNoWarn"},
  {0xD8, "CPM/86"},    {0xDA, "LinxNonFS"}, {0xDB, "CPMreserv"}, {0xDE, "DELL-Util"},
  {0xDF, "QuarnType"}, {0xE1, "Speedst12"}, {0xE3, "DosAccess"}, {0xE4, "Speedst16"},
  {0xE8, "LinuxLUKS"}, {0xEA, "Efi-Any-P"}, {0xEB, "BeOS-Fsys"}, {0xEE, "GPT-guard"},
  {0xEF, "Efi-Sys-P"}, {0xF1, "SdMaxtor1"}, {0xF2, "DosSecond"}, {0xF4, "SdMaxtor2"},
  {0xFA, "BochsVirt"}, {0xFB, "VmWareSys"}, {0xFC, "VmWarSwap"}, {0xFD, "LinuxRaid"},
  {0xFE, "PS/2-syst"}, {0xFF, "Xenix-Bbl"},
};
// Adding or removing a row means changing this count as well, or the build stops.
static_assert(sizeof(qrnPtypeRows) / sizeof(qrnPtypeRows[0]) == 114);

const char qrnPtypeUnknown[] = "Unknown";

// Index by type byte, built once from the rows.
const char *qrnPtypeIndex[256];
// Static storage starts out as null pointers, so after the build a type without a row is still
// NULL, which the lookup turns into the unknown text.
BOOL        qrnPtypeIndexReady = FALSE;

void qrnPtypeBuildIndex()
{
  for (const QRNPTYPEROW &row : qrnPtypeRows)
  {
    qrnPtypeIndex[row.type] = row.text;
  }
  // Set after the loop, so the flag stands for a completely filled index.
  qrnPtypeIndexReady = TRUE;
}
}

BOOL qrnPartTypeHidable(BYTE type)
{
  BOOL rc = FALSE;

  // Bit 0x10 marks a hidden form only below 0x20. Without this limit a higher type that differs
  // from a listed one by other bits would still reach the switch, for no result.
  if (type < 0x20)
  {
    // Clearing the bit folds both forms onto one case: 0x17 and 0x07 both arrive as 0x07. 0x12
    // becomes 0x02, which is not listed, so it stays a type of its own.
    switch (type & ~QRN_PTYPE_HIDE_BIT)
    {
      case 0x01: case 0x04: case 0x06: case 0x07: case 0x0B: case 0x0C: case 0x0E:
        rc = TRUE;
        break;
      default:
        break;
    }
  }
  return rc;
}

BOOL qrnPartTypeDescription(BYTE type, char *text)
{
  BOOL        hidden = FALSE;
  const char *descr;
  size_t      len;

  ENTER();
  if (!qrnPtypeIndexReady)
  {
    qrnPtypeBuildIndex();
  }
  // The comparison tells the hidden form from the visible one, as qrnPartTypeHidable accepts both.
  // 0x17 passes, is looked up as 0x07 and returns TRUE; 0x07 is below the bit and keeps hidden
  // FALSE.
  if ((type > QRN_PTYPE_HIDE_BIT) && qrnPartTypeHidable(type))
  {
    type &= (BYTE)~QRN_PTYPE_HIDE_BIT;
    hidden = TRUE;
  }
  descr = qrnPtypeIndex[type] ? qrnPtypeIndex[type] : qrnPtypeUnknown;
  len = strlen(descr);
  memcpy(text, descr, len);
  // Fills up to the fixed width, so columns line up: "FAT12" gets four blanks behind it. The NUL
  // then goes to text[9], the tenth byte.
  memset(text + len, ' ', QRN_PTYPE_TEXT_LEN - len);
  text[QRN_PTYPE_TEXT_LEN] = 0;
  TRACES(70, "type 0x%2.2hhx: '%s'\n", type, text);
  BRETURN(hidden);
}
