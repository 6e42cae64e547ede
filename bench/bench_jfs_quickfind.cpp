// JFS mode: the quick inode search over a 1 GiB volume that the test-side
// writer fills with 20,000 file inodes in every other inode extent of ten
// IAGs, beside jfs_fsck -n reading the same inodes.  The extents that are
// not allocated are passed over unread.
#include "fs/jfs/jfs_dir.h"
#include "fs/jfs/jfs_mode.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tests/fs/jfs/jfsgen.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr ULONG FILES = 20000;

double seconds(std::chrono::steady_clock::time_point t0)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
}

int main()
{
  char        tmpl[] = "/tmp/qrnbench.XXXXXX";
  std::string dir    = mkdtemp(tmpl);
  std::string img    = dir + "/j.img";

  if (system(("truncate -s 1G " + img + " && mkfs.jfs -q -L QBENCH " + img + " >/dev/null 2>&1").c_str()) != 0)
  {
    fprintf(stderr, "mkfs.jfs failed\n");
    return 1;
  }
  {
    jfsgen::Volume v(img);

    for (ULONG i = 0; i < FILES; i++)
    {
      ULONG n = 32 + (i / 32) * 64 + i % 32;

      v.addFile(0, jfsgen::u16(""), 0, {}, false, n);
      v.node(n).nlink = 1;
    }
    v.write();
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

  auto  t0    = std::chrono::steady_clock::now();
  ULONG rc    = qrnJfsQuickFindInodes(FALSE, 4, "f", nullptr);
  double ours = seconds(t0);
  ULN64 found = qrna->snlist[0];

  (void)qrna->FsClose(0, 0, nullptr, nullptr);
  auto t1 = std::chrono::steady_clock::now();
  (void)!system(("jfs_fsck -n " + img + " >/dev/null 2>&1").c_str());
  double theirs = seconds(t1);

  printf("JFS quick inode search, %u inodes in %u IAGs: rc %u, found %llu\n", FILES,
         (32 + (FILES / 32) * 64) / JFS_IAG_INODES + 1, rc, (unsigned long long)found);
  printf("%-34s %8.3f s   %-22s %8.3f s   ratio %6.2f\n", "quick inode search", ours, "jfs_fsck -n", theirs,
         (theirs > 0) ? ours / theirs : 0.0);
  (void)!system(("rm -rf " + dir).c_str());
  return ((rc == rc_ok) && (found == FILES)) ? 0 : 1;
}
