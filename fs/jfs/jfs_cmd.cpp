// The JFS command words and the superblock writes.
#include "fs/jfs/jfs_cmd.h"

#include "fs/jfs/jfs_bad.h"
#include "fs/jfs/jfs_check.h"
#include "fs/jfs/jfs_dir.h"
#include "fs/jfs/jfs_fix.h"
#include "fs/jfs/jfs_imap.h"
#include "fs/jfs/jfs_mode.h"
#include "fs/jfs/jfs_super.h"
#include "lib/nametext.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/snlist.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/modecalls.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/sbfields.h"
#include "tools/cmdusage.h"
#include "tools/find.h"
#include "tools/slt.h"
#include "tools/sspace.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <strings.h>

// The boot-track loader behind the superblocks, and its image's default name.
constexpr ULONG JFS_LOADER_SECTORS = 31;
static const char JFS_LOADER_IMAGE[] = "qrnjfldr";

// Index 0 is the command word itself, so the first real argument is 1.
static const char *jfsArg(int i)
{
  return OvaGetArgv(OVA_SEL_CURRENT, i);
}

// The count includes the command word: below 2 means that no argument was given.
static int jfsArgc()
{
  return OvaGetArgc(OVA_SEL_CURRENT);
}

// Tells only that the option is present, whatever its value; -d- also counts as given. The case of
// the letter matters, as jfsFind uses -d and -D, and -f and -F, for different things.
static BOOL jfsGiven(char code)
{
  return OvaGetOption(OVA_SEL_CURRENT, code) != nullptr;
}

static BOOL jfsUsage()
{
  return jfsGiven('?');
}

// The -s value: 1 primary, 2 secondary, anything else both.
static ULONG jfsWhich()
{
  OVA_OPTION *s = OvaGetOption(OVA_SEL_CURRENT, 's');

  // The value must have been parsed as a number; -s without one falls through to both copies.
  if ((s != nullptr) && (s->type == OVA_NUMBER) && ((s->value.number == 1) || (s->value.number == 2)))
  {
    return (ULONG)s->value.number;
  }
  // The result is a bit mask for qrnJfsWriteSuperBlocks: bit 1 is the primary, bit 2 the
  // secondary, so 3 is both.
  return 3;
}

// A copy that passes the set-up's checks is never replaced by one that
// fails them: a damaged primary written over the intact secondary leaves
// the checker nothing to repair from.
static BOOL jfsWouldSpoil(const S_JFSUP *from, const BYTE *onto)
{
  ULN64 sectors = qrntGetLogicalSize(qrntGetDefaultStore());

  // TRUE only for a failing source over a passing target. Two failing copies may overwrite each
  // other, since nothing intact is lost by it.
  return !qrnJfsSuperSound(from, sectors) && qrnJfsSuperSound((const S_JFSUP *)onto, sectors);
}

// Writes the superblock held in memory to the copies chosen by flags (1 primary, 2 secondary, 3
// both). Callers edit jfs->sup first and then call this; the primary on disk still has the old
// bytes, and the difference between the two is what the secondary receives. When the secondary's
// part is refused before any write, jfs->sup is read again from disk so that the edit does not
// linger in memory.
ULONG qrnJfsWriteSuperBlocks(ULONG flags)
{
  ULONG store = qrntGetDefaultStore();
  ULONG rc    = rc_ok;
  BYTE  old[512];
  BYTE  second[512];
  ULONG w;

  // Every way out of a function that starts with ENTER goes through RETURN, which keeps the trace
  // paired.
  ENTER();
  if ((jfs->sup == nullptr) || !qrntCheckWriteAccess(store, FALSE))
  {
    RETURN(RC_READ_ONLY_OBJECT);
  }
  // The secondary takes only the bytes this write changes in the primary:
  // its own state and log fields, and any field the primary lost, stay.
  if ((flags & 2) && (((rc = qrntReadLsn(store, JFS_LSN_SUPER1, 1, old)) != rc_ok) ||
                      ((rc = qrntReadLsn(store, JFS_LSN_SUPER2, 1, second)) != rc_ok)))
  {
    // Both copies are read before anything is written: once the primary has been replaced, its old
    // bytes are gone and the changes could no longer be told apart.
    OvPrint("Error reading the JFS superblocks, nothing written\n");
    (void)qrntReadLsn(store, JFS_LSN_SUPER1, 1, (BYTE *)jfs->sup);
    RETURN(rc);
  }
  if ((flags & 2) && jfsWouldSpoil(jfs->sup, second))
  {
    OvPrint("\nthe primary superblock is damaged: repair it from the secondary first (`sync 2`)\n");
    (void)qrntReadLsn(store, JFS_LSN_SUPER1, 1, (BYTE *)jfs->sup);   // the change is not made
    RETURN(rc_cmd_failed);
  }
  if (flags & 2)
  {
    const BYTE *now = (const BYTE *)jfs->sup;

    // Compares byte by byte, without knowing the fields: if an edit turns only the label bytes
    // from AAA to ABA, just the middle byte is copied into the secondary and the other 511 keep
    // what they had there.
    for (size_t i = 0; i < sizeof(second); i++)
    {
      if (now[i] != old[i])
      {
        second[i] = now[i];
      }
    }
  }
  OvPrint("Superblock update : ");
  if (flags & 1)
  {
    OvPrint("1st location 0x%2.2x ", (ULONG)JFS_LSN_SUPER1);
    w = qrntWriteLsn(store, JFS_LSN_SUPER1, 1, (const BYTE *)jfs->sup);
    OvPrint("%s; ", (w == rc_ok) ? "written" : "failed");
    rc = w;
  }
  // The secondary is tried even when the primary's write failed, so one bad sector does not stop
  // the other copy from being updated.
  if (flags & 2)
  {
    OvPrint("2nd location 0x%2.2x ", (ULONG)JFS_LSN_SUPER2);
    w = qrntWriteLsn(store, JFS_LSN_SUPER2, 1, second);
    OvPrint("%s", (w == rc_ok) ? "written" : "failed");
    // The first failure is the one returned; a good second write does not hide it.
    rc = (rc != rc_ok) ? rc : w;
  }
  // With only the secondary written, memory holds an edit that the primary on disk does not have.
  // Reading it back keeps jfs->sup equal to the primary, which the comparison in the next call
  // relies on.
  if (flags == 2)
  {
    (void)qrntReadLsn(store, JFS_LSN_SUPER1, 1, (BYTE *)jfs->sup);   // keep holding the primary
  }
  OvPrint("\n");
  RETURN(rc);
}

