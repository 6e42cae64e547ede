// The sector-editing family of the generic set: write, edit, label,
// serial, fixhs/fixpbr, shiftl/shiftr, pte and type.  Every write passes
// the store's write-access test and, outside batch mode, a question.
#include "command/gencmds.h"

#include "command/command.h"
#include "command/generic.h"
#include "fdisk/fdisk.h"
#include "fdisk/fdskpte.h"
#include "lib/abort.h"
#include "lib/keys.h"
#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/bootfix.h"
#include "partition/diskinfo.h"
#include "partition/gpt_read.h"
#include "partition/iterate.h"
#include "partition/objtarget.h"
#include "partition/partarg.h"
#include "partition/partdisp.h"
#include "partition/partselect.h"
#include "partition/ptentry.h"
#include "partition/parttype.h"
#include "partition/position.h"
#include "partition/selectdisk.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "store/uicalls.h"
#include "tools/hexedit.h"
#include "tools/shift.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Number of entries per printed row; ecType also derives its row count and the step between
// neighbouring entries from it, so the layout follows when it changes.
constexpr ULONG EC_TYPE_COLUMNS = 4;

const char *cmd_edit[] =
{
  "",
  "Edit sectors from currently opened object or from specified (binary) file",
  "using the interactive HEX/ASCII editor, or replace bytes in the current",
  "sector buffer using a string value (ASCII, HEX or Unicode)",
  "",
  " Usage: EDIT  [SN | filename | [-dir:path [wildc]] [-p:pos] [Options]",
  "",
  "   SN         = Sector number to start editing, default 'this' sector",
  "   filename   = Binary file to edit, opened as a RAW image",
  "",
  "   -A         = Open the file with automatic size extension (default)",
  "   -A-        = Open the file with a fixed size",
  "   -B         = Batch mode while editing, no confirmations",
  "   -dir[:path]= Select the file to edit with a file-dialog",
  "   -c:cols    = Number of columns, default 8/16/32/64/128",
  "   -v:view    = Start view, 0=HEX 1=Disasm 2=ASCII 9=Auto",
  "   -e:entry   = Mark the FAT directory entry 0..15",
  "   -F:mcs     = First sector to edit, as mcs-number",
  "   -m:bytes   = Size of the marked area, in bytes",
  "   -M:pos     = Position of the marked area, in bytes",
  "   -r:rows    = Number of rows, default screen minus 5",
  "   -s:size    = Size of an item to edit, default 1 sector",
  "   -screen    = Start with the editor window maximised",
  "",
  " String replacement form, without the interactive editor:",
  "",
  " Usage: EDIT  [pos] [replacement] [-a|-h|-u[:value]] [-P] [-p:pos] [-w-]",
  "",
  "   pos        = Byte position in the sector buffer, default 0",
  "   -p:pos     = Byte position in the sector buffer, default 0",
  "   -P         = Prompt for the position and the value",
  "   -a[:'str'] = Replacement given as ASCII string",
  "   -h[:'hex'] = Replacement given as HEX string",
  "   -u[:'str'] = Replacement given as Unicode string",
  "   -w-        = Do not write back, use 'write' to commit",
  "",
  nullptr
};

// TRUE only when the option was given and switched off, so an absent option counts as on: "-w-"
// yields TRUE, while both "-w" and no -w at all yield FALSE.
BOOL ecOff(ULONG code)
{
  return qrnGenOption(code) && !OvaOptionYes(OVA_SEL_CURRENT, code);
}

void ecLines(const char **lines)
{
  // The list ends at its nullptr, not at an empty string, because empty strings are the blank
  // lines of the help text. A list without the nullptr would be read past its end.
  for (; *lines != nullptr; lines++)
  {
    OvPrint("%s\n", *lines);
  }
}

// Sector size of the default store, with QRN_SECTOR_BYTES standing in when the store reports 0.
// Callers rely on a non-zero result for their bounds and for expressions such as bps - 1.
ULONG ecBps()
{
  ULONG bps = qrntGetSectorSize(qrntGetDefaultStore());
  return (bps != 0) ? bps : QRN_SECTOR_BYTES;
}

ULONG ecRun(const char *cmd, BOOL echo)
{
  char line[QRN_CMD_SIZE];

  // The command runs from a local copy, so a line of QRN_CMD_SIZE characters or more is cut rather
  // than refused.
  snprintf(line, sizeof(line), "%s", cmd);
  return qrnMultiCommand(line, 0, echo, FALSE, TRUE);
}

