// Image writer.  Every buffer of sectors becomes one block; compressed
// blocks are decompressed again and checked against the source before they
// are kept, so an image never holds a stream its readers cannot expand.
#include "image/imzwrite.h"

#include <cerrno>
#include <cstring>

#include "image/imzcache.h"
#include "image/imzformat.h"
#include "image/lzw.h"
#include "lib/abort.h"
#include "lib/checksum.h"
#include "lib/files.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/args.h"
#include "lib/print.h"
#include "lib/sigrename.h"
#include "lib/timer.h"
#include "lib/trace.h"
#include "partition/medium.h"
#include "partition/sectordata.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/progress.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/store.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>
#include <utility>
#include <unistd.h>

namespace
{
// What one image run keeps across its files.
struct IwTotals
{
  ULONG  blocks;
  ULN64  skipped;
  ULN64  readFailures;
  ULN64  imageBytes;                   // finished files
  ULONG  vfStack;
  ULONG  vfSize;
  ULONG  vfCrc;
  BOOL   quiet;
};

// One file of the set.
struct IwFile
{
  const char *name;
  ULONG       seq;
  ULN64       first;
  ULN64       count;                   // sectors from first to the end of the image
  ULONG       flags;
  ULN64       maxBytes;
  int         fd;
  ULN64       pos;
  ULN64       lastDone;                // last sector written to this file
  ULN64       done;                    // sectors written to this file
  ULN64       header;                  // offset of the first file's IMZ header, ~0 for none
};

BOOL iwCrcOn(ULONG flags)
{
  return (flags & QRN_IMG_NOCRC) == 0;
}

void iwBuildHeader(QRNIMZHEADER *h, const IwFile *f, ULONG store, ULONG bufBytes, USHORT bps)
{
  char       desc1[512];
  char       desc2[512];
  char       stamp[32];
  char       text[1024];
  time_t     now  = time(nullptr);
  ULN64      base = sti[store].BasePsn;
  ULN64      size = qrntGetLogicalSize(store);
  struct tm  lt;
  int        n;

  localtime_r(&now, &lt);
  strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &lt);
  (void)qrntStoreDescription1(store, desc1);
  (void)qrntStoreDescription2(store, desc2);
  memset(h, 0, sizeof(*h));
  memcpy(h->magic, QRN_IMZ_MAGIC, QRN_IMZ_MAGICLEN);
  n = snprintf(text, sizeof(text),
               "%4.4u on %s\r\n%s; version %s %s\r\n%s\r\n%s\r\nBase at : 0x0%llx Size:0x%llx Offs:0x0%llx Sect:0x0%llx\r\n",
               (unsigned)f->seq, stamp, QrnPlatformText, QrnVersionDate, "disk sector analysis and recovery",
               desc1, desc2, (unsigned long long)base, (unsigned long long)size, (unsigned long long)f->first,
               (unsigned long long)f->count);
  if ((n < 0) || (n > 430))
  {
    n = 430;
  }
  memcpy(h->text, text, (size_t)n);
  h->text[n]   = 0x1A;
  h->sequence  = f->seq;
  h->firstLo   = (ULONG)f->first;
  h->firstHi   = (ULONG)(f->first >> 32);
  h->flags     = f->flags | ((f->seq == 1) ? QRN_IMZ_INCOMPLETE : 0);   // cleared once complete
  h->sectorsLo = (ULONG)f->count;
  h->sectorsHi = (ULONG)(f->count >> 32);
  h->bufBytes  = bufBytes;
  h->baseLo    = (ULONG)base;
  h->baseHi    = (ULONG)(base >> 32);
  h->sizeLo    = (ULONG)size;
  h->sizeHi    = (ULONG)(size >> 32);
  h->bps       = bps;
}

// Writes all bytes; FALSE on a failure or a short write (errno kept).
BOOL iwWrite(IwFile *f, const void *data, size_t length, size_t *written)
{
  const BYTE *p = (const BYTE *)data;
  size_t      done = 0;

  while (done < length)
  {
    ssize_t n = write(f->fd, p + done, length - done);

    if (n <= 0)
    {
      if ((n < 0) && (errno == EINTR))
      {
        continue;
      }
      break;
    }
    done += (size_t)n;
  }
  f->pos += done;
  if (written != nullptr)
  {
    *written = done;
  }
  return done == length;
}

