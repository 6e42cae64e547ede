// The NTFS record displays: a FILE record field by field with its
// attributes, values and runlists, then the extension records its
// attribute list names; INDX records with their entries; journal restart
// pages.  Every walk stays inside the record that was read.
#include "fs/ntfs/ntfs_display.h"

#include "fs/ntfs/ntfs_attr.h"
#include "fs/ntfs/ntfs_dir.h"
#include "fs/ntfs/ntfs_ident.h"
#include "fs/ntfs/ntfs_int.h"
#include "fs/ntfs/ntfs_mft.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/nametext.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/guidtext.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cstring>

// Slot 0 of the related list holds the displayed record itself, so at most 127 others fit. Later
// references are still printed from the attribute list but get no automatic display.
constexpr ULONG NTFS_RELATED_MAX = 128;

// The qrntr text builders append; every use here starts a fresh text.
static char *ntFresh(char *text)
{
  text[0] = 0;
  return text;
}

static const char ntfsDirHeaderText[] =
  " Nr    MftRecLSN  Creation/LastAccess Attr. Modified / Filename             Filesize    Mft-nr";
static const char ntfsDirHeaderLine[] =
  " ===== ========== =================== ===== =================== ==================== =========";

// No automatic display starts from inside one.
static BOOL ntInAutoDisplay = FALSE;

// TRUE only when the option was given and its value is no. An absent option gives FALSE, so full
// attribute output and the browse list are the defaults that -v- and -l- switch off.
static BOOL ntOptNo(char c)
{
  return (OvaGetOption(OVA_SEL_CURRENT, (ULONG)c) != nullptr) && !OvaOptionYes(OVA_SEL_CURRENT, (ULONG)c);
}

// The record completed behind its first sector into a new buffer.
static BYTE *ntReadRecord(ULN64 psn, const BYTE *first, ULONG sectors)
{
  ULONG bps = ntBps();
  // The caller owns this buffer and releases it with OvFreeMemory. A null result goes up as
  // rc_alloc_error.
  BYTE *buf = (BYTE *)OvAllocMemory(sectors, bps);
  ULONG done = 0;

  if (buf == nullptr)
  {
    return nullptr;
  }
  // The first sector is the copy the caller already holds, so the store is asked for the rest
  // alone. A 1024-byte record on 512-byte sectors takes one more sector, placed at buf + 512.
  memcpy(buf, first, bps);
  if (sectors > 1)
  {
    (void)qrntPsnReadCount(qrntGetDefaultStore(), psn + 1, sectors - 1, &done, buf + bps);
  }
  return buf;
}

// Takes the raw header from the record's first unit. The fixup list starts with the generation
// number, followed by one saved word for each protected unit.
static void ntFixupLine(const BYTE *rec)
{
  const S_MSHEAD *h   = (const S_MSHEAD *)rec;
  // The offset comes from disk, so the two bytes it points at must lie inside the first unit.
  // Otherwise the generation is shown as 0.
  USHORT          gen = ((ULONG)h->FixupOffset + 2 <= NTFS_UNIT) ? qrnLe16(rec + h->FixupOffset) : 0;

  // The count includes the generation word itself, so a count of 3 means 2 fixup areas. The test
  // for zero keeps the subtraction from wrapping.
  OvPrint("Fixup-list offset : 0x%4.4X     Fixup areas : %6u  Nr of generations : 0x%4.4x\n", (USHORT)h->FixupOffset,
          (h->FixupCount != 0) ? h->FixupCount - 1 : 0, gen);
}

// Dumps a resident value with addresses relative to the record, clipped at the record's end. In a
// 1024-byte record, a 64-byte value at 0x3F0 shows 16 bytes.
static void ntResAttribHex(const BYTE *rec, const BYTE *value, ULONG length)
{
  // value must point into rec, since the offset is a plain pointer difference.
  ULONG at    = (ULONG)(value - rec);
  ULONG bytes = ntMftBytes();

  if (at >= bytes)
  {
    return;
  }
  OvDisplayHex("", value, (length > bytes - at) ? bytes - at : length, at);
}

// The arguments follow the on-disk order: created, modified, record modified, accessed. A time
// that repeats is left out: modified and accessed are compared with created, record modified with
// modified, and that last one shares the Accessed line and appears only with it.
static void ntTimes(const BYTE *c, const BYTE *m, const BYTE *r, const BYTE *a, const char *gap, BOOL oneLine)
{
  // One buffer serves all four times, so each OvPrint may format just one of them.
  char t[64];

  OvPrint("         Created  : %s%s", qrnNtfsTime2str(c, t), gap);
  if (memcmp(m, c, 8) != 0)
  {
    OvPrint("Modified : %s", qrnNtfsTime2str(m, t));
  }
  if (memcmp(a, c, 8) != 0)
  {
    OvPrint("\n         Accessed : %s%s", qrnNtfsTime2str(a, t), gap);
    if (memcmp(r, m, 8) != 0)
    {
      OvPrint("Rec. mod : %s", qrnNtfsTime2str(r, t));
    }
  }
  OvPrint("\n");
  (void)oneLine;
}