// Writes the one sector held in rbuf to the default store. The target is settled in steps, each
// overriding the one before: the argument or the current sector, then the value of -a, then the
// answer to the prompt.
ULONG ecWrite(const char *word)
{
  ULONG store = qrntGetDefaultStore();

  if (qrnGenOption('?'))
  {
    OvPrint("\nWrite back the current sector (after editing :-)\n");
    OvPrint("\n Usage:  %s  [ .  | sn  | -at[:sn] ]\n", word);
    return rc_ok;
  }
  // Tested before any question, so a read-only store ends the command without first asking for a
  // target.
  if (!qrntCheckWriteAccess(store, FALSE))
  {
    return RC_READ_ONLY_OBJECT;
  }
  ULN64 target = qrnGetSymbolicSN(qrnGenArg(1), nav.this_);

  if (qrnGenOption('a'))
  {
    // QRNT_NO_LIMIT is the default handed in and so marks "-a" without a number; in that case the
    // target from the argument stays and only the prompt can change it.
    ULN64 value = OvaOptionNum(OVA_SEL_CURRENT, 'a', nullptr, QRNT_NO_LIMIT);

    if (value != QRNT_NO_LIMIT)
    {
      target = value;
    }
    if (!qrna->batch)
    {
      char text[12];

      snprintf(text, sizeof(text), "0x0%llx", (unsigned long long)target);
      if (OvPrompt(5511, sizeof(text) - 1, text, "Sectornumber to write to (mcs-number).\nOriginal sectornumber was: 0x0%llx",
                   (unsigned long long)nav.this_))
      {
        // Reached only when the prompt was accepted; leaving it keeps the target found so far, and
        // the confirmation below is still asked.
        target = qrnGetSymbolicSN(text, nav.this_);
      }
    }
  }
  // Asked after the target is final, so the question names the sector that will really be
  // overwritten. Batch mode goes straight to the write.
  if (!qrna->batch && !OvConfirm(5516, "Write edited sector to sectornumber %8.8llx ? [Y/N]: ", (unsigned long long)target))
  {
    return rc_no_change;                       // a script must not take this for written data
  }
  ULONG rc = qrntWriteLsn(store, target, 1, rbuf);

  if (rc != rc_ok)
  {
    OvPrint("\nWrite failed, LSN : %llX\n", (unsigned long long)target);
    return rc;
  }
  OvPrint("\nCurrent sector contents written to %llX\n", (unsigned long long)target);
  return rc_ok;
}

// Replacement bytes into the edit buffer (the string form of edit).
ULONG ecEditString()
{
  int  argc = qrnGenArgc();
  char msg[OVA_MUTUALX_SIZE];

  // The position may come from the first argument or from -p. A line that gives both is turned
  // down here, before the buffer is touched.
  if (!OvaMutualX(OVA_SEL_CURRENT, argc > 1, "p", "if position parameter is specified!", msg))
  {
    OvPrint("%s\n", msg);
    return rc_ok;
  }
  OvPrint("\nSector editor\n");
  ULONG  bps    = ecBps();
  USHORT offset = (USHORT)((argc > 1) ? qrnGetMcsNumber(qrnGenArg(1), 0)
                                      : OvaOptionNum(OVA_SEL_CURRENT, 'p', nullptr, 0));

  // Asks when neither form supplied a position, and also whenever -P was given. The prompt starts
  // with the value found so far, and that value remains if the prompt is left.
  if (((argc <= 1) && !qrnGenOption('p')) || qrnGenOption('P'))
  {
    char text[8];

    snprintf(text, sizeof(text), "0x%hx", offset);
    if (OvPrompt(5501, 7, text, "Byte position/offset of area to edit, current value: 0x%hx hex = %hu decimal", offset,
                 offset))
    {
      offset = (USHORT)qrnGetMcsNumber(text, offset);
    }
  }
  // An offset equal to the sector size is refused too, which keeps bps - offset at 1 or more for
  // the display below. In a 512-byte sector 511 is the last position accepted and shows a single
  // byte.
  if (offset >= bps)
  {
    OvPrint("\nByte position 0x%hx is outside the sector of %u bytes\n", offset, bps);
    return rc_value_error;
  }
  OvPrint("\nData in disk-buffer at offset 0x%2.2X:\n", offset);
  OvDisplayHex("", rbuf + offset, std::min<ULONG>(16, bps - offset), offset);

  std::string rest;

  // Argument 0 is the command and 1 the position, so the replacement starts at 2. Its words are
  // joined again with one blank each: "edit 0x10 new text" gives "new text".
  for (int i = 2; i < argc; i++)
  {
    if (!rest.empty())
    {
      rest += ' ';
    }
    rest += qrnGenArg(i);
  }
  char   data[OV_PROMPT_SIZE * 2 + 8];
  USHORT length = qrnGetMixedString(rest.c_str(), "replacement", FALSE, FALSE, data);

  // Nothing usable was given; the buffer is still unchanged at this point.
  if (length == 0)
  {
    OvPrint("No valid data specified\n");
    return rc_ok;
  }
  // bytes past the sector would never be written while the edit looked done
  if ((ULONG)offset + length > bps)
  {
    OvPrint("\nReplacement of %hu bytes at offset 0x%hx does not fit in the sector of %u bytes\n", length, offset, bps);
    return rc_value_error;
  }
  // The test above lets 2 bytes at offset 510 of a 512-byte sector through (510 + 2 is not above
  // 512) and refuses 3. The copy changes only the buffer in memory; the disk is reached by the
  // write command further down.
  memcpy(rbuf + offset, data, length);
  OvPrint("\nReplaced by data of length %u = 0x%2.2X:\n", (unsigned)length, (unsigned)length);
  OvDisplayHex("", rbuf + offset, length, offset);
  if (ecOff('w'))
  {
    OvPrint("\nUse 'show' command to display, 'write' command to write it back (commit)\n");
    return rc_ok;
  }
  // Committing through the write command reuses ecWrite's access test and questions. With -a the
  // user can still redirect the sector outside batch mode. If the write is refused or declined,
  // rbuf keeps the new bytes.
  return ecRun("write . -a", FALSE);
}

