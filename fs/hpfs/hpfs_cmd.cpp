// The HPFS mode's own commands; every other word goes on to the generic
// command set.
#include "fs/hpfs/hpfs_mode.h"

#include "fs/hpfs/hpfs_dir.h"
#include "fs/hpfs/hpfs_file.h"

#include "lib/args.h"
#include "lib/dump.h"
#include "lib/abort.h"
#include "lib/memory.h"
#include "lib/ondisk.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/modecalls.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/slt.h"
#include "partition/snlist.h"
#include "partition/identify.h"
#include "store/geometry.h"
#include "store/progress.h"
#include "store/sectortype.h"
#include "store/snline.h"
#include "tools/find.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

// Carries out the command words that inspect and repair an HPFS volume. qrnHpfsCommand is the
// entry: it answers help requests first, then compares the word with its list and returns
// rc_cmd_unknown for words left to the generic set. The handlers read their arguments from the
// current OVA selection and share the state in hpfs: the superblock and spareblock held in memory
// and the root and codepage LSNs. Repairs change those copies, after which qrnHpfsWriteSuperSpare
// writes them out. findroot stores the root LSN that fixroot uses by default. Handlers that hand
// over to a reparsed command return rc_pending.
const char *hpfs_txt[] =
{
  "",
  "Active filesystem : HPFS, specific commands are:",
  "",
  " \\[path-spec]    = find and show ROOT or file/directory relative to root",
  " BITMAP [xx,s,D] = Show bitmap at LSN xx, size s, in alloc or [D]ir format",
  " BSCLEAR         = Reset  HPFS bad-sector table to ZERO bad sectors",
  " BSEXPORT        = Export HPFS bad-sector table to Quarn Sectorlist",
  " BSIMPORT        = Import Quarn Sectorlist into HPFS bad-sector table",
  " CA   [lsn][opt] = Check Allocation integrity for (current) fnode lsn",
  " DELFIND  [name] = Find deleted files, with FNODE containing (partial) name",
  " DIRTY [clean|d] = Make HPFS dirty-bit Clean (avoids CHKDSK) or set it Dirty",
  " DIRMAP          = Show directory band allocation and usage map",
  " FILEFIND [name] = Find normal files, with FNODE containing (partial) name",
  " FINDBASE [t][l] = find the start of an HPFS partition by searching sectors",
  " FINDCP          = find the Codepage info sectors (before FIXCP and FIXSPARE)",
  " FINDROOT  [lsn] = find the Root directory starting at LSN  (before FIXSUPER)",
  " FIXBOOT         = Create HPFS bootsector from template and partition-table",
  " FIXCP     [cpi] = Update spareblock with found LSN for codepage info",
  " FIXCS           = Calculate checksums and write superblock and spare-block",
  " FIXROOT  [root] = Fix superblock using found/given root LSN and partition-info",
  " FIXSUPER [root] = Fix superblock using found/given root LSN and partition-info",
  " FIXSPARE  [cpi] = Fix spareblock using found/given codepage LSN and superblock",
  " HPFSMAP   [all] = Show data-band allocation bitmaps, HPFS specific format",
  " LABEL   [label] = Display/edit the 11-character volume label in the bootsector",
  " PATH        [n] = Show all path-components for current fnode, upto root",
  " SUPER           = Display the filesystem SPARE and SUPERBLOCK sectors",
  "",
  nullptr
};

// Climbs from the start sector to the root, showing each step; findroot
// then takes the root it met and shows its fnode.
static ULONG hpFindRoot(const char *word, BOOL display)
{
  // Without an argument the climb starts at the current sector, which is also passed along when a
  // symbolic sector number is resolved.
  ULN64 start = (OvaGetArgc(OVA_SEL_CURRENT) > 1) ? qrnGetSymbolicSN(OvaGetArgv(OVA_SEL_CURRENT, 1), nav.this_)
                                                  : nav.this_;
  char  path[QRN_MAXPATH];
  ULONG root = 0;

  if (OvaGetOption(OVA_SEL_CURRENT, '?') != nullptr)
  {
    OvPrint("\nLocate root-directory (lsn) and show path to root\n");
    OvPrint("\n Usage:  %s  [start-lsn]\n\n", word);
    return rc_ok;
  }
  // The bound is tested on the 64-bit value first, so a number past the volume's end is refused
  // before the cast to ULONG could cut it down to some valid-looking LSN.
  if ((start >= ((const S_SUPER *)hpfs->super)->Sectors) ||
      !qrnHpfsFindRootFnode((ULONG)start, TRUE, TRUE, path, sizeof(path), &root))
  {
    OvPrint("No HPFS Fnode with path to Root found\n");
    return rc_not_found;
  }
  // The path command ends here; the climb itself has already shown the steps.
  if (!display)
  {
    return rc_ok;
  }
  BYTE st = 0;

  // Only findroot records the root, which becomes the default for a later fixroot or fixsuper. A
  // plain path leaves the recorded value alone.
  hpfs->root = root;
  return qrnReadAnDisplay(root, 0, &st);
}