// The write callback handed to the label and uuid commands, which takes no arguments and so finds
// its target in the -s option of the current command. Without -s both copies are written.
static ULONG jfsWriteBoth()
{
  return qrnJfsWriteSuperBlocks(jfsWhich());
}

// Puts a new volume label into the superblock after the label has been changed elsewhere. The
// unnamed parameters only fill the callback's signature. The target copies follow -s, through
// jfsWriteBoth.
ULONG qrnJfsSetAltBrecLabel(ULN64, ULN64, char *label, void *)
{
  ULONG rc;

  ENTER();
  if (jfs->sup == nullptr)
  {
    RETURN(rc_st_mismatch);
  }
  // Room for 11 characters and the terminator.
  char name[12] = "";

  OvCopy(name, label, sizeof(name));
  // The whole field is cleared first, so a shorter label leaves no tail of the old one: DATA over
  // BACKUP must not become DATAUP.
  memset(jfs->sup->fpackName, 0, sizeof(jfs->sup->fpackName));
  memcpy(jfs->sup->fpackName, name, strlen(name));
  if ((rc = jfsWriteBoth()) == rc_ok)
  {
    OvPrint("New  Volume label : '%s' synchronized to both superblocks\n", name);
  }
  RETURN(rc);
}

// Reads and displays one sector as the given type. The address passed on is that of the parameter,
// so anything stored through it does not reach the caller.
static ULONG jfsShow(ULN64 lsn, BYTE type)
{
  return qrnReadAnDisplay(lsn, 0, &type);
}

// Shows the superblock status and, with an argument, sets it first. The new state goes into
// jfs->sup only after the access check and the question, so a refusal at either point leaves
// memory as it was.
static ULONG jfsDirty(const char *word)
{
  ULONG rc = rc_ok;

  if (jfsArgc() < 2)
  {
    OvPrint("\nUsage: %s  clean | dirty | status-value  [1|2]\n", word);
    OvPrint("\n      0 = FS unmounted and clean");
    OvPrint("\n      1 = FS mounted cleanly");
    OvPrint("\n      2 = FS is dirty");
    OvPrint("\n      4 = recovery failed (logredo())");
    OvPrint("\n      8 = extendfs() in progress\n");
    OvPrint("\n      4 & 8 can be combined with others\n");
    OvPrint("\n  [1|2] : Update 1st or 2nd superblock only (default is both)\n");
  }
  else
  {
    const char *a = jfsArg(1);
    ULONG       state;
    ULONG       which = (jfsArgc() > 2) ? (ULONG)strtoul(jfsArg(2), nullptr, 0) : 3;

    // Only the first letter counts, so c, clean and CLEAN are the same. Anything else is read as a
    // number in C notation: 6 or 0x6 sets bits 4 and 2 together, and text that is no number gives
    // 0.
    switch (tolower((unsigned char)a[0]))
    {
      case 'c': state = JFS_STATE_CLEAN;                      break;
      case 'd': state = JFS_STATE_DIRTY;                      break;
      case 'm': state = JFS_STATE_MOUNTED;                    break;
      default:  state = (ULONG)strtoul(a, nullptr, 0);        break;
    }
    // Any other value, such as 0 or 7, means both copies.
    if ((which != 1) && (which != 2))
    {
      which = 3;
    }
    if (!qrntCheckWriteAccess(qrntGetDefaultStore(), FALSE))
    {
      return RC_READ_ONLY_OBJECT;
    }
    // Batch mode answers the question with yes by not asking it.
    if (!qrna->batch &&
        !OvConfirm(0, "Set the status of the JFS %s to 0x%x (%s) ? [Y/N] : ",
                   (which == 3) ? "superblocks" : ((which == 1) ? "1st superblock" : "2nd superblock"), state,
                   (state == JFS_STATE_CLEAN) ? "clean" : ((state == JFS_STATE_MOUNTED) ? "mounted" : "dirty")))
    {
      return rc_no_change;
    }
    jfs->sup->state = state;
    // The status line at the end shows the primary, because the write below reads jfs->sup back
    // from there when only the secondary was chosen. The value given to the secondary is therefore
    // printed here.
    if (which == 2)
    {
      OvPrint("\nSB2 status set to : %u\n", state);
    }
    qrna->DirtyStatus = (state != 0) ? QRN_DIRTY_DIRTY : QRN_DIRTY_CLEAN;
    rc = qrnJfsWriteSuperBlocks(which);
  }
  qrnJfsDisplayStatus("\nJFS SB1 status is : ", jfs->sup->state);
  OvPrint("\n");
  return rc;
}

// Sets the version field in both superblocks, whatever -s says, and then displays the primary.
// Without an argument it prints the usage and displays the primary unchanged.
static ULONG jfsSbver(const char *word)
{
  ULONG rc = rc_ok;

  if (jfsArgc() < 2)
  {
    OvPrint("\nUsage: %s  IBM | ArcaOS | eCS | Linux | #num\n", word);
    OvPrint("\n    IBM = Classic IBM/ArcaOS/eCS JFS (1)");
    OvPrint("\n ArcaOS = Classic IBM/ArcaOS/eCS JFS (1)");
    OvPrint("\n    eCS = Classic IBM/ArcaOS/eCS JFS (1)");
    OvPrint("\n  Linux = Open Source Linux          (2)");
    OvPrint("\n   #num = Explicit numeric version\n\n");
  }
  else
  {
    const char *a       = jfsArg(1);
    // A leading digit makes it a decimal number, a leading L gives 2, and any other word gives 1:
    // 3 sets 3, linux sets 2, arcaos sets 1.
    ULONG       version = isdigit((unsigned char)a[0]) ? (ULONG)strtoul(a, nullptr, 10)
                                                       : ((tolower((unsigned char)a[0]) == 'l') ? 2 : 1);

    if (!qrntCheckWriteAccess(qrntGetDefaultStore(), FALSE))
    {
      return RC_READ_ONLY_OBJECT;
    }
    if (!qrna->batch &&
        !OvConfirm(0, "Set the version in the JFS superblocks from %u to %u ? [Y/N] : ", (ULONG)jfs->sup->version,
                   version))
    {
      return rc_no_change;
    }
    jfs->sup->version = version;
    rc = qrnJfsWriteSuperBlocks(3);
    if (rc != rc_ok)
    {
      return rc;
    }
  }
  // The display reads the sector again, so it shows what is on disk and not merely what was meant
  // to be written.
  return jfsShow(JFS_LSN_SUPER1, 's');
}