static void ntAttrStandard(const BYTE *v, ULONG len)
{
  char text[256];

  // Four 8-byte times and the attribute word at offset 32 make 36 bytes. The next field needs 40
  // and has its own test below.
  if (len < 36)
  {
    return;
  }
  ntTimes(v, v + 8, v + 16, v + 24, "   ", TRUE);
  OvPrint("    StdAttributes : 0x%8.8x = %s\n", qrnLe32(v + 32), qrntrNtfsAttrib(ntFresh(text), qrnLe32(v + 32)));
  if ((len >= 40) && (qrnLe32(v + 36) != 0))
  {
    OvPrint("      ReservedFld : 0x%8.8x\n", qrnLe32(v + 36));
  }
}

// Shows one file name value together with the full path that belongs to this very name, then
// points upward navigation at its parent directory.
static void ntAttrFilename(ULN64 lsn, const BYTE *v, ULONG len)
{
  const S_FILENAME *fn = (const S_FILENAME *)v;
  char              text[QRN_MAXPATH];
  char              size[64];

  // The fixed part must fit before NameLength may be read. The name itself then takes two bytes
  // for each UTF-16 unit.
  if ((len < sizeof(S_FILENAME)) || (sizeof(S_FILENAME) + 2ULL * fn->NameLength > len))
  {
    return;
  }
  // A file reference holds the record number in its low 48 bits and the sequence number in the
  // upper 16, which is why the print below shifts by 48.
  ULN64       parent = fn->Parent & NTFS_REF_MASK;
  // Name spaces other than DOS and 1 are shown as "Link".
  const char *ns     = (fn->NameSpace == NTFS_NS_DOS) ? "8.3 " : (fn->NameSpace == 1) ? "Long" : "Link";

  OvPrint("        ParentMft : 0x%s%12.12llX%s sequence nr : 0x%4.4hX   fnType:0x%2.2hx  = %s%s%s\n", ansi[11],
          (unsigned long long)parent, ansi[OV_ANSI_RESET], (USHORT)(fn->Parent >> 48), (USHORT)fn->NameSpace, ansi[3],
          ns, ansi[OV_ANSI_RESET]);
  // Starting empty makes a failed path search print an empty path. Passing the parent selects this
  // name among several hard links. The buffer is reused for the bare name, so the path has to be
  // printed first.
  text[0] = 0;
  (void)qrnNtfsFindRootMft(lsn, FALSE, fn->NameSpace == NTFS_NS_DOS, parent, text, nullptr);
  char shown[QRN_MAXPATH * 3];

  OvPrint("        Full Path : %s%s%s\n", ansi[14], OvNameText(shown, sizeof(shown), text, strlen(text), OV_NAME_UTF8),
          ansi[OV_ANSI_RESET]);
  (void)OvNameText(text, sizeof(text), v + sizeof(S_FILENAME), fn->NameLength, OV_NAME_UTF16LE);
  OvPrint("         Filename : %s%s%s\n", ansi[10], text, ansi[OV_ANSI_RESET]);
  ntTimes(fn->Times, fn->Times + 8, fn->Times + 16, fn->Times + 24, "      ", FALSE);
  OvPrint("%s  ", qrntrSz64Byte(ntFresh(size), "         All-size : ", fn->AllocSize, ""));
  OvPrint("%s\n", qrntrSz64Byte(ntFresh(size), "Real :", fn->DataSize, ""));
  if (fn->Attributes != 0)
  {
    OvPrint("    StdAttributes : 0x%8.8x = %s\n", (ULONG)fn->Attributes, qrntrNtfsAttrib(ntFresh(text), fn->Attributes));
    // Bit 0x400 is the Windows reparse-point attribute. Without it the field is not shown as a
    // tag.
    if (fn->Attributes & 0x400)
    {
      OvPrint("      Reparse-Tag : 0x%8.8x\n", (ULONG)fn->Reparse);
    }
  }
  // A record with several names calls this once for each, so the last name shown decides where
  // "up" leads. It also replaces the base record set earlier by ntMftFile.
  nav.up = qrnNtfsMft2Lsn(parent);
}

static void ntVolumeInfo(const BYTE *v, ULONG len)
{
  // The version bytes lie at offsets 8 and 9 and the flag word at 10, so 12 bytes are the minimum.
  if (len < 12)
  {
    return;
  }
  OvPrint("    NTFS  version : %s%hu.%hu%s = ", ansi[13], (USHORT)v[8], (USHORT)v[9], ansi[OV_ANSI_RESET]);
  // Major versions up to 2 are NT4 level. Above that the minor number decides: 3.0 prints
  // Win-2000, 3.1 prints Win-XP.
  if (v[8] <= 2)
  {
    OvPrint("NT level, upto NT4-SP6\n");
  }
  else if (v[9] == 0)
  {
    OvPrint("Win-2000 level\n");
  }
  else if (v[9] == 1)
  {
    OvPrint("Win-XP level\n");
  }
  else
  {
    OvPrint("NEWER than XP (.NET ?), %suntested with Quarn!%s\n", ansi[12], ansi[OV_ANSI_RESET]);
  }
  qrnNtfsVolFlags("   Dirty / CHKDSK : ", qrnLe16(v + 10));
}

