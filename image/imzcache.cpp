// IMZ index and unit cache.  The index file is trusted only when its form,
// the first file's modification time and the set's size match; it is
// written through a fresh temporary file renamed into place, so a link
// planted at its name is replaced, never followed.
#include "image/imzcache.h"

#include "image/imzformat.h"
#include "image/lzw.h"
#include "lib/checksum.h"
#include "lib/filetime.h"
#include "lib/files.h"
#include "lib/memory.h"
#include "lib/paths.h"
#include "lib/args.h"
#include "lib/print.h"
#include "lib/timer.h"
#include "lib/timer.h"
#include "lib/trace.h"
#include "store/progress.h"
#include "store/sizefmt.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/store.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <new>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
constexpr ULONG  IC_TAG      = 0xC0DEFAC5;
constexpr ULONG  IC_SLOTS    = 9;       // the fewest units kept expanded
constexpr ULONG  IC_MAXSLOTS = 1024;
constexpr ULONG  IC_CACHE    = 16u << 20;  // bytes of expanded units kept, when above the fewest
constexpr USHORT IC_REPAIRED = 0x0080;  // full plain buffer whose data starts at the offset
constexpr ULONG  IC_GROUP    = 8;       // units per "ImzS" record
constexpr ULONG  IC_SREC     = 40;
constexpr ULONG  IC_MREC     = 8;
constexpr ULONG  IC_AHEAD    = 8;       // units expanded ahead of a sequential read, a thread each
}

struct QRNIMZUNIT
{
  USHORT file;                          // 1 for the first file
  USHORT code;
  ULN64  offset;                        // of the block's code (IC_REPAIRED: of its data)
};

struct QRNIMZSLOT
{
  ULN64  lastUse;                       // 0: free
  ULONG  unit;
  BYTE  *buf;
};

// One of the units after the one a sequential read expanded last,
// expanded on a thread of its own while the reader goes on.  The reader
// joins it before anything closes the file it reads, so the thread only
// ever shares the unit index and that open file with it.
struct IcAhead
{
  std::thread worker;
  bool        busy  = false;            // worker started, not joined
  std::atomic<bool> finished{false};    // set by the worker as its last step
  bool        valid = false;            // buf holds unit (when rc is 0)
  ULONG       unit  = 0;
  ULONG       rc    = 0;
  BYTE       *buf   = nullptr;          // the buffer it fills: traded with a slot's when taken
  BYTE       *own   = nullptr;          // what was allocated for it
  BYTE       *read  = nullptr;
  QRNULWORK  *lzw   = nullptr;
};

struct QRNIMZROOT
{
  ULONG       tag;
  ULN64       first;
  ULN64       sectors;
  ULONG       bps;
  ULONG       unitSecs;
  ULONG       unitBytes;
  ULONG       files;
  ULN64       totalBytes;
  ULONG       units;
  ULONG       indexed;
  QRNIMZSLOT *slot;
  BYTE       *slotBytes;                // the slots' buffers in one block, its pages used as slots fill
  ULONG       slots;
  ULONG      *hint;                     // slot a unit was last put in, by unit & hintMask
  ULONG       hintMask;
  ULN64       clock;                    // use count: the least recently used slot goes first
  ULONG       lastMiss;                 // unit expanded last, for readahead
  QRNIMZUNIT *index;
  BYTE       *readBuf;
  QRNULWORK  *lzw;
  IcAhead    *ahead;                    // IC_AHEAD of them, nullptr when no thread can be used
  ULONG       curFile;
  int         curFd;
  int         firstFd;                  // owned by the store
  BOOL        wide;
  char        base[QRN_MAXPATH];        // name without extension
  char        name[QRN_MAXPATH];        // first file
};