static ULONG jfsSbsig(const char *word)
{
  ULONG rc = rc_ok;

  if (jfsArgc() < 2)
  {
    OvPrint("\nUsage: %s  #num | fix\n", word);
    OvPrint("\n   #num = Explicit numeric signature digit");
    OvPrint("\n    fix = any non-digit sets it to the default, '1'\n\n");
  }
  else
  {
    char d = jfsArg(1)[0];

    memcpy(jfs->sup->signature, "JFS", 3);
    // The signature is four characters without a terminator: the argument 2 gives JFS2, and fix
    // gives JFS1 because f is no digit.
    jfs->sup->signature[3] = isdigit((unsigned char)d) ? d : '1';
    rc = qrnJfsWriteSuperBlocks(3);
    if (rc != rc_ok)
    {
      return rc;
    }
  }
  return jfsShow(JFS_LSN_SUPER1, 's');
}

// Copies one superblock over the other as a whole. It works on sectors read from disk, not on
// jfs->sup, so it can use the secondary while the one in memory is damaged; jfs->sup is loaded
// again at the end.
static ULONG jfsSync(const char *word)
{
  ULONG store = qrntGetDefaultStore();
  ULONG rc;

  if (jfsArgc() < 2)
  {
    OvPrint("\nUsage: %s   1 | 2\n", word);
    OvPrint("\n   1 = sync 1st copy at 0x40 to 2nd at 0x78\n");
    OvPrint("   2 = sync 2nd copy at 0x78 to 1st at 0x40\n");
    return rc_ok;
  }
  if (!qrntCheckWriteAccess(store, FALSE))
  {
    return RC_READ_ONLY_OBJECT;
  }
  // Only an argument that starts with 2 selects the secondary as source; all others select the
  // primary.
  BOOL  second = (jfsArg(1)[0] == '2');
  ULN64 from   = second ? JFS_LSN_SUPER2 : JFS_LSN_SUPER1;
  BYTE  sec[512];

  if ((rc = qrntReadLsn(store, from, 1, sec)) != rc_ok)
  {
    OvPrint("Error reading %s JFS Super-block\n", second ? "2nd" : "1st");
    return rc;
  }
  // Copying a copy that is no superblock could overwrite the only good one.
  if ((qrnJfsSuperBlockKind(sec) != 's') && !qrna->batch &&
      !OvConfirm(5031, "No valid JFS superblock found at 0x%2.2x. Sync anyway ? [Y/N] :\n", (ULONG)from))
  {
    return rc_no_change;
  }
  BYTE onto[512];

  if ((rc = qrntReadLsn(store, second ? JFS_LSN_SUPER1 : JFS_LSN_SUPER2, 1, onto)) != rc_ok)
  {
    OvPrint("Error reading %s JFS Super-block\n", second ? "1st" : "2nd");
    return rc;
  }
  // This test has no override: it holds in batch mode and after a yes to the question above. With
  // a damaged 1st and an intact 2nd copy, sync 1 stops here while sync 2 goes on.
  if (jfsWouldSpoil((const S_JFSUP *)sec, onto))
  {
    OvPrint("\nThe %s superblock is damaged and the %s is not: nothing written\n", second ? "2nd" : "1st",
            second ? "1st" : "2nd");
    return rc_cmd_failed;
  }
  // The whole copy goes to both places: the copy being repaired takes it
  // as it stands, so the changed-bytes rule of the writers does not apply.
  OvPrint("Superblock update : ");
  // Both writes are tried, and the first error is kept as the result.
  for (ULN64 lsn : {JFS_LSN_SUPER1, JFS_LSN_SUPER2})
  {
    ULONG w = qrntWriteLsn(store, lsn, 1, sec);

    OvPrint("%s location 0x%2.2x %s%s", (lsn == JFS_LSN_SUPER1) ? "1st" : "2nd", (ULONG)lsn,
            (w == rc_ok) ? "written" : "failed", (lsn == JFS_LSN_SUPER1) ? "; " : "\n");
    rc = (rc != rc_ok) ? rc : w;
  }
  (void)qrntReadLsn(store, JFS_LSN_SUPER1, 1, (BYTE *)jfs->sup);
  return rc;
}

// Translates between inode number and sector, in the direction the arguments ask for: without a
// number the current sector is looked up, with one the inode's sector is displayed. The map passed
// in decides whether the numbers belong to the fileset or to the aggregate.
static ULONG jfsInodeNumber(const char *word, const QRNJFSIMAP *map)
{
  char text[64] = "";

  if (jfsUsage())
  {
    OvPrint("\nTranslate INODE number to LSN and back\n\n Usage:  %s  [inode-nr]\n\n", word);
    return rc_ok;
  }
  if (jfsArgc() < 2)
  {
    ULONG n = qrnJfsLsn2Inode(nav.this_, map);

    // All bits set is the lookup's answer for a sector that holds no allocated inode; it is not an
    // inode number.
    if (n == 0xFFFFFFFF)
    {
      OvPrint("%s%s is not an allocated Inode\n", qrntrX10(text, "Current sector Lsn: ", nav.this_, ansi[12], ""),
              ansi[OV_ANSI_RESET]);
    }
    else
    {
      OvPrint("Current  INODE  nr: 0x%8.8x = %u\n", n, n);
    }
    return rc_ok;
  }
  ULONG n   = (ULONG)qrnGetSymbolicSN(jfsArg(1), 2);
  ULN64 lsn = qrnJfsInode2Lsn(n, map);

  // Two results are no sectors: 0 for a number within the map whose extent does not exist yet, and
  // all bits set for a number beyond the map. The first is a normal answer and returns rc_ok, the
  // second is an error.
  if (lsn == 0)
  {
    OvPrint("\nINODE extent for  : 0x%8.8x is not allocated yet (not in use)\n", n);
    return rc_ok;
  }
  if (lsn == ~0ULL)
  {
    OvPrint("\n%sInvalid INODE  nr : 0x%8.8x%s\nMax  INODE number : 0x%8.8x\n", ansi[12], n, ansi[OV_ANSI_RESET],
            map->maxInodes - 1);
    return rc_value_error;
  }
  BYTE type = 0;

  return qrnReadAnDisplay(lsn, 0, &type);
}