static void ntValuePart(ULN64 lsn, ULN64 mft, const BYTE *rec, const S_RESIDENT *r)
{
  // The caller has checked that the whole value lies inside the record. The handlers below rely on
  // that and test only for their own minimum length.
  const BYTE *v   = (const BYTE *)r + r->ValueOffset;
  ULONG       len = r->ValueLength;
  char        text[160];

  switch (r->Type)
  {
    case NTFS_A_STDINFO: ntAttrStandard(v, len); break;
    // ntMftFile passes the list to ntAttributList itself, because a list may also be non-resident
    // and would then not come through here.
    case NTFS_A_LIST:    break;
    case NTFS_A_NAME:    ntAttrFilename(lsn, v, len); break;
    case NTFS_A_VOLNAME:
      (void)OvNameText(text, sizeof(text), v, (len / 2 < 64) ? len / 2 : 64, OV_NAME_UTF16LE);
      OvPrint("         Vol-name : %s%s%s\n", ansi[14], text, ansi[OV_ANSI_RESET]);
      break;
    case NTFS_A_VOLINFO: ntVolumeInfo(v, len); break;
    case NTFS_A_INDXROOT:
      // A 16-byte root header and a 16-byte index header come before the entries, and the first
      // word tells the indexed attribute type. Indexes over something other than file names are
      // dumped in hex. An empty directory has just an end entry, 48 bytes in all or 56 with a
      // child pointer, and so gets no column heads.
      if ((len >= 32) && (qrnLe32(v) == NTFS_A_NAME))
      {
        (void)qrnNtfsDirEntries(mft, v + 32, v + len, len > 64);
        OvPrint("\n");
      }
      else
      {
        ntResAttribHex(rec, v, len);
      }
      break;
    default:
      // Attribute types step by 0x10. Those from 0x40 to 0x100 without a case above, such as
      // resident data, are dumped in hex; other values print nothing more.
      if ((r->Type >= 0x40) && (r->Type <= 0x100) && ((r->Type % 0x10) == 0))
      {
        ntResAttribHex(rec, v, len);
      }
      break;
  }
}

// The attribute-list elements; the records other than mft join the list
// of related records.
static void ntAttributList(BYTE *rec, const S_MFTATTR *a, ULN64 mft, ULN64 *related, ULONG *count)
{
  ULONG size = 0;
  BYTE *list = nullptr;

  OvPrint("   attribute 0020 : list contents\n");
  // The list buffer belongs to this function and is freed on both ways out, including after a
  // failed read.
  if ((qrnNtfsGetMftAttrData(rec, NTFS_A_LIST, a->Ident, nullptr, 0, &size, &list) != rc_ok) || (list == nullptr))
  {
    OvFreeMemory(list);
    return;
  }
  for (ULONG off = 0; (off + sizeof(A_ATTRELEM) <= size) && !OvAbort();)
  {
    const A_ATTRELEM *e   = (const A_ATTRELEM *)(list + off);
    ULONG             len = e->Length;

    // A zero length would keep the loop on the same element forever, and one past the list's end
    // would read outside the buffer.
    if ((len == 0) || (len > size - off))
    {
      OvPrint("Invalid element length %hu at offset %hu\n", (USHORT)len, (USHORT)off);
      break;
    }
    ULN64       ref    = e->Reference & NTFS_REF_MASK;
    const char *colour = ansi[11];

    if (ref != mft)
    {
      BOOL known = FALSE;

      // The scan begins at slot 0, the record itself. A record named by several elements is thus
      // entered once and later displayed once.
      for (ULONG i = 0; (i < *count) && !known; i++)
      {
        known = (related[i] == ref);
      }
      if (!known && (*count < NTFS_RELATED_MAX))
      {
        related[(*count)++] = ref;
      }
      // The last reference to another record wins as the extra navigation target.
      nav.xtra = qrnNtfsMft2Lsn(ref);
      colour   = ansi[14];
    }
    (void)qrnNtfsShowAttrType("        Attr ", e->Type, ansi[10], " ");
    OvPrint("Id:%s%4X   %s", colour, (USHORT)e->Ident, ansi[OV_ANSI_RESET]);
    qrnX10("MFT: ", ref, colour, " ");
    // A name that would run past its own element is treated like a missing one.
    if ((e->NameLength != 0) && (sizeof(A_ATTRELEM) + 2ULL * e->NameLength <= len))
    {
      char name[300];

      (void)OvNameText(name, sizeof(name), (const BYTE *)e + sizeof(A_ATTRELEM), e->NameLength, OV_NAME_UTF16LE);
      OvPrint("Name : %s%s%s\n", ansi[13], name, ansi[OV_ANSI_RESET]);
    }
    else
    {
      OvPrint("Name : -unnamed-\n");
    }
    off += len;
  }
  OvFreeMemory(list);
}

