// The HFS+ command words, mostly rewritten into a sector and display
// options for the generic display, and the one writer of the module: the
// volume name in the catalog.
#include "fs/hfs/hfs_mode.h"

#include "fs/hfs/hfs_damage.h"
#include "lib/abort.h"
#include "lib/dump.h"
#include "lib/args.h"
#include "lib/labelask.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/cmdtext.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/cmdusage.h"
#include "tools/slt.h"
#include "tools/sspace.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

namespace
{
constexpr ULONG HFS_LABEL_HELP = 5165;
// Counted without the closing zero, so buffers are one byte larger.
constexpr ULONG HFS_LABEL_MAX  = 255;
// Limits the walk from the root down, so index nodes that point at each other cannot keep it
// going.
constexpr ULONG HFS_LABEL_DEPTH = 9;

const char *arg(int n) { return OvaGetArgv(OVA_SEL_CURRENT, n); }
int         argc()     { return OvaGetArgc(OVA_SEL_CURRENT); }
BOOL        usage()    { return OvaGetOption(OVA_SEL_CURRENT, '?') != nullptr; }

// A CnID is hexadecimal, with or without its "0x".
ULONG cnidArg(int n)
{
  char text[64];

  // A missing argument reads as 0, which folderCmd takes as a request to start at the first leaf.
  if (argc() <= n)
  {
    return 0;
  }
  const char *a = arg(n);

  // Only the second character decides: "1a" becomes "0x1a", while "0x1a" stays. The first is
  // tested before it so that an empty argument is not read past its end.
  snprintf(text, sizeof(text), "%s%s", ((a[0] != 0) && ((a[1] == 'x') || (a[1] == 'X'))) ? "" : "0x", a);
  return (ULONG)qrnGetSymbolicSN(text, 2);
}

// The command rewritten to text, the current command's options kept.
ULONG reparse(const char *text)
{
  (void)OvaReParseKeepOpts(text);
  // Not rc_ok, because the command has only been replaced and its new text has yet to run.
  return rc_pending;
}

// Without an argument it reports the block of the current sector; with one it turns the block into
// a sector for the generic display.
ULONG blockCmd()
{
  if (argc() < 2)
  {
    qrnX10("Current block   nr: ", qrnHfsLsn2Cl(nav.this_, 0, nullptr, nullptr), "", "\n");
    return rc_ok;
  }
  ULN64 block = qrnGetSymbolicSN(arg(1), 0);

  if (block > hfs->blocks)
  {
    qrnX10("Invalid block   nr: ", block, "", "\n");
    return rc_ok;
  }
  char cmd[QRN_CMD_SIZE];

  // A second argument goes in front as the command word. Block 16 of 8 sectors, in an area
  // starting at sector 0, is sector 128: "0x080" alone, or "w 0x080" with a second argument w.
  snprintf(cmd, sizeof(cmd), "%s%s0x0%llX", (argc() > 2) ? arg(2) : "", (argc() > 2) ? " " : "",
           (unsigned long long)qrnHfsCl2Lsn(block, 0, nullptr, nullptr));
  (void)OvaReParseCommand(cmd);
  return rc_pending;
}

// Looks up a record by folder ID and name, or the thread record of the ID when no name is given,
// then rewrites the command to show that entry of the node. Usage, a missing catalog and a failed
// search all end in rc_ok with nothing left to run.
ULONG catsCmd(const char *word)
{
  if ((argc() < 2) || usage())
  {
    OvPrint("\nSearch catalog for folder-ID and optional file/folder name, then display result\n");
    OvPrint("\n Usage:  %s  CnID [name]\n\n   CnID = Hexadecimal ID for folder to search, often refered to as  CnID\n"
            "   name = Name of file or folder to search for in the parent folder CnID\n\n"
            "          Without a name, it will search for a threadrecord for the CnID\n"
            "          displaying the parent CnID (folder) and the name for this CniD\n\n", word);
    return rc_ok;
  }
  if (hfs->catHdr == nullptr)
  {
    return rc_ok;
  }
  ULONG       cnid  = cnidArg(1);
  const char *name  = (argc() > 2) ? arg(2) : nullptr;
  ULONG       index = 0;
  ULONG       node  = qrnHfsSearchCatalog(cnid, name, &index, nullptr);

  // The search has two ways to fail: 0 for an ID that is bad or unused, HFS_NO_NODE for a record
  // that is not there.
  if (node == 0)
  {
    qrnX10("\nBad / unused CnID : ", cnid, "", "\n");
    return rc_ok;
  }
  if (node == HFS_NO_NODE)
  {
    if (name == nullptr)
    {
      OvPrint("\nNo thread record found for CnID %x\n", (unsigned)cnid);
    }
    else
    {
      OvPrint("\nFile/Folder  name : '%s' not found in folder CnID %x\n", name, (unsigned)cnid);
    }
    return rc_ok;
  }
  if (name == nullptr)
  {
    OvPrint("\nThread record found in node 0x%8.8x for CnID %x\n", (unsigned)node, (unsigned)cnid);
  }
  else
  {
    OvPrint("\nFolder/File record found in node 0x%8.8x for CnID %x name '%s'\n", (unsigned)node, (unsigned)cnid,
            name);
  }
  // Clears the folder that an earlier folder command may have left selected.
  hfs->autoParent = 0;
  char text[64];

  // The sector is in hexadecimal, the entry in decimal: sector 0x1A40 and index 3 give "0x01A40
  // -e:3".
  snprintf(text, sizeof(text), "0x0%llX -e:%hu", (unsigned long long)qrnHfsNode2Lsn(node), (USHORT)index);
  return reparse(text);
}

// Finds the leaf node to start from and hands the listing to the display with -auto. The folder
// itself travels in hfs->autoParent, since the new command text holds only the sector.
ULONG folderCmd(const char *word)
{
  if (usage())
  {
    OvPrint("\nDisplay contents of catalog (leaf nodes) for specified folder-ID in directory format\n");
    OvPrint("\n Usage:  %s  [folderId] [-trace]\n\n   folderId = Hexadecimal ID for folder to display, often refered "
            "to as CnID\n\n   -trace   = Include all leafnode headers for folderId 0 (ALL records)\n", word);
    return rc_ok;
  }
  if (hfs->catHdr == nullptr)
  {
    return rc_ok;
  }
  ULONG cnid = cnidArg(1);
  // IDs 0 and 1 start at the first leaf of the catalog; larger ones start at the node that holds
  // their thread record.
  ULONG node = (cnid > 1) ? qrnHfsSearchCatalog(cnid, nullptr, nullptr, nullptr) : qrnHfsFirstLeaf();
  // Both kinds of failed search, and a node number without a sector, end up as QRN_NO_LSN, so one
  // test below covers all three.
  ULN64 lsn  = ((node != 0) && (node != HFS_NO_NODE)) ? qrnHfsNode2Lsn(node) : QRN_NO_LSN;

  if (lsn == QRN_NO_LSN)
  {
    qrnX10("\nInvalid folder ID : ", cnid, "", "\n");
    return rc_ok;
  }
  hfs->autoParent = cnid;
  char text[64];

  snprintf(text, sizeof(text), "0x0%llX -auto", (unsigned long long)lsn);
  return reparse(text);
}

// Works in both directions: without an argument from the current sector to its node, with one from
// a node number to its sector. Options such as -r and -p stay with the rewritten command.
ULONG nodeCmd(const char *word)
{
  if (usage())
  {
    OvPrint("\nTranslate Catalog-Node-number to sectornumber, and display the node contents,\n"
            "or tranlate the current sectornumber 'this' to a NODE-number, if any.\n");
    OvPrint("\n Usage:  %s  [node  [-r:rsel] [-p:psel] [-v]]\n\n"
            "   node    = Catalog Node number, sequence number in Catalog-file 0 .. N\n\n"
            "   -r:rsel = Rec-type: 0=all 1=DIR 2=FILE 3=Tdir 4=Tfile 5=D+F 6=Thread\n"
            "   -p:rsel = Parent CNID selection, 0=all other= CNID of parent DIR\n"
            "   -auto   = Automatic traversal of all leaf-nodes for a parent DIR\n"
            "   -trace  = Include all leafnode headers for -auto and -p:0 (ALL records)\n"
            "   -v      = verbose, dump start/end of node and record data as hex\n\n", word);
    return rc_ok;
  }
  if (hfs->catHdr == nullptr)
  {
    return rc_ok;
  }
  if (argc() < 2)
  {
    ULONG n = qrnHfsLsn2Node(nav.this_);

    if (n == HFS_NO_NODE)
    {
      qrnX10("Current sector Lsn: ", nav.this_, "", " is not a Catalog NODE\n");
    }
    else
    {
      qrnX10("Current   NODE  nr: ", n, "", "\n");
    }
    return rc_ok;
  }
  ULN64 n   = qrnGetSymbolicSN(arg(1), 1);
  // The limit is tested before the cast to 32 bits; otherwise 0x100000002 would pass as node 2.
  ULN64 lsn = (n < 0xFFFFFFFFULL) ? qrnHfsNode2Lsn((ULONG)n) : QRN_NO_LSN;

  if (lsn == QRN_NO_LSN)
  {
    qrnX10("\nInvalid  NODE  nr : ", n, "", "\n");
    qrnDec8("Max  NODE  number : ", qrnHfsTotalNodes() - 1, "\n");
    return rc_ok;
  }
  hfs->autoParent = 0;
  char text[64];

  snprintf(text, sizeof(text), "0x0%llX", (unsigned long long)lsn);
  return reparse(text);
}

// One node on the way from the root to the leftmost leaf.
struct LabelNode
{
  ULONG number;
  ULN64 lsn;
  // Filled by qrnHfsReadChkCatNode and freed at the end of qrnHfsNodeSetLabel.
  BYTE *buf;
};

// Goes through the catalog's own space where the sector belongs to it, so the write follows the
// file's extents. Otherwise the sectors are written in a row from lsn.
ULONG writeNode(const LabelNode &n)
{
  ULN64 rsn = qrnSspaceLsn2Rsn(hfs->catChunks, hfs->catSpace, n.lsn);

  return (rsn != QRN_NO_LSN) ? qrnSspaceWriteFilePart(hfs->catChunks, hfs->catSpace, rsn, hfs->nodeSectors, n.buf)
                             : qrntWriteLsn(qrntGetDefaultStore(), n.lsn, hfs->nodeSectors, n.buf);
}

// Bytes the node must give to the new name: key name, and in the leaf the
// root's thread name as well.  FALSE when the node does not hold the
// volume name where it must.
BOOL labelGrowth(const BYTE *node, ULONG newLen, LLONG *grow)
{
  ULONG k;
  ULONG d;
  ULONG room;

  // The key starts with its length (2 bytes), the parent ID (4) and the name length in characters
  // (2). The volume name is the first key, with parent ID 1, and the name must fit the key: 4
  // characters need a key length of at least 6 + 8 = 14.
  if (!qrnHfsRecord(node, 0, &k, &d, &room) || (qrnBe32(node + k + 2) != 1) ||
      (6 + 2U * qrnBe16(node + k + 6) > qrnBe16(node + k)))
  {
    return FALSE;
  }
  // The offset entry after the last record marks the start of the free space. It must lie between
  // the first key and the offset table, which has one 2-byte entry more than there are records: in
  // a 4096-byte node with 10 records the table starts at 4074.
  ULONG free = qrnHfsRecordOffset(qrnHfsNodeRecords(node), node);

  if ((free < k) || (free > hfs->nodeSize - 2 * (qrnHfsNodeRecords(node) + 1U)))
  {
    return FALSE;
  }
  *grow = 2 * ((LLONG)newLen - qrnBe16(node + k + 6));
  // A leaf can hold the name twice, in the key and in the thread record of folder 2 behind it.
  // Going from "Disk" to "Backup" takes 4 bytes in an index node and 8 in such a leaf; a shorter
  // name makes grow negative.
  if (((const S_HFS_NODE *)node)->kind == -1)
  {
    const BYTE *rec;

    if ((qrnHfsNodeIdx2Rec(node, 1, &rec) == HFS_FOLDER_THREAD) && qrnHfsRecord(node, 1, &k, &d, &room) &&
        (qrnBe32(node + k + 2) == 2) && (room >= HFS_THR_NAME + 2 + 2U * qrnBe16(rec + HFS_THR_NAME)))
    {
      *grow += 2 * ((LLONG)newLen - qrnBe16(rec + HFS_THR_NAME));
    }
  }
  return TRUE;
}

// Changes the node in memory only. It relies on labelGrowth having accepted record 0, whose result
// is not tested again here.
void applyLabel(BYTE *node, const char *label)
{
  ULONG k;
  ULONG d;
  ULONG room;

  (void)qrnHfsRecord(node, 0, &k, &d, &room);
  qrnNodeChangeName(node, k + 6, label);
  // The key length leaves out its own 2 bytes: 4 for the parent ID, 2 for the name length and 2
  // per character, so 18 for "Backup".
  hfsPut16(node + k, (USHORT)(2 * strlen(label) + 6));
  const BYTE *rec;

  // Record 1 is located only now, because the first change has moved it along with its offset
  // entry.
  if ((((const S_HFS_NODE *)node)->kind == -1) && (qrnHfsNodeIdx2Rec(node, 1, &rec) == HFS_FOLDER_THREAD) &&
      qrnHfsRecord(node, 1, &k, &d, &room) && (qrnBe32(node + k + 2) == 2))
  {
    qrnNodeChangeName(node, d + HFS_THR_NAME, label);
  }
}

// Collects the new name from the argument or the prompt, then leaves the checks and all writing to
// qrnHfsNodeSetLabel.
ULONG labelCmd(const char *word)
{
  ULONG store = qrntGetDefaultStore();

  if (usage())
  {
    OvPrint("\nSet volume label in Catalog file (length max 255, but limited by space)\n");
    OvPrint("\nUsage: %s  [label]\n\n   label  : new volume label, max length depends on available space\n"
            "   -!-    = do not prompt for new value, just set it\n", word);
    return rc_ok;
  }
  if (hfs->catHdr == nullptr)
  {
    return rc_ok;
  }
  char old[HFS_LABEL_MAX + 1] = "";
  char label[HFS_LABEL_MAX + 1] = "";

  // The label in the partition record is preferred; without one the name comes from the catalog,
  // where the root folder has ID 2.
  if ((sti[store].Fsi.p != nullptr) && (sti[store].Fsi.p->label[0] != 0))
  {
    OvCopy(old, sti[store].Fsi.p->label, sizeof(old));
  }
  else
  {
    char name[260] = "";

    (void)qrnHfsCnId2Parent(2, nullptr, name, nullptr);
    OvCopy(old, name, sizeof(old));
  }
  if (argc() > 1)
  {
    // A name that is too long is refused here, as the copy below would cut it short.
    if (strlen(arg(1)) > HFS_LABEL_MAX)
    {
      OvPrint("Volume label '%s' is too long, at most %u characters\n", arg(1), (unsigned)HFS_LABEL_MAX);
      return rc_cmd_failed;
    }
    OvCopy(label, arg(1), sizeof(label));
  }
  else
  {
    // Without an argument the prompt starts from the present name.
    OvCopy(label, old, sizeof(label));
  }
  char  desc[512];
  ULONG answer = OvLabelAsk(qrna->batch, qrntStoreDescription1(store, desc), HFS_LABEL_HELP,
                            " Set volume label in CATALOG file ", "Volume label in Catalog", "Catalog", HFS_LABEL_MAX,
                            label);

  if (answer != rc_ok)
  {
    return rc_no_change;               // declined or cancelled: nothing written
  }
  return qrnHfsNodeSetLabel(qrnHfsRootNode(), HFS_LABEL_DEPTH, old, label);
}
}  // namespace

