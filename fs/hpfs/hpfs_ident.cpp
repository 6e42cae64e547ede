// HPFS sector identification, the type descriptions, and the superblock
// and spareblock displays.
#include "fs/hpfs/hpfs_mode.h"

#include "lib/memory.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cstring>
#include <ctime>

// Recognises HPFS sectors by signature and turns types and contents into text. qrnHpfsIdent
// compares the leading words, leaves deleted fnodes to hpDeleted, and answers 'H' with rc_pending
// when nothing fits. The type letter it stores then selects the description in qrnHpfsStype and
// the display in qrnHpfsDispl. Identification also changes shared state: a code-page information
// sector leaves its LSN and count in the hpfs record. The superblock and spareblock displays can
// set nav.down and nav.xtra to the sectors they refer to.
static ULONG get32(const BYTE *s, ULONG at)
{
  ULONG v;

  // Copying the bytes works at any offset, where a cast pointer would need an aligned address.
  memcpy(&v, s + at, 4);
  return v;
}

static USHORT get16(const BYTE *s, ULONG at)
{
  USHORT v;

  memcpy(&v, s + at, 2);
  return v;
}

// A deleted fnode or deleted allocation sector, as far as its content
// still shows one; 'H' when it is neither.
static BYTE hpDeleted(ULONG lsn, const BYTE *s, ULONG total, ULONG *rc)
{
  // The flag that marks a directory in a live fnode. Here 0 can only be a file and 1 only a
  // directory; any other value is tried as a file first, then as a directory.
  BYTE dir = s[0x37];
  BOOL named = (s[0x0C] != 0) && (s[0x0D] >= 0x20);
  ULONG parent = get32(s, 0x1C);
  // Without a loaded superblock total is 0, so no parent fits and only the allocation sector test
  // can still succeed.
  BOOL  placed = named && (parent >= 19) && (parent <= total);

  if ((dir != 1) && placed && (s[0x3C] + s[0x3D] == 8) && (get16(s, 0x3E) >= 8) && (get32(s, 0x48) != 0))
  {
    // With 0 at 0x40 the word at 0x48 is taken as the first data sector, otherwise the word at
    // 0x44. For 0, 5, 0x2000 at 0x40, 0x44 and 0x48 that is 0x2000, which must not exceed total.
    ULONG first = (get32(s, 0x40) != 0) ? get32(s, 0x44) : get32(s, 0x48);

    if (first <= total)
    {
      return ST_FNDDF;
    }
    *rc = rc_pending;
    // A file candidate pointing past the volume ends here; the directory and allocation tests
    // below are not tried.
    return 'H';
  }
  if ((dir != 0) && placed && (get32(s, 0xA0) == 0) && (s[0x3C] == 0) && (get16(s, 0x3E) == 0) &&
      (get32(s, 0x48) >= 1) && (get32(s, 0x48) <= total))
  {
    return ST_FNDDE;
  }
  // An allocation sector holds its own LSN at offset 4. LSN 0 is excluded because a zero word
  // there would count as a match.
  if ((lsn != 0) && (get32(s, 8) != 0) && (get32(s, 4) == lsn))
  {
    return ST_ALDEL;
  }
  *rc = rc_pending;
  return 'H';
}