static ULONG ntMftFile(ULN64 psn, ULN64 lsn, const BYTE *sector)
{
  // The header fields are printed first, then the fixup is applied, then the attributes are
  // walked. The walk needs the repaired record, because on disk the last two bytes of each unit
  // hold the generation number in place of the data.
  ULONG  bytes = ntMftBytes();
  BYTE  *rec   = ntReadRecord(psn, sector, ntfs->MftRecSize);
  ULONG  rc    = rc_ok;
  char   text[QRN_MAXPATH];

  if (rec == nullptr)
  {
    return rc_alloc_error;
  }
  S_MFTFILE *f   = (S_MFTFILE *)rec;
  ULN64      mft = qrnNtfsLsn2Mft(lsn);
  ULN64      related[NTFS_RELATED_MAX];
  ULONG      count = 0;

  // The next record is the default target. The name, list and index handlers called below may set
  // better ones.
  nav.down = nav.xtra = nav.this_ + ntfs->MftRecSize;
  related[count++] = mft;
  OvPrint("%s", qrntrX10(ntFresh(text), "Calculated MFT nr : ", mft, ansi[11], ""));
  OvPrint("%ssequence nr : 0x%4.4X  Nr of hard-links  : %6u\n", "  ", (USHORT)f->Sequence, (USHORT)f->Links);
  // Zero means this is a base record. An extension record names its base here, and its full path
  // is then looked up through that base.
  ULN64 base = f->BaseRef & NTFS_REF_MASK;

  if (base != 0)
  {
    OvPrint("%s", qrntrX10(ntFresh(text), "BaseRecord MFT nr : ", base, ansi[14], ""));
    OvPrint("%ssequence nr : 0x%4.4hx\n", "  ", (USHORT)(f->BaseRef >> 48));
    nav.up = nav.xtra = qrnNtfsMft2Lsn(base);
  }
  ntFixupLine(rec);
  OvPrint("Offset 1st Attrib : 0x%4.4X   Actual length : 0x%4.4X  Allocated length  : 0x%4.4X\n", (USHORT)f->FirstAttr,
          (ULONG)f->Used, (ULONG)f->Allocated);
  OvPrint("MFT rec is in-use : %s MFT for : %s\n", (f->Flags & NTFS_FILE_INUSE) ? "Yes,   regular" : "No,    deleted",
          (f->Flags & NTFS_FILE_DIR) ? "Directory" : "File");
  OvPrint("Logfile sequence# : 0x%16.16llX%11.11sNext attribute Id : 0x%2.2hx\n", (unsigned long long)f->LogLsn, "",
          (USHORT)f->NextAttrId);
  if (base != 0)
  {
    text[0] = 0;
    (void)qrnNtfsFindRootMft(qrnNtfsMft2Lsn(base), FALSE, FALSE, 0, text, nullptr);
    char shown[QRN_MAXPATH * 3];

    OvPrint("Base-MFT fullpath : %s%s%s\n", ansi[14], OvNameText(shown, sizeof(shown), text, strlen(text), OV_NAME_UTF8),
            ansi[OV_ANSI_RESET]);
  }
  ULONG fix = qrnNtfsFixupStructure(rec, ntfs->MftRecSize);

  // A failed fixup changes the return code but does not stop the display. Codes other than
  // rc_invalid_data carry the failing sector plus one, hence the subtraction.
  if (fix != rc_ok)
  {
    OvPrint("%sError in fixup%s at : MFT sector: %u \n", ansi[12], ansi[OV_ANSI_RESET],
            (fix == rc_invalid_data) ? 0 : fix - 1);
    rc = rc_invalid_data;
  }
  if (f->Flags & NTFS_FILE_DIR)
  {
    // Kept for ntIndxBlock, which falls back on it when an index block has no entry that names its
    // directory.
    ntfs->LastDirMft = mft;
  }
  BOOL  namesOnly = ntOptNo('v');
  ULONG off       = f->FirstAttr;

  for (ULONG n = 0; (n < NTFS_ATTR_WALK) && !OvAbort(); n++)
  {
    // ntNextAttr moves off on to the following attribute, so the start of this one is saved first.
    ULONG            at = off;
    const S_MFTATTR *a  = ntNextAttr(rec, bytes, &off);

    if (a == nullptr)
    {
      break;
    }
    // The walk steps by the low 16 bits of the length and keeps that much
    // inside the record; everything below stays within it too.
    ULONG alen = off - at;

    // This filter comes before the check for illegal types, so with -v- such an attribute is
    // skipped and does not end the walk.
    if (namesOnly && (a->Type != NTFS_A_NAME))
    {
      continue;
    }
    if (a->Type > NTFS_ATTR_ANY)
    {
      OvPrint("\nIllegal attribute type 0x%8.8x at offset %4.4hx!  Aborting display ...\n", (ULONG)a->Type,
              (USHORT)at);
      rc = rc_invalid_data;
      break;
    }
    (void)qrnNtfsShowAttrType("   Attribute ", a->Type, ansi[3], " Id:");
    OvPrint("%s%4X   %s%s %s", ansi[11], (USHORT)a->Ident, a->NonResident ? ansi[10] : ansi[2],
            a->NonResident ? "External" : "Resident", ansi[OV_ANSI_RESET]);
    const S_NONRES   *nr = (const S_NONRES *)a;
    const S_RESIDENT *r  = (const S_RESIDENT *)a;
    // The resident and non-resident headers differ in size, and no field beyond the common part
    // may be read until the matching one fits.
    BOOL              fits = a->NonResident ? (alen >= sizeof(S_NONRES)) : (alen >= sizeof(S_RESIDENT));

    if (!fits)
    {
      OvPrint("\n");
      continue;
    }
    if (a->NonResident)
    {
      OvPrint("%s\n", qrntrSz64Byte(ntFresh(text), "", nr->DataSize, ""));
    }
    else
    {
      OvPrint("at: 0x%4.4X Size%6u Dec%s\n", (USHORT)(at + r->ValueOffset), (ULONG)r->ValueLength, "");
    }
    // The unit is a power of two: a value of 4 gives 16 clusters. The limit of 32 keeps the shift
    // below defined.
    if (a->NonResident && (nr->CompUnit != 0) && (nr->CompUnit < 32))
    {
      OvPrint("   Compr-Unitsize : 0x%4.4hx     = 2^%hu or %u clusters\n", (USHORT)nr->CompUnit, (USHORT)nr->CompUnit,
              1U << nr->CompUnit);
    }
    if (a->Flags != 0)
    {
      OvPrint("  attribute flags : %s%s%s%s%s\n", ansi[14], (a->Flags & 0x0001) ? "Compressed " : "",
              (a->Flags & 0x4000) ? "Encrypted " : "", (a->Flags & 0x8000) ? "Sparse " : "", ansi[OV_ANSI_RESET]);
    }
    if ((a->NameLength != 0) && ((ULN64)a->NameOffset + 2ULL * a->NameLength <= alen))
    {
      (void)OvNameText(text, sizeof(text), (const BYTE *)a + a->NameOffset, a->NameLength, OV_NAME_UTF16LE);
      OvPrint("   attribute name : %s%s%s\n", ansi[13], text, ansi[OV_ANSI_RESET]);
    }
    if (a->NonResident)
    {
      char dotted[64];
      char size[64];

      OvPrint("   Cluster LCN's  : 0x%llx - 0x%llx\n", (unsigned long long)nr->FirstVcn, (unsigned long long)nr->LastVcn);
      OvPrint("%s = %s bytes\n", qrntrSz64Byte(ntFresh(size), "  Allocated size  : ", nr->AllocSize, ""),
              qrntrUllDot20(ntFresh(dotted), "", nr->AllocSize, ""));
      OvPrint("%s = %s bytes\n",
              qrntrSz64Byte(ntFresh(size), (nr->InitSize == nr->DataSize) ? "    Reported size : " : "  Compressed size : ",
                            nr->InitSize, ""),
              qrntrUllDot20(ntFresh(dotted), "", nr->InitSize, ""));
      // An attribute at 0x100 with length 0x48 and run offset 0x40 has its runlist at 0x140, with
      // at most 8 bytes. A run offset past the attribute gives length 0.
      ULONG runAt  = at + nr->RunOffset;
      ULONG maxLen = (alen > nr->RunOffset) ? alen - nr->RunOffset : 0;

      OvPrint("   Runlist offset : 0x%4.4hx Max-Length : 0x%4.4hx = %hu bytes     Runlist:\n", (USHORT)runAt,
              (USHORT)maxLen, (USHORT)maxLen);
      if (runAt < bytes)
      {
        OvDisplayHex("", rec + runAt, (maxLen > bytes - runAt) ? bytes - runAt : maxLen, runAt);
      }
      OvPrint("\n");
      (void)qrnNtfsSpDisplay(rec, a->Type, a->Ident);
    }
    else
    {
      if (a->Type == NTFS_A_DATA)
      {
        OvPrint("%s : %sPossible%s   (Resident, always OK)\n",
                (f->Flags & NTFS_FILE_INUSE) ? "Saveto cmd (copy)" : "Undelete filedata", ansi[10],
                ansi[OV_ANSI_RESET]);
      }
      // This guards all the value handlers. The sum is made in 64 bits, so a huge length from disk
      // cannot wrap round and pass.
      if ((ULN64)at + r->ValueOffset + r->ValueLength <= bytes)
      {
        ntValuePart(lsn, mft, rec, r);
      }
    }
    // Stands outside the resident branch so that an external list is followed too.
    if (a->Type == NTFS_A_LIST)
    {
      ntAttributList(rec, a, mft, related, &count);
    }
  }
  // The related displays need just the collected record numbers, so the buffer can go before they
  // start.
  OvFreeMemory(rec);
  // Displaying a related record comes back into this function. Without the flag, records that name
  // each other through their lists would start each other's displays without end.
  if (!ntInAutoDisplay && !namesOnly)
  {
    ULN64 down = nav.down;

    ntInAutoDisplay = TRUE;
    // Slot 0 is the record just shown.
    for (ULONG i = 1; (i < count) && !OvAbort(); i++)
    {
      BYTE st = 0;

      qrnX10("\nAutomatic display : Related MFT record nr  : ", related[i], ansi[14], "\n");
      (void)qrnReadAnDisplay(qrnNtfsMft2Lsn(related[i]), 0, &st);
      // The nested display sets its own targets, so "down" is put back to the one for this record.
      nav.down = down;
    }
    ntInAutoDisplay = FALSE;
  }
  return rc;
}