namespace
{
void icRelease(QRNIMZROOT *r)
{
  if (r == nullptr)
  {
    return;
  }
  if (r->ahead != nullptr)
  {
    for (ULONG i = 0; i < IC_AHEAD; i++)
    {
      IcAhead *a = &r->ahead[i];

      if (a->busy)
      {
        a->worker.join();
      }
      qrnUlTerminate(a->lzw);
      OvFreeMemory(a->own);
      OvFreeMemory(a->read);
    }
    delete[] r->ahead;
  }
  if ((r->curFd >= 0) && (r->curFd != r->firstFd))
  {
    close(r->curFd);
  }
  qrnUlTerminate(r->lzw);
  OvFreeMemory(r->slotBytes);
  OvFreeMemory(r->slot);
  OvFreeMemory(r->hint);
  OvFreeMemory(r->index);
  OvFreeMemory(r->readBuf);
  r->tag = 0;
  OvFreeMemory(r);
}

void icIndexName(const QRNIMZROOT *r, char *out, size_t size)
{
  snprintf(out, size, "%s.xmz", r->base);
}

void icPartName(const QRNIMZROOT *r, ULONG file, char *out, size_t size)
{
  snprintf(out, size, "%s.%3.3u", r->base, (unsigned)file);
}

// Index records as the side file holds them.
std::vector<BYTE> icSerialise(const QRNIMZROOT *r)
{
  std::vector<BYTE> out;

  if (r->files == 1)
  {
    ULONG records = (r->units - 1) / IC_GROUP + 1;

    out.assign((size_t)records * IC_SREC, 0);
    for (ULONG u = 0; u < r->units; u++)
    {
      BYTE             *rec  = out.data() + (size_t)(u / IC_GROUP) * IC_SREC;
      const QRNIMZUNIT *e    = &r->index[u];
      ULN64             base = r->index[u - u % IC_GROUP].offset;
      ULONG             v;

      if (u % IC_GROUP == 0)
      {
        qrnImzPut32(rec, (ULONG)base);
        qrnImzPut32(rec + 4, (ULONG)(base >> 32));
      }
      v = (e->code >= QRN_IMZ_SMART4) ? ((ULONG)e->code << 16)
                                      : (((ULONG)e->code << 24) | (ULONG)((e->offset - base) & 0xFFFFFF));
      qrnImzPut32(rec + 8 + (u % IC_GROUP) * 4, v);
    }
  }
  else
  {
    out.assign((size_t)r->units * IC_MREC, 0);
    for (ULONG u = 0; u < r->units; u++)
    {
      BYTE *rec = out.data() + (size_t)u * IC_MREC;

      rec[0] = (BYTE)r->index[u].file;
      rec[1] = (BYTE)(r->index[u].file >> 8);
      rec[2] = (BYTE)r->index[u].code;
      rec[3] = (BYTE)(r->index[u].code >> 8);
      qrnImzPut32(rec + 4, (ULONG)r->index[u].offset);
    }
  }
  return out;
}

BOOL icDeserialise(QRNIMZROOT *r, const BYTE *data)
{
  for (ULONG u = 0; u < r->units; u++)
  {
    QRNIMZUNIT *e = &r->index[u];

    if (r->files == 1)
    {
      const BYTE *rec  = data + (size_t)(u / IC_GROUP) * IC_SREC;
      ULN64       base = qrnLe32(rec) | ((ULN64)qrnLe32(rec + 4) << 32);
      ULONG       v    = qrnLe32(rec + 8 + (u % IC_GROUP) * 4);

      e->file = 1;
      if (v < 0xEEEE0000)
      {
        e->code   = (USHORT)(v >> 24);
        e->offset = base + (v & 0xFFFFFF);
      }
      else
      {
        e->code   = (USHORT)(v >> 16);
        e->offset = 0;
      }
    }
    else
    {
      const BYTE *rec = data + (size_t)u * IC_MREC;

      e->file   = (USHORT)(rec[0] | (rec[1] << 8));
      e->code   = (USHORT)(rec[2] | (rec[3] << 8));
      e->offset = qrnLe32(rec + 4);
      if ((e->file == 0) || (e->file > r->files))
      {
        return FALSE;                   // a record that names no file of the set
      }
    }
  }
  return TRUE;
}

BOOL icReadIndex(QRNIMZROOT *r, time_t mtime)
{
  char              path[QRN_MAXPATH + 8];
  BYTE              head[20];
  std::vector<BYTE> data((r->files == 1) ? (size_t)((r->units - 1) / IC_GROUP + 1) * IC_SREC
                                         : (size_t)r->units * IC_MREC);
  int               fd;
  BOOL              ok;

  icIndexName(r, path, sizeof(path));
  if ((fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK)) < 0)
  {
    return FALSE;
  }
  ok = (pread(fd, head, sizeof(head), 0) == (ssize_t)sizeof(head)) &&
       (memcmp(head, (r->files == 1) ? "ImzS" : "ImzM", 4) == 0) &&
       ((qrnLe32(head + 4) | ((ULN64)qrnLe32(head + 8) << 32)) == (ULN64)mtime) &&
       ((qrnLe32(head + 12) | ((ULN64)qrnLe32(head + 16) << 32)) == r->totalBytes) &&
       (pread(fd, data.data(), data.size(), sizeof(head)) == (ssize_t)data.size()) &&
       icDeserialise(r, data.data());
  close(fd);
  return ok;
}

