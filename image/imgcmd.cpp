// The image, sim, restore, wrim and imzinfo commands behind the generic
// fronts.
#include "image/imgcmd.h"

#include "image/imzcache.h"
#include "image/imzformat.h"
#include "image/imzrestore.h"
#include "image/imzwrite.h"
#include "image/vdi.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/files.h"
#include "lib/optvalue.h"
#include "lib/paths.h"
#include "lib/args.h"
#include "lib/print.h"
#include "lib/timer.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/objtarget.h"
#include "partition/position.h"
#include "partition/readdisks.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/imagecalls.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/store.h"
#include "store/uicalls.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace
{
// Turns the options and arguments of the image commands into calls of the image writer and
// restorer, and describes image files. The command entry selects the object, settles the first
// sector and size, and then opens a dialog or goes on to the save or restore helper. Those helpers
// build the flags, ask for confirmation outside batch mode and start the work. They look up
// options of the current command themselves, so they must run while that command is current.
// Separately, an init function fills the table of calls through which image files are read.
constexpr ULN64 IC_DEFAULT_SPLIT = 1331200;     // sectors per file of -m without a number

const char *imageUsage[] = {
  "",
  "Save specified or current store to an IMAGE file",
  "",
  " Usage: IMAGE filename  [firstsector  [size]] [options]",
  "",
  "   filename    = Name of the imagefile, extension imz or img by default",
  "   firstsector = First sector (in Hex) of area to image, default 0",
  "   size        = Size to write to image as mcs-nr, default whole area",
  "",
  "   -6          = Do NOT use CRC32 data consistency checking (V-6.xx compat)",
  "   -8          = Do NOT use ultra compact 2-byte RLE/SMART  (V-13.x compat)",
  "   -A          = Append to existing imagefile (use with RAW only)",
  "   -b:sectors  = Number of sectors to buffer, the default is to",
  "                 use 256 KiB worth of sectors, at most 2 MiB",
  "   -D[:disk]   = FROM disk, disk number to make an image FROM, 1..max disk",
  "   -F:sector   = First sector of area to image, default 0",
  "   -I[:fname]  = Filename to make an image FROM, img filename",
  "   -L          = Exclude LVM signature area from image (LVM/JFS)",
  "   -M          = Media change prompt after each file (on removables)",
  "   -m[:mcs]    = Maximum size per imagefile as mcs-nr, default 650 MiB",
  "   -P[:pid]    = FROM partition, partition make an image FROM, PID or letter",
  "   -q          = Quiet, display minimal details, progress mostly",
  "   -s:size     = Size to write to image as mcs-nr, default whole area",
  "   -S          = Smart skip unused space in FS or disk (implies '-z')",
  "   -v          = Verbose list every data block while compressing",
  "   -V[:vol]    = FROM volume,  a volume to make an image FROM, driveletter",
  "   -x          = Generate seperate INDEX file for compressed image (BROWSE)",
  "   -z          = Use (LZW/advanced) compression on imagefile   (Quarn .IMZ)",
  "   -!          = Force full dialog, even when sufficient info is specified",
  nullptr};

const char *restoreUsage[] = {
  "",
  "Restore an IMAGE file to specified or current store",
  "",
  " Usage: RESTORE  filename  [firstsector  [size]] [options]",
  "",
  "   filename    = Name of the imagefile, tried as given, then .imz and .img",
  "   firstsector = First sector (in Hex) to restore to, default 0",
  "   size        = Size to restore as mcs-nr, default whole area",
  "",
  "   -b:sectors  = Number of sectors to buffer, for RAW images",
  "   -c          = Compare image data against data in current object",
  "                 stops at first difference found (implies -t)",
  "   -D[:disk]   = TO disk, disk number to restore to, 1..max disk",
  "   -F:sector   = First sector of area to restore to, default 0",
  "   -I[:fname]  = Filename to restore to, img filename",
  "   -L          = Exclude LVM signature area (LVM/JFS)",
  "   -P[:pid]    = TO partition, PID or letter",
  "   -q          = Quiet, display minimal details, progress mostly",
  "   -s:size     = Size to restore as mcs-nr, default whole area",
  "   -S          = Calculate size to restore from the imagefile for RAW,",
  "                 or get size and startsector from header info for IMZ.",
  "   -t | -test  = Test imagefile for VERIFY, do NOT write back",
  "   -v          = Verbose list every data block while restoring",
  "   -V[:vol]    = TO volume, driveletter",
  "   -!          = Force full dialog, even when sufficient info is specified",
  nullptr};

BOOL icOpt(ULONG code)
{
  return OvaGetOption(OVA_SEL_CURRENT, code) != nullptr;
}

void icUsage(const char **lines)
{
  for (int i = 0; lines[i] != nullptr; i++)
  {
    OvPrint("%s\n", lines[i]);
  }
}

// The name given, else with .imz, else with .img; FALSE when none exists.
BOOL icFindImage(const char *given, char *name, size_t size)
{
  snprintf(name, size, "%s", given);
  if (OvFileExists(name))
  {
    return TRUE;
  }
  // The extensions are tried only when the last path part has no dot: "/a.b/disk" leads to
  // "/a.b/disk.imz" and then "/a.b/disk.img", while "disk.old" is not tried any further.
  const char *base = OvGetBaseName(given);
  if (strchr(base, '.') == nullptr)
  {
    snprintf(name, size, "%s.imz", given);
    if (OvFileExists(name))
    {
      return TRUE;
    }
    snprintf(name, size, "%s.img", given);
    if (OvFileExists(name))
    {
      return TRUE;
    }
  }
  snprintf(name, size, "%s", given);
  return FALSE;
}

// Saves size sectors from first on to an image file; a size of 0 means the rest of the store.
// Returns rc_no_change when the user declines, else the code of the image writer.
ULONG icSave(ULONG store, const char *given, ULN64 first, ULN64 size)
{
  ULONG  flags = 0;
  USHORT bps   = qrntGetSectorSize(store);
  ULN64  maxBytes = 0;
  char   name[QRN_MAXPATH];
  char   lines[512] = "";
  char   desc1[512];
  char   desc2[512];
  char   sizeText[64] = "";

  if (icOpt('6')) flags |= QRN_IMG_NOCRC;
  if (icOpt('8')) flags |= QRN_IMG_LONGRLE;
  if (icOpt('A')) flags |= QRN_IMG_APPEND;
  if (icOpt('M')) flags |= QRN_IMG_MEDIA;
  // Smart skipping sets compression as well, which also decides the file extension and keeps RAW
  // from being set below.
  if (icOpt('S')) flags |= QRN_IMG_SMART | QRN_IMG_COMPRESS;
  if (icOpt('v')) flags |= QRN_IMG_VERBOSE;
  if (icOpt('x')) flags |= QRN_IMG_INDEX;
  if (icOpt('z')) flags |= QRN_IMG_COMPRESS;
  if (!(flags & QRN_IMG_COMPRESS)) flags |= QRN_IMG_RAW;
  // Handled after the default so that it has the last word: affirmed, it sets RAW even beside
  // compression; denied, it clears RAW even when nothing is compressed.
  if (icOpt('R'))
  {
    if (OvaOptionYes(OVA_SEL_CURRENT, 'R'))
      flags |= QRN_IMG_RAW;
    else
      flags &= ~QRN_IMG_RAW;
  }
  if (icOpt('p') && !OvaOptionYes(OVA_SEL_CURRENT, 'p'))
  {
    flags |= QRN_IMG_NOPROG;
  }
  // Worked on in a local copy, since the default extension is added in place: imz with
  // compression, img without.
  snprintf(name, sizeof(name), "%s", given);
  (void)OvFnameExtension(name, (flags & QRN_IMG_COMPRESS) ? "imz" : "img");
  if (icOpt('m'))
  {
    ULN64 sectors = IC_DEFAULT_SPLIT;

    (void)qrnOptionSizeSectors('m', store, 'm', IC_DEFAULT_SPLIT, &sectors);
    // A limit of 0 is replaced by the default, because maxBytes of 0 is what the writer gets when
    // no limit was asked for.
    if (sectors == 0)
    {
      sectors = IC_DEFAULT_SPLIT;
    }
    // The writer takes the limit in bytes: the default of 1331200 sectors is 681574400 bytes, or
    // 650 MiB, on 512-byte sectors.
    maxBytes = sectors * (bps ? bps : 512);
    (void)qrntrSz64XiB(lines + strlen(lines), icOpt('M') ? "Prompt for media-changes.  Files limited to : "
                                                          : "Files limited to : ", sectors, bps, "\n");
  }
  // Appended after the limit text, if there is one; the confirmation shows both together.
  strcat(lines, (flags & QRN_IMG_APPEND) ? "Append to imagefile, when it exists.\n\n"
                                         : "Replace imagefile, when it exists.\n\n");
  if (size == 0)
  {
    // On a store of 1000 sectors with first at 100 this gives 900.
    size = qrntGetLogicalSize(store) - first;
  }
  (void)qrntStoreDescription1(store, desc1);
  (void)qrntStoreDescription2(store, desc2);
  (void)qrntrSz64XiB(sizeText, "", size, bps, "");
  if (!OvBatchMode() &&
      !OvConfirm(5010, "Save from current store:\n%s\n%s\n\n%sSave %llu sectors (%s) from SN 0x0%llX to %s%simagefile %s ? [Y/N] : ",
                 desc1, desc2, lines, (unsigned long long)size, sizeText, (unsigned long long)first,
                 (flags & QRN_IMG_SMART) ? "Smart-" : "", (flags & QRN_IMG_COMPRESS) ? "compressed " : "", name))
  {
    return rc_no_change;
  }
  return qrnCreateImage(first, size, name, flags, maxBytes);
}

// Restores an image, compares it with the object or verifies it alone, depending on the options.
// The order matters: flags first, then what the image holds, then the size, the confirmation, the
// access check and the work itself. sizeGiven tells a size the user chose from one that was merely
// computed; only the latter may be replaced by the image's own.
ULONG icRestore(ULONG store, const char *given, ULN64 first, ULN64 size, BOOL sizeGiven)
{
  ULONG  flags = 0;
  ULONG  files = 1;
  char   name[QRN_MAXPATH];
  char   desc1[512];
  char   desc2[512];
  char   range[128];
  BOOL   fromImage = icOpt('S');
  ULONG  rc;

  if (!icFindImage(given, name, sizeof(name)))
  {
    OvPrint("\nImagefile '%s' not found!\n", given);
    return rc_not_found;
  }
  if (icOpt('c'))
  {
    // A compare carries the test flag too, so code that means a plain verify must check that the
    // compare flag is absent.
    flags = QRN_RST_COMPARE | QRN_RST_TEST;
  }
  else if (icOpt('t') || icOpt(OVA_OPT_TEST))
  {
    flags = QRN_RST_TEST;
  }
  if (icOpt('v'))
  {
    flags |= QRN_RST_VERBOSE;
  }
  ULN64 imageSectors = 0;                 // what the image holds: header count, or RAW file sizes
  BOOL  tooLarge     = FALSE;
  {
    // Starts as the requested sector, so that start stays in force unless the image call stores
    // another one.
    ULN64 hFirst = first;

    // Called in every case, not just with -S, because the file count is needed for the prompt and
    // the sector count for choosing the size below.
    if (qrnImageTypeIsImz(name, TRUE, nullptr, &files, &hFirst, &imageSectors, nullptr, nullptr, nullptr))
    {
      if (fromImage)
      {
        flags |= QRN_RST_HEADER;
      }
    }
    if (fromImage)
    {
      // With -S the start and size from the image replace whatever the arguments said.
      first = hFirst;
      size  = imageSectors;
      flags |= QRN_RST_EXACT;
    }
  }
  // An image is judged by its own size, not by the object that happens to
  // be open: a verify needs no object at all, a restore takes the image
  // where it fits and fails where the object cannot hold all of it.
  if (!fromImage && !sizeGiven)
  {
    ULN64 logical = qrntGetLogicalSize(store);
    // A start at or past the end gives an area of 0 instead of wrapping around. With 1000 sectors
    // and first at 200 the area is 800.
    ULN64 area    = (logical > first) ? logical - first : 0;

    // A plain verify takes the full size of the image, even beyond the area: an image of 900
    // sectors is checked whole against an area of 800.
    if ((flags & QRN_RST_TEST) && !(flags & QRN_RST_COMPARE) && (imageSectors != 0))
    {
      size   = imageSectors;
      flags |= QRN_RST_EXACT;
    }
    else if ((imageSectors != 0) && (imageSectors <= area))
    {
      size   = imageSectors;
      flags |= QRN_RST_EXACT;
    }
    else
    {
      // Reached when the image's size is unknown or larger than the area. With an area of 800, an
      // image of 500 sectors was taken whole above, but one of 900 is cut to 800 here and marked
      // too large. A compare is cut the same way without the mark, since it carries the test flag.
      size     = area;
      tooLarge = (imageSectors > area) && !(flags & QRN_RST_TEST);
    }
  }
  (void)qrntStoreDescription1(store, desc1);
  (void)qrntStoreDescription2(store, desc2);
  snprintf(range, sizeof(range), "%llu sectors to SN 0x0%llx", (unsigned long long)size, (unsigned long long)first);
  // Batch mode asks nothing and goes straight on to the work.
  if (!OvBatchMode())
  {
    BOOL yes;

    if (flags & QRN_RST_COMPARE)
    {
      yes = OvConfirm(5011, "COMPARE %u image-file%s %s to:\n%s\n%s\n\nCompare %s ? [Y/N] : ", (unsigned)files,
                      (files > 1) ? "s" : "", name, desc1, desc2, range);
    }
    else if (flags & QRN_RST_TEST)
    {
      yes = OvConfirm(5011, "VERIFY %u imagefile%s %s on CRC values\n\nVerify %s ? [Y/N] : ", (unsigned)files,
                      (files > 1) ? "s" : "", name, range);
    }
    else
    {
      yes = OvConfirm(5011, "RESTORE %u imagefile%s %s to:\n%s\n%s\n\nWrite %s ? [Y/N] : ", (unsigned)files,
                      (files > 1) ? "s" : "", name, desc1, desc2, range);
    }
    if (!yes)
    {
      return rc_no_change;
    }
  }
  BOOL verify = (flags & QRN_RST_TEST) && !(flags & QRN_RST_COMPARE);

  if (!verify && !qrntCheckWriteAccess(store, FALSE))
  {
    return RC_READ_ONLY_OBJECT;                  // a verify reads the image only
  }
  rc = qrnRestoreImage(first, size, flags, name, files);
  // Only a restore that otherwise succeeded is turned into rc_psn_limit, so a real error from the
  // restore keeps its own code.
  if ((rc == rc_ok) && tooLarge)
  {
    OvPrint("The image holds 0x0%llx sectors, the object only 0x0%llx from SN 0x0%llx: restore incomplete!\n",
            (unsigned long long)imageSectors, (unsigned long long)size, (unsigned long long)first);
    rc = rc_psn_limit;
  }
  // An incomplete restore has written sectors as well, so the disk information is read again for
  // it just as after a full one.
  if ((rc == rc_ok) || (rc == rc_psn_limit))
  {
    (void)qrnReadDiskInfo(0);
    // The reboot hint is for data written to a physical disk; tests and compares set the test flag
    // and do not get it.
    if (!(flags & QRN_RST_TEST) && (sti[store].Type == QRNST_PHYSDISK))
    {
      (void)OvNamedMessage(!OvBatchMode(), 5012, " INFO: Reboot recommended ",
                           "It may be required to REBOOT the system to allow full use of the disk/partition just "
                           "restored ...");
    }
  }
  return rc;
}

// The -m file-size limit in MiB for the image dialog, 0 without -m.
ULONG icLimitMiB(ULONG store)
{
  ULN64 sectors = IC_DEFAULT_SPLIT;
  // A sector size of 0 is taken as 512, which keeps the divisor below from failing.
  ULONG bps     = (sti[store].Bpsector != 0) ? sti[store].Bpsector : 512;

  if (!icOpt('m'))
  {
    return 0;
  }
  (void)qrnOptionSizeSectors('m', store, 'm', IC_DEFAULT_SPLIT, &sectors);
  if (sectors == 0)
  {
    sectors = IC_DEFAULT_SPLIT;
  }
  // The inner quotient is the number of sectors in a MiB, 2048 at 512 bytes, so the default gives
  // 1331200 / 2048 = 650. A fraction of a MiB is dropped.
  return (ULONG)(sectors / ((1024 * 1024) / bps));
}
}

