// The disk, attach and display commands of FDISK mode: selecting and
// showing a disk, walking its extended chain, attaching and detaching
// media, the disk list and serial numbers, the AutoShow command, starting a
// browse and the Apple map.  None of them edits a partition table.
#include "fdisk/fdskdisk.h"

#include "fdisk/fdisk.h"
#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/dialog.h"
#include "lib/window/listdlg.h"
#include "lib/window/ovwindow.h"
#include "lib/window/selist.h"
#include "partition/addpart.h"
#include "partition/apm_display.h"
#include "partition/diskinfo.h"
#include "partition/partarg.h"
#include "partition/partwarn.h"
#include "partition/selectdisk.h"
#include "store/anchor.h"
#include "store/cmdtext.h"
#include "store/geometry.h"
#include "store/imgdisk.h"
#include "store/mediamap.h"
#include "store/memdisk.h"
#include "store/modecalls.h"
#include "store/rctext.h"
#include "store/readdisplay.h"
#include "store/sectortype.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr ULONG  FDD_HELP_BACKLINK  = 5016;
constexpr ULONG  FDD_CAPTURE_LIMIT  = 0x10000;    // hdparm -i says a few hundred bytes
constexpr ULONG  FDD_BROWSE_VALUE   = 0x10000;    // list values: PID above the dialog's own codes
// Sector type codes from qrnReadAnDisplay. fddWalkChain masks off bit 7 (0x7F) before it compares
// with these two.
constexpr BYTE   FDD_TYPE_MBR       = 'r';
constexpr BYTE   FDD_TYPE_EBR       = 'e';

// Usage shared by DISK and WALK. OvShowTxt gets no line count, so the closing nullptr has to stay
// the last entry.
const char *cmd_walk[] = {
  "",
  "Select specified disk and display MBR contents, 'walk' shows EBR's too",
  "",
  " Usage: DISK | WALK  [options]  [disk-nr]",
  "",
  "   disk-nr      : disk number to open/show, default is current or first",
  "",
  "   -f:'fsname'  : Set mode to filesystem 'fsname' on large-floppy",
  "   -F           : Force use of First EXT-container  (reread too)",
  "   -g           : Show disk geometry too            (reread too)",
  "   -std         : Industry std letter assignment    (reread too)",
  "   -L[:0|1|2]   : Show preferred: none (0), LVM (1), Windows (2)",
  "   -m           : Identify MBR, and show I13 limit  (reread too)",
  "   -q           : Quiet, select only, no display",
  "   -r           : Refresh partition tables from disk    (reread)",
  "                : and RESET previously forced geometry",
  "   -R           : open the disk in Read-only  mode",
  "   -R-          : force the disk in Read-write mode",
  "   -q           : quiet, select disk, minimal display detail",
  "",
  nullptr,
};

// TRUE for an option in whatever form it was typed, so "-r-" counts as given too. Where on and off
// differ, callers add OvaOptionYes or use fddGivenNo.
BOOL fddGiven(ULONG code)
{
  return OvaGetOption(OVA_SEL_CURRENT, code) != nullptr;
}

// Given as "-x-" (or another 'no' value).
BOOL fddGivenNo(ULONG code)
{
  return fddGiven(code) && !OvaOptionYes(OVA_SEL_CURRENT, code);
}

// The count includes the command word: 1 means no parameters, and a first parameter exists from 2
// on.
int fddArgc()
{
  return OvaGetArgc(OVA_SEL_CURRENT);
}

// Item 0 is the command word. Callers such as qrnFdskCmdDiskWalk use the result without testing
// the count or for nullptr, so a missing argument has to come back as a usable string.
const char *fddArg(int i)
{
  return OvaGetArgv(OVA_SEL_CURRENT, i);
}

const char *fddWord()
{
  return fddArg(0);
}

// The option code of a long option name, 0 when it is not registered.
ULONG fddLongCode(const char *name)
{
  // The code is the name's index in ovalongopt plus OVA_LONG_FIRST. qrnFdskCmdAttach tests for the
  // 0 of an unknown name before it uses the code.
  for (ULONG i = 0; i < OVA_LONG_COUNT; i++)
  {
    if (strcmp(ovalongopt[i], name) == 0)
    {
      return OVA_LONG_FIRST + i;
    }
  }
  return 0;
}

// Appends one item, quoted when the parser would split it.
void fddAppendItem(char *text, size_t size, const char *lead, const char *item)
{
  size_t      used  = strlen(text);
  const char *quote = "";

  // An empty word needs quotes or it would vanish from the text. With a lead such as "-v" the item
  // itself stands, so an empty value gets none.
  if ((strpbrk(item, " \t") != nullptr) || (item[0] == 0 && lead[0] == 0))
  {
    quote = (strchr(item, '"') != nullptr) ? "'" : "\"";
  }
  // Once the buffer is full, size - used must not be computed, as it would wrap to a huge size.
  // Text that does not fit is cut without a message, so the caller has to check the length.
  if (used < size)
  {
    // With "dir" already in text, lead "-f:" and item "a b" the result is: dir -f:"a b". The
    // separating blank is left out for the first item.
    snprintf(text + used, size - used, "%s%s%s%s%s", (used != 0) ? " " : "", lead, quote, item, quote);
  }
}

