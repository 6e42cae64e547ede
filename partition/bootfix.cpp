// Boot-sector repairs of the opened partition.
//
// Boot-sector fields used here (little-endian):
//   0x18  2  sectors per track      0x27  4  serial (FAT12/16, HPFS, JFS)
//   0x1A  2  heads                  0x2B 11  label  (FAT12/16, HPFS, JFS)
//   0x1C  4  hidden sectors         0x43  4  serial (FAT32)
//   0x48  8  serial (NTFS)          0x47 11  label  (FAT32)
//   0x52  5  "FAT32"                0x64  4  serial (exFAT)
//   0x28  8  sector count (NTFS)    0x40  8  partition offset (exFAT)
#include "partition/bootfix.h"

#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "lib/window/msgbox.h"
#include "partition/bootsec_display.h"   // qrnDiskText
#include "partition/cbinfo.h"
#include "partition/diskinfo.h"
#include "partition/exfat_bootsum.h"
#include "partition/fdskcalls.h"
#include "partition/fsprobe.h"
#include "partition/iterate.h"
#include "partition/partarg.h"
#include "partition/partlist_int.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/modecalls.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Size of the stack buffers that take one sector. qrntReadLsn fills a whole sector of the store,
// so the sector size has to be compared with this limit before a read into such a buffer.
constexpr ULONG BF_MAX_BPS    = 4096;
constexpr ULONG BF_SYNC_LIMIT = 509;        // a synchronised ARC path stays below this offset

// Little-endian read built from the top byte down, so the result does not depend on the host's
// byte order or on alignment. Bytes 3F 00 at 0x18 with width 2 give 0x003F = 63. A width above 8
// would shift the upper bytes out of the result, and the caller answers for off + width lying
// inside the buffer.
ULN64 bfGet(const BYTE *b, ULONG off, ULONG width)
{
  ULN64 v = 0;

  // The test comes before the decrement, so the body sees width - 1 down to 0 and the unsigned
  // index is not used after it wraps.
  for (ULONG i = width; i-- > 0;)
  {
    v = (v << 8) | b[off + i];
  }
  return v;
}

// Counterpart of bfGet. Value bits above width bytes are dropped without notice: 255 with width 2
// is stored as FF 00, while 0x12345 would be stored as 45 23.
void bfPut(BYTE *b, ULONG off, ULONG width, ULN64 v)
{
  for (ULONG i = 0; i < width; i++)
  {
    b[off + i] = (BYTE)(v >> (8 * i));
  }
}

// Decides which offsets the serial and label code uses, and whether qrnWriteBootSector looks for a
// spare. Five bytes are compared, so the blanks that pad the field do not matter.
BOOL bfIsFat32(const BYTE *b)
{
  return memcmp(b + 0x52, "FAT32", 5) == 0;
}

BOOL bfIsExfat(const BYTE *b)
{
  return memcmp(b + 3, "EXFAT   ", 8) == 0;
}

BOOL bfIsNtfs(const BYTE *b)
{
  return memcmp(b + 3, "NTFS    ", 8) == 0;
}

// The NTFS alternate boot sector lies behind the volume's own count, the
// partition's last sector where mkntfs and Windows put it (a volume made
// smaller keeps it behind its count); the places that hold an NTFS boot
// sector now are kept in step, else the one behind the count when that is
// in the partition's last cluster.
ULONG bfWriteNtfsAlternate(ULONG store, const BYTE *boot)
{
  ULN64 size  = qrntGetLogicalSize(store);
  ULN64 count = bfGet(boot, 0x28, 8);
  // The count leaves the alternate itself out, so the sector with that number is the first one
  // behind the volume. With 1000 sectors in the partition and a count of 999 both candidates are
  // LSN 999.
  ULN64 at[2] = {count, (size > 0) ? size - 1 : 0};
  BOOL  held[2] = {FALSE, FALSE};
  ULONG bps   = qrntGetSectorSize(store);
  BYTE  sec[BF_MAX_BPS];
  ULONG rc    = rc_ok;

  // A sector of unknown or larger size does not fit sec. The alternate is then left as it is, and
  // the caller's result for LSN 0 stands.
  if ((bps == 0) || (bps > BF_MAX_BPS))
  {
    return rc_ok;
  }
  // A copy is made where none is only in the last cluster behind the count:
  // a damaged count elsewhere would put it over the volume's data.
  ULONG spc   = ((boot[0x0D] != 0) && (boot[0x0D] <= 128)) ? boot[0x0D] : 1;
  // With 8 sectors per cluster and a partition of 1000 sectors, counts from 991 to 999 pass.
  // Testing count < size first keeps the unsigned difference from wrapping.
  BOOL  atEnd = (count != 0) && (count < size) && (size - count <= 1 + (ULN64)spc);

  for (ULONG i = 0; i < 2; i++)
  {
    // The cheap tests guard the read: 0 would name the boot sector itself, a place at or past size
    // is outside the partition, and a second candidate equal to the first would be written twice.
    // A place that cannot be read counts as not held and is no error.
    held[i] = (at[i] != 0) && (at[i] < size) && ((i == 0) || (at[1] != at[0])) &&
              (qrntReadLsn(store, at[i], 1, sec) == rc_ok) && bfIsNtfs(sec);
  }
  // No alternate was found at either place, so one is made behind the count. atEnd has already
  // shown that this LSN is neither 0 nor outside the partition.
  if (!held[0] && !held[1] && atEnd)
  {
    held[0] = TRUE;
  }
  for (ULONG i = 0; (i < 2) && (rc == rc_ok); i++)
  {
    if (held[i])
    {
      rc = qrntWriteLsn(store, at[i], 1, (BYTE *)boot);
    }
  }
  return rc;
}

