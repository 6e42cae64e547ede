// HFS+ sector identification and the decoded views: volume headers, the
// catalog header, index, leaf, map and unused nodes, and the explanation of
// one catalog record.  The views set the navigation so that up, down and
// extra walk the tree.
#include "fs/hfs/hfs_mode.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/identify.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/modecalls.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "partition/bootsec_display.h"
#include "partition/luks_cs_bmgr_display.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/sspace.h"
#include "tools/toolcolor.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <unordered_set>

namespace
{
BOOL optNo(ULONG code)
{
  return (OvaGetOption(OVA_SEL_CURRENT, code) != nullptr) && !OvaOptionYes(OVA_SEL_CURRENT, code);
}

BOOL optYes(ULONG code)
{
  return (OvaGetOption(OVA_SEL_CURRENT, code) != nullptr) && OvaOptionYes(OVA_SEL_CURRENT, code);
}

const char *hl(BOOL on)   { return on ? ansi[14] : ""; }
const char *rs(BOOL on)   { return on ? ansi[OV_ANSI_RESET] : ""; }

}  // namespace

ULONG qrnHfsStype(ULN64, ULN64, char *type, void *text)
{
  static const struct { char letter; const char *text; } names[] =
  {
    {'A', "Attributes B-tree"}, {'B', "Boot(loader) file"}, {'E', "Extents    B-tree"},
    {'F', "Catalog    Header"}, {'M', "Allocation Bitmap"}, {'c', "Catalog  (unused)"},
    {'f', "Catalog  LeafNode"}, {'i', "Catalog IndexNode"}, {'m', "Catalog   MapNode"},
  };

  if (*type == 'S')
  {
    strcpy((char *)text, "HFS boot+superblk");
    return rc_ok;
  }
  if (*type == 's')
  {
    strcpy((char *)text, "HFS+ superblock  ");
    return rc_ok;
  }
  char plain = (char)(*type & 0x7F);

  for (const auto &n : names)
  {
    if (n.letter == plain)
    {
      strcpy((char *)text, n.text);
      return rc_ok;
    }
  }
  return rc_pending;
}

void qrnHfsNodeDescr(ULN64 lsn, const BYTE *node, BOOL navigate)
{
  const S_HFS_NODE *n    = (const S_HFS_NODE *)node;
  const char       *kind = (n->kind == -1) ? "Leaf  " : (n->kind == 0) ? "Index " : (n->kind == 1) ? "Header"
                         : (n->kind == 2) ? "Map   " : "Bad!  ";

  OvPrint("%s%s%s Nodeheight :%3hhu #rec:%3hu  This-Node : 0x%8.8x  Next-Node  : 0x%s%8.8x%s  Prev:0x%s%8.8x%s\n",
          ansi[14], kind, ansi[OV_ANSI_RESET], n->height, (USHORT)n->numRecords, (unsigned)qrnHfsLsn2Node(lsn),
          hl(navigate), (unsigned)n->fLink, rs(navigate), hl(navigate), (unsigned)n->bLink,
          rs(navigate));
  if (navigate)
  {
    qrnHfsNavTo(&nav.down, n->fLink);
    qrnHfsNavTo(&nav.xtra, n->bLink);
  }
}