ULONG qrnHpfsIdent(ULN64 sn, ULN64, char *type, void *sector)
{
  const BYTE    *s     = (const BYTE *)sector;
  ULONG          lsn   = (ULONG)sn;
  ULONG          total = (hpfs->super != nullptr) ? ((const S_SUPER *)hpfs->super)->Sectors : 0;
  ULONG          first = get32(s, 0);
  ULONG          rc    = rc_ok;
  BYTE           st;

  if (first == sg_fnode)
  {
    st = (s[0x37] == 1) ? ST_FNDIR : ST_FNODE;
  }
  else if ((first == sg_fndel) || (first == sg_fd386))
  {
    st = hpDeleted(lsn, s, total, &rc);
  }
  else if ((first == sg_super[0]) && (get32(s, 4) == sg_super[1]))
  {
    // Wider than the versions qrnHpfsSuperSec knows: 2.4 is accepted as a superblock here and then
    // displayed with the new-version warning.
    st = ((s[8] <= 3) && (s[9] < 6)) ? (BYTE)ST_SUPER : (BYTE)'H';
  }
  else if ((first == sg_spare[0]) && (get32(s, 4) == sg_spare[1]))
  {
    const S_SPARE *p = (const S_SPARE *)s;

    // The signature alone is not enough: each used count must fit its maximum, so 101 hotfixes of
    // at most 100 gives 'H'. qrnHpfsInit builds a default spareblock when the type is not
    // ST_SPARE.
    st = ((p->HotfixMax <= 512) && (p->HotfixUsed <= p->HotfixMax) && (p->SpareDirMax <= 512) &&
          (p->SpareDirUsed <= p->SpareDirMax) && (p->CodePages < 10)) ? (BYTE)ST_SPARE : (BYTE)'H';
  }
  else if (first == sg_dirbl)
  {
    st = ST_DIRBL;
  }
  else if (first == sg_alloc)
  {
    st = ST_ALLOC;
  }
  else if (first == sg_cpinf)
  {
    // How a code-page sector found by a search reaches the repairs.
    st            = ST_CPINF;
    hpfs->cpinfo  = lsn;
    // Each code-page sector identified overwrites these two values, so the last one seen is what
    // qrnHpfsSuper2Spare works with.
    hpfs->cpcount = get32(s, 4);
  }
  else if (first == sg_cpdat)
  {
    st = ST_CPDAT;
  }
  else if (get32(s, 4) == sg_uitab)
  {
    // This signature is in the second word, not the first, so it is tried only after the
    // first-word signatures have failed.
    st = ST_USRID;
  }
  else if ((lsn != 0) && (hpfs->super != nullptr) && (lsn == ((const S_SUPER *)hpfs->super)->BitmapTable))
  {
    // The bitmap table is known by its place alone, the LSN in the loaded superblock. Only the
    // first sector of the table matches.
    st = ST_BMTAB;
  }
  else
  {
    st = 'H';
  }
  if (st == 'H')
  {
    // Needed for superblocks and spareblocks that failed their checks above, since those leave rc
    // at rc_ok.
    rc = rc_pending;
  }
  *type = (char)st;
  return rc;
}

ULONG qrnHpfsStype(ULN64, ULN64, char *type, void *text)
{
  static const char highLetters[] = "ABEMPQSUiux";   // kept with their high bit set
  BYTE        t    = (BYTE)*type;
  BYTE        low  = t & 0x7F;
  // strchr also finds the terminating zero of the list, so a low part of 0 has to be ruled out
  // first.
  BOOL        high = (low != 0) && (strchr(highLetters, low) != nullptr);
  const char *desc = nullptr;

  if (high)
  {
    // The letter is looked up with its high bit whichever way it came in: 0x41 and 0xC1 both ask
    // for 0xC1.
    desc = qrnHpfsTypeText((BYTE)(low | 0x80));
  }
  else if (t < 0x80)
  {
    desc = qrnHpfsTypeText(t);
  }
  if (desc == nullptr)
  {
    // Also the result for a type with its high bit set whose letter is not in the list; text is
    // left untouched.
    return rc_pending;
  }
  strcpy((char *)text, desc);
  return rc_ok;
}

ULONG qrnHpfsDispl(ULN64 psn, ULN64, char *type, void *sector)
{
  // Type letters can have their high bit set; the cast keeps them positive where char is signed.
  switch ((BYTE)*type)
  {
    case ST_SUPER: qrnHpfsSuperSec((const BYTE *)sector, TRUE); return rc_ok;
    case ST_SPARE: qrnHpfsSpareSec((const BYTE *)sector);       return rc_ok;
    default:
      return qrnHpfsShowStructure((ULONG)qrnDispPsn2Lsn(psn), (BYTE)*type, (BYTE *)sector);
  }
}

static void hpTime(const char *lead, ULONG stamp)
{
  char   text[32] = "Never";
  time_t t        = (time_t)stamp;
  struct tm tmv;

  // A zero stamp, or one that localtime_r can't convert, leaves "Never" in place.
  if ((stamp != 0) && (localtime_r(&t, &tmv) != nullptr))
  {
    // The result has 24 characters, as in "Sat Jan 01 12:00:00 2000", which just fills the printed
    // field.
    strftime(text, sizeof(text), "%a %b %d %H:%M:%S %Y", &tmv);
  }
  OvPrint("%s%-24.24s\n", lead, text);
}