// The "?" gives the %s of the error messages a valid string when no filesystem is selected.
const char *bfModeName()
{
  return (qrna->fsInfo != nullptr) ? qrna->fsInfo->mode : "?";
}

// The declined change must not stay in the buffer, or a later fix writes it unasked.
void bfReread()
{
  (void)qrntReadLsn(qrntGetDefaultStore(), 0, 1, qrna->boot);
}

// Declared ahead because bfConfirmAndWrite calls it before its body appears.
ULONG bfWriteBoot();

// Asks (unless a prompt box did, or batch mode) and writes LSN 0; a
// declined change is read back out of the buffer.
ULONG bfConfirmAndWrite(BOOL asked, ULONG helpid, const char *note)
{
  OvPrint("\n");
  // The caller has already patched the buffer at this point. The note, which names the change,
  // goes in front of the question, so a text that ends in line breaks reads best.
  if (!asked && !qrna->batch &&
      !OvConfirm(helpid, "%sUpdate sector 0, the partition bootsector with this change ? [Y/N] : ", note))
  {
    bfReread();
    OvPrint("\nCommand aborted, no changes made\n");
    return rc_no_change;
  }
  return bfWriteBoot();
}

// Common way to the disk for the serial, label, geometry and exFAT offset changes. Going through
// qrnWriteBootSector rather than writing LSN 0 directly is what keeps the FAT32 spare, the NTFS
// alternate and the exFAT checksums in step.
ULONG bfWriteBoot()
{
  ULONG store = qrntGetDefaultStore();

  if (!qrntCheckWriteAccess(store, FALSE))
  {
    return RC_READ_ONLY_OBJECT;
  }
  return qrnWriteBootSector(store, qrna->boot);
}

// The text behind the store description's fixed lead, for the prompt boxes.
const char *bfStoreText(char *buf)
{
  (void)qrntStoreDescription1(qrntGetDefaultStore(), buf);
  // The result points into buf, so the caller's buffer has to live as long as the text is used. A
  // description of 10 characters or fewer is returned whole, which avoids pointing past its end.
  return (strlen(buf) > 10) ? buf + 10 : buf;
}

// Without a window anchor and a desktop no prompt box can be shown; the callers then fall back to
// the question in bfConfirmAndWrite.
BOOL bfDesktop()
{
  return (ovwa != nullptr) && (ovwa->desktop != 0);
}

// Returns how many digits were taken, 0 when there is none, and their value through the pointer.
// "2)" gives 1 digit and 2, "12)" gives 2 digits and 12; a third digit is left unread.
USHORT bfDigits(const char *at, const char *end, ULONG *value)
{
  USHORT n = 0;

  *value = 0;
  // The bound is tested before the character is read, because the text is a raw sector without a
  // terminating zero. The cast matters since isdigit is undefined for negative values.
  while ((n < 2) && (at + n < end) && isdigit((unsigned char)at[n]))
  {
    *value = *value * 10 + (ULONG)(at[n] - '0');
    n++;
  }
  return n;
}
}

// The BPB checks a FAT32 set-up makes on a boot record: a sector size and
// cluster size it can work with, and FATs and a root cluster that lie
// inside the sectors the record and the store hold.
static BOOL bfFat32Sound(const BYTE *b, ULN64 storeSectors)
{
  ULONG bps      = (ULONG)b[11] | ((ULONG)b[12] << 8);
  ULONG spc      = b[13];
  ULONG reserved = (ULONG)b[14] | ((ULONG)b[15] << 8);
  ULONG fats     = b[16];
  ULN64 total    = (ULN64)b[32] | ((ULN64)b[33] << 8) | ((ULN64)b[34] << 16) | ((ULN64)b[35] << 24);
  ULN64 fatSize  = (ULN64)b[36] | ((ULN64)b[37] << 8) | ((ULN64)b[38] << 16) | ((ULN64)b[39] << 24);
  ULN64 root     = (ULN64)b[44] | ((ULN64)b[45] << 8) | ((ULN64)b[46] << 16) | ((ULN64)b[47] << 24);
  // First sector of the data area, relative to the partition. fatSize is 64 bits wide, so the
  // product of a damaged FAT count and FAT size cannot overflow.
  ULN64 data     = reserved + fats * fatSize;

  // x & (x - 1) is 0 just for powers of two: 512 & 511 is 0, 1000 & 999 is not. Refusing spc == 0,
  // data >= total and root < 2 here is also what keeps the last line from dividing by zero or
  // wrapping around.
  if ((b[510] != 0x55) || (b[511] != 0xAA) || (bps < 512) || (bps > 4096) || ((bps & (bps - 1)) != 0) ||
      (spc == 0) || ((spc & (spc - 1)) != 0) || (reserved == 0) || (fats == 0) || (fatSize == 0) || (total == 0) ||
      (total > storeSectors) || (data >= total) || (root < 2))
  {
    return FALSE;
  }
  // Clusters are numbered from 2. With 32 reserved sectors, two FATs of 1000 sectors, 1026032
  // sectors in total and 8 per cluster, the data area has 128000 clusters, so root clusters 2 to
  // 128001 pass.
  return root - 2 < (total - data) / spc;
}

