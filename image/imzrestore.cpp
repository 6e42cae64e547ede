// Image restore, verify and compare.  Damaged images are repaired where
// the damage has a known shape (a lost block code, a lost length byte, an
// LZW block that took one byte of the next) and reported otherwise; every
// length read from the file is checked against the buffer before use.
#include "image/imzrestore.h"

#include "image/imzformat.h"
#include "image/lzw.h"
#include "lib/abort.h"
#include "lib/checksum.h"
#include "lib/files.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/args.h"
#include "lib/print.h"
#include "lib/timer.h"
#include "lib/trace.h"
#include "partition/medium.h"
#include "store/anchor.h"
#include "store/progress.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/store.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace
{
// Plays an image set back sector by sector onto the default store, or only verifies it or compares
// it with the store. qrnRestoreImage runs rsSingleFile for one file after another as long as that
// returns rc_pending. rsSingleFile checks the header, finds the stream's form and hands over to
// rsBlocks for coded blocks or to rsRaw for plain sectors. Both give their data to rsStore and
// then move the range on with rsAdvance. RsSet lives for the whole run and carries the range and
// totals from file to file, while RsFile holds the buffers and position of one file.
BOOL rsBigBufferAdopted = FALSE;        // asked once per run, as the user answered

// Inside: the image file ended before the range was done.
constexpr ULONG RS_ENDED = 0x10000 | rc_invalid_data;

// The sum of lsn and remain is the end of the range and stays the same while rsAdvance moves
// sectors from one to the other. With QRN_RST_HEADER the first file's header replaces both.
struct RsSet
{
  const char *name;                     // name of the current file
  ULONG       flags;
  ULONG       fileNo;
  ULN64       lsn;                      // next sector of the range
  ULN64       remain;                   // sectors of the range still to do
  ULN64       done;                     // sectors done over the set
  ULN64       bytesRead;                // bytes of finished files
  ULN64       lastDone;
  // Serves the messages only; the loops run on remain.
  ULN64       requested;
  ULONG       files;
  BOOL        quiet;
  BOOL        progress;
  BOOL        ended;                    // the image ended before the range
  ULONG       errors;                   // blocks with errors over the set
  BOOL        setKnown;                 // imgFirst and imgCount hold the first file's header
  ULN64       imgFirst;                 // first sector of the image, from the first file's header
  ULN64       imgCount;                 // its sector count
  ULN64       imgDone;                  // sectors of the image in the files before this one
  ULN64       firstSize;                // bytes of the first file, for the progress
  const char *label;
  const char *verb;
  const char *note;
};

// Set up and torn down by rsSingleFile for each file. Both buffers are the same size and must hold
// at least streamBuf bytes, as the length check in rsBlocks tests against streamBuf alone.
struct RsFile
{
  int        fd;
  // The file position is kept here and not in the descriptor, so a repair in rsBlocks can step
  // back by lowering it.
  ULN64      pos;
  BYTE      *data;
  // Takes the compressed bytes of a block, and in compare mode the sectors read from the store.
  BYTE      *cdata;
  ULONG      bufBytes;                  // size of the two buffers
  ULONG      streamBuf;                 // the stream's buffer size
  BOOL       wide;                      // 4-byte lengths
  QRNULWORK *lzw;
  ULONG      errors;                    // blocks with errors
  // Stays at its highest value for a file without an IMZ header, so that it limits nothing.
  ULN64      imageLeft;                 // sectors of the image from here on (header)
};

// Reads exactly length bytes at the file position; the count read.
ULONG rsRead(RsFile *f, void *buf, ULONG length)
{
  ULONG got = 0;

  // pread may deliver less than asked, so it is repeated for the rest. End of file and a read
  // error both show as a short count, and callers treat them alike.
  while (got < length)
  {
    ssize_t n = pread(f->fd, (BYTE *)buf + got, length - got, (off_t)(f->pos + got));

    if (n <= 0)
    {
      break;
    }
    got += (ULONG)n;
  }
  f->pos += got;
  return got;
}

BOOL rsReadLength(RsFile *f, ULONG *value)
{
  // The zeroed bytes serve as the upper half of a 2-byte length: 00 80 in the file gives
  // 0x00008000, or 32768.
  BYTE b[4] = {0, 0, 0, 0};
  ULONG want = f->wide ? 4 : 2;

  if (rsRead(f, b, want) != want)
  {
    return FALSE;
  }
  *value = qrnLe32(b);
  return TRUE;
}

// Writes, verifies or compares sectors of the range; TRUE to go on.
ULONG rsStore(RsSet *s, RsFile *f, const BYTE *data, ULONG secs, USHORT bps)
{
  ULONG store = qrntGetDefaultStore();
  ULONG rc;

  if (s->flags & QRN_RST_COMPARE)
  {
    BYTE *cmp = f->cdata;               // free again once the block is expanded

    rc = qrntReadLsn(store, s->lsn, secs, cmp);
    // The two sides are compared by their CRC-32 values, and the first difference ends the run
    // with rc_st_mismatch.
    if ((rc != rc_ok) || (OvCrc32(cmp, (size_t)secs * bps) != OvCrc32(data, (size_t)secs * bps)))
    {
      OvPrint("Image data at offset %lld (bytes) does not match object at LSN: 0x0%llx\n",
              (long long)((s->done) * bps), (unsigned long long)s->lsn);
      return rc_st_mismatch;
    }
    return rc_ok;
  }
  if (s->flags & QRN_RST_TEST)
  {
    return rc_ok;
  }
  rc = qrntWriteLsn(store, s->lsn, secs, data);
  if (rc != rc_ok)
  {
    char text[128];

    snprintf(text, sizeof(text), "Write error on %5u sector(s) at sector 0x%16.16llx.", (unsigned)secs,
             (unsigned long long)s->lsn);
    if (!qrnImageErrorGoOn(text, "%s\nContinue the restore ? [Y/N]: ", "restoring", s->fileNo))
    {
      return rc;
    }
  }
  // A write error the user chose to ignore also ends here, so the caller counts those sectors as
  // done and goes on behind them.
  return rc_ok;
}

// Needs secs from 1 to remain: 0 would set lastDone before the current sector, and more than
// remain would wrap it. At sector 100, a step of 8 sets lastDone to 107 and lsn to 108.
void rsAdvance(RsSet *s, ULONG secs)
{
  s->lastDone = s->lsn + secs - 1;
  s->lsn     += secs;
  s->remain  -= secs;
  s->done    += secs;
}

void rsProgress(RsSet *s, RsFile *f)
{
  if (s->progress)
  {
    // Progress counts KBytes read from the image files, not sectors restored, to match the total
    // given in rsStartProgress.
    qrnProgressShow((s->bytesRead + f->pos) / 1024, 0, 0, nullptr);
  }
}

// The stream's buffer size; 0 to go on, else the result that ends the file.
ULONG rsStreamBuffer(RsFile *f, USHORT bps)
{
  // rsBlocks divides the buffer size by the sector size to get its step, so a size of 0 or one
  // with a remainder is refused here, before any block is read.
  if ((f->streamBuf == 0) || (f->streamBuf % bps != 0))
  {
    OvPrint("\nBuffersize in IMZ : %u is not a whole number of %hu-byte sectors, image header damaged\n",
            (unsigned)f->streamBuf, bps);
    return rc_invalid_data;
  }
  if (f->streamBuf > f->bufBytes)
  {
    char text[160];

    snprintf(text, sizeof(text), "Buffersize in the IMZ : %u, is larger than current destination buffer : %u\n",
             (unsigned)f->streamBuf, (unsigned)f->bufBytes);
    if (f->streamBuf > QRN_IMZ_BIGBUF)
    {
      OvPrint("\n%sThat is beyond any buffer of an image writer, image header damaged\n", text);
      return rc_invalid_data;
    }
    // The question comes only in the expert interface and outside batch mode; otherwise a larger
    // buffer is refused. Once adopted, later files of the run with large buffers pass without
    // asking.
    if (!rsBigBufferAdopted &&
        (!qrna->expertUi || OvBatchMode() || !OvConfirm(5004, "%s\nForce buffersize to match the IMZ? [Y/N]: ", text)))
    {
      // The option counts sectors, so a stream buffer of 4 MiB with 512-byte sectors is shown as
      // -b:8192.
      OvPrint("\nBuffersize in IMZ : %u is larger than current buffer: %u\nAdjust target geometry before restoring, "
              "or use the -b:%u option.\n\n", (unsigned)f->streamBuf, (unsigned)f->bufBytes,
              (unsigned)(f->streamBuf / bps));
      return rc_invalid_data;
    }
    OvPrint("\nBuffersize set to : %u bytes to match buffer in IMZ image\n", (unsigned)f->streamBuf);
    rsBigBufferAdopted = TRUE;
    // Both buffers can be replaced freely at this point because no block has been read into them
    // yet. If an allocation fails, rsSingleFile still does the cleanup.
    OvFreeMemory(f->data);
    OvFreeMemory(f->cdata);
    f->bufBytes = f->streamBuf;
    f->data     = (BYTE *)OvAllocMemory(f->bufBytes, 1);
    f->cdata    = (BYTE *)OvAllocMemory(f->bufBytes, 1);
    if ((f->data == nullptr) || (f->cdata == nullptr))
    {
      return rc_alloc_error;
    }
  }
  return rc_ok;
}

// Each turn reads a code, then a length unless the form is short, then a CRC if the code has one,
// then the data. rc_ok means the range or the checks at its end are done, rc_pending that the next
// file continues the stream, and RS_ENDED that the file stopped short; the rest are errors.
ULONG rsBlocks(RsSet *s, RsFile *f, USHORT bps)
{
  ULONG blockNo = 0;
  ULONG rc      = rc_ok;

  while (s->remain > 0)
  {
    // The last step may be smaller than a buffer: with 32768-byte buffers and 512-byte sectors a
    // step is 64 sectors, but only 10 when 10 remain.
    ULONG  step   = (ULONG)((s->remain < f->streamBuf / bps) ? s->remain : f->streamBuf / bps);
    BYTE   cb[2];
    USHORT code;
    // The 2-byte forms carry no length and keep this full-buffer value.
    ULONG  length = f->streamBuf;
    ULONG  crc    = 0;
    BOOL   hasCrc;
    ULONG  bytes  = 0;                  // data bytes the block stands for
    BOOL   smart  = FALSE;
    // Kept for the messages, and for the repair that has to return to the place right after the
    // code.
    ULN64  codePos = f->pos;

    if (OvAbort())
    {
      return rc_user_abort;
    }
    if (rsRead(f, cb, 2) != 2)
    {
      return RS_ENDED;
    }
    code = (USHORT)(cb[0] | (cb[1] << 8));
    if (code == QRN_IMZ_NEXTFILE)
    {
      BYTE seq[2];

      (void)rsRead(f, seq, 2);
      // The sequence number behind the mark is read but not used; rsSingleFile checks the one in
      // the next file's header instead.
      return rc_pending;
    }
    if (!qrnImzCodeIsShort(code) && !rsReadLength(f, &length))
    {
      return RS_ENDED;
    }
    hasCrc = qrnImzCodeHasCrc(code);
    if (hasCrc)
    {
      BYTE c4[4];

      if (rsRead(f, c4, 4) != 4)
      {
        return RS_ENDED;
      }
      crc = qrnLe32(c4);
    }
    if (s->flags & QRN_RST_VERBOSE)
    {
      ULONG shown = ((code >= QRN_IMZ_SMART4) ? 0 : length) + (hasCrc ? 8 : 4);

      OvPrint("\nS#:%7u=%11.11llx LSN:%12.12llx; %s L:%6.6x=%8u CRC:%8.8x ", (unsigned)blockNo,
              (unsigned long long)codePos, (unsigned long long)s->lsn, qrnImageCode2String(code), (unsigned)shown,
              (unsigned)shown, (unsigned)crc);
    }
    blockNo++;
    // Codes below this value have data bytes in the file. Only for them can a lost byte shift what
    // follows, so the repairs are tried here.
    if (code < QRN_IMZ_SMART4)
    {
      // With a 32768-byte buffer and the code lost, the length bytes 00 80 are read as code
      // 0x8000, which equals the buffer size. The data then starts two bytes after codePos, and
      // what was taken as length and CRC is data. A buffer above 65535 bytes can't match a 16-bit
      // code.
      if (code == f->streamBuf)
      {
        OvPrint("Missing 2 bytes in NON-compressed data near LSN: 0x0%llx, recovering;\n", (unsigned long long)s->lsn);
        code    = QRN_IMZ_PLAIN;
        hasCrc  = FALSE;
        length  = f->streamBuf;
        f->pos  = codePos + 2;          // what was read as the code is the length
        f->errors++;
      }
      else if (((code == QRN_IMZ_PLAIN) || (code == QRN_IMZ_PLAINCRC)) && (length != f->streamBuf) &&
               (f->streamBuf == (length & 0xFF) * 256))
      {
        OvPrint("Missing 1 byte  in NON-compressed data near LSN: 0x0%llx, recovering;\n", (unsigned long long)s->lsn);
        // Example: 32768 is stored as 00 80. With the 00 lost, the length is read as 80 and the
        // byte after it, and 0x80 * 256 is again 32768. That extra byte belongs to what follows,
        // so the position goes back by one.
        length  = f->streamBuf;
        f->pos -= 1;
        f->errors++;
      }
      else if (!qrnImzCodeIsData(code))
      {
        OvPrint("\nInvalid data-type %4.4hx, compressed image seems damaged.\n", code);
        return rc_cmd_failed;
      }
    }
    // Must come before the read and the memset below, since length is a value from the file and
    // both fill a buffer with that many bytes.
    if ((length > f->streamBuf) && (code != QRN_IMZ_NEXTFILE))
    {
      OvPrint("\nInvalid data-length %u, compressed image seems damaged.\n", (unsigned)length);
      return rc_cmd_failed;
    }
    if (code < QRN_IMZ_SMART4)
    {
      // Plain data goes straight to its final buffer; LZW data is read into the other one and
      // expanded from there.
      BYTE *target = ((code & ~QRN_IMZ_CRCBIT) == QRN_IMZ_PLAIN) ? f->data : f->cdata;

      if (rsRead(f, target, length) != length)
      {
        return RS_ENDED;
      }
      if ((code & ~QRN_IMZ_CRCBIT) == QRN_IMZ_PLAIN)
      {
        bytes = length;
      }
      else
      {
        ULONG urc = qrnUlBufUncompress(f->lzw, code & ~QRN_IMZ_CRCBIT, f->cdata, length, f->data, f->bufBytes,
                                       &bytes);

        if ((urc == rc_aborted) || (urc == rc_failed))
        {
          // The last byte read looks like the low byte of an LZW code, 0x0C or 0x1C, so it is
          // taken as the start of the next block. Going back one byte lets the next turn read that
          // code whole.
          if ((length > 0) && ((f->cdata[length - 1] & ~QRN_IMZ_CRCBIT) == QRN_IMZ_LZW))
          {
            OvPrint("Missing 1 byte  in LZW-compressed data near LSN: 0x0%llx, recovering;\n",
                    (unsigned long long)s->lsn);
            f->pos -= 1;
            f->errors++;
            // The CRC and store steps below read this many bytes from f->data, so it may not
            // exceed the buffer.
            if (bytes > f->bufBytes)
            {
              bytes = f->bufBytes;
            }
          }
          else
          {
            OvPrint("Invalid values in LZW-compressed  data near LSN: 0x0%llx, non-recoverable!\n",
                    (unsigned long long)s->lsn);
            return urc;
          }
        }
        else if (urc != rc_ok)
        {
          return urc;
        }
      }
    }
    else if ((code & 0xFF00) == QRN_IMZ_SMART4 >> 8 << 8)
    {
      // A smart block has no data to expand. Its sectors are counted further down, but nothing is
      // passed to rsStore for them.
      smart = TRUE;
      bytes = length;
    }
    else if (((code & 0xFF00) == QRN_IMZ_RLE2) || ((code & 0xFF00) == QRN_IMZ_RLE4) ||
             ((code & 0xFF00) == QRN_IMZ_RLE8))
    {
      // The fill value is the low byte of the code: 0xFCF6 with length 4096 gives 4096 bytes of
      // 0xF6.
      memset(f->data, code & 0xFF, length);
      bytes = length;
    }
    else
    {
      OvPrint("\nInvalid data-type %4.4hx, compressed image seems damaged.\n", code);
      return rc_cmd_failed;
    }
    // The CRC covers the expanded data, so it can be tested only now. A smart block has no data to
    // sum and carries a fixed value instead. A mismatch is counted, but the data is still used and
    // the run goes on.
    if (hasCrc && ((smart && (crc != QRN_IMZ_SMARTCRC)) || (!smart && (OvCrc32(f->data, bytes) != crc))))
    {
      OvPrint("CRC mismatch in imagefile near offset 0x%11.11llx, LSN: 0x0%llx\n", (unsigned long long)codePos,
              (unsigned long long)s->lsn);
      f->errors++;
    }
    ULONG secs = bytes / bps;

    // A block can stand for more sectors than the range still wants, so the count is cut to the
    // step before anything is stored.
    if (secs > step)
    {
      secs = step;
    }
    if (secs > f->imageLeft)
    {
      // A full-buffer form may stand for 64 sectors where the image has only 10 left; then 10 are
      // taken.
      secs = (ULONG)f->imageLeft;       // a 2-byte form at the image's end
    }
    if (secs == 0)
    {
      continue;                         // nothing of the range in this block
    }
    // Storing comes before rsAdvance because rsStore takes its target sector from s->lsn.
    if (!smart && ((rc = rsStore(s, f, f->data, secs, bps)) != rc_ok))
    {
      return rc;
    }
    rsAdvance(s, secs);
    f->imageLeft -= secs;
    rsProgress(s, f);
  }
  // The whole image done by its header's count, the stream must end here:
  // more blocks mean the count was damaged and part of the image is left.
  if ((rc == rc_ok) && (f->imageLeft == 0) && (s->flags & QRN_RST_EXACT))
  {
    BYTE cb[2];

    // The end of the file or a next-file mark is accepted here; any other two bytes are taken as a
    // further block.
    if ((rsRead(f, cb, 2) == 2) && ((USHORT)(cb[0] | (cb[1] << 8)) != QRN_IMZ_NEXTFILE))
    {
      OvPrint("\nImagefile '%s' goes on past the 0x0%llx sectors its header holds: the header is damaged\n",
              s->name, (unsigned long long)s->requested);
      return rc_invalid_data;
    }
  }
  return rc;
}

// Copies sectors with no block structure. The bytes in taken were read by the signature probe and
// are the start of the data, so they are put at the front of the first step.
ULONG rsRaw(RsSet *s, RsFile *f, USHORT bps, const BYTE *taken, ULONG takenLen)
{
  ULONG stepMax = f->bufBytes / bps;
  ULONG rc;

  memcpy(f->data, taken, takenLen);
  while (s->remain > 0)
  {
    ULONG step  = (ULONG)((s->remain < stepMax) ? s->remain : stepMax);
    ULONG want  = step * bps;
    // Only the first step starts with bytes already present: with 6 taken and 2 MiB wanted,
    // 2097146 are read. takenLen is then cleared so later steps fill the whole buffer.
    ULONG got   = takenLen + rsRead(f, f->data + takenLen, want - takenLen);
    ULONG secs  = got / bps;

    takenLen = 0;
    if (OvAbort())
    {
      return rc_user_abort;
    }
    if (got == 0)
    {
      return rc_pending;                // the next part of a RAW set follows
    }
    if ((secs > 0) && ((rc = rsStore(s, f, f->data, secs, bps)) != rc_ok))
    {
      return rc;
    }
    if (secs > 0)
    {
      rsAdvance(s, secs);
    }
    rsProgress(s, f);
    if (got < want)
    {
      char next[QRN_MAXPATH];

      // a part of a set written with another buffer size ends inside a step
      qrnImagePartName(s->name, s->fileNo + 1, next, sizeof(next));
      // With 512-byte sectors a step is 4096 sectors, so a part of 5000 sectors ends 904 sectors
      // into its second step. That is a normal part end if the next file exists. A broken sector
      // is not, as nothing is carried over between files.
      if ((got % bps == 0) && OvFileExists(next))
      {
        return rc_pending;
      }
      return RS_ENDED;
    }
  }
  return rc_ok;
}

void rsStartProgress(RsSet *s)
{
  if (!s->progress)
  {
    return;
  }
  // The bar is set up once, with the size of the first file; for later files it is resumed with a
  // note such as "File 002".
  if (s->fileNo == 1)
  {
    qrnProgressInit(0, s->firstSize / 1024, 0, "KByte:", s->verb, 0x37, 0);
  }
  else
  {
    char note[32];

    snprintf(note, sizeof(note), "File %3.3u", (unsigned)s->fileNo);
    qrnProgressResume(note);
  }
}

// Handles one file from open to close and adds its results to s. rc_ok may also mean that the
// image ended early, which s->ended tells; rc_pending asks the caller for the next file. The order
// is header, range, signature, then data, and an error at one stage skips those after it.
ULONG rsSingleFile(RsSet *s, const char *name, ULONG flags)
{
  USHORT       bps = qrntGetSectorSize(qrntGetDefaultStore());
  RsFile       f   = {};
  OVFHANDLE    handle = 0;
  QRNIMZHEADER h;
  BOOL         imz;
  BYTE         sig[QRN_IMZ_SIGLEN];
  ULONG        got;
  ULONG        rc = rc_ok;

  ENTER();
  if (bps == 0)
  {
    bps = 512;
  }
  // The stream's own buffer size is not known yet, so the standard size is allocated and
  // rsStreamBuffer enlarges it if need be.
  f.bufBytes = QRN_IMZ_MAXBUF;
  f.data     = (BYTE *)OvAllocMemory(f.bufBytes, 1);
  f.cdata    = (BYTE *)OvAllocMemory(f.bufBytes, 1);
  if ((f.data == nullptr) || (f.cdata == nullptr))
  {
    OvFreeMemory(f.data);
    OvFreeMemory(f.cdata);
    RETURN(rc_alloc_error);
  }
  if ((rc = OvFileOpenReadOnly(name, &handle)) != rc_ok)
  {
    OvFreeMemory(f.data);
    OvFreeMemory(f.cdata);
    RETURN(rc);
  }
  f.fd        = (int)handle;
  f.imageLeft = ~0ULL;
  memset(&h, 0, sizeof(h));
  got = rsRead(&f, &h, sizeof(h));
  // A file shorter than a header can't be IMZ; it is read again from its start as RAW.
  imz = (got == sizeof(h)) && (memcmp(h.magic, QRN_IMZ_MAGIC, QRN_IMZ_MAGICLEN) == 0);
  if (imz)
  {
    ULONG hbps = (h.bps == 0) ? 512 : h.bps;

    ULN64 hFirst = ((ULN64)h.firstHi << 32) | h.firstLo;
    // A size of 0 turns the bounds test below off. The test subtracts instead of adding first and
    // count, so large values can't wrap: with size 1000 and first 100, at most 900 sectors pass.
    ULN64 hSize  = ((ULN64)h.sizeHi << 32) | h.sizeLo;

    f.imageLeft = ((ULN64)h.sectorsHi << 32) | h.sectorsLo;
    if (!qrnImzHeaderValid(&h))
    {
      OvPrint("\nImage header of '%s' is damaged: %u bytes per sector, %u bytes per buffer\n", name,
              (unsigned)hbps, (unsigned)h.bufBytes);
      rc = rc_invalid_data;
    }
    else if ((hSize != 0) && ((hFirst >= hSize) || (f.imageLeft > hSize - hFirst)))
    {
      // Output goes only where the image's own sectors were.
      OvPrint("\nImage header of '%s' is damaged: first sector 0x0%llx and 0x0%llx sectors lie past the 0x0%llx "
              "sectors of the imaged object\n", name, (unsigned long long)hFirst, (unsigned long long)f.imageLeft,
              (unsigned long long)hSize);
      rc = rc_invalid_data;
    }
    else if ((s->fileNo == 1) || !s->setKnown)
    {
      // Later files are held to this header only if it is the first of its set. For an image of
      // 1000 sectors from sector 0 whose first file supplied 600, file 2 must have sequence 2,
      // first sector 600 and 400 sectors to go.
      s->setKnown = (h.sequence == 1);
      s->imgFirst = hFirst;
      s->imgCount = f.imageLeft;
      s->imgDone  = 0;
    }
    else if ((h.sequence != s->fileNo) || (hFirst != s->imgFirst + s->imgDone) ||
             (f.imageLeft != s->imgCount - s->imgDone))
    {
      // Every file of a set names its place: a part copied over another
      // would put its sectors where the other's belong.
      OvPrint("\nImage file '%s' is part %u of a set from sector 0x0%llx with 0x0%llx sectors to go, expected here "
              "is part %u from sector 0x0%llx with 0x0%llx: wrong or misplaced part, nothing taken from it\n", name,
              (unsigned)h.sequence, (unsigned long long)hFirst, (unsigned long long)f.imageLeft, (unsigned)s->fileNo,
              (unsigned long long)(s->imgFirst + s->imgDone), (unsigned long long)(s->imgCount - s->imgDone));
      rc = rc_cmd_failed;
    }
    else if ((s->fileNo == 1) && !s->quiet)
    {
      char  line[96];
      char *eol;

      memcpy(line, h.text, sizeof(line) - 1);
      line[sizeof(line) - 1] = 0;
      if ((eol = strpbrk(line, "\r\n\x1A")) != nullptr)
      {
        *eol = 0;
      }
      OvPrint("Quarn imagefile # : %s\n", line);
    }
    if ((rc == rc_ok) && (flags & QRN_RST_HEADER) && (s->fileNo == 1))
    {
      ULN64  first = ((ULN64)h.firstHi << 32) | h.firstLo;
      ULN64  count = ((ULN64)h.sectorsHi << 32) | h.sectorsLo;
      ULONG  store = qrntGetDefaultStore();
      ULN64  size  = qrntGetLogicalSize(store);

      // From here on the header's range replaces the one passed to qrnRestoreImage.
      s->lsn       = first;
      s->remain    = count;
      s->requested = count;
      if (first + count > size)
      {
        if (sti[store].Type == QRNST_RAWFILE)
        {
          (void)qrntLogicalLimits(store, 0, first + count - 1);
          qrnSz64Bps("Expected RAW size : ", first + count, bps, " (from image file)\n");
        }
        else
        {
          qrnSz64Bps(s->label, count, bps, " (from image file)\n");
          qrnSz64Bps("Truncated to      : ", size, bps, " (object size)\n");
        }
      }
      else
      {
        qrnSz64Bps(s->label, count, bps, "    (from image file)\n");
      }
      if (!s->quiet)
      {
        OvPrint("To first sector   : 0x0%llx                  (from image file)\n", (unsigned long long)first);
      }
    }
  }
  else
  {
    // Back to the start, as the bytes tried as a header are image data.
    f.pos = 0;
  }
  // Kept so that the sectors this file supplied can be worked out at the end.
  ULN64 startLeft = f.imageLeft;

  if (rc == rc_ok)
  {
    got = rsRead(&f, sig, QRN_IMZ_SIGLEN);
    if ((imz && (got < QRN_IMZ_SIGLEN)) || (!imz && (f.pos == 0)))
    {
      // A file that ends at (or inside) its header, or holds nothing, is
      // cut: taken as a raw part it would pass on to a next file that the
      // set does not have.
      OvPrint("\nImagefile '%s' is cut: it ends %s\n", name, imz ? "after its header" : "before any data");
      rc = rc_cmd_failed;
    }
    else if ((got == QRN_IMZ_SIGLEN) &&
        ((memcmp(sig, QRN_IMZ_SIG16, QRN_IMZ_SIGLEN) == 0) || (memcmp(sig, QRN_IMZ_SIG32, QRN_IMZ_SIGLEN) == 0)))
    {
      // Must be settled before the next read, which already uses it. With an IMZ header the buffer
      // size decides: 65535 still fits 2 bytes, 65536 needs 4. Without a header the signature
      // decides.
      f.wide = imz ? (h.bufBytes > 0xFFFF) : (memcmp(sig, QRN_IMZ_SIG32, QRN_IMZ_SIGLEN) == 0);
      if (!rsReadLength(&f, &f.streamBuf))
      {
        rc = RS_ENDED;
      }
      else if (imz && (f.streamBuf != h.bufBytes))
      {
        // The header and the stream each store the buffer size, and the two have to agree before
        // blocks are cut by it.
        OvPrint("\nBuffersize in IMZ : %u in the header, %u in the stream: the image is damaged\n",
                (unsigned)h.bufBytes, (unsigned)f.streamBuf);
        rc = rc_invalid_data;
      }
      else if ((rc = rsStreamBuffer(&f, bps)) == rc_ok)
      {
        // A sector size of 0, or a stream without a header, counts as 512.
        ULONG hbps = (imz && (h.bps != 0)) ? h.bps : 512;

        if ((rc = qrnUlRegister(&f.lzw)) == rc_ok)
        {
          if (hbps != bps)
          {
            OvPrint("\nSectorsize in IMZ : %u does not match current sectorsize: %hu\nRestore of the image is not "
                    "possible!\n\n", (unsigned)hbps, bps);
            rc = rc_st_mismatch;
          }
        }
      }
      if ((rc == rc_ok) && (s->fileNo == 1) && !s->quiet)
      {
        OvPrint("File compression  : %s    %sAvailable buffer: %u, in image: %u sectors.\n",
                f.wide ? QRN_IMZ_SIG32 : QRN_IMZ_SIG16, s->note, (unsigned)(QRN_IMZ_MAXBUF / bps),
                (unsigned)(f.streamBuf / bps));
      }
      if (rc == rc_ok)
      {
        rsStartProgress(s);
        rc = rsBlocks(s, &f, bps);
      }
    }
    else
    {
      if ((s->fileNo == 1) && !s->quiet)
      {
        OvPrint("File compression  : %s    %sAvailable buffer: %u, in image: %u sectors.\n", "none  ", s->note,
                (unsigned)(QRN_IMZ_MAXBUF / bps), (unsigned)(QRN_IMZ_MAXBUF / bps));
      }
      rsStartProgress(s);
      // No signature was found, so the bytes read for it are data and are handed over.
      rc = rsRaw(s, &f, bps, sig, got);
    }
  }
  qrnUlTerminate(f.lzw);
  if (imz && s->setKnown)
  {
    // The next file's header is checked against this sum, so it counts the sectors taken from the
    // image, not those of the range.
    s->imgDone += startLeft - f.imageLeft;
  }
  if (rc == RS_ENDED)
  {
    // An early end is not an error by itself. qrnRestoreImage judges it by the flags, so callers
    // must look at s->ended as well as the result.
    s->ended = TRUE;
    rc       = rc_ok;
  }
  // Added only when the file is finished, since rsProgress adds the position of the running file
  // itself.
  s->bytesRead += f.pos;
  close(f.fd);
  OvFreeMemory(f.data);
  OvFreeMemory(f.cdata);
  if (f.errors > 0)
  {
    OvPrint("Major warning!    : %u blocks in the restored image had errors, data on\n                    those areas",
            (unsigned)f.errors);
    OvPrint(" (max %u bytes each) is unreliable.\n", (unsigned)f.streamBuf);
    s->errors += f.errors;
  }
  RETURN(rc);
}
}

