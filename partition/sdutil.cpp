// Sector and disk services shared by many layers.
#include "partition/sdutil.h"

#include "lib/abort.h"
#include "lib/files.h"
#include "lib/memory.h"
#include "lib/paths.h"
#include "lib/print.h"
#include "lib/timer.h"
#include "lib/trace.h"
#include "lib/window/ovwindow.h"
#include "partition/identify.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/diskcalls.h"
#include "lib/window/paint.h"               // ovwSetSbviewStatus
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr ULN64 QRN_NSEC_PER_SEC    = 1000000000ULL;
constexpr ULONG QRN_HELP_READ_MEDIUM  = 5217;
constexpr ULONG QRN_HELP_WRITE_MEDIUM = 5215;

// MBR partition table: four 16-byte entries at 0x1BE, signature 55 AA at 0x1FE.
constexpr ULONG QRN_MBR_TABLE  = 0x1BE;
constexpr ULONG QRN_MBR_ENTRY  = 16;
constexpr ULONG QRN_MBR_SIG    = 0x1FE;
constexpr ULONG QRN_ENTRY_TYPE = 4;
constexpr ULONG QRN_ENTRY_REL  = 8;

USHORT qrnDefaultBps()
{
  return qrntGetSectorSize(qrntGetDefaultStore());
}

BYTE *qrnSectorBuffer(ULONG sectors)
{
  return (BYTE *)OvAllocMemory(sectors, qrnDefaultBps());
}
}

namespace
{
constexpr ULONG QRN_SEARCH_CHUNK = 128;     // sectors read at a time by the searches

// Reads up to count sectors from lsn into buf; after a failure sector by
// sector, so that the sectors before the bad one still count.  The number
// of sectors read; fewer than asked after a read error.
ULONG qrnSearchRead(ULONG store, ULN64 lsn, ULONG count, BYTE *buf, USHORT bps)
{
  ULONG done = 0;

  if (qrntReadLsn(store, lsn, count, buf) == rc_ok)
  {
    return count;
  }
  while ((done < count) && (qrntReadLsn(store, lsn + done, 1, buf + (size_t)done * bps) == rc_ok))
  {
    done++;
  }
  return done;
}
}

ULONG qrnLocateDuplicateSector(ULONG first, ULONG count, ULONG bytes)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrnDefaultBps();
  ULONG  found = 0;
  BYTE  *model = qrnSectorBuffer(1 + QRN_SEARCH_CHUNK);
  BYTE  *probe;
  ULN64  sn    = (ULN64)first + 1;
  ULN64  end   = (ULN64)first + count;       // the last sector compared

  ENTER();
  if (model == NULL)
  {
    RETURN(0);
  }
  probe = model + bps;
  if (bytes > bps)
  {
    bytes = bps;
  }
  if (qrntReadLsn(store, first, 1, model) == rc_ok)
  {
    while ((found == 0) && (sn <= end) && !OvAbort())
    {
      ULONG want = (end - sn + 1 < QRN_SEARCH_CHUNK) ? (ULONG)(end - sn + 1) : QRN_SEARCH_CHUNK;
      ULONG got  = qrnSearchRead(store, sn, want, probe, bps);

      for (ULONG i = 0; i < got; i++)
      {
        if (memcmp(model, probe + (size_t)i * bps, bytes) == 0)
        {
          found = (ULONG)(sn + i);
          break;
        }
      }
      if (got < want)
      {
        break;
      }
      sn += want;
    }
  }
  OvFreeMemory(model);
  RETURN(found);
}

ULONG qrnLocateSignatureSector(ULONG first, ULONG count, const BYTE *signature,
                               ULONG length, ULONG offset)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrnDefaultBps();
  ULONG  found = 0;
  ULN64  sn    = first;
  ULN64  end   = (ULN64)first + count;       // the first sector not searched
  BYTE  *probe;

  ENTER();
  if (((ULN64)offset + length > bps) || ((probe = qrnSectorBuffer(QRN_SEARCH_CHUNK)) == NULL))
  {
    RETURN(0);
  }
  while ((found == 0) && (sn < end))
  {
    ULONG want = (end - sn < QRN_SEARCH_CHUNK) ? (ULONG)(end - sn) : QRN_SEARCH_CHUNK;
    ULONG got  = qrnSearchRead(store, sn, want, probe, bps);

    for (ULONG i = 0; i < got; i++)
    {
      if (memcmp(probe + (size_t)i * bps + offset, signature, length) == 0)
      {
        found = (ULONG)(sn + i);
        break;
      }
    }
    if (got < want)
    {
      break;
    }
    sn += want;
  }
  OvFreeMemory(probe);
  RETURN(found);
}

BOOL qrnRleCompressable(const BYTE *buffer, ULONG length)
{
  ULONG pattern;
  ULONG word;

  ENTER();
  if (length < 4)
  {
    BRETURN(TRUE);
  }
  memset(&pattern, buffer[0], sizeof(pattern));
  for (ULONG i = 0; i + 4 <= length; i += 4)
  {
    memcpy(&word, buffer + i, sizeof(word));
    if (word != pattern)
    {
      BRETURN(FALSE);
    }
  }
  BRETURN(TRUE);
}

