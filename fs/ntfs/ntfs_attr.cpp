// Attribute lookup, runlists and attribute values.
//
// Every walk is bounded: at most 30 attributes a record, 1,024 elements an
// attribute list, and nothing is read outside the record or the list.
#include "fs/ntfs/ntfs_attr.h"

#include "fs/ntfs/ntfs_damage.h"
#include "fs/ntfs/ntfs_ident.h"
#include "fs/ntfs/ntfs_int.h"
#include "fs/ntfs/ntfs_mft.h"
#include "fs/ntfs/ntfs_slt.h"
#include "lib/args.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/spacebuild.h"
#include "tools/diskcount.h"

#include <cstring>

constexpr ULONG NTFS_LIST_ELEMENTS = 1024;

// Appends chunks to a space; the record is packed, so the join writes into
// locals first.
static ULONG ntJoin(QRNISPACE *out, ULONG chunks, S_SPACE *space)
{
  ULONG    n = 0;
  S_SPACE *s = nullptr;
  ULONG    rc = qrnSspaceJoin(out->chunks, out->space, chunks, space, &n, &s);

  // The new array is taken over only on success; otherwise out still describes what it held
  // before.
  if (rc == rc_ok)
  {
    out->chunks = n;
    out->space  = s;
  }
  return rc;
}

// Frees either form of a QRNISPACE and leaves it empty, so a second call finds nothing to release.
// meta and offset are not reset.
void ntFreeSpace(QRNISPACE *s)
{
  if ((s->space != nullptr) && (qrna->dirAreas == s->space))
  {
    qrna->dirAreas  = nullptr;          // the MFT space the finds borrowed
    qrna->dirChunks = 0;
  }
  // With 0 chunks, space can be the plain bytes of a resident value instead of an array of
  // extents, so only a real array goes to qrnSspaceForget.
  if (s->chunks != 0)
  {
    qrnSspaceForget(s->space);
  }
  OvFreeMemory(s->space);
  s->space    = nullptr;
  s->chunks   = 0;
  s->bytesize = 0;
}

// The step that the attribute walks share. It returns the attribute at *offset and moves *offset
// behind it, or returns nullptr and leaves *offset alone at the end marker or at an attribute that
// does not fit.
const S_MFTATTR *ntNextAttr(const BYTE *rec, ULONG recBytes, ULONG *offset)
{
  ULONG at = *offset;

  // The 8 bytes tested hold Type and Length, the only fields read before the attribute as a whole
  // is known to fit.
  if ((at < sizeof(S_MFTFILE)) || (at + 8 > recBytes))
  {
    return nullptr;
  }
  const S_MFTATTR *a = (const S_MFTATTR *)(rec + at);
  ULONG            length = a->Length & 0xFFFF;

  // The minimum length also guarantees progress: an attribute of length 0 would return the same
  // offset again and again.
  if ((a->Type == NTFS_ATTR_END) || (length < sizeof(S_MFTATTR)) || (at + length > recBytes))
  {
    return nullptr;
  }
  // The non-resident header is longer than the resident one.
  if ((a->NonResident != 0) ? (length < sizeof(S_NONRES)) : (length < sizeof(S_RESIDENT)))
  {
    return nullptr;
  }
  *offset = at + length;
  return a;
}

// Prefix test of a UTF-16 name against text; an empty text matches nothing.
static BOOL ntNameMatch(const BYTE *uni, ULONG units, const char *name)
{
  // The text may be shorter than the name, so "$I3" matches an attribute named "$I30", but not the
  // other way round.
  size_t n = strlen(name);

  if ((n == 0) || (units == 0) || (n > units))
  {
    return FALSE;
  }
  return OvUnicStrncmp(uni, name, n) == 0;
}

BOOL qrnNtfsAttrNameMatch(const S_MFTATTR *a, const char *name)
{
  // NameOffset and NameLength come from the disk, so the end of the name is checked against the
  // attribute's own length before it is compared; each unit takes 2 bytes.
  if ((ULONG)a->NameOffset + 2 * a->NameLength > (a->Length & 0xFFFF))
  {
    return FALSE;
  }
  return ntNameMatch((const BYTE *)a + a->NameOffset, a->NameLength, name);
}

