// Cluster chains as sector spaces, directory spaces from any of their
// sectors, entries by (LSN, info), and the 8.3 and long names.
#include "fs/fat/fat_dir.h"

#include "fs/fat/fat_cache.h"
#include "fs/fat/fat_layout.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/optvalue.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/nametext.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/clusterchain.h"
#include "tools/spacebuild.h"
#include "tools/sspace.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

namespace
{

ULONG entriesPerSector()
{
  return (ULONG)qrnFatBps() / sizeof(S_FATDIR);
}

BOOL isDirectoryType(BYTE t)
{
  return (t == ST_FAT_DIRDT) || (t == ST_FAT_SUBDN) || (t == ST_FAT_SUBDR) || (t == ST_FAT_ROOT);
}

}  // namespace

ULONG qrnFatAllocChain(ULONG first, ULONG size, ULONG *errors, ULONG *chunks, S_SPACE **space)
{
  // Past RawClust a chunk would lie beyond the volume.
  QrnChainTraits t{fat->ClustSize, (ULONG)qrnFatBps(), fat->MapClust, std::min(fat->MapClust, fat->RawClust),
                   QRNFAT_EOF, QRNFAT_BAD, TRUE, FALSE};

  ENTER();
  RETURN(qrnClusterChain(
      t, [](ULONG c) { return qrnFatValue(c); },
      [](ULONG c) { return (LLONG)qrnFatCl2Lsn(c, 0, nullptr, nullptr); }, first, size, errors, chunks, space));
}

ULONG qrnFatDispError(ULN64 flags, ULN64, char *lead, void *)
{
  const char *l = (lead != nullptr) ? lead : "";

  if (flags & QRNFAT_CH_FREE)
  {
    OvPrint("%sAllocation chain ends in a free cluster\n", l);
  }
  if (flags & QRNFAT_CH_BAD)
  {
    OvPrint("%sAllocation chain ends in a cluster with bad sectors\n", l);
  }
  if (flags & QRNFAT_CH_INVALID)
  {
    OvPrint("%sCluster value is invalid for current volume\n", l);
  }
  if (flags & QRNFAT_CH_LONG)
  {
    OvPrint("%sCluster chain is too long for specified item\n", l);
  }
  return rc_ok;
}

ULONG qrnDirLsn2Space(ULN64 lsn, ULONG *chunks, S_SPACE **space)
{
  ULONG cluster;
  ULONG flags = 0;

  ENTER();
  *chunks = 0;
  *space  = nullptr;
  if ((fat->FatBits != 32) && (fat->Root != 0) && (lsn < fat->Root + fat->Roots))
  {
    RETURN(QrnSpaceBuilder::one((LLONG)fat->Root, fat->Roots, chunks, space));
  }
  cluster = qrnFatLsn2Cl(lsn, 0, nullptr, nullptr);
  if ((qrnFatAllocChain(cluster, 0, &flags, chunks, space) == 0) && (*chunks == 0))
  {
    if (flags == 0)
    {
      RETURN(rc_alloc_error);
    }
    qrnFatDispError(flags, 0, (char *)"\nWarning: ", nullptr);
    RETURN(QrnSpaceBuilder::one((LLONG)lsn, fat->ClustSize, chunks, space));
  }
  RETURN(rc_ok);
}

void qrnFatEntry2Name(const S_FATDIR *entry, char *name)
{
  int n;

  if ((entry->Attr & FATTR_LABEL) && (entry->Attr != FATTR_VFSLOT))
  {
    // A label's eleven characters run on, blanks inside included.
    memcpy(name, entry->Name, 11);
    n = 11;
    while ((n > 0) && (name[n - 1] == ' '))
    {
      n--;
    }
  }
  else
  {
    int e = 3;

    n = 8;
    while ((n > 0) && (entry->Name[n - 1] == ' '))
    {
      n--;
    }
    while ((e > 0) && (entry->Ext[e - 1] == ' '))
    {
      e--;
    }
    memcpy(name, entry->Name, (size_t)n);
    // The lower-case flags of byte 12, as the writers that set them show
    // the name.
    if (entry->CaseFlags & 0x08)
    {
      for (int i = 0; i < n; i++)
      {
        name[i] = (char)tolower((unsigned char)name[i]);
      }
    }
    if (e != 0)
    {
      name[n++] = '.';
      memcpy(name + n, entry->Ext, (size_t)e);
      if (entry->CaseFlags & 0x10)
      {
        for (int i = n; i < n + e; i++)
        {
          name[i] = (char)tolower((unsigned char)name[i]);
        }
      }
      n += e;
    }
  }
  name[n] = 0;
  if ((BYTE)name[0] == FATDIR_DELETED)
  {
    name[0] = '!';
  }
  for (int i = 0; i < n; i++)
  {
    if ((BYTE)name[i] < 0x20)
    {
      name[i] = '?';       // no control characters onto the terminal
    }
  }
}