// Takes one of two ways. Without a usable FAT32 spare the sector is written directly, followed by
// the NTFS or exFAT extras. With one, both sectors are read, compared and merged before anything
// is written.
ULONG qrnWriteBootSector(ULONG store, const BYTE *boot)
{
  ULONG backup   = (ULONG)boot[50] | ((ULONG)boot[51] << 8);
  ULONG reserved = (ULONG)boot[14] | ((ULONG)boot[15] << 8);
  ULONG bps      = qrntGetSectorSize(store);
  // Bytes 22 and 23 are the 16-bit FAT size, which is 0 on FAT32. A backup number of 0 would be
  // the boot sector itself, and one at or past the reserved count would fall into the FATs: 6 of
  // 32 passes, 0xFFFF of 32 does not.
  BOOL  spare    = bfIsFat32(boot) && (boot[510] == 0x55) && (boot[511] == 0xAA) && (boot[22] == 0) &&
                   (boot[23] == 0) && (backup != 0) && (backup < reserved);
  BYTE  old[BF_MAX_BPS];
  BYTE  copy[BF_MAX_BPS];
  ULONG rc;

  if (!spare || (bps == 0) || (bps > BF_MAX_BPS))
  {
    rc = qrntWriteLsn(store, 0, 1, (BYTE *)boot);
    // The extras follow after LSN 0 was written without error. The result then becomes that of the
    // extra step, so a failure here can be reported although sector 0 already holds the new bytes.
    if ((rc == rc_ok) && bfIsNtfs(boot))
    {
      rc = bfWriteNtfsAlternate(store, boot);
    }
    else if ((rc == rc_ok) && bfIsExfat(boot) && (store == qrntGetDefaultStore()))
    {
      // The checksum covers sector 0: both regions get the new one.
      rc = qrnFsSyncBootAreas(QRNFS_EFAT, 0, 0);
    }
    return rc;
  }
  // The spare takes only the bytes this write changes: a field damaged in
  // sector 0 never reaches the copy a repair would take it from.
  if (((rc = qrntReadLsn(store, 0, 1, old)) != rc_ok) || ((rc = qrntReadLsn(store, backup, 1, copy)) != rc_ok))
  {
    // Both reads come before the first write, so an unreadable spare leaves the disk untouched.
    OvPrint("\nFAT32 boot sector or its spare at LSN %u unreadable, nothing written\n", backup);
    return rc;
  }
  ULN64 sectors = qrntGetLogicalSize(store);

  // Refuses just the one case where the spare is the better copy. When both fail the check, or
  // when the new sector passes it, the write goes on.
  if (!bfFat32Sound(boot, sectors) && bfFat32Sound(copy, sectors))
  {
    OvPrint("\nThe FAT32 boot sector is damaged and its spare at LSN %u is not: nothing written.\n"
            "Repair it from the spare first (fixboot -s).\n", backup);
    return rc_cmd_failed;
  }
  // Compares the new sector with what the disk holds now. A serial change touches at most bytes
  // 0x43 to 0x46, so no more than these four reach the spare; where the spare differed elsewhere,
  // it keeps its own bytes.
  for (ULONG i = 0; i < bps; i++)
  {
    if (boot[i] != old[i])
    {
      copy[i] = boot[i];
    }
  }
  // The spare follows after sector 0 succeeded. If the second write fails, its error is returned
  // while sector 0 is already new and the spare still old.
  if ((rc = qrntWriteLsn(store, 0, 1, (BYTE *)boot)) == rc_ok)
  {
    rc = qrntWriteLsn(store, backup, 1, copy);
  }
  return rc;
}

