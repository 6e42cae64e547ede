// Sector identification and the shared NTFS texts.
#include "fs/ntfs/ntfs_ident.h"

#include "fs/ntfs/ntfs_attr.h"
#include "fs/ntfs/ntfs_damage.h"
#include "fs/ntfs/ntfs_int.h"
#include "fs/ntfs/ntfs_mft.h"
#include "lib/filetime.h"
#include "lib/memory.h"
#include "lib/nametext.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/bootsec_display.h"
#include "store/guidtext.h"

#include <cstdio>
#include <cstring>
#include <ctime>

BOOL qrnNtfsIsSuperBlock(const BYTE *s)
{
  static const BYTE ntldr[12]   = {5, 0, 'N', 0, 'T', 0, 'L', 0, 'D', 0, 'R', 0};
  static const BYTE bootmgr[12] = {7, 0, 'B', 0, 'O', 0, 'O', 0, 'T', 0, 'M', 0};

  return (memcmp(s, ntldr, 12) == 0) || (memcmp(s, bootmgr, 12) == 0);
}

// A record not in use that no deleted-file search may offer: the records
// reserved for the system files, and one whose attributes end without a
// file name.  Only the first sector is sure to be here, so an attribute
// that runs past it counts as a possible name.
static BOOL ntNeverAFile(const BYTE *s, ULN64 mft, ULONG bps)
{
  if (mft < NTFS_FIRST_USER_MFT)
  {
    return TRUE;
  }
  ULONG at = ((const S_MFTFILE *)s)->FirstAttr;

  while (at + 8 <= bps - 2)          // the last two bytes hold the update sequence
  {
    ULONG type   = qrnLe32(s + at);
    ULONG length = qrnLe32(s + at + 4) & 0xFFFF;

    if (type == NTFS_ATTR_END)
    {
      return TRUE;
    }
    // A name, or a damaged chain that cannot tell: still offered.
    if ((type == NTFS_A_NAME) || (type == NTFS_A_LIST) || (length < sizeof(S_MFTATTR)))
    {
      return FALSE;
    }
    at += length;
  }
  return FALSE;
}

ULONG qrnNtfsIdent(ULN64 lsn, ULN64, char *type, void *sector)
{
  const BYTE *s  = (const BYTE *)sector;
  BYTE        st = ST_HEX;
  ULONG       rc = rc_ok;
  ULONG       bps = ntBps();

  if (memcmp(s, "RCRD", 4) == 0)      st = ST_LOGRCRD;
  else if (memcmp(s, "RSTR", 4) == 0) st = ST_LOGRSTR;
  else if (memcmp(s, "INDX", 4) == 0) st = ST_NTDIR;
  else if (memcmp(s, "FILE", 4) == 0) st = ST_MFTFILE;
  if (qrnNtfsIsSuperBlock(s))
  {
    st = ST_NTLDR;
  }
  const S_MSHEAD *h = (const S_MSHEAD *)s;

  if (st == ST_MFTFILE)
  {
    const S_MFTFILE *f    = (const S_MFTFILE *)s;
    USHORT           size = (USHORT)(ntfs->MftRecSize * bps);

    if ((h->FixupCount >= 2) && (h->FixupCount - 1U <= size / NTFS_UNIT) && (h->FixupOffset >= 32) &&
        (h->FixupOffset <= 512) && (f->FirstAttr <= size) && (f->Used <= f->Allocated) && (f->Allocated == size) &&
        (size != 0))
    {
      USHORT flags = f->Flags;

      if (f->Sequence == 0)
      {
        st = ST_MFTEMPT;
      }
      else if (qrnNtfsLsn2Mft(lsn) == QRN_NO_LSN)
      {
        st = ST_MFGHOST;
      }
      else if (flags & NTFS_FILE_INUSE)
      {
        if ((f->BaseRef & NTFS_REF_MASK) != 0)
        {
          st = (flags & NTFS_FILE_DIR) ? ST_MFTSECD : ST_MFTSECF;
        }
        else
        {
          st = (flags & NTFS_FILE_DIR) ? ST_MFTDIR : ST_MFTFILE;
        }
      }
      else if (ntNeverAFile(s, qrnNtfsLsn2Mft(lsn), bps))
      {
        st = ST_MFTEMPT;
      }
      else
      {
        st = (flags & NTFS_FILE_DIR) ? ST_MFTDELD : ST_MFTDELF;
      }
    }
    else
    {
      st = ST_HEX;
    }
  }
  else if (st == ST_NTDIR)
  {
    const S_DIRINDX *x     = (const S_DIRINDX *)s;
    ULONG            bytes = bps * ntfs->DirRecSize;

    if ((h->FixupCount >= 2) && (h->FixupCount - 1U <= bytes / NTFS_UNIT) && (h->FixupOffset <= 512) &&
        (x->EntryOffset <= bytes))
    {
      // Only the first sector is sure to be in memory here.
      ULONG key = 24 + x->EntryOffset + 10;
      ULONG len = (key + 2 <= bps) ? qrnLe16(s + key) : 0;

      st = (len == 4) ? ST_NTSII : (len == 8) ? ST_NTSDH : ST_NTDIR;
    }
    else
    {
      st = ST_HEX;
    }
  }
  if (st == ST_HEX)
  {
    rc = rc_pending;
  }
  *type = (char)st;
  return rc;
}

