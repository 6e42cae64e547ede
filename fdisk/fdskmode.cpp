// FDISK mode: the analysis mode in which the whole disk is the object.
// Installing it into the mode anchor, its handlers that are not commands,
// the AutoShow display after a change, the command-word test and the
// display of a partition table with its related sectors.
#include "fdisk/fdisk.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/logfile.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/allocmap.h"
#include "partition/diskinfo.h"
#include "partition/partwarn.h"
#include "partition/selectdisk.h"
#include "store/anchor.h"
#include "store/cmdtext.h"
#include "store/modecalls.h"
#include "store/readdisplay.h"
#include "store/store.h"
#include "tools/modeclose.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

OV_STARTUP_DATA static fdsk_anchor fdskAnchor = {0, 0, 0, ""};
fdsk_anchor       *fdsk       = &fdskAnchor;

const char qrnFdskSectorTypes[] = "";

static const char FDSK_LOGNAME[] = "qrnfdisk.log";
static const char FDSK_ONLY[]    = " -Only!";

// The slots FDISK mode fills; the others stay as the close of the previous
// mode left them (empty).
static void fdskInstallHandlers()
{
  qrna->FsCommand   = qrnFdskCommand;
  qrna->FsClose     = qrnFdskClose;
  qrna->FsIdent     = qrnFdskIdent;
  qrna->FsStype     = qrnFdskStype;
  qrna->FsDisplay   = qrnFdskDispl;
  qrna->FsAllocated = qrnFdskAreaAllocated;
  qrna->FsAllocMap  = qrnFdskAllocMap;
  qrna->FsSetAlloc       = nullptr;
  qrna->FsFileInfo       = nullptr;
  qrna->FsGetAllocSpace  = nullptr;
  qrna->FsWriteMetaSpace = nullptr;
  qrna->FsFindPath       = nullptr;
  qrna->FsSltBuild       = qrnFdskSltBuild;
  qrna->FsNpBuild        = nullptr;
  qrna->FsDispError      = qrnFdskDispError;
  qrna->FsDisplayLsnInfo = nullptr;
  qrna->FsIterator       = nullptr;
  qrna->FsFileSaveAs     = nullptr;
  qrna->FsCl2Lsn         = nullptr;
  qrna->FsLsn2Cl         = nullptr;
}

// The default store's mode information (SINF).
static QRNFSINFO *fdskSinf()
{
  return (qrna->fsInfo != nullptr) ? qrna->fsInfo : &sti[qrntGetDefaultStore()].Fsi;
}

// Appends the log to qrnfdisk.log when the file is there.  Opening for the
// test does not block on a FIFO; the log itself is opened with the checks
// against planted links, which refuse with their own message.
static void fdskStartSessionLog()
{
  int fd = open(FDSK_LOGNAME, O_RDONLY | O_NONBLOCK | O_CLOEXEC);

  ENTER();
  if (fd < 0)
  {
    VRETURN();
  }
  close(fd);
  if (OvAppendToCheckedLogFile(FDSK_LOGNAME, TRUE))
  {
    fdsk->logAppended = 1;
  }
  VRETURN();
}

static BOOL fdskRereading = FALSE;            // Init is reading the disks again

ULONG qrnFdskInit()
{
  QRNFSINFO *fsi = fdskSinf();

  ENTER();
  fdskInstallHandlers();
  qrna->fsMode      = QRNFS_FDISK;
  qrna->modeHelp    = fdsk_txt;
  qrna->modeRecord  = fdsk;
  qrna->modeTypes   = qrnFdskSectorTypes;
  qrna->sltSizeHint = 0;
  qrna->rootSn      = 0;
  nav.down          = 0;

  if (strlen(fsi->drive) <= 2)                // no volume or device opened by name
  {
    fdskStartSessionLog();
    if ((qrnPartitionableDisks() != 0) && (strcasecmp(fsi->mode, "FDISK") == 0))
    {
      USHORT      disk = fsi->disknr;
      OVA_OPTION *r    = OvaGetOption(OVA_SEL_CURRENT, 'r');

      if (disk != 0)
      {
        (void)qrnSelectDisk(disk, !qrnToldOnce(qrnGeoToldKey(disk)), FALSE);
      }
      // Reading the disks restores the default store, which selects the
      // mode again and so comes back here: read once, not forever.
      if ((disk != 0) && !fdskRereading && !((r != nullptr) && (r->type == OVA_NUMBER) && (r->value.number == 0)))
      {
        fdskRereading = TRUE;
        (void)qrnReadDiskInfo((USHORT)0);
        fdskRereading = FALSE;
      }
    }
  }
  RETURN(rc_ok);
}

