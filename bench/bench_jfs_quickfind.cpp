// JFS mode: the quick inode search over a 1 GiB volume that the test-side
// writer fills with 20,000 files in every other inode extent of ten IAGs,
// linked into 25 directories, after one repair pass of jfs_fsck.  The peer,
// jfs_fsck -n, walks the same inodes; its file count must match the
// search's.  The extents that are not allocated have no place on disk and
// are passed over unread: the search reads no more sectors than the
// allocated extents hold.
#include "fs/jfs/jfs_dir.h"
#include "fs/jfs/jfs_mode.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tests/fs/jfs/jfsgen.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr ULONG FILES = 20000;
constexpr ULONG DIRS  = 25;
constexpr int   RUNS  = 3;

double seconds(std::chrono::steady_clock::time_point t0)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

ssize_t (*gPread)(int, void *, size_t, off_t) = nullptr;
ULN64 gReadBytes = 0;
ULN64 gReadCalls = 0;

ssize_t countingPread(int fd, void *buf, size_t count, off_t offset)
{
  gReadBytes += count;
  gReadCalls++;
  return gPread(fd, buf, count, offset);
}

// Output of a shell command, and its exit code.
int capture(const std::string &cmd, std::string &out)
{
  FILE *p = popen(cmd.c_str(), "r");
  char  buf[4096];
  size_t n;

  out.clear();
  if (p == nullptr)
  {
    return -1;
  }
  while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
  {
    out.append(buf, n);
  }
  int st = pclose(p);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

unsigned long fieldOf(const std::string &out, const std::string &label)
{
  size_t at = out.find(label);

  return (at == std::string::npos) ? 0 : strtoul(out.c_str() + at + label.size(), nullptr, 10);
}
}

int main()
{
  char        tmpl[] = "/tmp/qrnbench.XXXXXX";
  std::string dir    = mkdtemp(tmpl);
  std::string img    = dir + "/j.img";
  std::string out;
  ULONG       extents = 0;

  if (system(("truncate -s 1G " + img + " && mkfs.jfs -q -L QBENCH " + img + " >/dev/null 2>&1").c_str()) != 0)
  {
    fprintf(stderr, "mkfs.jfs failed\n");
    return 1;
  }
  try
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
    extents = 1 + (FILES + 31) / 32;            // the first one holds the directories
  }
  catch (const std::exception &e)
  {
    fprintf(stderr, "populating %s: %s\n", img.c_str(), e.what());
    return 1;
  }
  int repair = capture("jfs_fsck -f " + img + " 2>&1", out);
  if (repair > 1)
  {
    fprintf(stderr, "jfs_fsck -f gave %d:\n%s", repair, out.c_str());
    return 1;
  }

  double theirs = 1e9;
  int    peerRc = 0;
  for (int r = 0; r < RUNS; r++)
  {
    auto t0 = std::chrono::steady_clock::now();

    peerRc = capture("jfs_fsck -n -v " + img + " 2>&1", out);
    theirs = std::min(theirs, seconds(t0));
  }
  unsigned long peerFiles = fieldOf(out, "File count:");
  unsigned long peerDirs  = fieldOf(out, "Directory count:");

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

  double ours  = 1e9;
  ULONG  rc    = rc_ok;
  ULN64  found = 0;
  ULN64  readSectors = 0, readCalls = 0;
  gPread       = qrntIo.pread;
  qrntIo.pread = countingPread;
  for (int r = 0; (r < RUNS) && (rc == rc_ok); r++)
  {
    gReadBytes = gReadCalls = 0;
    auto t0 = std::chrono::steady_clock::now();

    rc    = qrnJfsQuickFindInodes(FALSE, 4, "f", nullptr);
    ours  = std::min(ours, seconds(t0));
    found = qrna->snlist[0];
    readSectors = gReadBytes / 512;
    readCalls   = gReadCalls;
  }
  qrntIo.pread = gPread;
  (void)qrna->FsClose(0, 0, nullptr, nullptr);

  printf("\nJFS quick inode search, %u files in %u directories, %u inode extents in %u IAGs\n", FILES, DIRS, extents,
         (32 + (FILES / 32) * 64) / JFS_IAG_INODES + 1);
  printf("search: rc %u, found %llu, read %llu sectors in %llu calls (allocated extents hold %u)\n", rc,
         (unsigned long long)found, (unsigned long long)readSectors, (unsigned long long)readCalls, extents * 32);
  printf("jfs_fsck -f: %d, jfs_fsck -n: %d, files %lu, directories %lu\n", repair, peerRc, peerFiles, peerDirs);
  printf("%-34s %8.3f s   %-22s %8.3f s   ratio %6.2f\n", "quick inode search", ours, "jfs_fsck -n", theirs,
         (theirs > 0) ? ours / theirs : 0.0);
  (void)!system(("rm -rf " + dir).c_str());
  bool sound = (rc == rc_ok) && (peerRc == 0) && (found == peerFiles) && (found >= FILES) &&
               (peerDirs == DIRS + 1) && (readSectors <= (ULN64)extents * 32);
  if (!sound)
  {
    fprintf(stderr, "the search and the peer disagree, or the search read unallocated extents\n");
  }
  return sound ? 0 : 1;
}
