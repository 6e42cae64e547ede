// HFS+ sector identification and the volume-header view, which the
// sector list shows without the mode.
#include "fs/hfs/hfs_mode.h"

#include "lib/memory.h"
#include "lib/print.h"
#include "store/anchor.h"
#include "store/readdisplay.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/sspace.h"

#include <cstring>
#include <ctime>

namespace
{
// The link test comes before the kind, so a node with either link at 0xFFFFFFFF counts as unused
// whatever else it holds. A zero-filled sector has kind 0, height 0 and no records, and the
// default case makes it unused too rather than an index node.
BYTE nodeType(const BYTE *s)
{
  const S_HFS_NODE *n = (const S_HFS_NODE *)s;

  if ((n->fLink == 0xFFFFFFFF) || (n->bLink == 0xFFFFFFFF))
  {
    return ST_HFS_UNUSED;
  }
  switch (n->kind)
  {
    case 2:  return ST_HFS_MAP;
    case 1:  return ST_HFS_HEADER;
    case -1: return ST_HFS_LEAF;
    default: return ((n->height != 0) && (n->numRecords != 0)) ? ST_HFS_INDEX : ST_HFS_UNUSED;
  }
}

}  // namespace

// The slot keeps its old value when the node has no sector, so a failed lookup never puts
// QRN_NO_LSN into the navigation state.
void qrnHfsNavTo(ULN64 *slot, ULONG node)
{
  ULN64 lsn = qrnHfsNode2Lsn(node);

  if (lsn != QRN_NO_LSN)
  {
    *slot = lsn;
  }
}
// Works in two passes: the bytes alone give 's', 'S' or 'H', then the position can override that.
// Only a sector that is no header and lies outside the catalog yields rc_pending.
ULONG qrnHfsIdent(ULN64 lsn, ULN64, char *type, void *sector)
{
  const BYTE *s = (const BYTE *)sector;

  // With sectors of 2048 bytes or more the header can sit inside a sector instead of at its start,
  // hence the second test at HFS_SUPER_OFFSET.
  if (qrnHfsValidHeader(s))
  {
    *type = 's';
  }
  else if ((qrnHfsBps() >= 2048) && qrnHfsValidHeader(s + HFS_SUPER_OFFSET))
  {
    *type = 'S';
  }
  else
  {
    *type = 'H';
  }
  // Position wins over content: inside the catalog even a sector that resembles a volume header
  // gets a node type. Before the catalog is loaded qrnHfsLsn2Node gives HFS_NO_NODE and this step
  // is skipped.
  if (qrnHfsLsn2Node(lsn) != HFS_NO_NODE)
  {
    *type = (char)nodeType(s);
    return rc_ok;
  }
  return (*type == 'H') ? rc_pending : rc_ok;
}

static void hfsPrintDateTime(const char *label, ULONG v)
{
  char text[64] = "Never";

  if (v != 0)
  {
    // The subtraction is done in signed 64 bits, so a value below HFS_EPOCH_DIFF becomes a
    // negative time instead of wrapping to a far future date.
    time_t     t  = (time_t)((LLONG)v - (LLONG)HFS_EPOCH_DIFF);
    struct tm  tm = {};

    if (localtime_r(&t, &tm) != nullptr)
    {
      strftime(text, sizeof(text), "%a %b %d %H:%M:%S %Y", &tm);
    }
  }
  OvPrint("%s0x%8.8x = %-24.24s\n", label, (unsigned)v, text);
}

// Bit 2 of flags (value 4) adds QRN_SSD_DOWN to the extent display and value 2 adds
// QRN_SSD_TRAILER; 0 gives the plain list. The sector count relies on hfs->sectPerBlock being set.
void qrnHfsPrintForkdata(const char *label, ULONG flags, const S_HFS_FORK *fork)
{
  qrnUllDot20(label, fork->logicalSize, " bytes,   ");
  qrnSz64Bps("Sectors : ", (ULN64)fork->totalBlocks * hfs->sectPerBlock, qrnHfsBps(), "\n");
  ULONG    chunks = 0;
  S_SPACE *space  = nullptr;

  if ((qrnHfsFork2Space(fork, &chunks, &space) == rc_ok) && (chunks != 0))
  {
    ULONG opt = QRN_SSD_HEADER | QRN_SSD_BLOCK;

    if (flags & 4)
    {
      opt |= QRN_SSD_DOWN;
    }
    if (flags & 2)
    {
      opt |= QRN_SSD_TRAILER;
    }
    (void)qrnSspaceDisplay(opt, chunks, space);
  }
  // Reached on every path; space is still null if the fork gave no extent list.
  OvFreeMemory(space);
}