// Replaces the index file; a failure leaves the image usable (scanned).
void icWriteIndex(QRNIMZROOT *r, time_t mtime, BOOL verbose)
{
  char              path[QRN_MAXPATH + 8];
  char              temp[QRN_MAXPATH + 16];
  BYTE              head[20];
  std::vector<BYTE> data = icSerialise(r);
  int               fd;
  const char       *why = nullptr;

  icIndexName(r, path, sizeof(path));
  for (ULONG u = 0; (r->files == 1) && (u < r->units) && (why == nullptr); u++)
  {
    if ((r->index[u].code < QRN_IMZ_SMART4) && (r->index[u].offset - r->index[u - u % IC_GROUP].offset > 0xFFFFFF))
    {
      why = "its buffers are too large for the index form";   // only buffers beyond 2 MiB get there
    }
  }
  if (why != nullptr)
  {
    if (verbose)
    {
      OvPrint("Write image index : %s not written, %s\n", path, why);
    }
    return;
  }
  snprintf(temp, sizeof(temp), "%s.XXXXXX", path);
  memcpy(head, (r->files == 1) ? "ImzS" : "ImzM", 4);
  qrnImzPut32(head + 4, (ULONG)(ULN64)mtime);
  qrnImzPut32(head + 8, (ULONG)((ULN64)mtime >> 32));
  qrnImzPut32(head + 12, (ULONG)r->totalBytes);
  qrnImzPut32(head + 16, (ULONG)(r->totalBytes >> 32));
  if ((fd = mkstemp(temp)) < 0)
  {
    why = strerror(errno);
  }
  else
  {
    if ((fchmod(fd, 0644) != 0) || (write(fd, head, sizeof(head)) != (ssize_t)sizeof(head)) ||
        (write(fd, data.data(), data.size()) != (ssize_t)data.size()))
    {
      why = strerror(errno);
    }
    if ((close(fd) != 0) && (why == nullptr))
    {
      why = strerror(errno);
    }
    if ((why == nullptr) && (rename(temp, path) != 0))
    {
      why = strerror(errno);
    }
    if (why != nullptr)
    {
      unlink(temp);
    }
  }
  if (verbose)
  {
    if (why != nullptr)
    {
      OvPrint("Write image index : %s not written, %s\n", path, why);
    }
    else
    {
      OvPrint("Write image index : %s%s%s\n", ansi[14], path, ansi[OV_ANSI_RESET]);
    }
  }
}

ULONG icReadLen(int fd, ULN64 pos, BOOL wide, ULONG *value)
{
  BYTE b[4] = {0, 0, 0, 0};
  int  want = wide ? 4 : 2;

  if (pread(fd, b, want, (off_t)pos) != want)
  {
    return 1;
  }
  *value = qrnLe32(b);
  return rc_ok;
}

ULONG icIndexSingleFile(QRNIMZROOT *r, ULONG file, int fd, BOOL verbose, ULN64 *before)
{
  ULN64 pos = 512;
  BYTE  sig[QRN_IMZ_SIGLEN];
  ULONG streamBuf = 0;
  ULONG errors = 0;

  if (pread(fd, sig, sizeof(sig), (off_t)pos) != (ssize_t)sizeof(sig))
  {
    return 1;
  }
  if ((memcmp(sig, QRN_IMZ_SIG16, QRN_IMZ_SIGLEN) != 0) && (memcmp(sig, QRN_IMZ_SIG32, QRN_IMZ_SIGLEN) != 0))
  {
    return rc_ok;
  }
  pos += QRN_IMZ_SIGLEN;
  if (icReadLen(fd, pos, r->wide, &streamBuf) != rc_ok)
  {
    return 1;
  }
  pos += r->wide ? 4 : 2;
  if (streamBuf > r->unitBytes)
  {
    if (verbose)
    {
      OvPrint("Error: Recorded buffersize in IMZ is inconsistent!\n");
    }
    return rc_invalid_data;
  }
  while (r->indexed < r->units)
  {
    BYTE       cb[2];
    ssize_t    n = pread(fd, cb, 2, (off_t)pos);
    USHORT     code;
    ULONG      length = 0;
    ULN64      size;
    QRNIMZUNIT e;

    if (n == 1)
    {
      break;
    }
    if (n != 2)
    {
      return 1;
    }
    code = (USHORT)(cb[0] | (cb[1] << 8));
    if (code == QRN_IMZ_NEXTFILE)
    {
      break;
    }
    if (!qrnImzCodeIsShort(code) && (icReadLen(fd, pos + 2, r->wide, &length) != rc_ok))
    {
      return 1;
    }
    e.file   = (USHORT)file;
    e.code   = code;
    e.offset = pos;
    if ((code < QRN_IMZ_SMART4) && !r->wide && (code == streamBuf))
    {
      e.code   = IC_REPAIRED;           // the code was lost: data follows this length
      e.offset = pos + 2;
      size     = 2 + (ULN64)streamBuf;
      errors++;
    }
    else if ((code == QRN_IMZ_PLAIN) && (length != streamBuf) && (streamBuf == (length & 0xFF) * 256))
    {
      e.code   = IC_REPAIRED;           // one length byte was lost
      e.offset = pos + 2 + (r->wide ? 4 : 2) - 1;
      size     = 2 + (r->wide ? 4 : 2) - 1 + (ULN64)streamBuf;
      errors++;
    }
    else
    {
      size = 2;
      if (!qrnImzCodeIsShort(code))
      {
        size += r->wide ? 4 : 2;
      }
      if (qrnImzCodeHasCrc(code))
      {
        size += 4;
      }
      if (qrnImzCodeIsData(code))
      {
        size += length;
      }
    }
    r->index[r->indexed++] = e;
    pos += size;
    if ((r->indexed & 63) == 0)
    {
      qrnProgressShow((*before + pos) / r->bps, 0, 0, nullptr);
    }
  }
  if (r->indexed >= r->units)
  {
    BYTE cb[2];

    // every unit the header counts is found: more of them means its count
    // was cut, and the sectors past it would read as if the object ended
    if ((pread(fd, cb, 2, (off_t)pos) == 2) && ((USHORT)(cb[0] | (cb[1] << 8)) != QRN_IMZ_NEXTFILE))
    {
      OvPrint("Image '%s' goes on past the 0x0%llx sectors its header holds: the header is damaged\n", r->name,
              (unsigned long long)r->sectors);
      return rc_invalid_data;
    }
  }
  if (verbose && (errors > 0))
  {
    OvPrint("Major warning!    : %lu blocks in the opened image had errors, data on\n                    those areas "
            "(max %hu sectors each) is unreliable.\n", (unsigned long)errors, (USHORT)r->unitSecs);
  }
  *before += pos;
  return rc_ok;
}