static void hfsCatHeader(ULN64 lsn, const BYTE *h)
{
  const S_HFS_BTHDR *t = hfsBtHeader(h);

  qrnHfsNodeDescr(lsn, h, FALSE);
  OvPrint("Catalog node size :%5hu bytes   Root Node : 0x%s%8.8x%s  CompareCase: %ssensitive\n", (USHORT)t->nodeSize,
          ansi[14], (unsigned)t->rootNode, ansi[OV_ANSI_RESET], (t->keyCompareType == HFS_CMP_FOLDING) ? "in" : "");
  OvPrint("  Cat Btree depth :%4hu levels   NodeCount : 0x%8.8x  Free nodes : 0x%8.8x  Used:0x%8.8x\n",
          (USHORT)t->treeDepth, (unsigned)t->totalNodes, (unsigned)t->freeNodes,
          (unsigned)(t->totalNodes - t->freeNodes));
  OvPrint("  Tree attributes : 0x%8.8x   LeafCount : 0x%8.8x  First Leaf : 0x%s%8.8x%s  Last:0x%s%8.8x%s\n",
          (unsigned)t->attributes, (unsigned)t->leafRecords, ansi[14], (unsigned)t->firstLeaf,
          ansi[OV_ANSI_RESET], ansi[14], (unsigned)t->lastLeaf, ansi[OV_ANSI_RESET]);
  OvPrint("\nStart of node usage bitmap, in the catalog file:\n");
  OvDisplayHex("", h + 248, 64, 248);
  qrnHfsNavTo(&nav.down, t->firstLeaf);
  qrnHfsNavTo(&nav.xtra, t->lastLeaf);
  qrnHfsNavTo(&nav.up, t->rootNode);
}

static void hfsCatUnused(ULN64 lsn, const BYTE *node, ULONG bytes)
{
  qrnHfsNodeDescr(lsn, node, TRUE);
  OvPrint("\nStart of node:\n");
  OvDisplayHex("", node, bytes, 0);
}

static const char *hfsCatRecType(short type)
{
  switch (type)
  {
    case HFS_FOLDER:        return "Folder";
    case HFS_FILE:          return "File  ";
    case HFS_FOLDER_THREAD: return "D-thrd";
    case HFS_FILE_THREAD:   return "F-thrd";
    default:                return "T-BAD-";
  }
}

static void hfsDirHeader(const char *lead, BOOL footer)
{
  const char *title = " %s Creation/LastAccess Attr Modified / Filename -> SymLink  Filesize   Resource-fork size\n";
  const char *sep   = " ==================== =================== ==== =================== ==================== "
                      "====================\n";

  if (footer)
  {
    OvPrint("%s", sep);
    OvPrint(title, lead);
  }
  else
  {
    OvPrint(title, lead);
    OvPrint("%s", sep);
  }
}

static void hfsThreadHeader(BOOL footer)
{
  const char *title = " Nr      rec# R-Type this CnID     Parent-CnID  Name\n";
  const char *sep   = " ======= ==== ====== ============= ============ ============\n";

  OvPrint("%s", footer ? sep : title);
  OvPrint("%s", footer ? title : sep);
}

static BOOL hfsIsLink(const BYTE *rec, const char *type, const char *creator)
{
  return (memcmp(rec + HFS_REC_TYPE, type, 4) == 0) && (memcmp(rec + HFS_REC_CREATOR, creator, 4) == 0);
}