ULONG qrnFdskClose(ULN64, ULN64, char *, void *)
{
  ENTER();
  // A module set up for the last area asked about (by a map or a smart image)
  // is still installed; it frees its area state only when closed.
  qrnFdskAreaReset();
  // qrnCloseFileSystem resets the sector lookup table too.
  (void)qrnCloseFileSystem();
  if (fdsk->logAppended)
  {
    fdsk->logAppended = 0;
    (void)OvAppendToLogFile("", TRUE);
  }
  RETURN(rc_ok);
}

ULONG qrnFdskIdent(ULN64 sn, ULN64, char *type, void *sector)
{
  ENTER();
  TRACES(30, "sn 0x%llx\n", (unsigned long long)sn);
  if ((OvTrLevel >= 70) && (sector != nullptr))
  {
    OvPrint("FDISK ident, start of sector:\n");
    OvDisplHexDump(sector, 64);
  }
  if (type != nullptr)
  {
    *type = 'H';
  }
  RETURN(rc_pending);
}

ULONG qrnFdskStype(ULN64, ULN64, char *type, void *description)
{
  char *text = static_cast<char *>(description);

  ENTER();
  if ((type == nullptr) || (text == nullptr))
  {
    RETURN(rc_pending);
  }
  switch (*type)
  {
    case 'a': strcpy(text, "MAC DPM, part map"); break;
    case 'A': strcpy(text, "MAC DDM, APM  hdr"); break;
    default:  RETURN(rc_pending);
  }
  RETURN(rc_ok);
}

ULONG qrnFdskDispl(ULN64, ULN64, char *, void *)
{
  ENTER();
  RETURN(rc_pending);
}

ULONG qrnFdskSltBuild(ULN64, ULN64, char *, void *)
{
  ENTER();
  RETURN(rc_ok);
}

ULONG qrnFdskDispError(ULN64 flags, ULN64, char *lead, void *)
{
  ENTER();
  if (flags & 4)
  {
    OvPrint("%sSome FDISK error\n", (lead != nullptr) ? lead : "");
  }
  RETURN(rc_ok);
}

BOOL qrnFdskIsFdskCmd(const char *word, BOOL excludeVirtual)
{
  static const char fdskWords[] =
    " ATTACH BMP BMFIX CLEANUP CREATE DELETE DETACH QRNIBMGR DISK FAT2OS FIXCHS FIXEXT GENPART"
    " LVMSHOW LVMSET LVMREDO NEWMBR NTSIGN PLIST PCLEAR PSAVE PRESTORE SETACCESS SETBOOT SETLET"
    " SETNAME SETTYPE STARTABLE VCU VIRTUAL VREMOVE W2KBM WALK DISKLIST";
  char   text[130];
  size_t len;

  ENTER();
  if (word == nullptr)
  {
    word = "";
  }
  len = strlen(word);
  if (len > 125)
  {
    BRETURN(FALSE);
  }
  text[0] = ' ';
  for (size_t i = 0; i <= len; i++)
  {
    text[i + 1] = (char)toupper((unsigned char)word[i]);
  }
  if (strstr(fdskWords, text) == nullptr)
  {
    BRETURN(FALSE);
  }
  strcat(text, " ");
  if (strstr(" DEL SET START ", text) != nullptr)
  {
    BRETURN(FALSE);
  }
  if (excludeVirtual && (strstr(" VIRT VREMOVE MOUNT UNMOUNT DISK ", text) != nullptr))
  {
    BRETURN(FALSE);
  }
  BRETURN(TRUE);
}

void qrnFdskDefaultAutoShow(char *command)
{
  OVA_OPTION *m = OvaGetOption(OVA_SEL_FIRST, 'm');

  ENTER();
  if ((m == nullptr) || ((m->type == OVA_NUMBER) && (m->value.number == 0)))
  {
    snprintf(command, QRN_FDSK_AUTOSHOW_LEN, "part -r");
  }
  else if ((m->type == OVA_STRING) && (m->value.string[0] != 0))
  {
    snprintf(command, QRN_FDSK_AUTOSHOW_LEN, "%s", m->value.string);
  }
  else
  {
    snprintf(command, QRN_FDSK_AUTOSHOW_LEN, "map -r");
  }
  VRETURN();
}

