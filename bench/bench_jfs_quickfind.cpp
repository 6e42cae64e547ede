// JFS mode: the quick inode search over a 1 GiB volume that the test-side
// writer fills with 20,000 files in every other inode extent of ten IAGs,
// linked into 25 directories, after one repair pass of jfs_fsck.  One
// search in process, its reads counted, shows that the extents that are not
// allocated have no place on disk and are passed over unread: it reads no
// more sectors than the allocated extents hold.  Then the program's whole
// run of the search (open, name lookup, search) alternates with
// jfs_fsck -n -v's, which walks the same inodes but checks every map beside
// them: its counts must match the search's, its time stands for scale.
#include "bench/bench_jfs.h"
#include "bench_util.h"
#include "fs/jfs/jfs_dir.h"
#include "fs/jfs/jfs_mode.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tests/fs/jfs/jfsgen.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr ULONG FILES = 20000;
constexpr ULONG DIRS  = 25;

ssize_t (*gPread)(int, void *, size_t, off_t) = nullptr;
ULN64 gReadBytes = 0;
ULN64 gReadCalls = 0;

ssize_t countingPread(int fd, void *buf, size_t count, off_t offset)
{
  gReadBytes += count;
  gReadCalls++;
  return gPread(fd, buf, count, offset);
}

// Fills the volume; the inode extents it allocates.
ULONG populate(const std::string &img)
{
  jfsgen::Volume     v(img);
  std::vector<ULONG> dirs;

  for (ULONG d = 0; d < DIRS; d++)
  {
    char name[16];

    snprintf(name, sizeof(name), "dir-%02u", d);
    dirs.push_back(v.addDir(2, jfsgen::u16(name)));
  }
  for (ULONG i = 0; i < FILES; i++)
  {
    char name[16];

    snprintf(name, sizeof(name), "file-%05u", i);
    v.addFile(dirs[i % DIRS], jfsgen::u16(name), 0, {}, false, 32 + (i / 32) * 64 + i % 32);
  }
  v.write();
  return 1 + (FILES + 31) / 32;               // the first one holds the directories
}
}

int main()
{
  qrnbench::Scratch scratch("qrnbench");
  std::string       dir     = scratch.path();
  std::string       img     = dir + "/j.img";
  ULONG             extents = 0;
  int               repair  = 0;

  if (!scratch.ok() || qrnbench::program().empty() ||
      !qrnbench::jfsVolume(img, [&]() { extents = populate(img); }, &repair))
  {
    return 1;
  }

  static std::vector<ULN64>  list(QRN_SN_FALLBACK);
  static std::vector<USHORT> info(QRN_SN_FALLBACK);
  static BYTE                boot[512];
  ULONG                      files = 0;
  qrna->batch  = 1;
  qrna->snSize = QRN_SN_FALLBACK;
  qrna->snlist = list.data();
  qrna->sninfo = info.data();
  qrntInitStoreInfo();
  if ((qrntOpenImageFile(1, img.c_str(), FALSE, TRUE, FALSE, &files) != rc_ok) || (qrntSetDefaultStore(1) != rc_ok) ||
      (qrntReadLsn(1, 0, 1, boot) != rc_ok))
  {
    fprintf(stderr, "cannot open %s\n", img.c_str());
    return 1;
  }
  qrna->boot = boot;
  (void)qrnJfsInit("JFS");

  gPread       = qrntIo.pread;
  qrntIo.pread = countingPread;
  ULONG rc          = qrnJfsQuickFindInodes(FALSE, 4, "f", nullptr);
  ULN64 found       = qrna->snlist[0];
  ULN64 readSectors = gReadBytes / 512;
  ULN64 readCalls   = gReadCalls;
  qrntIo.pread      = gPread;
  (void)qrna->FsClose(0, 0, nullptr, nullptr);

  printf("\nJFS quick inode search, %u files in %u directories, %u inode extents in %u IAGs\n", FILES, DIRS, extents,
         (32 + (FILES / 32) * 64) / JFS_IAG_INODES + 1);
  printf("search: rc %u, found %llu, read %llu sectors in %llu calls (allocated extents hold %u)\n", rc,
         (unsigned long long)found, (unsigned long long)readSectors, (unsigned long long)readCalls, extents * 32);
  printf("jfs_fsck -f: %d\n", repair);
  qrnbench::check((rc == rc_ok) && (found == FILES) && (readSectors <= (ULN64)extents * 32),
                  "the search missed files or read unallocated extents");

  std::string    said = ", found " + std::to_string(FILES) + " Inodes";
  qrnbench::Pair t    = qrnbench::alternate(
    {qrnbench::program() + " -d- -b -w- -B- -Q -a- 'im j.img#filefind -f'",
     [said](const std::string &out) { return qrnbench::holds(out, said); }, ""},
    qrnbench::jfsCheckSide("j.img", FILES, DIRS + 1), dir);
  qrnbench::forScale("quick inode search, whole run", t, "jfs_fsck -n -v");
  return qrnbench::exitStatus();
}
