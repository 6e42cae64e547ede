// Header probes, part names and block-code texts shared by every reader
// and the writer of image files.
#include "image/imzformat.h"

#include "lib/abort.h"
#include "lib/files.h"
#include "lib/print.h"
#include "lib/paths.h"
#include "store/anchor.h"
#include "store/progress.h"
#include "store/geometry.h"
#include "store/store.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

// Reads what an image file says about itself and turns it into answers for the readers: part
// names, set size, header values and texts for block codes. qrnImageTypeIsImz opens the file and
// leaves the work to qrnGetImzImageInfo, which sizes the set through qrnMultipleImgInfo, which in
// turn builds each further name with qrnImagePartName. Headers are read with pread at offset 0, so
// the position of a caller's handle does not move. The error strategy in qrna->eStrategy is shared
// state: an answer given once in qrnImageErrorGoOn settles the later errors too.
const char *qrnImageCode2String(USHORT code)
{
  static char text[32];

  switch (code)
  {
    case QRN_IMZ_PLAIN:    return "Not compressed";
    case QRN_IMZ_PLAINCRC: return "Not compr, CRC";
    case QRN_IMZ_LZW:      return "LZW compressed";
    case QRN_IMZ_LZWCRC:   return "LZW compr, CRC";
    case QRN_IMZ_SMART4:   return "Smart-4-comprs";
    case QRN_IMZ_SMART2:   return "Smart-2-FulBuf";
    case QRN_IMZ_SMART8:   return "Smart-8-cp-CRC";
    case QRN_IMZ_NEXTFILE: return "Next-File-Mark";
    default:
      break;
  }
  // The low byte of an RLE code is the fill value, so only the high byte selects the form: 0xFBF6
  // gives "RLE-2 0xf6 FB ".
  switch (code & 0xFF00)
  {
    case QRN_IMZ_RLE2: snprintf(text, sizeof(text), "RLE-2 0x%2.2hhx FB ", (BYTE)code); break;
    case QRN_IMZ_RLE8: snprintf(text, sizeof(text), "RLE-8 0x%2.2hhx CRC", (BYTE)code); break;
    case QRN_IMZ_RLE4: snprintf(text, sizeof(text), "RLE-4 0x%2.2hhx cmp", (BYTE)code); break;
    default:           return "Invalid code! ";
  }
  return text;
}

// Part 2 of "disk.img" becomes "disk.002". The modulo keeps the number at three digits, and the
// precision of 500 bounds the base name.
void qrnImagePartName(const char *name, ULONG seq, char *out, size_t size)
{
  char base[QRN_MAXPATH];

  snprintf(base, sizeof(base), "%s", name);
  OvStripExtension(base);
  snprintf(out, size, "%.500s.%3.3u", base, (unsigned)(seq % 1000));
}

BOOL qrnImzHeaderValid(const QRNIMZHEADER *h)
{
  // A sector size of 0 has to become 512 before the modulo below divides by it.
  ULONG bps = (h->bps == 0) ? 512 : h->bps;

  // A power of two shares no bit with the number below it: 4096 & 4095 is 0, but 1536 & 1535 is
  // 1024, so 1536 fails.
  return (bps >= 512) && (bps <= 4096) && ((bps & (bps - 1)) == 0) && (h->bufBytes != 0) &&
         (h->bufBytes % bps == 0) && (h->bufBytes <= QRN_IMZ_BIGBUF);
}

BOOL qrnImageIncomplete(const char *name)
{
  size_t       n  = strlen(name);
  size_t       sn = strlen(QRN_IMG_INCOMPLETE_SUFFIX);
  QRNIMZHEADER h;
  BOOL         flagged = FALSE;
  OVFHANDLE    handle  = 0;

  // The name is tested first because a RAW image has no header to carry the flag. The length test
  // keeps the pointer from starting before a short name.
  if ((n >= sn) && (strcmp(name + n - sn, QRN_IMG_INCOMPLETE_SUFFIX) == 0))
  {
    return TRUE;
  }
  // A file that can't be opened, or is shorter than a header, counts as not marked.
  if (OvFileOpenReadOnly(name, &handle) == rc_ok)
  {
    flagged = (pread((int)handle, &h, sizeof(h), 0) == (ssize_t)sizeof(h)) &&
              (memcmp(h.magic, QRN_IMZ_MAGIC, QRN_IMZ_MAGICLEN) == 0) && (h.flags & QRN_IMZ_INCOMPLETE);
    OvClose(handle);
  }
  return flagged;
}