// Reads the spare region as a whole and takes it as valid when name, signature, sector size and
// checksum all agree. It writes nothing, and a read or allocation failure counts as not valid.
BOOL qrnEfatSpareRegionValid(ULONG store)
{
  ULONG bps = qrntGetSectorSize(store);
  BYTE *region;
  BOOL  valid = FALSE;

  // The allocation is the last term, so it is made just for a sector size that passed. Every way
  // out after it runs through the OvFreeMemory below.
  if ((bps < 512) || (bps > BF_MAX_BPS) || ((region = (BYTE *)OvAllocMemory(QRNEX_REGION, bps)) == nullptr))
  {
    return FALSE;
  }
  // Byte 108 holds the sector size as a power of two: 9 means 512, 12 means 4096. It must match
  // the store's own size, because the region's sectors were read in that size. The range test
  // stands before the shift and keeps it defined.
  if ((qrntReadLsn(store, QRNEX_SPARE, QRNEX_REGION, region) == rc_ok) && bfIsExfat(region) &&
      (region[510] == 0x55) && (region[511] == 0xAA) && (region[108] >= 9) && (region[108] <= 12) &&
      ((1U << region[108]) == bps))
  {
    ULONG sum = qrnEfatStoredChecksum(region, QRNEX_REGION * bps);

    // A stored value of 0 is refused even if the computed sum were 0 as well.
    valid = (sum != 0) && (sum == qrnEfatBootCheckSum(region, QRNEX_REGION * bps));
  }
  OvFreeMemory(region);
  return valid;
}

ULONG qrnEfatRestoreFromSpare()
{
  return qrnFsSyncBootAreas(QRNFS_EFAT, QRNEX_SPARE, 1);
}

ULONG qrnBootHiddenSectors(const QRNPARTINFO *p)
{
  if (p->tablenr == QRN_TABLE_GPT)
  {
    // The table's start is 64 bits wide and the boot-record field 32, so a start that does not fit
    // is pinned to the largest value. Plain truncation would turn 0x100000800 into 0x800, a
    // plausible but wrong offset.
    return (p->basePsn > 0xFFFFFFFFULL) ? 0xFFFFFFFFU : (ULONG)p->basePsn;
  }
  return p->partent.BootSectorOffset;
}