void qrnFatName2Entry(const char *name, char *field)
{
  char        work[512];
  const char *dot;
  size_t      before;
  size_t      after;

  snprintf(work, sizeof(work), "%s", name);
  OvStrToUpper(work);
  memset(field, ' ', 11);
  dot = strrchr(work, '.');
  // "." and ".." keep their dots in the name part.
  if ((dot != nullptr) && (dot != work) && (strspn(work, ".") != strlen(work)))
  {
    before = (size_t)(dot - work);
    after  = strlen(dot + 1);
    memcpy(field + 8, dot + 1, std::min<size_t>(after, 3));
  }
  else
  {
    before = strlen(work);
  }
  memcpy(field, work, std::min<size_t>(before, 8));
}

namespace
{

// The 13 UTF-16 characters of a slot, 0xFFFF fillers and the text after a
// 0 character left out.
ULONG slotChars(const S_VFSLOT *slot, USHORT *out)
{
  BYTE  raw[26];
  ULONG n = 0;

  memcpy(raw, slot->Name1, 10);
  memcpy(raw + 10, slot->Name2, 12);
  memcpy(raw + 22, slot->Name3, 4);
  for (int i = 0; i < 13; i++)
  {
    USHORT c = (USHORT)(raw[2 * i] | (raw[2 * i + 1] << 8));

    if (c == 0)
    {
      break;
    }
    if (c != 0xFFFF)
    {
      out[n++] = c;
    }
  }
  return n;
}

// Puts text in front of name, cut to size.
void prepend(char *name, ULONG size, const char *text, size_t length)
{
  size_t have = strlen(name);

  if (size == 0)
  {
    return;
  }
  length = std::min<size_t>(length, size - 1);
  have   = std::min<size_t>(have, size - 1 - length);
  memmove(name + length, name, have);
  memcpy(name, text, length);
  name[length + have] = 0;
}

BOOL slotValid(const S_FATDIR *e)
{
  const S_VFSLOT *s = reinterpret_cast<const S_VFSLOT *>(e);

  return (s->Attr == FATTR_VFSLOT) && (s->Cluster == 0) && (s->Type == 0);
}

// The checksum that each long-name slot of a set carries, over the 11
// bytes of its short name.
BYTE shortNameSum(const BYTE *name)
{
  BYTE sum = 0;

  for (int i = 0; i < 11; i++)
  {
    sum = (BYTE)((((sum & 1) << 7) | (sum >> 1)) + name[i]);
  }
  return sum;
}

// A character a writer may put first in a short name.
BOOL shortLead(BYTE c)
{
  return (c == 0x05) || (c >= 0x80) || ((c > 0x20) && (c < 0x7F) && !((c >= 'a') && (c <= 'z')) &&
                                        (strchr("\"*+,./:;<=>?[\\]|", c) == nullptr));
}

// TRUE when the byte the checksum gives back can start the short name
// made for the long name that begins in the slot: its first letter or
// digit in upper case, or the "~" of the "~1" names some writers make;
// for a name that starts otherwise (another script, a dot) any character
// a short name may start with.
BOOL leadFits(BYTE lead, const S_VFSLOT *nameStart)
{
  USHORT c[13];
  ULONG  n     = slotChars(nameStart, c);
  BOOL   alnum = (n > 0) && (c[0] < 0x80) && isalnum(c[0]);

  if (alnum)
  {
    return (lead == toupper(c[0])) || (lead == '~');
  }
  return shortLead(lead) && (lead != FATDIR_DELETED);
}

// For a set whose last slot is full, from last to the short entry: TRUE
// unless the short name has an extension and the long name no dot.
BOOL fullNameFits(const S_FATDIR *last, const S_FATDIR *entry)
{
  if (memcmp(entry->Ext, "   ", 3) == 0)
  {
    return TRUE;
  }
  for (const S_FATDIR *s = entry - 1; s >= last; s--)
  {
    USHORT c[13];
    ULONG  n = slotChars(reinterpret_cast<const S_VFSLOT *>(s), c);

    for (ULONG i = 0; i < n; i++)
    {
      if (c[i] == '.')
      {
        return TRUE;
      }
    }
  }
  return FALSE;
}

// TRUE when the slot holds the end of its name: a 0 character or fillers.
BOOL slotEndsName(const S_VFSLOT *slot)
{
  BYTE raw[26];

  memcpy(raw, slot->Name1, 10);
  memcpy(raw + 10, slot->Name2, 12);
  memcpy(raw + 22, slot->Name3, 4);
  for (int i = 0; i < 13; i++)
  {
    USHORT c = (USHORT)(raw[2 * i] | (raw[2 * i + 1] << 8));

    if ((c == 0) || (c == 0xFFFF))
    {
      return TRUE;
    }
  }
  return FALSE;
}

// The slots of a deleted entry's set: a deletion overwrote the short
// name's first byte and, depending on the writer, the sequence byte of one
// slot or of all of them.  A slot belongs to the set when it carries the
// set's checksum and, where its sequence byte survives, its number.  The
// checksum gives back the overwritten byte, which must be one a short name
// may start with: not the long name's first letter as such, as writers
// that make "~1" short names, and names in other scripts, show.  The name
// ends in the slot that says so (the last-slot flag, a 0 or filler
// character), or, for a name that fills its last slot (13, 26 ...
// characters), in the slot before which no slot of the set's checksum
// lies.  Returns that farthest slot, or nullptr when the set did not
// survive whole.
const S_FATDIR *deletedSet(const S_FATDIR *first, const S_FATDIR *entry)
{
  BYTE sum  = 0;
  BYTE lead = 0;

  for (ULONG nr = 1; (nr <= 20) && (entry - nr >= first); nr++)
  {
    const S_FATDIR *e   = entry - nr;
    const S_VFSLOT *s   = reinterpret_cast<const S_VFSLOT *>(e);
    BYTE            seq = s->Sequence;

    if (!slotValid(e) || ((seq != FATDIR_DELETED) && ((seq & 0x3F) != nr)))
    {
      break;
    }
    if (nr == 1)
    {
      BYTE name[11];

      memcpy(name, e + 1, 11);
      sum = s->Checksum;
      for (int c = 1; (c < 256) && (lead == 0); c++)
      {
        name[0] = (BYTE)c;
        lead    = (shortNameSum(name) == sum) ? (BYTE)c : 0;
      }
      if ((lead == 0) || !leadFits(lead, reinterpret_cast<const S_VFSLOT *>(entry - 1)))
      {
        break;
      }
    }
    else if (s->Checksum != sum)
    {
      break;
    }
    if (((seq != FATDIR_DELETED) && (seq & 0x40)) || slotEndsName(s))
    {
      return e;
    }
    const S_FATDIR *before = e - 1;

    if ((before < first) || !slotValid(before) || (reinterpret_cast<const S_VFSLOT *>(before)->Checksum != sum))
    {
      // a full last slot: nothing of the set precedes it.  A name whose
      // end was overwritten looks the same, unless the short name has an
      // extension the part left holds no dot for.
      return fullNameFits(e, entry) ? e : nullptr;
    }
  }
  // No slot holds the name's end: a part of a name is no name.
  return nullptr;
}

ULONG extractLfn(const S_FATDIR *first, const S_FATDIR *entry, char *name, ULONG size, BOOL utf8)
{
  const S_FATDIR *e   = entry - 1;
  ULONG           nr  = 1;
  BOOL            bad = FALSE;

  name[0] = 0;
  if (entry <= first)
  {
    return 0;
  }
  if ((BYTE)entry->Name[0] == FATDIR_DELETED)
  {
    if ((e = deletedSet(first, entry)) == nullptr)
    {
      return 0;
    }
  }
  while ((BYTE)entry->Name[0] != FATDIR_DELETED)
  {
    if (!slotValid(e))
    {
      if (nr > 1)
      {
        OvPrint("\nWarning: LFN slot %u, bad terminator\n", (unsigned)nr);
      }
      bad = TRUE;
      break;
    }
    if (((e->Name[0] & 0xBF) & 0xFF) != nr)
    {
      OvPrint("\nWarning: LFN slot %u, bad sequence\n", (unsigned)nr);
    }
    if ((e->Name[0] & 0x40) || (e == first))
    {
      break;
    }
    e--;
    nr++;
    if (nr > 20)
    {
      break;
    }
  }
  if (bad || (nr > 20))
  {
    return 0;
  }
  // The UTF-16 units of all slots are converted at once: a character
  // beyond U+FFFF may have its two halves in two slots.
  std::vector<BYTE> units;

  for (const S_FATDIR *s = entry - 1; s >= e; s--)
  {
    if (utf8)
    {
      USHORT c[13];
      ULONG  n = slotChars(reinterpret_cast<const S_VFSLOT *>(s), c);

      for (ULONG i = 0; i < n; i++)
      {
        units.push_back((BYTE)(c[i] & 0xFF));
        units.push_back((BYTE)(c[i] >> 8));
      }
    }
    else
    {
      char piece[64] = "";

      qrnFatAddLfnSlot(reinterpret_cast<const S_VFSLOT *>(s), piece, sizeof(piece));
      size_t have = strlen(name);
      snprintf(name + have, size - have, "%s", piece);
    }
    if (s == first)
    {
      break;
    }
  }
  if (utf8 && !units.empty())
  {
    (void)OvUnic2Utf8Append(units.data(), (ULONG)(units.size() / 2), name, size);
  }
  return (ULONG)strlen(name);
}

}  // namespace