// Reads the fnode through qrnHpfsReadChkFnode, which also yields its type, and lets
// qrnHpfsFnodeCheckAlloc fill in the sector counts. The buffer f belongs to this function once the
// read succeeds and is released right after the check.
static ULONG hpCheckAlloc()
{
  ULN64 lsn = (OvaGetArgc(OVA_SEL_CURRENT) > 1) ? qrnGetSymbolicSN(OvaGetArgv(OVA_SEL_CURRENT, 1), nav.this_)
                                                : nav.this_;
  BYTE *f     = nullptr;
  char  type  = 0;
  ULONG total = 0, bad = 0, first = 0;
  ULONG rc;

  if ((rc = qrnHpfsReadChkFnode((ULONG)lsn, &type, &f)) != rc_ok)
  {
    OvPrint("CheckAlloc only implemented for Fnodes\n");
    return rc;
  }
  rc = qrnHpfsFnodeCheckAlloc(f, (qrna->Verbosity >= 2) ? "v" : "", type, &total, &bad, &first);
  OvFreeMemory(f);
  // rc_invalid_data is let through: the sector was an fnode but its allocation is damaged, so the
  // totals below are still worth printing and the code still reaches the caller. Other failures
  // are reported as a wrong sector type.
  if ((rc != rc_ok) && (rc != rc_invalid_data))
  {
    OvPrint("\nSector 0x%8.8x does not seem to be a valid FNODE!\n", (ULONG)lsn);
    return rc_st_mismatch;
  }
  qrnSizeBps("Total filesectors : ", total, HPFS_SECTOR, "\n");
  qrnSizeBps("Allocation errors : ", bad, HPFS_SECTOR, "\n");
  return rc;
}

static const S_SUPER *hpSuperRef()
{
  return (const S_SUPER *)hpfs->super;
}

// Returns TRUE when -? was given and the text has been printed; the caller must then stop with
// rc_ok before it touches anything. The text goes through "%s", so a percent sign in it is
// harmless to the formatting.
static BOOL hpUsage(const char *text, const char *word)
{
  if (OvaGetOption(OVA_SEL_CURRENT, '?') == nullptr)
  {
    return FALSE;
  }
  OvPrint("%s", text);
  OvPrint("\n Usage:  %s\n\n", word);
  return TRUE;
}

// Declared ahead because hpDirty asks for confirmation before the definition appears.
static BOOL hpConfirm(ULONG helpid, const char *question);

static BOOL hpWritable()
{
  return qrntCheckWriteAccess(qrntGetDefaultStore(), FALSE);
}

// Sets or clears the dirty flag in the in-memory spareblock and writes it out. The order matters:
// write access is checked before the question, and the question comes before the change, so a
// refusal at either point leaves p->Flags as it was.
static ULONG hpDirty(const char *word)
{
  if (OvaGetArgc(OVA_SEL_CURRENT) < 2)
  {
    OvPrint("\nUsage: %s  clean | dirty\n", word);
    return rc_ok;
  }
  if (!hpWritable())
  {
    return RC_READ_ONLY_OBJECT;
  }
  char     c     = OvaGetArgv(OVA_SEL_CURRENT, 1)[0];
  // Only the first character counts: '1', 'D' or 'd' means dirty, and anything else means clean.
  // So "dirty" and "1" set the bit, while "clean" and "0" clear it.
  BOOL     dirty = (c == '1') || (c == 'D') || (c == 'd');
  S_SPARE *p     = (S_SPARE *)hpfs->spr;

  if (!hpConfirm(0, dirty ? "Set the HPFS spareblock status to DIRTY ? [Y/N] : "
                          : "Set the HPFS spareblock status to CLEAN ? [Y/N] : "))
  {
    return rc_no_change;
  }
  // Only the HPFS_SP_DIRTY bit changes; the other flags in the byte are kept. qrna->DirtyStatus is
  // changed along with it so the program's own view agrees with the spareblock.
  p->Flags          = dirty ? (BYTE)(p->Flags | HPFS_SP_DIRTY) : (BYTE)(p->Flags & ~HPFS_SP_DIRTY);
  qrna->DirtyStatus = dirty ? QRN_DIRTY_DIRTY : QRN_DIRTY_CLEAN;
  ULONG rc = qrnHpfsWriteSuperSpare();

  OvPrint("\nHPFS Dirty bit is : %s\n", dirty ? "Dirty" : "Clean");
  return rc;
}

// Resets the table by way of the import: the Sectorlist is initialised and then imported as the
// bad-sector table. The command therefore works on the user's Sectorlist too, not just on the
// superblock.
static ULONG hpBadClear(const char *word)
{
  if (hpUsage("\nReset bad-sector administration in the superblock\n", word))
  {
    return rc_ok;
  }
  if (hpSuperRef()->BadSectors == 0)
  {
    OvPrint("\nNo bad sectors present, no action required ...\n");
    return rc_ok;
  }
  qrnDec8("\nTotal bad sectors : ", hpSuperRef()->BadSectors, ", resetting ...\n");
  if (!hpWritable())
  {
    return RC_READ_ONLY_OBJECT;
  }
  if (qrnInitList(0, "-w", "-f -P") != rc_ok)
  {
    return rc_cmd_failed;
  }
  ULONG rc = qrnHpfsImportBadList(qrna->snlist);

  // The two blocks are written only after a successful import, so a failed one does not reach the
  // disk through this command.
  return (rc == rc_ok) ? qrnHpfsWriteSuperSpare() : rc;
}