BOOL qrnNtfsElemNameMatch(const A_ATTRELEM *e, const char *name)
{
  if (sizeof(A_ATTRELEM) + 2 * (ULONG)e->NameLength > e->Length)
  {
    return FALSE;
  }
  return ntNameMatch((const BYTE *)e + sizeof(A_ATTRELEM), e->NameLength, name);
}

// Each criterion has a value that accepts everything: NTFS_ATTR_ANY, NTFS_ID_ANY and a null name.
static BOOL ntAttrMatches(const S_MFTATTR *a, ULONG type, USHORT id, const char *name)
{
  return ((type == NTFS_ATTR_ANY) || (a->Type == type)) && ((id == NTFS_ID_ANY) || (a->Ident == id)) &&
         ((name == nullptr) || qrnNtfsAttrNameMatch(a, name));
}

static BOOL ntElemMatches(const A_ATTRELEM *e, ULONG type, USHORT id, const char *name)
{
  return ((type == NTFS_ATTR_ANY) || (e->Type == type)) && ((id == NTFS_ID_ANY) || (e->Ident == id)) &&
         ((name == nullptr) || qrnNtfsElemNameMatch(e, name));
}

// *attr points into rec, so it is valid only as long as that buffer and its layout are unchanged.
// It is set only when rc_ok is returned.
ULONG qrnNtfsGetMftAttrRef(BYTE *rec, ULONG type, USHORT id, const char *name, S_MFTATTR **attr)
{
  ULONG off = ((const S_MFTFILE *)rec)->FirstAttr;

  for (ULONG n = 0; n < NTFS_ATTR_WALK; n++)
  {
    const S_MFTATTR *a = ntNextAttr(rec, ntMftBytes(), &off);

    if (a == nullptr)
    {
      break;
    }
    if (ntAttrMatches(a, type, id, name))
    {
      *attr = const_cast<S_MFTATTR *>(a);
      return rc_ok;
    }
    // The match test comes first, so a search for the list itself succeeds. Otherwise rc_pending
    // tells the caller that the attribute may be held by another record named in the list.
    if (a->Type == NTFS_A_LIST)
    {
      return rc_pending;
    }
  }
  return rc_not_found;
}

ULONG qrnNtfsUpdateMftAttr(BYTE *rec, const S_MFTATTR *attr)
{
  S_MFTATTR *found = nullptr;

  return qrnNtfsGetMftAttrRef(rec, attr->Type, attr->Ident, nullptr, &found);
}

// Lookup-table type of the chunks of an attribute in this record.
static ULONG ntChunkType(const BYTE *rec, ULONG type)
{
  BYTE st = ST_HEX;

  (void)qrnNtfsIdent(qrnNtfsMft2Lsn(0), 0, (char *)&st, const_cast<BYTE *>(rec));
  switch (st)
  {
    // File and directory chunks get separate ranges. Type 0x80 gives 8 for a file and 28 for a
    // directory; type 0xA0 gives 10 and 30.
    case ST_MFTFILE: case ST_MFTSECF: return (type / 16) & 0x7F;
    case ST_MFTDIR:  case ST_MFTSECD: return ((type / 16) + 20) & 0x7F;
    default:                          return st;
  }
}

// Tells damage in the record a command named (NtfsDamageRecord), what
// formatted from fmt, a and b; elsewhere the check stays quiet.
static ULONG ntAttrDamage(NtfsDamage why, const char *fmt, ULONG a, ULONG b)
{
  ULN64 lsn = NtfsDamageRecord::lsn();
  char  what[64];

  if (lsn == QRN_NO_LSN)
  {
    return rc_invalid_data;
  }
  snprintf(what, sizeof(what), fmt, a, b);
  return qrnNtfsDamage(why, lsn, "record 0x%llX, %s", (unsigned long long)qrnNtfsLsn2Mft(lsn), what);
}