// Works on a single sector held in a local buffer: finds the index in the default line, reports
// it, and with newIndex patches the text and writes the sector back. The text before and after the
// patch has the same length, so a file size kept elsewhere stays right.
ULONG qrnCheckFixNtBootIni(ULN64 lsn, const char *newIndex, BOOL sync)
{
  ULONG  store = qrntGetDefaultStore();
  ULONG  bps   = qrntGetSectorSize(store);
  BYTE   sec[BF_MAX_BPS];
  ULONG  rc;

  ENTER();
  if ((bps == 0) || (bps > BF_MAX_BPS))
  {
    bps = 512;
  }
  if ((rc = qrntReadLsn(store, lsn, 1, sec)) != rc_ok)
  {
    RETURN(rc);
  }
  // The sector has no terminating zero. Searches and digit reads therefore carry a length or the
  // end pointer.
  char       *text = (char *)sec;
  const char *end  = text + bps;

  OvPrint("Default boot entry line in boot.ini ");
  char *def = OvMemStr(text, "default=", bps);
  // Searching from the default line on skips any path that stands earlier in the sector. The 11
  // added below is the length of ")partition(", which leads to the first digit.
  char *arc = (def != nullptr) ? OvMemStr(def, ")partition(", (size_t)(end - def)) : nullptr;
  ULONG current = 0;
  USHORT digits = (arc != nullptr) ? bfDigits(arc + 11, end, &current) : 0;

  if ((def == nullptr) || (arc == nullptr) || (digits == 0))
  {
    OvPrint("not found, file has non-standard format!\n\n");
    RETURN(rc_ok);
  }
  char  *idx      = arc + 11;
  // End of the excerpt to print: the digits, the closing parenthesis and eight more characters,
  // enough for "\WINDOWS". It is cut at the end of the sector further down.
  char  *shown    = idx + digits + 1 + 8;
  USHORT expected = ((qrna->fsInfo != nullptr) && (qrna->fsInfo->p != nullptr)) ? qrna->fsInfo->p->diskpart : 0;

  if (shown > end)
  {
    shown = (char *)end;
  }
  OvPrint("is:\n\n%s%*.*s%s\n\n", ansi[14], (int)(shown - def), (int)(shown - def), def, ansi[OV_ANSI_RESET]);
  OvPrint("The partition-number in the default line is currently : %s%hu%s\n"
          "To boot Win-NT/W2K/XP in THIS partition, it should be : %s%hu%s\n",
          ansi[(current == expected) ? 10 : 12], (USHORT)current, ansi[OV_ANSI_RESET],
          ansi[10], expected, ansi[OV_ANSI_RESET]);
  if ((newIndex == nullptr) || (newIndex[0] == 0))
  {
    OvPrint("\nTo fix the value in the default BOOT.INI line, use the command\n  'bootini fix'  or the corresponding "
            "menu-item:\n\n   Mode=%s -> Fix BOOT.INI partition index\n", bfModeName());
    OvPrint("\nFor the values needed to boot to ANOTHER partition, use the\nvalue displayed in the 'BI' column of the "
            "'part -s' display.\n\n");
    if (current == expected)
    {
      RETURN(rc_ok);
    }
    qrna->explainRc = 0;                      // the index is an answer, not an error
    // The index itself is the return value, so a caller of the check cannot treat every nonzero
    // result as a failure.
    RETURN(current);
  }
  char *stop  = nullptr;
  ULONG value = strtoul(newIndex, &stop, 10);

  // Text that does not start with a number, such as "fix", and the number 0 both stand for the
  // index of the selected partition.
  if ((stop == newIndex) || (value == 0))
  {
    value = expected;
  }
  if (value > 99)
  {
    OvPrint("\nA partition index of %u does not fit the BOOT.INI default line (1 .. 99)\n", value);
    RETURN(rc_value_error);
  }
  // With sync an equal value still goes on, since the second path may hold another index than the
  // default line.
  if (!sync && (value == current))
  {
    if (current == expected)
    {
      OvPrint("\nThe requested index %hu is the same as already present\nin the BOOT.INI file, no change is needed!\n\n",
              (USHORT)value);
    }
    RETURN(rc_ok);
  }
  BOOL inPlace = TRUE;

  // The new index fits the digits that are there. A two-digit field keeps its width, so 3 over 12
  // becomes 03; otherwise the rest of the file would have to move.
  if ((value < 10) || (digits == 2))
  {
    if (digits == 2)
    {
      idx[0] = (char)('0' + value / 10);
      idx[1] = (char)('0' + value % 10);
    }
    else
    {
      idx[0] = (char)('0' + value);
    }
  }
  else
  {
    // "timeout=NN" and its line end, 12 characters, give up one digit
    if ((def - text < 12) || (memcmp(def - 12, "timeout=", 8) != 0))
    {
      OvPrint("\nUpdate in-place of the partition-index is NOT possible!\nUse another method like MS 'bootcfg /rebuild' "
              "to fix boot.ini\n\n");
      RETURN(rc_invalid_data);
    }
    // Makes room by shortening the timeout to one digit. The line ends and the text up to the
    // index move one byte to the left over the second digit, so "timeout=30" with partition(2)
    // becomes "timeout=9" with partition(12), and all bytes behind the index stay where they are.
    def[-4] = '9';
    memmove(def - 3, def - 2, (size_t)(idx - (def - 2)));
    // The default line now starts one byte earlier. Both pointers follow it, because the digits
    // and the path comparison below are taken from them.
    def--;
    idx--;
    idx[0]  = (char)('0' + value / 10);
    idx[1]  = (char)('0' + value % 10);
    inPlace = FALSE;
  }
  BOOL synced = FALSE;

  if (sync)
  {
    // The path runs from behind "default=" up to the index, without the digits. The search for its
    // second occurrence starts behind the default line's own index, so it cannot find itself.
    const char *path = def + 8;
    size_t      len  = (size_t)(idx - path);
    char       *from = idx + 2;
    char       *copy = nullptr;

    for (char *q = from; (q + len <= end); q++)
    {
      if (memcmp(q, path, len) == 0)
      {
        copy = q;
        break;
      }
    }
    // Another occurrence is rewritten just when the index kept its width; after the timeout shift
    // the other line would need an extra byte as well. The two characters added to len are the
    // index digits, or one digit and its closing parenthesis.
    if ((copy != nullptr) && inPlace && ((size_t)(copy - text) + len + 2 <= BF_SYNC_LIMIT))
    {
      memcpy(copy, path, len + 2);
      synced = TRUE;
    }
    else if (copy != nullptr)
    {
      OvPrint("\nBOOT.INI 2nd occurence of the ARC-path NOT updated yet!\n");
    }
  }
  if (!qrna->batch && !OvConfirm(5058, "Write BOOT.INI file back, with default partition index changed from %hu to %hu ? "
                                 "[Y/N] : ", (USHORT)current, (USHORT)value))
  {
    // Declining needs no clean-up here, since the patch was made in the local buffer.
    RETURN(rc_no_change);
  }
  if (!qrntCheckWriteAccess(store, FALSE))
  {
    RETURN(RC_READ_ONLY_OBJECT);
  }
  if ((rc = qrntWriteLsn(store, lsn, 1, sec)) != rc_ok)
  {
    RETURN(rc);
  }
  OvPrint("\nBOOT.INI default partition index changed from %hu to %hu\n\n", (USHORT)current, (USHORT)value);
  if (synced)
  {
    OvPrint("2nd occurence of the index in other line synchronized too!\n");
  }
  RETURN(rc_ok);
}