// Expands unit e of the open file fd into out, through readBuf and lzw.
ULONG icExpand(const QRNIMZROOT *r, const QRNIMZUNIT *e, int fd, BYTE *readBuf, QRNULWORK *lzw, BYTE *out);

QRNIMZSLOT *icCached(QRNIMZROOT *r, ULONG unit)
{
  ULONG i = r->hint[unit & r->hintMask];

  if ((i < r->slots) && (r->slot[i].lastUse != 0) && (r->slot[i].unit == unit))
  {
    return &r->slot[i];
  }
  for (i = 0; i < r->slots; i++)        // the hint was taken by another unit
  {
    if ((r->slot[i].lastUse != 0) && (r->slot[i].unit == unit))
    {
      r->hint[unit & r->hintMask] = i;
      return &r->slot[i];
    }
  }
  return nullptr;
}

// Slot for a unit: a hit, the slot of the unit before it (so that a
// sequential read keeps the rest of the cache), a free slot, else the
// least recently used one.
QRNIMZSLOT *icGetCache(QRNIMZROOT *r, ULONG unit, BOOL *hit)
{
  QRNIMZSLOT *pick = icCached(r, unit);

  if (pick != nullptr)
  {
    *hit = TRUE;
    return pick;
  }
  *hit = FALSE;
  if (unit > 0)
  {
    pick = icCached(r, unit - 1);
  }
  for (ULONG i = 0; (i < r->slots) && (pick == nullptr); i++)
  {
    if (r->slot[i].lastUse == 0)
    {
      pick = &r->slot[i];
    }
  }
  if (pick == nullptr)
  {
    pick = &r->slot[0];
    for (ULONG i = 1; i < r->slots; i++)
    {
      if (r->slot[i].lastUse < pick->lastUse)
      {
        pick = &r->slot[i];
      }
    }
  }
  pick->lastUse = 0;
  pick->unit    = unit;
  r->hint[unit & r->hintMask] = (ULONG)(pick - r->slot);
  return pick;
}