// The arguments from the first on as a command text: the words, then the
// options, a switched-off option written back as "-x-" and a long option
// under its own name, so that the text parses to the same command.
void fddArgText(char *text, size_t size)
{
  OVA_ELEMENT *e = ovaHandle2Element(OVA_SEL_CURRENT);

  text[0] = 0;
  if (e == nullptr)
  {
    return;
  }
  // Starts at 1 to leave out the command word itself.
  for (int i = 1; i < e->argc; i++)
  {
    fddAppendItem(text, size, "", e->argv[i]);
  }
  // Options follow all words, in slot order and not in the order typed.
  for (int i = 0; i < OVA_OPT_SLOTS; i++)
  {
    const OVA_OPTION *o = &e->opt[i];
    char              lead[OVA_LONG_SIZE + 4];
    char              value[32];

    if (o->type == OVA_NOT_GIVEN)
    {
      continue;
    }
    if (o->name != nullptr)
    {
      snprintf(lead, sizeof(lead), "-%s", o->name);
    }
    else
    {
      // A slot without a long name is a single-character option whose character is the slot index
      // plus OVA_FIRST_OPT.
      snprintf(lead, sizeof(lead), "-%c", (char)(i + (int)OVA_FIRST_OPT));
    }
    switch (o->type)
    {
      case OVA_STRING:
        // The colon joins the lead and the string goes in as the item, so that fddAppendItem
        // quotes the value alone and not the option letter.
        strncat(lead, ":", sizeof(lead) - strlen(lead) - 1);
        fddAppendItem(text, size, lead, o->value.string);
        break;
      case OVA_NUMBER:
        // A number of 0 with a blank unit is how a switched-off option is stored, hence "-x-". A
        // value of 100 with unit 'm' becomes "-x:100,m", and with a blank unit "-x:100".
        if ((o->value.number == 0) && (o->unit == ' '))
        {
          snprintf(value, sizeof(value), "-");
        }
        else if (o->unit != ' ')
        {
          snprintf(value, sizeof(value), ":%llu,%c", (unsigned long long)o->value.number, o->unit);
        }
        else
        {
          snprintf(value, sizeof(value), ":%llu", (unsigned long long)o->value.number);
        }
        strncat(lead, value, sizeof(lead) - strlen(lead) - 1);
        fddAppendItem(text, size, lead, "");
        break;
      default:
        fddAppendItem(text, size, lead, "");
        break;
    }
  }
}

// A whole decimal or hexadecimal disk number; FALSE for any other text, so
// that a typing error never reads as disk 0 (all disks).
BOOL fddDiskNumber(const char *text, USHORT *disk)
{
  char *end = nullptr;
  ULONG value;

  // strtoul would accept leading blanks and a sign, so the first character has to be a digit: "-1"
  // and "" are refused here. The cast keeps isdigit defined for characters above 127.
  if ((text == nullptr) || !isdigit((unsigned char)*text))
  {
    return FALSE;
  }
  // strtoul sets errno on a range error but does not clear it on success, so an old value would
  // look like a failure.
  errno = 0;
  // Base 0 lets the prefix decide, so "0x10" gives 16. The *end test below then refuses trailing
  // text such as "1x".
  value = (ULONG)strtoul(text, &end, 0);
  if ((errno != 0) || (end == text) || (*end != 0) || (value > 0xFFFF))
  {
    return FALSE;
  }
  *disk = (USHORT)value;
  return TRUE;
}

