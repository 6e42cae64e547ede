// HPFS structure displays: fnodes with their path and allocation, the
// allocation sectors, and the directory blocks with their entries.
#include "fs/hpfs/hpfs_dir.h"
#include "fs/hpfs/hpfs_file.h"
#include "fs/hpfs/hpfs_int.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/nametext.h"
#include "lib/print.h"
#include "partition/identify.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/guidtext.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/eainfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Prints one HPFS sector as text and leaves the LSNs worth visiting next in the shared nav record.
// qrnHpfsShowStructure picks the display by type letter. Fnodes and allocation sectors print their
// own header fields and then share hpRunTable for the B+tree slots, while a directory block is
// first completed to its four sectors and then walked entry by entry. nav.up takes the parent and
// nav.down the first structure or data below; the directory display also sets nav.xtra and, unless
// switched off, refills the sector list with the LSNs it prints.
const char hpfsDirHeaderText[] =
  " Nr    Fnode    Creation/LastAccess Attr. Modified / Filename     Filesize  EA's  Cp  Flag";
const char hpfsDirHeaderLine[] =
  " ===== ======== =================== ===== =================== =============== ==== ==== ==";

// Copies the bytes because the callers address slots and ACL fields by byte offset, which need not
// suit a ULONG's alignment. There is no byte swap, so the result relies on a little-endian host.
static ULONG get32(const BYTE *p)
{
  ULONG v;

  memcpy(&v, p, 4);
  return v;
}

// The run table of an fnode (8 leaf or 12 node slots) or an allocation
// sector; shown up to the entry that reaches the file length.
static void hpRunTable(const BYTE *entries, ULONG slots, BOOL node, ULONG length)
{
  ULONG shown   = 0;
  ULONG prevRel = 0;
  // Rounded up in 64 bits: hpAllocSec passes 0xFFFFFFFF as the length, and adding 511 to that in
  // 32 bits would wrap. Here it gives 0x800000 sectors.
  ULONG sectors = (ULONG)(((ULN64)length + HPFS_SECTOR - 1) / HPFS_SECTOR);

  OvPrint(node ? "\n RelSecNext AllocLSN  Allocated-size      " : "\n RelSector  Data-LSN Extent-size          ");
  OvPrint(node ? "\n ========== ========  ==============      " : "\n =========  ======== ===============      ");
  for (ULONG i = 0; i < slots; i++)
  {
    OvPrint("%s", (shown % 2 == 0) ? "\n" : "   ");
    shown++;
    if (node)
    {
      ULONG next = get32(entries + 8 * i), lsn = get32(entries + 8 * i + 4);

      // The closing subtree has no end of its own, so its size is worked out from the file length
      // and the end of the subtree before it. Slots behind this marker are not shown.
      if (next == 0xFFFFFFFF)
      {
        OvPrint("           %8.8X ", lsn);
        qrnUlSiz4("", (sectors >= prevRel) ? sectors - prevRel + 1 : 1, "");
        break;
      }
      OvPrint(" Rs %6.6X %8.8X ", next, lsn);
      // NextRel is where the following subtree starts, so a size is the distance from the previous
      // value: 0x10 followed by 0x30 prints 16 and then 32 sectors. A value that does not rise
      // yields no size.
      if (next > prevRel)
      {
        qrnUlSiz4("", next - prevRel, "");
      }
      else
      {
        OvPrint(" Unknown in Fnode");
      }
      prevRel = next;
    }
    else
    {
      ULONG rel = get32(entries + 12 * i), count = get32(entries + 12 * i + 4), lsn = get32(entries + 12 * i + 8);

      OvPrint(" Rs %6.6X %8.8X ", rel, lsn);
      qrnUlSiz4("", count, "");
      // With a length of 5000, a first run of 10 sectors at 0 covers 5120 bytes and ends the
      // table. The sum is widened so that damaged large values cannot wrap and end it early.
      if (((ULN64)rel + count) * HPFS_SECTOR >= length)
      {
        break;
      }
    }
  }
  OvPrint("\n");
}