// The two lines of a folder or file record; rec is its data, name its key's name.
static void hfsShowCatRecord(const BYTE *rec, const char *name, int color)
{
  short type = (short)qrnBe16(rec);
  char  date[128];
  char  size[64];

  OvPrint(" %s", qrnHfsTime2str(rec + HFS_REC_CREATED, date));
  BOOL link = FALSE;

  if (type == HFS_FILE)
  {
    link = hfsIsLink(rec, "slnk", "rhap");
    OvPrint("%s", link ? " Slnk" : hfsIsLink(rec, "hlnk", "hfs+") ? " Hlnk" : hfsIsLink(rec, "fdrp", "MACS") ? " Fdrp"
                                                                                                           : "     ");
  }
  else
  {
    OvPrint("     ");
  }
  if ((qrnBe32(rec + HFS_REC_MODIFIED) != 0) && (qrnBe32(rec + HFS_REC_MODIFIED) != qrnBe32(rec + HFS_REC_CREATED)))
  {
    OvPrint(" %s", qrnHfsTime2str(rec + HFS_REC_MODIFIED, date));
  }
  else
  {
    OvPrint("%20s", "");
  }
  if (type == HFS_FILE)
  {
    size[0] = 0;
    OvPrint("%s", qrntrUllDot20(size, " ", qrnBe64(rec + HFS_REC_DATAFORK), ""));
    if (qrnBe64(rec + HFS_REC_RSRCFORK) != 0)
    {
      size[0] = 0;
      OvPrint("%s", qrntrUllDot20(size, " ", qrnBe64(rec + HFS_REC_RSRCFORK), ""));
    }
  }
  OvPrint("%s\n", ansi[OV_ANSI_CLREOL]);
  OvPrint("          id %8x ", (unsigned)qrnBe32(rec + HFS_REC_CNID));
  if ((qrnBe32(rec + HFS_REC_ACCESSED) != 0) && (qrnBe32(rec + HFS_REC_ACCESSED) != qrnBe32(rec + HFS_REC_CREATED)))
  {
    OvPrint("%s", qrnHfsTime2str(rec + HFS_REC_ACCESSED, date));
  }
  else
  {
    OvPrint("%19s", "");
  }
  USHORT mode = qrnBe16(rec + HFS_REC_MODE) & 0777;

  if (mode != 0)
  {
    OvPrint("  %3o ", mode);
  }
  else
  {
    OvPrint("      ");
  }
  OvPrint("%s%s", ansi[(color == 0) ? 10 : 11], name);
  if (link)
  {
    char target[QRN_MAXPATH];

    (void)qrnHfsResolveSymLink(qrnHfsCl2Lsn(qrnBe32(rec + HFS_REC_DATAFORK + 16), 0, nullptr, nullptr), target);
    OvPrint("%*s -> %s", (strlen(name) <= 15) ? (int)(19 - strlen(name)) : 0, "", target);
  }
  OvPrint("%s%s\n", ansi[OV_ANSI_RESET], ansi[OV_ANSI_CLREOL]);
}

static void hfsCatIndexNode(ULN64 lsn)
{
  BYTE  t;
  BYTE *node = nullptr;
  ULONG psel = (ULONG)OvaOptionNum(OVA_SEL_CURRENT, 'p', "parent", 0);
  BOOL  list = !optNo('l');

  if (qrnHfsReadChkCatNode(lsn, &t, &node) != rc_ok)
  {
    return;
  }
  qrnHfsNodeDescr(lsn, node, TRUE);
  OvPrint("Freespace in node :%5hu bytes   Showing records for parent-folderID: 0x%8.8x\n",
          (USHORT)qrnHfsFreeBytes(node), (unsigned)psel);
  if (optYes('v'))
  {
    OvPrint("\nStart of Index node data:\n");
    OvDisplayHex("", node, 320, 0);
    OvPrint("\nEnd of node, indexes:\n");
    OvDisplayHex("", node + hfs->nodeSize - 192, 192, hfs->nodeSize - 192);
  }
  if (list)
  {
    (void)qrnInitList(0, "-w", "-d");
  }
  OvPrint("\n");
  ULONG count   = 0;
  ULONG records = qrnHfsNodeRecords(node);

  for (ULONG i = 0; i < records; i++)
  {
    ULONG k;
    ULONG d;
    ULONG room;
    char  name[HFS_NAME_TEXT];

    if (!qrnHfsRecord(node, i, &k, &d, &room) || (room < 4))
    {
      break;
    }
    ULONG parent = qrnBe32(node + k + 2);

    if ((psel == 0) || (psel == parent))
    {
      ULONG child = qrnBe32(node + d);

      OvPrint(".%7.7u %4hu Parent:0x%8.8x => Branch: 0x%8.8x name: '%s'\n", (unsigned)++count, (USHORT)i,
              (unsigned)parent, (unsigned)child, qrnHfsKeyNameText(node, k, name, sizeof(name)));
      ULN64 cl = qrnHfsNode2Lsn(child);

      if (list && (cl != QRN_NO_LSN))
      {
        (void)qrnAdd2List(cl, 0);
      }
    }
  }
  OvFreeMemory(node);
}