// Runs a program by its argument vector, no shell in between, with standard
// output and error captured together into *output (OvAllocMemory, zero
// terminated).  0 with *status the wait status; 1041 when the program
// cannot be run; 0xFFFF when no process could be started.
ULONG fddRunCaptured(char *const argv[], char **output, int *status)
{
  int   out[2];
  int   err[2];
  pid_t pid;
  int   execErrno = 0;
  char *text;
  ULONG used = 0;

  ENTER();
  *output = nullptr;
  *status = 0;
  // The extra byte keeps room for the terminator when the output fills the whole limit.
  text    = (char *)OvAllocMemory(1, FDD_CAPTURE_LIMIT + 1);
  if (text == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  // Close-on-exec keeps the original pipe ends out of the started program. The copies dup2 makes
  // on descriptors 1 and 2 do not inherit the flag and stay open.
  if (pipe2(out, O_CLOEXEC) != 0)
  {
    OvFreeMemory(text);
    RETURN(RC_SYSTEM_ERROR);
  }
  // The exec failure travels back on a pipe of its own, closed by a
  // successful exec, so a missing program is told apart from its exit code.
  if (pipe2(err, O_CLOEXEC) != 0)
  {
    close(out[0]);
    close(out[1]);
    OvFreeMemory(text);
    RETURN(RC_SYSTEM_ERROR);
  }
  // Empties the stdio buffers first, so the child does not start with a copy of unwritten text.
  fflush(nullptr);
  pid = fork();
  if (pid < 0)
  {
    close(out[0]); close(out[1]); close(err[0]); close(err[1]);
    OvFreeMemory(text);
    RETURN(RC_SYSTEM_ERROR);
  }
  if (pid == 0)
  {
    // With /dev/null as input the program meets end of file instead of waiting for, or taking,
    // keys meant for this one.
    int in = open("/dev/null", O_RDONLY);

    if (in >= 0)
    {
      dup2(in, STDIN_FILENO);
    }
    dup2(out[1], STDOUT_FILENO);
    dup2(out[1], STDERR_FILENO);
    // Returns only on failure. The lines after it send errno to the parent through the err pipe.
    execvp(argv[0], argv);
    execErrno = errno;
    (void)!write(err[1], &execErrno, sizeof(execErrno));
    // _exit skips the exit handlers and stdio flushing inherited from the parent, which must not
    // run a second time in the child.
    _exit(127);
  }
  // The parent has to drop its own write ends, otherwise the reads below would never see end of
  // file and would wait forever.
  close(out[1]);
  close(err[1]);
  for (;;)
  {
    char    chunk[4096];
    ssize_t n = read(out[0], chunk, sizeof(chunk));

    if (n < 0 && errno == EINTR)
    {
      continue;
    }
    if (n <= 0)
    {
      break;
    }
    // Beyond the limit the loop goes on reading and drops the data. If it stopped, a talkative
    // program could block on a full pipe and waitpid would hang.
    if (used < FDD_CAPTURE_LIMIT)
    {
      // Example: with 65000 bytes used and 4096 read, 536 are kept, which brings the total to
      // exactly 65536.
      size_t keep = ((ULONG)n < FDD_CAPTURE_LIMIT - used) ? (size_t)n : FDD_CAPTURE_LIMIT - used;

      memcpy(text + used, chunk, keep);
      used += (ULONG)keep;
    }
  }
  close(out[0]);
  // After a successful exec the pipe is closed with nothing in it, so the read gives 0 bytes. Only
  // a complete errno value counts as an exec failure.
  if (read(err[0], &execErrno, sizeof(execErrno)) != (ssize_t)sizeof(execErrno))
  {
    execErrno = 0;
  }
  close(err[0]);
  // Runs before the exec failure is looked at, so the child is reaped in that case too and leaves
  // no zombie. A wait broken off by a signal is repeated.
  while ((waitpid(pid, status, 0) < 0) && (errno == EINTR))
  {
  }
  // On failure the buffer is freed here and *output stays nullptr. On success the caller owns it
  // and frees it with OvFreeMemory.
  if (execErrno != 0)
  {
    OvFreeMemory(text);
    RETURN(rc_not_a_cmd);
  }
  text[used] = 0;
  *output    = text;
  RETURN(rc_ok);
}

// The serial-number lines of hdparm's identification output, printed.
void fddPrintSerialLines(const char *text)
{
  // The search words lack their first letter, so "Serial" and "serial" both match. Lines with
  // "nvalid" or "enied" pass as well, which lets the user see why no number came back.
  const char *line = text;

  while ((line != nullptr) && (*line != 0))
  {
    const char *end = strchr(line, '\n');
    // A line is cut to 511 bytes for the search and the display, but the step to the next line
    // uses the real line end, so the rest of a long line is not taken for a new one.
    size_t      len = (end != nullptr) ? (size_t)(end - line) : strlen(line);
    char        buf[512];
    size_t      keep = (len < sizeof(buf) - 1) ? len : sizeof(buf) - 1;

    memcpy(buf, line, keep);
    buf[keep] = 0;
    if ((strstr(buf, "erial") != nullptr) || (strstr(buf, "nvalid") != nullptr) ||
        (strstr(buf, "enied") != nullptr))
    {
      for (char *c = buf; *c != 0; c++)
      {
        *c = OvPrintSafe(*c);
      }
      OvPrint("%s\n", buf);
    }
    line = (end != nullptr) ? end + 1 : nullptr;
  }
}

// Prints one disk's heading and serial lines. A disk that is no block device is reported as such
// and still gives rc_ok; other results mean that hdparm could not be run.
ULONG fddDiskSerialOne(USHORT disk)
{
  QRNDISKINFO *d   = qrnGetDiskInfo(disk);
  const char  *dev = qrnDid2DeviceName(disk);
  struct stat  st;
  char         device[sizeof(pMediaMap[0].device)];
  char        *argv[4];
  char        *output = nullptr;
  int          status = 0;
  ULONG        rc;

  ENTER();
  OvPrint("Disk %2hu = %-12.12s : ", disk, (d != nullptr) ? d->unixdev : dev);
  if ((dev == nullptr) || (stat(dev, &st) != 0) || !S_ISBLK(st.st_mode))
  {
    OvPrint("not a block device, no serial number available\n");
    RETURN(rc_ok);
  }
  // The argument vector wants writable char pointers, so the name goes into a local buffer as
  // large as the media map's device field.
  OvCopy(device, dev, sizeof(device));
  argv[0] = (char *)"hdparm";
  argv[1] = (char *)"-i";
  argv[2] = device;
  argv[3] = nullptr;
  rc = fddRunCaptured(argv, &output, &status);
  if (rc == rc_not_a_cmd)
  {
    OvPrint("the 'hdparm' program is not available\n");
    RETURN(rc);
  }
  if (rc != rc_ok)
  {
    OvPrint("the 'hdparm' program could not be started\n");
    RETURN(rc);
  }
  OvPrint("\n");
  // The exit status from hdparm is not examined; what it printed, error text included, is what the
  // user gets to see.
  fddPrintSerialLines(output);
  OvFreeMemory(output);
  RETURN(rc_ok);
}

// Display of sector 0 and the extended chain from it; 207 for a loop or a
// refused backward link, 246 for a sector in the chain that is no table.
ULONG fddWalkChain()
{
  BYTE  type          = 0;
  ULN64 current       = 0;
  ULN64 firstBack     = 0;
  BOOL  haveFirstBack = FALSE;
  ULONG rc;

  ENTER();
  rc = qrnReadAnDisplay(0, 0, &type);
  // Each qrnReadAnDisplay is expected to leave the next table's sector in nav.down, with 0 ending
  // the chain. An abort by the user ends the walk with rc_ok.
  while ((rc == rc_ok) && (nav.down != 0) && !OvAbort())
  {
    ULN64 next = nav.down;
    BYTE  kind = type & 0x7F;

    if ((kind == FDD_TYPE_MBR) || (kind == FDD_TYPE_EBR))
    {
      qrnX10("\nLink to next  EBR : ", next, ansi[14], "\n");
    }
    // A sector linking to itself is neither forward nor backward, so the test below would miss it
    // and the walk would not end.
    if (next == current)
    {
      OvPrint("\nERROR: links to same EBR sector, forming illegal logical loop!\n");
      rc = rc_invalid_data;
      break;
    }
    // A loop over several sectors has to go backward somewhere, so checking the backward links is
    // enough. Example: 0, 1000, 5000, 3000, 5000. The first step back to 3000 is warned about,
    // remembered and followed; the second one to 3000 matches firstBack and stops the walk.
    if (next < current)
    {
      if (haveFirstBack && (next == firstBack))
      {
        OvPrint("\nERROR: links BACK to earlier EBR, forming illegal logical loop!\n");
        rc = rc_invalid_data;
        break;
      }
      OvPrint("\nWARNING: links BACK to an earlier EBR sector, illegal order!\n");
      if (!haveFirstBack)
      {
        haveFirstBack = TRUE;
        firstBack     = next;
      }
      else if (qrna->batch || OvBatchMode())
      {
        rc = rc_invalid_data;
        break;
      }
      else if (!OvConfirm(FDD_HELP_BACKLINK,
                          "Next EBR at 0x0%llX is a BACKWARD link from the current EBR 0x0%llX\n\n"
                          "Do you want to follow the link anyway, risking a logical loop ? [Y/N] : ",
                          (unsigned long long)next, (unsigned long long)current))
      {
        rc = rc_invalid_data;
        break;
      }
    }
    // Cleared so that the previous sector's type cannot be judged in place of this one's.
    type = 0;
    rc   = qrnReadAnDisplay(next, 0, &type);
    if (rc != rc_ok)
    {
      break;
    }
    current = next;
    kind    = type & 0x7F;
    // The sector has been displayed by now. Setting rc ends the loop through its condition, so the
    // links of a sector that is no table are not followed.
    if ((kind != FDD_TYPE_MBR) && (kind != FDD_TYPE_EBR))
    {
      OvPrint("\nShown sector type : %s", ansi[3]);
      qrnShowSectorType(type);
      OvPrint(" is unexpected, should be MBR or EBR!\n");
      rc = rc_st_mismatch;
    }
  }
  RETURN(rc);
}

}