BOOL qrnChangeReadMedium(const char *lead, const char *path)
{
  ENTER();
  while (!OvFileExists(path))
  {
    // Nobody can change the medium in batch mode: asking again would loop.
    if ((qrna->batch != 0) ||
        !OvConfirm(QRN_HELP_READ_MEDIUM,
                   "%s%s\n\nThis required file was not found. When the drive is a removable, "
                   "change the medium to the one containing the requested file.\n\n"
                   "Retry on changed removable medium now ? [Y/N]: ", lead, path))
    {
      BRETURN(FALSE);
    }
  }
  BRETURN(TRUE);
}

BOOL qrnChangeWriteMedium(const char *path, ULN64 maxBytes)
{
  char        dir[QRN_MAXPATH];
  char        space[256] = "";
  char       *sep;
  BOOL        needDir;
  ULN64       sectors = maxBytes / qrnDefaultBps();

  ENTER();
  snprintf(dir, sizeof(dir), "%s", path);
#if defined(_WIN32)
  for (char *c = dir; *c != 0; c++) if (*c == '/') *c = '\\';
  sep = strrchr(dir, '\\');
#else
  for (char *c = dir; *c != 0; c++) if (*c == '\\') *c = '/';
  sep = strrchr(dir, '/');
#endif
  needDir = (sep != NULL) && (sep != dir);
  if (needDir)
  {
    *sep = 0;
    needDir = !((strlen(dir) == 2) && (dir[1] == ':'));
  }
  (void)qrntrSizeXiB(space, "Maximum space required is : ",
                     (sectors > 0xFFFFFFFFULL) ? 0xFFFFFFFFUL : (ULONG)sectors, qrnDefaultBps(), "");
  if ((qrna->batch == 0) &&
      !OvConfirm(QRN_HELP_WRITE_MEDIUM,
                 "%s\n\nThis file is about to be created/written. When the drive is a removable, "
                 "change the medium to a new (empty) one if needed.\n\n%s\n\n"
                 "Continue with create/write now ? [Y/N]: ", path, space))
  {
    BRETURN(FALSE);
  }
  while (needDir && (OvMakePath(dir) != rc_ok))
  {
    if ((qrna->batch != 0) ||
        !OvConfirm(QRN_HELP_WRITE_MEDIUM,
                   "%s\n\nCreating the path for this file failed!\n\nMake sure no write-protection "
                   "is active and the medium is not full, change to a new (empty) one if needed.\n\n%s\n\n"
                   "Continue with create/write now ? [Y/N]: ", path, space))
    {
      BRETURN(FALSE);
    }
  }
  BRETURN(TRUE);
}

BYTE qrnReadIdentifySector(ULN64 lsn)
{
  BYTE  type = 'H';
  BYTE *sec  = qrnSectorBuffer(1);

  ENTER();
  if (sec != NULL)
  {
    if (qrntReadLsn(qrntGetDefaultStore(), lsn, 1, sec) == rc_ok)
    {
      type = qrnIdentifySector(lsn, 0, sec);
    }
    OvFreeMemory(sec);
  }
  RETURN(type);
}

ULONG qrnSetAllocForRange(ULN64 start, ULONG count, ULONG step, BOOL allocate)
{
  static char allocText[] = "1";
  ULONG       rc = rc_ok;

  ENTER();
  if (qrna->FsSetAlloc == NULL)
  {
    RETURN(rc_pending);
  }
  if (step == 0)
  {
    step = 1;
  }
  for (ULN64 sn = start; (sn < start + count) && (rc == rc_ok); sn += step)
  {
    rc = qrna->FsSetAlloc(sn, 0, allocate ? allocText : NULL, NULL);
  }
  RETURN(rc);
}

ULONG qrnCheckAllocForRange(ULN64 start, ULN64 count, ULONG step, BOOL allocated, ULN64 *counter)
{
  ULONG rc = rc_ok;

  ENTER();
  if (step == 0)
  {
    step = 1;
  }
  for (ULN64 sn = start; sn < start + count; sn += step)
  {
    BOOL inUse = (qrna->FsAllocated == NULL) || (qrna->FsAllocated(sn, 0, NULL, NULL) != 0);

    if ((inUse != FALSE) != (allocated != FALSE))
    {
      rc = rc_value_error;
      if (counter != NULL)
      {
        *counter += step;
      }
    }
  }
  RETURN(rc);
}

void qrnRstr(char *dest, const char *first, const char *second, const char *fill,
             USHORT repeat, const char *third, const char *fourth)
{
  char   piece[OV_PRINT_BUFSIZE];
  size_t len = 0;
  auto   add = [&](const char *s)
  {
    size_t n = (s != NULL) ? strlen(s) : 0;

    if (len + n > sizeof(piece) - 1)
    {
      n = sizeof(piece) - 1 - len;
    }
    memcpy(piece + len, s, n);
    len += n;
  };

  ENTER();
  add(first);
  add(second);
  for (USHORT i = 0; (i < repeat) && (len < sizeof(piece) - 1); i++)
  {
    add(fill);
  }
  add(third);
  add(fourth);
  piece[len] = 0;
  strcat(dest, piece);
  VRETURN();
}

