// The NTFS command set, offered every command word first while NTFS is the
// current mode.  Commands that only prepare a generic command rewrite the
// line and return 217; the interpreter runs the new line next.
#include "fs/ntfs/ntfs_cmd.h"

#include "fs/ntfs/ntfs_alloc.h"
#include "fs/ntfs/ntfs_attr.h"
#include "fs/ntfs/ntfs_damage.h"
#include "fs/ntfs/ntfs_dir.h"
#include "fs/ntfs/ntfs_fix.h"
#include "fs/ntfs/ntfs_ident.h"
#include "fs/ntfs/ntfs_int.h"
#include "fs/ntfs/ntfs_mft.h"
#include "fs/ntfs/ntfs_slt.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/labelask.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/bootfix.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/modecalls.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/cmdusage.h"
#include "tools/find.h"

#include <cstring>
#include <strings.h>

const char *ntfs_txt[] =
{
  "",
  "Active filesystem : NTFS, specific commands are:",
  "",
  " \\[path-spec]    = find and show ROOT or file/directory relative to root",
  " BOOTINI  [part] = Find the (first) boot.ini file present in the filesystem",
  " BSCLEAR         = Reset bad-sector/cluster administration to ZERO bad sectors",
  " CA   [lsn][opt] = Check Allocation integrity for (current) MFT lsn",
  " DELFIND  [name] = Find deleted files, with MFT containing (partial) name",
  " QRNNTLDR  [img] = Create compressed imagefile containing the NTLDR sectors",
  " DIRTY     [n|d] = Set NTFS $Volume 'CHKDSK required' flag to Normal or Dirty",
  " FILEFIND [name] = Find normal files,  with MFT containing (partial) name",
  " FINDROOT [n][~] = find the Root directory without using the superblock",
  "                   starting the search at LSN [n]; [~] = use 8.3 names",
  " FINDMFT   [lsn] = Locate the MFT (for FIXBOOT when no spare-copy available)",
  " FIXBOOT         = Recover NTFS bootsector from spare-copy, or create new",
  " FIXNTLDR        = Replace (the first sector of) NTLDR for an NTFS partition",
  " LABEL   [label] = Display/edit 32-char volume label in the $Volume MFT record",
  " MFT       [-v-] = Translate and display 'this' LSN as an MFT record nr",
  " MFT  mft-recnr  = Calculate LSN for MFT record-nr and perform default display",
  " MIR [mft-recnr] = Calculate LSN for MFT-mirror record-nr, do default display",
  " MFTEXT          = Find all external MFT records (continuation for base-MFT)",
  " PATH     [n][~] = Show all path-components for MFT, upto root [use 8.3] name",
  nullptr
};

constexpr ULONG NTFS_LABEL_HELP = 5164;
constexpr ULONG NTFS_CMD_SIZE   = 512;      // one command line

static const char *ntArg(int n)    { return OvaGetArgv(OVA_SEL_CURRENT, n); }
static int         ntArgc()        { return OvaGetArgc(OVA_SEL_CURRENT); }
static BOOL        ntOpt(char c)   { return OvaGetOption(OVA_SEL_CURRENT, (ULONG)c) != nullptr; }
static BOOL        ntOptYes(char c) { return OvaOptionYes(OVA_SEL_CURRENT, (ULONG)c); }
static BOOL        ntOptNo(char c) { return ntOpt(c) && !ntOptYes(c); }

static ULN64 ntNumber(const char *text)
{
  return OvaParseNumber(text, OvGetNumberRadix(), nullptr);
}

// The writing commands test write access once, before anything else.
static BOOL ntWritable()
{
  return qrntCheckWriteAccess(qrntGetDefaultStore(), FALSE);
}

static ULONG ntRewrite(const char *cmd)
{
  (void)OvaReParseCommand(cmd);
  return rc_pending;
}