// A read that goes on from the unit before (just expanded, or still in
// the cache: a walk passes over the units of metadata it read earlier) is
// sequential: the file system is asked for the next units' bytes and the
// next units not yet at hand are expanded on threads of their own while
// the reader uses this one.
void icReadAhead(QRNIMZROOT *r, ULONG unit)
{
  bool sequential = (unit > 0) && ((r->lastMiss == unit - 1) || (icCached(r, unit - 1) != nullptr));

  r->lastMiss = unit;
  if (!sequential || (r->ahead == nullptr))
  {
    return;
  }
  ULONG started = 0;

  // a thread whose unit was never asked for is joined once it is done, so
  // that a jump never leaves it taken for good
  for (ULONG k = 0; k < IC_AHEAD; k++)
  {
    IcAhead *a = &r->ahead[k];

    if (a->busy && a->finished.load(std::memory_order_acquire))
    {
      a->worker.join();
      a->busy = false;
    }
  }
  for (ULONG next = unit + 1; (next < r->units) && (next <= unit + 2 * IC_AHEAD) && (started < IC_AHEAD); next++)
  {
    if ((r->index[next].file != r->curFile))
    {
      break;
    }
    if ((r->index[next].code >= QRN_IMZ_SMART4) && (r->index[next].code != IC_REPAIRED))
    {
      continue;                         // answered without the file
    }
    BOOL known = (icCached(r, next) != nullptr);

    for (ULONG k = 0; (k < IC_AHEAD) && !known; k++)
    {
      known = r->ahead[k].valid && (r->ahead[k].unit == next);
    }
    if (known)
    {
      continue;
    }
    IcAhead *a = nullptr;

    for (ULONG k = 0; (k < IC_AHEAD) && (a == nullptr); k++)
    {
      if (!r->ahead[k].busy && !r->ahead[k].valid)
      {
        a = &r->ahead[k];
      }
    }
    for (ULONG k = 0; (k < IC_AHEAD) && (a == nullptr); k++)
    {
      if (!r->ahead[k].busy && ((r->ahead[k].unit <= unit) || (r->ahead[k].unit > unit + 2 * IC_AHEAD)))
      {
        a = &r->ahead[k];               // a result the read has gone past, or jumped away from
      }
    }
    if (a == nullptr)
    {
      break;
    }
    const QRNIMZUNIT *e  = &r->index[next];
    int               fd = r->curFd;

#ifdef POSIX_FADV_WILLNEED
    (void)posix_fadvise(fd, (off_t)e->offset, (off_t)r->unitBytes + 16, POSIX_FADV_WILLNEED);
#endif
    a->unit   = next;
    a->valid  = true;
    a->busy   = true;
    a->finished.store(false, std::memory_order_relaxed);
    a->worker = std::thread([r, a, e, fd] {
      a->rc = icExpand(r, e, fd, a->read, a->lzw, a->buf);
      a->finished.store(true, std::memory_order_release);
    });
    started++;
  }
}

// The unit a thread expanded ahead, traded into slot when it is the one
// asked for; FALSE when none has it (or it failed).  A miss elsewhere in
// the same file leaves the threads running (their units may come next); one
// in another file waits for them all, as the file they read may close.
BOOL icTakeAhead(QRNIMZROOT *r, ULONG unit, QRNIMZSLOT *slot)
{
  if (r->ahead == nullptr)
  {
    return FALSE;
  }
  BOOL other = (r->index[unit].file != r->curFile);
  BOOL taken = FALSE;

  for (ULONG i = 0; i < IC_AHEAD; i++)
  {
    IcAhead *a = &r->ahead[i];

    if (a->busy && (other || (a->valid && (a->unit == unit))))
    {
      a->worker.join();
      a->busy = false;
    }
    if (!a->busy && a->valid && (a->unit == unit))
    {
      a->valid = false;
      if (!taken && (a->rc == rc_ok))
      {
        std::swap(slot->buf, a->buf);
        taken = TRUE;
      }
    }
  }
  return taken;
}

ULONG icFile2Cache(QRNIMZROOT *r, const QRNIMZUNIT *e, BYTE *out)
{
  if (e->file != r->curFile)
  {
    int fd;

    if (e->file == 1)
    {
      fd = r->firstFd;
    }
    else
    {
      char part[QRN_MAXPATH + 8];

      icPartName(r, e->file, part, sizeof(part));
      if ((fd = open(part, O_RDONLY)) < 0)
      {
        return OvRcFromErrno();
      }
    }
    if (r->curFd != r->firstFd)
    {
      close(r->curFd);
    }
    r->curFd   = fd;
    r->curFile = e->file;
  }
  return icExpand(r, e, r->curFd, r->readBuf, r->lzw, out);
}