// As qrnNtfsSpNonRes; *firstVcn receives the first VCN of the attribute
// found (0 for a resident one).
static ULONG ntSpNonRes(BYTE *rec, ULONG type, USHORT id, const char *name, QRNISPACE *out, ULN64 *firstVcn)
{
  // The result has three forms, all with rc_ok. Runs give chunks above 0; a resident value gives 0
  // chunks and a byte copy in space; no match gives 0 chunks and a null space. With NTFS_ATTR_ANY
  // resident attributes are passed over.
  const S_MFTFILE *f    = (const S_MFTFILE *)rec;
  ULONG            recB = ntMftBytes();
  ULONG            off  = f->FirstAttr;
  ULONG            rc   = rc_ok;

  out->chunks   = 0;
  out->space    = nullptr;
  out->bytesize = 0;
  *firstVcn     = 0;
  for (ULONG n = 0; n < NTFS_ATTR_WALK; n++)
  {
    // The start is kept because ntNextAttr moves off on to the next attribute, while the checks
    // and the copy below need this one.
    ULONG            at = off;
    const S_MFTATTR *a  = ntNextAttr(rec, recB, &off);

    if (a == nullptr)
    {
      break;
    }
    if (!ntAttrMatches(a, type, id, name))
    {
      continue;
    }
    if (a->NonResident != 0)
    {
      const S_NONRES *nr     = (const S_NONRES *)a;
      ULONG           length = a->Length & 0xFFFF;
      ULONG           chunks = 0;
      S_SPACE        *space  = nullptr;

      // An empty attribute is stored as first VCN 0 and last VCN -1, which is allowed here; last -
      // first + 1 then gives the expected 0 clusters.
      if (nr->LastVcn < nr->FirstVcn && !((nr->LastVcn == (ULN64)-1) && (nr->FirstVcn == 0)))
      {
        OvPrint("\n   Runlist  error : Last cluster LCN < first, on MFT seq: 0x%4.4hx\n", (USHORT)f->Sequence);
        ntFreeSpace(out);
        return rc_invalid_data;
      }
      if (nr->RunOffset >= length)
      {
        ntFreeSpace(out);
        return ntAttrDamage(NtfsDamage::RunlistOutside, "attribute 0x%X at offset 0x%X", (ULONG)a->Type, at);
      }
      rc = qrnNtfsAllocChain((const BYTE *)a + nr->RunOffset, nr->FirstVcn, nr->LastVcn - nr->FirstVcn + 1,
                             length - nr->RunOffset, ntChunkType(rec, a->Type), &chunks, &space);
      if (rc != rc_ok)
      {
        ntFreeSpace(out);
        return rc;
      }
      out->bytesize = nr->DataSize;
      *firstVcn     = nr->FirstVcn;
      if ((rc = ntJoin(out, chunks, space)) != rc_ok)
      {
        return rc;
      }
      // A particular type ends at its first match, while NTFS_ATTR_ANY goes on to join the runs of
      // every non-resident attribute in the record.
      if (type != NTFS_ATTR_ANY)
      {
        break;
      }
    }
    else if (type != NTFS_ATTR_ANY)
    {
      const S_RESIDENT *r   = (const S_RESIDENT *)a;
      ULN64             end = (ULN64)at + r->ValueOffset + r->ValueLength;

      if (end > recB)
      {
        OvPrint("\n   MFT attr error : Resident extends beyond MFT, on MFT seq: 0x%4.4hx\n", (USHORT)f->Sequence);
        return rc_invalid_data;
      }
      // The extra byte gives an empty value a buffer too, so it can be told from an attribute that
      // was not found, whose space is null.
      BYTE *copy = (BYTE *)OvAllocMemory(r->ValueLength + 1, 1);

      if (copy == nullptr)
      {
        return rc_alloc_error;
      }
      memcpy(copy, rec + at + r->ValueOffset, r->ValueLength);
      out->space    = (S_SPACE *)copy;
      out->chunks   = 0;
      out->bytesize = r->ValueLength;
      // Where the value starts inside the record, counted from the first byte of rec.
      out->offset   = (USHORT)(at + r->ValueOffset);
      return rc_ok;
    }
  }
  return rc_ok;
}

ULONG qrnNtfsSpNonRes(BYTE *rec, ULONG type, USHORT id, const char *name, QRNISPACE *out)
{
  ULN64 vcn;

  return ntSpNonRes(rec, type, id, name, out, &vcn);
}

