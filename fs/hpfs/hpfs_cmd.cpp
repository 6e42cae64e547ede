// The HPFS mode's own commands; every other word goes on to the generic
// command set.
#include "fs/hpfs/hpfs_mode.h"

#include "fs/hpfs/hpfs_dir.h"
#include "fs/hpfs/hpfs_file.h"

#include "lib/args.h"
#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/snlist_standin.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/readdisplay.h"
#include "store/sizefmt.h"

#include <cstdio>
#include <strings.h>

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
  if ((start >= ((const S_SUPER *)hpfs->super)->Sectors) ||
      !qrnHpfsFindRootFnode((ULONG)start, TRUE, TRUE, path, sizeof(path), &root))
  {
    OvPrint("No HPFS Fnode with path to Root found\n");
    return rc_not_found;
  }
  if (!display)
  {
    return rc_ok;
  }
  BYTE st = 0;

  hpfs->root = root;
  return qrnReadAnDisplay(root, 0, &st);
}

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
  if ((rc != rc_ok) && (rc != rc_invalid_data))
  {
    OvPrint("\nSector 0x%8.8x does not seem to be a valid FNODE!\n", (ULONG)lsn);
    return rc_st_mismatch;
  }
  qrnSizeBps("Total filesectors : ", total, HPFS_SECTOR, "\n");
  qrnSizeBps("Allocation errors : ", bad, HPFS_SECTOR, "\n");
  return rc;
}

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
  if (strcasecmp(w, "super") == 0)
  {
    char cmd[512];

    snprintf(cmd, sizeof(cmd), "0x%x#0x%x", HPFS_LSN_SPARE, HPFS_LSN_SUPER);
    rc = qrnMultiCommand(cmd, 0, TRUE, FALSE, TRUE);
  }
  else if ((strcasecmp(w, "findroot") == 0) || (strcasecmp(w, "path") == 0))
  {
    rc = hpFindRoot(w, strcasecmp(w, "findroot") == 0);
  }
  else if (strcasecmp(w, "ca") == 0)
  {
    rc = hpCheckAlloc();
  }
  else
  {
    rc = qrnHpfsStandinCommand(w);
  }
  RETURN(rc);
}