static BOOL hfsTypeSelected(ULONG rsel, short type)
{
  BOOL thread = (type == HFS_FOLDER_THREAD) || (type == HFS_FILE_THREAD);

  return (rsel == 0) || (rsel == (ULONG)type) || ((rsel == 5) && ((type == HFS_FOLDER) || (type == HFS_FILE))) ||
         ((rsel == 6) && thread);
}

static void hfsCatLeafNode(ULN64 lsn)
{
  ULONG rsel    = (ULONG)OvaOptionNum(OVA_SEL_CURRENT, 'r', "record type", 5);
  ULONG psel    = (ULONG)OvaOptionNum(OVA_SEL_CURRENT, 'p', "parent", hfs->autoParent);
  BOOL  list    = !optNo('l');
  BOOL  verbose = optYes('v');
  BOOL  follow  = (OvaGetOption(OVA_SEL_CURRENT, OVA_OPT_AUTO) != nullptr);
  BOOL  trace   = (OvaGetOption(OVA_SEL_CURRENT, OVA_OPT_TRACE) != nullptr);
  ULONG listed  = 0;
  BOOL  first   = TRUE;
  ULN64 at      = lsn;
  std::unordered_set<ULONG> seen;
  ULONG limit   = qrnHfsTotalNodes();

  if (list)
  {
    (void)qrnInitList(0, "-f -P", "-d");
  }
  // The chain ends at a node met before, or after as many nodes as the
  // catalog holds: a forward link back into the chain cannot loop.
  while (!OvAbort())
  {
    BYTE  t;
    BYTE *node = nullptr;
    ULONG self = qrnHfsLsn2Node(at);

    if ((self != HFS_NO_NODE) && !seen.insert(self).second)
    {
      break;
    }
    if ((qrnHfsReadChkCatNode(at, &t, &node) != rc_ok) || (t != ST_HFS_LEAF))
    {
      OvFreeMemory(node);
      break;
    }
    if (verbose)
    {
      OvPrint("\nStart of Leaf node data:\n");
      OvDisplayHex("", node, 320, 0);
      OvPrint("\nEnd of Leaf node, indexes:\n");
      OvDisplayHex("", node + hfs->nodeSize - 192, 192, hfs->nodeSize - 192);
    }
    ULONG records   = qrnHfsNodeRecords(node);
    BOOL  shownHead = FALSE;
    ULONG lastParent = 0;

    for (ULONG i = 0; i < records; i++)
    {
      ULONG       k;
      ULONG       d;
      ULONG       room;
      const BYTE *rec;
      short       type = qrnHfsNodeIdx2Rec(node, i, &rec);

      if ((type == 0) || !qrnHfsRecord(node, i, &k, &d, &room))
      {
        continue;
      }
      ULONG parent = qrnBe32(node + k + 2);

      lastParent = parent;
      if (((psel != 0) && (psel != parent)) || !hfsTypeSelected(rsel, type))
      {
        continue;
      }
      if (!shownHead && ((psel != 0) || first || trace))
      {
        const char *tail = (psel == 1) ? "LABEL" : (psel == 2) ? "ROOT" : (psel == 0) ? "ANY" : "";

        OvPrint("\n");
        qrnHfsNodeDescr(at, node, TRUE);
        OvPrint("Freespace in node :%5hu bytes   Showing records for parent-folderID: 0x%8.8x%s%s%s%s\n",
                (USHORT)qrnHfsFreeBytes(node), (unsigned)psel, (psel < 3) ? "  = " : "", ansi[14], tail,
                ansi[OV_ANSI_RESET]);
        if (!verbose)
        {
          OvPrint("\n");
          if ((rsel == 3) || (rsel == 4) || (rsel == 6))
          {
            hfsThreadHeader(FALSE);
          }
          else
          {
            hfsDirHeader("Nr    Folder/File ID", FALSE);
          }
        }
        shownHead = TRUE;
      }
      first = FALSE;
      if (list)
      {
        (void)qrnAdd2List(at, 0x8000 | i);
      }
      listed++;
      OvPrint("%s.%7.7u r%3.3hx %s ", ansi[(listed & 1) ? 10 : 11], (unsigned)listed, (USHORT)i,
              hfsCatRecType(type));
      char name[HFS_NAME_TEXT];
      BOOL thread = (type == HFS_FOLDER_THREAD) || (type == HFS_FILE_THREAD);

      if (thread)
      {
        (void)qrnHfsThreadNameText(node, i, name, sizeof(name));
      }
      else
      {
        (void)qrnHfsKeyNameText(node, k, name, sizeof(name));
      }
      if (thread || verbose)
      {
        OvPrint("id %8x %s", (unsigned)(thread ? parent : qrnBe32(rec + HFS_REC_CNID)), "");
        if (thread)
        {
          OvPrint("Fldr %8x", (unsigned)qrnBe32(rec + HFS_THR_PARENT));
        }
        else
        {
          OvPrint("%13s", "");
        }
        OvPrint(" %s%s %s%s%s\n", ansi[14], name, ansi[OV_ANSI_RESET], "", ansi[OV_ANSI_CLREOL]);
        if (verbose)
        {
          OvPrint("Record data:\n");
          OvDisplayHex("", rec, (room > 256) ? 256 : room, 0);
        }
      }
      else
      {
        hfsShowCatRecord(rec, name, (listed % 2 == 0) ? 0 : 3);
      }
    }
    ULONG next = ((const S_HFS_NODE *)node)->fLink;

    OvFreeMemory(node);
    if (!follow || ((psel != 0) && (listed != 0) && (lastParent != psel)) || (next == 0) ||
        (seen.size() >= limit) || ((at = qrnHfsNode2Lsn(next)) == QRN_NO_LSN))
    {
      break;
    }
  }
  if (listed == 0)
  {
    OvPrint("\nNo catalog records matching parent folder-ID %u = 0x%x\n", (unsigned)psel, (unsigned)psel);
  }
  else if ((listed >= 13) && !verbose)
  {
    if ((rsel == 3) || (rsel == 4) || (rsel == 6))
    {
      hfsThreadHeader(TRUE);
    }
    else
    {
      hfsDirHeader("Nr    Folder/File ID", TRUE);
    }
  }
}