// Gets an attribute from another MFT record, read into a buffer of its own. The result does not
// refer to that buffer, so it can be freed at the end.
static ULONG ntSpExtern(ULONG mft, ULONG type, USHORT id, QRNISPACE *out, ULN64 *firstVcn)
{
  ULN64 lsn = qrnNtfsMft2Lsn(mft);
  BYTE *rec;
  ULONG rc;

  // Damage in a related record is that record's, where a command names one.
  NtfsDamageRecord here((NtfsDamageRecord::lsn() == QRN_NO_LSN) ? QRN_NO_LSN : lsn);

  out->chunks   = 0;
  out->space    = nullptr;
  out->bytesize = 0;
  *firstVcn     = 0;
  if ((rec = (BYTE *)OvAllocMemory(ntfs->MftRecSize, ntBps())) == nullptr)
  {
    return rc_alloc_error;
  }
  if ((rc = qrntReadLsn(qrntGetDefaultStore(), lsn, ntfs->MftRecSize, rec)) == rc_ok)
  {
    rc = qrnNtfsFixupStructure(rec, ntfs->MftRecSize);
    if (rc == rc_invalid_data)
    {
      OvPrint("Related MFT 0x%x at LSN 0x%llx has bad fixup structures.\n", mft, (unsigned long long)lsn);
    }
    else if (rc != rc_ok)
    {
      OvPrint("related MFT 0x%x at LSN 0x%llx has a fixup error for sector: %u\n", mft, (unsigned long long)lsn, rc - 1);
      rc = rc_st_mismatch;
    }
    else if (memcmp(rec, "FILE", 4) != 0)
    {
      rc = rc_st_mismatch;
    }
    else if ((rc = ntSpNonRes(rec, type, id, nullptr, out, firstVcn)) == rc_ok)
    {
      // meta names the record that really holds the attribute, not the base record the search
      // began with.
      out->meta = lsn;
    }
  }
  OvFreeMemory(rec);
  return rc;
}

ULONG qrnNtfsSpExtern(ULONG mft, ULONG type, USHORT id, QRNISPACE *out)
{
  ULN64 vcn;

  return ntSpExtern(mft, type, id, out, &vcn);
}

// The main lookup: it finds an attribute whether it sits in this record or is spread over others
// through an attribute list. out takes the same forms as in ntSpNonRes, and the caller releases it
// with ntFreeSpace.
ULONG qrnNtfsSpAlloc(BYTE *rec, ULONG type, USHORT id, const char *name, QRNISPACE *out)
{
  const S_MFTATTR *list = nullptr;
  ULONG            off  = ((const S_MFTFILE *)rec)->FirstAttr;
  ULONG            rc;

  ENTER();
  out->chunks   = 0;
  out->space    = nullptr;
  out->bytesize = 0;
  for (ULONG n = 0; n <= NTFS_ATTR_WALK; n++)
  {
    const S_MFTATTR *a = ntNextAttr(rec, ntMftBytes(), &off);

    if (a == nullptr)
    {
      break;
    }
    if (a->Type == NTFS_A_LIST)
    {
      list = a;
      break;
    }
  }
  // Without a list everything is in this record. A request for the list itself must also go this
  // way, as the code below reads the list through this same function and would otherwise call
  // itself without end.
  if ((type == NTFS_A_LIST) || (list == nullptr))
  {
    RETURN(qrnNtfsSpNonRes(rec, type, id, name, out));
  }
  ULONG  size  = 0;
  BYTE  *value = nullptr;
  USHORT lid   = list->Ident;

  if ((rc = qrnNtfsGetMftAttrData(rec, NTFS_A_LIST, lid, nullptr, 0, &size, &value)) != rc_ok)
  {
    RETURN(rc);
  }
  // A list with runs of its own occupies clusters too, so a request for all attributes starts with
  // those.
  if ((type == NTFS_ATTR_ANY) && (list->NonResident != 0))
  {
    if ((rc = qrnNtfsSpNonRes(rec, NTFS_A_LIST, lid, nullptr, out)) != rc_ok)
    {
      OvFreeMemory(value);
      RETURN(rc);
    }
  }
  ULN64 base     = 0;
  ULN64 sizeFrom = (ULN64)-1;   // first VCN of the extent whose sizes were taken
  ULN64 bytesize = out->bytesize;
  ULONG at       = 0;

  rc = rc_ok;
  for (ULONG n = 0; (value != nullptr) && (at < size); n++)
  {
    const A_ATTRELEM *e = (const A_ATTRELEM *)(value + at);

    // The order matters: the fixed part must fit before Length is read, and Length must cover that
    // part and stay inside the list before the step to the next element.
    if ((n >= NTFS_LIST_ELEMENTS) || (at + sizeof(A_ATTRELEM) > size) || (e->Length < sizeof(A_ATTRELEM)) ||
        (e->Length > size - at))
    {
      rc = (n >= NTFS_LIST_ELEMENTS)
             ? rc_invalid_data
             : ntAttrDamage(NtfsDamage::ListEntryLength, "attribute list entry %u at list offset 0x%X", n, at);
      break;
    }
    at += e->Length;
    if (n == 0)
    {
      // The record named by the first element is taken to be rec itself. Elements with the same
      // reference are looked up in memory instead of being read again.
      base = e->Reference & NTFS_REF_MASK;
    }
    if (!ntElemMatches(e, type, id, name))
    {
      continue;
    }
    QRNISPACE part = {};
    ULN64     vcn  = 0;
    ULN64     ref  = e->Reference & NTFS_REF_MASK;

    if (ref == base)
    {
      // The list itself never holds data extents; naming it would recurse.
      if (e->Type == NTFS_A_LIST)
      {
        continue;
      }
      rc = ntSpNonRes(rec, e->Type, e->Ident, name, &part, &vcn);
    }
    else
    {
      rc = ntSpExtern((ULONG)ref, e->Type, e->Ident, &part, &vcn);
    }
    if (rc != rc_ok)
    {
      break;
    }
    if (part.chunks != 0)
    {
      // The extent that starts at VCN 0 carries the valid data size. Should the list name VCN 500
      // first and VCN 0 later, the size of the first serves only until the second replaces it.
      if ((vcn == 0) && (sizeFrom != 0))
      {
        bytesize = part.bytesize;
        sizeFrom = 0;
      }
      else if (sizeFrom == (ULN64)-1)
      {
        bytesize = part.bytesize;
        sizeFrom = vcn;
      }
      if ((rc = ntJoin(out, part.chunks, part.space)) != rc_ok)
      {
        break;
      }
    }
    else if ((part.space != nullptr) && (out->chunks == 0) && (out->space == nullptr) && (type != NTFS_ATTR_ANY))
    {
      // ntSpNonRes does not set meta, so for the base record the caller's value is carried over
      // before part replaces *out.
      if (ref == base)
      {
        part.meta = out->meta;
      }
      *out = part;
      OvFreeMemory(value);
      RETURN(rc_ok);
    }
    else
    {
      OvFreeMemory(part.space);
    }
  }
  OvFreeMemory(value);
  if (rc != rc_ok)
  {
    // Chunks joined before the error are dropped, so a caller never gets part of a file as if it
    // were the whole.
    ntFreeSpace(out);
    RETURN(rc);
  }
  if (out->chunks != 0)
  {
    out->bytesize = bytesize;
  }
  RETURN(rc_ok);
}