static ULONG ntFindRoot(const char *word, BOOL display)
{
  ULN64 start = (ntArgc() > 1) ? qrnGetSymbolicSN(ntArg(1), nav.this_) : nav.this_;
  BOOL  dos   = (ntArgc() > 2) && (ntArg(2)[0] == '~');
  char  path[QRN_MAXPATH];
  ULN64 root  = 0;

  if (ntOpt('?'))
  {
    OvPrint("\nLocate root-directory (lsn) and show path to root\n");
    OvPrint("\n Usage:  %s  [start-lsn [~]]\n\n", word);
    return rc_ok;
  }
  if (!qrnNtfsFindRootMft(start, TRUE, dos, 0, path, &root))
  {
    OvPrint("No NTFS Mft with path to Root found\n");
    return rc_not_found;
  }
  OvPrint("\n");
  if (!display)
  {
    return rc_ok;
  }
  BYTE st = 0;

  return qrnReadAnDisplay(root, 0, &st);
}

static ULONG ntFindMft(const char *word)
{
  if (ntOpt('?'))
  {
    OvPrint("\nLocate Master File Table (MFT), by searching for $AttrDef record\n"
            "(result can be used by 'fixboot' to point bootsector to the MFT)\n");
    OvPrint("\n Usage:  %s\n\n", word);
    return rc_ok;
  }
  OvPrint("\nSearch for the (unique) $AttrDef MFT record, to locate the MFT itself ...\n");
  char  find[] = "find -o:%! -i:2 -t:f -u:'$$AttrDef'";
  ULONG rc     = qrntMultiCommand(find, 0, TRUE, FALSE, TRUE);

  if (rc != rc_ok)
  {
    OvPrint("\nThe $AttrDef MFT record was NOT found, seems like this is not\n"
            "an NTFS filesystem, or it is damaged beyond repair ...\n");
    return rc;
  }
  // $AttrDef is record 4: four records of 1,024 bytes in front of it.
  ULN64 back = (ntBps() == 512) ? 8 : 4;
  ULN64 lsn  = (nav.this_ >= back) ? nav.this_ - back : 0;
  char  cmd[64];

  ntfs->MftLsn = lsn;
  qrnX10("\nStart of MFT area : ", lsn, nullptr, "  (to be used by FIXBOOT)\n\n");
  snprintf(cmd, sizeof(cmd), "0x0%llX  -v-", (unsigned long long)lsn);
  return ntRewrite(cmd);
}

static ULONG ntCheckAlloc()
{
  ULN64       lsn  = (ntArgc() > 1) ? qrnGetSymbolicSN(ntArg(1), nav.this_) : nav.this_;
  const char *opts = (ntArgc() > 2) ? ntArg(2) : "v";
  BYTE        st   = 0;
  ULN64       total = 0, errors = 0, first = 0;
  ULONG       rc   = qrnNtfsMftLsnCheckAlloc(lsn, opts, &st, &total, &errors, &first);

  if ((rc != rc_ok) && (rc != rc_invalid_data))
  {
    OvPrint("\nSector 0x%llx does not seem to be a valid MFT record!\n", (unsigned long long)lsn);
    return rc_st_mismatch;
  }
  qrnSz64Bps("Total filesectors : ", total, (USHORT)ntBps(), "\n");
  qrnSz64Bps("Allocation errors : ", errors, (USHORT)ntBps(), "\n");
  return rc;
}

static ULONG ntDirty(const char *word)
{
  if ((ntArgc() < 2) || ntOpt('?'))
  {
    OvPrint("\nSet or reset the 'CHKDSK' required flag in $Volume\n\n  Usage: %s  normal | dirty (CHKDSK required)\n",
            word);
    return rc_ok;
  }
  if (!ntWritable())
  {
    return RC_READ_ONLY_OBJECT;
  }
  USHORT flags = (strchr("1Dd", ntArg(1)[0]) != nullptr) && (ntArg(1)[0] != 0) ? 1 : 0;

  if (!qrna->batch &&
      !OvConfirm(0, "Set the $Volume flags of this NTFS volume to %s ? [Y/N] : ",
                 flags ? "DIRTY (CHKDSK required)" : "normal (clean)"))
  {
    return rc_no_change;
  }
  ULONG  rc    = qrnNtfsGetSetVolumeInfo(&flags, 1, nullptr, FALSE, nullptr, 0);

  OvPrint("\n");
  qrnNtfsDisplayFsStatus();
  return rc;
}