ULONG qrnLvmIdMangle(ULONG serial, const char *text)
{
  ULONG value = 0;

  ENTER();
  if (text != NULL)
  {
    value = (ULONG)strtoul(text, NULL, 16);
  }
  RETURN((serial & ~0xFFFUL) | value);
}

ULONG qrnCopySectorData(ULN64 from, ULN64 to, ULONG count)
{
  ULONG store    = qrntGetDefaultStore();
  BOOL  windowed = ovwIsWindow(OVW_DESKTOP);
  ULONG rc       = rc_ok;
  BYTE *sec      = qrnSectorBuffer(1);
  char  status[80];

  ENTER();
  if (sec == NULL)
  {
    RETURN(rc_alloc_error);
  }
  if (windowed)
  {
    qrna->statusTimer = OvTmrSetTimer(2 * QRN_NSEC_PER_SEC);
  }
  for (ULONG done = 0; (done < count) && (rc == rc_ok); done++)
  {
    // An overlapping move to higher sectors must start at the end, or it
    // would read sectors it has already overwritten.
    ULONG i = (from < to) ? count - 1 - done : done;

    rc = qrntReadLsn(store, from + i, 1, sec);
    if (rc == rc_ok)
    {
      rc = qrntWriteLsn(store, to + i, 1, sec);
    }
    if (windowed && OvTmrTimerExpired(qrna->statusTimer))
    {
      snprintf(status, sizeof(status), "Copy data area, sector %6u of %u", done + 1, count);
      ovwSetSbviewStatus(status, 0);
      qrna->statusTimer = OvTmrSetTimer(QRN_NSEC_PER_SEC / 2);
    }
  }
  OvFreeMemory(sec);
  RETURN(rc);
}

ULONG qrnOnTrackBoundary(ULN64 psn, ULONG heads, ULONG secs)
{
  ULONG cyl;
  ULONG head;
  ULONG sector;

  ENTER();
  if (qrnGeoPsn2Chs(psn, heads, secs, &cyl, &head, &sector) != rc_ok)
  {
    RETURN(0);
  }
  RETURN((sector == 1) ? head : QRN_NOT_ON_TRACK);
}

ULONG qrnSelectDisk(USHORT disk, BOOL verbose, BOOL reset)
{
  ULONG store = qrntGetDefaultStore();
  ULONG rc;
  ULN64 size;

  ENTER();
  rc = qrntOpenDisk(store, disk, verbose, reset);
  if (sti[store].Type != QRNST_UNUSED)
  {
    size = qrntRawDiskSize(store);
    if (qrntSizeFromMedium(&sti[store]))
    {
      (void)qrntLogicalLimits(store, 0, (size != 0) ? size - 1 : 0);   // empty: refused by the store itself
    }
    else
    {
      (void)qrntLogicalLimits(store, 0, ((size <= 1) || (size == QRNT_NO_LIMIT)) ? QRNT_NO_LIMIT : size - 1);
    }
    qrntSetClusterSize(store, 1);
    sti[store].Fsi.disknr = disk;
  }
  RETURN(rc);
}

ULONG qrnEbrBase()
{
  ULONG base = 0;
  BYTE *sec  = qrnSectorBuffer(1);

  ENTER();
  if (sec == NULL)
  {
    RETURN(0);
  }
  if ((qrntPsnReadCount(qrntGetDefaultStore(), 0, 1, NULL, sec) == rc_ok) &&
      (sec[QRN_MBR_SIG] == 0x55) && (sec[QRN_MBR_SIG + 1] == 0xAA))
  {
    for (ULONG e = 0; e < 4; e++)
    {
      const BYTE *entry = sec + QRN_MBR_TABLE + e * QRN_MBR_ENTRY;

      if (qrnIsExtendedType(entry[QRN_ENTRY_TYPE]))
      {
        base = (ULONG)entry[QRN_ENTRY_REL] | ((ULONG)entry[QRN_ENTRY_REL + 1] << 8) |
               ((ULONG)entry[QRN_ENTRY_REL + 2] << 16) | ((ULONG)entry[QRN_ENTRY_REL + 3] << 24);
        break;
      }
    }
  }
  OvFreeMemory(sec);
  RETURN(base);
}

BOOL qrnIsExtendedType(BYTE type)
{
  return (type == 0x05) || (type == 0x0F) || (type == 0x15) || (type == 0x85) || (type == 0x8F);
}

USHORT qrnLogarithmicSize(ULONG sectors)
{
  ULONG  units = sectors / 2048;
  USHORT bits  = 0;

  ENTER();
  if (sectors < 4096)
  {
    RETURN(1);
  }
  while (units > 1)
  {
    units >>= 1;
    bits++;
  }
  RETURN((USHORT)(2 * bits + 1));
}

// The media map selects the first disk after it read the disks again.
static const bool qrnSelectDiskRegistered = [] {
  qrntDisks.selectDisk = qrnSelectDisk;
  return true;
}();