// Little-endian unsigned field of n bytes (at most 8).
static ULN64 ntRunField(const BYTE *p, ULONG n)
{
  ULN64 v = 0;

  // Runs from the last byte to the first, so 34 12 gives 0x1234. With n 0 the result is 0.
  for (ULONG i = n; i-- > 0;)
  {
    v = (v << 8) | p[i];
  }
  return v;
}

// Each run is a header byte, a length and an offset relative to the previous run. In 21 10 00 02
// the header says 1 length byte and 2 offset bytes: 0x10 = 16 clusters, starting 0x200 = 512
// clusters further on. At 8 sectors a cluster the chunk is 128 sectors long.
ULONG qrnNtfsAllocChain(const BYTE *runlist, ULN64 firstVcn, ULN64 expected, ULONG budget, ULONG stype,
                        ULONG *chunks, S_SPACE **space)
{
  ULONG runs     = 0;
  ULN64 clusters = 0;
  ULONG at       = 0;

  *chunks = 0;
  *space  = nullptr;
  // First pass: count, so that the array is allocated once.
  while ((at < budget) && (runlist[at] != 0))
  {
    ULONG ln = runlist[at] & 0x0F;
    ULONG on = runlist[at] >> 4;

    // ln is tested before on, so the subtraction in the last test cannot wrap below 0.
    if ((ln > 8) || (on > 8) || (ln > budget - at - 1) || (on > budget - at - 1 - ln))
    {
      break;                             // a run cut by the budget ends the list
    }
    clusters += ntRunField(runlist + at + 1, ln);
    at += 1 + ln + on;
    runs++;
  }
  // A difference is only reported; the chunks that were found are still returned.
  if (clusters != expected)
  {
    OvPrint("   Runlist  error : %8.8llx clusters found, %8.8llx expected\n", (unsigned long long)clusters,
            (unsigned long long)expected);
  }
  if (runs == 0)
  {
    return rc_ok;
  }
  QrnSpaceBuilder s;                     // a chunk a run, its VCN kept in index
  ULN64           lcn = 0;
  ULN64           vcn = firstVcn;

  at = 0;
  for (ULONG i = 0; i < runs; i++)
  {
    // No bounds are tested here because runs counts only those that passed the first loop.
    ULONG ln     = runlist[at] & 0x0F;
    ULONG on     = runlist[at] >> 4;
    ULN64 length = ntRunField(runlist + at + 1, ln);
    LLONG start  = QRN_SPARSE_LSN;

    // A run without offset bytes is sparse. lcn stays as it is, since the next offset is relative
    // to the last run that has clusters.
    if (on != 0)
    {
      ULN64 delta = ntRunField(runlist + at + 1 + ln, on);

      // Offsets are signed. One byte F0 becomes -16, taking lcn from 512 to 496. With 8 bytes the
      // value is already complete, and a shift by 64 would be undefined.
      if ((on < 8) && (runlist[at + ln + on] & 0x80))
      {
        delta |= ~0ULL << (8 * on);      // sign from the top bit of the last byte
      }
      lcn += delta;
      start = ntCl2Lsn(lcn);
    }
    s.append({start, length * ntfs->ClustSize, (ULONG)(vcn * ntfs->ClustSize), stype});
    vcn += length;
    at  += 1 + ln + on;
  }
  return s.store(chunks, space);
}