struct NTSTYPE
{
  BYTE        type;
  const char *text;
};

static const NTSTYPE ntTypes[] =
{
  {ST_MFTFILE, "MFT regular File "}, {ST_MFTDIR,  "MFT  regular Dir "}, {ST_MFTSECF, "MFT  2ndary  File"},
  {ST_MFTSECD, "MFT  2ndary  Dir "}, {ST_MFTDELF, "MFT  deleted File"}, {ST_MFTDELD, "MFT  deleted Dir "},
  {ST_MFTEMPT, "MFT empty record "}, {ST_MFGHOST, "MFT Ghost record "}, {ST_NTDIR,   "DIR filename INDX"},
  {ST_NTSDH,   "SDH security INDX"}, {ST_NTSII,   "SII security INDX"}, {ST_LOGRSTR, "LOG  restart Area"},
  {ST_LOGRCRD, "LOG  record  Page"}, {ST_NTLDR,   "NTLDR, 1st sector"}, {ST_NTPAST,  "Past last cluster"},
};

static const char *ntAreaNames[16] =
{
  "StandardInfo", "AttributeLst", "File Name   ", "Object Id   ", "SecurityDesc", "Volume name ",
  "Volume Info ", "Data Stream ", "Index Root  ", "Index Alloc ", "Alloc Bitmap", "ReparsePoint",
  "ExtAttr Info", "ExtAttr Data", "Property Set", "LoggedUtStrm",
};

ULONG qrnNtfsStype(ULN64, ULN64, char *type, void *text)
{
  BYTE  t   = (BYTE)*type;
  char *out = (char *)text;

  for (const NTSTYPE &e : ntTypes)
  {
    // The letters above 0x7F are also known by their low seven bits.
    if ((e.type == t) || ((e.type >= 0x80) && ((e.type & 0x7F) == t)))
    {
      strcpy(out, e.text);
      return rc_ok;
    }
  }
  if ((t >= 1) && (t <= 16))
  {
    sprintf(out, "FILE %s", ntAreaNames[t - 1]);
    return rc_ok;
  }
  if ((t >= 21) && (t <= 36))
  {
    sprintf(out, "DIR  %s", ntAreaNames[t - 21]);
    return rc_ok;
  }
  return rc_pending;
}