// Gives the chosen PID, or 0 when the user cancels. Where no choice can be offered (no partitions,
// no desktop, no memory, no list) the answer is 1, so callers have to check that this partition
// exists.
USHORT qrnFdskPickPartition(const char *title, ULONG helpid)
{
  USHORT     count = qrnPartitions();
  OVSELIST  *list  = nullptr;
  char     **texts;
  USHORT     pid   = 1;
  ULONG      answer;

  ENTER();
  if ((count == 0) || (ovwa->desktop == 0))
  {
    RETURN(1);
  }
  // The one extra pointer ends the array for OvSelistFromTxt. It is not set here, so this counts
  // on OvAllocMemory returning cleared memory.
  texts = (char **)OvAllocMemory(count + 1, sizeof(char *));
  if (texts == nullptr)
  {
    RETURN(1);
  }
  for (USHORT i = 0; i < count; i++)
  {
    QRNPARTINFO *p = qrnGetPartInfo((USHORT)(i + 1));

    texts[i] = (char *)OvAllocMemory(1, 96);
    if ((texts[i] != nullptr) && (p != nullptr))
    {
      snprintf(texts[i], 96, " %2.2hu  disk %2hu  %-3.3s %-10.10s %-20.20s", p->id, p->disknr, p->drive,
               p->fsform, p->descr);
    }
  }
  if ((OvSelistFromTxt(texts, FALSE, FALSE, &list) == rc_ok) && (list != nullptr))
  {
    OVRECT pos = {2, 2, 70, 12};

    for (ULONG i = 0; (i < list->count) && (i < count); i++)
    {
      // List index 0 stands for PID 1. PID 3 is stored as 0x10003 and turned back into 3 after the
      // dialog, so it cannot be mixed up with a dialog code such as OVW_DLG_CANCEL.
      list->items[i]->value = FDD_BROWSE_VALUE + i + 1;
    }
    answer = ovwListBox(OVW_DESKTOP, OVW_DESKTOP, &pos, title, "", helpid, 0, 0, 0, list);
    if ((answer > FDD_BROWSE_VALUE) && (answer <= FDD_BROWSE_VALUE + count))
    {
      pid = (USHORT)(answer - FDD_BROWSE_VALUE);
    }
    else if (answer == OVW_DLG_CANCEL)
    {
      pid = 0;
    }
    (void)ovSelDestroy(&list);
  }
  // Frees all texts on every path from here, also when no list could be built.
  for (USHORT i = 0; i < count; i++)
  {
    OvFreeMemory(texts[i]);
  }
  OvFreeMemory(texts);
  RETURN(pid);
}