// Fewest bytes, 1 to 8, that hold v as a signed little-endian number.
static ULONG ntSignedBytes(LLONG v)
{
  ULONG n = 1;

  // The top bit is the sign, so 127 fits in 1 byte but 128 needs 2, as a single 80 would read back
  // as -128. -128 itself fits in 1.
  while ((n < 8) && ((v < -(1LL << (8 * n - 1))) || (v > (1LL << (8 * n - 1)) - 1)))
  {
    n++;
  }
  return n;
}

// The reverse of qrnNtfsAllocChain. The caller owns *runlist; *length includes the end byte and is
// rounded up to a multiple of 8.
ULONG qrnNtfsMkRunList(ULONG chunks, const S_SPACE *space, ULONG *length, BYTE **runlist)
{
  if ((space == nullptr) || (ntfs->ClustSize == 0))
  {
    return rc_invalid_data;
  }
  // A run takes at most 17 bytes: the header, 8 for the length and 8 for the offset. The other 8
  // leave room for the end byte and the rounding of *length.
  BYTE *buf = (BYTE *)OvAllocMemory((size_t)chunks * 17 + 8, 1);

  if (buf == nullptr)
  {
    return rc_alloc_error;
  }
  ULONG at   = 0;
  ULN64 prev = 0;

  for (ULONG i = 0; i < chunks; i++)
  {
    ULN64 clusters = space[i].size / ntfs->ClustSize;
    // The length is sized as a signed number as well, so 128 clusters take 2 bytes. Counts above
    // INT64_MAX have no such form and are set to 8 bytes below.
    ULONG ln       = ntSignedBytes((clusters > (ULN64)INT64_MAX) ? -1 : (LLONG)clusters);
    ULONG on       = 0;
    // The header byte is reserved now and filled in last, when both byte counts are known.
    BYTE *head     = buf + at;

    if (clusters > (ULN64)INT64_MAX)
    {
      ln = 8;
    }
    at++;
    for (ULONG b = 0; b < ln; b++)
    {
      buf[at++] = (BYTE)(clusters >> (8 * b));
    }
    if (space[i].start != QRN_SPARSE_LSN)
    {
      ULN64 lcn   = space[i].start / ntfs->ClustSize;
      LLONG delta = (LLONG)(lcn - prev);

      // on must not be 0 here, as that would mark the run as sparse; a delta of 0 is written as 8
      // zero bytes.
      on = (delta == 0) ? 8 : ntSignedBytes(delta);
      for (ULONG b = 0; b < on; b++)
      {
        buf[at++] = (BYTE)((ULN64)delta >> (8 * b));
      }
      prev = lcn;
    }
    *head = (BYTE)(on * 16 + ln);
  }
  // A zero header ends the list. One run of 16 clusters at cluster 512 gives 21 10 00 02 00, 5
  // bytes, and *length becomes 8.
  buf[at++] = 0;
  *length   = (at + 7) & ~7U;
  *runlist  = buf;
  return rc_ok;
}