// The 2-byte code, the length in the stream's width, the CRC field.
size_t iwBlockHeader(BYTE *out, USHORT code, ULONG length, BOOL wide, BOOL crcOn, ULONG crc)
{
  size_t n = 0;

  out[n++] = (BYTE)code;
  out[n++] = (BYTE)(code >> 8);
  if (!qrnImzCodeIsShort(code) && (code != QRN_IMZ_NEXTFILE))
  {
    if (wide)
    {
      qrnImzPut32(out + n, length);
      n += 4;
    }
    else
    {
      out[n++] = (BYTE)length;
      out[n++] = (BYTE)(length >> 8);
    }
    if (crcOn && qrnImzCodeHasCrc(code))
    {
      qrnImzPut32(out + n, crc);
      n += 4;
    }
  }
  return n;
}

void iwWriteFailure(const IwFile *f, size_t written, ULN64 before, ULONG bufBytes)
{
  USHORT bps    = qrntGetSectorSize(qrntGetDefaultStore());
  ULN64  beforeS = before / bps;
  ULN64  afterS  = (before + bufBytes) / bps;

  OvPrint("Error writing to '%s', written %u bytes ", f->name, (unsigned)written);
  qrnUllDot20("after ", f->pos, " bytes");
  OvPrint("\n\nThe ");
  if ((beforeS < 0x400000) && (afterS >= 0x400000))
  {
    OvPrint("destination filesystem may not support files larger than 2 GiB!\nUse the '-m' option to automatically"
            "split into multiple imagefiles.\nOr, the ");
  }
  else if ((beforeS < 0x800000) && (afterS >= 0x800000))
  {
    OvPrint("destination filesystem may not support files larger than 4 GiB!\nUse the '-m' option to automatically"
            "split into multiple imagefiles.\nOr, the ");
  }
  OvPrint("destination drive may be full, out of diskspace!\n");
}

// The data of a block: 0, or 29 after a failed or short write (a raw and
// a compressed image alike: nothing written is the full disk's case too).
ULONG iwWriteData(IwFile *f, const BYTE *data, ULONG length, ULN64 before, ULONG bufBytes)
{
  size_t written = 0;

  if (iwWrite(f, data, length, &written))
  {
    return rc_ok;
  }
  iwWriteFailure(f, written, before, bufBytes);
  return rc_write_fault;
}

// The next blocks, read in turn and each compressed and verified on a
// thread of its own while the block before them is verified; one is taken
// only when it is the very block the loop comes to next, so that every
// question, error and split still happens in order and a block read ahead
// that is not needed is dropped.  The blocks go into the image in order,
// each only after its verify, as one at a time.
constexpr ULONG IW_AHEAD = 4;

struct IwAhead
{
  BOOL  ready = FALSE;
  ULN64 lsn   = 0;
  ULONG secs  = 0;
  ULONG crc   = 0;
  BOOL  rle   = FALSE;
  ULONG zrc   = 0;
  ULONG produced = 0;
  ULONG urc      = 0;                   // the verify's: result, bytes expanded, equal to the source
  ULONG expanded = 0;
  BOOL  same     = FALSE;
  BYTE *in    = nullptr;
  BYTE *out   = nullptr;
  BYTE *check = nullptr;
  QRNULWORK *lzw = nullptr;
};

BOOL iwSectorsUnused(ULN64 lsn, ULONG count);

// The expansion of a compressed block and whether it gives the block back:
// what the CRC check would prove, faster.
void iwVerify(QRNULWORK *h, const BYTE *z, ULONG produced, BYTE *v, const BYTE *src, ULONG bytes, ULONG *urc,
              ULONG *expanded, BOOL *same)
{
  *expanded = 0;
  *urc      = qrnUlBufUncompress(h, QRN_UL_METHOD, z, produced, v, bytes, expanded);
  *same     = (*urc == rc_ok) && (*expanded == bytes) && (memcmp(v, src, bytes) == 0);
}

