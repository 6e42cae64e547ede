// GPT header and entry-array views.  The header shown may be any sector
// identified as a GPT header, so every field read from it is bounded
// before it is used: HeaderSize by the sector, the array by its counts.
#include "partition/gpt_display.h"

#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/nametext.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/bootsec_display.h"
#include "partition/gpt_read.h"
#include "partition/gpttypes.h"
#include "partition/views_fs.h"
#include "store/geometry.h"
#include "store/guidtext.h"
#include "store/readdisplay.h"
#include "store/sectorviews.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cstring>

namespace
{
constexpr int GPT_NAME_WIDTH = 49;   // "GPT partition name: " + name + "  PID : nn" = 79

const char *gptCustomType = "Custom  GPT GUID!";

const char *gptVerdictColor(BOOL ok)
{
  return ok ? ansi[10] : ansi[12];
}
}

char *qrnGptEntryName(const BYTE *entry, char *name)
{
  const S_GPTENTRY *e = reinterpret_cast<const S_GPTENTRY *>(entry);

  name[0] = 0;
  (void)OvUnicAsciiAppend(e->PartitionName, name, QRN_GPT_NAMELEN);
  qrnDiskTextInPlace(name, strlen(name));
  for (char *c = name; *c != 0; c++)
  {
    *c = OvPrintSafe(*c);
  }
  return name;
}

char *qrnGptNameShown(const BYTE *entry, char *out, size_t size)
{
  const S_GPTENTRY *e = reinterpret_cast<const S_GPTENTRY *>(entry);

  // Some tools store the name as 8-bit text; a 16-bit name of Latin letters
  // has a zero in its second byte and so never passes as one.
  if (OvUnicAsciiLength(e->PartitionName, QRN_GPT_NAMELEN) >= 6)
  {
    // Read as 8-bit text, the same field holds twice as many characters as it does 16-bit units.
    return OvNameText(out, size, e->PartitionName, 2 * QRN_GPT_NAMELEN, OV_NAME_UTF8);
  }
  return OvNameText(out, size, e->PartitionName, QRN_GPT_NAMELEN, OV_NAME_UTF16LE);
}

// The array must hold entries * size bytes. The result counts the used slots whose type GUID has a
// description of its own; slots with a custom type are listed but not counted. The start of slot
// 1, when used, goes to nav.down.
ULONG qrnGptShowPta(const BYTE *array, ULONG entries, ULONG size)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrntGetSectorSize(store);
  USHORT disk  = sti[store].Fsi.disknr;
  ULONG  known = 0;

  ENTER();
  for (ULONG i = 0; i < entries; i++)
  {
    // The stride is the entry size passed in, not sizeof(S_GPTENTRY), because the GPT header
    // states it and it may be larger than the structure. The cast widens the product to size_t.
    const BYTE       *raw = array + (size_t)i * size;
    const S_GPTENTRY *e   = reinterpret_cast<const S_GPTENTRY *>(raw);
    const char       *desc;
    ULN64             start;
    ULN64             end;

    // Skipped slots still advance i, so the number shown is the slot's index in the array and not
    // a running count.
    if (!qrnGptEntryUsed(raw))
    {
      continue;
    }
    desc  = qrnGptGuidDescription(e->PartitionTypeGUID);
    start = e->StartingLBA;
    end   = e->EndingLBA;
    if (strcmp(desc, gptCustomType) != 0)
    {
      known++;
    }
    OvPrint("\nGUID part %s%3u%s type: ", ansi[14], i, ansi[OV_ANSI_RESET]);
    OvPrint("%s = %s%s%s\n", qrnFsUuidValueString(e->PartitionTypeGUID), ansi[11], desc, ansi[OV_ANSI_RESET]);
    OvPrint("GUID for this part: %s\n", qrnFsUuidValueString(e->UniquePartitionGUID));
    OvPrint("Partition   start : 0x%s%16.16llx%s    end : 0x%16.16llx\n", (i == 1) ? ansi[10] : "",
            (unsigned long long)start, (i == 1) ? ansi[OV_ANSI_RESET] : "", (unsigned long long)end);
    if (i == 1)
    {
      nav.down = start;
    }
    OvPrint("P-attribute flags : 0x%16.16llx\n", (unsigned long long)(ULN64)e->Attributes);
    if (start > end)
    {
      // a wrapped size would look plausible; the entry stays visible so
      // that it can be reached and deleted
      OvPrint("Calculated   size : %sINVALID entry, start is beyond the end!%s\n", ansi[12],
              ansi[OV_ANSI_RESET]);
    }
    else
    {
      // Both ends belong to the partition, hence the + 1: 2048..4095 is 2048 sectors, or 1 MiB at
      // 512 bytes each.
      qrnSz64Bps("Calculated   size : ", end - start + 1, bps, "\n");
    }
    char shown[QRN_GPT_NAMESHOWN];

    (void)qrnGptNameShown(raw, shown, sizeof(shown));
    OvPrint("GPT partition name: %s%s%s  PID : %2.2hu\n", ansi[13], OvTextFit(shown, sizeof(shown), GPT_NAME_WIDTH),
            ansi[OV_ANSI_RESET], qrnDiskPsn2PartId(disk, start));
  }
  RETURN(known);
}