// Reads a whole value into a buffer that the caller frees. *data is set only when there is a value
// to hand over, so it should be nullptr before the call. A null data asks for the size alone.
ULONG qrnNtfsGetMftAttrData(BYTE *rec, ULONG type, USHORT id, const char *name, ULONG maximum, ULONG *size,
                            BYTE **data)
{
  QRNISPACE s = {};
  ULONG     rc;

  *size = 0;
  if ((rc = qrnNtfsSpAlloc(rec, type, id, name, &s)) != rc_ok)
  {
    return rc;
  }
  if (s.space == nullptr)
  {
    return rc_ok;
  }
  // A resident value is already a private copy and is passed on as it is; maximum does not apply
  // to it.
  if (s.chunks == 0)
  {
    *size = (ULONG)s.bytesize;
    if (data != nullptr)
    {
      *data = (BYTE *)s.space;
    }
    else
    {
      OvFreeMemory(s.space);
    }
    return rc_ok;
  }
  ULONG bps     = ntBps();
  ULN64 sectors = qrnSspaceSectors(FALSE, s.chunks, s.space);

  *size = (ULONG)s.bytesize;
  if ((maximum != 0) && (maximum < s.bytesize))
  {
    // The limit is rounded down to whole sectors: a maximum of 1000 with 512-byte sectors reads 1
    // sector and reports 512 bytes.
    sectors = maximum / bps;
    *size   = (ULONG)(sectors * bps);
  }
  else if (s.bytesize > sectors * bps)
  {
    // A data size past what the runs hold would have every user of the
    // buffer read past its end.
    *size = (ULONG)qrnClipDiskCount("NTFS", "attribute data size", s.bytesize, sectors * bps, "bytes");
  }
  rc = rc_ok;
  if ((sectors != 0) && (sectors < 0x100000000ULL / bps))
  {
    BYTE *buf = (BYTE *)OvAllocMemory((size_t)sectors, bps);

    if (buf != nullptr)
    {
      rc = qrnSspaceReadFilePart(s.chunks, s.space, 0, (ULONG)sectors, buf);
      if ((rc == rc_ok) && (data != nullptr))
      {
        *data = buf;
      }
      else
      {
        OvFreeMemory(buf);
      }
    }
  }
  OvFreeMemory(s.space);
  return rc;
}

ULONG qrnNtfsMftLsnAttrData(ULN64 lsn, ULONG type, USHORT id, const char *name, ULONG maximum, ULONG *size,
                            BYTE **data)
{
  BYTE  st;
  BYTE *rec;
  ULONG rc;

  *size = 0;
  if ((rc = qrnNtfsReadFixMft(lsn, &st, &rec)) != rc_ok)
  {
    return rc;
  }
  rc = qrnNtfsGetMftAttrData(rec, type, id, name, maximum, size, data);
  // The record can go at once, because a resident value was copied out of it and does not point
  // into it.
  OvFreeMemory(rec);
  return rc;
}

ULONG qrnNtfsMftLsn2Alloc(ULN64 lsn, ULONG type, USHORT, BYTE *stype, QRNISPACE *out)
{
  BYTE  st  = ST_HEX;
  BYTE *rec = nullptr;
  ULONG rc;

  out->chunks   = 0;
  out->space    = nullptr;
  out->bytesize = 0;
  out->meta     = lsn;
  // An LSN that is not an MFT record gives rc_pending, which differs from the rc_st_mismatch for a
  // record of an unsuitable type.
  if (qrnNtfsLsn2Mft(lsn) == QRN_NO_LSN)
  {
    if (stype != nullptr)
    {
      *stype = ST_HEX;
    }
    return rc_pending;
  }
  if ((rc = qrnNtfsReadFixMft(lsn, &st, &rec)) == rc_ok)
  {
    switch (st)
    {
      case ST_MFTFILE: case ST_MFTDIR: case ST_MFTSECF: case ST_MFTSECD:
      case ST_MFTDELF: case ST_MFTDELD: case ST_MFGHOST:
        rc = qrnNtfsSpAlloc(rec, type, NTFS_ID_ANY, nullptr, out);
        break;
      // An empty record is no error: the result is rc_ok with no chunks.
      case ST_MFTEMPT:
        break;
      default:
        rc = rc_st_mismatch;
        break;
    }
    OvFreeMemory(rec);
  }
  if (stype != nullptr)
  {
    *stype = st;
  }
  return rc;
}