// Reads the secs sectors at lsn into a->in: only a read without an error of
// a block that is in use counts.  Reads stay on the calling thread.
BOOL iwReadAhead(IwAhead *a, ULONG store, ULN64 lsn, ULONG secs, USHORT bps, ULONG flags)
{
  a->ready = FALSE;
  if (((flags & QRN_IMG_SMART) && iwSectorsUnused(lsn, secs)) || (qrntReadLsn(store, lsn, secs, a->in) != rc_ok))
  {
    return FALSE;
  }
  a->lsn  = lsn;
  a->secs = secs;
  a->rle  = qrnRleCompressable(a->in, secs * bps) && (((secs * bps) % 4) == 0);   // traced: on this thread
  return TRUE;
}

// What the loop does to a block read, done ahead: CRC, compress and verify
// (calls that keep no state beyond the block's own).
void iwPack(IwAhead *a, ULONG bytes)
{
  a->crc  = OvCrc32(a->in, bytes);
  a->zrc  = a->rle ? rc_ok : qrnUlBufCompress(a->lzw, QRN_UL_METHOD, a->in, bytes, a->out, bytes, &a->produced);
  a->same = FALSE;
  if (!a->rle && (a->zrc == rc_ok))
  {
    iwVerify(a->lzw, a->out, a->produced, a->check, a->in, bytes, &a->urc, &a->expanded, &a->same);
  }
  a->ready = TRUE;
}

BOOL iwSectorsUnused(ULN64 lsn, ULONG count)
{
  if (qrna->FsAllocated == nullptr)
  {
    return FALSE;
  }
  for (ULONG i = 0; i < count; i++)
  {
    if (qrna->FsAllocated(lsn + i, 0, nullptr, nullptr) != 0)
    {
      return FALSE;
    }
  }
  return TRUE;
}