void qrnHpfsSuperSec(const BYTE *super, BOOL navigate)
{
  const S_SUPER *s = (const S_SUPER *)super;

  OvPrint("HPFS FileSys vers : %u.%u        = ", s->Version, s->FuncVersion);
  // Version 2.2 is shown as classic and 2.3 as larger than 2 GiB; 2.4 and 3.0 both count as new.
  if ((s->Version > 2) || (s->FuncVersion >= 4))
  {
    OvPrint("%sNew HPFS version!%s, Quarn update time!\n", ansi[12], ansi[OV_ANSI_RESET]);
  }
  else if (s->FuncVersion == 3)
  {
    OvPrint("Volume > 2 GiB\n");
  }
  else
  {
    OvPrint("Classic HPFS\n");
  }
  qrnX10("ROOT dir      LSN : ", s->RootFnode, nullptr, "\n");
  OvPrint("Dir band Map  LSN : 0x%8.8X\n", (ULONG)s->DirBandMap);
  OvPrint("Dir band      LSN : 0x%8.8X\n", (ULONG)s->DirBandStart);
  OvPrint("Dir band End  LSN : 0x%8.8X\n", (ULONG)s->DirBandEnd);
  qrnSizeBps("Dir band size     : ", s->DirBandSize, HPFS_SECTOR, "\n");
  qrnX10("Bitmap Indir. LSN : ", s->BitmapTable, nullptr, "\n");
  qrnSizeBps("Total sectors     : ", s->Sectors, HPFS_SECTOR, "\n");
  qrnDec8("Bad sectors       : ", s->BadSectors, "\n");
  OvPrint("Bad list      LSN : 0x%8.8X\n", (ULONG)s->BadList);
  hpTime("Last Chkdsk  (/f) : ", s->LastChkdsk);
  hpTime("Last Optimize     : ", s->LastOptimize);
  // The extra byte ends a name that fills its whole field on disk.
  char name[sizeof(s->VolumeName) + 1] = "";

  // disk bytes: a damaged superblock's name must not reach the terminal as controls
  memcpy(name, s->VolumeName, sizeof(s->VolumeName));
  (void)OvStrPrintable(name);
  OvPrint("VolumeName HPFS   : %-32.32s\n", name);
  OvPrint("UserIdTable   LSN : 0x%8.8X\n", (ULONG)s->UserIdTable);
  // With navigate FALSE the superblock is shown without moving the navigation targets.
  if (navigate)
  {
    nav.down = s->RootFnode;
    nav.xtra = s->UserIdTable;
  }
}

// The format needs exactly one %s. A clear flag prints nothing, so the listing holds only what is
// set.
static void hpFlag(BOOL set, const char *format, const char *value)
{
  if (set)
  {
    OvPrint(format, value);
  }
}

static void hpHotfixMap(const S_SPARE *p)
{
  BYTE *table = (BYTE *)OvAllocMemory(HPFS_DIRBLOCK, HPFS_SECTOR);

  if (table == nullptr)
  {
    OvPrint("\nError allocating buffer memory\n");
    return;
  }
  if (qrntReadLsn(qrntGetDefaultStore(), p->HotfixTable, HPFS_DIRBLOCK, table) != rc_ok)
  {
    OvPrint("\nError reading Hotfix table from disk\n");
  }
  else
  {
    // The table holds 512 entries: the fixed sectors, then their
    // replacements, each array as long as the maximum.
    ULONG half = (p->HotfixMax < 256) ? (ULONG)p->HotfixMax : 256;
    // Limiting used to half keeps the highest word read at 2 * half - 1, at most 511, inside the
    // buffer.
    ULONG used = (p->HotfixUsed < half) ? (ULONG)p->HotfixUsed : half;

    OvPrint("\nHot-fix map table : Hot-fixed ==> replacement sectors :");
    for (ULONG i = 0; i < used; i++)
    {
      // With a maximum of 100, entry 1 pairs word 1 with word 101. Three pairs go on a line.
      OvPrint("%s %8.8X ==> %8.8X   ", (i % 3 == 0) ? "\n" : "", get32(table, 4 * i), get32(table, 4 * (half + i)));
    }
    OvPrint("\n");
  }
  // Reached after a failed read as well, so the buffer is released on both paths.
  OvFreeMemory(table);
}