// Serves both the index root in a FILE record and the entries of an INDX block. One entry can give
// two numbered items, first its child block and then its file, and lines counts both.
ULONG qrnNtfsDirEntries(ULN64 dirMft, const BYTE *first, const BYTE *end, BOOL header)
{
  ULONG lines = 0;
  BOOL  list  = !ntOptNo('l');
  char  text[QRN_MAXPATH];

  if (header)
  {
    OvPrint("\n%s\n%s", ntfsDirHeaderText, ntfsDirHeaderLine);
  }
  OvPrint("\n");
  if (list)
  {
    (void)qrnInitList(0, "-f -P", "-d");
  }
  dirMft &= NTFS_REF_MASK;
  for (const BYTE *p = first; (p + sizeof(S_INDXENTRY) <= end) && !OvAbort();)
  {
    const S_INDXENTRY *e   = (const S_INDXENTRY *)p;
    ULONG              len = e->Length;

    // The entry must cover its own header and end inside the range given. This also rules out a
    // zero step at the bottom of the loop.
    if ((len < sizeof(S_INDXENTRY)) || (len > (ULONG)(end - p)))
    {
      break;
    }
    // An entry with a child block keeps that block's number in its last 8 bytes, so 16 bytes of
    // header plus 8 are the least it can have.
    if ((e->Flags & NTFS_IE_SUBNODE) && (len >= 24))
    {
      ULN64 vcn = qrnLe32(p + len - 8);
      ULN64 lsn = qrnNtfsBtree2Lsn(dirMft, vcn);

      OvPrint(".%5.5u %s --", lines, qrntrX10(ntFresh(text), "", lsn, (lines == 0) ? ansi[10] : nullptr, ""));
      OvPrint(" Btree - ordinal: %s%u%s\n", ansi[13], (ULONG)vcn, ansi[OV_ANSI_RESET]);
      // The first item listed, whether child block or file, becomes the "down" target.
      if (lines == 0)
      {
        nav.down = lsn;
      }
      if (list)
      {
        (void)qrnAdd2List(lsn, 0);
      }
      lines++;
    }
    // An end entry has no name and is 16 bytes long, or 24 with a child pointer, so it is passed
    // over here.
    if ((len > 32) && (sizeof(S_INDXENTRY) + sizeof(S_FILENAME) <= len))
    {
      const S_FILENAME *fn    = (const S_FILENAME *)(p + sizeof(S_INDXENTRY));
      ULN64             mft   = e->Reference & NTFS_REF_MASK;
      ULN64             lsn   = qrnNtfsMft2Lsn(mft);
      BOOL              odd   = (lines % 2) != 0;
      const char       *lc    = ansi[odd ? 63 : 7];
      char              t[64];
      // " -bad-" stays when the file's own record cannot be read, while " noatt" marks a standard
      // information value that is missing or too short.
      char              attr[16] = " -bad-";
      ULONG             size = 0;
      BYTE             *std  = nullptr;

      if (qrnNtfsMftLsnAttrData(lsn, NTFS_A_STDINFO, NTFS_ID_ANY, nullptr, 512, &size, &std) == rc_ok)
      {
        if ((std != nullptr) && (size >= 40))
        {
          char fat[16];

          snprintf(attr, sizeof(attr), " %s", qrntrFatAttrib(ntFresh(fat), (BYTE)qrnLe32(std + 32)));
        }
        else
        {
          snprintf(attr, sizeof(attr), " noatt");
        }
      }
      OvFreeMemory(std);
      // 0xDA here and the \304 and \301 escapes below are line-drawing characters of code page
      // 437, which tie the two output lines of an entry together.
      OvPrint("%s.%5.5u%c%s", lc, lines, (char)0xDA,
              qrntrX10(ntFresh(text), "", lsn, (lines == 0) ? ansi[10] : lc, ""));
      OvPrint(" %s%s", qrnNtfsTime2str(fn->Times, t), attr);
      if (memcmp(fn->Times + 8, fn->Times, 8) != 0)
      {
        OvPrint(" %s", qrnNtfsTime2str(fn->Times + 8, t));
      }
      else
      {
        // Blanks as wide as the time keep the later columns in place when the file was not
        // modified after creation.
        OvPrint("%20s", "");
      }
      if ((fn->DataSize != 0) || (fn->AllocSize != 0))
      {
        OvPrint("%s", qrntrUllDot20(ntFresh(text), "", fn->DataSize, ""));
      }
      else
      {
        OvPrint("%22s", "");
      }
      OvPrint("%9llx%s\n%s", (unsigned long long)mft, ansi[OV_ANSI_CLREOL], lc);
      if (memcmp(fn->Times + 24, fn->Times, 8) == 0)
      {
        OvPrint(" \304\304\304\304\304\301\304\304%28.28s", "");
      }
      else
      {
        OvPrint(" \304\304\304\304\304\301\304\304%saccessed%s%s %s", ansi[odd ? 56 : 8], ansi[OV_ANSI_RESET], lc,
                qrnNtfsTime2str(fn->Times + 24, t));
      }
      text[0] = 0;
      if (sizeof(S_INDXENTRY) + sizeof(S_FILENAME) + 2ULL * fn->NameLength <= len)
      {
        (void)OvNameText(text, sizeof(text), p + sizeof(S_INDXENTRY) + sizeof(S_FILENAME), fn->NameLength,
                         OV_NAME_UTF16LE);
      }
      OvPrint("%7s%s%s%s%s%s\n", "", ansi[odd ? 62 : 14], text, ansi[odd ? 55 : 7], ansi[OV_ANSI_CLREOL],
              ansi[OV_ANSI_RESET]);
      if (lines == 0)
      {
        nav.down = lsn;
      }
      if (list)
      {
        // The tag lets a later path search pick this name among the hard links of the record. A
        // name that does not fit in the entry is never read, and 0 is stored in its place.
        BOOL named = (sizeof(S_INDXENTRY) + sizeof(S_FILENAME) + 2ULL * fn->NameLength <= len);

        (void)qrnAdd2List(lsn, named ? qrnNtfsNameTag(fn) : 0);
      }
      lines++;
    }
    // Tested after the output because the last entry can still carry a child block that must be
    // listed.
    if ((len <= 20) || (e->Flags & NTFS_IE_LAST))
    {
      break;
    }
    p += len;
  }
  if (header && (lines > 12))
  {
    // Long listings repeat the heads below, with the rule first so that it again lies next to the
    // entries.
    OvPrint("%s\n%s\n", ntfsDirHeaderLine, ntfsDirHeaderText);
  }
  return lines;
}