namespace
{
// One message for both outputs: a box for calls that came from a window, a printed line otherwise.
// Nothing is changed on disk or in the buffer.
void bfNoFixNeeded(const char *msg, BOOL confirmed, BOOL msgBox)
{
  if (msgBox)
  {
    (void)OvNamedMessage(!(confirmed || qrna->batch), 0, " INFO: No fix needed ", "%s", msg);
  }
  else
  {
    OvPrint("\n%s\n", msg);
  }
}

// exFAT has no geometry or HiddenSectors: bytes 0x0B..0x3F must stay zero
// and the volume's start is PartitionOffset, under the region's checksum.
ULONG bfFixExfatOffset(const QRNPARTINFO *p, BOOL hidden, BOOL confirmed, BOOL msgBox)
{
  BYTE *b    = qrna->boot;

  // A mode that took the volume for another may have patched its fields
  // in the buffer: only the disk's own bytes go back with the new offset.
  bfReread();
  // The test is repeated because the buffer was just filled again. b points at the same buffer, so
  // it now shows the disk's bytes.
  if (!bfIsExfat(b))
  {
    bfNoFixNeeded("Sector 0 no longer holds an exFAT boot record, no fix made", confirmed, msgBox);
    return rc_no_change;
  }
  ULN64 now  = bfGet(b, 0x40, 8);
  ULN64 want = p->basePsn;

  if (!hidden || (now == want))
  {
    bfNoFixNeeded("exFAT keeps no geometry or HiddenSectors, and its PartitionOffset matches the partition-tables, "
                  "no fix needed", confirmed, msgBox);
    return rc_ok;
  }
  OvPrint("\n PartitionOffset  : 0x%10.10llx  => 0x%10.10llx\n", (unsigned long long)now, (unsigned long long)want);
  if (!confirmed && !qrna->batch &&
      !OvConfirm(5133, "exFAT PartitionOffset updated to %llx to match the partition-tables.\n\nReplace the exFAT "
                 "bootsector and the checksums of both boot areas ? [Y/N] : ", (unsigned long long)want))
  {
    bfReread();
    OvPrint("\nCommand aborted, no changes made\n");
    return rc_no_change;
  }
  // The new offset alone would make the region's checksum wrong. bfWriteBoot ends in the exFAT
  // branch of qrnWriteBootSector, which renews the checksum in both areas. A start at sector 2048
  // is stored as 00 08 followed by six zero bytes.
  bfPut(b, 0x40, 8, want);
  ULONG rc = bfWriteBoot();

  if (rc == rc_ok)
  {
    OvPrint("\nBootrecord successfully updated\n");
  }
  else
  {
    // After a failed write the buffer goes back to what the disk holds, so the new offset cannot
    // slip out with a later change.
    bfReread();
  }
  return rc;
}
}

// Patches the buffer first and asks afterwards; declining reads the sector back. The geometry and
// the HiddenSectors field are checked independently and end in one question and one write.
ULONG qrnFixPbrHsGeoFields(BOOL geo, BOOL hidden, BOOL confirmed, BOOL msgBox)
{
  QRNPARTINFO *p = (qrna->fsInfo != nullptr) ? qrna->fsInfo->p : nullptr;
  BYTE        *b = qrna->boot;
  char         geoNote[160] = "";
  char         hsNote[160]  = "";

  ENTER();
  if ((qrna->fsMode == QRNFS_FDISK) || (p == nullptr) || (b == nullptr))
  {
    OvPrint("\nNo valid partition and filesystem selected (Mode=%s), you need to\nselect a partition properly to allow "
            "fixing its bootsector values!\n", bfModeName());
    RETURN(rc_cmd_failed);
  }
  // Has to come before the field updates below, which would write into bytes that exFAT keeps
  // zero.
  if (bfIsExfat(b))
  {
    RETURN(bfFixExfatOffset(p, hidden, confirmed, msgBox));
  }
  ULONG heads = (ULONG)bfGet(b, 0x1A, 2);
  ULONG secs  = (ULONG)bfGet(b, 0x18, 2);

  // Heads and sectors are replaced as a pair, even when just one of them differs from the geometry
  // in effect.
  if (geo && ((heads != p->geohead) || (secs != p->geosect)))
  {
    OvPrint("\n Bootsector Geo-H : %-3lu         => %-3lu", (unsigned long)heads, (unsigned long)p->geohead);
    OvPrint("\n Bootsector Geo-S : %-3lu         => %-3lu", (unsigned long)secs, (unsigned long)p->geosect);
    bfPut(b, 0x1A, 2, p->geohead);
    bfPut(b, 0x18, 2, p->geosect);
    snprintf(geoNote, sizeof(geoNote), "Bootsector geometry updated to %u heads and %u sectors to match the current "
             "geometry in effect for the disk.\n\n", (unsigned)p->geohead, (unsigned)p->geosect);
  }
  ULONG hs  = (ULONG)bfGet(b, 0x1C, 4);
  ULONG rel = qrnBootHiddenSectors(p);

  if (hidden && (hs != rel))
  {
    OvPrint("\n HiddenSectors    : 0x%8.8x  => 0x%8.8x", hs, rel);
    bfPut(b, 0x1C, 4, rel);
    snprintf(hsNote, sizeof(hsNote), "HiddenSectors field updated to value %8.8x to match the related partition-table "
             "offset field.\n\n", rel);
  }
  // The notes double as change markers: an empty one means that its field was left alone.
  if ((geoNote[0] == 0) && (hsNote[0] == 0))
  {
    bfNoFixNeeded("HiddenSectors and Geometry fields match partition-tables, no fix needed", confirmed, msgBox);
    RETURN(rc_ok);
  }
  OvPrint("\n");
  if (!confirmed && !qrna->batch &&
      !OvConfirm(5133, "%s%sReplace sector 0, the partition bootsector with the fixed one ? [Y/N] : ", geoNote, hsNote))
  {
    bfReread();
    OvPrint("\nCommand aborted, no changes made\n");
    RETURN(rc_no_change);
  }
  ULONG rc = bfWriteBoot();

  if (rc == rc_ok)
  {
    OvPrint("\nBootrecord successfully updated\n");
  }
  RETURN(rc);
}

