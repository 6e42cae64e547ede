// Image commands of the generic set: opening image files for analysis or
// browsing, the fronts of the disk-image subsystem's image, restore and
// information commands, and enlarging a raw virtual-machine disk image.
//
// Most of them build another command and run it; a file name pasted into
// such a command is quoted so that it stays one argument.
#include "command/gencmds.h"

#include "command/command.h"
#include "command/imgrab.h"
#include "command/modeselect.h"
#include "image/imgcmd.h"
#include "image/imzformat.h"
#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/files.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/paths.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/identify.h"
#include "partition/position.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/sectorio.h"
#include "store/geometry.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "store/uicalls.h"
#include "tools/wipe.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace
{
constexpr ULN64 IMG_DEFAULT_SPLIT = 1331200;      // 650 MiB of 512-byte sectors
constexpr ULONG IMG_PROGRESS_FULL = 53;           // bar, counters and summary lines
constexpr ULONG IMG_TEST_WAIT     = 2000;

// Given, and not given with NO: the options that default to on.
BOOL imgDefaultOn(ULONG code)
{
  return !qrnGenOption(code) || OvaOptionYes(OVA_SEL_CURRENT, code);
}

BOOL imgGivenNo(ULONG code)
{
  return qrnGenOption(code) && !OvaOptionYes(OVA_SEL_CURRENT, code);
}

// An argument that names a file to open directly, rather than a folder or
// a wildcard for the selection dialog.  Any first byte the host's file
// system takes starts a file name ("./x.img", "../d/x.img", UTF-8 names),
// as for attach -i:; "." and ".." name folders.
BOOL imgDirectName(const char *name)
{
  size_t len = strlen(name);

  if ((len == 0) || (strpbrk(name, "*?") != nullptr) || (name[len - 1] == QRNG_PATHSEP))
  {
    return FALSE;
  }
  return (strcmp(name, ".") != 0) && (strcmp(name, "..") != 0);
}

// Argument n as a file name with this build's separators.
void imgFileName(int n, char *name, size_t size)
{
  OvCopy(name, qrnGenArg(n), (int)size);
  for (char *p = name; *p != 0; p++)
  {
    if (*p == QRNG_OTHERSEP)
    {
      *p = QRNG_PATHSEP;
    }
  }
}

// Where an image is unpacked to: argument 2, or else the image's own name
// without its extension.
static void imgTargetName(char *dest, size_t size)
{
  if (qrnGenArgc() > 2)
  {
    imgFileName(2, dest, size);
  }
  else
  {
    imgFileName(1, dest, size);
    (void)OvStripExtension(dest);
  }
}

// The default extension goes on only when the name as given does not exist.
void imgDefaultExtension(char *name, const char *ext)
{
  struct stat st;

  // anything of that name is what was meant: a folder or FIFO is refused
  // by the open, not taken for a missing image of another name
  if (stat(name, &st) != 0)
  {
    (void)OvFnameExtension(name, ext);
  }
}

ULONG imgRun(const char *cmd)
{
  char text[QRN_CMD_SIZE];

  OvCopy(text, cmd, sizeof(text));
  return qrnMultiCommand(text, 0, TRUE, FALSE, TRUE);
}

// Formats a command around one or two quoted names; FALSE when a name
// cannot be quoted safely or the command does not fit.
BOOL imgQuotedCommand(char *cmd, size_t size, const char *fmt, const char *name1,
                      const char *name2 = nullptr, const char *tail = "")
{
  char q1 = '\'';
  char q2 = '\'';
  int  len;

  if (!qrnGenQuotableName(name1, &q1) || ((name2 != nullptr) && !qrnGenQuotableName(name2, &q2)))
  {
    return FALSE;
  }
  if (name2 == nullptr)
  {
    len = snprintf(cmd, size, fmt, q1, name1, q1, tail);
  }
  else
  {
    len = snprintf(cmd, size, fmt, q1, name1, q1, q2, name2, q2, tail);
  }
  if ((len < 0) || ((size_t)len >= size))
  {
    OvPrint("\nFile name too long for a command: '%s'\n", name1);
    return FALSE;
  }
  return TRUE;
}

// Whether the image's first sectors hold a partition table or map (MBR,
// GPT, Apple map): opened with im it is one object, which attach would
// split into its partitions.
static BOOL imgHoldsPartitionTable(ULONG store)
{
  USHORT bps   = qrntGetSectorSize(store);
  ULONG  count = (bps >= 2048) ? 2 : (4096 / ((bps != 0) ? bps : 512));
  ULONG  done  = 0;
  BOOL   table = FALSE;

  if ((bps < 512) || (qrntRawDiskSize(store) < count))
  {
    return FALSE;
  }
  BYTE *buf = (BYTE *)OvAllocMemory(count, bps);
  if (buf == nullptr)
  {
    return FALSE;
  }
  if ((qrntPsnReadCount(store, 0, count, &done, buf) == rc_ok) && (done == count))
  {
    BOOL apm = (buf[0] == 'E') && (buf[1] == 'R') &&
               (((buf[512] == 'P') && (buf[513] == 'M')) || ((count * bps > 2049) && (buf[2048] == 'P') && (buf[2049] == 'M')));
    BOOL gpt = (memcmp(buf + bps, "EFI PART", 8) == 0);
    BOOL mbr = (buf[510] == 0x55) && (buf[511] == 0xAA) && qrnValidXbrTableEntries(buf) &&
               (strcmp(sti[store].Fsi.mode, "FDISK") == 0);
    table = apm || gpt || mbr;
  }
  OvFreeMemory(buf);
  return table;
}

ULONG imgOpen(const char *word)
{
  ULONG      store = qrntGetDefaultStore();
  QRNFSINFO *sinf  = &sti[store].Fsi;
  char       name[QRN_MAXPATH];
  ULONG      files = 1;
  ULONG      rc;

  ENTER();
  if (qrnGenOption('?'))
  {
    OvPrint("\nOpen specified imagefile, or present available ones\n");
    OvPrint("\n Usage:  %s  [fname | dir] [-R-] [-f-] [-A-] [-e:ext]\n\n", word);
    OvPrint("   fname      = Name of the image file to open\n"
            "   dir        = Directory to select the image from, ending in '%c'\n\n"
            "   -A         = Allow append or delete in a RAW image (default)\n"
            "   -A-        = Do not allow append/delete, keep the image size\n"
            "   -e:'ext'   = Default extension, when the file does not exist as given\n"
            "   -f         = Initialize the detected filesystem mode (default)\n"
            "   -f-        = Do not initialize any filesystem mode\n"
            "   -fs:'fs'   = Force the named filesystem mode\n"
            "   -R         = Open the image read-only (default)\n"
            "   -R-        = Open the image for reading and writing\n"
            "   -RAW       = Force RAW mode, no IMZ or VDI recognition\n", QRNG_PATHSEP);
    RETURN(rc_ok);
  }
  imgFileName(1, name, sizeof(name));
  if ((qrnGenArgc() > 1) && (name[0] == 0))
  {
    OvPrint("\nNo image file name given\n");
    OvPrint("\n Usage:  %s  [fname | dir] [-R-] [-f-] [-A-] [-e:ext]\n", word);
    RETURN(rc_value_error);
  }
  if (!imgDirectName(name))
  {
    if ((ovwa != nullptr) && (ovwa->desktop != 0))
    {
      RETURN(qrntUi.imageSelectDialog(name, 'I', "*"));
    }
    // A script's next command must not land on the image opened before.
    OvPrint("\nImage selection needs the windowed desktop: name the image file, as in '%s FILE'\n", word);
    sinf->p      = nullptr;
    sinf->disknr = 0;
    sinf->partid = 0;
    (void)qrntClose(store);
    OvCopy(sinf->drive, "--", sizeof(sinf->drive));
    RETURN(rc_cmd_failed);
  }
  sinf->p      = nullptr;
  sinf->disknr = 0;
  sinf->partid = 0;
  imgDefaultExtension(name, OvaOptionStr(OVA_SEL_CURRENT, 'e', nullptr, "imz"));
  rc = qrntOpenImageFile(store, name, imgDefaultOn('A'), qrnGenOption(OVA_OPT_RAW), TRUE, &files);
  if (rc != rc_ok)
  {
    if (rc == rc_file_not_found)
    {
      OvPrint("Image file '%s' not found\n", name);
    }
    OvCopy(sinf->drive, "--", sizeof(sinf->drive));
    RETURN(rc);
  }
  if (files > 1)
  {
    OvPrint("\nMulti-file image  : %u files in total\n", files);
  }
  OvCopy(sinf->drive, name, sizeof(sinf->drive));
  if (!imgGivenNo('f'))
  {
    if (qrna->FsClose != nullptr)
    {
      (void)qrna->FsClose(0, 0, nullptr, nullptr);
    }
    sinf->mode[0] = 0;
    rc = qrnInitFileSystem();
  }
  // Read-only unless asked otherwise, whatever the mode selection made of it.
  if (!imgGivenNo('R'))
  {
    (void)qrntSetReadOnly(store, TRUE, TRUE);
  }
  if (imgHoldsPartitionTable(store))
  {
    OvPrint("\nthis image holds a partition table: 'attach -i:%s' reads its partitions\n", name);
  }
  RETURN(rc);
}

ULONG imgBrowse(const char *word)
{
  char name[QRN_MAXPATH];
  char cmd[QRN_CMD_SIZE];
  char kind = 0;

  ENTER();
  if (qrnGenOption('?'))
  {
    OvPrint("\nOpen IMZ compressed partition/volume/disk image, for Browsing\n");
    OvPrint("\n Usage:  %s  [fname | dir] [-e:ext]\n\n", word);
    OvPrint("   fname      = Name of the IMZ image file to browse\n"
            "   dir        = Directory to select the image from, ending in '%c'\n\n"
            "   -e:'ext'   = Default extension, when the file does not exist as given\n\n"
            "   For a partitioned-disk image, Browse will show the FIRST partition\n", QRNG_PATHSEP);
    RETURN(rc_ok);
  }
  imgFileName(1, name, sizeof(name));
  if (!imgDirectName(name))
  {
    RETURN(qrntUi.imageSelectDialog(name, 'Z', OvaOptionStr(OVA_SEL_CURRENT, 'e', nullptr, "imz")));
  }
  imgDefaultExtension(name, OvaOptionStr(OVA_SEL_CURRENT, 'e', nullptr, "imz"));
  if (qrnImageTypeIsImz(name, FALSE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &kind) && (kind == 'r'))
  {
    if (!imgQuotedCommand(cmd, sizeof(cmd), "attach -P- -i:%c%s%c%s", name))
    {
      RETURN(rc_value_error);
    }
    // Nothing to browse when the image did not open: its failure is the result.
    ULONG rc = imgRun(cmd);
    if (rc != rc_ok)
    {
      RETURN(rc);
    }
    (void)OvaReParseCommand("browse 1,r");
  }
  else
  {
    char browse[16];

    if (!imgQuotedCommand(cmd, sizeof(cmd), "im %c%s%c%s", name))
    {
      RETURN(rc_value_error);
    }
    ULONG rc = imgRun(cmd);
    if (rc != rc_ok)
    {
      RETURN(rc);
    }
    snprintf(browse, sizeof(browse), "browse %c", QRNG_PATHSEP);
    (void)OvaReParseCommand(browse);
  }
  RETURN(rc_pending);
}

ULONG imgVdi(const char *word)
{
  char name[QRN_MAXPATH];
  char cmd[QRN_CMD_SIZE];

  ENTER();
  if (qrnGenOption('?'))
  {
    OvPrint("\nOpen VDI, static/dynamic/snapshot VirtualBox disk image\n");
    OvPrint("\n Usage:  %s  [fname | dir] [-e:ext]\n\n", word);
    OvPrint("   fname      = Name of the VDI file, attached as a disk\n"
            "   dir        = Directory to select the image from, ending in '%c'\n\n"
            "   -e:'ext'   = Default extension, when the file does not exist as given\n", QRNG_PATHSEP);
    RETURN(rc_ok);
  }
  imgFileName(1, name, sizeof(name));
  if (!imgDirectName(name))
  {
    char filter[40];

    snprintf(filter, sizeof(filter), "*.%s", OvaOptionStr(OVA_SEL_CURRENT, 'e', nullptr, "vdi"));
    RETURN(qrntUi.imageSelectDialog(name, 'B', filter));
  }
  imgDefaultExtension(name, OvaOptionStr(OVA_SEL_CURRENT, 'e', nullptr, "vdi"));
  if (!imgQuotedCommand(cmd, sizeof(cmd), "attach -P- -i:%c%s%c%s", name))
  {
    RETURN(rc_value_error);
  }
  RETURN(imgRun(cmd));                        // the attach reports its own failure
}

ULONG imgRaw2Imz(const char *word)
{
  ULONG store = qrntGetDefaultStore();
  char  source[QRN_MAXPATH];
  char  dest[QRN_MAXPATH];
  char  tail[64] = "";
  char  cmd[QRN_CMD_SIZE];

  ENTER();
  if (qrnGenOption('?') || (qrnGenArgc() < 2))
  {
    OvPrint("\nCreate a compressed imagefile (IMZ) from a RAW image or other file\n\n"
            " Usage:  %s   RAW-filename  [IMZ-filename]\n\n", word);
    OvPrint("   RAW-filename = Name of the RAW image file, default extension '.img'\n"
            "   IMZ-filename = Base name of the IMZ file(s), default the RAW name\n\n"
            "   -m[:mcs]     = Maximum size per image file, default 650 MiB\n"
            "   -M           = Prompt for a media change after each file\n"
            "   -!           = Use a dialog to specify image file and options\n");
    RETURN(rc_ok);
  }
  imgFileName(1, source, sizeof(source));
  (void)OvFnameExtension(source, "img");
  if (!OvFileExists(source))
  {
    OvPrint("\nRAW image file '%s' not found ...\n", source);
    RETURN(rc_not_found);
  }
  imgTargetName(dest, sizeof(dest));
  if (qrnGenOption('!'))
  {
    strcat(tail, " -!");
  }
  if (qrnGenOption('M'))
  {
    strcat(tail, " -M");
  }
  if (qrnGenOption('m'))
  {
    ULN64 sectors = IMG_DEFAULT_SPLIT;
    ULN64 mib;

    (void)qrnOptionSizeSectors('m', store, 'm', IMG_DEFAULT_SPLIT, &sectors);
    mib = (sectors * qrntGetSectorSize(store)) >> 20;
    snprintf(tail + strlen(tail), sizeof(tail) - strlen(tail), " -m:%u", (unsigned)mib);
  }
  if (!imgQuotedCommand(cmd, sizeof(cmd), "image %c%s%c -I:%c%s%c -z%s", dest, source, tail))
  {
    RETURN(rc_value_error);
  }
  RETURN(imgRun(cmd));
}

ULONG imgImz2Raw(const char *word)
{
  char  source[QRN_MAXPATH];
  char  dest[QRN_MAXPATH];
  char  cmd[QRN_CMD_SIZE];
  ULONG rc;

  ENTER();
  if (qrnGenOption('?') || (qrnGenArgc() < 2))
  {
    OvPrint("\nCreate uncompressed (RAW) imagefile from an IMZ compressed one\n\n"
            " Usage:  %s   IMZ-filename  [RAW-filename]\n\n", word);
    OvPrint("   IMZ-filename = Name of the IMZ image file, default extension '.imz'\n"
            "   RAW-filename = Name of the RAW file, default the IMZ name with '.img'\n\n"
            "   -!           = Use a dialog to specify image file and options\n");
    RETURN(rc_ok);
  }
  imgFileName(1, source, sizeof(source));
  (void)OvFnameExtension(source, "imz");
  if (!qrnGenOption('!') && !OvFileExists(source))
  {
    OvPrint("\nCompressed image file '%s' not found ...\n", source);
    RETURN(rc_not_found);
  }
  imgTargetName(dest, sizeof(dest));
  (void)OvFnameExtension(dest, "img");
  // Quote-check the names before a file is created for them.
  if (!imgQuotedCommand(cmd, sizeof(cmd), "restore %c%s%c -I:%c%s%c -S%s", source, dest,
                        qrnGenOption('!') ? " -!" : ""))
  {
    RETURN(rc_value_error);
  }
  BOOL existed = OvFileExists(dest);

  if (OvCreateEmptyFile(dest, !qrna->batch) != rc_ok)
  {
    RETURN(rc_ok);                            // not created, or the old file kept
  }
  // The raw file is the output the user asked for, the IMZ is only read:
  // -R protects disks and images, not this new file.
  ULN64 readOnly = qrna->readOnly;

  qrna->readOnly = 0;
  rc = imgRun(cmd);
  qrna->readOnly = readOnly;
  (void)imgRun("close");
  // A refused or failed conversion that wrote nothing leaves no file
  // behind; what a damaged IMZ still gave is kept.
  ULN64 written = 0;

  if ((rc != rc_ok) && !existed && (!OvFileSize(dest, &written) || (written == 0)))
  {
    (void)remove(dest);
  }
  RETURN(rc);
}

ULONG imgInfo(const char *word)
{
  char name[QRN_MAXPATH];

  ENTER();
  if (qrnGenOption('?') || (qrnGenArgc() < 2))
  {
    OvPrint("\nDisplay information from an (IMZ compressed) imagefile\n\n"
            " Usage:  %s   filename\n\n   filename  = Filename of inputfile\n", word);
    RETURN(rc_ok);
  }
  imgFileName(1, name, sizeof(name));
  if (!OvFileExists(name))                 // an incomplete image's own suffix stays as given
  {
    (void)OvFnameExtension(name, "imz");
  }
  if (!OvFileExists(name))
  {
    OvPrint("\nCompressed image file '%s' not found ...\n", name);
    RETURN(rc_not_found);
  }
  struct stat st{};

  // A FIFO would block the open until a writer comes; a device is no image file.
  if ((stat(name, &st) == 0) && !S_ISREG(st.st_mode))
  {
    OvPrint("Not an image file : '%s' is not a regular file\n", name);
    RETURN(RC_BAD_DIR_COMPONENT);
  }
  RETURN(qrnImageInfoDisplay(name));
}

ULONG imgExpandUsage(const char *word)
{
  OvPrint("\nExpand SVISTA standard (RAW) imagefile to a larger size\n\n"
          " Usage: %s  filename  newSize  [geoHead  [geoSect]]\n\n", word);
  OvPrint("   filename = Name of the RAW image file, default extension '.hdd'\n"
          "   newSize  = New size in MiB, GiB with ',g' or cylinders with ',c'\n"
          "   geoHead  = Number of heads for the geometry, default 255\n"
          "   geoSect  = Sectors per track for the geometry, default 63\n\n"
          "   -t       = Test mode, show the result but do not expand\n"
          "   -z-      = Write the new last sector only, no zeroes in between\n");
  OvPrint("\n Use the '-q -G' switches to suppress normal output, and enable\n"
          " error messages and a percentage progress on STDOUT, to drive\n"
          " a GUI frontend progress indicator.  Example invocation:\n\n"
          " %s -q -G %s x:%cvmfile.hdd 3,g\n",
          (qrna->exeName != nullptr) ? qrna->exeName : QrnExecutableName, word, QRNG_PATHSEP);
  return rc_ok;
}

ULONG imgExpand(const char *word)
{
  static const BYTE zeros[16] = {};
  ULONG       store;
  char        cmd[QRN_CMD_SIZE];
  ULONG       heads;
  ULONG       secs;
  QRNSIZESPEC spec = qrnSizeSpecTemplate;
  ULN64       oldSize;
  ULN64       newSize;
  ULONG       rc;

  ENTER();
  if ((qrnGenArgc() < 3) || (strcmp(qrnGenArg(1), "?") == 0) || qrnGenOption('?'))
  {
    RETURN(imgExpandUsage(word));
  }
  // Writable and without a mode: the image is only a sector container here.
  if (!imgQuotedCommand(cmd, sizeof(cmd), "im -f- -R- -e:'hdd' %c%s%c%s", qrnGenArg(1)))
  {
    RETURN(rc_value_error);
  }
  rc = imgRun(cmd);
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  store = qrntGetDefaultStore();
  heads = (ULONG)qrnGetMcsNumber(qrnGenArg(3), 0);
  secs  = (ULONG)qrnGetMcsNumber(qrnGenArg(4), 0);
  if (heads == 0)
  {
    heads = qrntGeoHeads(store);
  }
  if (secs == 0)
  {
    secs = qrntGeoSectors(store);
  }
  QRNGEOINFO *geo = qrnGetDiskGeoInfo(sti[store].DiskId);

  if ((geo != nullptr) && (sti[store].DiskId != 0))
  {
    OvCopy(geo->forcedBy, "SVISTA expand", 13);
  }
  qrnParseCylinderSize(qrnGenArg(2), heads, secs, 512, &spec);
  newSize = spec.value * heads * secs;
  oldSize = qrntGetLogicalSize(store);
  if (newSize <= oldSize)
  {
    RETURN(rc_value_error);
  }
  rc = qrntDiskGeometry(store, qrntLSN2Psn(store, 0), (ULONG)spec.value, heads, secs, 0, FALSE, TRUE);
  OvPrint("\nExpanding image to: ");
  qrnSz64Bps("", newSize, qrntGetSectorSize(store), "");
  OvPrint("  Please wait ...\n\n");
  if (qrnGenOption('t') || qrnGenOption(OVA_OPT_TEST))
  {
    OvPrint("Just testing!\n");
    OvSleepMsec(IMG_TEST_WAIT);
    rc = rc_ok;
  }
  else if (imgGivenNo('z'))
  {
    rc = qrnWipeArea(newSize - 1, 1, 0, "", FALSE, zeros, sizeof(zeros));
  }
  else
  {
    rc = qrnWipeArea(oldSize, newSize - oldSize, IMG_PROGRESS_FULL, "Expanding SVISTA", FALSE,
                     zeros, sizeof(zeros));
  }
  OvPrint("\nFinished.\n");
  RETURN(rc);
}
}

ULONG qrnImgCommand(ULONG code, const char *word)
{
  ULONG rc;

  ENTER();
  switch (code)
  {
    case QRNG_IM:       rc = imgOpen(word);    break;
    case QRNG_IMZ:      rc = imgBrowse(word);  break;
    case QRNG_VDI:      rc = imgVdi(word);     break;
    case QRNG_RAW2IMZ:  rc = imgRaw2Imz(word); break;
    case QRNG_IMZ2RAW:  rc = imgImz2Raw(word); break;
    case QRNG_IMZINFO:  rc = imgInfo(word);    break;

    case QRNG_IMAGE:
    case QRNG_RESTORE:
      rc = qrnImageRestoreCommand(qrnGenArgc(), qrnGenArg(1), qrnGenArg(2), qrnGenArg(3),
                                  code == QRNG_IMAGE);
      break;

    case QRNG_SVEXPAND: rc = imgExpand(word);  break;
    case QRNG_SVGRAB:   rc = qrnvGrabPartitions(); break;
    default:            rc = RC_CMD_UNKNOWN;   break;
  }
  RETURN(rc);
}

ULONG qrnGenImageCommand(ULONG code, const char *word)
{
  return qrnImgCommand(code, word);
}