namespace
{
USHORT fddPickPartition()
{
  return qrnFdskPickPartition(" Select partition to start BROWSING on ", 0);
}
}

ULONG qrnFdskCmdAutoShow()
{
  ENTER();
  if (fddArgc() > 1)
  {
    const char *text = fddArg(1);
    // Twice the permitted length, so that a text cut off by fddArgText still measures as too long
    // below and is refused instead of being stored incomplete.
    char        all[QRN_FDSK_AUTOSHOW_LEN * 2];

    if (strcmp(text, "-") == 0)
    {
      fdsk->autoShowCmd[0] = 0;
    }
    else
    {
      // The whole rest of the line is the command, options included.
      fddArgText(all, sizeof(all));
      if (strlen(all) >= QRN_FDSK_AUTOSHOW_LEN)
      {
        OvPrint("AutoShow command is too long, at most %u characters\n", QRN_FDSK_AUTOSHOW_LEN - 1);
        RETURN(rc_value_error);
      }
      OvCopy(fdsk->autoShowCmd, all, sizeof(fdsk->autoShowCmd));
    }
  }
  // Reached after setting, after clearing with "-" and without parameters, so the command doubles
  // as a query.
  OvPrint("\nAutoShow command  : '%s%s%s'\n", ansi[10], fdsk->autoShowCmd, ansi[OV_ANSI_RESET]);
  RETURN(rc_ok);
}

ULONG qrnFdskCmdApMap()
{
  ENTER();
  if (fddGiven('?'))
  {
    OvPrint("\nDisplay possible Apple-Partition-MAP records in the first disk track\n");
    OvPrint("\n Usage: %s  [-v]\n\n         -v      = Display each record (partition) in detail\n", fddWord());
    RETURN(rc_ok);
  }
  (void)qrnFdskMacPartMap(OvaOptionYes(OVA_SEL_CURRENT, 'v'));
  RETURN(rc_ok);
}