ULONG icExpand(const QRNIMZROOT *r, const QRNIMZUNIT *e, int fd, BYTE *readBuf, QRNULWORK *lzw, BYTE *out)
{
  ULN64 pos    = e->offset;
  ULONG length = r->unitBytes;
  ULONG crc    = 0;
  ULONG got    = 0;

  if (e->code != IC_REPAIRED)
  {
    pos += 2;
    if (icReadLen(fd, pos, r->wide, &length) != rc_ok)
    {
      return 1;
    }
    pos += r->wide ? 4 : 2;
    if (qrnImzCodeHasCrc(e->code))
    {
      BYTE c4[4];

      if (pread(fd, c4, 4, (off_t)pos) != 4)
      {
        return 1;
      }
      crc  = qrnLe32(c4);
      pos += 4;
    }
  }
  if (length > r->unitBytes)
  {
    return rc_invalid_data;
  }
  // a stored unit goes straight to its place, a compressed one through readBuf
  BOOL plain = (e->code == IC_REPAIRED) || (e->code == QRN_IMZ_PLAIN) || (e->code == QRN_IMZ_PLAINCRC);

  if (pread(fd, plain ? out : readBuf, length, (off_t)pos) != (ssize_t)length)
  {
    return 1;
  }
  switch (e->code)
  {
    case IC_REPAIRED:
    case QRN_IMZ_PLAIN:
    case QRN_IMZ_PLAINCRC:
      got = length;
      break;

    case QRN_IMZ_LZW:
    case QRN_IMZ_LZWCRC:
    {
      ULONG rc = qrnUlBufUncompress(lzw, QRN_UL_METHOD, readBuf, length, out, r->unitBytes, &got);

      if (rc != rc_ok)
      {
        return rc;
      }
      break;
    }

    default:
      return rc_st_mismatch;
  }
  if (got < r->unitBytes)
  {
    memset(out + got, 0, r->unitBytes - got);   // the last unit may be short
  }
  if (qrnImzCodeHasCrc(e->code) && (OvCrc32(out, got) != crc))
  {
    return rc_crc;
  }
  return rc_ok;
}
}