// On failure *size is left as it was. ecEditObject depends on this when it presets the variable
// with the old size.
BOOL ecFileSize(const char *name, ULN64 *size)
{
  struct stat st;

  if (stat(name, &st) != 0)
  {
    return FALSE;
  }
  *size = (ULN64)st.st_size;
  return TRUE;
}

// Prints the message only; the callers choose the return code, as ecEditObject returns rc_ok where
// ecPte may return an error.
void ecWindowedOnly(const char *word)
{
  OvPrint("\nThe %s command is supported only in the windowed environment of Quarn\nwhen batch-mode is not "
          "activated.\n", word);
}

// The interactive editor over sectors or a file opened as a raw image.
ULONG ecEditObject()
{
  // Held in a string of its own because the name is needed again after nested commands have run
  // through ecRun.
  std::string target = qrnGenArg(1);
  char        msg[OVA_MUTUALX_SIZE];

  // The editor draws in a window: without the desktop it could only fail,
  // after it had opened the file it was given.
  if ((ovwa == nullptr) || (ovwa->desktop == 0))
  {
    ecWindowedOnly(qrnGenArg(0));
    return rc_ok;
  }

  if (qrnGenOption(OVA_OPT_DIR))
  {
    OvPrint("\nHex edit using a file-dialog only works in windowed mode (use 'mode -w')\n");
  }
  // Only an argument longer than one character conflicts with -F, so "edit . -F:100" is accepted
  // and -F decides the start.
  if (!OvaMutualX(OVA_SEL_CURRENT, target.size() > 1, "F", "if start-sector or filename specified!", msg))
  {
    OvPrint("%s\n", msg);
    return rc_ok;
  }
  ULONG       store    = qrntGetDefaultStore();
  ULN64       start    = nav.this_;
  ULN64       fileSize = 0;
  BOOL        isFile   = FALSE;
  ULONG       mark     = 0;
  // First of three sources for the marked position: -p sets it, -e replaces it with the offset of
  // a directory entry, and -M overrides both when the editor is called.
  ULONG       markPos  = (ULONG)OvaOptionNum(OVA_SEL_CURRENT, 'p', nullptr, 0);
  struct stat st;

  if (qrnGenOption('F'))
  {
    (void)qrnOptionSizeSectors('F', store, 's', nav.this_, &start);
  }
  else if ((target[0] == '.') || target.empty() ||
           ((stat(target.c_str(), &st) != 0) && (target.find_first_of(":./") == std::string::npos)))
  {
    // The argument is a sector number when it is empty, starts with a dot, or names no existing
    // file and contains none of ":", "." and "/". So "1f0" is a sector unless a file of that name
    // exists, while "disk.img" takes the file branch even if it is missing and then ends in the
    // error there.
    start = qrnGetSymbolicSN(target.c_str(), nav.this_);
    if (qrnGenOption('e'))
    {
      // A FAT directory entry is 32 bytes long, so -e:3 marks 32 bytes from offset 96. Without a
      // number the entry comes from the low 15 bits of nav.thisInfo.
      mark    = 32;
      markPos = (ULONG)OvaOptionNum(OVA_SEL_CURRENT, 'e', nullptr, nav.thisInfo & 0x7FFF) * 32;
    }
  }
  else
  {
    char quote;
    char cmd[QRN_CMD_SIZE];

    // The name is placed inside a command line and needs a quote character that can enclose it;
    // without one the command stops here rather than pass on a line that would be split wrongly.
    if (!qrnGenQuotableName(target.c_str(), &quote))
    {
      return rc_value_error;
    }
    // the file is opened to be edited: writable unless the -R switch protects everything
    snprintf(cmd, sizeof(cmd), "im %s%s -f- -RAW %c%s%c", ecOff('A') ? "-A-" : "-A", qrna->readOnly ? "" : " -R-",
             quote, target.c_str(), quote);
    ULONG rc = ecRun(cmd, FALSE);

    // The size is taken before the editor runs, as the reference for the comparison afterwards. It
    // is only asked for when the open succeeded, which is why the return below must tell a failed
    // open from a failed size query.
    if ((rc != rc_ok) || !ecFileSize(target.c_str(), &fileSize))
    {
      qrnGenMessageTitle(" ERROR: Binary file edit ");
      (void)OvNamedMessage(!qrna->batch, 0, " ERROR: Binary file edit ", "File '%s' can not be opened!", target.c_str());
      return (rc != rc_ok) ? rc : rc_file_not_found;
    }
    // Opening the image has made it the default store, so the store number read earlier no longer
    // applies and must be fetched again. Editing a file starts at its sector 0.
    store  = qrntGetDefaultStore();
    start  = 0;
    isFile = TRUE;
  }
  ULN64 size = qrntGetLogicalSize(store);

  // Sector numbers run from 0 to size - 1, so a start equal to the size is already out of range.
  if (start >= size)
  {
    qrnGenMessageTitle(" ERROR: Invalid Sectornumber ");
    (void)OvNamedMessage(!qrna->batch, 0, " ERROR: Invalid Sectornumber ", "LSN out of range: 0x%0llx",
                         (unsigned long long)start);
    return rc_ok;
  }
  OvPrint("\n");
  // The values worked out above serve only as defaults here: an explicit -M or -m wins over the
  // mark set by -e, and without -s the item size is one cluster of the store.
  ULONG erc = qrntUi.hexObjectEditor(start, (ULONG)OvaOptionNum(OVA_SEL_CURRENT, 's', nullptr, qrntGetClusterSize(store)),
                                  (int32_t)OvaOptionNum(OVA_SEL_CURRENT, 'M', nullptr, markPos),
                                  (int32_t)OvaOptionNum(OVA_SEL_CURRENT, 'm', nullptr, mark), nullptr,
                                  (USHORT)OvaOptionNum(OVA_SEL_CURRENT, 'v', nullptr, 0),
                                  (USHORT)OvaOptionNum(OVA_SEL_CURRENT, 'p', nullptr, 0),
                                  (USHORT)OvaOptionNum(OVA_SEL_CURRENT, 'r', nullptr, 0),
                                  (USHORT)OvaOptionNum(OVA_SEL_CURRENT, 'c', nullptr, 0));
  // Only a file opened by this command is measured and closed again; a store that was already open
  // stays open and remains the default.
  if (isFile)
  {
    // Preset with the old size, so a failed size query counts as "not changed" and leads to no
    // question and no truncate().
    ULN64 after = fileSize;

    (void)ecFileSize(target.c_str(), &after);
    if (after < fileSize)
    {
      // Batch mode accepts the smaller size unasked. Declining sets the old length again with
      // truncate(), which fills the regrown tail with zero bytes; it does not bring the removed
      // data back.
      if (qrna->batch || OvConfirm(5517, "The size of the file has been reduced to %llu bytes, (%llu bytes deleted).\n\n"
                                   "Update the file information on the disk to reflect this smaller size ? [Y/N]: ",
                                   (unsigned long long)after, (unsigned long long)(fileSize - after)))
      {
        OvPrint("File size at exit : %llu bytes, %llu bytes deleted\n", (unsigned long long)after,
                (unsigned long long)(fileSize - after));
      }
      else
      {
        (void)truncate(target.c_str(), (off_t)fileSize);
        OvPrint("File size at exit : %llu bytes, size was not changed\n\n", (unsigned long long)fileSize);
      }
    }
    else if (after > fileSize)
    {
      OvPrint("File size at exit : %llu bytes, %llu bytes added\n", (unsigned long long)after,
              (unsigned long long)(after - fileSize));
    }
    else
    {
      OvPrint("File size at exit : %llu bytes, size was not changed\n\n", (unsigned long long)after);
    }
    (void)ecRun("close", FALSE);
  }
  // leaving the editor (Esc or Enter) is no failure of the command
  return (erc <= 2) ? rc_ok : erc;
}

