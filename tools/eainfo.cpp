// EA lists come off possibly damaged disks: every length is checked against
// what holds it before it is read or shown, and the allocation-tree walk is
// bounded in depth and refuses to visit a sector twice.
#include "tools/eainfo.h"

#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/ondisk.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/toolcolor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <strings.h>

namespace
{
constexpr ULONG EA_ALSEC_SIG   = 0x37E40AAE;    // HPFS allocation sector
constexpr ULONG EA_ALSEC_FLAGS = 12;            // bit 7: internal node
constexpr ULONG EA_ALSEC_COUNT = 17;
constexpr ULONG EA_ALSEC_FIRST = 20;
constexpr ULONG EA_ALSEC_LEAFS = 41;            // 12-byte leaf entries in 512 bytes
constexpr ULONG EA_ALSEC_NODES = 61;            // 8-byte internal entries

inline void   eaPut32(BYTE *p, ULONG v) { p[0] = (BYTE)v; p[1] = (BYTE)(v >> 8); p[2] = (BYTE)(v >> 16); p[3] = (BYTE)(v >> 24); }
inline void   eaPut16(BYTE *p, USHORT v) { p[0] = (BYTE)v; p[1] = (BYTE)(v >> 8); }

// Length of the valid FEA entry at p within room bytes, 0 when invalid.
ULONG eaEntryLength(const BYTE *p, ULONG room, ULONG listSize)
{
  // The fixed four bytes and a name terminator must be in the room before n and v can be read.
  if (room < 5)
  {
    return 0;
  }
  BYTE   flags = p[0];
  ULONG  n     = p[1];
  USHORT v     = qrnLe16(p + 2);

  // An entry whose value is stored elsewhere must have exactly 8 value bytes, which lets callers
  // read its size and LSN without a check. With n = 4 and v = 10 the entry takes 5 + 4 + 10 = 19
  // bytes, so a room of 18 gives 0. A valid entry takes at least 7, so loops stepping by the
  // result move on.
  if ((flags & QRN_FEA_RESERVED) || (n == 0) || (v == 0) || (v > listSize) ||
      (((flags & QRN_FEA_STORAGE) != 0) && (v != 8)) || (5 + n + v > room))
  {
    return 0;
  }
  return 5 + n + v;
}

USHORT eaSectorSize()
{
  USHORT bps = qrntGetSectorSize(qrntGetDefaultStore());
  return (bps != 0) ? bps : 512;
}

const char *eaLabel(USHORT type)
{
  switch (type)
  {
    case QRN_EAT_EANAME: return "EaName";
    case QRN_EAT_ASCII:  return "Ascii ";
    case QRN_EAT_ICON:   return "Icon  ";
    case QRN_EAT_META:   return "Meta-f";
    case QRN_EAT_BITMAP: return "Bitmap";
    case QRN_EAT_BINARY: return "Binary";
    default:             return "Other ";
  }
}

// One {length, data} value within room bytes; the bytes it takes, 0 when
// its length runs past the room.
ULONG eaAtom(USHORT type, const BYTE *atom, ULONG room)
{
  if ((room < 2) || (qrnLe16(atom) > room - 2))
  {
    OvPrint("%s: value length runs past the EA\n", eaLabel(type));
    return 0;
  }
  return qrnEaAtomDisplay(type, atom);
}

void eaMultiValue(const BYTE *value, ULONG v, BOOL singleType)
{
  ULONG  head  = singleType ? 8 : 6;       // type, code page, count (, common type)
  if (v < head)
  {
    OvPrint("MultiVal: value too short\n");
    return;
  }
  USHORT count  = qrnLe16(value + 4);
  USHORT common = singleType ? qrnLe16(value + 6) : 0;
  ULONG  pos    = head;

  OvPrint(singleType ? "MultiVal-SingleType, nr:%-5u\n" : "MultiVal-MultiType,  nr:%-5u\n", count);
  // count comes from the EA and only caps the loop; a list that is shorter ends it through the
  // room left, v - pos. eaAtom returns no more than that room, so pos never passes v.
  for (USHORT i = 0; i < count; i++)
  {
    USHORT type = common;
    ULONG  used;

    if (!singleType)
    {
      if (pos + 2 > v)
      {
        break;
      }
      type = qrnLe16(value + pos);
      pos += 2;
    }
    OvPrint("Ea-value as ");
    if ((used = eaAtom(type, value + pos, v - pos)) == 0)
    {
      break;
    }
    pos += used;
  }
}

// Copies count bytes of data into the growing FEA2 list.
struct EaList
{
  BYTE *list;
  ULONG capacity;