ULONG qrnNtfsShowAttrType(const char *lead, ULONG type, const char *colour, const char *trailer)
{
  static const struct { ULONG type; const char *name; } names[] =
  {
    {0x10, "Standard Info "}, {0x20, "Attribute list"}, {0x30, "File Name     "}, {0x40, "VolVers/Obj-Id"},
    {0x50, "Security Descr"}, {0x60, "Volume name   "}, {0x70, "Volume Info   "}, {0x80, "Data Stream   "},
    {0x90, "Index Root    "}, {0xA0, "Index Alloc   "}, {0xB0, "Alloc Bitmap  "}, {0xC0, "SymLnk/Reparse"},
    {0xD0, "ExtAttr Info  "}, {0xE0, "ExtAttr Data  "}, {0xF0, "Property Set  "}, {0x100, "LoggedUtStream"},
    {0xFFF, "ALL attributes"},
  };
  for (const auto &n : names)
  {
    if (n.type == type)
    {
      OvPrint("%s%4.4X%s : %s%s%s%s", lead, type, ansi[OV_ANSI_RESET], colour, n.name, ansi[OV_ANSI_RESET], trailer);
      return rc_ok;
    }
  }
  char unknown[64];

  snprintf(unknown, sizeof(unknown), "%s-Unknown Attr ", ansi[12]);
  OvPrint("%s%4.4X%s : %s%s%s", lead, type, ansi[OV_ANSI_RESET], unknown, ansi[OV_ANSI_RESET], trailer);
  return rc_st_mismatch;
}

char *qrnNtfsTime2str(const void *time, char *text)
{
  OVWFTIME ft;

  memcpy(&ft, time, sizeof(ft));
  ft.lo = qrnLe32((const BYTE *)time);
  ft.hi = qrnLe32((const BYTE *)time + 4);
  if ((ft.lo == 0) && (ft.hi == 0))
  {
    sprintf(text, "-%8.8x-%8.8x-", 0U, 0U);
    return text;
  }
  time_t    t = ovWinFileTime2t(&ft, ntfs->TzOffset);
  struct tm tmv;

  if ((gmtime_r(&t, &tmv) == nullptr) || (strftime(text, 128, "%Y-%m-%d %H:%M:%S", &tmv) == 0))
  {
    sprintf(text, "-%8.8x-%8.8x-", ft.hi, ft.lo);
  }
  return text;
}

char *qrntrNtfsAttrib(char *text, ULONG attributes)
{
  static const struct { ULONG bit; const char *text; } bits[] =
  {
    {0x100, " Temporary"}, {0x200, " Sparse"}, {0x400, " ReparsePoint"}, {0x800, " Compressed"},
    {0x1000, " Offline"}, {0x2000, " NotCntIndexed"}, {0x4000, " Encrypted"},
    {0x10000000, " NameIdxPresent"}, {0x20000000, " ViewIdxPresent"},
  };
  text[0] = 0;
  qrntrFatAttrib(text, (BYTE)attributes);
  for (const auto &b : bits)
  {
    if (attributes & b.bit)
    {
      strcat(text, b.text);
    }
  }
  return text;
}

void qrnNtfsVolFlags(const char *label, USHORT flags)
{
  static const struct { USHORT bit; const char *text; } lines[] =
  {
    {0x0002, "   Resize logfile : Yes\n"}, {0x0004, "   Upgr. on mount : Yes\n"},
    {0x0008, "   Mounted on NT4 : Yes\n"}, {0x0010, "   Del USN underw : Yes\n"},
    {0x0020, "   Repair obj. id : Yes\n"}, {0x8000, "   Modified by    : CHKDSK\n"},
  };
  OvPrint("%s0x%4.4hx     = %s%s%s\n", label, flags, (flags & 1) ? ansi[12] : ansi[10],
          (flags & 1) ? "Dirty, CHKDSK required" : "Normal", ansi[OV_ANSI_RESET]);
  for (const auto &l : lines)
  {
    if (flags & l.bit)
    {
      OvPrint("%s", l.text);
    }
  }
  if (flags & 0x7FC0)
  {
    OvPrint("   Unknown value! : %s0x%4.4x%s\n", ansi[12], flags & 0x7FC0, ansi[OV_ANSI_RESET]);
  }
}

void qrnNtfsLraFlags(USHORT flags)
{
  OvPrint("RestartArea Flags : 0x%4.4hX     = %s%s%s, %schanges pending\n", flags, (flags & 2) ? ansi[10] : ansi[12],
          (flags & 2) ? "Unmounted" : "Mounted", ansi[OV_ANSI_RESET], (flags & 1) ? "" : "no ");
}