static ULONG hpBadExport(const char *word)
{
  if (hpUsage("\nExport HPFS bad-sector table in superblock to Quarn Sectorlist\n", word))
  {
    return rc_ok;
  }
  // The list must exist before it is initialised and filled; without this test the export would be
  // given a null pointer.
  if ((qrna->snlist == nullptr) || (qrnInitList(0, "-w", "-f -P") != rc_ok))
  {
    return rc_cmd_failed;
  }
  // Entry 0 holds the number of sectors, so one entry less than the list's size is left for the
  // sectors themselves. With a size of 1000, at most 999 can be exported.
  ULONG rc = qrnHpfsExportBadList(qrna->snlist, (ULONG)qrna->snSize - 1);

  if (rc != rc_ok)
  {
    OvPrint("\nExport of bad sectors failed!\n");
    return rc;
  }
  OvPrint("\nSuccessfully exported %u bad sectors to Sectorlist:\n", (ULONG)qrna->snlist[0]);
  (void)OvaReParseCommand("list -r");
  return rc_pending;
}

static ULONG hpBadImport(const char *word)
{
  if (hpUsage("\nImport Quarn Sectorlist into HPFS bad-sector table in superblock\n", word))
  {
    return rc_ok;
  }
  // A zero count in entry 0 is refused, so an empty list cannot wipe the bad-sector table by
  // accident; bsclear is the command for that.
  if ((qrna->snlist == nullptr) || (qrna->snlist[0] == 0))
  {
    OvPrint("Quarn Sectorlist is empty, use 'scan', 'listset' or 'import' command and try again\n");
    return rc_ok;
  }
  if (!hpWritable())
  {
    return RC_READ_ONLY_OBJECT;
  }
  // The Sectorlist must pass the status check before it may replace the table, as its entries come
  // from other commands such as scan or import.
  if (qrnSlTableStatus(nullptr) != rc_ok)
  {
    OvPrint("Before updating the bad-sector table, run the 'CHECK'command, and try again\n");
    return rc_cmd_failed;
  }
  ULONG rc = qrnHpfsImportBadList(qrna->snlist);

  // The count is printed only once the import has been accepted. The write result stays in rc and
  // is returned even though the messages are shown.
  if (rc == rc_ok)
  {
    rc = qrnHpfsWriteSuperSpare();
    qrnDec8("Bad-sector count  : ", (ULONG)qrna->snlist[0], "\n\n");
    OvPrint("HPFS bad-sector table updated, a reboot is needed to update HPFS.IFS\n"
            "and CHKDSK statistics like reserved and free-space.\n");
  }
  return rc;
}

// Shows a bitmap as an allocation map. The size argument is first turned into a byte length, then
// limited, and the -d option picks how the bits are laid out on screen.
static ULONG hpBitmap(const char *word)
{
  if ((OvaGetArgc(OVA_SEL_CURRENT) < 2) || (OvaGetOption(OVA_SEL_CURRENT, '?') != nullptr))
  {
    OvPrint("Usage: %s bitmap-LSN [nr of sectors]  [-dirformat]\n", word);
    return rc_ok;
  }
  ULN64 lsn    = qrnGetSymbolicSN(OvaGetArgv(OVA_SEL_CURRENT, 1), 0);
  ULN64 length = (OvaGetArgc(OVA_SEL_CURRENT) > 2)
                   ? qrnGetSymbolicSize(OvaGetArgv(OVA_SEL_CURRENT, 2), 0, qrntGetDefaultStore(), lsn) : 0;

  // A missing or zero size means one directory block. Values below 512 are taken as a number of
  // sectors, larger ones as bytes: 4 becomes 4 * 512 = 2048, while 2048 stays as it is.
  if (length == 0)
  {
    length = HPFS_DIRBLOCK * HPFS_SECTOR;
  }
  else if (length < 512)
  {
    length *= HPFS_SECTOR;
  }
  // The limit is one sector less than QRN_MAP_SECTORS; a longer request is shortened with a
  // message instead of being refused.
  if (length > (QRN_MAP_SECTORS - 1) * HPFS_SECTOR)
  {
    OvPrint("Bitmap length cut to the %u sectors one map can read\n", QRN_MAP_SECTORS - 1);
    length = (QRN_MAP_SECTORS - 1) * HPFS_SECTOR;
  }
  // The directory format counts from 0. The default format counts from the bitmap's own LSN
  // rounded down to a multiple of 16384, the sectors that one 2048-byte bitmap describes: a bitmap
  // at 0x7FFC gives 0x4000.
  if (OvaGetOption(OVA_SEL_CURRENT, 'd') != nullptr)
  {
    (void)qrnHpfsMapSector((ULONG)lsn, (ULONG)length, 0, 4, 1, 3);
  }
  else
  {
    (void)qrnHpfsMapSector((ULONG)lsn, (ULONG)length, (ULONG)lsn & 0xFFFFC000, 1, 2, 3);
  }
  return rc_ok;
}