ULONG iwSaveSingleFile(IwFile *f, IwTotals *t)
{
  ULONG       store    = qrntGetDefaultStore();
  USHORT      bps      = qrntGetSectorSize(store);
  ULONG       bufSecs  = qrnGetBufferSize(0x40000 / bps, 0x200000 / bps);
  ULONG       bufBytes;
  BOOL        compress = (f->flags & QRN_IMG_COMPRESS) != 0;
  BOOL        raw      = !compress && (f->flags & QRN_IMG_RAW);
  BOOL        crcOn    = iwCrcOn(f->flags);
  BOOL        longRle  = (f->flags & QRN_IMG_LONGRLE) != 0;
  BOOL        wide;
  BYTE       *buf      = nullptr;
  BYTE       *cbuf     = nullptr;
  BYTE       *vbuf     = nullptr;
  QRNULWORK  *lzw      = nullptr;
  QRNULWORK  *lzwv     = nullptr;          // the verifying thread's
  IwAhead     ahead[IW_AHEAD];
  ULONG       aheads   = 0;                // blocks read ahead at once, 0 for one block at a time
  OVFHANDLE   handle   = 0;
  ULN64       lsn      = f->first;
  ULN64       remain   = f->count;
  ULONG       rc       = rc_ok;
  BOOL        progress = !(f->flags & QRN_IMG_NOPROG) && (OvaOutputVerbosity('O') != 0);
  ULONG       vfBefore = t->vfStack + t->vfSize + t->vfCrc;

  ENTER();
  if (bufSecs == 0)
  {
    bufSecs = 1;
  }
  bufBytes = bufSecs * bps;
  wide     = bufBytes > 0xFFFF;
  buf      = (BYTE *)OvAllocMemory(bufBytes, 1);
  if (compress)
  {
    cbuf = (BYTE *)OvAllocMemory(bufBytes, 1);
    vbuf = (BYTE *)OvAllocMemory(bufBytes, 1);
    // a split set checks its size after every block, a verbose run prints
    // each one: both stay one block at a time
    if ((f->maxBytes == 0) && !(f->flags & QRN_IMG_VERBOSE) && (qrnUlRegister(&lzwv) == rc_ok))
    {
      ULONG cores = std::thread::hardware_concurrency();
      ULONG want  = std::min<ULONG>(IW_AHEAD, (cores > 2) ? cores - 1 : 1);
      BYTE  probe[16] = {0};
      BYTE  room[64];
      ULONG n = 0;

      // the tables are made here, on this thread, before any other uses them
      (void)qrnUlBufCompress(lzwv, QRN_UL_METHOD, probe, sizeof(probe), room, sizeof(room), &n);
      (void)qrnUlBufUncompress(lzwv, QRN_UL_METHOD, room, n, room, sizeof(room), &n);
      for (ULONG k = 0; k < want; k++)
      {
        IwAhead &a = ahead[k];

        a.in    = (BYTE *)OvAllocMemory(bufBytes, 1);
        a.out   = (BYTE *)OvAllocMemory(bufBytes, 1);
        a.check = (BYTE *)OvAllocMemory(bufBytes, 1);
        if ((a.in == nullptr) || (a.out == nullptr) || (a.check == nullptr) || (qrnUlRegister(&a.lzw) != rc_ok))
        {
          break;
        }
        (void)qrnUlBufCompress(a.lzw, QRN_UL_METHOD, probe, sizeof(probe), room, sizeof(room), &n);
        (void)qrnUlBufUncompress(a.lzw, QRN_UL_METHOD, room, n, room, sizeof(room), &n);
        aheads = k + 1;
      }
    }
  }
  if ((buf == nullptr) || (compress && ((cbuf == nullptr) || (vbuf == nullptr))))
  {
    OvFreeMemory(buf);
    OvFreeMemory(cbuf);
    OvFreeMemory(vbuf);
    RETURN(rc_alloc_error);
  }
  rc = OvFileOpenForWrite(f->name, (f->flags & QRN_IMG_APPEND) != 0, &handle);
  if (rc == rc_ok)
  {
    f->fd  = (int)handle;
    f->pos = (ULN64)lseek(f->fd, 0, SEEK_END);
    if (!raw)
    {
      QRNIMZHEADER h;

      iwBuildHeader(&h, f, store, bufBytes, bps);
      if (f->seq == 1)
      {
        f->header = f->pos;
      }
      if (!iwWrite(f, &h, sizeof(h), nullptr))
      {
        rc = rc_write_fault;
      }
    }
    if ((rc == rc_ok) && compress)
    {
      BYTE sig[10];

      if ((rc = qrnUlRegister(&lzw)) == rc_ok)
      {
        memcpy(sig, wide ? QRN_IMZ_SIG32 : QRN_IMZ_SIG16, QRN_IMZ_SIGLEN);
        qrnImzPut32(sig + QRN_IMZ_SIGLEN, bufBytes);
        if (!iwWrite(f, sig, QRN_IMZ_SIGLEN + (wide ? 4 : 2), nullptr))
        {
          rc = rc_write_fault;
        }
      }
    }
  }
  if ((rc == rc_ok) && (f->seq == 1) && !t->quiet)
  {
    char compact[64] = "";

    (void)qrntrSz64XiB(compact, "sectors = ", bufSecs, bps, ",");
    OvPrint("File compression  : %s     Buffering: %u %s %s-image\n",
            compress ? (wide ? QRN_IMZ_SIG32 : QRN_IMZ_SIG16) : "none  ", (unsigned)bufSecs, compact,
            (f->flags & QRN_IMG_SMART) ? "Smart" : "Full");
  }
  if ((rc == rc_ok) && progress)
  {
    if (f->seq == 1)
    {
      qrnProgressInit(f->first, f->count, (f->flags & QRN_IMG_SMART) ? qrna->smartUse : 0, "Sector:", "imaged",
                      0x35, 70);
    }
    else
    {
      char note[32];

      snprintf(note, sizeof(note), "File %3.3u", (unsigned)f->seq);
      qrnProgressResume(note);
    }
  }
  while ((rc == rc_ok) && (remain > 0))
  {
    ULONG  secs   = (remain < bufSecs) ? (ULONG)remain : bufSecs;
    ULONG  bytes  = secs * bps;
    USHORT code   = QRN_IMZ_PLAIN;
    ULONG  crc    = 0;
    ULONG  length = bytes;
    const BYTE *data = buf;
    BOOL   unused = FALSE;
    ULN64  before = f->pos;
    BYTE   head[16];
    size_t hlen = 0;

    IwAhead *got = nullptr;

    for (ULONG k = 0; k < aheads; k++)
    {
      if (ahead[k].ready && (ahead[k].lsn == lsn) && (ahead[k].secs == secs))
      {
        got = &ahead[k];
      }
      if (ahead[k].lsn <= lsn)
      {
        ahead[k].ready = FALSE;         // this block's or one passed
      }
    }
    BOOL   early  = (got != nullptr);
    BOOL   filled = FALSE;
    // Reads the blocks after this one, each packed on a thread of its own
    // as soon as it is read: only when none of them is ready yet.
    auto   fill   = [&]() {
      ULN64 from = lsn + secs;
      ULN64 left = remain - secs;
      std::thread pack[IW_AHEAD];

      filled = TRUE;
      for (ULONG k = 0; (k < aheads) && (left > 0); k++)
      {
        if (ahead[k].ready && (ahead[k].lsn == from))
        {
          return;                       // still ahead from the fill before
        }
      }
      for (ULONG k = 0; (k < aheads) && (left > 0); k++)
      {
        ULONG n = (left < bufSecs) ? (ULONG)left : bufSecs;

        if (iwReadAhead(&ahead[k], store, from, n, bps, f->flags))
        {
          pack[k] = std::thread(iwPack, &ahead[k], n * bps);
        }
        from += n;
        left -= n;
      }
      for (std::thread &p : pack)
      {
        if (p.joinable())
        {
          p.join();
        }
      }
    };
    const IwAhead was = early ? *got : IwAhead();

    if (early)
    {
      std::swap(buf, got->in);          // read, compressed and verified while the blocks before were
      std::swap(cbuf, got->out);
      data = buf;
    }
    else if ((f->flags & QRN_IMG_SMART) && iwSectorsUnused(lsn, secs))
    {
      memset(buf, 0, bytes);
      t->skipped += secs;
      unused = TRUE;
    }
    else
    {
      ULONG done = 0;
      ULONG bad  = 0;
      ULONG rrc  = qrntBadSectorRead(store, lsn, secs, &done, &bad, buf);

      if ((rrc == rc_psn_limit) && (t->blocks + f->done > 0) && (done == 0))
      {
        break;                          // the store ended: what came before is the image
      }
      if (rrc != rc_ok)
      {
        t->readFailures += secs;
        char text[128];

        snprintf(text, sizeof(text), "Read  error on %5u sector(s) at sector 0x%16.16llx.",
                 (unsigned)(bad ? bad : secs), (unsigned long long)lsn);
        if ((rrc == rc_psn_limit) ||
            !qrnImageErrorGoOn(text, "%s  Do you want to write dummy-data (0xFE pattern) to the image and continue ? "
                                     "[Y/N]: ", "saving", f->seq))
        {
          rc = rrc;
          break;
        }
      }
    }
    if (!compress)
    {
      if ((rc = iwWriteData(f, buf, bytes, before, bytes)) != rc_ok)
      {
        break;
      }
    }
    else
    {
      if (unused)
      {
        code   = longRle ? (crcOn ? QRN_IMZ_SMART8 : QRN_IMZ_SMART4) : QRN_IMZ_SMART2;
        crc    = QRN_IMZ_SMARTCRC;
        data   = nullptr;
      }
      else
      {
        BOOL rle = early ? was.rle : (qrnRleCompressable(buf, bytes) && ((bytes % 4) == 0));

        crc = early ? was.crc : OvCrc32(buf, bytes);
        if (rle)
        {
          code = (USHORT)((longRle ? (crcOn ? QRN_IMZ_RLE8 : QRN_IMZ_RLE4) : QRN_IMZ_RLE2) | buf[0]);
          data = nullptr;
        }
        else
        {
          ULONG produced = early ? was.produced : 0;
          ULONG zrc      = early ? was.zrc : qrnUlBufCompress(lzw, QRN_UL_METHOD, buf, bytes, cbuf, bytes, &produced);

          code = crcOn ? QRN_IMZ_PLAINCRC : QRN_IMZ_PLAIN;
          if (zrc == rc_ok)
          {
            ULONG expanded = was.expanded;
            ULONG urc      = was.urc;
            BOOL  same     = was.same;
            auto  verify   = [&](QRNULWORK *h) {
              iwVerify(h, cbuf, produced, vbuf, buf, bytes, &urc, &expanded, &same);
            };

            if (early)
            {
              // verified on its thread
            }
            else if ((aheads > 0) && (remain > secs))
            {
              std::thread checker(verify, lzwv);

              fill();
              checker.join();
            }
            else
            {
              verify(lzw);
            }
            (void)urc;
            if (same)
            {
              code   = crcOn ? QRN_IMZ_LZWCRC : QRN_IMZ_LZW;
              data   = cbuf;
              length = produced;
            }
            else if (expanded > bytes)
            {
              t->vfStack++;
            }
            else if (expanded == bytes)
            {
              t->vfCrc++;
            }
            else
            {
              t->vfSize++;
            }
          }
        }
      }
      if (!filled && (aheads > 0) && (remain > secs))
      {
        fill();
      }
      hlen = iwBlockHeader(head, code, length, wide, crcOn, crc);
      if (!iwWrite(f, head, hlen, nullptr))
      {
        rc = rc_write_fault;
        break;
      }
      if (f->flags & QRN_IMG_VERBOSE)
      {
        ULONG shown = length + (crcOn ? 8 : 4);

        OvPrint("\nS#:%7u=%11.11llx LSN:%12.12llx; %s L:%6.6x=%8u CRC:%8.8x ", (unsigned)t->blocks,
                (unsigned long long)f->pos, (unsigned long long)lsn, qrnImageCode2String(code), (unsigned)shown,
                (unsigned)shown, (unsigned)crc);
      }
      if ((data != nullptr) && ((rc = iwWriteData(f, data, length, before, bytes)) != rc_ok))
      {
        break;
      }
    }
    t->blocks++;
    f->done    += secs;
    f->lastDone = lsn + secs - 1;
    lsn        += secs;
    remain     -= secs;
    if (progress)
    {
      char label[64] = "";

      (void)qrntrSz64XiB(label, compress ? "IMZ " : "IMG ", (t->imageBytes + f->pos + bps - 1) / bps, bps, "");
      qrnProgressShow(lsn, t->skipped, QRNP_LABEL_ONLY, label);
    }
    if ((f->maxBytes != 0) && (remain > 0) && (f->pos + bytes >= f->maxBytes))
    {
      if (compress)
      {
        BYTE mark[4] = {(BYTE)QRN_IMZ_NEXTFILE, (BYTE)(QRN_IMZ_NEXTFILE >> 8), (BYTE)f->seq, (BYTE)(f->seq >> 8)};

        if (!iwWrite(f, mark, sizeof(mark), nullptr))
        {
          rc = rc_write_fault;
          break;
        }
      }
      rc = rc_pending;
      break;
    }
    if (OvAbort())
    {
      char   text[128];

      snprintf(text, sizeof(text), "Imaged sofar is : %4.1lf %%",
               (double)(lsn - f->first) * 100.0 / (double)(f->count ? f->count : 1));
      qrnProgressSuspend();
      if (OvBatchMode())
      {
        rc = rc_user_abort;
        break;
      }
      // The Esc that got here is still pending: the question would take it
      // as its own answer.  Cleared first, an Esc (or Cancel) answering the
      // question sets it again and ends the imaging like a yes.
      OvCancelAbort();
      if (OvConfirm(5002, "%s\nAborting a imaging operation will leave an incomplete imagefile, NOT very useful for "
                          "restore or browsing!\n\nAre you sure you want to ABORT the imaging ? [Y/N] : ", text) ||
          ovk_Abort)
      {
        OvSetPendingAbort();
        rc = rc_user_abort;
        break;
      }
      qrnProgressResume(nullptr);
    }
  }
  if (progress)
  {
    if (rc == rc_pending)
    {
      qrnProgressSuspend();
    }
    else
    {
      qrnProgressTerm();
    }
  }
  if (compress && (t->vfStack + t->vfSize + t->vfCrc > vfBefore))
  {
    OvPrint("No compression on : %u buffers (stack:%u size:%u crc:%u) on auto-verify!\n",
            (unsigned)(t->vfStack + t->vfSize + t->vfCrc), (unsigned)t->vfStack, (unsigned)t->vfSize,
            (unsigned)t->vfCrc);
  }
  qrnUlTerminate(lzw);
  qrnUlTerminate(lzwv);
  OvFreeMemory(buf);
  OvFreeMemory(cbuf);
  OvFreeMemory(vbuf);
  for (IwAhead &a : ahead)
  {
    qrnUlTerminate(a.lzw);
    OvFreeMemory(a.in);
    OvFreeMemory(a.out);
    OvFreeMemory(a.check);
  }
  if (handle != 0)
  {
    if ((close((int)handle) != 0) && (rc == rc_ok))
    {
      rc = OvRcFromErrno();
    }
    t->imageBytes += f->pos;
  }
  if ((rc == rc_psn_limit) && (f->done > 0))
  {
    rc = rc_ok;
  }
  RETURN(rc);
}
}