  ULONG length() const { return qrnLe32(list); }
};

ULONG eaReadAllocTree(ULN64 lsn, ULONG *wanted, BYTE **dest, ULONG depth, std::set<ULN64> &seen)
{
  BYTE  sector[512];
  ULONG rc;

  // seen covers the whole tree, not just the path down to here, so a sector shared by two branches
  // is refused as well. With the root at depth 0, sectors are read down to depth 15.
  if ((depth >= QRN_EA_MAX_DEPTH) || !seen.insert(lsn).second)
  {
    return rc_invalid_data;                  // a loop or a tree deeper than HPFS makes
  }
  // The buffer holds 512 bytes and runs are counted in 512-byte units, so a larger sector would
  // overrun the one and misread the other.
  if (eaSectorSize() != 512)
  {
    return rc_invalid_data;
  }
  if ((rc = qrntReadLsn(qrntGetDefaultStore(), lsn, 1, sector)) != rc_ok)
  {
    return rc;
  }
  if (qrnLe32(sector) != EA_ALSEC_SIG)
  {
    return rc_ok;                            // not an allocation sector: contributes nothing
  }
  BOOL  internal = (sector[EA_ALSEC_FLAGS] & 0x80) != 0;
  ULONG count    = sector[EA_ALSEC_COUNT];

  if (count > (internal ? EA_ALSEC_NODES : EA_ALSEC_LEAFS))
  {
    return rc_invalid_data;
  }
  // wanted and dest are shared by all levels, so each leaf continues where the one before it
  // stopped, and the entries must be taken in order. With 1500 bytes wanted, a run of two sectors
  // gives 1024 and the next run at most 476.
  for (ULONG i = 0; (i < count) && (*wanted > 0); i++)
  {
    if (internal)
    {
      const BYTE *e = sector + EA_ALSEC_FIRST + i * 8;

      if ((rc = eaReadAllocTree(qrnLe32(e + 4), wanted, dest, depth + 1, seen)) != rc_ok)
      {
        return rc;
      }
    }
    else
    {
      const BYTE *e     = sector + EA_ALSEC_FIRST + i * 12;
      ULN64       bytes = std::min<ULN64>(*wanted, (ULN64)qrnLe32(e + 4) * 512);

      if ((rc = qrnOs2EaReadData(qrnLe32(e + 8), (ULONG)bytes, *dest)) != rc_ok)
      {
        return rc;
      }
      *dest   += bytes;
      *wanted -= (ULONG)bytes;
    }
  }
  return rc_ok;
}
}

// Believes the length in front of the data, so the caller must have checked it against its room,
// as eaAtom does. The return value is that length plus its own 2 bytes, the step to the next
// value.
ULONG qrnEaAtomDisplay(USHORT type, const BYTE *atom)
{
  USHORT length = qrnLe16(atom);

  OvPrint("%s", eaLabel(type));
  if ((type == QRN_EAT_EANAME) || (type == QRN_EAT_ASCII))
  {
    OvPrint(": %-5u %s%*.*s%s\n", length, ansi[QRN_TC_GREEN], length, length, (const char *)atom + 2,
            ansi[OV_ANSI_RESET]);
  }
  else
  {
    OvPrint(": %-5u\n", length);
    OvDisplHexDump(atom + 2, length);
  }
  return length + 2;
}