// In batch mode the answer is yes without asking, so a script runs the repairs unattended. Callers
// must have made every other check, such as write access, before they come here.
static BOOL hpConfirm(ULONG helpid, const char *question)
{
  return qrna->batch || OvConfirm(helpid, "%s", question);
}

// Gives the first argument as an LSN, or def when there is none. def also serves as the reference
// value for resolving a symbolic number.
static ULONG hpArgLsn(ULONG def)
{
  return (OvaGetArgc(OVA_SEL_CURRENT) > 1) ? (ULONG)qrnGetSymbolicSN(OvaGetArgv(OVA_SEL_CURRENT, 1), def) : def;
}

// The directory band laid out again from the sector count: about 1 % of
// the volume, starting at a band boundary near the middle.
void qrnHpfsLayoutDirBand(S_SUPER *s, ULONG root)
{
  ULONG t = s->Sectors;
  // Ten 1024ths of the volume, with the low two bits cleared to keep whole four-sector directory
  // blocks. For 1000000 sectors, 10000000 >> 10 is 9765, which becomes 9764.
  ULONG d = ((ULONG)(t * 10) >> 10) & 0x3FFFFC;
  // The band is centred first and 8192, half a 16384-sector band, is added so that clearing the
  // low 14 bits rounds to the nearest boundary. With the numbers above, m is 495118 + 8192 =
  // 503310 and b is 491520.
  ULONG m = ((t - d) >> 1) + 8192;
  ULONG b = m & 0xFFFFC000;

  // The band's bitmap sits just below the boundary, 4 sectors down for a root at LSN 18 or lower
  // and 12 sectors down otherwise. In the example that is 491516 or 491508.
  s->DirBandMap   = (root <= 18) ? b - 4 : b - 12;
  s->DirBandSize  = d;
  // When b is a multiple of 65536, the two tested bits are zero and the band starts 4 sectors
  // later. In the example they are not, so the band runs from 491520 up to and including 501283.
  s->DirBandStart = (m & 0xC000) ? b : b + 4;
  s->DirBandEnd   = s->DirBandStart + d - 1;
}

static ULONG hpFixRoot()
{
  // An argument replaces the remembered root, so it also becomes the default for the next fixroot.
  // HPFS_NONE means that neither findroot nor an argument has supplied one.
  hpfs->root = hpArgLsn(hpfs->root);
  if (hpfs->root == HPFS_NONE)
  {
    OvPrint("RootDir sector not known yet, use 'findroot' command to find it; and try again\n");
    return rc_ok;
  }
  if (!hpWritable())
  {
    return RC_READ_ONLY_OBJECT;
  }
  S_SUPER *s   = (S_SUPER *)hpfs->super;
  ULONG    old = s->RootFnode;
  BOOL     redo = OvaGetOption(OVA_SEL_CURRENT, 'r') != nullptr;
  BYTE     keep[HPFS_SECTOR];

  // The proposed superblock is built in place, in the mode's own copy, so the old contents are
  // saved first.
  memcpy(keep, s, sizeof(keep));
  // A DirBandMap of zero means there is no directory band information to keep, so it is laid out
  // from the sector count. Option -r forces the same even when the fields are filled; otherwise
  // only the root LSN changes.
  if ((s->DirBandMap != 0) && !redo)
  {
    OvPrint("\nSUPERBLOCK updated with RootDirectory LSN:\n\n");
  }
  else
  {
    OvPrint("\nSUPERBLOCK %s from remaining info:\n\n", redo ? "recalculated" : "created new");
    qrnHpfsLayoutDirBand(s, hpfs->root);
  }
  s->RootFnode = hpfs->root;
  qrnHpfsSuperSec(hpfs->super, TRUE);
  if (!hpConfirm(5140, "Do you want to replace the superblock (sector 0x10) with the updated one ? [Y/N] :\n"))
  {
    // Puts the old superblock back after a refusal. Without this, the next command that calls
    // qrnHpfsWriteSuperSpare would write the rejected version to disk.
    memcpy(s, keep, sizeof(keep));
    return rc_ok;
  }
  ULONG rc = qrnHpfsWriteSuperSpare();

  if ((rc == rc_ok) && (old != hpfs->root))
  {
    OvPrint("Rootdir LSN changed from 0x%8.8X to 0x%8.8X\n", old, hpfs->root);
  }
  return rc;
}

// Tells whether there is a codepage LSN to work with. Any argument is enough, even 0, which lets
// the user force an update without a prior findcp.
static BOOL hpCodePageKnown(const char *word)
{
  if ((OvaGetArgc(OVA_SEL_CURRENT) > 1) || (hpfs->cpinfo != HPFS_NONE))
  {
    return TRUE;
  }
  OvPrint("\nCODEPAGE sector not known yet, use 'findcp' to find it,\n"
          "or force update by using %s known-cp-value or 0\n", word);
  return FALSE;
}