static ULONG ntLabel(const char *word)
{
  if (ntOpt('?'))
  {
    OvPrint("\nSet volume label in $Volume MFT-record (32-character, Windows volume name)\n");
    OvPrint("\nUsage: %s  [label]\n\n   label  : new volume label, maximum 32 characters\n"
            "   -!-    = do not prompt for new value, just set it\n", word);
    return rc_ok;
  }
  if (!ntWritable())
  {
    return RC_READ_ONLY_OBJECT;
  }
  char   label[NTFS_LABEL_TEXT] = "";
  USHORT flags     = 0;
  ULONG  rc        = rc_ok;

  if (ntArgc() > 1)
  {
    if (qrnNtfsLabelLength(ntArg(1)) > NTFS_LABEL_MAX)
    {
      OvPrint("Volume label '%s' is too long, at most %u characters\n", ntArg(1), NTFS_LABEL_MAX);
      return rc_value_error;
    }
    OvCopy(label, ntArg(1), sizeof(label));
  }
  else if ((rc = qrnNtfsGetSetVolumeInfo(&flags, 0, label, FALSE, nullptr, 0)) != rc_ok)
  {
    return rc;
  }
  // a label read from the disk is cut to what the field takes, at a character
  size_t n = strlen(label);

  while ((n > 0) && (qrnNtfsLabelLength(label) > NTFS_LABEL_MAX))
  {
    do
    {
      n--;
    } while ((n > 0) && (((unsigned char)label[n] & 0xC0) == 0x80));
    label[n] = 0;
  }
  char  store[512];
  ULONG answer = OvLabelAsk(qrna->batch, qrntStoreDescription1(qrntGetDefaultStore(), store), NTFS_LABEL_HELP,
                            " Set volume label in $Volume MFT record ", "Volume label in $Volume MFT record", "$Volume",
                            NTFS_LABEL_MAX, label);

  if (answer == 2)
  {
    return rc_no_change;               // the editor cancelled: nothing written
  }
  if (answer != rc_ok)
  {
    return answer;
  }
  return qrnNtfsGetSetVolumeInfo(&flags, 0, label, TRUE, nullptr, 0);
}

// The runlist of one attribute of a record, encoded from its space.
static ULONG ntShowRunlist(ULN64 mft, ULN64 lsn)
{
  const char *idText = OvaOptionStr(OVA_SEL_CURRENT, 'R', nullptr, nullptr);
  BOOL        byId   = (idText != nullptr) && (idText[0] != 0);
  USHORT      id     = byId ? (USHORT)ntNumber(idText) : NTFS_ID_ANY;
  BYTE        st     = 0;
  BYTE       *rec    = nullptr;
  QRNISPACE   s      = {};
  ULONG       rc;

  if ((rc = qrnNtfsReadFixMft(lsn, &st, &rec)) != rc_ok)
  {
    return rc;
  }
  s.meta = lsn;
  rc = qrnNtfsSpAlloc(rec, byId ? NTFS_ATTR_ANY : NTFS_A_DATA, id, nullptr, &s);
  OvFreeMemory(rec);
  if ((rc != rc_ok) || (s.chunks == 0))
  {
    ntFreeSpace(&s);
    OvPrint("MFT %llx has no RunList for the specified attribute!\n", (unsigned long long)mft);
    return rc;
  }
  ULONG length = 0;
  BYTE *runs   = nullptr;

  rc = qrnNtfsMkRunList(s.chunks, s.space, &length, &runs);
  ntFreeSpace(&s);
  if (rc == rc_ok)
  {
    OvPrint("Runlist   length  : 0x%3.3x = %u, for ", length, length);
    if (byId)
    {
      OvPrint("attribute with Id: %s%2hx%s\n", ansi[11], id, ansi[OV_ANSI_RESET]);
    }
    else
    {
      OvPrint("unnamed %sData Stream%s\n", ansi[11], ansi[OV_ANSI_RESET]);
    }
    OvDisplayHex("", runs, length, 0);
  }
  OvFreeMemory(runs);
  return rc;
}