// Runs the whole set and turns the outcome into one result. An image that ends early gives
// rc_cmd_warning, or counts as a failure with QRN_RST_EXACT; blocks with errors give
// rc_cmd_warning. The caller's first and count hold unless QRN_RST_HEADER takes them from the
// image.
ULONG qrnRestoreImage(ULN64 first, ULN64 count, ULONG flags, const char *name, ULONG files)
{
  USHORT bps   = qrntGetSectorSize(qrntGetDefaultStore());
  RsSet  s     = {};
  char   part[QRN_MAXPATH];
  ULN64  start = OvTmrSetTimer(0);
  ULONG  rc;

  ENTER();
  if (qrnImageIncomplete(name))
  {
    // only part of the source is in it: as a whole image it would put
    // zeroes or old data where the rest belongs
    OvPrint("\nImagefile '%s' is INCOMPLETE, its writing was aborted or failed: not used as a whole image\n",
            name);
    RETURN(rc_invalid_data);
  }
  if (bps == 0)
  {
    bps = 512;
  }
  s.flags     = flags;
  s.fileNo    = 1;
  s.lsn       = first;
  s.remain    = count;
  s.requested = count;
  s.files     = files;
  s.quiet     = OvaGetOption(OVA_SEL_CURRENT, 'q') != nullptr;
  s.progress  = OvaOutputVerbosity('O') != 0;
  // Compare is tested before test mode, the same order as in rsStore, so the label fits what is
  // done when both flags are set.
  if (flags & QRN_RST_COMPARE)
  {
    s.label = "Size to compare   : ";
    s.verb  = "compared";
  }
  else if (flags & QRN_RST_TEST)
  {
    s.label = "Size to verify    : ";
    s.verb  = "verified";
  }
  else
  {
    s.label = "Size to restore   : ";
    s.verb  = "restored";
  }
  s.note = (flags & (QRN_RST_TEST | QRN_RST_COMPARE)) ? "Test mode, no write. " : "";
  if (!s.quiet)
  {
    OvPrint("\nImage startsector : 0x0%llx", (unsigned long long)first);
    qrnSz64Bps(", size ", count, bps, " from ");
    OvPrint("%s\n", name);
  }
  (void)OvFileSize(name, &s.firstSize);
  snprintf(part, sizeof(part), "%s", name);
  // Points at the buffer and not at a copy, so each new part name written there is also the
  // current name for rsRaw and the messages.
  s.name = part;
  for (;;)
  {
    rc = rsSingleFile(&s, part, flags);
    if (rc != rc_pending)
    {
      break;
    }
    if (s.remain == 0)
    {
      rc = rc_ok;                       // the range ended exactly with this file
      break;
    }
    // Raised before the file is opened, because its header must carry this number. The part name
    // is built from the first file's name each time.
    s.fileNo++;
    qrnImagePartName(name, s.fileNo, part, sizeof(part));
    if (!qrnChangeReadMedium((strstr(name, ".img") != nullptr) ?
                               "Either the disk/partition this image is restored to is LARGER than the original (and "
                               "the image), or this imagefile was the first of a multi-file image set.  When "
                               "restoring to a larger partition, you can simply [Cancel] the search for additional "
                               "imagefiles ..\n\n   " : "Imagefile: ", part))
    {
      OvPrint("\nImage file '%s', part %u of the set, not found\n", part, (unsigned)s.fileNo);
      rc = rc_file_not_found;
      break;
    }
    if (ovk_Abort)
    {
      // An abort at this point leaves rc_pending as the final result: no verdict is printed, but
      // the totals are.
      rc = rc_pending;
      break;
    }
  }
  if (s.progress)
  {
    qrnProgressTerm();
  }
  // These results return without the totals. A part that was not found does reach them, so the
  // user sees how far the run came.
  if ((rc == rc_invalid_data) || (rc == rc_st_mismatch) || (rc == rc_cmd_failed))
  {
    if ((rc == rc_st_mismatch) && (flags & QRN_RST_COMPARE))
    {
      OvPrint("The imagefile and selected-object are %sNOT %sidentical%s\n", ansi[12], ansi[14],
              ansi[OV_ANSI_RESET]);
    }
    RETURN(rc);
  }
  if (rc == rc_ok)
  {
    if (s.ended && (flags & QRN_RST_EXACT))
    {
      OvPrint("Imagefile ended after 0x0%llx of the 0x0%llx sectors it holds: the image is cut or damaged\n",
              (unsigned long long)s.done, (unsigned long long)s.requested);
      rc = rc_cmd_failed;
    }
    else if (s.ended)
    {
      OvPrint("Minor warning     : Imagefile ended after 0x0%llx of 0x0%llx sectors\n", (unsigned long long)s.done,
              (unsigned long long)s.requested);
      rc = rc_cmd_warning;
    }
    if (s.errors > 0)
    {
      rc = rc_cmd_warning;
    }
    if ((flags & QRN_RST_COMPARE) && !s.ended)
    {
      OvPrint("The imagefile and selected-object are %s%sidentical%s\n", ansi[14], "", ansi[OV_ANSI_RESET]);
    }
    else if ((flags & QRN_RST_TEST) && (rc == rc_ok))
    {
      OvPrint("Imagefile '%s' verified without errors.\n", name);
    }
  }
  if (!s.quiet && (rc != rc_user_abort))
  {
    OvPrint("Last sector done  : 0x0%llx", (unsigned long long)s.lastDone);
    qrnSz64Bps(", size ", s.done, bps, "");
    qrnSz64Byte(", from ", s.bytesRead, " in");
    if (s.fileNo == 1)
    {
      OvPrint("%s 1 file\n", "");
    }
    else
    {
      OvPrint("%s %u files\n", "", (unsigned)s.fileNo);
    }
    (void)qrnDisplayThroughput(start, s.done, bps);
    // The timer counts nanoseconds, and the division gives the seconds for the throughput.
    qrnDisByteThroughput(s.bytesRead, "Image-file  read speed", (double)(OvTmrSetTimer(0) - start) / 1e9);
  }
  RETURN(rc);
}