ULONG qrnFdskCmdDiskWalk(BOOL walk)
{
  ULONG         store = qrntGetDefaultStore();
  QRNFSINFO    *sinf;
  const char   *arg   = fddArg(1);
  // atoi gives 0 both for "0" and for text that is no number; the test of the first character
  // below tells them apart.
  USHORT        disk  = (USHORT)atoi(arg);
  ULONG         rc;

  ENTER();
  if (fddGiven('?'))
  {
    OvShowTxt((char **)cmd_walk);
    RETURN(rc_ok);
  }
  // No number given: the store's current disk is used, or disk 1 if it has none. A typed "0" skips
  // this and stays 0.
  if ((disk == 0) && (arg[0] != '0'))
  {
    disk = sti[store].Fsi.disknr;
    if (disk == 0)
    {
      disk = 1;
    }
  }
  // The open file system has to be closed before the store's information is overwritten below,
  // while its own data is still in place.
  if (qrna->FsClose != nullptr)
  {
    (void)qrna->FsClose(0, 0, nullptr, nullptr);
  }
  store = qrntGetDefaultStore();
  sinf  = &sti[store].Fsi;
  // From here the store stands for a whole disk: no partition entry, no partition id, no drive
  // letter and FDISK as its mode.
  sinf->p      = nullptr;
  sinf->disknr = disk;
  sinf->partid = 0;
  OvCopy(sinf->drive, "--", sizeof(sinf->drive));
  OvCopy(sinf->mode, "FDISK", sizeof(sinf->mode));
  (void)qrnFdskInit();

  // The second argument is FALSE when this disk's geometry message was told before, so it is not
  // repeated. The third asks for a reread and is TRUE for "-r" but not for "-r-".
  rc = qrnSelectDisk(disk, !qrnToldOnce(qrnGeoToldKey(disk)), fddGiven('r') && OvaOptionYes(OVA_SEL_CURRENT, 'r'));
  if (rc == rc_ok)
  {
    store = qrntGetDefaultStore();
    // Applied after the disk is selected and before anything is displayed. "-R" passes TRUE and
    // "-R-" passes FALSE, which forces read-write.
    if (fddGiven('R'))
    {
      (void)qrntSetReadOnly(store, TRUE, OvaOptionYes(OVA_SEL_CURRENT, 'R'));
    }
    if (!walk)
    {
      QRNDISKINFO *d = qrnGetDiskInfo(disk);

      if (d != nullptr)
      {
        qrnShowDiskWarnings(d, 0xFFFFFFFF);
        // A large floppy is handled as a file system and not as a partitioned disk. The FDISK mode
        // set above is blanked before qrntInitFileSystem runs, and no MBR is shown.
        if ((d->flags & QRN_DF_LARGEFLOP) != 0)
        {
          sti[store].Fsi.mode[0] = 0;
          rc = qrntInitFileSystem();
        }
        else if (!fddGiven('q'))
        {
          BYTE type = 0;

          (void)qrntDiskGeometry(store, 0, 0, 0, 0, 0, FALSE, TRUE);
          rc = qrnReadAnDisplay(0, 0, &type);
        }
      }
    }
    else
    {
      rc = fddWalkChain();
    }
  }
  // Brought up to date after a failed selection as well.
  qrna->qrn_number = qrnGetDiskCount(FALSE);
  RETURN(rc);
}

ULONG qrnFdskCmdDiskList()
{
  USHORT disks = qrnPartitionableDisks();

  ENTER();
  for (USHORT disk = 1; disk <= disks; disk++)
  {
    QRNDISKINFO *d = qrnGetDiskInfo(disk);
    char         line[256];
    USHORT       bps;
    ULN64        mib;

    // Skipped disks keep their number, so the list can have gaps and each number shown remains
    // usable in other commands.
    if ((d == nullptr) || !qrnDiskAccessible(disk))
    {
      continue;
    }
    // A disk without a known sector size is counted with 512 bytes, as 0 would show it with no
    // size.
    bps = (d->bpsector != 0) ? d->bpsector : 512;
    // Whole MiB are taken first and divided for display: 1953525168 sectors of 512 bytes give
    // 953869 MiB, shown as 931.51 GiB.
    mib = (d->sectors * bps) >> 20;
    snprintf(line, sizeof(line), "%2hu = %s disk %-12.12s %-20.20s  Size: %8.2lf GiB%s", disk, d->pstyle,
             d->unixdev, d->pdescr, (double)mib / 1024.0, (d->removable != 0) ? " (removable)" : "");
    qrnGuiStdMessage(line);
  }
  RETURN(rc_ok);
}

ULONG qrnFdskCmdDiskSerial()
{
  USHORT first;
  USHORT last = 0;
  ULONG  rc   = rc_ok;

  ENTER();
  if (fddGiven('?') || (fddArgc() < 2))
  {
    OvPrint("\nShow disk serial info for disk(s) when available\n");
    OvPrint("\n Usage: %s  disk | . | *\n", fddWord());
    RETURN(rc_ok);
  }
  // The spec becomes a range from first to last; a last of 0 marks it as invalid.
  first = qrnParseDiskSpec(fddArg(1), &last);
  if (last == 0)
  {
    OvPrint("Disknr is invalid : %u\n", (ULONG)first);
    RETURN(rc_ok);
  }
  OvPrint("\n");
  // After 0xFFFF the USHORT wraps to 0. The test against first catches this for a skipped disk,
  // which bypasses the break below, provided first is at least 1.
  for (USHORT disk = first; (disk >= first) && (disk <= last); disk++)
  {
    if ((qrnGetDiskInfo(disk) == nullptr) || !qrnDiskAccessible(disk))
    {
      continue;
    }
    rc = fddDiskSerialOne(disk);
    if (disk == 0xFFFF)
    {
      break;
    }
  }
  OvPrint("\n");
  RETURN(rc);
}