// The whole image is written: its first header loses the incomplete flag.
static ULONG iwMarkComplete(const char *name, ULN64 header, ULONG flags)
{
  OVFHANDLE handle = 0;
  ULONG     rc;

  if (header == ~0ULL)
  {
    return rc_ok;                       // RAW: nothing to clear
  }
  rc = OvFileOpenForWrite(name, TRUE, &handle);
  if (handle != 0)
  {
    BYTE field[4] = {(BYTE)flags, (BYTE)(flags >> 8), (BYTE)(flags >> 16), (BYTE)((flags >> 24) & 0x7F)};

    if (pwrite((int)handle, field, sizeof(field), (off_t)(header + offsetof(QRNIMZHEADER, flags))) !=
        (ssize_t)sizeof(field))
    {
      rc = rc_write_fault;
    }
    if ((close((int)handle) != 0) && (rc == rc_ok))
    {
      rc = OvRcFromErrno();
    }
  }
  return rc;
}

// An aborted or failed image would pass for a whole one by its name (and, for
// RAW, its contents): every file of it is renamed with the incomplete suffix.
static void iwKeepIncomplete(const char *name, ULONG files)
{
  for (ULONG seq = 1; seq <= files; seq++)
  {
    char part[QRN_MAXPATH];
    char kept[QRN_MAXPATH + sizeof(QRN_IMG_INCOMPLETE_SUFFIX)];

    if (seq == 1)
    {
      snprintf(part, sizeof(part), "%s", name);
    }
    else
    {
      qrnImagePartName(name, seq, part, sizeof(part));
    }
    snprintf(kept, sizeof(kept), "%s%s", part, QRN_IMG_INCOMPLETE_SUFFIX);
    if (!OvFileExists(part))
    {
      continue;
    }
    if (rename(part, kept) == 0)
    {
      OvPrint("Incomplete image  : kept as %s\n", kept);
    }
    else
    {
      // The partial file keeps the name of a whole image: say so, a later
      // restore would take it for one.
      OvPrint("Incomplete image  : %s could not be renamed to %s, %s\n", part, kept, strerror(errno));
    }
  }
}