// Displays one IAG, all of them or a summary, from the inode map of the fileset or, with -a, of
// the aggregate.
static ULONG jfsIag(const char *word)
{
  BOOL              aggr = jfsGiven('a');
  const QRNJFSIMAP *map  = aggr ? &jfs->aggrImap : &jfs->fs1Imap;
  ULONG             rc   = rc_ok;

  if (jfsUsage())
  {
    OvPrint("\nShow details about Inode allocation groups (IAG)\n");
    OvPrint("\n Usage:  %s  [iagnr | *]\n", word);
    OvPrint("\n   iagnr = Number of IAG to display, 0 .. n, or '*' for ALL\n"
            "           When not specified, an IAG summary is displayed\n\n"
            "   -a    : Show aggregate IAG (system), not Fileset-1 (user)\n"
            "   -v    : Verbose display of IAG control-page summary data\n\n");
    return rc_ok;
  }
  if (jfsArgc() < 2)
  {
    OvPrint("\n");
    return qrnJfsIagSummary(3, aggr ? "Aggregate" : "Fileset1 ", map);
  }
  // An IAG takes 8 sectors, and the map's first 8 hold the control page, which is not counted: 24
  // sectors are 3 pages, so 2 IAGs, numbered 0 and 1.
  ULN64 iags  = qrnSspaceSectors(FALSE, map->chunks, map->space) / 8;
  ULONG count = (iags > 0) ? (ULONG)(iags - 1) : 0;
  BOOL  all   = (strcmp(jfsArg(1), "*") == 0);
  ULONG first = all ? 0 : (ULONG)strtoul(jfsArg(1), nullptr, 0);
  // With no IAG at all the range becomes 0 to 0, so the loop still runs once and prints the
  // message about the number. Subtracting 1 from an unsigned 0 would give a huge last number
  // instead.
  ULONG last  = all ? ((count > 0) ? count - 1 : 0) : first;

  for (ULONG n = first; (n <= last) && !OvAbort(); n++)
  {
    // The + 1 steps over the control page: IAG 0 starts at relative sector 8 and IAG 1 at 16.
    ULN64 lsn = qrnSspaceRsn2Lsn(map->chunks, map->space, 8ULL * (n + 1));

    OvPrint("\n");
    // Besides a number out of range, this catches a page that the map does not place on disk, for
    // which there is no sector to read.
    if ((n >= count) || (lsn == QRN_NO_LSN) || (lsn == (ULN64)QRN_SPARSE_LSN))
    {
      OvPrint("Invalid IAG number, allowed range is 0 .. %u\n", (count > 0) ? count - 1 : 0);
      continue;
    }
    rc = jfsShow(lsn, aggr ? 'v' : 'w');
  }
  return rc;
}

// Shows or sets the signature kept in jfs->irs; 0 stands for any inode. A value may come from the
// argument, from the prompt, or from both in turn, in which case the prompt has the last word.
static ULONG jfsIrs(const char *word)
{
  if (jfsUsage())
  {
    OvPrint("\nShow and optional SET the 'Inode Recovery Signature'\n");
    OvPrint("\n Usage:  %s  [irs] [-!]\n", word);
    return rc_ok;
  }
  if (jfsArgc() > 1)
  {
    // Base 16 takes the digits with or without 0x, so the command text built further down can be
    // read back by this same line.
    jfs->irs = (ULONG)strtoul(jfsArg(1), nullptr, 16);
  }
  if ((jfsGiven('!') || jfsGiven('P')) && !qrna->batch)
  {
    // The entry starts as 0, so confirming the prompt without typing selects the wildcard and does
    // not keep the old value.
    char entry[16] = "0";

    if (OvPrompt(5161, 11, entry,
                 "Inode Recovery Signature now: %8.8x\n\nSpecify max 8-digit hexadecimal Signature value, or keep 0 "
                 "as a wildcard to find ANY Inode\n", jfs->irs))
    {
      jfs->irs = (ULONG)strtoul(entry, nullptr, 16);
    }
  }
  // Saved with exported sector lists, so an import finds the same inodes;
  // only ever this command, built from the number.
  if (jfs->irs == jfs->inoStamp)
  {
    // The volume's own stamp needs no command, so an empty one is kept for it.
    qrna->snModeCmd[0] = 0;
  }
  else
  {
    snprintf(qrna->snModeCmd, sizeof(qrna->snModeCmd), "irs 0x%x", jfs->irs);
  }
  char value[32];

  if (jfs->irs == 0)
  {
    snprintf(value, sizeof(value), "0 (WildCard, ANY Inode)");
  }
  else
  {
    snprintf(value, sizeof(value), "0x%8.8x", jfs->irs);
  }
  OvPrint("\nInode RecoverySig : %s, current InoStamp: 0x%8.8x\n\n", value, jfs->inoStamp);
  return rc_ok;
}

// Checks the allocation of one inode, the one at the current sector unless another is given, and
// prints the totals. The counters start at 0 here because the check may return without setting
// them.
static ULONG jfsCheckAlloc()
{
  ULN64     lsn  = (jfsArgc() > 1) ? qrnGetSymbolicSN(jfsArg(1), nav.this_) : nav.this_;
  char      opts[32] = "v";
  S_JINODE *ino  = nullptr;
  BYTE      type;
  ULONG     rc;

  if (jfsArgc() > 2)
  {
    // A second argument replaces the default options as a whole, so v has to be repeated in it for
    // the verbose display.
    OvCopy(opts, jfsArg(2), sizeof(opts));
  }
  if ((rc = qrnJfsReadChkInode(lsn, &type, &ino)) != rc_ok)
  {
    return rc;
  }
  ULN64 sectors = 0;
  ULN64 failing = 0;

  rc = qrnJfsInodeCheckAlloc(ino, type, opts, &sectors, &failing, nullptr);
  // rc_invalid_data is also the verdict for a file with allocation errors, so its totals are as
  // useful as those of a good one. After other errors no totals are printed.
  if ((rc == rc_ok) || (rc == rc_invalid_data))
  {
    qrnSz64Bps("Total filesectors : ", sectors, 512, "\n");
    qrnSz64Bps("Allocation errors : ", failing, 512, "\n");
  }
  // The inode buffer came from qrnJfsReadChkInode and belongs to this function from then on.
  OvFreeMemory(ino);
  return rc;
}