// Replaces the name whose 2-byte length stands at offset o, moving everything behind it and
// correcting the offset table. When the old name is out of bounds or the new one does not fit, the
// node stays as it was and the caller is not told, so room has to be checked beforehand.
void qrnNodeChangeName(BYTE *node, ULONG o, const char *name)
{
  ULONG n     = qrnHfsNodeRecords(node);
  ULONG table = hfs->nodeSize - 2 * (n + 1);
  ULONG end   = qrnHfsRecordOffset(n, node);
  // The change in bytes, at 2 per character: +4 from "Disk" to "Backup", -4 the other way.
  LLONG d     = 2 * ((LLONG)strlen(name) - qrnBe16(node + o));

  // The old name must lie inside the used part of the node.
  if ((end > table) || (o + 2 + 2 * (ULONG)qrnBe16(node + o) > end))
  {
    return;
  }
  if (d < 0)
  {
    ULONG gone = (ULONG)-d;

    // The move overwrites the old length and part of the old name, which is harmless because the
    // new name is written at o last. What followed the old name then follows the new one directly.
    memmove(node + o, node + o + gone, end - o - gone);
    // The bytes given up at the end of the used part are cleared, so no remains of records stay in
    // the free space.
    memset(node + end - gone, 0, gone);
  }
  else if (d > 0)
  {
    if (end + (ULONG)d > table)
    {
      return;
    }
    memmove(node + o + d, node + o, end - o);
  }
  // The loop includes entry n, the start of the free space, which moves as well. The record
  // holding the name begins before o and keeps its offset: with o at 20 and d at 4, an entry of 14
  // stays and one of 120 becomes 124.
  for (ULONG i = 0; i <= n; i++)
  {
    BYTE *entry = node + hfs->nodeSize - 2 * i - 2;
    ULONG v     = qrnBe16(entry);

    if (v > o)
    {
      hfsPut16(entry, (USHORT)(v + d));
    }
  }
  (void)OvAscii2MacUniStr(name, node + o);
}