ULONG ecEdit()
{
  if (qrnGenOption('?'))
  {
    ecLines(cmd_edit);
    return rc_ok;
  }
  // Any one of these options selects the string form; -p or -w alone does not. Case matters: -a
  // announces an ASCII replacement, while -A is the file size switch of the interactive form.
  if (qrnGenOption('a') || qrnGenOption('h') || qrnGenOption('u') || qrnGenOption('P'))
  {
    return ecEditString();
  }
  return ecEditObject();
}

// Sets the label in the bootsector first and then, only if that worked, through the file system's
// own handler for the alternate location.
ULONG ecLabel(const char *word)
{
  if (qrnGenOption('?'))
  {
    OvPrint("\nSet volume label in partition bootsector and alternate location.\n");
    OvPrint("\n Usage:  %s  [label]  [-!-] [-a-]\n\n   label  : new volume label, at most 11 characters\n\n"
            "   -!     = Prompt for new value (default)\n   -!-    = do not prompt for new value\n"
            "   -a     = Write the alternate location too (default)\n   -a-    = Bootsector only\n", word);
    return rc_ok;
  }
  char        label[QRN_LABEL_SIZE + 1] = "";
  QRNFSINFO  *fsi = qrna->fsInfo;

  if (qrnGenArgc() > 1)
  {
    // The precision cuts a longer label to 11 characters: "LONGVOLUMENAME" becomes "LONGVOLUMEN".
    // Without an argument the label known for the current file system is the starting value, or an
    // empty one when there is none.
    snprintf(label, sizeof(label), "%.11s", qrnGenArg(1));
  }
  else if ((fsi != nullptr) && (fsi->p != nullptr))
  {
    snprintf(label, sizeof(label), "%.11s", fsi->p->label);
  }
  ULONG rc = qrnSetVolumeLabelBrec(!ecOff('!'), label);

  if (rc == rc_ok)
  {
    OvCancelAbort();
    // The handler pointer is null when the file system supplies none; the command then succeeds
    // with the bootsector alone.
    if (qrna->FsSetAltBrecLabel != nullptr)
    {
      rc = qrna->FsSetAltBrecLabel(0, 0, label, nullptr);
    }
  }
  return rc;
}

ULONG ecSerial(const char *word)
{
  if (qrnGenOption('?'))
  {
    OvPrint("\nSet volume-serial number in partition bootsector.\n");
    OvPrint("\n Usage:  %s  [serial]  [-!-]\n\n   serial : new volume serial number\n\n   -!     = Prompt for new value "
            "(default)\n   -!-    = do not prompt for new value\n", word);
    return rc_ok;
  }
  // Prompting is on unless -!- was given. The argument is handed on as text, without being checked
  // here.
  return qrnSetVolumeSerialNr(!ecOff('!'), qrnGenArg(1));
}