// The slow search: the generic find over every sector from fileset inode
// 4 on (or the current sector), for inodes of the given types whose name
// holds the text.
static ULONG jfsSlowFind(const char *word, BOOL del, BOOL any, const char *types)
{
  char args[400] = "";
  char name[400] = "";
  char cmd[600];

  (void)OvaGetArgString(OVA_SEL_CURRENT, 1, 0, sizeof(args), args);
  snprintf(qrna->fsPrivate.findDesc, sizeof(qrna->fsPrivate.findDesc), "JFS Slow %.32s %.400s", word, args);
  if (jfsArgc() > 1)
  {
    const char *n = jfsArg(1);

    // The find looks for the text anywhere in the name, so stars at either end add nothing and
    // would be searched for literally: *report* becomes report. Stars inside the name stay.
    while (*n == '*')
    {
      n++;
    }
    OvCopy(name, n, sizeof(name));
    for (size_t len = strlen(name); (len > 0) && (name[len - 1] == '*'); len--)
    {
      name[len - 1] = 0;
    }
  }
  // The name stays one argument of the find command: quoted when it holds
  // a blank, refused when it holds what no quoting passes on.
  if ((strchr(name, '"') != nullptr) || (strchr(name, qrna->separator[0]) != nullptr))
  {
    OvPrint("Name '%s' can not be passed on to the find command\n", name);
    return rc_value_error;
  }
  // Quotes are added only for a blank or a tab; a name that contains a quote itself was refused
  // above.
  const char *quote = (strpbrk(name, " \t") != nullptr) ? "\"" : "";

  // A doubled percent sign in the format yields a single one in the command. The character after
  // the optional Q tells deleted from other searches, and -v leaves out the Q.
  snprintf(cmd, sizeof(cmd), "find -t:%s -o:*$%%!%s%c %s%s%s", types, jfsGiven('v') ? "" : "Q", del ? ' ' : ']',
           quote, name, quote);
  OvPrint("Find %s files: JFS specific, using: %s%s%s\n",
          any ? "any/all files" : (del ? "deleted files" : "normal files "), ansi[14], cmd, ansi[OV_ANSI_RESET]);
  // The find starts at the current sector, so that is moved to fileset inode 4 unless -c asks to
  // keep it.
  if (!jfsGiven('c'))
  {
    nav.this_ = qrnJfsInode2Lsn(4, &jfs->fs1Imap);
  }
  (void)OvaReParseCommand(cmd);
  // The command line now holds the find command, and rc_pending leaves it to the generic command
  // handling to run it.
  return rc_pending;
}

// Serves both delfind and filefind; the first letter of the word tells them apart. The quick
// search walks the known inodes, and -d- switches to the slow one over the sectors.
static ULONG jfsFind(const char *word)
{
  BOOL del = (tolower((unsigned char)word[0]) == 'd');
  BOOL any = jfsGiven('a');
  char types[8];

  if (jfsUsage())
  {
    OvPrint("\nFind (deleted) files by direct searching the file-inodes\n");
    OvPrint("\n Usage: %s  [name]  [-a] [-D | -f] [-c] [-d-] [-f:first] [-v]\n\n", word);
    OvPrint("   name      = partial or whole filename wanted (NOT a wildcard!)\n"
            "               matches on filename only, not the path component!\n"
            "   -a        = search ANY files, deleted and normal  (with -d- only)\n"
            "   -D        = search  directories  only, not files+directories\n"
            "   -f        = search regular files only, not files+directories\n"
            "   -c        = start from current sector, not start of volume\n"
            "   -d-       = search outside known INODE areas too   (SLOW!)\n"
            "   -F:first  = start at given Inode nr, default = 4   (unless -d-)"
            "   -v        = verbose search, list files while found (SLOW!)\n");
    return rc_ok;
  }
  snprintf(types, sizeof(types), "%s", qrnFindEntryTypes(jfsGiven('D'), jfsGiven('f'), any, del));
  if (!del && (qrnSlTableStatus(nullptr) != QRN_SLT_READY))
  {
    (void)qrnSltPrepareNameLookup();            // names for the files, from the name cache
    // An abort during the name preparation ends just that step; without this the pending abort
    // would stop the search too.
    OvCancelAbort();
  }
  const OVA_OPTION *slow = OvaGetOption(OVA_SEL_CURRENT, 'd');

  // Having the option is not enough: -d or -d+ keeps the quick search, and only a negative value
  // such as -d- selects the slow one.
  if ((slow != nullptr) && !OvaOptionYes(OVA_SEL_CURRENT, 'd'))
  {
    return jfsSlowFind(word, del, any, types);
  }
  OVA_OPTION *f     = OvaGetOption(OVA_SEL_CURRENT, 'F');
  // A value that is missing or not numeric starts the search at inode 4, as in the slow search.
  ULONG       first = ((f != nullptr) && (f->type == OVA_NUMBER)) ? (ULONG)f->value.number : 4;
  const char *name  = (jfsArgc() > 1) ? jfsArg(1) : nullptr;

  snprintf(qrna->fsPrivate.findDesc, sizeof(qrna->fsPrivate.findDesc), "JFS Quick %.32s %.400s", word,
           (name != nullptr) ? name : "");
  OvPrint("\nQuick find '%s' Inodes matching %s%s%s\n", types, ansi[14], (name != nullptr) ? OvShown(name) : "any name",
          ansi[OV_ANSI_RESET]);
  ULONG rc = qrnJfsQuickFindInodes(jfsGiven('v'), first, types, name);

  // Element 0 of the sector list is its count, so the hint appears only when something was found.
  if ((rc == rc_ok) && (qrna->snlist != nullptr) && (qrna->snlist[0] != 0))
  {
    OvPrint("\nYou can use the 'list -f' or 'browse' command (key <F9>),\n"
            "to display/browse the found files, and copy/recover them.\n");
  }
  return rc;
}