void qrnEaBlockDisplay(const char *lead, const BYTE *list, ULONG size)
{
  ENTER();
  OvPrint("%s", (lead != nullptr) ? lead : "");
  qrnDec4("      Ea Size: ", (USHORT)std::min<ULONG>(size, 0xFFFF), "\n");
  // The walk ends without a message at the first entry that eaEntryLength refuses, since no later
  // entry can be located without its length.
  for (ULONG pos = 0, len; (list != nullptr) && (pos < size) && ((len = eaEntryLength(list + pos, size - pos, size)) != 0); pos += len)
  {
    const BYTE *e     = list + pos;
    BYTE        flags = e[0];
    ULONG       n     = e[1];
    USHORT      v     = qrnLe16(e + 2);
    const BYTE *value = e + 5 + n;
    char        name[256];

    memcpy(name, e + 4, n);
    name[n] = 0;
    OvPrint("%s%s%-20.20s%s %2.2X ", "Name ", ansi[QRN_TC_YELLOW], name, ansi[OV_ANSI_RESET], flags);
    if ((flags & QRN_FEA_STORAGE) == 1)
    {
      qrnDec8("Size: ", qrnLe32(value), "");
      OvPrint(" EA-Data-LSN : %8.8lX\n", (unsigned long)qrnLe32(value + 4));
      nav.xtra = qrnLe32(value + 4);
      continue;
    }
    if ((flags & QRN_FEA_STORAGE) != 0)
    {
      qrnDec8("Size: ", qrnLe32(value), "");
      OvPrint(" EaAlloc-LSN : %8.8lX\n", (unsigned long)qrnLe32(value + 4));
      nav.xtra = qrnLe32(value + 4);
      continue;
    }
    qrnDec4("Size: ", v, " ");
    if (v < 2)
    {
      OvPrint("(no EA type)\n");
      continue;
    }
    USHORT type = qrnLe16(value);

    switch (type)
    {
      case QRN_EAT_MVMT: eaMultiValue(value, v, FALSE); break;
      case QRN_EAT_MVST: eaMultiValue(value, v, TRUE);  break;
      case QRN_EAT_ASN1:
        OvPrint("ISO ASN.1 format\n");
        OvDisplHexDump(value, v);
        break;
      case QRN_EAT_BINARY: case QRN_EAT_ASCII: case QRN_EAT_BITMAP: case QRN_EAT_META:
      case QRN_EAT_ICON:   case QRN_EAT_EANAME:
        (void)eaAtom(type, value + 2, v - 2);
        break;
      default:
        OvPrint("User defined\n");
        OvDisplHexDump(value, v);
        break;
    }
  }
  VRETURN();
}

ULONG qrnEaBlockGetValue(const char *name, const BYTE *list, ULONG size, ULONG *length, BYTE **value)
{
  size_t want = strlen(name);

  ENTER();
  *value = nullptr;
  for (ULONG pos = 0, len; (list != nullptr) && (pos < size) && ((len = eaEntryLength(list + pos, size - pos, size)) != 0); pos += len)
  {
    const BYTE *e = list + pos;
    ULONG       n = e[1];
    USHORT      v = qrnLe16(e + 2);

    if ((n != want) || (strncasecmp((const char *)e + 4, name, n) != 0))
    {
      continue;
    }
    if ((e[0] & QRN_FEA_STORAGE) != 0)
    {
      RETURN(rc_not_found);
    }
    const BYTE *val  = e + 5 + n;
    USHORT      type = (v >= 2) ? qrnLe16(val) : 0;

    switch (type)
    {
      case QRN_EAT_MVST: case QRN_EAT_EANAME: case QRN_EAT_ICON: case QRN_EAT_META:
      case QRN_EAT_BITMAP: case QRN_EAT_ASCII: case QRN_EAT_BINARY:
        break;
      default:
        RETURN(rc_st_mismatch);
    }
    // Type and length take 4 bytes, so v = 9 leaves room for 5 bytes of data; v below 4 cannot
    // even hold the two fields.
    if ((v < 4) || (qrnLe16(val + 2) > v - 4))
    {
      RETURN(rc_invalid_data);                // the value's own length runs past the EA
    }
    ULONG data = qrnLe16(val + 2);

    // The caller owns this buffer. It is one byte longer than the data, and *length counts that
    // byte too: 5 data bytes give 6.
    if ((*value = (BYTE *)OvAllocMemory(data + 1, 1)) == nullptr)
    {
      RETURN(rc_alloc_error);
    }
    memcpy(*value, val + 4, data);
    *length = data + 1;
    RETURN(rc_ok);
  }
  RETURN(rc_not_found);
}