// The value comes from the argument, in batch mode without one from the partition's start, and
// otherwise from the sector itself. A prompt box may replace it before it is cut to the field's
// width and stored.
ULONG qrnSetVolumeSerialNr(BOOL prompt, const char *serial)
{
  BYTE *b    = qrna->boot;
  ULONG mode = qrna->fsMode;

  ENTER();
  if ((b == nullptr) ||
      ((mode != QRNFS_FAT) && (mode != QRNFS_HPFS) && (mode != QRNFS_JFS) && (mode != QRNFS_NTFS) && (mode != QRNFS_EFAT)))
  {
    OvPrint("\nNo valid partition or filesystem selected (Mode=%s), you need to\nselect a partition or volume that "
            "allows changing the volume serial nr!\n", bfModeName());
    RETURN(rc_cmd_failed);
  }
  // The mode picks the offset for exFAT and NTFS. FAT32 shares its mode with FAT12/16, so there
  // the sector's own text decides.
  ULONG off    = (mode == QRNFS_EFAT) ? 0x64 : (mode == QRNFS_NTFS) ? 0x48 : bfIsFat32(b) ? 0x43 : 0x27;
  int   digits = (mode == QRNFS_NTFS) ? 16 : 8;
  ULONG width  = (ULONG)digits / 2;
  ULN64 now    = bfGet(b, off, width);
  ULN64 value  = now;

  if ((serial != nullptr) && (serial[0] != 0))
  {
    value = strtoull(serial, nullptr, 16);
  }
  else if (qrna->batch)
  {
    // Gives volumes at different starts on one disk different numbers without asking: a start at
    // sector 2048 yields 0xEE000800.
    value = sti[qrntGetDefaultStore()].BasePsn + 0xEE000000ULL;
  }
  BOOL boxShown = FALSE;

  if (prompt && !qrna->batch && bfDesktop())
  {
    char desc[512];
    char msg[768];
    char entry[20];

    snprintf(entry, sizeof(entry), "%*.*llx", digits, digits, (unsigned long long)value);
    snprintf(msg, sizeof(msg), "%s\n\nSerial Number now: %*.*llx\n\nSpecify %d-digit hexadecimal Serial Number\n",
             bfStoreText(desc), digits, digits, (unsigned long long)now, digits);
    // Result 2 is the cancelled box. The buffer has not been patched yet, so there is nothing to
    // read back.
    if (ovwPromptBox(0, 0, nullptr, msg, " Set volume serial number in bootrecord ", 5161, 0,
                     (digits == 8) ? 11 : 19, entry) == 2)
    {
      RETURN(rc_ok);
    }
    value    = strtoull(entry, nullptr, 16);
    boxShown = TRUE;
  }
  // Keeps the printed number equal to the stored one: 0x1EE000800 becomes 0xEE000800 in a 4-byte
  // field. An 8-byte field skips this, as a shift by 64 bits is undefined.
  if (width < 8)
  {
    value &= (1ULL << (8 * width)) - 1;
  }
  char note[96];

  bfPut(b, off, width, value);
  snprintf(note, sizeof(note), "Volume Serial Number updated to value 0x%*.*llx\n\n", digits, digits,
           (unsigned long long)value);
  // without a prompt box the question is the only chance to decline
  ULONG rc = bfConfirmAndWrite(boxShown, 5161, note);

  if (rc == rc_ok)
  {
    OvPrint("New Volume Serial : 0x%*.*llX written to the bootsector\n", digits, digits, (unsigned long long)value);
  }
  RETURN(rc);
}