// The usage of the words that have no body of their own to show it; FALSE
// for the other words.
static BOOL ntShortUsage(const char *w)
{
  if (strcasecmp(w, "ca") == 0)
  {
    qrnCheckAllocUsage(w, "MFT");
  }
  else if (strcasecmp(w, "mft") == 0)
  {
    OvPrint("\nTranslate 'this' LSN to an MFT record nr, or an MFT record-nr to LSN and display it\n");
    OvPrint("\n Usage:  %s  [mft-recnr]  [-v-] [-R[:id]]\n\n   mft-recnr = MFT record number to display\n"
            "   -v-       = no verbose display\n   -R[:id]   = show the runlist of the data stream, or of\n"
            "               the attribute with instance id\n", w);
  }
  else if (strcasecmp(w, "mir") == 0)
  {
    OvPrint("\nCalculate LSN for MFT-mirror record-nr, do default display\n");
    OvPrint("\n Usage:  %s  [mft-recnr]\n\n   mft-recnr = MFT record number in the mirror, default 0\n", w);
  }
  else if (strcasecmp(w, "mftext") == 0)
  {
    OvPrint("\nFind all external MFT records (continuation for base-MFT)\n");
    OvPrint("\n Usage:  %s\n\n", w);
  }
  else
  {
    return FALSE;
  }
  return TRUE;
}

static ULONG ntMft()
{
  if (ntArgc() < 2)
  {
    ULN64 mft = qrnNtfsLsn2Mft(nav.this_);

    if (mft == (ULN64)-1)
    {
      OvPrint("Current MFT rec nr: none, sector 0x%llx is not in the MFT\n", (unsigned long long)nav.this_);
    }
    else
    {
      OvPrint("Current MFT rec nr: 0x%llx = %llu\n", (unsigned long long)mft, (unsigned long long)mft);
    }
    return rc_ok;
  }
  ULN64 mft = ntNumber(ntArg(1));
  ULN64 lsn = (mft < ntfs->MftRecords) ? qrnNtfsMft2Lsn(mft) : (ULN64)-1;

  if (lsn == (ULN64)-1)
  {
    OvPrint("Invalid MFT    nr : 0x%llx\n", (unsigned long long)mft);
    OvPrint("Max MFT record nr : %llu\n", (unsigned long long)ntfs->MftRecords);
    return rc_ok;
  }
  char  cmd[64];

  snprintf(cmd, sizeof(cmd), "0x0%llX%s", (unsigned long long)lsn, ntOptNo('v') ? " -v-" : "");
  ULONG rc = qrntMultiCommand(cmd, 0, TRUE, FALSE, TRUE);

  if (ntOpt('R'))
  {
    rc = ntShowRunlist(mft, lsn);
  }
  return rc;
}

static ULONG ntMftUsed()
{
  ULN64 mft = ntNumber(ntArg(1));

  OvPrint("MFT record number : 0x%16.16llx is %s%s%sin use\n", (unsigned long long)mft, ansi[14],
          qrnNtfsMftMapped(mft) ? "" : "NOT ", ansi[OV_ANSI_RESET]);
  return rc_ok;
}