static ULONG hpFixCodePage(const char *word)
{
  if (hpUsage("\nSet the CODEPAGE sector LSN in the spareblock\n", word))
  {
    return rc_ok;
  }
  if (!hpCodePageKnown(word))
  {
    return rc_ok;
  }
  if (!hpWritable())
  {
    return RC_READ_ONLY_OBJECT;
  }
  S_SPARE *p   = (S_SPARE *)hpfs->spr;
  ULONG    old = p->CodePageInfo;

  if (!hpConfirm(0, "Write the CODEPAGE sector LSN into the spareblock (sector 0x11) ? [Y/N] : "))
  {
    return rc_no_change;
  }

  // The new LSN is taken over only after the confirmation, so a refusal leaves both the remembered
  // value and the spareblock untouched.
  hpfs->cpinfo    = hpArgLsn(hpfs->cpinfo);
  p->CodePageInfo = hpfs->cpinfo;
  ULONG rc = qrnHpfsWriteSuperSpare();

  if (old != hpfs->cpinfo)
  {
    OvPrint("\nCodePage LSN changed from 0x%8.8X to 0x%8.8X\n", old, hpfs->cpinfo);
  }
  return rc;
}

static ULONG hpFixSpare(const char *word)
{
  if (!hpCodePageKnown(word))
  {
    return rc_ok;
  }
  if (!hpWritable())
  {
    return RC_READ_ONLY_OBJECT;
  }
  // The LSN has to be in hpfs->cpinfo before the spareblock is built, because the call below is
  // passed only the two sector buffers.
  hpfs->cpinfo = hpArgLsn(hpfs->cpinfo);
  qrnHpfsSuper2Spare(hpfs->super, hpfs->spr);
  OvPrint("\nNew SPAREBLOCK created from superblock and CodePage sector\n\n");
  qrnHpfsSpareSec(hpfs->spr);
  if (!hpConfirm(5141, "Do you want to replace the spareblock (sector 0x11) with the created one ? [Y/N] :\n"))
  {
    return rc_ok;
  }
  ULONG rc = qrnHpfsWriteSuperSpare();

  if (rc == rc_ok)
  {
    OvPrint("New SPAREBLOCK with updated checksums written to disk\n");
  }
  return rc;
}

// Both directions share the default image name and differ only in the command line they build; the
// copying itself is done by the generic restore or image command.
static ULONG hpLoader(const char *word, BOOL restore)
{
  const char *name = (OvaGetArgc(OVA_SEL_CURRENT) > 1) ? OvaGetArgv(OVA_SEL_CURRENT, 1) : "qrnhpldr";
  char        cmd[512];

  if (OvaGetOption(OVA_SEL_CURRENT, '?') != nullptr)
  {
    if (restore)
    {
      OvPrint("\nReplace the HPFS micro filesystem for a HPFS partition\n");
      OvPrint("\n Usage:  %s   [image]\n\n  image] = Name of imagefile with HPFS LDR code (%u sectors)\n"
              "           with a default of '%s'\n", word, 5U, "qrnhpldr");
    }
    else
    {
      OvPrint("\nCreate compressed imagefile containing the HPFS micro filesystem\n");
      OvPrint("\n Usage:  %s   [image]\n\n  image  = Name of imagefile to be created (%u sectors) without\n"
              "           a file-extension, and a default name of '%s'\n", word, 5U, "qrnhpldr");
    }
    return rc_ok;
  }
  if (restore)
  {
    snprintf(cmd, sizeof(cmd), "restore \"%s\" 0%x %u", name, 1U, 5U);
  }
  else
  {
    snprintf(cmd, sizeof(cmd), "image %s 0x0%x %u  -z", name, 1U, 5U);
  }
  return qrntMultiCommand(cmd, 0, TRUE, FALSE, TRUE);
}

// Where the volume starts, from a structure found at psn; FALSE when the
// sector tells nothing usable (the search goes on or, for a single type
// letter, ends).  The structures' own LSNs and fixed positions give it.
static BOOL hpBaseFrom(BYTE type, ULN64 psn, const BYTE *sec, ULN64 *base, BOOL *stop)
{
  ULN64 lsn = 0;

  *stop = FALSE;
  // Each usable type yields the structure's own LSN, which is then subtracted from where it was
  // found. A superblock always lies at LSN 0x10, so one found at sector 79 puts the volume's start
  // at 79 - 16 = 63.
  switch (type)
  {
    case ST_SUPER: lsn = HPFS_LSN_SUPER;                          break;
    case ST_SPARE: lsn = HPFS_LSN_SPARE;                          break;
    case ST_DIRBL: lsn = qrnLe32(sec + 0x10);                     break;
    case ST_ALLOC:
    case ST_ALDEL: lsn = qrnLe32(sec + 4);                        break;
    case ST_FNODE:
    case ST_FNDDF:
      // With this flag set, the tree in the fnode points to further allocation sectors instead of
      // data runs.
      if ((((const S_FNODE *)sec)->Tree.Flags & HPFS_BT_NODE) != 0)
      {
        return FALSE;                                // no run of its own to go by
      }
      OvPrint("\nFindbase on FNODE relies on default HPFS allocation and is NOT 100%% reliable!\n\n");
      if (qrnLe32(sec + 0x48) == 0)
      {
        return FALSE;
      }
      // A first run at LSN 1001 implies the fnode at LSN 1000; found at sector 1063, it gives a
      // base of 63. The zero test above keeps the subtraction from wrapping.
      lsn = (ULN64)qrnLe32(sec + 0x48) - 1;         // the first run directly follows its fnode
      break;
    default:
      {
        char descr[64] = "";

        qrnSectorTypeAsAscii(type, descr);
        OvPrint("Findbase can't use: %s%s%s\n", ansi[14], descr, ansi[OV_ANSI_RESET]);
        *stop = TRUE;
        return FALSE;
      }
  }
  // Both values are unsigned, so without this test the subtraction would wrap to a huge base.
  if (lsn > psn)
  {
    return FALSE;                                    // would lie before the disk's first sector
  }
  *base = psn - lsn;
  return TRUE;
}

