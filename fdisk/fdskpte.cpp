// The two back ends of the pte command: one MBR or EBR table sector, run
// through the sector iterator, and one GPT entry.  Both hand a copy to the
// editor dialog, notice a change by its CRC and ask before anything is
// written; a declined question leaves disk and model as they were.
#include "fdisk/fdskpte.h"
#include "fdisk/fdisk.h"

#include "lib/abort.h"
#include "lib/checksum.h"
#include "lib/print.h"
#include "lib/window/dialog.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/gpt_read.h"
#include "partition/gpt_write.h"
#include "partition/iterate.h"
#include "store/anchor.h"
#include "store/store.h"
#include "store/uicalls.h"

#include <cstdio>
#include <cstring>
#include <vector>

ULONG qrnFdskPtEditMbr(BYTE *sectors, ULONG phase, QRNCBINFO *cbi)
{
  ULONG store = qrntGetDefaultStore();
  char  text[512];

  ENTER();
  switch (phase)
  {
    case QRN_PHASE_CHECK:
    {
      snprintf(cbi->string, sizeof(cbi->string), "%s", qrntStoreDescription2(store, text));
      if ((sectors[510] != 0x55) || (sectors[511] != 0xAA))
      {
        const char *hybrid = ((sectors[0] == 'E') && (sectors[1] == 'R'))
                               ? "Adding it will make this a HYBRID MBR/APM disk!\nAPM partitions need to be kept in "
                                 "sync manually\n\n"
                               : "";

        if (!cbi->multi &&
            !OvConfirm(5113, "PTEdit: Selected sector has NO valid MBR/EBR signature!\n\n%sAdd the 0x%4.4X signature "
                             "to this sector located on\n%s ? [Y/N] : ", hybrid, 0xAA55, cbi->string))
        {
          cbi->count      = 0;
          qrna->explainRc = 1;
          RETURN(rc_cmd_failed);
        }
        sectors[510] = 0x55;
        sectors[511] = 0xAA;
        OvPrint("MBR/EBR signature : 0x%4.4X added to sector ...\n", 0xAA55);
      }
      ULONG crc = OvCrc32(sectors, 512);
      ULONG rc  = qrntUi.pteMbrDialog(cbi, sectors);

      if (rc != rc_ok)
      {
        if (rc != OVW_DLG_CANCEL)
        {
          cbi->count = 0;
        }
        RETURN(rc_cmd_failed);
      }
      if (OvCrc32(sectors, 512) == crc)
      {
        RETURN(rc_cmd_failed);
      }
      if (!OvConfirm(5112, "PTEdit: update Part-table sector on\n%s ? [Y/N] : ", cbi->string))
      {
        qrna->explainRc = 1;
        RETURN(rc_cmd_failed);
      }
      RETURN(rc_ok);
    }
    case QRN_PHASE_WORK:
      RETURN(rc_pending);

    case QRN_PHASE_AFTER:
      OvPrint("PartitionTable at : 0x0%llx updated and written back.\n", (unsigned long long)cbi->thisSn);
      RETURN(rc_ok);
  }
  RETURN(rc_cmd_failed);
}

ULONG qrnFdskPtEditGpt(QRNCBINFO *cbi)
{
  BYTE  *hdr   = nullptr;
  BYTE  *entry = qrnGptDiskGetEntry(cbi, &hdr, nullptr);
  ULONG  size  = 0;

  ENTER();
  if ((entry == nullptr) || !qrnGptArrayShape(hdr, nullptr, &size) || (size < sizeof(S_GPTENTRY)))
  {
    RETURN(rc_invalid_data);
  }
  // The dialog edits a copy: the disk's array takes it only with the write.
  std::vector<BYTE> copy(entry, entry + size);
  QRNDISKINFO      *d   = qrnGetDiskInfo(cbi->disknr);
  ULONG             crc = OvCrc32(copy.data(), sizeof(S_GPTENTRY));

  snprintf(cbi->string, sizeof(cbi->string), "Disk %hu %s", cbi->disknr, (d != nullptr) ? d->unixdev : "");
  ULONG rc = qrntUi.pteGptDialog(cbi, copy.data());

  if ((rc != rc_ok) || (OvCrc32(copy.data(), sizeof(S_GPTENTRY)) == crc))
  {
    RETURN(rc_no_change);
  }
  if (!OvConfirm(5112, "PTEdit: update GPT Partition-Table-Array on\n%s ? [Y/N] : ", cbi->string))
  {
    qrna->explainRc = 1;
    RETURN(rc_no_change);
  }
  RETURN(qrnGptWriteEntry(cbi->disknr, cbi->entry, copy.data()));
}