ULONG ecFixPbr(ULONG code, const char *word)
{
  if (qrnGenOption('?'))
  {
    OvPrint("\nFix HiddenSectors and GEO fields in the bootsector to match partition tables.\n");
    OvPrint("\n Usage:  %s  [-g-] [-h-] [-!]\n\n   -g     = update the geometry heads and sectors (default)\n"
            "   -g-    = do not update the geometry\n   -h     = update the hidden-sectors value (default)\n"
            "   -h-    = do not update the hidden-sectors value\n", word);
    return rc_ok;
  }
  // Both fix commands share this method, but only QRNG_FIXPBR may touch the geometry; for the
  // other code -g has no effect. The hidden-sectors update is on for both unless -h- is given.
  BOOL  geo = (code == QRNG_FIXPBR) && !ecOff('g');
  ULONG rc  = qrnFixPbrHsGeoFields(geo, !ecOff('h'), FALSE, OvaOptionYes(OVA_SEL_CURRENT, '!'));

  if (rc != rc_ok)
  {
    return rc;
  }
  char cmd[64];

  OvPrint("PBR contents now  :\n\n");
  // Shows the result by running the part command for the partition in the default store. Its
  // return code becomes that of the whole command, although the fix is already done by then.
  snprintf(cmd, sizeof(cmd), "part -r -q %hu#d", sti[qrntGetDefaultStore()].Fsi.partid);
  return ecRun(cmd, FALSE);
}

ULONG ecShift(ULONG code, const char *word)
{
  BOOL left = (code == QRNG_SHIFTL);

  if (qrnGenOption('?'))
  {
    OvPrint(left ? "\nShift data some bytes towards begin of sector (LEFT shift)\n"
                 : "\nShift data some bytes towards end of sector (RIGHT shift)\n");
    OvPrint("\n Usage:  %s  bytes  [-s:size]\n\n   -F:sector : First sector of area to shift,       default 0\n", word);
    OvPrint("   -l:bytes  : Number of bytes to shift, 1 .. 511   default 2\n"
            "   -s:size   : Size of area to shift, as mcs-number default 1\n\n");
    return rc_ok;
  }
  ULONG store = qrntGetDefaultStore();
  // Without options the command shifts 2 bytes in one sector, starting at sector 0; size and first
  // keep matching presets in case their option is absent.
  ULONG count = (ULONG)OvaOptionNum(OVA_SEL_CURRENT, 'l', nullptr, 2);
  ULN64 size  = 1;
  ULN64 first = 0;
  ULONG bps   = ecBps();

  (void)qrnOptionSizeSectors('s', store, 's', 1, &size);
  (void)qrnOptionSizeSectors('F', store, 's', 0, &first);
  // A shift must move at least one byte and less than a full sector: 1 to 511 for 512-byte
  // sectors, 1 to 4095 for 4096-byte ones.
  if ((count == 0) || (count >= bps))
  {
    OvPrint("\nNumber of bytes to shift must be 1 .. %u\n", bps - 1);
    return rc_value_error;
  }
  char text[160];
  char d1[512], d2[512];

  snprintf(text, sizeof(text), "Shift %s %u bytes at 0x0%llx, size: ", left ? "LEFT" : "RIGHT", count,
           (unsigned long long)first);
  (void)qrntrSz64Bps(text, "", size, (USHORT)bps, "");
  // Nothing has been changed up to here, so declining returns rc_no_change with the area intact.
  // Batch mode shifts without asking.
  if (!qrna->batch &&
      !OvConfirm(5668, left ? "SHIFT bytes towards the beginning (LEFT) in sectors on:\n%s\n%s\n\n%s\n\nAre you sure you "
                              "want to SHIFT-LEFT this object ? [Y/N] : "
                            : "SHIFT bytes towards the end (RIGHT) in sectors on:\n%s\n%s\n\n%s\n\nAre you sure you want "
                              "to SHIFT-RIGHT this object ? [Y/N] : ",
                 qrntStoreDescription1(store, d1), qrntStoreDescription2(store, d2), text))
  {
    return rc_no_change;
  }
  return left ? qrnByteShiftLeftSector(count, first, size) : qrnByteShiftRightSector(count, first, size);
}

const char *cmd_pte[] =
{
  "",
  "Edit the partition table(s) for a disk or specific partition",
  "",
  " Usage: PTE  [options]  [part-id] | [sector-nr   [entry-nr]]",
  "",
  "   part-id    = Partition to start with, a PID or a drive letter",
  "   sector-nr  = Table sector to start with, default 'this' sector",
  "   entry-nr   = Table entry to start on, 1 .. 4",
  "",
  "   -f         = Add a missing 0x55AA signature without asking",
  "   -d:disknr  = Disk the table sector is on, default the current disk",
  "   -i:img     = Start with the partition table of an image",
  "   -p:part    = Start with the table entry of this partition",
  "   -P         = Select the partition to start with from a list",
  "   -s-        = Start without smart updating of CHS and LBA fields",
  "",
  nullptr
};

