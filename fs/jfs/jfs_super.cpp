// The superblock display, its status text, and the time and extent texts
// that the other JFS displays share.
#include "fs/jfs/jfs_super.h"

#include "fs/jfs/jfs_mode.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/bootsec_display.h"
#include "store/readdisplay.h"
#include "store/sizefmt.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

// Prints a JFS superblock line by line and supplies the time, extent and status texts that other
// JFS displays use too. qrnJfsSuperBlock does the work, and qrnJfsDisplaySuperBlock is a plain
// entry to it that leaves navigation alone. Block counts are scaled by the sectors per block in
// the shared jfs state, with 8 while that is zero. Time texts need a buffer of 128 bytes and are
// in UTC; a zero or unconvertible time comes out as its raw hex fields.
char *qrnJfsTime2str(const JTIME *t, char *text)
{
  time_t    secs = (time_t)t->seconds;
  struct tm tm;

  // Seconds of 86400 give "1970-01-02 00:00:00", while an all-zero time gives
  // "-00000000-00000000-".
  if ((t->seconds != 0) && (gmtime_r(&secs, &tm) != nullptr) &&
      (strftime(text, 128, "%Y-%m-%d %H:%M:%S", &tm) != 0))
  {
    return text;
  }
  snprintf(text, 128, "-%8.8x-%8.8x-", (ULONG)t->seconds, (ULONG)t->nanoseconds);
  return text;
}

// Adds to what text already holds, so the caller must pass a terminated string, empty or not, with
// room for label, numbers and trailer; no size is checked. The size part converts blocks to
// sectors: 4 blocks at 8 sectors are 32 sectors, or 16 KiB.
char *qrntrSpxd(char *text, const char *label, ULONG sectsPerBlock, const S_PXD *pxd, const char *trailer)
{

  (void)qrntrX10(text, label, jfsPxdAddr(*pxd), "", "   ");
  sprintf(text + strlen(text), "Size: 0x%4.4x blocks = ", jfsPxdLen(*pxd));
  (void)qrntrSizeBps(text, "", jfsPxdLen(*pxd) * sectsPerBlock, 512, trailer);
  return text;
}

void qrnSpxd(const char *label, ULONG sectsPerBlock, const S_PXD *pxd, const char *trailer)
{
  char text[256] = "";

  OvPrint("%s", qrntrSpxd(text, label, sectsPerBlock, pxd, trailer));
}

void qrnJfsDisplayStatus(const char *lead, ULONG state)
{
  OvPrint("%s%u          = ", lead, state);
  // Only a state of zero or the mounted bit alone counts as clean. Above that the texts add up bit
  // by bit, so mounted plus dirty reads "Mounted, but Dirty; ".
  if (state <= JFS_STATE_MOUNTED)
  {
    OvPrint("%s%s", ansi[10], (state == JFS_STATE_MOUNTED) ? "Mounted cleanly" : "Unmounted and clean");
  }
  else
  {
    OvPrint("%s", ansi[12]);
    if (state & JFS_STATE_MOUNTED) OvPrint("Mounted, but ");
    if (state & JFS_STATE_DIRTY)   OvPrint("Dirty; ");
    if (state & JFS_STATE_LOGREDO) OvPrint("Log redo failed. CHK needed ");
    if (state & JFS_STATE_EXTEND)  OvPrint("Extend FS in progress. CHK needed");
  }
  OvPrint("%s\n", ansi[OV_ANSI_RESET]);
}