// With -l the 16-byte label field of the superblock is handled here; without it the generic label
// command does the work, after an early test for a refusal.
static ULONG jfsLabel(const char *word)
{
  if (!jfsGiven('l'))
  {
    // The generic label command writes the boot sector before it reaches
    // the superblocks: a refusal there came after that write.
    if ((jfsArgc() > 1) && (jfs->sup != nullptr) && !jfsUsage())
    {
      BYTE second[512];

      if ((qrntReadLsn(qrntGetDefaultStore(), JFS_LSN_SUPER2, 1, second) == rc_ok) &&
          jfsWouldSpoil(jfs->sup, second))
      {
        OvPrint("\nthe primary superblock is damaged: repair it from the secondary first (`sync 2`)\n");
        return rc_cmd_failed;
      }
    }
    return rc_pending;                    // the generic label command
  }
  // The command gets a pointer straight into the superblock in memory, which is why jfsWriteBoth
  // needs no argument to know what to write. qrnJfsCommand has made sure that jfs->sup exists when
  // -l is given.
  QRNSBLABEL l = {word, jfs->sup->label, 16, jfsWriteBoth};

  return qrnSbLabelCommand(&l);
}

// Works as the -l label does: the generic command is given the field inside jfs->sup and the
// callback that writes the superblock out.
static ULONG jfsUuid(const char *word)
{
  QRNUUIDCMD u = {word, " Set volume UUID in superblock ", jfs->sup->uuid, FALSE, 0, jfsWriteBoth};

  return qrnUuidCommand(&u);
}

// The generic write does the work, except for the primary: the edited
// sector becomes the superblock in memory and goes to both copies, so the
// two never disagree.  0x78 is not carried over to 0x40.
static ULONG jfsWrite()
{
  if (jfsUsage() || jfsGiven('a'))
  {
    return rc_pending;                        // usage, or another target chosen by the generic write
  }
  ULN64 lsn = (jfsArgc() > 1) ? qrnGetSymbolicSN(jfsArg(1), nav.this_) : nav.this_;

  if (lsn == JFS_LSN_SUPER2)
  {
    OvPrint("\nWarning: Updated 2nd superblock is NOT automatically synchronised to 1st!\n");
    return rc_pending;
  }
  // Only the primary is handled here. Other sectors, or a missing superblock or sector buffer, go
  // to the generic write.
  if ((lsn != JFS_LSN_SUPER1) || (jfs->sup == nullptr) || (rbuf == nullptr))
  {
    return rc_pending;
  }
  OvPrint("\nInfo: Update to 1st superblock will be automatically synchronised to 2nd!\n");
  if (!qrntCheckWriteAccess(qrntGetDefaultStore(), FALSE))
  {
    return RC_READ_ONLY_OBJECT;               // the superblock in memory stays as it was
  }
  // Memory takes the edit while the disk still has the old primary, the state
  // qrnJfsWriteSuperBlocks needs to find the changed bytes. If the edit spoils the primary while
  // the secondary is intact, that call refuses it and restores jfs->sup from disk.
  memcpy(jfs->sup, rbuf, 512);
  return qrnJfsWriteSuperBlocks(3);
}

// Translates between blocks and sectors. Without an argument it prints the block of the current
// sector; with a block number it replaces the command line by one that works on the block's first
// sector.
static ULONG jfsBlock()
{
  char text[64] = "";

  if (jfsArgc() < 2)
  {
    OvPrint("%s\n", qrntrX10(text, "Current block   nr: ", nav.this_ / jfs->sectsPerBlock, "", ""));
    return rc_ok;
  }
  ULN64 block = qrnGetSymbolicSN(jfsArg(1), 0);

  // Block numbers run from 0 to jfs->blocks - 1. A larger one is reported, but the command still
  // returns rc_ok.
  if (block >= jfs->blocks)
  {
    OvPrint("%s%s\n", qrntrX10(text, "Invalid block   nr: ", block, ansi[12], ""), ansi[OV_ANSI_RESET]);
    return rc_ok;
  }
  char cmd[256];

  // A second argument is a command to run on the sector; otherwise the sector number alone is the
  // command. With 8 sectors per block, block 0x20 becomes 0x100. Only this one argument is carried
  // over, so a command with options must be given as a single argument.
  if (jfsArgc() > 2)
  {
    snprintf(cmd, sizeof(cmd), "%s 0x%llX", jfsArg(2), (unsigned long long)(block * jfs->sectsPerBlock));
  }
  else
  {
    snprintf(cmd, sizeof(cmd), "0x%llX", (unsigned long long)(block * jfs->sectsPerBlock));
  }
  (void)OvaReParseCommand(cmd);
  return rc_pending;
}

// Builds a find over inode sectors, with the argument used directly as the list of types; without
// one it looks for files and directories (fD).
static ULONG jfsFino(const char *word)
{
  if (jfsUsage())
  {
    OvPrint("\nFind all or specified Inode types\n");
    OvPrint("\n Usage:  %s   [fDyzgi]\n\n", word);
    OvPrint("   f     = File Inodes, all regular files\n   D     = Directory Inodes\n\n"
            "   y     = Deleted directory Inodes'\n\n   z     = Deleted file Inodes\n"
            "   g     = Aggregate Inodes (system/meta files)\n   i     = Invalid Inodes (ZERO timestamps)\n"
            "           Default is search file/directory inodes\n\n");
    OvPrint("   -v    = Verbose search, list files while found (SLOW!)\n\n");
    return rc_ok;
  }
  char cmd[128];

  OvPrint("JFS specific find : Inode sectors\n");
  snprintf(cmd, sizeof(cmd), "find -t:%s -o:*%%!%s -f:0", (jfsArgc() > 1) ? jfsArg(1) : "fD", jfsGiven('v') ? "" : "Q");
  (void)OvaReParseCommand(cmd);
  return rc_pending;
}