// The partition whose sectors hold the table sector, for the lines that
// say what is edited; "" when none.
void ecPteDescription(const QRNCBINFO *cbi, BOOL gpt, char *text)
{
  USHORT pid = qrnDiskPsn2PartId(cbi->disknr, gpt ? cbi->sn : cbi->sn);

  text[0] = 0;
  if (pid != 0)
  {
    qrnGetPartDesc(qrnGetPartInfo(pid), text);
  }
}

// The raw bytes the dialog named, in the hex editor.
void ecPteHexEdit(QRNCBINFO *cbi, BOOL gpt, ULONG exit)
{
  ULONG store = qrntGetDefaultStore();
  ULONG bps   = ecBps();

  // F2 opens the table entry itself; the other keys that lead here open the sector the dialog left
  // in dlgValue.
  if (exit == k_F2)
  {
    // In an MBR or EBR sector the table takes 64 bytes from offset 446, in 16-byte entries. The
    // mark covers the whole table and the cursor starts on the type byte of the entry, 450 + 16 *
    // slot, which is 482 for slot 2.
    if (gpt)
    {
      // GPT entries are taken as 128 bytes, so a 512-byte sector holds 4. Entry 6 then lies one
      // sector after thisSn (6 / 4) at offset 256 (6 % 4 * 128). The fallback to 1 avoids a
      // division by zero for sectors below 128 bytes.
      ULONG per = (bps >= 128) ? bps / 128 : 1;

      (void)qrntUi.hexObjectEditor(qrntPsn2LSN(store, cbi->thisSn + cbi->entry / per), 1,
                               (int32_t)((cbi->entry % per) * 128), 128, nullptr, QRN_HEV_HEX,
                               (USHORT)((cbi->entry % per) * 128), 0, 0);
    }
    else
    {
      (void)qrntUi.hexObjectEditor(qrntPsn2LSN(store, cbi->thisSn), 1, 446, 64, nullptr, QRN_HEV_HEX,
                               (USHORT)(450 + 16 * (cbi->entry % 4)), 0, 0);
    }
  }
  else
  {
    (void)qrntUi.hexObjectEditor(qrntPsn2LSN(store, cbi->dlgValue), 1, 0, 0, nullptr, gpt ? QRN_HEV_AUTO : QRN_HEV_HEX,
                             0, 0, 0);
  }
  if (gpt)
  {
    (void)qrnReadDiskInfo(0);
  }
}