// Searches forward for an HPFS structure that tells where its volume
// starts, makes that volume the store's area and selects the mode on it
// again.
static ULONG hpFindBase()
{
  ULONG       store = qrntGetDefaultStore();
  USHORT      bps   = qrntGetSectorSize(store);
  const char *types = (OvaGetArgc(OVA_SEL_CURRENT) > 1) ? OvaGetArgv(OVA_SEL_CURRENT, 1) : "spad";
  ULN64       size  = qrntGetLogicalSize(store);
  ULN64       count = qrnGetSymbolicSize((OvaGetArgc(OVA_SEL_CURRENT) > 2) ? OvaGetArgv(OVA_SEL_CURRENT, 2) : nullptr,
                                         size, store, 0);
  // Holds at least one HPFS sector even if the store reports a smaller size, since the structures
  // are read at fixed offsets.
  std::vector<BYTE> sec(std::max<USHORT>(bps, HPFS_SECTOR), 0);
  ULN64       from   = nav.this_;
  ULONG       offset = 0;                            // the current sector is examined too
  ULN64       base   = 0;
  ULN64       last   = 0;
  ULN64       lastPsn = 0;
  BOOL        done   = FALSE;
  ULONG       rc     = rc_ok;

  if ((types[0] == 0) || (count == 0))
  {
    OvPrint("\nFindbase needs type letters and a non-zero size\n");
    return rc_cmd_failed;
  }
  qrnProgressInit(from, size, 0, "Sector:", "searched", 0, 0);
  while (!done && (rc == rc_ok))
  {
    ULN64 hit   = 0;
    BYTE  found = 0;
    BOOL  stop  = FALSE;

    if (!qrnFindTypeContaining("!", from, 1, types, 0, nullptr, 0, nullptr, size, &hit, &found, &offset))
    {
      break;
    }
    from   = hit;
    // From the second round on the search begins one sector size past the last hit; with 0 it
    // would find the same sector again for ever.
    offset = bps;
    // A mismatch on this read only drops the hit and the search goes on; other errors end it.
    if ((rc = qrntReadLsn(store, hit, 1, sec.data())) == rc_st_mismatch)
    {
      rc = rc_ok;
      continue;
    }
    if (rc != rc_ok)
    {
      break;
    }
    BYTE  type = qrnIdentifySector(hit, 0, sec.data());
    ULN64 psn  = qrntLSN2Psn(store, hit);

    qrnDisplaySnType("Original found SN : ", hit, 0, type);
    lastPsn = psn;
    // A hit that gives no base is skipped. Only when its type can't be used at all and a single
    // type letter was asked for does the search fail, as further hits would be no better.
    if (!hpBaseFrom(type, psn, sec.data(), &base, &stop))
    {
      if (stop && (strlen(types) == 1))
      {
        rc = rc_cmd_failed;
      }
      continue;
    }
    // The requested size is the fallback for the end of the area; a superblock with a sector count
    // overrides it. With base 63 and 1000 sectors, last is 1062. A count of zero is ignored, since
    // it would put the end before the start.
    last = base + count - 1;
    if (type == ST_SUPER)
    {
      if (((const S_SUPER *)sec.data())->Sectors != 0)
      {
        last = base + ((const S_SUPER *)sec.data())->Sectors - 1;
      }
    }
    else if (qrntPsnReadCount(store, base + HPFS_LSN_SUPER, 1, nullptr, sec.data()) == rc_ok)
    {
      // The superblock at the calculated place could be read, so it becomes the sector to stand on
      // afterwards instead of the structure that was found.
      lastPsn = base + HPFS_LSN_SUPER;
      if (((const S_SUPER *)sec.data())->Sectors != 0)
      {
        last = base + ((const S_SUPER *)sec.data())->Sectors - 1;
      }
    }
    done = TRUE;
  }
  BOOL aborted = OvAbort();

  qrnProgressTerm();
  // An abort wins over a base already found, so the store's limits stay as they were.
  if (aborted)
  {
    return rc_st_mismatch;
  }
  if (rc != rc_ok)
  {
    return rc;
  }
  if (!done)
  {
    char descr[64] = "";

    qrnSectorTypeAsAscii((BYTE)types[0], descr);
    OvPrint("\nNo %s%s%s found\n", ansi[14], descr, ansi[OV_ANSI_RESET]);
    return rc_cmd_failed;
  }
  (void)qrntLogicalLimits(store, base, last);
  nav.up    = HPFS_LSN_SUPER;
  nav.xtra  = HPFS_LSN_SPARE;
  // The position was kept as a physical sector because LSNs change with the new limits. It must be
  // converted after they are set: physical sector 79 with base 63 becomes LSN 16.
  nav.this_ = qrntPsn2LSN(store, lastPsn);
  nav.down  = nav.this_;
  OvPrint("Base limits set to: 0x%8.8llX - 0x%8.8llX\n", (unsigned long long)base, (unsigned long long)last);
  char cmd[] = "base";

  (void)qrntMultiCommand(cmd, 0, TRUE, FALSE, TRUE);
  OvPrint("Re-initializing to 'fs HPFS' ...\n");
  (void)OvaReParseCommand("fs HPFS");
  return rc_pending;
}