ULONG qrnImzInitCacheIndex(ULONG handle, const char *name, BOOL verbose, void **out)
{
  QRNIMZROOT  *r;
  QRNIMZHEADER h;
  ULN64        total = 0;
  ULONG        files = 0;
  time_t       mtime = 0;
  ULONG        rc    = rc_ok;

  ENTER();
  *out = nullptr;
  if ((r = (QRNIMZROOT *)OvAllocMemory(1, sizeof(QRNIMZROOT))) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  r->tag     = IC_TAG;
  r->curFd   = (int)handle;
  r->firstFd = (int)handle;
  r->curFile = 1;
  if (!qrnGetImzImageInfo(name, handle, 1, &total, &files, nullptr, nullptr, nullptr, nullptr, nullptr) ||
      (pread((int)handle, &h, sizeof(h), 0) != (ssize_t)sizeof(h)))
  {
    icRelease(r);
    RETURN(rc_st_mismatch);
  }
  if (!qrnImzHeaderValid(&h))
  {
    OvPrint("Image header of '%s' is damaged: %u bytes per sector, %u bytes per buffer\n", name, (unsigned)h.bps,
            (unsigned)h.bufBytes);
    icRelease(r);
    RETURN(rc_invalid_data);
  }
  BYTE stream[QRN_IMZ_SIGLEN + 4] = {};
  BOOL wide = h.bufBytes > 0xFFFF;

  // The stream names its buffer size after its signature, and a restore
  // goes by that one: a header that says otherwise would have units read
  // at the wrong sectors.
  if ((pread((int)handle, stream, sizeof(stream), sizeof(h)) == (ssize_t)sizeof(stream)) &&
      ((memcmp(stream, QRN_IMZ_SIG16, QRN_IMZ_SIGLEN) == 0) || (memcmp(stream, QRN_IMZ_SIG32, QRN_IMZ_SIGLEN) == 0)))
  {
    const BYTE *l   = stream + QRN_IMZ_SIGLEN;
    ULONG       buf = wide ? ((ULONG)l[0] | ((ULONG)l[1] << 8) | ((ULONG)l[2] << 16) | ((ULONG)l[3] << 24))
                           : ((ULONG)l[0] | ((ULONG)l[1] << 8));

    if (buf != h.bufBytes)
    {
      OvPrint("Image header of '%s' is damaged: %u bytes per buffer, the stream has %u\n", name,
              (unsigned)h.bufBytes, (unsigned)buf);
      icRelease(r);
      RETURN(rc_invalid_data);
    }
  }
  r->bps        = (h.bps == 0) ? 512 : h.bps;
  r->first      = ((ULN64)h.firstHi << 32) | h.firstLo;
  r->sectors    = ((ULN64)h.sectorsHi << 32) | h.sectorsLo;
  r->unitBytes  = h.bufBytes;
  r->unitSecs   = h.bufBytes / r->bps;
  r->wide       = h.bufBytes > 0xFFFF;
  r->files      = files;
  r->totalBytes = total;
  if ((r->sectors == 0) || ((r->sectors - 1) / r->unitSecs + 1 > (ULN64)(total / 2 + 1)))
  {
    // every unit takes at least two bytes of the files
    OvPrint("Image header of '%s' is damaged: %llu sectors do not fit %llu bytes of image\n", name,
            (unsigned long long)r->sectors, (unsigned long long)total);
    icRelease(r);
    RETURN(rc_invalid_data);
  }
  r->units = (ULONG)((r->sectors - 1) / r->unitSecs + 1);
  if (verbose)
  {
    qrnSz64Bps("IMZ expanded size : ", r->sectors, (USHORT)r->bps, "");
    OvPrint(" for '%s'\n", name);
  }
  r->readBuf = (BYTE *)OvAllocMemory(r->unitBytes, 1);
  r->index   = (QRNIMZUNIT *)OvAllocMemory(r->units, sizeof(QRNIMZUNIT));
  // a directory walk goes back to the units of its metadata over and over:
  // as many units as fit the cache's bytes, at least the fewest
  r->slots = IC_CACHE / r->unitBytes;
  r->slots = (r->slots < IC_SLOTS) ? IC_SLOTS : (r->slots > IC_MAXSLOTS) ? IC_MAXSLOTS : r->slots;
  if (r->slots > r->units)
  {
    r->slots = (r->units < IC_SLOTS) ? IC_SLOTS : r->units;
  }
  for (r->hintMask = 1; r->hintMask < 2 * r->slots; r->hintMask <<= 1)
  {
  }
  r->hint     = (ULONG *)OvAllocMemory(r->hintMask, sizeof(ULONG));
  r->hintMask = r->hintMask - 1;
  r->slot      = (QRNIMZSLOT *)OvAllocMemory(r->slots, sizeof(QRNIMZSLOT));
  r->slotBytes = (BYTE *)OvAllocMemory(r->slots, r->unitBytes);
  // a short walk fills slots all over the cache once each
  OvAdviseHugePages(r->slotBytes, (size_t)r->slots * r->unitBytes);
  for (ULONG i = 0; (r->slot != nullptr) && (r->slotBytes != nullptr) && (i < r->slots); i++)
  {
    r->slot[i].buf = r->slotBytes + (size_t)i * r->unitBytes;
  }
  if ((r->readBuf == nullptr) || (r->index == nullptr) || (r->slot == nullptr) || (r->slotBytes == nullptr) ||
      (r->hint == nullptr) || (rc != rc_ok))
  {
    icRelease(r);
    RETURN(rc_alloc_error);
  }
  (void)OvGetFileTime(name, nullptr, nullptr, &mtime);
  snprintf(r->name, sizeof(r->name), "%s", name);
  snprintf(r->base, sizeof(r->base), "%s", name);
  OvStripExtension(r->base);
  if (icReadIndex(r, mtime))
  {
    r->indexed = r->units;
    if (verbose)
    {
      char path[QRN_MAXPATH + 8];

      icIndexName(r, path, sizeof(path));
      OvPrint("Read  image index : %s%s%s\n", ansi[14], path, ansi[OV_ANSI_RESET]);
    }
  }
  else
  {
    ULN64 before = 0;

    qrnProgressInit(0, total / r->bps, 0, "Sector:", "indexed", 0x35, 0);
    rc = icIndexSingleFile(r, 1, (int)handle, verbose, &before);
    for (ULONG n = 2; (n <= files) && (rc == rc_ok) && (r->indexed < r->units); n++)
    {
      char part[QRN_MAXPATH + 8];
      int  fd;

      icPartName(r, n, part, sizeof(part));
      if ((fd = open(part, O_RDONLY)) < 0)
      {
        rc = OvRcFromErrno();
        break;
      }
      rc = icIndexSingleFile(r, n, fd, verbose, &before);
      close(fd);
    }
    qrnProgressTerm();
    if ((rc == rc_ok) && (r->indexed < r->units))
    {
      rc = 1;
    }
    if (rc != rc_ok)
    {
      OvPrint("Image '%s' is damaged or incomplete: %u of %u buffers found\n", name, (unsigned)r->indexed,
              (unsigned)r->units);
      icRelease(r);
      RETURN(rc);
    }
    icWriteIndex(r, mtime, verbose);
  }
  if ((rc = qrnUlRegister(&r->lzw)) != rc_ok)
  {
    icRelease(r);
    RETURN(rc);
  }
  // without the threads' buffers the reads go on one unit at a time
  r->ahead = new (std::nothrow) IcAhead[IC_AHEAD];
  for (ULONG i = 0; (r->ahead != nullptr) && (i < IC_AHEAD); i++)
  {
    IcAhead *a = &r->ahead[i];

    a->own  = (BYTE *)OvAllocMemory(r->unitBytes, 1);
    a->read = (BYTE *)OvAllocMemory(r->unitBytes, 1);
    a->buf  = a->own;
    if ((a->own == nullptr) || (a->read == nullptr) || (qrnUlRegister(&a->lzw) != rc_ok))
    {
      for (ULONG k = 0; k <= i; k++)
      {
        qrnUlTerminate(r->ahead[k].lzw);
        OvFreeMemory(r->ahead[k].own);
        OvFreeMemory(r->ahead[k].read);
      }
      delete[] r->ahead;
      r->ahead = nullptr;
    }
  }
  *out = r;
  RETURN(rc_ok);
}

ULONG qrnImzFreeCacheIndex(void **root)
{
  QRNIMZROOT *r = (QRNIMZROOT *)*root;

  if ((r == nullptr) || (r->tag != IC_TAG))
  {
    return rc_invalid_data;
  }
  icRelease(r);
  *root = nullptr;
  return rc_ok;
}

namespace
{
// Sectors [within, within + n) of one unit into buf.  An RLE or smart unit
// is answered without the cache (a code of neither kind fills its first
// sector alone and fails); any other comes from a slot, expanded first on
// a miss.  A failed expansion leaves buf as it was, or with its first
// sector set to fill when one is given.
ULONG icReadUnit(QRNIMZROOT *r, ULONG unit, ULONG within, ULONG n, BYTE *buf, const BYTE *fill)
{
  USHORT      code = r->index[unit].code;
  size_t      bps  = r->bps;
  QRNIMZSLOT *slot;
  BOOL        hit;
  ULONG       rc;

  if ((code >= QRN_IMZ_SMART4) && (code != IC_REPAIRED))
  {
    BOOL known = (code >> 8) == 0xEE || (code >> 8) == 0xFB || (code >> 8) == 0xFC || (code >> 8) == 0xFF;

    memset(buf, ((code >> 8) == 0xEE) ? 0 : (code & 0xFF), known ? n * bps : bps);
    return known ? rc_ok : rc_st_mismatch;
  }
  slot = icGetCache(r, unit, &hit);
  if (!hit)
  {
    if (!icTakeAhead(r, unit, slot) && ((rc = icFile2Cache(r, &r->index[unit], slot->buf)) != rc_ok))
    {
      if (fill != nullptr)
      {
        memset(buf, *fill, bps);
      }
      return rc;
    }
    icReadAhead(r, unit);
  }
  memcpy(buf, slot->buf + within * bps, n * bps);
  slot->lastUse = ++r->clock;
  return rc_ok;
}
}

ULONG qrnImzReadSector(ULN64 sector, USHORT bps, void *root, BYTE *buf)
{
  QRNIMZROOT *r = (QRNIMZROOT *)root;
  ULN64       rel;

  if ((r == nullptr) || (r->tag != IC_TAG) || (bps != r->bps))
  {
    return rc_invalid_data;
  }
  if ((sector < r->first) || (sector - r->first >= r->sectors))
  {
    return rc_psn_limit;
  }
  rel = sector - r->first;
  return icReadUnit(r, (ULONG)(rel / r->unitSecs), (ULONG)(rel % r->unitSecs), 1, buf, nullptr);
}

ULONG qrnImzReadSectors(ULN64 sector, ULONG count, USHORT bps, void *root, BYTE *buf, BYTE fill, ULONG *done)
{
  QRNIMZROOT *r  = (QRNIMZROOT *)root;
  ULONG       rc = rc_ok;

  *done = 0;
  if ((r == nullptr) || (r->tag != IC_TAG) || (bps != r->bps))
  {
    rc = rc_invalid_data;
  }
  while ((rc == rc_ok) && (*done < count))
  {
    ULN64 at = sector + *done;
    BYTE *to = buf + (size_t)*done * bps;

    if ((at < r->first) || (at - r->first >= r->sectors))
    {
      rc = rc_psn_limit;
    }
    else
    {
      ULN64 rel    = at - r->first;
      ULONG within = (ULONG)(rel % r->unitSecs);
      ULONG n      = r->unitSecs - within;

      n = (n < count - *done) ? n : count - *done;
      n = ((ULN64)n < r->sectors - rel) ? n : (ULONG)(r->sectors - rel);
      if ((rc = icReadUnit(r, (ULONG)(rel / r->unitSecs), within, n, to, &fill)) == rc_ok)
      {
        *done += n;
      }
    }
  }
  if ((rc == rc_invalid_data) || (rc == rc_psn_limit))
  {
    memset(buf + (size_t)*done * bps, fill, bps);
  }
  return rc;
}

ULONG qrnImzGenerateIndex(const char *name, BOOL verbose, BOOL remove)
{
  OVFHANDLE handle = 0;
  void     *root   = nullptr;
  char      path[QRN_MAXPATH + 8];

  ENTER();
  if (OvFileOpenReadOnly(name, &handle) != rc_ok)
  {
    RETURN(rc_ok);
  }
  if (remove)
  {
    snprintf(path, sizeof(path), "%s", name);
    OvStripExtension(path);
    strcat(path, ".xmz");
    (void)unlink(path);
  }
  if (qrnImzInitCacheIndex(handle, name, verbose, &root) == rc_ok)
  {
    (void)qrnImzFreeCacheIndex(&root);
  }
  OvClose(handle);
  RETURN(rc_ok);
}