void qrnFatAddLfnSlot(const S_VFSLOT *slot, char *name, ULONG size)
{
  USHORT c[13];
  ULONG  n = slotChars(slot, c);
  char   text[14];

  for (ULONG i = 0; i < n; i++)
  {
    text[i] = (c[i] > 255) ? '*' : ((c[i] < 0x20) ? '?' : (char)c[i]);
  }
  prepend(name, size, text, n);
}

void qrnFatAddLfnSlotText(const S_VFSLOT *slot, char *name, ULONG size)
{
  USHORT c[13];
  ULONG  n = slotChars(slot, c);
  BYTE   units[26];
  char   text[13 * 4 + 3];

  for (ULONG i = 0; i < n; i++)
  {
    units[2 * i]     = (BYTE)(c[i] & 0xFF);
    units[2 * i + 1] = (BYTE)(c[i] >> 8);
  }
  (void)OvNameText(text, sizeof(text), units, n, OV_NAME_UTF16LE);
  prepend(name, size, text, strlen(text));
}

ULONG qrnFatLfnText(const S_FATDIR *first, const S_FATDIR *entry, char *text, ULONG size)
{
  char name[QRN_MAXPATH];

  if (extractLfn(first, entry, name, sizeof(name), TRUE) == 0)
  {
    text[0] = 0;
    return 0;
  }
  (void)OvNameText(text, size, name, strlen(name), OV_NAME_UTF8);
  return (ULONG)strlen(text);
}