// Usage of the words whose bodies do not show one: their help line and
// their arguments.
struct HPUSAGE
{
  const char *word;
  const char *title;
  // Printed directly behind the word, so a non-empty text starts with its own spaces.
  const char *args;
};

// Aliases need a row of their own, because the lookup compares the whole word and prints it as
// typed.
static const HPUSAGE hpUsages[] = {
  {"super",    "Display the filesystem SPARE and SUPERBLOCK sectors", ""},
  {"ca",       "Check Allocation integrity for (current) fnode lsn",
               "  [lsn]\n\n   lsn = sector of the fnode, default 'this'"},
  {"dirmap",   "Show directory band allocation and usage map", ""},
  {"findbase", "Find the start of an HPFS partition by searching sectors",
               "  [types  [last]]\n\n   types = sector types to search for, default 'spad'\n"
               "   last  = last sector of the new area when no superblock size is found"},
  {"autobase", "Find the start of an HPFS partition by searching sectors",
               "  [types  [last]]\n\n   types = sector types to search for, default 'spad'\n"
               "   last  = last sector of the new area when no superblock size is found"},
  {"findcp",   "Find the Codepage info sectors (before FIXCP and FIXSPARE)", "  [-a]\n\n   -a = find all of them"},
  {"fixroot",  "Fix superblock using found/given root LSN and partition-info",
               "  [root]\n\n   root = LSN of the root directory fnode, default the one found"},
  {"fixsuper", "Fix superblock using found/given root LSN and partition-info",
               "  [root]\n\n   root = LSN of the root directory fnode, default the one found"},
  {"fixspare", "Fix spareblock using found/given codepage LSN and superblock",
               "  [cpi]\n\n   cpi = LSN of the codepage info sector, default the one found"},
  {"hpfsmap",  "Show data-band allocation bitmaps, HPFS specific format",
               "  [all]\n\n   all = any argument shows every band in detail"},
};

// Returns FALSE for a word without a row even when -? is given, so that the word's own handler can
// show its usage.
static BOOL hpShortUsage(const char *w)
{
  if (OvaGetOption(OVA_SEL_CURRENT, '?') == nullptr)
  {
    return FALSE;
  }
  for (const HPUSAGE &u : hpUsages)
  {
    if (strcasecmp(w, u.word) == 0)
    {
      OvPrint("\n%s\n\n Usage:  %s%s\n\n", u.title, w, u.args);
      return TRUE;
    }
  }
  return FALSE;
}