ULONG qrnFdskCmdAttach()
{
  ULONG       geoCode = fddLongCode("geocalc");
  int         argc    = fddArgc();
  BOOL        ok;
  ULONG       rc;

  ENTER();
  // The options p, i and v exclude each other, and "-i" allows no further arguments. A conflict
  // leads to the usage below.
  ok = OvaMutualX(OVA_SEL_CURRENT, FALSE, "piv", "", nullptr) &&
       OvaMutualX(OVA_SEL_CURRENT, argc > 1, "i", "with further arguments", nullptr);
  // A lone "?" asks for the usage too; as a size it would make a memory disk
  // of whatever the text converts to.  "-m ? heads sectors" stays the
  // internal form that sizes the disk later.
  if (!ok || fddGiven('?') || ((argc == 2) && !fddGiven('m') && (strcmp(fddArg(1), "?") == 0)) ||
      (fddGiven('i') && (OvaOptionStr(OVA_SEL_CURRENT, 'i', nullptr, "")[0] == 0)))
  {
    OvPrint("\nAttach a new partitionable medium (Quarn 'disk' object)\n\n");
    OvPrint(" Usage: %s  [-i:'file' | -m | -p:device [descr]] | PDxFile | size [Heads [Sects [Bps]]]\n\n"
            "   -i:'file'  = Attach an image file: RAW, compressed .IMZ or .VDI\n"
            "   -m         = Attach a memory disk (the default)\n"
            "   -p:device  = Attach a disk or other device by its name\n"
            "   -o-        = Do NOT open the new disk, show the partitions of all disks\n\n"
            "   descr      = Description of the device, with -p only\n"
            "   PDxFile    = Partition-information file used as template for a memory disk\n"
            "   size       = Memory disk size in MiB, or cylinders with ',c'\n"
            "   Heads      = Number of heads,         default 255\n"
            "   Sects      = Sectors per track,       default 63\n"
            "   Bps        = Bytes per sector, 512 times a power of two, default 512\n\n", fddWord());
    RETURN(rc_ok);
  }
  // "-p" is looked at first, then "-i"; all else, with or without "-m", makes a memory disk.
  if (fddGiven('p'))
  {
    const char *device = OvaOptionStr(OVA_SEL_CURRENT, 'p', nullptr, "");

    if ((device[0] == 0) || !qrnUxDeviceExists(device, FALSE))
    {
      OvPrint("\nDevice '%s' does not exist or is not accessible!\n", device);
      RETURN(rc_file_not_found);
    }
#ifndef _WIN32
    struct stat st;

    // a character device, a file or a folder read as a disk shows garbage as
    // partitions and takes writes meant for one; images go through -i:
    if ((stat(device, &st) == 0) && !S_ISBLK(st.st_mode))
    {
      OvPrint("\nDevice '%s' is no block device: not attached as a physical disk%s\n", device,
              S_ISREG(st.st_mode) ? ", attach an image file with -i:" : "");
      RETURN(rc_invalid_drive);
    }
#endif
    rc = qrnAddMediaMapping(QRNM_PHYS, 0, 0, device, fddArg(1), TRUE);
  }
  else if (fddGiven('i'))
  {
    rc = qrnmCreateImageDisk(OvaOptionStr(OVA_SEL_CURRENT, 'i', nullptr, ""));
  }
  else
  {
    // argc still counts the command word, so a plain size arrives as argc 2.
    rc = qrnmCreateMemoryDisk((ULONG)argc, fddArg(1), fddArg(2), fddArg(3), fddArg(4));
  }
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  // the disks are read here, by the listing and by the walk: each
  // partition's start is read once for all three, and what one reading
  // told is not told again by the next
  struct Keep
  {
    // As an object with a destructor, both scopes are closed on each way out of the function, and
    // they also cover the commands run by qrntMultiCommand below.
    Keep()
    {
      qrnKeepPartPeeks(TRUE);
      qrnTellOnceScope(TRUE);
    }
    ~Keep()
    {
      qrnTellOnceScope(FALSE);
      qrnKeepPartPeeks(FALSE);
    }
  } keep;

  (void)qrnReadDiskInfo((USHORT)0);
  // Only "-o-" takes the other branch; a plain "-o" acts like the default and opens the disk.
  if (!fddGivenNo('o'))
  {
    // Counted after the reread, so that it includes the new disk, which is taken to be the last
    // one.
    USHORT count = qrnGetDiskCount(FALSE);
    char   cmd[QRN_CMD_SIZE];
    char   sep   = (qrna->separator[0] != 0) ? qrna->separator[0] : '#';

    // With 3 disks and separator '#' the text is "part -g -d:3#disk -q -w-  3": list that disk's
    // partitions, then select it quietly. "-geocalc-" is handed on only when it was given switched
    // off.
    snprintf(cmd, sizeof(cmd), "part -g -d:%hu%cdisk -q -w- %s %hu", count, sep,
             ((geoCode != 0) && fddGivenNo(geoCode)) ? " -geocalc-" : "", count);
    rc = qrntMultiCommand(cmd, 0, FALSE, FALSE, TRUE);
  }
  else
  {
    // The disk stays unopened; the flag leaves the display to the AutoShow handling.
    fdsk->autoShowPending = 1;
  }
  RETURN(rc);
}