namespace
{
struct JfsFlagLine
{
  ULONG       flag;
  const char *text;
  // Must match the text: a coloured line is itself the format string and needs exactly two %s, for
  // colour and reset. The others are printed as plain data.
  bool        coloured;
};

// The table order is the print order, and a flag that is not set prints no line.
const JfsFlagLine jfsFlagLines[] =
{
  {JFS_FL_AIX,        "AIX  style naming : %sYes%s\n",           true},
  {JFS_FL_OS2,        "OS/2 style naming : Yes\n",               false},
  {JFS_FL_DCE,        "DCE  style naming : %sYes%s\n",           true},
  {JFS_FL_UNICODE,    "Unicode    naming : Yes\n",               false},
  {JFS_FL_GCOMMIT,    "Group (1)  commit : Yes\n",               false},
  {JFS_FL_LAZYCOMMIT, "Lazy       commit : Yes\n",               false},
  {JFS_FL_TMPFS,      "Temporary Fsystem : Yes, no commit/Log\n", false},
  {JFS_FL_INLINEMOVE, "Inline log status : Being moved!\n",      false},
  {JFS_FL_BAD_SAIT,   "Sec A-Inode table : %sBad%s\n",           true},
  {JFS_FL_SPARSE,     "Sparse files used : Yes\n",               false},
  {JFS_FL_DASD_ON,    "DASD  user limits : Enabled\n",           false},
  {JFS_FL_DASD_PRIME, "DASD  CHK on boot : Yes\n",               false},
  {JFS_FL_DIR_INDEX,  "Linux DIR Indexes : Yes\n",               false},
};

// Prints the 16 bytes in stored order, grouped 4-2-2-2-6, without swapping any of them.
void jfsUuidLine(const char *lead, const BYTE *u)
{
  OvPrint("%s%2.2x%2.2x%2.2x%2.2x-%2.2x%2.2x-%2.2x%2.2x-%2.2x%2.2x-%2.2x%2.2x%2.2x%2.2x%2.2x%2.2x\n", lead, u[0], u[1],
          u[2], u[3], u[4], u[5], u[6], u[7], u[8], u[9], u[10], u[11], u[12], u[13], u[14], u[15]);
}
}