// Prints the fnode's identity first, then either the top directory block or the file's allocation,
// and last the EAs and ACLs. The path comes from a search upward by qrnHpfsFindRootFnode, not from
// the sector itself.
static void hpFnodeSec(ULONG lsn, const BYTE *s)
{
  const S_FNODE *fn   = (const S_FNODE *)s;
  ULONG          len  = fn->NameLength;
  char           name[16];
  char           path[QRN_MAXPATH];
  ULONG          root = 0;
  BYTE           type = qrnIdentifySector(lsn, 0, s);

  char           shown[16 * 3 + 3];

  // The fnode holds at most 15 characters without a terminator, while NameLength counts the full
  // name and may be larger. The copy is therefore capped and terminated here.
  memcpy(name, fn->Name, (len < 15) ? len : 15);
  name[(len < 15) ? len : 15] = 0;
  OvPrint("Fnode Name string : %s%s%s\n", ansi[14], ((len == 0) && (fn->Parent == lsn)) ? "<empty>  = Root Directory"
                                          : OvNameText(shown, sizeof(shown), name, strlen(name), OV_NAME_OEM),
          ansi[OV_ANSI_RESET]);
  OvPrint("Full  name length : %u\n", len);
  (void)qrnHpfsFindRootFnode(lsn, FALSE, FALSE, path, sizeof(path), &root);
  char pathShown[QRN_MAXPATH * 3];

  OvPrint("Path from RootDIR : %s%s%s\n", ansi[14], OvNameText(pathShown, sizeof(pathShown), path, strlen(path), OV_NAME_OEM),
          ansi[OV_ANSI_RESET]);
  if (((const S_SPARE *)hpfs->spr)->Flags2 & HPFS_SP2_DASD)
  {
    OvPrint("First DASD alert  : %u %%\n", fn->DasdAlert);
    OvPrint("Delta DASD alert  : %u %%\n", fn->DasdDelta);
    qrnDec8("DASD limit (sect) : ", fn->DasdLimit, "\n");
    qrnDec8("DASD usage (sect) : ", fn->DasdUsage, "\n");
  }
  nav.up = fn->Parent;
  qrnX10("Parent Dir    LSN : ", fn->Parent, nullptr, "\n");
  OvPrint("Parent structure  : %s\n", (fn->Tree.Flags & HPFS_BT_FNODE) ? "Fnode" : "Dir Entry");
  const S_BTLEAF *leaf = (const S_BTLEAF *)fn->Entries;

  // A directory keeps its top block in the Lsn field of the first leaf slot (0x40 + 8 = 0x48) with
  // a run length of 0. A directory-flagged fnode with a nonzero length there is displayed like a
  // file.
  if ((fn->DirFlag == 1) && (leaf->Length == 0))
  {
    qrnX10("DirBlock     LSN : ", leaf->Lsn, nullptr, "\n");
    nav.down = leaf->Lsn;
  }
  else
  {
    // Judges the slot format by content, not by the header flag: a leaf list that starts at file
    // sector 0 has 0 in its first word, whereas a node has the nonzero end of its first subtree
    // there. A node found without its flag is reported as the real type, and the table and
    // nav.down follow this finding.
    BOOL  node  = get32(fn->Entries) != 0;
    ULONG total = 0, bad = 0, first = 0;

    OvPrint("Allocation type   : %s\n", (fn->Tree.Flags & HPFS_BT_NODE) ? "Node" : "Leaf");
    OvPrint("Free/used entries : %u / %u\n", fn->Tree.Free, fn->Tree.Used);
    if (!(fn->Tree.Flags & HPFS_BT_NODE) && node)
    {
      OvPrint("Real Alloc type   : %s\n", "Node");
    }
    qrnDec8("Valid FileLength  : ", fn->FileLength, " = ");
    qrnSizeBps("", (ULONG)(((ULN64)fn->FileLength + HPFS_SECTOR - 1) / HPFS_SECTOR), HPFS_SECTOR, "\n");
    OvPrint("%s : %u\n", node ? "AllocationSectors" : "Number of extents", fn->Tree.Used);
    ULONG rc = qrnHpfsFnodeCheckAlloc(s, "", (char)type, &total, &bad, &first);

    OvPrint("%s : ", (type == ST_FNODE) ? "Saveto cmd (copy)" : "Undelete filedata");
    if (rc == rc_psn_limit)
    {
      OvPrint("%sImpossible%s, sector nrs are too large!\n", ansi[12], ansi[OV_ANSI_RESET]);
    }
    else if (rc == rc_invalid_data)
    {
      OvPrint("%sUnreliable%s  ", ansi[12], ansi[OV_ANSI_RESET]);
      qrnDec8("failing sectors : ", bad, "\n");
    }
    else
    {
      OvPrint("%sPossible%s   (Allocation integrity is OK)\n", ansi[10], ansi[OV_ANSI_RESET]);
    }
    // Free and used slots are added, so the table is not cut short by a wrong used count. The caps
    // match the 96 bytes of Entries: 12 nodes of 8 bytes or 8 leaves of 12.
    ULONG slots = (ULONG)fn->Tree.Free + fn->Tree.Used;

    hpRunTable(fn->Entries, std::min<ULONG>(slots, node ? 12 : 8), node, fn->FileLength);
    // For a leaf, down leads to the first run's data, for a node to the first allocation sector.
    // With option X present, a node leaves nav.down as it was.
    if ((slots != 0) && (!node || (OvaGetOption(OVA_SEL_CURRENT, 'X') == nullptr)))
    {
      nav.down = node ? get32(fn->Entries + 4) : get32(fn->Entries + 8);
    }
  }
  OvPrint("External EA's     : %u", (ULONG)fn->EaExtSize);
  OvPrint(", LSN : 0x%8.8X\n", (ULONG)fn->EaExtLsn);
  OvPrint("External ACL's    : %u", (ULONG)fn->AclExtSize);
  OvPrint(", LSN : 0x%8.8X\n", (ULONG)fn->AclExtLsn);
  // The display walks the list as it lies in the fnode, not the gathered form.
  ULONG eaSize = qrnHpfsSizeEaFnode(lsn, s);

  // The internal list is displayed only when the fnode has neither external EAs nor external ACLs,
  // and the size is capped to the area inside the sector.
  if ((fn->AclExtSize == 0) && (fn->EaExtSize == 0) && (eaSize != 0))
  {
    qrnEaBlockDisplay("Internal EA's     : ", fn->Internal, std::min<ULONG>(eaSize, HPFS_INTERNAL));
  }
  if (fn->AclIntSize > HPFS_INTERNAL)
  {
    OvPrint("Size of internal ACL exceeds maximum length!\n");
  }
  else if (fn->AclIntSize != 0)
  {
    // The check above bounds the loop: 316 bytes hold at most 15 entries of 20 bytes, so the reads
    // stay inside Internal.
    ULONG n = fn->AclIntSize / 20;

    OvPrint("Internal ACl size : %4.4X = %u Dec for %d ACL entries\n", (ULONG)fn->AclIntSize, (ULONG)fn->AclIntSize,
            (int)n);
    for (ULONG i = 0; i < n; i++)
    {
      const BYTE *a = fn->Internal + 20 * i;

      OvPrint(" ACL entry nr: %2u : %8.8X  Uinf: %2.2X %2.2X %2.2X %2.2X  R: %8.8X %8.8X %8.8X\n", i, get32(a),
              a[4], a[5], a[6], a[7], get32(a + 8), get32(a + 12), get32(a + 16));
    }
  }
}