ULONG qrnHfsSectorContents(ULN64 psn, ULN64, char *type, void *sector)
{
  const BYTE *s   = (const BYTE *)sector;
  ULN64       lsn = qrnDispPsn2Lsn(psn);
  BYTE       *node = nullptr;
  BYTE        t;

  switch ((BYTE)*type)
  {
    case 'S':
      if (qrnHfsBps() < 2048)
      {
        return rc_pending;
      }
      if ((s[510] == 0x55) && (s[511] == 0xAA))
      {
        OvPrint("\nHFS+ Combined Boot+Superblock, with boot signature, BOOTRECORD contents:\n\n");
        (void)qrnBootSector(s);
      }
      else if ((s[88] == 'C') && (s[89] == 'S'))
      {
        OvPrint("\nHFS+ Combined CoreStorage+Superblock, Core Storage information:\n\n");
        (void)qrnFdskCoreStg(s);
      }
      else
      {
        OvPrint("\nHFS+ Combined Boot+Superblock, WITHOUT boot/CoreStorage present, superblock only.\n\n");
      }
      qrnHfsSuperBlock((const S_HFS_SUPER *)(s + HFS_SUPER_OFFSET), TRUE);
      return rc_ok;
    case 's':
      qrnHfsSuperBlock((const S_HFS_SUPER *)s, TRUE);
      return rc_ok;
    case ST_HFS_HEADER:
      if (qrnHfsReadChkCatNode(lsn, &t, &node) == rc_ok)
      {
        hfsCatHeader(lsn, node);
      }
      OvFreeMemory(node);
      return rc_ok;
    case ST_HFS_UNUSED:
    case ST_HFS_MAP:
      if (qrnHfsReadChkCatNode(lsn, &t, &node) == rc_ok)
      {
        hfsCatUnused(lsn, node, ((BYTE)*type == ST_HFS_MAP) ? 64 : 192);
      }
      OvFreeMemory(node);
      return rc_ok;
    case ST_HFS_LEAF:
      hfsCatLeafNode(lsn);
      return rc_ok;
    case ST_HFS_INDEX:
      hfsCatIndexNode(lsn);
      return rc_ok;
    default:
      return rc_pending;
  }
}