// Gives the volume-name attribute of record 3 the label text: the rest of
// the record moves behind its new end and the bytes in use follow.
// The label is UTF-8 text (typed, or read by qrnNtfsGetSetVolumeInfo), so
// that a label outside Latin-1 survives being read and written back.
static ULONG ntLabelUnits(const char *label, USHORT *units, ULONG room)
{
  size_t len = strlen(label);
  size_t at  = 0;
  ULONG  n   = 0;
  ULONG  cp;

  while ((cp = OvUtf8Char(label, len, &at)) != 0)
  {
    if (cp >= 0x10000)
    {
      if (n + 2 <= room)
      {
        units[n]     = (USHORT)(0xD800 + ((cp - 0x10000) >> 10));
        units[n + 1] = (USHORT)(0xDC00 + ((cp - 0x10000) & 0x3FF));
      }
      n += 2;
    }
    else
    {
      if (n < room)
      {
        units[n] = (USHORT)cp;
      }
      n++;
    }
  }
  return n;
}

ULONG qrnNtfsLabelLength(const char *label)
{
  USHORT units[2 * NTFS_LABEL_MAX];

  return ntLabelUnits(label, units, 2 * NTFS_LABEL_MAX);
}

static ULONG ntSetLabel(BYTE *rec, S_MFTATTR *a, const char *label)
{
  S_RESIDENT *r = (S_RESIDENT *)a;
  USHORT      units[NTFS_LABEL_MAX];
  ULONG       n = ntLabelUnits(label, units, NTFS_LABEL_MAX);
  ULONG       rc;

  if (n > NTFS_LABEL_MAX)
  {
    return rc_value_error;
  }
  if (r->ValueOffset < sizeof(S_RESIDENT))
  {
    return rc_cmd_failed;
  }
  if ((rc = ntResizeAttr(rec, a, (r->ValueOffset + 2 * n + 7) & ~7U)) != rc_ok)
  {
    return rc;
  }
  r->ValueLength = 2 * n;
  memset((BYTE *)a + r->ValueOffset, 0, a->Length - r->ValueOffset);
  for (ULONG i = 0; i < n; i++)
  {
    ((BYTE *)a + r->ValueOffset)[2 * i]     = (BYTE)(units[i] & 0xFF);
    ((BYTE *)a + r->ValueOffset)[2 * i + 1] = (BYTE)(units[i] >> 8);
  }
  return rc_ok;
}

ULONG qrnNtfsGetSetVolumeInfo(USHORT *flags, USHORT mask, char *label, BOOL setLabel, double *version, ULONG)
{
  BYTE       st;
  BYTE      *rec;
  S_MFTATTR *a     = nullptr;
  BOOL       write = FALSE;
  ULONG      rc;
  ULN64      lsn   = qrnNtfsMft2Lsn(3);

  if ((rc = qrnNtfsReadFixMft(lsn, &st, &rec)) != rc_ok)
  {
    return rc;
  }
  if ((rc = qrnNtfsGetMftAttrRef(rec, NTFS_A_VOLINFO, NTFS_ID_ANY, nullptr, &a)) != rc_ok)
  {
    OvPrint("The $Volume MFT record does NOT contain a 0x70 Volume-info attribute!\n");
    OvFreeMemory(rec);
    return rc;
  }
  S_RESIDENT *r   = (S_RESIDENT *)a;
  ULONG       at  = (ULONG)((const BYTE *)a - rec);
  ULONG       end = at + r->ValueOffset + r->ValueLength;

  if ((a->NonResident != 0) || (r->ValueLength < 12) || (end > ntMftBytes()))
  {
    OvFreeMemory(rec);
    return qrnNtfsDamage(NtfsDamage::VolumeInfoBad, lsn, "record 0x3, attribute 0x70 at offset 0x%X", (unsigned)at);
  }
  BYTE  *v   = (BYTE *)a + r->ValueOffset;
  USHORT old = qrnLe16(v + 10);

  if (mask != 0)
  {
    USHORT now = (USHORT)((old & ~mask) | (mask & *flags));

    v[10] = (BYTE)now;
    v[11] = (BYTE)(now >> 8);
    write = (now != old);
    old   = now;
  }
  *flags = old;
  if (version != nullptr)
  {
    *version = v[8] + v[9] / 10.0;
  }
  if (label != nullptr)
  {
    if (qrnNtfsGetMftAttrRef(rec, NTFS_A_VOLNAME, NTFS_ID_ANY, nullptr, &a) != rc_ok)
    {
      OvPrint("The $Volume MFT record does NOT contain a 0x60 Volume-name attribute!\n");
      if (!setLabel)
      {
        label[0] = 0;
      }
    }
    else
    {
      r   = (S_RESIDENT *)a;
      at  = (ULONG)((const BYTE *)a - rec);
      end = at + r->ValueOffset + r->ValueLength;
      if ((a->NonResident != 0) || (end > ntMftBytes()))
      {
        OvFreeMemory(rec);
        return qrnNtfsDamage(NtfsDamage::VolumeNameBad, lsn, "record 0x3, attribute 0x60 at offset 0x%X", (unsigned)at);
      }
      if (setLabel)
      {
        if ((rc = ntSetLabel(rec, a, label)) != rc_ok)
        {
          OvFreeMemory(rec);
          return rc;
        }
        write = TRUE;
      }
      else
      {
        ULONG units = r->ValueLength / 2;

        label[0] = 0;
        (void)OvUnic2Utf8Append((const BYTE *)a + r->ValueOffset, (units > 64) ? 64 : units, label, NTFS_LABEL_TEXT);
      }
    }
  }
  if (write)
  {
    rc = qrnNtfsFixWriteMft(lsn, rec);
    if ((rc == rc_ok) && setLabel && (label != nullptr))
    {
      char shown[NTFS_LABEL_TEXT + 3];

      OvPrint("New  Volume label : '%s' written to $Volume MFT-record\n",
              OvNameText(shown, sizeof(shown), label, strlen(label), OV_NAME_UTF8));
    }
  }
  OvFreeMemory(rec);
  return rc;
}