// Settles a starting table in cbi, selects its disk, then loops: each round edits one table or
// entry, and the way the dialog was left decides where the next round goes. Once the default store
// has been saved, every return path must restore it, because the selections made here change it.
ULONG ecPte(const char *word)
{
  BOOL dialogs = qrna->promptMode && !qrna->batch && (ovwa != nullptr) && (ovwa->desktop != 0);

  if (qrnGenOption('?') || (strcmp(qrnGenArg(1), "?") == 0))
  {
    for (const char **line = cmd_pte; *line != nullptr; line++)
    {
      OvPrint("%s\n", *line);
    }
    return rc_ok;
  }
  if (!dialogs)
  {
    // Bare, the command only says where it works; asked to edit a given
    // table it has failed to do so.
    ecWindowedOnly(word);
    return ((qrnGenArgc() > 1) || (OvaGetOptc(OVA_SEL_CURRENT) > 0)) ? rc_value_error : rc_ok;
  }
  ULONG       saved = qrntGetDefaultStore();
  const char *arg   = qrnGenArg(1);
  QRNCBINFO   cbi;
  BOOL        gpt     = FALSE;
  ULONG       changes = 0;
  ULONG       rc      = rc_ok;
  char        desc[256];
  char        store[512];

  (void)qrnPartitionableDisks();
  memset(&cbi, 0, sizeof(cbi));
  cbi.sn       = qrnGetSymbolicSN(arg, nav.this_);
  cbi.nr       = 1;
  cbi.disknr   = qrnGetDiskNumber('d', ".", nullptr, FALSE);
  // Smart updating is on unless switched off: no -s gives 1, "-s-" gives 0.
  cbi.dlgFlag  = qrnGenOption('s') ? (BYTE)OvaOptionYes(OVA_SEL_CURRENT, 's') : 1;
  cbi.multi    = qrnGenOption('f');
  cbi.dlgFocus = 1;
  // A single disk is needed to start on, so "none" and "all disks" both become disk 1.
  if ((cbi.disknr == 0) || (cbi.disknr == QRN_ALL_DISKS))
  {
    cbi.disknr = 1;
  }
  (void)qrntSetDefaultStore(0);

  // Sets gpt together with the cbi fields, since the loop uses gpt to choose the editor and to
  // interpret sn and entry. The partition's own disk replaces the one from -d.
  auto takePart = [&](const QRNPARTINFO *p) {
    gpt        = (p->tablenr == QRN_TABLE_GPT);
    cbi.sn     = gpt ? p->basePsn : p->partPsn;
    cbi.thisSn = p->partPsn;
    cbi.entry  = p->partnr;
    cbi.disknr = p->disknr;
  };
  // A number up to the partition count is a partition id, a larger one a sector: with 5 partitions
  // "pte 5" starts at partition 5 and "pte 63" at a table sector. Other text is tried as a
  // partition first and falls back to a symbolic sector number. With -P the selection branch is
  // taken in either case.
  BOOL number = isdigit((unsigned char)arg[0]);
  BOOL named  = (arg[0] != 0) || qrnGenOption('P') || qrnGenOption('p') || qrnGenOption('v') || qrnGenOption('i');
  if (!named)
  {
    // Nothing named: the current disk's own table, as "pte 1" takes that
    // of partition 1; on a GPT disk its first used entry, else the MBR.
    const QRNDISKINFO *d = qrnGetDiskInfo(cbi.disknr);
    const QRNPARTINFO *g = nullptr;

    // A missing disk record or a first partition of 0 ends the loop before its first round, which
    // leaves g null and leads to the MBR.
    for (USHORT pid = (d != nullptr) ? d->firstpart : 0; (pid != 0) && (pid <= d->lastpart) && (g == nullptr); pid++)
    {
      const QRNPARTINFO *c = qrnGetPartInfo(pid);

      g = ((c != nullptr) && (c->tablenr == QRN_TABLE_GPT)) ? c : nullptr;
    }
    if (g != nullptr)
    {
      takePart(g);
    }
    else
    {
      cbi.sn     = 0;
      cbi.thisSn = 0;
      cbi.entry  = 0;
    }
  }
  else if (!number || (OvaParseNumber(arg, OVA_RCLASS_RC, nullptr) <= qrnPartitions()) || qrnGenOption('P'))
  {
    // Declared outside the block that fills it, because arg points into it until the selection
    // below has finished.
    char pick[16] = "";

    if (qrnGenOption('P') && OvaOptionYes(OVA_SEL_CURRENT, 'P'))
    {
      USHORT picked = qrnFdskPickPartition(" Select partition to start PTE with ", 5401);

      // Leaving the list without a choice is a normal end: the saved store is put back and the
      // pending abort cleared, so it does not carry over.
      if (picked == 0)
      {
        (void)qrntSetDefaultStore(saved);
        OvCancelAbort();
        return rc_ok;
      }
      snprintf(pick, sizeof(pick), "%hu", picked);
      arg = pick;
    }
    QRNPARTINFO *p = nullptr;

    if (qrnSelectPartVol(arg, "-q -a- -Q -B"))
    {
      // A successful selection makes the partition the default store, so its id is read from
      // there; 0 means that the selected store is not a partition.
      USHORT pid = sti[qrntGetDefaultStore()].Fsi.partid;

      p = (pid != 0) ? qrnGetPartInfo(pid) : nullptr;
    }
    if (p == nullptr)
    {
      // No partition matched, so the original argument is read as a sector number. Disk number 0
      // makes the code below skip qrnSelectDisk and leave the current default store in place.
      cbi.sn     = qrnGetSymbolicSN(qrnGenArg(1), nav.this_);
      cbi.disknr = 0;
    }
    else
    {
      takePart(p);
    }
  }
  else if (qrnGenArgc() > 2)
  {
    ULN64 e = OvaParseNumber(qrnGenArg(2), OVA_RCLASS_RC, nullptr);

    // Entries are typed from 1 but kept from 0, and the remainder holds them within the four
    // slots: 3 becomes 2, 5 wraps to 0, and 0 also gives the first slot.
    cbi.entry = (USHORT)((e != 0) ? (e - 1) % 4 : 0);
  }
  if ((cbi.disknr != 0) && ((rc = qrnSelectDisk(cbi.disknr, FALSE, FALSE)) != rc_ok))
  {
    (void)qrntSetDefaultStore(saved);
    return rc;
  }
  // The descriptions are built anew in each round, because the keys handled at the end of the
  // round may have moved cbi to another table or entry.
  for (BOOL more = TRUE; more && !OvAbort();)
  {
    ecPteDescription(&cbi, gpt, desc);
    (void)qrntStoreDescription2(qrntGetDefaultStore(), store);
    if (gpt)
    {
      OvPrint("PTEdit GPT entry nr. %03hu on  %s\n", (USHORT)(cbi.entry + 1), store);
      OvPrint("PTEdit GPT at 0x0%llx for %s\n", (unsigned long long)cbi.sn, desc);
      rc = qrnFdskPtEditGpt(&cbi);
    }
    else
    {
      OvPrint("PTEdit %sBR table slot# %hu on  %s\n", (cbi.sn == 0) ? "M" : "E", cbi.entry, store);
      OvPrint("PTEdit %sBR at 0x0%llx for %s\n", (cbi.sn == 0) ? "M" : "E", (unsigned long long)cbi.sn,
              (cbi.sn == 0) ? "primary partitions and extended container." : desc);
      // The MBR editor runs as a callback through qrnExecOnSectors, while the GPT editor is called
      // directly; both get their position from cbi and leave the closing key in cbi.count.
      rc = qrnExecOnSectors(qrnFdskPtEditMbr, &cbi);
    }
    if (rc == rc_ok)
    {
      changes++;
    }
    else if (rc != rc_no_change)
    {
      break;
    }
    // cbi.count tells how the dialog was left: 101 steps forward, 102 steps back, the function
    // keys open the hex editor, and anything else ends the loop.
    switch (cbi.count)
    {
      case 101:
        // On a GPT disk the step reports whether there was an entry to go to, and FALSE ends the
        // loop. For an MBR or EBR the next table sector is the one the dialog put in dlgValue.
        more = gpt ? qrnGptNextEntry(&cbi) : TRUE;
        if (!gpt)
        {
          cbi.sn = cbi.dlgValue;
        }
        break;
      case 102:
        more = gpt ? qrnGptPrevEntry(&cbi) : TRUE;
        if (!gpt)
        {
          cbi.sn = qrnPreceedingTable((ULONG)cbi.sn);
        }
        break;
      case k_F2: case k_F5: case k_F6: case k_F7: case k_F8:
        ecPteHexEdit(&cbi, gpt, cbi.count);
        // ecPteHexEdit has re-read the disk information for GPT, so the disk is selected again
        // before the next round. The loop then reopens the dialog on the same entry.
        if (gpt)
        {
          (void)qrnSelectDisk(cbi.disknr, FALSE, FALSE);
        }
        break;
      default:
        more = FALSE;
        break;
    }
  }
  OvPrint("\nPTeditor  changes : %u (MBR/EBR secors, or PTA entries)\n", changes);
  // The disk information is read again only if some round reported a change, and before the saved
  // store is restored.
  if (changes != 0)
  {
    (void)qrnReadDiskInfo(0);
  }
  (void)qrntSetDefaultStore(saved);
  OvCancelAbort();
  // This is the result of the last round only: a saved change followed by a round without one
  // returns rc_no_change.
  return rc;
}