// Like the fnode's file branch, but the sector does not record the file length, so the run table
// cannot stop at the end of the file.
static void hpAllocSec(const BYTE *s)
{
  const S_ALLOC *a     = (const S_ALLOC *)s;
  // Compares the end of the first leaf with the start of the second: 0 + 0x20 against 0x20 fits a
  // leaf list without gaps. Node entries read this way rarely match, which exposes a node whose
  // flag is missing.
  BOOL           apart = get32(a->Entries) + get32(a->Entries + 4) != get32(a->Entries + 12);
  BOOL           node  = (a->Tree.Flags & HPFS_BT_NODE) || apart;

  OvPrint("This sector   LSN : 0x%8.8X\n", (ULONG)a->Self);
  nav.up = a->Parent;
  qrnX10("Parent        LSN : ", a->Parent, nullptr, "\n");
  // With a single used entry the second slot holds nothing to compare with, so the correction is
  // not printed.
  if (!(a->Tree.Flags & HPFS_BT_NODE) && apart && (a->Tree.Used > 1))
  {
    OvPrint("Real Alloc type   : %s\n", "Node");
  }
  OvPrint("Parent structure  : %s", (a->Tree.Flags & HPFS_BT_FNODE) ? "Fnode  " : "Dir Entry");
  OvPrint("  Alloc type : %s", (a->Tree.Flags & HPFS_BT_NODE) ? "Node" : "Leaf");
  OvPrint(" Nr of extents : %u\n", a->Tree.Used);
  // Both caps come to 480 bytes, which fits the 492 bytes of Entries even when the two counts are
  // damaged.
  ULONG slots = std::min<ULONG>((ULONG)a->Tree.Free + a->Tree.Used, node ? 60 : 40);

  hpRunTable(a->Entries, slots, node, 0xFFFFFFFF);
  nav.down = node ? get32(a->Entries + 4) : get32(a->Entries + 8);
}