ULONG qrnOs2EaReadData(ULN64 lsn, ULONG bytes, BYTE *dest)
{
  USHORT bps     = eaSectorSize();
  // Whole sectors are read into a buffer of their own because dest need only have room for bytes:
  // 700 bytes at 512 a sector take 2 sectors, 1024 bytes.
  ULONG  sectors = (bytes + bps - 1) / bps;
  BYTE  *buf;
  ULONG  rc;

  ENTER();
  if (bytes == 0)
  {
    RETURN(rc_ok);
  }
  if ((buf = (BYTE *)OvAllocMemory(sectors, bps)) == nullptr)
  {
    RETURN(rc_ok);
  }
  if ((rc = qrntReadLsn(qrntGetDefaultStore(), lsn, sectors, buf)) == rc_ok)
  {
    memcpy(dest, buf, bytes);
  }
  OvFreeMemory(buf);
  RETURN(rc);
}

ULONG qrnOs2EaReadAlloc(ULN64 lsn, ULONG *wanted, BYTE **dest)
{
  std::set<ULN64> seen;

  ENTER();
  RETURN(eaReadAllocTree(lsn, wanted, dest, 0, seen));
}

ULONG qrnOs2EaReadSingle(const BYTE *fea, ULONG room, ULONG *entryLength, BYTE *list, ULONG capacity)
{
  ULONG len = eaEntryLength(fea, room, room);
  ULONG rc  = rc_ok;

  ENTER();
  if (len == 0)
  {
    RETURN(rc_invalid_data);
  }
  BYTE   flags   = fea[0];
  ULONG  n       = fea[1];
  USHORT v       = qrnLe16(fea + 2);
  BOOL   inlined = ((flags & QRN_FEA_STORAGE) == 0);
  ULONG  value   = inlined ? v : qrnLe32(fea + 5 + n);
  // While entries are gathered the list's length field leaves out its own 4 bytes, so the next
  // entry starts 4 past it. The caller must have set the field before the first entry, 0 for an
  // empty list.
  ULONG  at      = 4 + qrnLe32(list);

  // value must fit the 16-bit length of a FEA2 entry, and capacity is compared with at before the
  // subtraction, which would wrap otherwise.
  if ((value > 0xFFFF) || (capacity < at) || ((ULN64)qrnFea2EntrySize(n, value) > capacity - at))
  {
    RETURN(rc_invalid_data);                  // does not fit the caller's list
  }
  BYTE *e = list + at;

  // Clearing the entry supplies the zero after the name and the padding: n = 4 and v = 10 use 23
  // bytes of an entry of 24.
  memset(e, 0, qrnFea2EntrySize(n, value));
  eaPut32(e, qrnFea2EntrySize(n, value));
  e[4] = inlined ? flags : 0;
  e[5] = (BYTE)n;
  eaPut16(e + 6, (USHORT)value);
  memcpy(e + 8, fea + 4, n);
  if (inlined)
  {
    memcpy(e + 9 + n, fea + 5 + n, v);
  }
  else if ((flags & QRN_FEA_STORAGE) == 1)
  {
    rc = qrnOs2EaReadData(qrnLe32(fea + 9 + n), value, e + 9 + n);
  }
  else
  {
    BYTE *dest   = e + 9 + n;
    ULONG wanted = value;

    rc = qrnOs2EaReadAlloc(qrnLe32(fea + 9 + n), &wanted, &dest);
  }
  if (rc == rc_ok)
  {
    // The length grows only after the value was read, so a failed entry stays outside the list and
    // the next one would overwrite it.
    eaPut32(list, qrnLe32(list) + qrnFea2EntrySize(n, value));
    if (entryLength != nullptr)
    {
      *entryLength = len;
    }
  }
  RETURN(rc);
}