// Every node on the way is read and checked for room first: a name that
// does not fit anywhere changes nothing.  The leaf is written first, then
// each index node on the way back up.
ULONG qrnHfsNodeSetLabel(ULONG node, ULONG depth, const char *, const char *newLabel)
{
  // The root comes first and the last node reached comes last; the write loop depends on this
  // order.
  std::vector<LabelNode> way;
  ULONG                  len = (ULONG)strlen(newLabel);
  ULONG                  rc  = rc_ok;

  ENTER();
  for (ULONG level = 0; level < depth; level++)
  {
    LabelNode n   = {node, qrnHfsNode2Lsn(node), nullptr};
    BYTE      t;
    LLONG     grow = 0;

    if (n.lsn == QRN_NO_LSN)
    {
      // the number came from the header node, or from the index node above
      ULONG from = way.empty() ? 0 : way.back().number;

      rc = qrnHfsDamage(HfsDamage::NodeOffCatalog, qrnHfsNode2Lsn(from), "catalog node 0x%8.8X, from node 0x%8.8X,",
                        (unsigned)node, (unsigned)from);
      break;
    }
    if ((rc = qrnHfsReadChkCatNode(n.lsn, &t, &n.buf)) != rc_ok)
    {
      break;
    }
    // A node joins the list only after a good read; from here on its buffer is freed by the loop
    // at the end, whichever way the walk stops.
    way.push_back(n);
    signed char kind = ((const S_HFS_NODE *)n.buf)->kind;

    // Kind -1 is a leaf and 0 an index node; header and map nodes hold no names and are refused.
    if (((kind != -1) && (kind != 0)) || !labelGrowth(n.buf, len, &grow))
    {
      OvPrint("\nCatalog node 0x%8.8x does not hold the volume name as its first key\n", (unsigned)node);
      rc = rc_st_mismatch;
      break;
    }
    // Compared as signed numbers, so a shorter name with a negative grow passes even in a full
    // node.
    if (grow > (LLONG)qrnHfsFreeBytes(n.buf))
    {
      OvPrint("\nCatalog %s node 0x%8.8x has no room for label '%s'\n", (kind == -1) ? "Leaf " : "Index",
              (unsigned)node, newLabel);
      rc = rc_cmd_failed;
      break;
    }
    if (kind == -1)
    {
      break;
    }
    ULONG k;
    ULONG d;
    ULONG room;

    (void)qrnHfsRecord(n.buf, 0, &k, &d, &room);
    // The data of an index record begins with the 4-byte number of its child node.
    if (room < 4)
    {
      rc = qrnHfsDamage(HfsDamage::IndexNoChild, n.lsn, "catalog index node 0x%8.8X record 0", (unsigned)n.number);
      break;
    }
    // The volume name is the lowest key in the catalog, so the way down follows record 0 on each
    // level.
    node = qrnBe32(n.buf + d);
  }
  // Write access is asked for once the walk is done and before any buffer is changed, so a refusal
  // leaves the volume untouched.
  if ((rc == rc_ok) && !way.empty() && !qrntCheckWriteAccess(qrntGetDefaultStore(), FALSE))
  {
    rc = RC_READ_ONLY_OBJECT;
  }
  // The index is lowered inside the test, which lets an unsigned count run down to 0: three nodes
  // are written as 2, 1, 0. The first write that fails ends the loop through rc.
  for (size_t i = way.size(); (rc == rc_ok) && (i-- > 0);)
  {
    BOOL leaf = ((const S_HFS_NODE *)way[i].buf)->kind == -1;

    applyLabel(way[i].buf, newLabel);
    if ((rc = writeNode(way[i])) == rc_ok)
    {
      OvPrint("\nCatalog %s node 0x%8.8x updated to use label '%s'\n", leaf ? "Leaf " : "Index",
              (unsigned)way[i].number, newLabel);
    }
  }
  for (auto &n : way)
  {
    OvFreeMemory(n.buf);
  }
  RETURN(rc);
}