static ULONG ntIndxBlock(ULN64 psn, BYTE type, const BYTE *sector)
{
  ULONG bytes = (ULONG)ntfs->DirRecSize * ntBps();
  BYTE *rec   = ntReadRecord(psn, sector, ntfs->DirRecSize);
  ULONG rc    = rc_ok;
  char  path[QRN_MAXPATH];

  if (rec == nullptr)
  {
    return rc_alloc_error;
  }
  const S_DIRINDX *x = (const S_DIRINDX *)rec;

  OvPrint("INDX Header size  : 0x%4.4X   Bytes in use  : 0x%4.4x  Total nr of bytes : 0x%4.4x\n",
          (ULONG)x->EntryOffset, (ULONG)x->EntryUsed, (ULONG)x->EntryAlloc);
  OvPrint("Header field nr 1 : 0x%4.4hx   Header field2 : 0x%4.4hx  Header field nr 3 : 0x%x\n", (USHORT)x->Field1,
          (USHORT)x->Field2, (ULONG)x->Field3);
  ntFixupLine(rec);
  // Must come before the entries are read, since they may span the ends of units where the fixup
  // puts back the real bytes. After an error the listing still goes on, with rc_st_mismatch
  // returned.
  ULONG fix = qrnNtfsFixupStructure(rec, ntfs->DirRecSize);

  if (fix != rc_ok)
  {
    OvPrint("Error in fixup for INDX structure at sector: %u\n", (fix == rc_invalid_data) ? 0 : fix - 1);
    rc = rc_st_mismatch;
  }
  if (type == ST_NTSDH)
  {
    OvPrint("Part of index for : Security data, SDH\n");
  }
  else if (type == ST_NTSII)
  {
    OvPrint("Part of index for : Security data, SII\n");
  }
  else
  {
    // The offsets in the index header count from that header, which starts at byte 24. An entry
    // offset of 0x28 thus means byte 64 of the block.
    ULN64        first = 24 + (ULN64)x->EntryOffset;
    ULN64        end   = 24 + (ULN64)x->EntryUsed;
    ULN64        dir   = ntfs->LastDirMft;

    // The used size comes from disk and may exceed the block, so the listing is cut at the
    // buffer's end.
    if (end > bytes)
    {
      end = bytes;
    }
    if (first + sizeof(S_INDXENTRY) <= end)
    {
      const S_INDXENTRY *e = (const S_INDXENTRY *)(rec + first);

      // A file name value begins with its parent's reference, so the first named entry tells the
      // directory. A shorter first entry is a bare end entry, and the directory last displayed is
      // taken as a guess.
      if ((e->Length < 33) || (first + sizeof(S_INDXENTRY) + 8 > end))
      {
        OvPrint("Guessed directory : ");
      }
      else
      {
        OvPrint("Part of directory : ");
        dir = qrnLe64(rec + first + sizeof(S_INDXENTRY)) & NTFS_REF_MASK;
      }
      path[0] = 0;
      (void)qrnNtfsFindRootMft(qrnNtfsMft2Lsn(dir), FALSE, FALSE, 0, path, nullptr);
      char shown[QRN_MAXPATH * 3];

      OvPrint("%s%s%s\n", ansi[14], OvNameText(shown, sizeof(shown), path, strlen(path), OV_NAME_UTF8), ansi[OV_ANSI_RESET]);
      (void)qrnNtfsDirEntries(dir, rec + first, rec + end, TRUE);
    }
  }
  OvFreeMemory(rec);
  return rc;
}