ULONG ecType(const char *word)
{
  if (qrnGenOption('?'))
  {
    OvPrint("\nShow system type description (for 00..ff)\n\n Usage:  %s  [type | first last]\n\n"
            "   type  = partition type to describe\n   first = first type of the table, default 00\n"
            "   last  = last type of the table, default ff\n", word);
    return rc_ok;
  }
  OvPrint("\n");
  // Only the low byte counts, so 1fd is treated as fd.
  ULONG low  = (ULONG)(OvaParseNumber(qrnGenArg(1), OVA_RCLASS_RC, nullptr) & 0xFF);
  char  descr[QRN_PTYPE_TEXT_LEN + 8];

  // Exactly one argument asks for a single description; with none or two the table is printed.
  if (qrnGenArgc() == 2)
  {
    BOOL hidden = qrnPartTypeDescription((BYTE)low, descr);

    OvPrint("Partition type %-3hu: 0x%2.2hx = %s%s  %s%s%s\n", (USHORT)low, (USHORT)low, ansi[11], descr,
            hidden ? ansi[3] : "", hidden ? "(Hidden)" : "", ansi[OV_ANSI_RESET]);
    return rc_ok;
  }
  ULONG high = (ULONG)(OvaParseNumber(qrnGenArg(2), OVA_RCLASS_RC, nullptr) & 0xFF);

  // An end of 0 counts as not given, so "type 10 0" lists 10 to ff.
  if (high == 0)
  {
    high = 255;
  }
  if (high < low)
  {
    std::swap(high, low);
  }
  // Rows needed when the table is filled column by column. For 00..ff this is 255 / 4 + 1 = 64, so
  // the first row shows 00, 40, 80 and c0; for 10..15 it is 2, with 10, 12, 14 above 11, 13, 15.
  ULONG stride = (high - low) / EC_TYPE_COLUMNS + 1;

  for (ULONG r = 0; (r < stride) && !OvAbort(); r++)
  {
    for (ULONG c = 0; c < EC_TYPE_COLUMNS; c++)
    {
      ULONG t = low + r + c * stride;

      // Values grow by stride along the row, so once one is past the end the rest are too. The
      // test also keeps t within a byte for the cast below.
      if (t > high)
      {
        break;
      }
      BOOL hidden = qrnPartTypeDescription((BYTE)t, descr);

      // Types described as unknown print blanks instead, so their codes stay visible without
      // breaking up the table.
      OvPrint(" %2.2hx = %s%s%s%s%s ", (USHORT)t, ansi[3], hidden ? "H-" : "  ", ansi[OV_ANSI_RESET],
              (strncmp(descr, "Unknown", 7) == 0) ? "         " : descr, (c + 1 < EC_TYPE_COLUMNS) ? "  " : "");
    }
    OvPrint("\n");
  }
  return rc_ok;
}
}

// Prints the title only when there is no desktop. Callers follow it with OvNamedMessage, which is
// given the same title.
void qrnGenMessageTitle(const char *title)
{
  if ((ovwa == nullptr) || (ovwa->desktop == 0))
  {
    OvPrint("\n%s\n", title);
  }
}

ULONG qrnGenEditCommand(ULONG code, const char *word)
{
  ULONG rc = rc_ok;

  ENTER();
  // Each case sets rc instead of returning, so control leaves through RETURN and pairs with ENTER
  // above. The two shared handlers get the code as well, to tell their variants apart.
  switch (code)
  {
    case QRNG_WRITE:  rc = ecWrite(word);          break;
    case QRNG_EDIT:   rc = ecEdit();               break;
    case QRNG_LABEL:  rc = ecLabel(word);          break;
    case QRNG_SERIAL: rc = ecSerial(word);         break;
    case QRNG_FIXHS:
    case QRNG_FIXPBR: rc = ecFixPbr(code, word);   break;
    case QRNG_SHIFTL:
    case QRNG_SHIFTR: rc = ecShift(code, word);    break;
    case QRNG_PTE:    rc = ecPte(word);            break;
    case QRNG_TYPE:   rc = ecType(word);           break;
    default:          rc = qrnGenNotBuilt(word);   break;
  }
  RETURN(rc);
}