// Matches the command word without regard to case and passes on the result of its handler:
// rc_pending when a new command text was set, rc_cmd_unknown for a word not listed here.
ULONG qrnHfsCommand(ULN64, ULN64, char *, void *)
{
  const char *w = arg(0);
  ULONG       rc;

  ENTER();
  if ((strcmp(w, "?") == 0) || (strcmp(w, "/?") == 0))
  {
    OvShowTxt((char **)qrna->modeHelp);
    RETURN(rc_ok);
  }
  // The first match wins, so the test with the usage option has to stand before the plain one for
  // the same words; super below follows the same order.
  if (((strcasecmp(w, "cl") == 0) || (strcasecmp(w, "bl") == 0)) && usage())
  {
    qrnBlockCmdUsage(w);
    rc = rc_ok;
  }
  else if ((strcasecmp(w, "cl") == 0) || (strcasecmp(w, "bl") == 0))
  {
    rc = blockCmd();
  }
  else if (strcasecmp(w, "cats") == 0)
  {
    rc = catsCmd(w);
  }
  else if (strcasecmp(w, "filefind") == 0)
  {
    (void)qrnSltPrepareNameLookup();
    (void)OvAbort();
    rc = rc_ok;
  }
  else if (strcasecmp(w, "folder") == 0)
  {
    rc = folderCmd(w);
  }
  else if (strcasecmp(w, "label") == 0)
  {
    rc = labelCmd(w);
  }
  else if (strcasecmp(w, "node") == 0)
  {
    rc = nodeCmd(w);
  }
  else if ((strcasecmp(w, "super") == 0) && usage())
  {
    OvPrint("\nDisplay the filesystem SUPERBLOCK sector\n\n Usage:  %s\n\n", w);
    rc = rc_ok;
  }
  else if (strcasecmp(w, "super") == 0)
  {
    char text[32];

    // The header's byte offset becomes a sector number; the division rounds down to the sector
    // that contains it.
    snprintf(text, sizeof(text), "0x0%llx", (unsigned long long)(HFS_SUPER_OFFSET / qrnHfsBps()));
    (void)OvaReParseCommand(text);
    rc = rc_pending;
  }
  else
  {
    rc = rc_cmd_unknown;
  }
  RETURN(rc);
}