static ULONG ntLogRestart(ULN64 psn, const BYTE *sector)
{
  ULONG sectors = (ntfs->DirRecSize > 1) ? ntfs->DirRecSize : 1;
  BYTE *rec     = ntReadRecord(psn, sector, sectors);
  ULONG rc      = rc_ok;

  if (rec == nullptr)
  {
    return rc_alloc_error;
  }
  const S_MSHEAD *h   = (const S_MSHEAD *)rec;
  USHORT          gen = ((ULONG)h->FixupOffset + 2 <= NTFS_UNIT) ? qrnLe16(rec + h->FixupOffset) : 0;

  OvPrint("Fixup-list offset : %4.4X   ", (USHORT)h->FixupOffset);
  OvPrint("Nr of fixup areas : %4u  ", (h->FixupCount != 0) ? h->FixupCount - 1 : 0);
  OvPrint("Nr of generations : %4.4x\n", gen);
  // The page counts 512-byte units; only the sectors read take part.
  ULONG units = (sectors * ntBps()) / NTFS_UNIT;
  // At most 8 units, 4096 bytes, are fixed up, and the result is turned back into sectors: 8
  // sectors of 512 bytes, or 1 of 4096.
  ULONG fix   = qrnNtfsFixupStructure(rec, ((units < 8) ? units : 8) * NTFS_UNIT / ntBps());

  if (fix != rc_ok)
  {
    OvPrint("Error in fixup for RSTR structure at sector: %u\n", (fix == rc_invalid_data) ? 0 : fix - 1);
    rc = rc_st_mismatch;
  }
  OvPrint("System page size  : 0x%8.8x =%5u bytes\n", qrnLe32(rec + 16), qrnLe32(rec + 16));
  OvPrint("LogRec page size  : 0x%8.8x =%5u bytes\n", qrnLe32(rec + 20), qrnLe32(rec + 20));
  OvPrint("LogFile version   : %hu.%hu\n", qrnLe16(rec + 28), qrnLe16(rec + 30));
  USHORT ra = qrnLe16(rec + 24);

  // The restart area's offset comes from disk. Its 16 bytes used below must lie in the first
  // sector.
  if ((ULN64)ra + 16 <= ntBps())
  {
    const BYTE *a = rec + ra;
    USHORT      freeList = qrnLe16(a + 10);
    USHORT      usedList = qrnLe16(a + 12);

    qrnNtfsLraFlags(qrnLe16(a + 14));
    OvPrint("# Client records  : %hu\n", qrnLe16(a + 8));
    // 0xFFFF is the end mark of a client list, so as the list head it means the list is empty.
    OvPrint("# in the FreeList : 0x%4.4hx     = %hu %s\n", freeList, freeList, (freeList == 0xFFFF) ? "(empty)" : "");
    OvPrint("# in the UsedList : 0x%4.4hx     = %hu %s\n", usedList, usedList, (usedList == 0xFFFF) ? "(empty)" : "");
  }
  OvFreeMemory(rec);
  return rc;
}

ULONG qrnNtfsSectorContents(ULN64 psn, ULN64, char *type, void *sector)
{
  BYTE  st  = (BYTE)*type;
  ULN64 lsn = qrnDispPsn2Lsn(psn);
  ULONG rc;

  ENTER();
  switch (st)
  {
    // In-use, deleted, empty and extension records share one layout, so a single display covers
    // them and reads their state from the record's flags.
    case ST_MFTFILE: case ST_MFTDIR: case ST_MFTSECF: case ST_MFTSECD:
    case ST_MFTDELF: case ST_MFTDELD: case ST_MFTEMPT: case ST_MFGHOST:
      rc = ntMftFile(psn, lsn, (const BYTE *)sector);
      break;
    case ST_NTDIR: case ST_NTSDH: case ST_NTSII:
      rc = ntIndxBlock(psn, st, (const BYTE *)sector);
      break;
    case ST_LOGRSTR:
      rc = ntLogRestart(psn, (const BYTE *)sector);
      break;
    default:
      // Tells the caller that this sector type has no display here.
      rc = rc_pending;
      break;
  }
  RETURN(rc);
}