ULONG qrnNtfsResetBadClus()
{
  ULN64      lsn = qrnNtfsMft2Lsn(8);
  BYTE       st  = 0;
  BYTE      *rec = nullptr;
  S_MFTATTR *a   = nullptr;
  QRNISPACE  s   = {};
  ULONG      rc;

  ENTER();
  if ((rc = qrnNtfsReadFixMft(lsn, &st, &rec)) != rc_ok)
  {
    RETURN(rc);
  }
  if ((qrnNtfsGetMftAttrRef(rec, NTFS_A_DATA, NTFS_ID_ANY, "$Bad", &a) != rc_ok) || (a->NonResident == 0) ||
      (a->Type != NTFS_A_DATA) || ((rc = qrnNtfsSpNonRes(rec, NTFS_A_DATA, a->Ident, "$Bad", &s)) != rc_ok))
  {
    ntFreeSpace(&s);
    OvFreeMemory(rec);
    RETURN(qrnNtfsDamage(NtfsDamage::BadStreamMissing, lsn, "record 0x8"));
  }
  ULN64 bad = qrnSspaceSectors(TRUE, s.chunks, s.space);

  if (bad == 0)
  {
    OvPrint("\nNo bad sectors present, no action required ...\n");
    ntFreeSpace(&s);
    rc = qrnNtfsFixWriteMft(lsn, rec);
    OvFreeMemory(rec);
    RETURN(rc);
  }
  qrnSz64Bps("\nTotal bad sectors : ", bad, (USHORT)ntBps(), ", resetting ...\n");
  S_SPACE none  = {};
  ULONG   length = 0;
  BYTE   *runs   = nullptr;

  none.start = QRN_SPARSE_LSN;
  none.size  = ntfs->Clusters * ntfs->ClustSize;
  if ((rc = qrnNtfsMkRunList(1, &none, &length, &runs)) != rc_ok)
  {
    ntFreeSpace(&s);
    OvFreeMemory(rec);
    RETURN(rc);
  }
  // What follows $Bad in the record moves by the change in its length.
  S_NONRES *nr = (S_NONRES *)a;

  if ((nr->RunOffset < sizeof(S_NONRES)) || (ntResizeAttr(rec, a, ((ULONG)nr->RunOffset + length + 7) & ~7U) != rc_ok))
  {
    OvPrint("The new $Bad runlist does not fit in the $BadClus MFT record\n");
    OvFreeMemory(runs);
    ntFreeSpace(&s);
    OvFreeMemory(rec);
    RETURN(rc_cmd_failed);
  }
  (void)qrnNtfsSetSpaceAlloc(&s, FALSE);
  ntFreeSpace(&s);
  memset((BYTE *)a + nr->RunOffset, 0, a->Length - nr->RunOffset);
  memcpy((BYTE *)a + nr->RunOffset, runs, length);
  OvFreeMemory(runs);
  nr->FirstVcn  = 0;
  nr->LastVcn   = ntfs->Clusters - 1;
  nr->AllocSize = ntfs->Clusters * ntfs->ClustSize * ntBps();
  nr->DataSize  = ntfs->Clusters * ntfs->ClustSize * ntBps();
  nr->InitSize  = 0;
  rc = qrnNtfsFixWriteMft(lsn, rec);
  OvFreeMemory(rec);
  if (rc == rc_ok)
  {
    OvPrint("$BadClus administration has been reset to ZERO bad sectors.\n");
    rc = qrnNtfsBitmapFlush(FALSE);
  }
  RETURN(rc);
}

static ULONG ntBsClear(const char *word)
{
  if (ntOpt('?'))
  {
    OvPrint("\nReset bad-sector administration in $BadClus to ZERO bads\n");
    OvPrint("\n Usage:  %s\n\n", word);
    return rc_ok;
  }
  if (!ntWritable())
  {
    return RC_READ_ONLY_OBJECT;
  }
  if (!qrna->batch && !OvConfirm(0, "Reset $BadClus of this NTFS volume to ZERO bad sectors ? [Y/N] : "))
  {
    return rc_no_change;
  }
  return qrnNtfsResetBadClus();
}

static ULONG ntFileFind(const char *word, BOOL deleted)
{
  if (ntOpt('?'))
  {
    OvPrint("\nFind (deleted) files by direct searching the MFT-records\n");
    OvPrint("\n Usage:  %s  [name]  [-a] [-D | -f] [-c] [-d-] [-v]\n\n", word);
    OvPrint("%s", qrnFindEntryOptions);
    OvPrint("   -d-       = search outside Master File Table too   (SLOW!)\n"
            "   -v        = verbose search, list files while found (SLOW!)\n");
    return rc_ok;
  }
  BOOL        all   = ntOpt('a');
  const char *types = qrnFindEntryTypes(ntOpt('D'), ntOpt('f'), all, deleted);

  char args[NTFS_CMD_SIZE] = "";
  char name[NTFS_CMD_SIZE] = "";
  char cmd[NTFS_CMD_SIZE];

  (void)OvaGetArgString(OVA_SEL_CURRENT, 1, 0, sizeof(args), args);
  snprintf(qrna->fsPrivate.findDesc, sizeof(qrna->fsPrivate.findDesc), "NTFS %.32s %.400s", word, args);
  if (ntArgc() > 1)
  {
    const char *n   = ntArg(1);
    size_t      len;

    while (*n == '*')
    {
      n++;
    }
    OvCopy(name, n, sizeof(name));
    len = strlen(name);
    while ((len > 0) && (name[len - 1] == '*'))
    {
      name[--len] = 0;
    }
  }
  snprintf(cmd, sizeof(cmd), "find -t:%s -o:*$/%%%s!%s -i:2 %.400s", types, ntOptNo('d') ? "" : "S",
           ntOptYes('v') ? "" : "Q", name);
  OvPrint("Find %s: NTFS specific, using: %s%s%s\n", all ? "any/all files" : (deleted ? "deleted files" : "normal files "),
          ansi[14], cmd, ansi[OV_ANSI_RESET]);
  if (!ntOpt('c'))
  {
    nav.this_ = qrnNtfsMft2Lsn(16);
  }
  return ntRewrite(cmd);
}