ULONG qrnNtfsSpDisplay(BYTE *rec, ULONG type, USHORT id)
{
  QRNISPACE s = {};
  ULONG     rc;

  ENTER();
  rc = qrnNtfsSpAlloc(rec, type, id, nullptr, &s);
  // Resident and absent attributes have no extents, so nothing is displayed for them.
  if ((rc != rc_ok) || (s.chunks == 0))
  {
    ntFreeSpace(&s);
    RETURN(rc);
  }
  ULN64 total  = 0;
  ULN64 errors = 0;
  ULN64 first  = 0;

  rc = qrnNtfsMftRecCheckAlloc(rec, "", &total, &errors, &first);
  OvPrint(" Allocation Check : ");
  if (rc == rc_psn_limit)
  {
    OvPrint("%sERROR%s, sector nrs are too large!\n", ansi[12], ansi[OV_ANSI_RESET]);
  }
  else if (rc == rc_invalid_data)
  {
    OvPrint("%sFAIL%s     ", ansi[12], ansi[OV_ANSI_RESET]);
    // The same return code covers two cases: a non-zero error count means sectors failed the
    // check, while 0 means there was no bitmap to check against.
    if (errors != 0)
    {
      qrnSz64Bps("failing sectors : ", errors, (USHORT)ntBps(), "\n");
    }
    else
    {
      OvPrint("$Bitmap info not available!\n");
    }
  }
  else
  {
    OvPrint("%sOK%s%s\n", ansi[10], ansi[OV_ANSI_RESET],
            (type == NTFS_A_DATA) ? "         Saveto/Recover/Undelete of filedata is possible" : "");
  }
  ULONG options = QRN_SSD_HEADER | QRN_SSD_CLUSTER;
  // Option X has three states. Given as no, it turns off the QRN_SSD_DOWN display; given as yes,
  // it adds the index further down; left out, it does neither.
  BOOL  noDown  = (OvaGetOption(OVA_SEL_CURRENT, 'X') != nullptr) && !OvaOptionYes(OVA_SEL_CURRENT, 'X');

  if ((type == NTFS_A_DATA) && !noDown)
  {
    options |= QRN_SSD_DOWN;
  }
  if (s.chunks >= 2)
  {
    options |= QRN_SSD_TOTAL;
  }
  if (OvaOptionYes(OVA_SEL_CURRENT, 'v'))
  {
    options |= QRN_SSD_TRAILER;
  }
  else
  {
    options |= QRN_SSD_BRIEF;
  }
  if (OvaOptionYes(OVA_SEL_CURRENT, 'X'))
  {
    options |= QRN_SSD_INDEXED;
  }
  (void)qrnSspaceDisplay(options, s.chunks, s.space);
  ntFreeSpace(&s);
  RETURN(rc);
}

// Changes the length in place by moving everything behind the attribute. a stays valid, but
// pointers to later attributes do not. When it grows, the new bytes hold leftovers that the caller
// must fill.
ULONG ntResizeAttr(BYTE *rec, S_MFTATTR *a, ULONG newLen)
{
  S_MFTFILE *f      = (S_MFTFILE *)rec;
  ULONG      bytes  = ntMftBytes();
  ULONG      at     = (ULONG)((BYTE *)a - rec);
  ULONG      used   = f->Used;
  ULONG      oldLen = a->Length;

  // at + oldLen within used keeps the size of the move below from wrapping, and the new total must
  // fit both the allocated size and the buffer.
  if ((used > bytes) || (at + oldLen > used) || (used - oldLen + newLen > f->Allocated) ||
      (used - oldLen + newLen > bytes))
  {
    return rc_cmd_failed;
  }
  memmove(rec + at + newLen, rec + at + oldLen, used - at - oldLen);
  if (newLen < oldLen)
  {
    // Clears what the shorter record no longer uses. With 400 bytes used and an attribute cut from
    // 72 to 56, these are the 16 bytes from 384 on.
    memset(rec + used - (oldLen - newLen), 0, oldLen - newLen);
  }
  f->Used   = used - oldLen + newLen;
  a->Length = newLen;
  return rc_ok;
}