ULONG qrnOs2EaReadArea(const BYTE *fea, ULONG areaSize, BYTE *list, ULONG capacity)
{
  ULONG rc = rc_ok;

  ENTER();
  if (capacity < 4)
  {
    RETURN(rc_invalid_data);
  }
  // An invalid entry ends the walk just as the end of the area does, with rc_ok; only a failure in
  // qrnOs2EaReadSingle, which also sets len for the step, gives an error.
  for (ULONG pos = 0, len = 0; (pos < areaSize) && (eaEntryLength(fea + pos, areaSize - pos, areaSize) != 0); pos += len)
  {
    if ((rc = qrnOs2EaReadSingle(fea + pos, areaSize - pos, &len, list, capacity)) != rc_ok)
    {
      break;
    }
  }
  // From here the length field takes in its own 4 bytes, also after an error, so the entries
  // gathered so far form a complete list.
  eaPut32(list, qrnLe32(list) + 4);
  RETURN(rc);
}

ULONG qrnOs2EaReadExtern(ULN64 lsn, ULONG offset, ULONG areaSize, BYTE *list, ULONG capacity)
{
  USHORT bps     = eaSectorSize();
  ULONG  sectors = (areaSize + bps - 1) / bps;
  BYTE  *buf;
  ULONG  rc;

  ENTER();
  if ((offset >= areaSize) || (sectors == 0))
  {
    RETURN(rc_ok);
  }
  if ((buf = (BYTE *)OvAllocMemory(sectors, bps)) == nullptr)
  {
    RETURN(rc_ok);
  }
  if ((rc = qrntReadLsn(qrntGetDefaultStore(), lsn, sectors, buf)) == rc_ok)
  {
    // The offset bytes in front of the first entry are skipped, and areaSize counts them: 600 with
    // offset 4 reads 2 sectors and walks 596 bytes.
    rc = qrnOs2EaReadArea(buf + offset, areaSize - offset, list, capacity);
  }
  OvFreeMemory(buf);
  RETURN(rc);
}

char *qrnPosixMode2String(ULONG mode, ULONG width, char *text)
{
  static const ULONG bits[9] = {0x100, 0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
  char               rwx[11];

  // The number takes 13 characters and the mode 10, so with the terminator 24 are needed. At a
  // smaller width nothing is written first and strcat appends, so text must already be a
  // terminated string.
  if (width > 23)
  {
    sprintf(text, "0x%8.8x = ", mode);
  }
  // 0x41ED gives drwxr-xr-x: the top four bits are 4, a directory, and the low nine are 0x1ED.
  rwx[0] = (((mode >> 12) & 0xF) == 4) ? 'd' : '-';
  for (int i = 0; i < 9; i++)
  {
    rwx[i + 1] = (mode & bits[i]) ? "rwx"[i % 3] : '-';
  }
  rwx[10] = 0;
  strcat(text, rwx);
  if (width > 57)
  {
    if (mode & 0x800) strcat(text, " setUid");
    if (mode & 0x400) strcat(text, " setGid");
    if (mode & 0x200) strcat(text, " Sticky");
    if ((mode & 0xA000) == 0xA000) strcat(text, " symLink");
  }
  return text;
}

void qrnPosixUidGidPrint(ULONG uid, ULONG gid)
{
  static const struct { ULONG gid; const char *name; } groups[] = {
    {0, "root"}, {1, "daemon"}, {2, "bin"}, {3, "sys"}, {4, "adm"}, {6, "disk"}, {7, "lp"}, {8, "mail"},
    {9, "news"}, {10, "uucp"}, {27, "sudo"}, {34, "backup"}, {40, "src"}, {100, "users"},
  };
  const char *c = ansi[QRN_TC_GREEN];

  OvPrint("Owning User (Uid) : 0x%8.8x = ", uid);
  if (uid == 0) OvPrint("%s%-3u (root)", c, uid);
  else          OvPrint("%s%-10u", c, uid);
  OvPrint("%s    Group : 0x%8.8x = ", ansi[OV_ANSI_RESET], gid);
  // The names come from this fixed table, not from the disk; a group not in it is shown as a
  // number only.
  for (const auto &g : groups)
  {
    if (g.gid == gid)
    {
      OvPrint("%s%-3u (%s)%s\n", c, gid, g.name, ansi[OV_ANSI_RESET]);
      return;
    }
  }
  OvPrint("%s%-10u%s\n", c, gid, ansi[OV_ANSI_RESET]);
}