BOOL qrnImageErrorGoOn(const char *text, const char *question, const char *verb, ULONG fileNo)
{
  char note[80];

  switch (qrna->eStrategy)
  {
    case 'q':
      OvPrint("%s  Aborting ...\n", text);
      return FALSE;

    case 'i':
      OvPrint("%s  Ignore, continue ...\n", text);
      return TRUE;

    default:
      break;
  }
  if (OvBatchMode())
  {
    OvPrint("%s  Aborting (batch) ...\n", text);
    return FALSE;
  }
  qrnProgressSuspend();
  if (!OvConfirm(5001, question, text))
  {
    return FALSE;
  }
  // A second yes is stored as strategy 'i', so the next error takes the branch above and asks
  // nothing.
  if (OvConfirm(5001, "Ignore errors from now on ? [Y/N]: "))
  {
    qrna->eStrategy = 'i';
    snprintf(note, sizeof(note), "Ignoring further errors, continue %s, file %u", verb, (unsigned)fileNo);
  }
  else
  {
    snprintf(note, sizeof(note), "Continue %s, file %u", verb, (unsigned)fileNo);
  }
  qrnProgressResume(note);
  return TRUE;
}

ULONG qrnMultipleImgInfo(const char *name, ULONG handle, ULN64 *totalBytes)
{
  ULN64 total = 0;
  ULN64 size  = 0;
  ULONG files = 1;
  char  part[QRN_MAXPATH];

  if (OvHandle2FileSize(handle, &size) == rc_ok)
  {
    total = size;
  }
  // Counting stops at the first gap: with parts 002 and 004 present but no 003, the result is 2
  // files. The limit of 1000 follows from the three-digit extension.
  for (ULONG n = 2; n < 1000; n++)
  {
    qrnImagePartName(name, n, part, sizeof(part));
    if (!OvFileSize(part, &size))
    {
      break;
    }
    total += size;
    files  = n;
  }
  if (totalBytes != nullptr)
  {
    *totalBytes = total;
  }
  return files;
}

BOOL qrnGetImzImageInfo(const char *name, ULONG handle, ULONG fill, ULN64 *totalBytes, ULONG *files,
                        ULN64 *first, ULN64 *sectors, ULONG *bufBytes, ULONG *bps, char *kind)
{
  QRNIMZHEADER h;
  ULN64        total;
  ULN64        expanded;
  ULONG        count;
  USHORT       storeBps = qrntGetSectorSize(qrntGetDefaultStore());
  BOOL         imz;

  if (pread((int)handle, &h, sizeof(h), 0) != (ssize_t)sizeof(h))
  {
    memset(&h, 0, sizeof(h));
    // One byte tells a short RAW file from an empty one. The cleared rest of the header can't
    // match the magic, so the short file is reported as RAW.
    if (pread((int)handle, &h, 1, 0) != 1)
    {
      return FALSE;                     // nothing to report on an empty or unreadable file
    }
  }
  imz   = (memcmp(h.magic, QRN_IMZ_MAGIC, QRN_IMZ_MAGICLEN) == 0);
  count = qrnMultipleImgInfo(name, handle, &total);
  if (storeBps == 0)
  {
    storeBps = 512;
  }
  if (imz)
  {
    ULONG hbps = (h.bps == 0) ? 512 : h.bps;

    expanded = (ULN64)hbps * (((ULN64)h.sectorsHi << 32) | h.sectorsLo);
    if (bufBytes != nullptr)
    {
      *bufBytes = h.bufBytes;
    }
    if (bps != nullptr)
    {
      *bps = hbps;
    }
    if (kind != nullptr)
    {
      // The text field may be filled to its last byte, and strstr needs an end.
      h.text[sizeof(h.text) - 1] = 0;
      *kind = ((strstr(h.text, " Whole  ") != nullptr) && (strstr(h.text, " FDISK  ") != nullptr)) ? 'r' : 'H';
    }
    if (fill && (first != nullptr))
    {
      *first = ((ULN64)h.firstHi << 32) | h.firstLo;
    }
  }
  else
  {
    expanded = total;
    if (fill && (first != nullptr))
    {
      *first = 0;
    }
  }
  if (totalBytes != nullptr)
  {
    *totalBytes = total;
  }
  if (files != nullptr)
  {
    *files = count;
  }
  // The count is in sectors of the default store, not of the image: 1000 image sectors of 4096
  // bytes are 8000 on a 512-byte store.
  if (fill && (sectors != nullptr))
  {
    *sectors = expanded / storeBps;
  }
  return imz;
}

BOOL qrnImageTypeIsImz(const char *name, ULONG fill, ULN64 *totalBytes, ULONG *files, ULN64 *first,
                       ULN64 *sectors, ULONG *bufBytes, ULONG *bps, char *kind)
{
  OVFHANDLE handle = 0;
  BOOL      imz;

  if (OvFileOpenReadOnly(name, &handle) != rc_ok)
  {
    // FALSE is also the answer for a RAW image, but here the outs keep the caller's values.
    return FALSE;
  }
  imz = qrnGetImzImageInfo(name, handle, fill, totalBytes, files, first, sectors, bufBytes, bps, kind);
  OvClose(handle);
  return imz;
}