ULONG qrnFdskCmdDetach()
{
  // Disk 0 means all disks for qrnmDetachMedium. It is reached through "*" alone: a typed 0 is
  // refused below, and an empty disk list stops "-l" and "-a" first.
  BOOL   last = fddGiven('l') || fddGiven('a');
  USHORT disk = 0;
  ULONG  rc;

  ENTER();
  if (fddGiven('?') || ((fddArgc() < 2) && !last))
  {
    OvPrint("Detach mapped partitionable medium\n\n");
    OvPrint(" Usage: %s  [disk | * | -l]\n\n  disk = Quarn id of DISK to detach\n"
            "  *    = Detach ALL disks\n  -l   = Detach LAST disk\n", fddWord());
    RETURN(rc_ok);
  }
  if (last)
  {
    disk = qrnGetDiskCount(FALSE);
    if (disk == 0)
    {
      OvPrint("\nNo disk to detach\n");
      RETURN(rc_not_found);
    }
  }
  else if (strcmp(fddArg(1), "*") != 0)
  {
    if (!fddDiskNumber(fddArg(1), &disk) || (disk == 0))
    {
      OvPrint("Disknr is invalid : %s\n", fddArg(1));
      RETURN(rc_value_error);
    }
  }
  OvPrint("\n");
  rc = qrnmDetachMedium(disk, 1);
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  (void)qrnReadDiskInfo((USHORT)0);
  RETURN(rc_ok);
}

ULONG qrnFdskCmdBrowse()
{
  // Handed to qrnParsePartSpec as the disk to which the given partition spec relates.
  USHORT       disk = sti[qrntGetDefaultStore()].Fsi.disknr;
  QRNPARTINFO *p    = nullptr;
  USHORT       pid;
  char         spec[16];
  char         cmd[QRN_CMD_SIZE];
  const char  *given;

  ENTER();
  if (fddGiven('?'))
  {
    OvPrint("\nStart a file/directory browse from a partition to be selected\n");
    OvPrint("\n Usage: %s  [pid  [path]]\n\n         pid   = Quarn ID for partition to browse, default 1\n"
            "         path  = Optional PATH from root, to start browse with\n\n"
            "         -P    = Force partition selection dialog\n", fddWord());
    RETURN(rc_ok);
  }
  if (fddGiven('P') || fddGiven('!') || (fddArgc() < 2))
  {
    USHORT picked = fddPickPartition();

    // Cancelling is no error: nothing has been opened so far and the command ends with rc_ok.
    if (picked == 0)
    {
      RETURN(rc_ok);
    }
    snprintf(spec, sizeof(spec), "%hu", picked);
    given = spec;
  }
  else
  {
    given = fddArg(1);
  }
  // Also checks the number from the dialog, which can be the fallback 1 with no partition behind
  // it.
  pid = qrnParsePartSpec(given, disk, &p);
  if (pid == 0)
  {
    OvPrint("Partition '%s' not found\n", given);
    RETURN(rc_not_found);
  }
  if (pid == QRN_ALL_PARTS)
  {
    OvPrint("Multiple partitions (%s) not supported!\n", given);
    RETURN(rc_cmd_failed);
  }
  snprintf(cmd, sizeof(cmd), "part -q %hu", pid);
  OvPrint("Open for browsing : %s%s%s\n", ansi[10], cmd, ansi[OV_ANSI_RESET]);
  (void)qrntMultiCommand(cmd, 0, FALSE, FALSE, TRUE);
  if (fddArgc() > 2)
  {
    // The path goes back to the parser as one quoted item, whatever it holds.
    char quoted[QRN_CMD_SIZE];

    // The path is wrapped in double quotes below, so one inside it would end the item early and
    // the rest would be parsed as further arguments.
    if (strchr(fddArg(2), '"') != nullptr)
    {
      OvPrint("A path with a double quote in it can not be browsed: '%s'\n", fddArg(2));
      RETURN(rc_value_error);
    }
    // For the path "My Docs" the new command is: browse "My Docs". The quotes keep it one
    // argument.
    snprintf(quoted, sizeof(quoted), "browse \"%s\"", fddArg(2));
    (void)OvaReParseCommand(quoted);
  }
  else
  {
    (void)OvaReParseCommand("browse / -P");
  }
  // The browse does not run here: the parsed command has been replaced by the new one, and
  // rc_pending tells the caller that it is still to be carried out.
  RETURN(rc_pending);
}