// The verdicts on signature, header CRC and array CRC are gathered before the first line is
// printed, so each CRC can be coloured where it is shown. The result is the read's code when the
// array cannot be read, rc_invalid_data when a check fails, and rc_ok otherwise.
ULONG qrnGptHdr(const BYTE *sector)
{
  const S_GPTHDR *h     = reinterpret_cast<const S_GPTHDR *>(sector);
  ULONG           store = qrntGetDefaultStore();
  USHORT          bps   = qrntGetSectorSize(store);
  ULONG           hdrSize = h->HeaderSize;
  ULONG           entries = h->NumberOfPartitionEntries;
  ULONG           size    = h->SizeOfPartitionEntry;
  BYTE           *pta     = nullptr;
  BOOL            sigOk   = qrnGptHasSignature(sector);
  BOOL            hdrOk;
  BOOL            ptaOk   = FALSE;
  ULONG           rc;
  char            sig[9];

  ENTER();
  // HeaderSize comes from the sector itself, so it is cut to the sector size to keep the CRC
  // within the sector: a stated size of 5000 in a 512-byte sector is summed over 512 bytes.
  hdrOk = (qrnGptHeaderCrc(sector, (hdrSize > bps) ? bps : hdrSize) == h->HeaderCRC32);
  rc    = qrnGptReadPta(h->PartitionEntryLBA, entries, size, &pta);
  // Without the array ptaOk stays FALSE, so a failed read shows up as a bad array CRC in the
  // header lines.
  if (rc == rc_ok)
  {
    ptaOk = (qrnGptCrc32(pta, entries * size) == h->PartitionEntryArrayCRC32);
  }
  for (int i = 0; i < 8; i++)
  {
    // The signature has no terminating zero and may hold arbitrary bytes, so it goes through the
    // print filters into a 9-byte copy.
    sig[i] = OvPrintSafe(OvPrintable((char)sector[i]));
  }
  sig[8] = 0;
  OvPrint("GPT hdr signature : %s%s%s                 Header revision: 0x%8.8x\n", ansi[11], sig,
          ansi[OV_ANSI_RESET], (unsigned)h->Revision);
  OvPrint("GPT  header  size : %-3u bytes                header  CRC-32 : 0x%s%8.8x%s  (%s)\n", hdrSize,
          gptVerdictColor(hdrOk), (unsigned)h->HeaderCRC32, ansi[OV_ANSI_RESET], hdrOk ? "ok" : "bad");
  OvPrint("PSN  start of PTA : 0x%16.16llx       PTArray CRC-32 : 0x%s%8.8x%s  (%s)\n",
          (unsigned long long)(ULN64)h->PartitionEntryLBA, gptVerdictColor(ptaOk),
          (unsigned)h->PartitionEntryArrayCRC32, ansi[OV_ANSI_RESET], ptaOk ? "ok" : "bad");
  OvPrint("PSN  this  header : 0x%16.16llx       PSN alt. header: 0x%16.16llx\n",
          (unsigned long long)(ULN64)h->MyLBA, (unsigned long long)(ULN64)h->AlternateLBA);
  OvPrint("PSN  first usable : 0x%16.16llx       PSN last usable: 0x%16.16llx\n",
          (unsigned long long)(ULN64)h->FirstUsableLBA, (unsigned long long)(ULN64)h->LastUsableLBA);
  OvPrint("PTA nr of entries : %-8u                 PTA entry size : %u bytes\n", entries, size);
  qrnSz64Bps("Calculated   size : ", h->AlternateLBA + 1, bps, "\n");
  OvPrint("GUID for the disk : %s\n", qrnFsUuidValueString(h->DiskGUID));
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  if (!sigOk || !hdrOk || !ptaOk)
  {
    OvPrint("\n");
    if (!sigOk)
    {
      OvPrint("GPT header sector has an invalid signature, no GPT info present ?\n");
    }
    if (!hdrOk)
    {
      OvPrint("CRC over GPT header does not match CRC stored in the header itself!\n");
    }
    if (!ptaOk)
    {
      OvPrint("CRC over Partition Table Array does not match CRC stored in header!\n");
    }
    // A failed check does not stop the listing: the entries are still shown below, and the caller
    // learns of the failure from this code.
    rc = rc_invalid_data;
  }
  ULONG known = qrnGptShowPta(pta, entries, size);

  OvPrint("\nThe GPT partition table array above, has %u used entries out of %u.\n", known, entries);
  // After a successful read the buffer from qrnGptReadPta belongs to this function, so it is
  // released once the listing is done.
  OvFreeMemory(pta);
  RETURN(rc);
}

// The store's sector display shows GPT headers with this view.
static const bool gptdisplayViewsRegistered = [] {
  // Runs during static initialisation; the bool exists only to give the lambda an initialiser to
  // run in.
  qrntViews.gptHdr = qrnGptHdr;
  return true;
}();