// $LogFile restart page, as the status reads it.
//   0  4  "RSTR" ("CHKD" after a check)  16  4  system page size
//   4  2  fixup table offset             20  4  log page size
//   6  2  fixup count                    24  2  restart area offset
// Restart area:  0  8  current LSN   14  2  flags (1 changes pending, 2 unmounted)
// The first page is at 0, its copy one system page size further on.
static const ULONG NTFS_LOG_MAXPAGE = 0x10000;

static BOOL ntLogPow2(ULONG v)
{
  return (v >= NTFS_UNIT) && (v <= NTFS_LOG_MAXPAGE) && ((v & (v - 1)) == 0);
}

// The restart page at 'at' of the data read: its page size and, with its
// fixups applied, the current LSN and flags of its restart area.  FALSE for
// anything that is not a whole, consistent restart page.
static BOOL ntLogRestartPage(BYTE *data, ULONG size, ULONG at, ULONG *page, ULN64 *lsn, USHORT *flags)
{
  if ((at > size) || (size - at < NTFS_UNIT))
  {
    return FALSE;
  }
  BYTE *p = data + at;

  if ((memcmp(p, "RSTR", 4) != 0) && (memcmp(p, "CHKD", 4) != 0))
  {
    return FALSE;
  }
  ULONG sys   = qrnLe32(p + 16);
  ULONG logp  = qrnLe32(p + 20);
  ULONG area  = qrnLe16(p + 24);
  ULONG fixAt = qrnLe16(p + 4);
  ULONG count = qrnLe16(p + 6);

  if (!ntLogPow2(sys) || !ntLogPow2(logp) || (sys > size - at) || ((at != 0) && (at != sys)) ||
      (count != sys / NTFS_UNIT + 1) || (fixAt & 1) || (fixAt < 0x1E) || (fixAt + 2 * count > area) ||
      (area & 7) || (area + 16 > NTFS_UNIT))
  {
    return FALSE;
  }
  // The fixups go into a copy: the data keeps its disk form for the other page.
  BYTE *copy = (BYTE *)OvAllocMemory(1, sys);
  BOOL  ok   = FALSE;

  if (copy != nullptr)
  {
    ULONG bps = ntBps();

    memcpy(copy, p, sys);
    if ((bps != 0) && (sys % bps == 0) && (qrnNtfsFixupStructure(copy, sys / bps) == rc_ok))
    {
      *page  = sys;
      *lsn   = qrnLe64(copy + area);
      *flags = qrnLe16(copy + area + 14);
      ok     = TRUE;
    }
    OvFreeMemory(copy);
  }
  return ok;
}