void qrnFatShortNameText(const S_FATDIR *entry, char *text, ULONG size)
{
  char name[8];

  memcpy(name, entry->Name, 8);
  if ((BYTE)name[0] == 0x05)
  {
    name[0] = (char)0xE5;            // a name that really starts with 0xE5
  }
  else if ((BYTE)name[0] == FATDIR_DELETED)
  {
    name[0] = '_';                   // the mark of a deleted entry, no character
  }
  // Every byte of the blank-padded fields is one character: the columns stay.
  snprintf(text, size, " ");
  (void)OvNameTextAppend(text, size, name, 8, OV_NAME_OEM);
  size_t have = strlen(text);
  snprintf(text + have, size - have, " ");
  (void)OvNameTextAppend(text, size, entry->Ext, 3, OV_NAME_OEM);
}

ULONG qrnFatExtractLfn(const S_FATDIR *first, const S_FATDIR *entry, char *name, ULONG size)
{
  return extractLfn(first, entry, name, size, FALSE);
}

ULONG qrnFatExtractLfnUtf8(const S_FATDIR *first, const S_FATDIR *entry, char *name, ULONG size)
{
  return extractLfn(first, entry, name, size, TRUE);
}

BOOL qrnFatDirSpace2Entry(const char *name, ULONG chunks, const S_SPACE *space, ULN64 *lsn, ULONG *index,
                          S_FATDIR *entry)
{
  char      field[11];
  char      lfn[QRN_MAXPATH] = "";
  // The long name as stored (UTF-16 units, little-endian): a typed path is
  // UTF-8, which the display's single-byte form cannot match.
  std::vector<BYTE> units;
  ULONG     per              = entriesPerSector();
  BYTE     *sec              = (BYTE *)OvAllocMemory(1, qrnFatBps());
  BOOL      found            = FALSE;

  ENTER();
  if (sec == nullptr)
  {
    RETURN(FALSE);
  }
  qrnFatName2Entry(name, field);
  for (ULONG c = 0; (c < chunks) && !found && !OvAbort(); c++)
  {
    for (ULN64 s = 0; (s < space[c].size) && !found; s++)
    {
      ULN64 sn = (ULN64)space[c].start + s;

      if (qrnFatRuns().read(qrntGetDefaultStore(), sn, sec) != rc_ok)
      {
        continue;
      }
      const S_FATDIR *d = reinterpret_cast<const S_FATDIR *>(sec);

      for (ULONG i = 0; (i < per) && !found; i++)
      {
        const S_FATDIR *e = d + i;
        BYTE            b = (BYTE)e->Name[0];

        if ((b == 0) || (b == FATDIR_DELETED))
        {
          lfn[0] = 0;
          units.clear();
        }
        else if (e->Attr == FATTR_VFSLOT)
        {
          if (slotValid(e))
          {
            USHORT            c[13];
            ULONG             n = slotChars(reinterpret_cast<const S_VFSLOT *>(e), c);
            std::vector<BYTE> piece;

            qrnFatAddLfnSlot(reinterpret_cast<const S_VFSLOT *>(e), lfn, sizeof(lfn));
            for (ULONG k = 0; k < n; k++)
            {
              piece.push_back((BYTE)(c[k] & 0xFF));
              piece.push_back((BYTE)(c[k] >> 8));
            }
            units.insert(units.begin(), piece.begin(), piece.end());
          }
          else
          {
            lfn[0] = 0;
            units.clear();
          }
        }
        else
        {
          char utf8[QRN_MAXPATH * 2] = "";

          if (!units.empty())
          {
            (void)OvUnic2Utf8Append(units.data(), (ULONG)(units.size() / 2), utf8, sizeof(utf8));
          }
          units.clear();
          if (((e->Attr & FATTR_LABEL) == 0) &&
              ((strncasecmp(e->Name, field, 11) == 0) || ((lfn[0] != 0) && (strcasecmp(lfn, name) == 0)) ||
               ((utf8[0] != 0) && (strcasecmp(utf8, name) == 0))))
          {
            found = TRUE;
            if (lsn != nullptr)
            {
              *lsn = sn;
            }
            if (index != nullptr)
            {
              *index = i;
            }
            if (entry != nullptr)
            {
              *entry = *e;
            }
          }
          lfn[0] = 0;
        }
      }
    }
  }
  OvFreeMemory(sec);
  RETURN(found);
}