// One function for three jobs chosen by the command word: reset, export, and import for every
// other word that qrnJfsCommand sends here. A reset is an import of an empty list, so both share
// the code at the end.
static ULONG jfsBadBlocks(const char *w)
{
  BOOL  reset  = (strncasecmp(w, "bsc", 3) == 0) || (strcasecmp(w, "nobads") == 0);
  BOOL  out    = (strncasecmp(w, "bse", 3) == 0) || (strcasecmp(w, "getbs") == 0);
  ULONG rc;

  if (jfsUsage())
  {
    OvPrint(reset ? "\nReset bad-block administration in special Inode 0x5c\n"
                  : (out ? "\nExport bad-block list in special Inode 0x5c to Quarn (bad) Sectorlist\n"
                         : "\nImport Quarn (bad) Sectorlist to bad-block list in special Inode 0x5c\n"));
    OvPrint("\n Usage:  %s\n\n", w);
    return rc_ok;
  }
  // Export only fills the sector list in memory, so it needs no write access to the store.
  if (out)
  {
    // Element 0 holds the count, so a list of snSize elements has room for snSize - 1 sectors and
    // needs at least 2 elements to take one.
    if ((qrna->snlist == nullptr) || (qrna->snSize < 2) ||
        (qrnJfsExportBadList(qrna->snlist, (ULONG)qrna->snSize - 1) != rc_ok))
    {
      OvPrint("\nExport of bad sectors failed!\n");
      return rc_cmd_failed;
    }
    OvPrint("\nSuccessfully exported %u bad sectors to Sectorlist:\n", (ULONG)qrna->snlist[0]);
    (void)OvaReParseCommand("list -r");
    return rc_pending;
  }
  if (reset)
  {
    // Tested before the question and before the list is cleared: on a read-only store the user
    // keeps the current sector list.
    if (!qrntCheckWriteAccess(qrntGetDefaultStore(), FALSE))
    {
      return RC_READ_ONLY_OBJECT;
    }
    if (!qrna->batch && !OvConfirm(0, "Reset the bad-block list in Inode 0x5c of this JFS volume to ZERO bad "
                                      "blocks ? [Y/N] : "))
    {
      return rc_no_change;
    }
    (void)qrnInitList(0, "-w", "-f -P");
  }
  else if ((qrna->snlist == nullptr) || (qrna->snlist[0] == 0))
  {
    // An empty list is turned away here because importing it would do the same as a reset, without
    // the question.
    OvPrint("Quarn (bad) Sectorlist is empty, use 'scan', 'listset' or 'import' command and try again\n");
    return rc_ok;
  }
  // For an import this is the first access test; a reset has passed one already.
  if (!qrntCheckWriteAccess(qrntGetDefaultStore(), FALSE))
  {
    return RC_READ_ONLY_OBJECT;
  }
  if ((rc = qrnJfsImportBadList()) != rc_ok)
  {
    OvPrint("\nImport of bad sectors failed!\n");
    return rc;
  }
  // A reset ends here, while an import goes on to display the changed inode through a new command
  // line.
  if (reset)
  {
    OvPrint("\nBad-block administration in special Inode 0x5c reset to ZERO,\nbad-block list updated, a reboot or "
            "'CHKDSK /f' is needed to update\nJFS.IFS and CHKDSK statistics like reserved and free-space.\n");
    return rc_ok;
  }
  OvPrint("\nJFS bad-block list updated, a reboot or 'CHKDSK /f' is needed to\nupdate JFS.IFS and CHKDSK statistics "
          "like reserved and free-space.\n\nBad blocks Inode contents now:\n");
  (void)OvaReParseCommand("0x5c      ;Display bad-blocks Inode");
  return rc_pending;
}

// Writes a new boot sector through qrnJfsMkBootRec and then shows the partition it belongs to, if
// there is one.
static ULONG jfsFixBoot(const char *word)
{
  if (jfsUsage())
  {
    OvPrint("\nFix the bootsector for an OS/2, eCS or ArcaOS JFS partition (not Linux)\n");
    OvPrint("\n Usage:  %s  [-s] [drive | -]\n\n -s        = Use older STANDARD (IBM classic) bootsector contents\n",
            word);
    OvPrint("   drive | - = Optional boot driveletter, - resets to 'data'\n"
            "               Determined automatically when not specified.\n");
    return rc_ok;
  }
  ULONG       store = qrntGetDefaultStore();
  // Without an argument the drive recorded for the store is used.
  const char *drive = (jfsArgc() > 1) ? jfsArg(1) : sti[store].Fsi.drive;
  ULONG       rc    = qrnJfsMkBootRec(jfs->sup, jfsGiven('s'), drive);
  USHORT      pid   = sti[store].Fsi.partid;

  // Partition id 0 means that the store is no known partition, so there is nothing to show.
  // Otherwise the result of the part command becomes the result of this one.
  if ((rc == rc_ok) && (pid != 0))
  {
    char cmd[64];

    OvPrint("Resulting partition after fixing the bootsector:\n\n");
    snprintf(cmd, sizeof(cmd), "part -r -q %hu#d", pid);
    rc = qrntMultiCommand(cmd, 0, TRUE, FALSE, TRUE);
  }
  return rc;
}

// The loader sectors 1..31 to or from a compressed image, through the
// generic image and restore commands.
static ULONG jfsLoader(const char *word, BOOL restore)
{
  const char *name = (jfsArgc() > 1) ? jfsArg(1) : JFS_LOADER_IMAGE;
  char        cmd[QRN_MAXPATH + 64];

  if (jfsUsage())
  {
    if (restore)
    {
      OvPrint("\nReplace the JFS micro filesystem for a JFS partition\n");
      OvPrint("\n Usage:  %s   [image]\n\n  image] = Name of imagefile with JFS LDR code (%u sectors)\n"
              "           with a default of '%s'\n", word, JFS_LOADER_SECTORS, JFS_LOADER_IMAGE);
    }
    else
    {
      OvPrint("\nCreate compressed imagefile containing the JFS micro filesystem\n");
      OvPrint("\n Usage:  %s   [image]\n\n  image  = Name of imagefile to be created (%u sectors) without\n"
              "           a file-extension, and a default name of '%s'\n", word, JFS_LOADER_SECTORS, JFS_LOADER_IMAGE);
    }
    return rc_ok;
  }
  // The name becomes one quoted argument of the command text.
  if ((name[0] == 0) || (strchr(name, '"') != nullptr) || (strchr(name, qrna->separator[0]) != nullptr) ||
      (strlen(name) >= QRN_MAXPATH))
  {
    OvPrint("Image name '%s' can not be passed on to the %s command\n", name, restore ? "restore" : "image");
    return rc_value_error;
  }
  // Both forms take the same three values, so one argument list serves either format. The default
  // image command is: image "qrnjfldr" 0x01 31  -z. It starts at sector 1, behind the boot sector,
  // and ends with sector 31.
  snprintf(cmd, sizeof(cmd), restore ? "restore \"%s\" 0x0%llx %u" : "image \"%s\" 0x0%llx %u  -z", name, 1ULL,
           JFS_LOADER_SECTORS);
  return qrntMultiCommand(cmd, 0, TRUE, FALSE, TRUE);
}

