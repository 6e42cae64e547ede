// Fuzz entry of the HPFS mode: a generated volume, damaged as the input
// says, opened in HPFS mode and put through every display and walk the
// mode has (structure displays, path search, climb, browse list, iterator,
// file spaces with EAs, allocation checks and map, lookup table, fnode
// scans, bad-sector list).  Each must end; the replay of the corpus under
// CTest's time limit catches one that runs on.
//
// Input: byte 0 picks the volume, byte 1 a damage worked out from the
// volume's manifest (so that the corpus names the damaged variants, not
// sector numbers of one writer version), then any number of raw patches
// {u32 LSN, u16 offset, u8 length, bytes}.  Built with QRN_FUZZ_REPLAY it
// is a normal program that runs every file named on its command line.
#include "fs/hpfs/hpfs_dir.h"
#include "fs/hpfs/hpfs_file.h"
#include "fs/hpfs/hpfs_mode.h"
#include "lib/args.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tests/fs/hpfs/hpfsgen.h"
#include "tools/slt.h"
#include "tools/sspace.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>

namespace
{
using hpfsgen::Writer;

// The volumes: a small tree with B-trees of three entries a block, a chain
// of directories deeper than the walks follow, and a volume with a partial
// last band, allocation-sector trees and EAs of every kind.
std::unique_ptr<Writer> makeVolume(BYTE which)
{
  std::unique_ptr<Writer> w;

  switch (which % 3)
  {
    case 0:
      w = std::make_unique<Writer>(16384);
      w->build();
      w->addDir("", "OS2");
      w->addFile("OS2", "CONFIG.SYS", "DEVICE=X\r\n");
      w->addDir("OS2", "DLL");
      w->addFile("", "A_TWENTY_CHAR_NAME.X", std::string(1000, 'L'));
      w->addFile("", "SHARED_FIFTEEN_A.DAT", "a");
      w->addFile("", "SHARED_FIFTEEN_B.DAT", "b");
      w->addDir("", "MANY");
      for (int i = 0; i < 30; i++)
      {
        w->addFile("MANY", std::string("F") + std::to_string(i) + ".TXT", std::string(i * 100 + 1, 'm'));
      }
      w->finish(3);
      break;
    case 1:
    {
      w = std::make_unique<Writer>(16384);
      w->build();
      w->addFile(w->addDirChain(110), "DEEP.TXT", "bottom");
      w->finish();
      break;
    }
    default:
    {
      w = std::make_unique<Writer>(40000);
      w->build();
      ULONG f = w->addFile("", "EAS.TXT", "e");
      ULONG d = w->addDir("", "EADIR");
      w->addFile("", "TREE.BIN", std::string(40 * 512, 't'), 1, 1, 1, 12);
      w->addFile("", "EIGHT.BIN", std::string(16 * 512, '8'), 1, 1, 1, 8);
      w->addFile("EADIR", "IN.TXT", "in");
      std::vector<hpfsgen::Ea> many;

      for (int i = 0; i < 12; i++)
      {
        many.push_back({std::string("USER.ATTR") + std::to_string(i), std::string(40, 'v'), i == 3});
      }
      w->setEas(f, {{".LONGNAME", "a long name"}, {".ICON", std::string(1200, 'i'), true}}, false);
      w->setEas(d, many, true);
      w->use(30000, 10);
      w->finish(4);
      break;
    }
  }
  return w;
}

const hpfsgen::Entry *first(const hpfsgen::Manifest &m, bool dir, size_t skip = 0)
{
  for (const hpfsgen::Entry &e : m.entries)
  {
    if ((e.dir == dir) && (skip-- == 0))
    {
      return &e;
    }
  }
  return nullptr;
}

// The end entry of a directory's top block.
BYTE *endEntry(Writer &w, ULONG block)
{
  BYTE *d   = w.at(block);
  ULONG off = 0x14;

  while ((off < 2048 - 0x20) && !(d[off + 2] & HPFS_DE_END) && ((d[off] | (d[off + 1] << 8)) != 0))
  {
    off += d[off] | (d[off + 1] << 8);
  }
  return d + off;
}

// The damaged variants, by what they break.
void damage(Writer &w, BYTE which)
{
  const hpfsgen::Manifest &m  = w.manifest();
  const hpfsgen::Entry    *f  = first(m, false);
  const hpfsgen::Entry    *d  = first(m, true);
  const hpfsgen::Entry    *d2 = first(m, true, 1);

  switch (which)
  {
    case 1:                                    // spareblock whose checksums no longer match
      Writer::put32(w.at(HPFS_LSN_SPARE) + 0x10, 600);
      break;
    case 2:                                    // code-page LSN naming the root fnode
      Writer::put32(w.at(HPFS_LSN_SPARE) + 0x20, m.root);
      break;
    case 3:                                    // two directories naming each other as parent
      if ((d != nullptr) && (d2 != nullptr))
      {
        Writer::put32(w.at(d->fnode) + 0x1C, d2->fnode);
        Writer::put32(w.at(d2->fnode) + 0x1C, d->fnode);
      }
      break;
    case 4:                                    // a top block's end entry pointing down to itself
      for (ULONG block : {d != nullptr ? d->topBlock : m.rootDir, m.rootDir})
      {
        BYTE *e   = endEntry(w, block);
        ULONG len = e[0] | (e[1] << 8);

        if (!(e[2] & HPFS_DE_DOWN) && (len != 0) && (e + len + 4 <= w.at(block) + 2048))
        {
          e[2] |= HPFS_DE_DOWN;
          len += 4;
          Writer::put16(e, len);
        }
        Writer::put32(e + len - 4, block);
      }
      break;
    case 5:                                    // a deleted file, its sectors taken over
      if (f != nullptr)
      {
        w.remove(f->fnode, true);
        w.finish();
      }
      break;
    case 6:                                    // a deleted file, its sectors free
      if (f != nullptr)
      {
        w.remove(f->fnode, false);
        w.finish();
      }
      break;
    case 7:                                    // no superblock
      memset(w.at(HPFS_LSN_SUPER), 0, HPFS_SECTOR);
      break;
    case 8:                                    // bad-sector list naming itself, with a large count
      Writer::put32(w.at(m.badList), m.badList);
      Writer::put32(w.at(HPFS_LSN_SUPER) + 0x14, 5000);
      break;
    case 9:                                    // an allocation sector whose node names itself
      for (const hpfsgen::Entry &e : m.entries)
      {
        if (!e.dir && (w.at(e.fnode)[0x38] & HPFS_BT_NODE))
        {
          ULONG a = Writer::get(w.at(e.fnode) + 0x44);
          BYTE *s = w.at(a);

          s[0x0C] = HPFS_BT_NODE;
          s[0x10] = 59;
          s[0x11] = 1;
          Writer::put32(s + 0x14, 0xFFFFFFFF);
          Writer::put32(s + 0x18, a);
        }
      }
      break;
    case 10:                                   // EA sizes beyond the fnode and the volume
      for (const hpfsgen::Entry &e : m.entries)
      {
        Writer::put16(w.at(e.fnode) + 0x34, 400);
        Writer::put32(w.at(e.fnode) + 0x2C, 0x7FFFFFFF);
        Writer::put32(w.at(e.fnode) + 0x30, m.sectors - 1);
        Writer::put16(w.at(e.fnode) + 0x28, 317);
      }
      break;
    case 11:                                   // a directory fnode whose top block is a file fnode
      if ((d != nullptr) && (f != nullptr))
      {
        Writer::put32(w.at(d->fnode) + 0x48, f->fnode);
      }
      break;
    case 12:                                   // the root's first entry of length 0
      Writer::put16(w.at(m.rootDir) + 0x14, 0);
      break;
    case 13:                                   // no bitmap table
      memset(w.at(m.bitmapTable), 0, 4 * HPFS_SECTOR);
      break;
    case 14:                                   // code-page information chained to itself
      Writer::put32(w.at(m.cpInfo) + 0x08, m.cpInfo);
      Writer::put32(w.at(m.cpInfo) + 0x04, 0xFFFF);
      break;
    case 15:                                   // every run of every file past the end
      for (const hpfsgen::Entry &e : m.entries)
      {
        if (!e.dir)
        {
          Writer::put32(w.at(e.fnode) + 0x48, 0xFFFFFFF0);
        }
      }
      break;
    default:
      break;
  }
}

ULONG noteFnode(ULN64, ULN64, char *, void *)
{
  return rc_ok;
}

// Every display and walk of the mode over the opened volume.
void exercise(const hpfsgen::Manifest &m, const std::set<ULONG> &patched)
{
  std::set<ULONG> sectors = patched;
  BYTE           *sector  = (BYTE *)malloc(HPFS_SECTOR);

  for (const auto &[lsn, type] : m.types)
  {
    sectors.insert(lsn);
  }
  for (const hpfsgen::Entry &e : m.entries)
  {
    sectors.insert(e.fnode);
    sectors.insert(e.runs.begin(), e.runs.end());
    for (const auto &[lsn, count] : e.eaAreas)
    {
      sectors.insert(lsn);
    }
  }
  for (ULONG lsn : sectors)
  {
    char t = 0;

    if (qrntReadLsn(1, lsn, 1, sector) != rc_ok)
    {
      continue;
    }
    nav = {};
    (void)qrnHpfsIdent(lsn, 0, &t, sector);
    (void)qrnHpfsDispl(lsn, 0, &t, sector);
    (void)qrnHpfsShowStructure(lsn, (BYTE)t, sector);
  }
  free(sector);
  (void)qrnHpfsDisplaySuperBlock(hpfs->super);
  for (const hpfsgen::Entry &e : m.entries)
  {
    QRNFINDINFO fi   = {};
    std::string path = e.path;
    char        climbed[512];
    ULONG       root = 0;
    QRNISPACE   is   = {};
    char        lead[4096] = " ";             // the line is built in it
    char        selection[] = "";

    (void)qrnHpfsFindPath(1, 0, path.data(), &fi);
    (void)qrnHpfsMakeBrowseList(e.fnode, 0, nullptr, nullptr);
    (void)qrnHpfsFindRootFnode(e.fnode, FALSE, FALSE, climbed, sizeof(climbed), &root);
    (void)qrnHpfsGetAllocSpace(e.fnode, 0, nullptr, &is);
    OvFreeMemory(is.space);
    OvFreeMemory(is.eadata);
    (void)qrnHpfsFileInfo(e.fnode, 0, selection, lead);
  }
  QRNFINDINFO fi = {};

  fi.sn       = (hpfs->root != HPFS_NONE) ? hpfs->root : m.root;
  fi.callback = noteFnode;
  (void)qrnHpfsIterator(0, 'x', nullptr, &fi);
  char brief[] = "@";
  (void)qrnHpfsAllocMap(0, 0, brief, nullptr);
  OVA_ELEMENT *el = nullptr;

  if (OvaParseCommandString("slt", FALSE, &el) == rc_ok)
  {
    qrnSlTableCreate(qrna->modeRecord);
    OvaDropParsedCommand(FALSE);
  }
  qrnSlTableReset();
  for (BOOL deleted : {TRUE, FALSE})
  {
    ULONG    count = 0;
    S_SPACE *space = nullptr;

    (void)qrnHpfsDelFnodes2Space(deleted, &count, &space);
    OvFreeMemory(space);
  }
  ULONG    count = 0;
  S_SPACE *space = nullptr;

  (void)qrnHpfsRefFnodes2Space(0, &count, &space);
  OvFreeMemory(space);
  std::vector<ULN64> bad(600);

  (void)qrnHpfsExportBadList(bad.data(), (ULONG)bad.size() - 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static bool ready = false;
  static char name[64];

  if (!ready)
  {
    OvScreenState(1);                    // the displays print; nobody reads it
    qrntInitStoreInfo();
    qrna->batch = 1;
    if (qrna->snlist == nullptr)
    {
      qrna->snSize = 4096;
      qrna->snlist = (ULN64 *)OvAllocMemory(qrna->snSize, sizeof(ULN64));
      qrna->sninfo = (USHORT *)OvAllocMemory(qrna->snSize, sizeof(USHORT));
    }
    // An unlinked file, reopened by its descriptor: nothing stays behind.
    char temp[] = "/tmp/qrnfuzzhpXXXXXX";
    int  fd     = mkstemp(temp);

    if (fd < 0)
    {
      return 0;
    }
    unlink(temp);
    snprintf(name, sizeof(name), "/proc/self/fd/%d", fd);
    ready = true;
  }
  std::unique_ptr<Writer> w = makeVolume((size > 0) ? data[0] : 0);
  std::set<ULONG>         patched;

  damage(*w, (size > 1) ? data[1] : 0);
  for (size_t at = 2; at + 7 <= size;)
  {
    ULONG lsn = (data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) | ((ULONG)data[at + 3] << 24)) %
                w->manifest().sectors;
    ULONG off = (data[at + 4] | (data[at + 5] << 8)) % HPFS_SECTOR;
    ULONG len = data[at + 6];

    at += 7;
    len = std::min<ULONG>({len, HPFS_SECTOR - off, (ULONG)(size - at)});
    memcpy(w->at(lsn) + off, data + at, len);
    patched.insert(lsn);
    at += len;
  }
  ULONG files = 0;

  // Only the damaged volume, written where the variable says: the sweep
  // that runs the program itself from the outside opens it as an image.
  if (const char *keep = getenv("QRN_FUZZ_HPFS_IMAGE"))
  {
    return w->write(keep) ? 0 : -1;
  }
  (void)qrntClose(1);
  if (!w->write(name) || (qrntOpenImageFile(1, name, FALSE, TRUE, FALSE, &files) != rc_ok))
  {
    return 0;
  }
  (void)qrntSetDefaultStore(1);
  qrna->readOnly = 1;
  if (qrnHpfsInit("") == rc_ok)
  {
    exercise(w->manifest(), patched);
  }
  (void)qrnHpfsClose(0, 0, nullptr, nullptr);
  (void)qrntClose(1);
  return 0;
}

#ifdef QRN_FUZZ_REPLAY
#include "tests/support/fuzz_replay.h"
#endif