void qrnHpfsSpareSec(const BYTE *spare)
{
  const S_SPARE *p  = (const S_SPARE *)spare;
  BYTE           f  = p->Flags;
  BYTE           f2 = p->Flags2;

  OvPrint("Dirty bit         : %s\n", (f & HPFS_SP_DIRTY) ? "Dirty" : "Clean");
  hpFlag(f & HPFS_SP_FASTFMT, "Fast Format       : %s\n", "Yes");
  hpFlag(f & HPFS_SP_SPAREDIRS, "SpareDir used     : %s\n", "Yes");
  hpFlag(f & HPFS_SP_HOTFIX, "Hotfixes used     : %s\n", "Yes");
  hpFlag(f & HPFS_SP_CORRUPT, "Volume Corrupt    : %s\n", "Yes");
  hpFlag(f & HPFS_SP_BADBITMAP, "Bad Bitmap        : %s\n", "Yes");
  hpFlag(f & 0x40, "Reserved bit      : %s\n", "Set");
  hpFlag(f & HPFS_SP_OLDUTIL, "Old HPFS/UTIL used: %s\n", "Yes");
  hpFlag(f2 & HPFS_SP2_INSTDASD, "Install DASD lim. : %s\n", "Yes");
  hpFlag(f2 & HPFS_SP2_RESYNC, "Resync. DASD info : %s\n", "Yes");
  if (f2 & HPFS_SP2_DASD)
  {
    OvPrint("DASD limit active : %s\n", "Yes");
    OvPrint("DASD limits state : %s\n", (f2 & HPFS_SP2_DASDDIRTY) ? "Dirty" : "Clean");
  }
  hpFlag(f2 & HPFS_SP2_DCEACL, "DCE ACL's  active : %s\n", "Yes");
  if (f2 & HPFS_SP2_MM)
  {
    OvPrint("Multimedia active : %s\n", "Yes");
    OvPrint("MM contiguity fac : %u\n", p->MmContiguity);
  }
  qrnDec8("Hot fixes         : ", p->HotfixUsed, "\n");
  qrnDec8("Max Hotfixes      : ", p->HotfixMax, "\n");
  qrnX10("Hot list      LSN : ", p->HotfixTable, nullptr, "\n");
  qrnDec8("Code pages        : ", p->CodePages, "\n");
  qrnX10("CodePage      LSN : ", p->CodePageInfo, nullptr, "\n");
  OvPrint("Chksum SuperBlock : 0x%8.8X\n", (ULONG)p->SuperSum);
  OvPrint("Chksum SpareBlock : 0x%8.8X\n", (ULONG)p->SpareSum);
  qrnDec8("Max  SpareDirs    : ", p->SpareDirMax, "\n");
  qrnDec8("Used SpareDirs    : ", p->SpareDirUsed, "\n");
  // Identification lets up to 512 through, so a spareblock with 200 gets this message instead of a
  // list.
  if (p->SpareDirMax > 127)
  {
    OvPrint("\nNr of spare directories exceeds maximum!\n");
  }
  else
  {
    // The list ends with the sector: 101 entries at most are in it.
    ULONG count = (p->SpareDirMax < 101) ? (ULONG)p->SpareDirMax : 101;

    OvPrint("SpareDirs sectors :");
    for (ULONG i = 0; i < count; i++)
    {
      OvPrint("%s %8.8X", ((i % 8 == 0) && (i != 0)) ? "\n                   " : "", (ULONG)p->SpareDirs[i]);
    }
    OvPrint("\n");
  }
  if (p->HotfixUsed != 0)
  {
    hpHotfixMap(p);
  }
  // Set on every call; this display has no navigate switch.
  nav.down = p->CodePageInfo;
  nav.xtra = p->HotfixTable;
}