ULONG qrnHfsDisplayLsnInfo(ULN64 lsn, ULN64 info, char *, void *)
{
  ULONG index = (ULONG)(info & 0x7FFF);
  char  path[QRN_MAXPATH];
  BYTE  t;
  BYTE *node = nullptr;
  ULONG rc;

  if ((info & 0x8000) == 0)
  {
    return rc_pending;
  }
  OvPrint("\n");
  if ((qrnHfsLsnInfo2Path(lsn, index, path, TRUE) == rc_ok) && (path[0] != 0))
  {
    OvPrint("Found path to root: '%s%s%s'\n\n", ansi[14], path, ansi[OV_ANSI_RESET]);
  }
  nav.xtra = lsn;
  if ((rc = qrnHfsReadChkCatNode(lsn, &t, &node)) != rc_ok)
  {
    return rc;
  }
  const BYTE *rec;
  short       type = qrnHfsNodeIdx2Rec(node, index, &rec);
  ULONG       k;
  ULONG       d;
  ULONG       room;

  if ((type == 0) || !qrnHfsRecord(node, index, &k, &d, &room))
  {
    OvPrint("Invalid node contents or record index: %hu\n", (USHORT)index);
    OvFreeMemory(node);
    return rc_ok;
  }
  char name[HFS_NAME_TEXT];

  if ((type == HFS_FOLDER_THREAD) || (type == HFS_FILE_THREAD))
  {
    OvPrint("  Node-sector - Index R-Type this CnID   Parent-CnID   this Name\n");
    OvPrint(" ==================== ====== =========== ============= ============\n");
    qrnX10("   ", lsn, nullptr, "    ");
    OvPrint("%s%4hu%s", ansi[14], (USHORT)index, ansi[OV_ANSI_RESET]);
    OvPrint(" %s id %8x Fldr %8x %s%s%s\n", hfsCatRecType(type), (unsigned)qrnBe32(node + k + 2),
            (unsigned)qrnBe32(rec + HFS_THR_PARENT), ansi[14], qrnHfsThreadNameText(node, index, name, sizeof(name)),
            ansi[OV_ANSI_RESET]);
  }
  else if ((type == HFS_FOLDER) || (type == HFS_FILE))
  {
    hfsDirHeader("Node-sector - Index", FALSE);
    qrnX10("   ", lsn, nullptr, "    ");
    OvPrint("%s%4hu%s", ansi[14], (USHORT)index, ansi[OV_ANSI_RESET]);
    hfsShowCatRecord(rec, qrnHfsKeyNameText(node, k, name, sizeof(name)), 0);
    if (type == HFS_FOLDER)
    {
      char cmd[64];

      snprintf(cmd, sizeof(cmd), "folder 0x%x", (unsigned)qrnBe32(rec + HFS_REC_CNID));
      OvFreeMemory(node);
      return qrntMultiCommand(cmd, 0, FALSE, FALSE, TRUE);
    }
    const S_HFS_FORK *data = (const S_HFS_FORK *)(rec + HFS_REC_DATAFORK);
    const S_HFS_FORK *rsrc = (const S_HFS_FORK *)(rec + HFS_REC_RSRCFORK);

    qrnHfsPrintForkdata("\nStd Datafork size : ", 6, data);
    if (rsrc->logicalSize != 0)
    {
      qrnHfsPrintForkdata("\nResourcefork size : ", (data->logicalSize != 0) ? 2 : 6, rsrc);
    }
  }
  OvFreeMemory(node);
  return rc_ok;
}