ULONG qrnLsnInf2Entry(ULN64 lsn, ULN64 info, S_FATDIR *entry)
{
  ULONG index = (ULONG)(info & 0x7FFF);
  ULONG rc;

  if (index >= entriesPerSector())
  {
    return rc_st_mismatch;
  }
  BYTE *sec = (BYTE *)OvAllocMemory(1, qrnFatBps());

  if (sec == nullptr)
  {
    return rc_alloc_error;
  }
  rc = qrntReadLsn(qrntGetDefaultStore(), lsn, 1, sec);
  if (rc == rc_ok)
  {
    memcpy(entry, sec + index * sizeof(S_FATDIR), sizeof(S_FATDIR));
  }
  OvFreeMemory(sec);
  return rc;
}

ULONG qrnLsnInf2Cluster(ULN64 lsn, ULN64 info)
{
  S_FATDIR e;

  return (qrnLsnInf2Entry(lsn, info, &e) == rc_ok) ? qrnFatDir2Clust(&e) : 0;
}

ULONG qrnLsnInf2FileSize(ULN64 lsn, ULN64 info)
{
  S_FATDIR e;

  return (qrnLsnInf2Entry(lsn, info, &e) == rc_ok) ? (ULONG)e.Size : 0;
}

void qrnClust2FatDir(ULONG cluster, S_FATDIR *entry)
{
  entry->Cluster = (USHORT)(cluster & 0xFFFF);
  if (fat->FatBits == 32)
  {
    entry->ClusterHigh = (USHORT)(cluster >> 16);
  }
}

BOOL qrnFatIsDirType(BYTE type)
{
  return isDirectoryType(type);
}

ULONG qrnFatEntriesPerSector()
{
  return entriesPerSector();
}

BOOL qrnFatLfnWanted()
{
  OVA_OPTION *o = OvaGetOption(OVA_SEL_CURRENT, QRNFAT_OPT_LFN);

  return (o == nullptr) || (o->type == 0) || OvaOptionYes(OVA_SEL_CURRENT, QRNFAT_OPT_LFN);
}