// Takes the first sector from the caller's buffer and reads the other three itself, so the buffer
// needs to hold just one sector.
static void hpDirblock(ULONG lsn, BYTE *first)
{
  BYTE *block = (BYTE *)OvAllocMemory(HPFS_DIRBLOCK, HPFS_SECTOR);

  if (block == nullptr)
  {
    return;
  }
  memcpy(block, first, HPFS_SECTOR);
  if (qrntReadLsn(qrntGetDefaultStore(), lsn + 1, HPFS_DIRBLOCK - 1, block + HPFS_SECTOR) != rc_ok)
  {
    // If the rest cannot be read it is zeroed, and the entries in the first sector can still be
    // listed.
    memset(block + HPFS_SECTOR, 0, 3 * HPFS_SECTOR);
  }
  const S_DIRBL *d    = (const S_DIRBL *)block;
  // The list is filled by default; option l has to be given with a negative value to keep the
  // present list.
  BOOL           list = (OvaGetOption(OVA_SEL_CURRENT, 'l') == nullptr) || OvaOptionYes(OVA_SEL_CURRENT, 'l');

  nav.xtra = lsn;
  nav.up   = d->Parent;
  qrnX10("Parent        LSN : ", d->Parent, nullptr, "\n");
  OvPrint("Parent structure  : %s\n", (d->Change & 1) ? "Fnode" : "DirBlock");
  OvPrint("ChangeCount       : 0x%8.8X\n", (ULONG)d->Change);
  OvPrint("ThisBlock     LSN : 0x%8.8X\n", (ULONG)d->Self);
  OvPrint("%s\n%s\n", hpfsDirHeaderText, hpfsDirHeaderLine);
  if (list)
  {
    (void)qrnInitList(0, "-f -P", "-d");
  }
  // number rises once for each LSN printed, down pointers included, and so keeps step with the
  // LSNs added to the list. shown counts the named entries alone and drives the alternating
  // colours and the repeated header.
  ULONG number = 0, shown = 0;

  for (ULONG off = 0x14; (off < 2048) && !OvAbort(); )
  {
    const S_DIRENT *e = qrnHpfsEntryAt(block, off);

    if (e == nullptr)
    {
      break;
    }
    if (e->Flags & HPFS_DE_SPECIAL)
    {
      number = 0;
    }
    if (e->Flags & HPFS_DE_DOWN)
    {
      ULONG down = qrnHpfsEntryDown(e);

      OvPrint(".%5.5u %8.8X -- Btree ptr LSN --\n", number, down);
      if (list)
      {
        (void)qrnAdd2List(down, 0);
      }
      if (number == 0)
      {
        nav.down = down;
      }
      number++;
    }
    if (!(e->Flags & (HPFS_DE_SPECIAL | HPFS_DE_END)))
    {
      char created[128], modified[128] = "", accessed[128] = "", attr[16] = "", flags[16] = "", size[40] = "";
      char name[HPFS_NAME_MAX + 1];

      (void)qrnHpfsTime2str(e->Created, created);
      // Modified and accessed times stay blank when they equal the creation time, which keeps the
      // differing ones visible.
      if (e->Modified != e->Created)
      {
        (void)qrnHpfsTime2str(e->Modified, modified);
      }
      if (e->Accessed != e->Created)
      {
        (void)qrnHpfsTime2str(e->Accessed, accessed);
      }
      (void)qrntrFatAttrib(attr, e->Attributes);
      if (!(e->Attributes & 0x10))
      {
        (void)qrntrUllDot20(size, "", e->FileSize, "");
      }
      (void)qrntrHpfsAttrib(flags, e->Flags);
      // The name on disk is not terminated; in an entry with a down pointer other data follows it.
      memcpy(name, e->Name, e->NameLength);
      name[e->NameLength] = 0;
      // The mask keeps a damaged code-page index within 0 to 31, the slots that qrnHpfsSltCodePage
      // fills.
      OvPrint("%s%5u %8.8X %s %s %-19s %s %5s %4u %2.2X\n", ansi[(shown % 2) ? 11 : 7], number, (ULONG)e->Fnode,
              created, attr, modified, size, (e->EaSize != 0) ? "EA" : "", hpfs->cpvalue[e->CodePage & 31], e->Flags);
      char nameShown[(HPFS_NAME_MAX + 1) * 3];

      OvPrint("      %s%s %s %s%s\n", (accessed[0] != 0) ? "accessed " : "", accessed, flags,
              OvNameText(nameShown, sizeof(nameShown), name, e->NameLength, OV_NAME_OEM), ansi[OV_ANSI_RESET]);
      // The first LSN printed becomes down, whether it is a block below or an fnode. The second
      // replaces nav.xtra only if it is an fnode; otherwise that keeps this block's own LSN.
      if (number == 0)
      {
        nav.down = e->Fnode;
      }
      else if (number == 1)
      {
        nav.xtra = e->Fnode;
      }
      if (list)
      {
        (void)qrnAdd2List(e->Fnode, 0);
      }
      number++;
      shown++;
    }
    if (e->Flags & HPFS_DE_END)
    {
      break;
    }
    off += e->Length;
  }
  if (shown > 12)
  {
    OvPrint("%s\n%s\n", hpfsDirHeaderLine, hpfsDirHeaderText);
  }
  OvFreeMemory(block);
}

// Returns rc_pending for types without a display here, so a caller can tell that nothing was
// printed. rc_ok says that the type was handled, even if the sector's contents are damaged.
ULONG qrnHpfsShowStructure(ULONG lsn, BYTE type, BYTE *sector)
{
  switch (type)
  {
    case ST_FNODE: case ST_FNDIR: case ST_FNDDE: case ST_FNDDF: hpFnodeSec(lsn, sector); return rc_ok;
    case ST_ALLOC: case ST_ALDEL:                               hpAllocSec(sector);      return rc_ok;
    case ST_DIRBL:                                              hpDirblock(lsn, sector); return rc_ok;
    default:                                                    return rc_pending;
  }
}