// Common front of the save and restore commands; create selects the save. argc counts the command
// word, so arg1 is the file name when argc is above 1, arg2 the first sector above 2 and arg3 the
// size above 3. Returns the code of the dialog or helper that did the work, or an error from the
// checks before it.
ULONG qrnImageRestoreCommand(int argc, const char *arg1, const char *arg2, const char *arg3, BOOL create)
{
  ULONG       store;
  ULN64       first = 0;
  ULN64       size  = 0;
  BOOL        sizeGiven;
  size_t      len;
  ULONG       rc;

  ENTER();
  if (icOpt('?') || ((argc > 1) && (arg1 != nullptr) && (arg1[0] == '?')))
  {
    icUsage(create ? imageUsage : restoreUsage);
    RETURN(rc_ok);
  }
  rc = qrnSetObjectCurrent("DPVI", !icOpt('q'));
  // rc_invalid_data does not end the command here; it goes on with the current store.
  if ((rc != rc_ok) && (rc != rc_invalid_data))
  {
    RETURN(rc);
  }
  // Fetched after the object selection, since the sizes and sector numbers below have to refer to
  // the selected object.
  store = qrntGetDefaultStore();
  // A value may come from its position or from its option, but not from both. For a restore, -S
  // also excludes a size argument, because it takes the size from the image.
  if (!OvaMutualX(OVA_SEL_CURRENT, (argc > 2), "F", "if 'First' is specified!", nullptr) ||
      !OvaMutualX(OVA_SEL_CURRENT, (argc > 3), create ? "s" : "sS", "if 'size'  is specified!", nullptr))
  {
    RETURN(rc_syntax_error);
  }
  if (!qrnOptionSizeSectors('F', store, 'm', 0, &first) || !qrnOptionSizeSectors('s', store, 'm', 0, &size))
  {
    RETURN(rc_value_error);
  }
  // Noted before the default is filled in below, since afterwards a computed size looks the same
  // as a chosen one.
  sizeGiven = icOpt('s');
  if (argc > 2)
  {
    // Must be settled before the size, which is resolved relative to this start sector.
    first = qrnGetSymbolicSN(arg2, 0);
  }
  if (argc > 3)
  {
    size      = qrnGetSymbolicSize(arg3, 0, store, first);
    sizeGiven = TRUE;
  }
  else if (!sizeGiven && !(!create && icOpt('S')))
  {
    size = qrnGetSymbolicSize("$", 0, store, first);
  }
  // the sectors an LVM signature reserves at the partition's end
  if (icOpt('L') && (qrna->fsInfo != nullptr) && (qrna->fsInfo->p != nullptr) && qrna->fsInfo->p->lvmsig &&
      (qrna->fsInfo->p->lvmReserved < size))
  {
    // The reserved count is known to be smaller than the size here, so the result neither reaches
    // 0 nor wraps: 1000 sectors with 8 reserved leave 992.
    size -= qrna->fsInfo->p->lvmReserved;
  }
  len = ((argc > 1) && (arg1 != nullptr)) ? strlen(arg1) : 0;
  // The dialog opens when the name is missing, when it ends in a path separator and so names just
  // a directory, or when -! forces it. The length is tested first, which keeps the last-character
  // tests off a null or empty name.
  if ((len == 0) || icOpt('!') || (arg1[len - 1] == '/') || (arg1[len - 1] == '\\'))
  {
    ULONG kind = sti[store].Fsi.object;

    // An object kind beyond the last one the dialog is given is passed as 0.
    kind = (kind <= QRNOBJ_IMAGE) ? kind : 0;
    if (create)
    {
      // The dialog gets 0 when the user chose no size, not the computed default.
      rc = qrntUi.imageDialog(kind, (len != 0) ? arg1 : nullptr, icOpt('M'), icLimitMiB(store), first,
                          ((argc > 3) || sizeGiven) ? size : 0);
    }
    else
    {
      rc = qrntUi.restoreDialog(kind, (len != 0) ? arg1 : nullptr, icOpt('t') || icOpt(OVA_OPT_TEST), first,
                            ((argc > 3) || sizeGiven) ? size : 0);
    }
    // Any code but 206 is the dialog's own outcome and ends the command; 206 means that no dialog
    // could be shown.
    if (rc != 206)
    {
      RETURN(rc);
    }
    icUsage(create ? imageUsage : restoreUsage);    // no desktop: the usage says what is missing
    RETURN(rc_cmd_failed);
  }
  rc = create ? icSave(store, arg1, first, size) : icRestore(store, arg1, first, size, sizeGiven);
  RETURN(rc);
}