void qrnFdskAutoShowStart()
{
  ENTER();
  if (strstr(fdsk->autoShowCmd, FDSK_ONLY) != nullptr)
  {
    char *cut = strstr(fdsk->autoShowCmd, " -d:");

    if (cut != nullptr)
    {
      *cut = 0;
    }
  }
  else if (fdsk->autoShowCmd[0] == 0)
  {
    qrnFdskDefaultAutoShow(fdsk->autoShowCmd);
  }
  VRETURN();
}

void qrnFdskSingleAutoShow(USHORT disk)
{
  ENTER();
  TRACES(30, "disk %hu\n", disk);
  if (OvaGetOption(OVA_SEL_CURRENT, 'q') != nullptr)
  {
    VRETURN();
  }
  if ((strstr(fdsk->autoShowCmd, " -r") != nullptr) && (strstr(fdsk->autoShowCmd, " -d") == nullptr))
  {
    char   suffix[32];
    size_t used = strlen(fdsk->autoShowCmd);

    snprintf(suffix, sizeof(suffix), " -d:%hu %s", disk, FDSK_ONLY);
    // A text that cannot take the suffix keeps showing every disk: more
    // than asked for, but nothing is hidden.
    if (used + strlen(suffix) < QRN_FDSK_AUTOSHOW_LEN)
    {
      strcat(fdsk->autoShowCmd, suffix);
    }
  }
  fdsk->autoShowPending = 1;
  VRETURN();
}

ULONG qrnFdskAutoShowEnd(ULONG rc)
{
  ENTER();
  if ((rc == rc_ok) && fdsk->autoShowPending && (fdsk->autoShowCmd[0] != 0) && (fdsk->autoShowCmd[0] != '-'))
  {
    OvPrint("Execute autoshow  : '%s'\n", fdsk->autoShowCmd);
    if (fdsk->autoShowBusy)
    {
      // The command that runs as AutoShow changed a disk itself: running
      // it again from here would never end.
      OvPrint("Warning: '%s%s%s' is not suitable as AutoShow command!", ansi[10],
              OvaGetArgv(OVA_SEL_CURRENT, 0), ansi[OV_ANSI_RESET]);
    }
    else
    {
      char command[QRN_CMD_SIZE];

      snprintf(command, sizeof(command), "%s", fdsk->autoShowCmd);
      fdsk->autoShowPending = 0;
      OvCancelAbort();
      fdsk->autoShowBusy = 1;
      (void)qrntMultiCommand(command, 0, FALSE, FALSE, TRUE);
      fdsk->autoShowBusy = 0;
    }
  }
  fdsk->autoShowPending = 0;
  RETURN(rc);
}

ULONG qrnFdskPtableRelated(QRNPARTINFO *p)
{
  ULONG rc;
  BYTE  type = 0;

  ENTER();
  if (p == nullptr)
  {
    RETURN(rc_ok);
  }
  OvPrint("\nPartTable for PID : %hu on disk %hu\n", p->id, p->disknr);
  (void)qrnSelectDisk(p->disknr, FALSE, FALSE);
  rc = qrnReadAnDisplay(p->partPsn, 0, &type);
  if ((rc == rc_ok) && OvaOptionYes(OVA_SEL_CURRENT, 'r'))
  {
    ULN64 down = nav.down;

    OvPrint("\nRelated bootsector\n");
    type = 0;
    rc   = qrnReadAnDisplay(p->basePsn, 0, &type);
    if (qrna->lvmPresent)
    {
      char command[QRN_CMD_SIZE];

      snprintf(command, sizeof(command), "x ;related LVM-info (DLAT) sector");
      if (p->partent.PartitionType == 0x35)
      {
        size_t len = strlen(command);

        snprintf(command + len, sizeof(command) - len, "%cu ;related LVM signature (BBR) sector",
                 qrna->separator[0]);
      }
      (void)qrntMultiCommand(command, 0, TRUE, FALSE, TRUE);
    }
    nav.down = down;
  }
  RETURN(rc);
}

// The store falls back to FDISK mode when a disk it held goes away.
static const bool qrnFdskModeRegistered = [] {
  qrntMode.fdskInit = qrnFdskInit;
  return true;
}();