// With navigate set this also changes shared state, namely hfs->autoParent and nav.down; without
// it the header is only printed.
void qrnHfsSuperBlock(const S_HFS_SUPER *s, BOOL navigate)
{
  USHORT      bps  = qrnHfsBps();
  ULONG       attr = s->attributes;
  ULONG       code = qrnBe32(s->lastMountedBy);
  const char *sig  = (memcmp(s->signature, "HX", 2) == 0) ? "HFS extended case sensitive\n"
                   : (memcmp(s->signature, "H+", 2) == 0) ? "HFS+, case insensitive\n"
                   : (memcmp(s->signature, "BD", 2) == 0) ? "Classic Apple HFS\n" : "Unknown/invalid signature!\n";
  const char *who  = (memcmp(s->lastMountedBy, "10.0", 4) == 0) ? "HFS+ Mac OS X, non journaled \n"
                   : (memcmp(s->lastMountedBy, "HFSJ", 4) == 0) ? "HFS+ Mac OS X, journaled\n"
                   : (memcmp(s->lastMountedBy, "FSK!", 4) == 0) ? "HFS+ Failed journal replay \n"
                   : (memcmp(s->lastMountedBy, "cerd", 4) == 0) ? "HFS+ as used in disk images?\n"
                   : "Unknown, or not supported!\n";
  char        four[5];

  for (int i = 0; i < 4; i++)
  {
    // Bytes outside printable ASCII become '.', so a damaged field cannot send control characters
    // to the terminal.
    BYTE c  = (BYTE)s->lastMountedBy[i];
    four[i] = ((c >= 0x20) && (c < 0x7F)) ? (char)c : '.';
  }
  four[4] = 0;
  OvPrint("HFS version value : 0x%4.4hx,      Sig: 0x%4.4hx = %s", (USHORT)s->version, qrnBe16(s->signature), sig);
  OvPrint("Last mounted   by : 0x%8.8x = %s%s%s        = %s", (unsigned)code, ansi[14], four, ansi[OV_ANSI_RESET], who);
  OvPrint("Volume attributes : 0x%8.8x = ", (unsigned)attr);
  if (attr != 0)
  {
    // Printed in table order, not bit order, each on a line of its own below the journal and mount
    // state.
    static const struct { ULONG bit; const char *text; } more[] =
    {
      {7, "+ Volume is locked by hardware"}, {9, "+ Volume has bad blocks spared"},
      {10, "+ Don't cache volume blocks (RAMdisk)"}, {11, "+ Boot volume is inconsistent"},
      {14, "+ Serious inconsistencies detected at runtime"}, {15, "+ Volume is locked by software"},
      {12, "+ Catalog Node ID's (CnID) are reused"},
    };

    if (attr & (1U << 13))
    {
      OvPrint("Has-Journal   ");
    }
    if (attr & (1U << 31))
    {
      OvPrint("Uses-NodeFix   ");
    }
    // Bit 8 set means a clean unmount. An attribute value of 0x2100 has bits 13 and 8 and prints
    // "Has-Journal   Unmounted (clean)"; 0x2000 prints the journal text and "Mounted  (dirty!)".
    OvPrint("%s", (attr & (1U << 8)) ? "Unmounted (clean)" : "Mounted  (dirty!)");
    for (const auto &m : more)
    {
      if (attr & (1U << m.bit))
      {
        OvPrint("\n%29s%s", "", m.text);
      }
    }
  }
  else
  {
    OvPrint("No attributes at all, unusual!");
  }
  OvPrint("\n");
  hfsPrintDateTime("Volume created on : ", s->createDate);
  hfsPrintDateTime("Last modified  on : ", s->modifyDate);
  hfsPrintDateTime("Last backed up on : ", s->backupDate);
  hfsPrintDateTime("Last checked   on : ", s->checkedDate);
  OvPrint("Number of files   : %10u   Directories : %10u   Next CnID  :  0x%8.8x\n", (unsigned)s->fileCount,
          (unsigned)s->folderCount, (unsigned)s->nextCatalogId);
  OvPrint("Size each  block  : %10u   Bytes\n", (unsigned)s->blockSize);
  OvPrint("Blocks on volume  : %10u,       ", (unsigned)s->totalBlocks);
  // The cast widens before multiplying: 0x20000000 blocks of 8 sectors are 2^32 sectors, which 32
  // bits would turn into 0.
  qrnSz64Bps("     Volume    size : ", (ULN64)s->totalBlocks * hfs->sectPerBlock, bps, "\n");
  OvPrint("Blocks still free : %10u,       ", (unsigned)s->freeBlocks);
  qrnSz64Bps("     Freespace size : ", (ULN64)s->freeBlocks * hfs->sectPerBlock, bps, "\n");
  qrnHfsPrintForkdata("\nBoot(loader) file : ", 0, &s->startupFile);
  qrnHfsPrintForkdata("\nAllocation bitmap : ", 0, &s->allocationFile);
  qrnHfsPrintForkdata("\nExtents    B-tree : ", 0, &s->extentsFile);
  qrnHfsPrintForkdata("\nAttributes B-tree : ", 0, &s->attributesFile);
  // The value 6 is 4 + 2, so only the catalog's extent list gets both the down link and the
  // trailer.
  qrnHfsPrintForkdata("\nCatalog    B-tree : ", navigate ? 6 : 0, &s->catalogFile);
  if (navigate)
  {
    // CnID 2 is the root folder, and node 0 is the first node of the catalog file, its B-tree
    // header.
    hfs->autoParent = 2;
    qrnHfsNavTo(&nav.down, 0);
  }
}

ULONG qrnHfsDisplaySuperBlock(const BYTE *sector)
{
  qrnHfsSuperBlock((const S_HFS_SUPER *)sector, FALSE);
  return rc_ok;
}