// Works from the superblock passed in, except for the sectors per block, which come from jfs. With
// navigate set, nav.xtra is pointed at the second superblock at the end.
void qrnJfsSuperBlock(const S_JFSUP *sup, BOOL navigate)
{
  const BYTE *raw = (const BYTE *)sup;
  ULONG       spb = (jfs->sectsPerBlock != 0) ? jfs->sectsPerBlock : 8;

  ENTER();
  if ((memcmp(sup->signature, "JFS", 3) == 0) && (sup->signature[3] == '1'))
  {
    // The signature has no terminator on disk, hence the precision of 4 in the format.
    OvPrint("Superbl signature : 0x%s%2.2hx%s '%s%4.4s%s'\n", ansi[10], (USHORT)raw[3], ansi[OV_ANSI_RESET], ansi[10],
            sup->signature, ansi[OV_ANSI_RESET]);
  }
  else
  {
    OvPrint("Superbl signature : 0x%s%2.2hx%s '%s%4.4s%s', Non-std signature, use 'sbsig fix' to correct!\n",
            ansi[12], (USHORT)raw[3], ansi[OV_ANSI_RESET], ansi[12], sup->signature, ansi[OV_ANSI_RESET]);
  }
  OvPrint("Fmt by JFS version: %u          = ", (ULONG)sup->version);
  if (sup->version == 2)
  {
    OvPrint("I386 %sLinux%s Open Source (OS/2 compatible)\n", ansi[14], ansi[OV_ANSI_RESET]);
  }
  else if (sup->version == 1)
  {
    OvPrint("I386 %sOS2 %sArcaOS %seCS %sWsEB%s (original IBM)\n", ansi[14], ansi[10], ansi[14], ansi[10],
            ansi[OV_ANSI_RESET]);
  }
  else
  {
    OvPrint("%sNew, unknown JFS version!%s, Update time!\n", ansi[12], ansi[OV_ANSI_RESET]);
  }
  qrnJfsDisplayStatus("Filesystem status : ", sup->state);
  for (const JfsFlagLine &f : jfsFlagLines)
  {
    if (sup->flags & f.flag)
    {
      if (f.coloured)
      {
        OvPrint(f.text, ansi[12], ansi[OV_ANSI_RESET]);
      }
      else
      {
        OvPrint("%s", f.text);
      }
    }
  }
  // The lines below divide by the physical block size and by the sectors per block derived from
  // it, so they are printed only once the block size is accepted; the rest of the display does not
  // depend on it.
  if (qrnJfsUsableBlockSize(sup))
  {
    ULONG bsects = sup->blockSize / sup->physBlockSize;
    // Sectors in one allocation group, widened before the multiplication so that it cannot
    // overflow 32 bits.
    ULN64 group  = (ULN64)spb * sup->agSize;

    qrnSz64Bps("FS-Aggregate size : ", sup->aggrSize, 512, "      ");
    OvPrint("   = 0x%10.10llX blocks\n", (unsigned long long)(sup->aggrSize / bsects));
    qrnSizeBps("AllocBlock   size : ", bsects, 512, "\n");
    qrnSz64Bps("AllocGroup   size : ", group, 512, "\n");
    qrnDec8("Blocks/AllocGroup : ", sup->agSize, "");
    // Rounds up, so a partial last group counts: 1000000 sectors in groups of 65536 give 999999 /
    // 65536 + 1 = 16. A group size of zero shows 0 instead of dividing by it.
    OvPrint(" => Groups : %llu\n", (unsigned long long)((group != 0) ? ((sup->aggrSize - 1) / group + 1) : 0));
  }
  qrnSpxd("SA Inode map  @Bl : ", spb, &sup->aim2, "\n");
  qrnSpxd("SA InodeTable @Bl : ", spb, &sup->ait2, "\n");
  qrnSpxd("FSCK workarea @Bl : ", spb, &sup->fsckPxd, "\n");
  qrnSizeBps("Area size FsckLog : ", sup->fsckLogLen * spb, 512, "");
  OvPrint("   Active = %u ", sup->fsckLog);
  switch (sup->fsckLog)
  {
    case 0:  OvPrint("(None)\n");   break;
    case 1:  OvPrint("(First)\n");  break;
    case 2:  OvPrint("(Second)\n"); break;
    default: OvPrint("(%sIllegal%s)\n", ansi[12], ansi[OV_ANSI_RESET]); break;
  }
  qrnSpxd("Inline log    @Bl : ", spb, &sup->logPxd, "\n");
  OvPrint("LOG DeviceAddress : 0x%8.8x   Log serial at mount : 0x%8.8x\n", (ULONG)sup->logDev, (ULONG)sup->logSerial);
  {
    // Stays "Never" for a zero or unconvertible time. Unlike the inode times, this one is shown in
    // local time.
    char   text[64] = "Never";
    time_t secs     = (time_t)sup->lastUpdate.seconds;
    struct tm tm;

    if ((secs != 0) && (localtime_r(&secs, &tm) != nullptr))
    {
      (void)strftime(text, sizeof(text), "%a %b %d %H:%M:%S %Y", &tm);
    }
    OvPrint("Last Update  time : %-24.24s    nsec : 0x%8.8x\n", text, (ULONG)sup->lastUpdate.nanoseconds);
  }
  {
    // Both buffers have one byte more than the 11 and 16 characters taken from disk, leaving room
    // for a terminator.
    char name[12];
    char label[17];

    (void)qrnDiskText(name, sup->fpackName, 11);
    OvPrint("FS volume name    : %s%-11.11s%s\n", ansi[10], name, ansi[OV_ANSI_RESET]);
    // A label that does not start with a printable character counts as absent. The cast matters
    // because isprint is undefined for negative char values.
    if (isprint((BYTE)sup->label[0]))
    {
      (void)qrnDiskText(label, sup->label, 16);
    }
    else
    {
      strcpy(label, "-none-");
    }
    OvPrint("Linux Vol label   : %s%s%s\n", ansi[10], label, ansi[OV_ANSI_RESET]);
  }
  jfsUuidLine("Linux Vol UUID    : ", sup->uuid);
  if ((sup->logUuid[0] != 0) && (sup->logUuid[1] != 0))
  {
    jfsUuidLine("Linux Log UUID    : ", sup->logUuid);
  }
  if (navigate)
  {
    nav.xtra = JFS_LSN_SUPER2;
  }
  VRETURN();
}

// Returns rc_ok whatever the sector holds; a wrong signature only shows in the printed text. The
// sector must cover the whole superblock structure.
ULONG qrnJfsDisplaySuperBlock(const BYTE *sector)
{
  qrnJfsSuperBlock((const S_JFSUP *)sector, FALSE);
  return rc_ok;
}