// The four parameters are not used; the word and its arguments come from the current OVA
// selection. ENTER is paired with RETURN on each way out, so a new exit must use RETURN as well.
ULONG qrnHpfsCommand(ULN64, ULN64, char *, void *)
{
  const char *w = OvaGetArgv(OVA_SEL_CURRENT, 0);
  ULONG       rc;

  ENTER();
  if ((strcmp(w, "?") == 0) || (strcmp(w, "/?") == 0))
  {
    OvShowTxt((char **)hpfs_txt);
    RETURN(rc_ok);
  }
  // This comes before the dispatch, so asking for the usage of a listed word never starts its
  // repair or search.
  if (hpShortUsage(w))
  {
    RETURN(rc_ok);
  }
  if (strcasecmp(w, "super") == 0)
  {
    char cmd[512];

    // Names both sectors in one generic command, the spareblock first and the superblock second.
    snprintf(cmd, sizeof(cmd), "0x%x#0x%x", HPFS_LSN_SPARE, HPFS_LSN_SUPER);
    rc = qrntMultiCommand(cmd, 0, TRUE, FALSE, TRUE);
  }
  else if ((strcasecmp(w, "findroot") == 0) || (strcasecmp(w, "path") == 0))
  {
    rc = hpFindRoot(w, strcasecmp(w, "findroot") == 0);
  }
  else if (strcasecmp(w, "dirty") == 0)
  {
    rc = hpDirty(w);
  }
  else if (strcasecmp(w, "fixcs") == 0)
  {
    if (hpUsage("\nWrite the superblock and spareblock with fresh checksums\n", w))
    {
      rc = rc_ok;
    }
    else if (!hpWritable())
    {
      rc = RC_READ_ONLY_OBJECT;
    }
    else if (!hpConfirm(0, "Write the superblock and spareblock with fresh checksums ? [Y/N] : "))
    {
      rc = rc_no_change;
    }
    else
    {
      rc = qrnHpfsWriteSuperSpare();
    }
  }
  else if ((strncasecmp(w, "bsc", 3) == 0) || (strcasecmp(w, "nobads") == 0))
  {
    // The first three letters decide, so "bsc" works as well as "bsclear". The export and import
    // words below are matched the same way.
    rc = hpBadClear(w);
  }
  else if ((strncasecmp(w, "bse", 3) == 0) || (strcasecmp(w, "getbs") == 0))
  {
    rc = hpBadExport(w);
  }
  else if ((strncasecmp(w, "bsi", 3) == 0) || (strcasecmp(w, "fixbs") == 0))
  {
    rc = hpBadImport(w);
  }
  else if (strcasecmp(w, "hpfsmap") == 0)
  {
    qrnHpfsReadBitmap((OvaGetArgc(OVA_SEL_CURRENT) > 1) ? 6 : 5);
    rc = rc_ok;
  }
  else if (strcasecmp(w, "dirmap") == 0)
  {
    const S_SUPER *s = hpSuperRef();

    // The map's length is worked out from the band's size and its numbering starts at
    // DirBandStart, with 4 sectors to a step because the band consists of four-sector directory
    // blocks.
    qrnDec8("Dir. band sectors : ", s->DirBandSize, "\n");
    (void)qrnHpfsMapSector(s->DirBandMap, hpfsDirBandMapBytes(s->DirBandSize), s->DirBandStart, 4, 1, 3);
    rc = rc_ok;
  }
  else if (strcasecmp(w, "bitmap") == 0)
  {
    rc = hpBitmap(w);
  }
  else if ((strcasecmp(w, "delfind") == 0) || (strcasecmp(w, "filefind") == 0))
  {
    rc = qrnHpfsFileFind(w, strcasecmp(w, "delfind") == 0);
  }
  else if ((strcasecmp(w, "fixroot") == 0) || (strcasecmp(w, "fixsuper") == 0))
  {
    rc = hpFixRoot();
  }
  else if (strcasecmp(w, "fixboot") == 0)
  {
    if (OvaGetOption(OVA_SEL_CURRENT, '?') != nullptr)
    {
      OvPrint("\nFix the bootsector for an HPFS partition\n");
      OvPrint("\n Usage:  %s  [drive | -] [-c | -i13X]\n\n", w);
      OvPrint("   drive | - = Optional boot driveletter, - resets to 'data'\n"
              "               Determined automatically when not specified.\n");
      OvPrint("   -c        = Create a Classic (OS2 20.0) type HPFS bootsector\n"
              "               instead of the newer I13X (LVM) capable bootcode\n");
      OvPrint("   -I13X     = Require I13X capable MBR code if beyond cyl 1024\n");
      rc = rc_ok;
    }
    else
    {
      rc = qrnHpfsMkBootRec(hpfs->super, (OvaGetArgc(OVA_SEL_CURRENT) > 1) ? OvaGetArgv(OVA_SEL_CURRENT, 1) : nullptr);
    }
  }
  else if (strcasecmp(w, "fixcp") == 0)
  {
    rc = hpFixCodePage(w);
  }
  else if (strcasecmp(w, "fixspare") == 0)
  {
    rc = hpFixSpare(w);
  }
  else if (strcasecmp(w, "findcp") == 0)
  {
    // The search starts from the current sector, so it is moved to 0 to cover the volume from its
    // beginning.
    nav.this_ = 0;
    (void)OvaReParseCommand((OvaGetOption(OVA_SEL_CURRENT, 'a') != nullptr) ? "find -t:c -o:*" : "find -t:c -o:");
    rc = rc_pending;
  }
  else if (strcasecmp(w, "fixhpldr") == 0)
  {
    rc = hpLoader(w, TRUE);
  }
  else if (strcasecmp(w, "qrnhpldr") == 0)
  {
    rc = hpLoader(w, FALSE);
  }
  else if (strcasecmp(w, "write") == 0)
  {
    ULN64 target = (OvaGetArgc(OVA_SEL_CURRENT) > 1) ? qrnGetSymbolicSN(OvaGetArgv(OVA_SEL_CURRENT, 1), nav.this_)
                                                     : nav.this_;

    // The mode's own copies follow what is written there.
    if ((target == HPFS_LSN_SPARE) && (rbuf != nullptr))
    {
      // Keeps the in-memory spareblock equal to the sector being written; otherwise a later repair
      // would write the stale copy over it. The superblock below is treated the same way.
      memcpy(hpfs->spr, rbuf, HPFS_SECTOR);
    }
    else if ((target == HPFS_LSN_SUPER) && (rbuf != nullptr))
    {
      memcpy(hpfs->super, rbuf, HPFS_SECTOR);
    }
    // The write itself is still to be done, so the word is passed on as unknown and the generic
    // command set carries it out.
    rc = rc_cmd_unknown;
  }
  else if (strcasecmp(w, "ca") == 0)
  {
    rc = hpCheckAlloc();
  }
  else if ((strcasecmp(w, "findbase") == 0) || (strcasecmp(w, "autobase") == 0))
  {
    rc = hpFindBase();
  }
  else
  {
    // This code is what makes the caller try the generic command set, so a handler for a known
    // word must not return it by mistake.
    rc = rc_cmd_unknown;
  }
  RETURN(rc);
}