// Describes an image file on the screen and, outside batch mode, in a message as well. Returns
// rc_invalid_file when it cannot be opened, and rc_invalid_data when it is shorter than an IMZ
// header or marked incomplete.
ULONG qrnImageInfoDisplay(const char *name)
{
  OVFHANDLE    handle = 0;
  QRNIMZHEADER h;
  char         text[2048];
  size_t       n;

  ENTER();
  if (OvFileOpenReadOnly(name, &handle) != rc_ok)
  {
    RETURN(rc_invalid_file);
  }
  // The whole header must be read before its magic is tested, so a shorter file is refused here
  // even if it is a RAW image.
  if (pread((int)handle, &h, sizeof(h), 0) != (ssize_t)sizeof(h))
  {
    OvClose(handle);
    RETURN(rc_invalid_data);
  }
  if (memcmp(h.magic, QRN_IMZ_MAGIC, QRN_IMZ_MAGICLEN) == 0)
  {
    char   header[449];
    // A header without a sector size is taken to mean 512 bytes.
    ULONG  bps = (h.bps == 0) ? 512 : h.bps;
    // The count is stored in two 32-bit halves: a high half of 1 and a low half of 0 make
    // 4294967296 sectors.
    ULN64  sectors = ((ULN64)h.sectorsHi << 32) | h.sectorsLo;
    char  *end;

    // The start of the header is readable text that ends at a 0x1A byte, the old DOS end-of-file
    // mark. The extra byte of the buffer holds a terminator in case no such mark is found.
    memcpy(header, &h, 448);
    header[448] = 0;
    if ((end = strchr(header, 0x1A)) != nullptr)
    {
      *end = 0;
    }
    // Carriage returns become blanks, so that a terminal does not jump back and overprint the
    // line; the line feeds stay.
    for (char *c = header; *c != 0; c++)
    {
      if (*c == '\r')
      {
        *c = ' ';
      }
    }
    // n is the running length of the text, and each later piece is written at that offset.
    n = (size_t)snprintf(text, sizeof(text), "IMZ info for '%s':\n\n%s\n", name, header);
    n += strlen(qrntrUllDot20(text + n, "Expanded:", (ULN64)bps * sectors, " bytes, or "));
    n += (size_t)snprintf(text + n, sizeof(text) - n, "%llu = 0x0%llx sectors\n", (unsigned long long)sectors,
                          (unsigned long long)sectors);
  }
  else
  {
    ULN64  total = 0;
    // The total is in bytes over all files of a split image, so it is divided by the sector size
    // for the second figure: 1474560 bytes are 2880 sectors of 512. The IMZ branch goes the other
    // way, from sectors to bytes.
    ULONG  files = qrnMultipleImgInfo(name, handle, &total);
    USHORT bps   = qrntGetSectorSize(qrntGetDefaultStore());

    if (bps == 0)
    {
      bps = 512;
    }
    n = (size_t)snprintf(text, sizeof(text),
                         "RAW imagefile or other filetype (no IMZ header found):\n                                          \n'%s'\n\n",
                         name);
    n += strlen(qrntrUllDot20(text + n, "Img size:", total, " bytes, or "));
    n += (size_t)snprintf(text + n, sizeof(text) - n, "%llu = 0x0%llx sectors\n",
                          (unsigned long long)(total / bps), (unsigned long long)(total / bps));
    n += (size_t)snprintf(text + n, sizeof(text) - n, "in %u RAW image file%s\n", (unsigned)files,
                          (files > 1) ? "s" : "");
  }
  OvClose(handle);
  BOOL incomplete = qrnImageIncomplete(name);
  // snprintf returns the length it wanted to write, which can exceed the buffer; the limit keeps
  // the offset used below inside the text.
  n = std::min(n, sizeof(text) - 1);
  if (incomplete)
  {
    snprintf(text + n, sizeof(text) - n, "INCOMPLETE image: its writing was aborted or failed, the size above"
             " was never reached\n");
  }
  OvPrint("\n%s", text);
  (void)OvNamedMessage(!OvBatchMode(), 5013, " INFO: Compressed Quarn image file ", "%s", text);
  // An incomplete image is still described in full, but the return code lets a calling script
  // notice it.
  RETURN(incomplete ? rc_invalid_data : rc_ok);
}

// Hooks the IMZ and VDI functions into the shared call table, through which other code reaches
// them without calling this module directly. It has to run before an image is opened through that
// table. IMZ images get only reading calls, while VDI images get writing ones too.
void qrnImageInit()
{
  qrntImage.imzInfo   = qrnGetImzImageInfo;
  qrntImage.imzInit   = qrnImzInitCacheIndex;
  qrntImage.imzFree   = qrnImzFreeCacheIndex;
  qrntImage.imzRead   = qrnImzReadSector;
  qrntImage.imzReadRun = qrnImzReadSectors;
  qrntImage.vdiInfo   = qrnGetVdiImageInfo;
  qrntImage.vdiInit   = qrnVdiInitCacheIndex;
  qrntImage.vdiAdd    = qrnVdiAdd2CacheIndex;
  qrntImage.vdiIsNext = qrnVdiIsNextSnapShot;
  qrntImage.vdiRead   = qrnVdiReadSector;
  qrntImage.vdiWriteRun = qrnVdiWriteRun;
  qrntImage.vdiWrite  = qrnVdiWriteSector;
  qrntImage.vdiFree   = qrnVdiFreeCacheIndex;
}