static ULONG ntBootIni(const char *word)
{
  if (ntOpt('?'))
  {
    OvPrint("\nDisplay and optionally fix the partition-index to boot for\nthe default line in the "
            "Windows-NT/W2K/XP BOOT.INI file.\n");
    OvPrint("\n Usage:  %s  [* | index]   [-2] [-c]\n\n   *     = use Quarn calculated value  as new partition-index\n"
            "   index = use specified numeric value as new partition-index\n\n   -2    = update/synchronize index in 2nd "
            "BOOT.INI line too\n\n   -c    = work on current sector, do not search BOOT.INI\n", word);
    return rc_ok;
  }
  ULN64 lsn = nav.this_;

  if (!ntOpt('c'))
  {
    char find[] = "find -t:f -o:$/% boot.ini";
    ULONG rc;

    nav.this_ = qrnNtfsMft2Lsn(16) - 1;
    OvPrint("\nSearch for the (first) boot.ini file in the filesystem ...\n");
    if ((rc = qrntMultiCommand(find, 0, TRUE, FALSE, TRUE)) != rc_ok)
    {
      return rc;
    }
    // A small BOOT.INI is resident: its text then lies in the record itself.
    lsn = (nav.down == nav.this_ + ntfs->MftRecSize) ? nav.this_ : nav.down;
  }
  return qrnCheckFixNtBootIni(lsn, (ntArgc() > 1) ? ntArg(1) : nullptr, ntOpt('2'));
}

ULONG qrnNtfsCommand(ULN64, ULN64, char *, void *)
{
  const char *w = ntArg(0);

  ENTER();
  if ((strcmp(w, "?") == 0) || (strcmp(w, "/?") == 0))
  {
    OvShowTxt((char **)ntfs_txt);
    RETURN(rc_ok);
  }
  auto is = [w](const char *name) { return strcasecmp(w, name) == 0; };
  ULONG rc;

  if (ntOpt('?') && ntShortUsage(w))     rc = rc_ok;
  else if (is("findroot") || is("path")) rc = ntFindRoot(w, is("findroot"));
  else if (is("findmft"))                rc = ntFindMft(w);
  else if (is("ca"))                     rc = ntCheckAlloc();
  else if (is("dirty"))                  rc = ntDirty(w);
  else if (is("label"))                  rc = ntLabel(w);
  else if (is("mft"))                    rc = ntMft();
  else if (is("mir"))
  {
    char  cmd[64];
    ULN64 mft = (ntArgc() > 1) ? ntNumber(ntArg(1)) : 0;

    snprintf(cmd, sizeof(cmd), "0x0%llX", (unsigned long long)qrnNtfsMir2Lsn(mft));
    rc = ntRewrite(cmd);
  }
  else if (is("mftext"))                 rc = ntRewrite("find -o:*%^@32 -t:f '0000 0000 0000 0000'");
  else if (is("mftused"))                rc = ntMftUsed();
  else if (is("bsclear") || is("nobads")) rc = ntBsClear(w);
  else if (is("delfind"))                rc = ntFileFind(w, TRUE);
  else if (is("filefind"))               rc = ntFileFind(w, FALSE);
  else if (is("bootini"))                rc = ntBootIni(w);
  else if (is("fixboot"))                rc = qrnNtfsFixBoot(w);
  else if (is("fixntldr"))               rc = qrnNtfsFixNtldr(w);
  else if (is("qrnntldr"))               rc = qrnNtfsSaveNtldr(w);
  else
  {
    rc = rc_cmd_unknown;
  }
  RETURN(rc);
}