ULONG qrnCreateImage(ULN64 first, ULN64 count, const char *name, ULONG flags, ULN64 maxBytes)
{
  ULONG    store = qrntGetDefaultStore();
  USHORT   bps   = qrntGetSectorSize(store);
  IwTotals t     = {};
  IwFile   f     = {};
  char     part[QRN_MAXPATH];
  ULN64    start = OvTmrSetTimer(0);
  ULN64    done  = 0;
  ULN64    last  = first;
  ULONG    files = 0;
  ULONG    rc;

  ENTER();
  t.quiet = OvaGetOption(OVA_SEL_CURRENT, 'q') != nullptr;
  OvCancelAbort();
  if ((flags & QRN_IMG_SMART) && (qrna->smartUse == 0) && (qrna->FsAllocMap != nullptr))
  {
    char at[] = "@";

    OvPrint("\nGet Smart-ALLOC info. May be aborted with <Esc> if ETA accuracy is unimportant.\n");
    (void)qrna->FsAllocMap(0, 0, at, nullptr);
    if (ovk_Abort)
    {
      OvPrint("Gathering Smart-ALLOC info was aborted. ETA calculations will be less accurate!\n");
      OvCancelAbort();
    }
  }
  if (!t.quiet)
  {
    OvPrint("\nSave image  start : 0x0%llx", (unsigned long long)first);
    qrnSz64Bps(", size ", count, bps, " to ");
    OvPrint("%s\n", name);
  }
  snprintf(part, sizeof(part), "%s", name);
  f.name     = part;
  f.seq      = 1;
  f.first    = first;
  f.count    = count;
  f.flags    = flags;
  f.maxBytes = maxBytes;
  f.header   = ~0ULL;
  // a signal that ends the program marks the files as Esc does
  OvSignalRenameSet(0, name, QRN_IMG_INCOMPLETE_SUFFIX, "Incomplete image  ");
  for (;;)
  {
    if (f.seq > 1)
    {
      OvSignalRenameSet(1, part, QRN_IMG_INCOMPLETE_SUFFIX, "Incomplete image  ");
    }
    f.done = 0;
    rc     = iwSaveSingleFile(&f, &t);
    files++;
    done += f.done;
    if (f.done > 0)
    {
      last = f.lastDone;
    }
    if (rc != rc_pending)
    {
      break;
    }
    f.seq++;
    qrnImagePartName(name, f.seq, part, sizeof(part));
    if ((flags & QRN_IMG_MEDIA) && !qrnChangeWriteMedium(part, maxBytes))
    {
      rc = rc_wrong_disk;
      break;
    }
    f.first = last + 1;
    f.count = count - done;
    if (ovk_Abort)
    {
      rc = rc_user_abort;
      break;
    }
  }
  if (!t.quiet)
  {
    OvPrint("Last sector done  : 0x0%llx", (unsigned long long)last);
    qrnSz64Bps(", size ", done, bps, "");
    qrnSz64Bps(" to ", (t.imageBytes + bps - 1) / bps, bps, "");
    if (files == 1)
    {
      OvPrint(", 1 file\n");
    }
    else
    {
      OvPrint(", %u files\n", (unsigned)files);
    }
    if ((flags & QRN_IMG_SMART) && (t.skipped > 0) && (t.skipped < done))
    {
      OvPrint("SmartUse optimize : %4.1lf %%   ", (double)t.skipped * 100.0 / (double)done);
      qrnSz64Bps("  skipped ", t.skipped, bps, "\n");
    }
    if (t.readFailures > 0)
    {
      OvPrint("Read failures  on : %llu sectors, GARBAGE in resulting image.\n", (unsigned long long)t.readFailures);
    }
    (void)qrnDisplayThroughput(start, done, bps);
    qrnDisByteThroughput(t.imageBytes, "Image-file write speed", (double)(OvTmrSetTimer(0) - start) / 1e9);
  }
  if (rc == rc_ok)
  {
    rc = iwMarkComplete(name, f.header, flags);
  }
  else
  {
    iwKeepIncomplete(name, files);
  }
  OvSignalRenameClear(0);
  OvSignalRenameClear(1);
  if (rc != rc_ok)
  {
    qrna->explainRc = 1;
  }
  else if (flags & QRN_IMG_INDEX)
  {
    (void)qrnImzGenerateIndex(name, OvaOutputVerbosity('O') > 1, TRUE);
  }
  RETURN(rc);
}