// Picks the label like the serial: argument, batch default, or the current field, then an optional
// box. The text is trimmed and padded before it goes into the buffer, and label receives it after
// a successful write.
ULONG qrnSetVolumeLabelBrec(BOOL prompt, char *label)
{
  BYTE *b    = qrna->boot;
  ULONG mode = qrna->fsMode;

  ENTER();
  if ((b == nullptr) || ((mode != QRNFS_FAT) && (mode != QRNFS_HPFS) && (mode != QRNFS_JFS)))
  {
    OvPrint("\nNo valid partition or filesystem selected (Mode=%s), you need to\nselect a partition or volume that "
            "allows changing the volume label!\n", bfModeName());
    RETURN(rc_cmd_failed);
  }
  ULONG off = bfIsFat32(b) ? 0x47 : 0x2B;
  char  current[QRN_LABEL_SIZE + 1];
  char  text[QRN_LABEL_SIZE + 1];

  // The field fills its 11 bytes without a terminating zero, so one is added in the copy.
  memcpy(current, b + off, QRN_LABEL_SIZE);
  current[QRN_LABEL_SIZE] = 0;
  if ((label != nullptr) && (label[0] != 0))
  {
    snprintf(text, sizeof(text), "%.11s", label);
  }
  else if (qrna->batch)
  {
    QRNFSINFO *fsi = qrna->fsInfo;
    USHORT     nr  = (fsi == nullptr) ? 0 : (fsi->p != nullptr) ? fsi->p->diskpart : fsi->partid;

    // Disk 1, partition 2 gives "Dsk1Part2". "Dsk10Part12" fills the 11 characters exactly, and
    // snprintf cuts anything longer.
    snprintf(text, sizeof(text), "Dsk%huPart%hu", (fsi != nullptr) ? fsi->disknr : (USHORT)0, nr);
  }
  else
  {
    memcpy(text, current, sizeof(text));
  }
  BOOL boxShown = FALSE;

  if (prompt && !qrna->batch && bfDesktop())
  {
    char desc[512];
    char msg[768];

    char shown[QRN_LABEL_SIZE + 1];

    snprintf(msg, sizeof(msg), "%s\n\nVolume label, current value: '%s'\n\nSpecify new %d-character volume label\n",
             bfStoreText(desc), qrnDiskText(shown, current, QRN_LABEL_SIZE), (int)QRN_LABEL_SIZE);
    if (ovwPromptBox(0, 0, nullptr, msg, " Set volume label in bootrecord ", 5162, 0, QRN_LABEL_SIZE + 1, text) == 2)
    {
      RETURN(rc_no_change);           // the box was cancelled: nothing written
    }
    text[QRN_LABEL_SIZE] = 0;
    boxShown = TRUE;
  }
  char  *start = text;
  size_t len;

  while (*start == ' ')
  {
    start++;
  }
  len = strlen(start);
  while ((len > 0) && (start[len - 1] == ' '))
  {
    len--;
  }
  // The trimmed text may overlap its old place, hence memmove. "  DATA " ends up as "DATA" with
  // zeros behind it, which also makes the buffer a terminated string for the copy into label.
  memmove(text, start, len);
  memset(text + len, 0, sizeof(text) - len);
  // The field is blank-padded, as the root directory's label entry is.
  memset(b + off, ' ', QRN_LABEL_SIZE);
  // An empty or all-blank label has length 0 here and leaves a field of 11 blanks.
  memcpy(b + off, text, len);

  char note[64];
  char shown[QRN_LABEL_SIZE + 1];

  // the label may be the one on the disk, control characters and all
  (void)qrnDiskText(shown, text, QRN_LABEL_SIZE);
  snprintf(note, sizeof(note), "Volume Label updated to '%s'\n\n", shown);
  ULONG rc = bfConfirmAndWrite(boxShown, 5162, note);

  if (rc == rc_ok)
  {
    OvPrint("New  Volume label : '%s' written to the bootsector\n", shown);
    if (label != nullptr)
    {
      memcpy(label, text, QRN_LABEL_SIZE + 1);
    }
  }
  RETURN(rc);
}

// Turns the name into a type byte first and changes the table just when that differs from the
// entry. The change itself is made by qrnSetTypeEntry, run through qrnExecOnBootRec with cbi
// carrying its data.
ULONG qrnSetPartTypeForFS(QRNPARTINFO *p, const char *type)
{
  QRNCBINFO cbi;

  ENTER();
  if ((p == nullptr) || (type == nullptr))
  {
    RETURN(rc_cmd_failed);
  }
  memset(&cbi, 0, sizeof(cbi));
  // Start, size and partition are filled in before the name is parsed, because the parser is
  // handed this structure too.
  cbi.sn       = p->basePsn;
  cbi.nr       = (ULONG)p->sectors;
  cbi.partInfo = p;
  BYTE ntype   = qrnParsePartType(type, &cbi);
  BYTE old     = p->partent.PartitionType;

  if (ntype == old)
  {
    RETURN(rc_ok);
  }
  cbi.disknr    = p->disknr;
  cbi.ntype     = ntype;
  cbi.Confirmed = 1;
  snprintf(cbi.string, sizeof(cbi.string), "%s", type);
  ULONG rc = qrnExecOnBootRec(p, p->disknr, qrnSetTypeEntry, &cbi);

  if (rc == rc_ok)
  {
    char  cmd[64];
    // The ID is copied before the command below runs, so the message afterwards does not depend on
    // what p describes by then.
    USHORT pid = p->id;

    snprintf(cmd, sizeof(cmd), "part %hu -q", pid);
    (void)qrntMultiCommand(cmd, 0, FALSE, FALSE, TRUE);
    OvPrint("Type for part  ID : %2.2hu changed from %2.2hx to %2.2hx\n", pid, (USHORT)old, (USHORT)ntype);
  }
  RETURN(rc);
}