ULONG qrnNtfsGetSetLogStatus(USHORT *flags, USHORT)
{
  BYTE  st;
  BYTE *rec;
  BYTE *data = nullptr;
  ULONG size = 0;
  ULONG rc;
  ULN64 lsn  = qrnNtfsMft2Lsn(2);

  if ((rc = qrnNtfsReadFixMft(lsn, &st, &rec)) != rc_ok)
  {
    return rc;
  }
  // Both restart pages at their largest size, not the whole journal.
  rc = qrnNtfsGetMftAttrData(rec, NTFS_A_DATA, NTFS_ID_ANY, nullptr, 2 * NTFS_LOG_MAXPAGE, &size, &data);
  OvFreeMemory(rec);
  if ((rc != rc_ok) || (data == nullptr) || (size < NTFS_UNIT))
  {
    OvFreeMemory(data);
    return (rc != rc_ok) ? rc : qrnNtfsDamage(NtfsDamage::LogShort, lsn, "record 0x2, %u bytes", (unsigned)size);
  }
  ULONG  page = 0;
  ULN64  lsn1 = 0;
  ULN64  lsn2 = 0;
  USHORT f1   = 0;
  USHORT f2   = 0;
  BOOL   one  = ntLogRestartPage(data, size, 0, &page, &lsn1, &f1);
  BOOL   two  = FALSE;

  if (one)
  {
    two = ntLogRestartPage(data, size, page, &page, &lsn2, &f2);
  }
  else
  {
    // A damaged first page says nothing of where its copy is.
    for (ULONG at = NTFS_UNIT; !two && (at <= NTFS_LOG_MAXPAGE); at *= 2)
    {
      two = ntLogRestartPage(data, size, at, &page, &lsn2, &f2);
    }
  }
  if (one || two)
  {
    // The copy written last holds the state.
    *flags = (one && (!two || (lsn1 >= lsn2))) ? f1 : f2;
    OvFreeMemory(data);
    return rc_ok;
  }
  // A journal reset to all 0xFF (as mkntfs and ntfs-3g leave it) has no
  // restart page: nothing is pending in it.
  ULONG look = (size < 2 * 4096) ? size : 2 * 4096;
  BOOL  reset = TRUE;

  for (ULONG i = 0; reset && (i < look); i++)
  {
    reset = (data[i] == 0xFF);
  }
  OvFreeMemory(data);
  return reset ? rc_no_more_files : qrnNtfsDamage(NtfsDamage::LogNoRestart, lsn, "record 0x2");
}

void qrnNtfsDisplayFsStatus()
{
  USHORT vflags = 0;
  USHORT lflags = 0;
  double version = 0;
  char   label[NTFS_LABEL_TEXT];

  qrna->DirtyStatus = QRN_DIRTY_UNKNOWN;
  if (qrnNtfsGetSetVolumeInfo(&vflags, 0, label, FALSE, &version, 0) != rc_ok)
  {
    OvPrint("Reading $Volume with status flags, label and version info failed!\n");
    return;
  }
  char shown[NTFS_LABEL_TEXT + 3];

  OvPrint("NTFS version used : %3.1lf Volume = %s\n", version,
          OvNameText(shown, sizeof(shown), label, strlen(label), OV_NAME_UTF8));
  qrnNtfsVolFlags("MFT $Volume Flags : ", vflags);
  // The volume's own dirty flag says whether a check is due; the journal's
  // restart state is shown beside it but is no dirty flag.
  qrna->DirtyStatus = (vflags & 1) ? QRN_DIRTY_DIRTY : QRN_DIRTY_CLEAN;
  ULONG rc = qrnNtfsGetSetLogStatus(&lflags, 0);

  if (rc == rc_no_more_files)
  {
    OvPrint("RestartArea Flags : none, $LogFile is empty (reset), no changes pending\n");
    return;
  }
  if (rc != rc_ok)
  {
    OvPrint("Reading journaling logfile flags failed, no status available!\n");
    return;
  }
  qrnNtfsLraFlags(lflags);
}