// Ignores case and accepts any ending: bsclear starts with bsc, but the shorter bs does not.
static BOOL jfsStarts(const char *w, const char *prefix)
{
  return strncasecmp(w, prefix, strlen(prefix)) == 0;
}

// Compares the whole word without regard to case.
static BOOL jfsIs(const char *w, const char *word)
{
  return strcasecmp(w, word) == 0;
}

// Finds the handler for the command word and returns its result. rc_pending means that the generic
// command handling has to go on, with the same command line or with one that the handler put in
// its place; RC_CMD_UNKNOWN means that the word is not a JFS command.
ULONG qrnJfsCommand(ULN64, ULN64, char *, void *)
{
  const char *w  = jfsArg(0);
  ULONG       rc = rc_ok;

  ENTER();
  if (jfsIs(w, "?") || jfsIs(w, "/?"))
  {
    OvShowTxt((char **)qrna->modeHelp);
    RETURN(rc_ok);
  }
  // The handlers of these words use jfs->sup without testing it. A new command that does the same
  // has to be added here; the plain label and write commands test it themselves.
  BOOL needSuper = jfsIs(w, "dirty") || jfsIs(w, "sbver") || jfsIs(w, "sbsig") || jfsIs(w, "sync") ||
                   jfsIs(w, "uuid") || (jfsIs(w, "label") && jfsGiven('l'));

  if (needSuper && (jfs->sup == nullptr))
  {
    RETURN(rc_st_mismatch);
  }
  if (jfsIs(w, "super"))
  {
    if (jfsUsage())
    {
      OvPrint("\nDisplay the superblock for this JFS filesystem\n");
      OvPrint("\n Usage:  %s  [ 2 ]\n\n       2  =  Display the SECONDARY superblock (0x78)\n\n", w);
      RETURN(rc_ok);
    }
    rc = jfsShow((jfsArgc() > 1) ? JFS_LSN_SUPER2 : JFS_LSN_SUPER1, 's');
  }
  else if (jfsStarts(w, "bsc") || jfsIs(w, "nobads") || jfsStarts(w, "bse") || jfsIs(w, "getbs") ||
           jfsStarts(w, "bsi") || jfsIs(w, "fixbs"))
  {
    // The three bs forms match by their first letters and the other names in full; jfsBadBlocks
    // sorts them out again by the same rules.
    rc = jfsBadBlocks(w);
  }
  else if (jfsIs(w, "fixboot"))
  {
    rc = jfsFixBoot(w);
  }
  else if (jfsIs(w, "fixjfldr") || jfsIs(w, "qrnjfldr"))
  {
    // fixjfldr restores the loader from an image, while qrnjfldr creates the image.
    rc = jfsLoader(w, jfsIs(w, "fixjfldr"));
  }
  else if ((jfsIs(w, "cl") || jfsIs(w, "bl")) && jfsUsage())
  {
    // The usage text is shared with other commands, so it is handled here and jfsBlock does not
    // look for the option.
    qrnBlockCmdUsage(w);
  }
  else if (jfsIs(w, "cl") || jfsIs(w, "bl"))
  {
    rc = jfsBlock();
  }
  else if (jfsStarts(w, "fragfil"))
  {
    if (jfsUsage())
    {
      OvPrint("\nFind File Inode's with INTERNAL tree nodes (fragmented file)\n");
      OvPrint("\n Usage:  %s\n\n", w);
      RETURN(rc_ok);
    }
    OvPrint("JFS specific find : Fragmented files (internal tree nodes)\n");
    (void)OvaReParseCommand("find -o:$%*@240 -t:'f' -h:'85' -f:0");
    rc = rc_pending;
  }
  else if (jfsStarts(w, "fino"))
  {
    rc = jfsFino(w);
  }
  else if (jfsIs(w, "ca") && jfsUsage())
  {
    qrnCheckAllocUsage(w, "INODE");
  }
  else if (jfsIs(w, "ca"))
  {
    rc = jfsCheckAlloc();
  }
  else if (jfsIs(w, "dirty"))
  {
    rc = jfsDirty(w);
  }
  else if (jfsIs(w, "label"))
  {
    rc = jfsLabel(w);
  }
  else if (jfsIs(w, "uuid"))
  {
    rc = jfsUuid(w);
  }
  else if (jfsIs(w, "sbver"))
  {
    rc = jfsSbver(w);
  }
  else if (jfsIs(w, "sbsig"))
  {
    rc = jfsSbsig(w);
  }
  else if (jfsIs(w, "delfind") || jfsIs(w, "filefind"))
  {
    rc = jfsFind(w);
  }
  else if (jfsIs(w, "inag") || jfsIs(w, "ino"))
  {
    // inag works on the aggregate's inode map and ino on that of the fileset; the rest is the
    // same.
    rc = jfsInodeNumber(w, jfsIs(w, "inag") ? &jfs->aggrImap : &jfs->fs1Imap);
  }
  else if (jfsIs(w, "iag"))
  {
    rc = jfsIag(w);
  }
  else if (jfsIs(w, "irs"))
  {
    rc = jfsIrs(w);
  }
  else if (jfsIs(w, "sync"))
  {
    rc = jfsSync(w);
  }
  else if (jfsIs(w, "write"))
  {
    rc = jfsWrite();
  }
  else
  {
    rc = RC_CMD_UNKNOWN;
  }
  RETURN(rc);
}
