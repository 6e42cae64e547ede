// The NTFS mode on volumes made by mkntfs and filled by ntfs-3g, compared
// with what ntfsinfo, icat and fls report of the same image.
#include "tests/fs/ntfs/ntimage.h"

#include "fs/ntfs/ntfs_int.h"
#include "partition/snlist.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <unistd.h>

namespace
{

using ntimg::Volume;
using ntimg::mftOf;
using ntimg::record;
using qrntest::shellQuote;

std::string upper(std::string s)
{
  for (char &c : s)
  {
    // The cast is needed because toupper is undefined for negative values, which a signed char
    // gives for bytes above 0x7F.
    c = (char)toupper((unsigned char)c);
  }
  return s;
}



TEST(NtfsVolume, RunlistsDecodeAsNtfsinfoAndEncodeBack)
{
  Volume                       v("n.img");
  std::map<std::string, ULN64> files = ntimg::flsPaths(v.path());
  // The system files 0 to 11 are taken by number and the user files by path; as a set, each record
  // is tested once.
  std::set<ULN64>              records = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

  for (const char *p : {"d1/big.bin", "d1", "many", "small.txt", "streams.txt"})
  {
    records.insert(files[p]);
  }
  for (ULN64 n : records)
  {
    SCOPED_TRACE("record " + std::to_string(n));
    std::vector<std::vector<ntimg::Run>> expected = ntimg::ntfsinfoRuns(v.path(), n);
    BYTE                         *rec      = record(n);
    ULONG                         off      = ((S_MFTFILE *)rec)->FirstAttr;
    size_t                        k        = 0;

    ASSERT_NE(rec, nullptr);
    // k counts the non-resident attributes in record order, so the k-th run list decoded here is
    // compared with the k-th one that ntfsinfo prints. Resident attributes have no runs and do not
    // move k.
    for (const S_MFTATTR *a; (a = ntNextAttr(rec, ntMftBytes(), &off)) != nullptr;)
    {
      if (a->NonResident == 0)
      {
        continue;
      }
      const S_NONRES *nr     = (const S_NONRES *)a;
      ULONG           chunks = 0;
      S_SPACE        *space  = nullptr;
      // The number of bytes from the start of the run list to the end of the attribute: the most
      // the decoder may read.
      ULONG           budget = (a->Length & 0xFFFF) - nr->RunOffset;
      const BYTE     *bytes  = (const BYTE *)a + nr->RunOffset;

      ASSERT_LT(k, expected.size());
      ASSERT_EQ(qrnNtfsAllocChain(bytes, nr->FirstVcn, nr->LastVcn - nr->FirstVcn + 1, budget, 'f', &chunks, &space),
                rc_ok);
      EXPECT_EQ(ntimg::chunkRuns(chunks, space), expected[k]) << "attribute type " << std::hex << a->Type;
      if (chunks != 0)
      {
        ULONG length = 0;
        BYTE *out    = nullptr;
        size_t used  = 0;

        // Finds the length of the list on disk. In each header byte the low half gives the size of
        // the length field and the high half that of the offset: 0x21 is followed by 1 + 2 bytes,
        // 4 with the header. A zero byte ends the list, and the comparison below includes it
        // through used + 1.
        while (bytes[used] != 0)
        {
          used += 1 + (bytes[used] & 0x0F) + (bytes[used] >> 4);
        }
        ASSERT_EQ(qrnNtfsMkRunList(chunks, space, &length, &out), rc_ok);
        if (n == 7)
        {
          // mkntfs writes $Boot at LCN 0 with a one-byte zero offset; the
          // encoder writes the eight zero bytes.  Both decode the same.
          EXPECT_EQ(bytes[0], 0x11);
          EXPECT_EQ(out[0], 0x81);
        }
        else
        {
          EXPECT_EQ(std::vector<BYTE>(out, out + used + 1), std::vector<BYTE>(bytes, bytes + used + 1));
        }
        OvFreeMemory(out);
      }
      OvFreeMemory(space);
      k++;
    }
    EXPECT_EQ(k, expected.size());
    OvFreeMemory(rec);
  }
}

TEST(NtfsVolume, FragmentedFileIsOneSpaceAcrossExtensionRecords)
{
  Volume    v("n.img");
  ULN64     n   = mftOf(v.path(), "frag.bin");
  BYTE     *rec = record(n);
  QRNISPACE s   = {};

  ASSERT_NE(rec, nullptr);
  ASSERT_EQ(qrnNtfsSpAlloc(rec, NTFS_A_DATA, NTFS_ID_ANY, nullptr, &s), rc_ok);
  std::vector<ntimg::Run> expected;
  for (const std::vector<ntimg::Run> &a : ntimg::ntfsinfoRuns(v.path(), n, "$DATA"))
  {
    expected.insert(expected.end(), a.begin(), a.end());
  }
  // A run takes at least two bytes in the list, so more than 2000 of them cannot fit into one
  // 1024-byte record. This makes sure that extension records are really involved.
  EXPECT_GT(expected.size(), 2000u);
  // The list is split where one record ends and the next goes on. Both sides are merged first, so
  // that runs which touch compare equal however they were divided.
  EXPECT_EQ(ntimg::merged(ntimg::chunkRuns(s.chunks, s.space)), ntimg::merged(expected));
  EXPECT_EQ((ULN64)s.bytesize, 3000ULL * 4096);
  ntFreeSpace(&s);
  OvFreeMemory(rec);
}

TEST(NtfsVolume, AttributeSearchByNameAndWalkLimit)
{
  Volume     v("n.img");
  BYTE      *rec = record(mftOf(v.path(), "streams.txt"));
  S_MFTATTR *a   = nullptr;

  ASSERT_NE(rec, nullptr);
  // The name searched for may be shorter than the stream's: "a" finds an attribute whose name has
  // three characters.
  EXPECT_EQ(qrnNtfsGetMftAttrRef(rec, NTFS_A_DATA, NTFS_ID_ANY, "a", &a), rc_ok);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->NameLength, 3);
  EXPECT_EQ(qrnNtfsGetMftAttrRef(rec, NTFS_A_DATA, NTFS_ID_ANY, "", &a), rc_not_found);
  ULONG size = 0;
  BYTE *data = nullptr;
  ASSERT_EQ(qrnNtfsGetMftAttrData(rec, NTFS_A_DATA, NTFS_ID_ANY, "ab", 0, &size, &data), rc_ok);
  EXPECT_EQ(std::string((char *)data, size), "named stream data");
  OvFreeMemory(data);

  // 31 small attributes in front of the data attribute: the walk gives up.
  std::vector<BYTE> big(ntMftBytes(), 0);
  // Builds a record by hand from a real header. The fillers take 31 * 24 = 744 bytes from offset
  // 56, the data attribute starts at 800 and is 32 long, and the end mark is at 832. All of it
  // fits into the record, so the number of attributes ahead is what makes the search fail.
  memcpy(big.data(), rec, 48);
  ((S_MFTFILE *)big.data())->FirstAttr = 56;
  ULONG at = 56;
  for (int i = 0; i < 31; i++, at += 24)
  {
    S_RESIDENT *r = (S_RESIDENT *)(big.data() + at);
    r->Type = 0x40;
    r->Length = 24;
    r->Ident = (USHORT)i;
    r->ValueOffset = 24;
  }
  S_RESIDENT *d = (S_RESIDENT *)(big.data() + at);
  d->Type = NTFS_A_DATA;
  d->Length = 32;
  d->ValueOffset = 24;
  d->ValueLength = 4;
  memset(big.data() + at + 32, 0xFF, 4);
  EXPECT_EQ(qrnNtfsGetMftAttrRef(big.data(), NTFS_A_DATA, NTFS_ID_ANY, nullptr, &a), rc_not_found);
  OvFreeMemory(rec);
}

TEST(NtfsVolume, PathsAreFoundAsFlsNumbersThem)
{
  Volume                       v("n.img");
  std::map<std::string, ULN64> all = ntimg::flsPaths(v.path());
  int                          checked = 0;

  for (const auto &[path, mft] : all)
  {
    // Of the big directory about one entry in 97 is tested. checked also grows for the entries
    // passed over, so the remainder keeps moving and later entries get their turn.
    if ((path.rfind("many/", 0) == 0) && (path.find("entry0") == std::string::npos || checked % 97 != 0))
    {
      checked++;
      continue;                          // a sample of the big directory is enough
    }
    // NTFS finds names without regard to case, so the path in capitals has to lead to the same
    // record.
    for (const std::string &typed : {path, upper(path)})
    {
      QRNFINDINFO f = {};
      // The search takes a writable buffer, so every call gets its own copy, with the terminating
      // zero added by hand.
      std::vector<char> buf(typed.begin(), typed.end());
      buf.push_back(0);

      ASSERT_EQ(qrnNtfsFindPath(0, 0, buf.data(), &f), rc_ok) << typed;
      EXPECT_EQ(qrnNtfsLsn2Mft(f.sn), mft) << typed;
      EXPECT_EQ(f.flag, 1u);
    }
    checked++;
  }
  // The first row uses the 8.3 name of a folder. An empty component in the middle of a path is not
  // found, while one slash at the end is accepted, and the empty path succeeds too.
  struct { const char *path; ULONG rc; const char *target; } cases[] = {
    {"LONGDI~1/inner.txt", 0, "Long Directory Name/inner.txt"},
    {"d1//big.bin", 3, nullptr},
    {"d1/big.bin/", 0, "d1/big.bin"},
    {"nothere", 3, nullptr},
    {"many/entry99999.txt", 3, nullptr},
    {"", 0, nullptr},
  };
  for (const auto &c : cases)
  {
    QRNFINDINFO f = {};
    char        buf[600];

    strcpy(buf, c.path);
    EXPECT_EQ(qrnNtfsFindPath(0, 0, buf, &f), c.rc) << c.path;
    if (c.target != nullptr)
    {
      EXPECT_EQ(qrnNtfsLsn2Mft(f.sn), all[c.target]) << c.path;
    }
  }
  // A component of 600 characters is longer than the 255 an NTFS name can have; it must end as not
  // found.
  std::string longName(600, 'x');
  QRNFINDINFO f = {};
  EXPECT_EQ(qrnNtfsFindPath(0, 0, longName.data(), &f), 3u);
}

TEST(NtfsVolume, SubNodesOfIndexRecordsSmallerThanAClusterAreFound)
{
  Volume                       v("n64k.img");
  std::map<std::string, ULN64> all = ntimg::flsPaths(v.path());

  // Makes sure the fixture has several index records in one cluster. Child node numbers in the
  // index then count 512-byte units and not clusters, so a search that multiplies by the cluster
  // size would read the wrong place.
  ASSERT_GT(ntfs->ClustSize, ntfs->DirRecSize);
  // Names from the beginning, the middle and the end of the directory, so that the searches go
  // down different branches.
  for (const char *p : {"many/entry00001.txt", "many/entry01500.txt", "many/entry03000.txt"})
  {
    QRNFINDINFO f = {};
    char        buf[64];

    strcpy(buf, p);
    ASSERT_EQ(qrnNtfsFindPath(0, 0, buf, &f), rc_ok) << p;
    EXPECT_EQ(qrnNtfsLsn2Mft(f.sn), all[p]) << p;
  }
}

// MFT numbers of the browse list, in list order.
std::vector<ULN64> browse(const std::string &dir, const char *options = "")
{
  QRNFINDINFO f = {};
  char        buf[512];

  strcpy(buf, dir.c_str());
  EXPECT_EQ(qrnNtfsFindPath(0, 0, buf, &f), rc_ok);
  char opt[16];
  strcpy(opt, options);
  EXPECT_EQ(qrnNtfsMakeBrowseList(f.sn, 0, opt, nullptr), rc_ok);
  std::vector<ULN64> out;
  // snlist[0] holds the number of entries and the entries start at 1. If bit 0 of sninfo[0] is
  // set, the first one is the parent directory, which fls does not list.
  for (ULN64 i = 1; i <= qrna->snlist[0]; i++)
  {
    if ((i == 1) && (qrna->sninfo[0] & 1))
    {
      continue;                          // the parent
    }
    out.push_back(qrnNtfsLsn2Mft(qrna->snlist[i]));
  }
  return out;
}

std::vector<ULN64> flsNumbers(const std::string &cmd)
{
  std::vector<ULN64> out;
  std::istringstream in(ntimg::tool(cmd));
  std::string        line;
  // Takes rows such as "r/r 70-128-1:", a tab and a name. Deleted entries have a " * " before the
  // number and do not match, and a name with a colon, which is how fls shows a named stream, is
  // left out as well.
  std::regex         row("^[-a-zA-Z]/[-a-zA-Z] (\\d+)-\\d+-\\d+:\t([^:]*)$");

  while (std::getline(in, line))
  {
    std::smatch m;

    if (std::regex_match(line, m, row))
    {
      out.push_back(std::stoull(m[1].str()));
    }
  }
  return out;
}

TEST(NtfsVolume, BrowseListsHoldWhatFlsLists)
{
  Volume v("n.img");

  std::vector<ULN64> root = browse("");
  std::vector<ULN64> want;
  for (ULN64 n : flsNumbers("fls -u " + shellQuote(v.path())))
  {
    // The system files below record 16 are dropped from the fls side before the two lists are
    // compared.
    if (n >= 16)
    {
      want.push_back(n);
    }
  }
  std::sort(root.begin(), root.end());
  std::sort(want.begin(), want.end());
  // Duplicates are removed from the fls list alone, so a record that appears twice in the browse
  // list makes the test fail.
  want.erase(std::unique(want.begin(), want.end()), want.end());
  EXPECT_EQ(root, want);
  std::vector<ULN64> many = browse("many");
  std::vector<ULN64> fls  = flsNumbers("fls " + shellQuote(v.path()) + " " + std::to_string(mftOf(v.path(), "many")));
  EXPECT_EQ(many.size(), 10000u);
  std::sort(many.begin(), many.end());
  std::sort(fls.begin(), fls.end());
  EXPECT_EQ(many, fls);
}

// Counts reads of sectors inside the index allocation of a directory.
ULN64       gIndxFirst = 0, gIndxLast = 0;
ULONG       gIndxReads = 0;
// The real read function while a counting one is in its place. Both counting functions below pass
// their calls on through it, so just one of them can be installed at a time.
ssize_t (*gPread)(int, void *, size_t, off_t) = nullptr;

ssize_t countingPread(int fd, void *buf, size_t count, off_t offset)
{
  ULN64 sn = (ULN64)offset / 512;

  // The sector in which the read begins decides whether it counts, however long the read is.
  if ((sn >= gIndxFirst) && (sn <= gIndxLast))
  {
    gIndxReads++;
  }
  return gPread(fd, buf, count, offset);
}

TEST(NtfsVolume, PathSearchReadsOnlyTheNodesOnItsWay)
{
  Volume    v("n.img");
  ULN64     dir = mftOf(v.path(), "many");
  QRNISPACE s   = {};

  ASSERT_EQ(qrnNtfsMftLsn2Alloc(qrnNtfsMft2Lsn(dir), NTFS_A_INDXALLOC, NTFS_ID_ANY, nullptr, &s), rc_ok);
  // The counter knows one range of sectors, so the index has to lie in one piece.
  ASSERT_EQ((ULONG)s.chunks, 1u) << "a contiguous index allocation on a fresh volume";
  ULN64 records = s.space[0].size / ntfs->DirRecSize;
  gIndxFirst = s.space[0].start;
  gIndxLast  = s.space[0].start + s.space[0].size - 1;
  ntFreeSpace(&s);
  EXPECT_GT(records, 20u);
  // The real function is saved before it is replaced; the other way round the counter would call
  // itself.
  gPread     = qrntIo.pread;
  qrntIo.pread = countingPread;
  for (const char *name : {"many/entry00001.txt", "many/entry05000.txt", "many/entry10000.txt", "many/zzz"})
  {
    QRNFINDINFO f = {};
    char        buf[64];

    strcpy(buf, name);
    qrnNtfsForgetRecords();              // each search from a cold start
    gIndxReads = 0;
    (void)qrnNtfsFindPath(0, 0, buf, &f);
    // At least one read shows that the counter sees the index at all. At most three, in an index
    // of more than 20 records, shows that the search goes down the tree and does not scan it. The
    // last name does not exist and has to keep the same limit.
    EXPECT_GE(gIndxReads, 1u) << name;
    EXPECT_LE(gIndxReads, 3u) << name;
  }
  qrntIo.pread = gPread;
}

// Counts the reads that touch any sector of gSpanFirst..gSpanLast.
ULN64 gSpanFirst = 0, gSpanLast = 0;
ULONG gSpanReads = 0, gAllReads = 0;

ssize_t spanPread(int fd, void *buf, size_t count, off_t offset)
{
  ULN64 first = (ULN64)offset / 512;
  // The last sector the read touches: 1024 bytes from offset 1024 cover sectors 2 and 3. A count
  // of 0 would give a wrong end, so such a read is kept out by the test below.
  ULN64 last  = ((ULN64)offset + count - 1) / 512;

  gAllReads++;
  if ((count != 0) && (first <= gSpanLast) && (last >= gSpanFirst))
  {
    gSpanReads++;
  }
  return gPread(fd, buf, count, offset);
}

// Counts reads of a range of sectors for as long as the object lives. The destructor puts the real
// function back even when an ASSERT leaves the test early. Two objects must not overlap in time:
// the second would save spanPread as the real function, and spanPread would then call itself
// without end.
class SpanReads
{
public:
  SpanReads(ULN64 lsn, ULONG sectors)
  {
    gSpanFirst   = lsn;
    gSpanLast    = lsn + sectors - 1;
    gPread       = qrntIo.pread;
    qrntIo.pread = spanPread;
  }
  ~SpanReads() { qrntIo.pread = gPread; }
  // Returns the count and sets it to 0, so each check covers just the reads since the one before.
  ULONG take()
  {
    ULONG n    = gSpanReads;
    gSpanReads = 0;
    return n;
  }
};

// A record kept from one read is served again without a read, and a write
// through the store, to it or anywhere else, makes the next read go to the
// disk and see what is there now.
TEST(NtfsVolume, RecordsReadBeforeAWriteAreReadAgainAfterIt)
{
  Volume v("n.img");
  ULN64  file = qrnNtfsMft2Lsn(mftOf(v.path(), "small.txt"));
  BYTE   st;
  BYTE  *rec = nullptr;

  {
    SpanReads reads(file, ntfs->MftRecSize);

    // Volume setup and the path lookup may have left the record in memory; it is dropped so that
    // the first read has to go to the disk.
    qrnNtfsForgetRecords();
    ASSERT_EQ(qrnNtfsReadFixMft(file, &st, &rec), rc_ok);
    EXPECT_EQ(reads.take(), 1u);
    OvFreeMemory(rec);
    ASSERT_EQ(qrnNtfsReadFixMft(file, &st, &rec), rc_ok);
    EXPECT_EQ(reads.take(), 0u) << "read again while nothing was written";
    rec[1000] ^= 0x5A;                   // slack behind the attributes
    // The XOR changes the byte whatever it was. The new value is kept, since rec is freed before
    // the record is read again.
    BYTE changed = rec[1000];

    ASSERT_EQ(qrnNtfsFixWriteMft(file, rec), rc_ok);
    OvFreeMemory(rec);
    ASSERT_EQ(qrnNtfsReadFixMft(file, &st, &rec), rc_ok);
    EXPECT_EQ(reads.take(), 1u) << "the write did not drop the kept record";
    EXPECT_EQ(rec[1000], changed);
    OvFreeMemory(rec);
  }
  // An index record of "many", and a write to a sector that is not it.
  QRNISPACE s = {};

  ASSERT_EQ(qrnNtfsMftLsn2Alloc(qrnNtfsMft2Lsn(mftOf(v.path(), "many")), NTFS_A_INDXALLOC, NTFS_ID_ANY, nullptr, &s),
            rc_ok);
  ASSERT_NE(s.chunks, 0u);
  // The start sector is copied out before the space is freed.
  ULN64 indx = s.space[0].start;

  ntFreeSpace(&s);
  BYTE *node = nullptr;
  {
    SpanReads reads(indx, ntfs->DirRecSize);

    ASSERT_EQ(qrnNtfsReadFixIndx(indx, &node), rc_ok);
    EXPECT_EQ(reads.take(), 1u);
    OvFreeMemory(node);
    ASSERT_EQ(qrnNtfsReadFixIndx(indx, &node), rc_ok);
    EXPECT_EQ(reads.take(), 0u);
    OvFreeMemory(node);
    ASSERT_EQ(qrnNtfsReadFixMft(file, &st, &rec), rc_ok);
    // The record goes back with the bytes it had. The write alone, not a change in content, has to
    // drop the kept index record.
    ASSERT_EQ(qrnNtfsFixWriteMft(file, rec), rc_ok);
    OvFreeMemory(rec);
    ASSERT_EQ(qrnNtfsReadFixIndx(indx, &node), rc_ok);
    EXPECT_EQ(reads.take(), 1u) << "a write elsewhere did not drop the kept index record";
    OvFreeMemory(node);
  }
}

// Records read in runs are the bytes the image holds at each record's own
// place: across the break between the MFT's two fragments and up to the
// last record, and a run is one read, not one per record.
TEST(NtfsVolume, RecordsReadInRunsAreEachRecordsOwnBytes)
{
  Volume v("n.img");

  // The test needs an MFT in two pieces; the first range below crosses the break between them.
  ASSERT_EQ((ULONG)ntfs->MftSpace.chunks, 2u);
  // Both sizes are in sectors, so the quotient is the number of records in the first fragment and
  // also the number of the first record in the second.
  ULN64 firstOfB = ntfs->MftSpace.space[0].size / ntfs->MftRecSize;
  ULONG bytes    = ntfs->MftRecSize * 512;

  struct Range
  {
    const char *what;
    ULN64       from;
    ULN64       to;                      // last record read
  };
  // The first range has 21 records before the break and 20 from it on, 41 in all; the second has
  // the last 23. Reading them one by one would take that many reads, against the six allowed
  // below.
  for (const Range &r : {Range{"across the fragments", firstOfB - 21, firstOfB + 19},
                         Range{"the last records", ntfs->MftRecords - 23, ntfs->MftRecords - 1}})
  {
    SCOPED_TRACE(r.what);
    // Installed for gAllReads, which counts reads anywhere; the range given here plays no part.
    SpanReads         reads(0, 1);
    std::vector<BYTE> got(bytes);

    qrnNtfsForgetRecords();
    gAllReads = 0;
    for (ULN64 n = r.from; n <= r.to; n++)
    {
      ULN64 lsn = qrnNtfsMft2Lsn(n);

      ASSERT_EQ(qrnNtfsReadRecordSectors(lsn, ntfs->MftRecSize, got.data(), TRUE), rc_ok) << n;
      // The sectors are compared with the raw image, so they must come with the update sequence
      // numbers still at the end of each 512-byte unit, not with the fixups undone.
      EXPECT_EQ(got, ntimg::bytesAt(v.path(), lsn * 512, bytes)) << "record " << n;
    }
    EXPECT_LE(gAllReads, 6u);
  }
}

TEST(NtfsVolume, ParentClimbGivesFlsPaths)
{
  Volume                       v("n.img");
  std::map<std::string, ULN64> all = ntimg::flsPaths(v.path());
  int                          n   = 0;

  for (const auto &[path, mft] : all)
  {
    // Takes one entry in 250 of the big directory: the climb goes through the same parents for all
    // of them.
    if ((path.rfind("many/", 0) == 0) && (n++ % 250 != 0))
    {
      continue;
    }
    if ((mft < 16) || (path.rfind("$Extend/", 0) == 0))
    {
      continue;
    }
    char  text[QRN_MAXPATH];
    ULN64 root = 0;

    EXPECT_TRUE(qrnNtfsFindRootMft(qrnNtfsMft2Lsn(mft), FALSE, FALSE, 0, text, &root)) << path;
    // The path of a directory ends in a slash, that of a file does not; istat tells which of them
    // the record is.
    EXPECT_EQ(std::string(text), "/" + path + ((qrnNtfsMftMapped(mft) && ntimg::tool("istat " + shellQuote(v.path()) +
                                 " " + std::to_string(mft)).find("Directory") != std::string::npos) ? "/" : ""))
      << path;
    // Each climb ends at record 5, the root directory.
    EXPECT_EQ(root, qrnNtfsMft2Lsn(5));
  }
}

// The path of a record as a climb from nothing kept finds it.
std::string freshPath(ULN64 mft, BOOL *ok)
{
  char  text[QRN_MAXPATH];
  ULN64 root = 0;

  // Dropping the kept climb first makes the function go through all parents again. Its own climb
  // is kept afterwards, and the next call of qrnNtfsFindRootMft can build on it.
  qrnNtfsForgetClimb();
  *ok = qrnNtfsFindRootMft(qrnNtfsMft2Lsn(mft), FALSE, FALSE, 0, text, &root);
  return text;
}

// Entries of one folder reuse the climb of the one before them: the paths
// are those of a climb from scratch, also where a path outgrows its limit
// and the climb shortens it, and a folder renamed by a write shows its new
// name in the next path.
TEST(NtfsVolume, KeptClimbGivesTheSamePathsAsAFreshOne)
{
  if (access("/dev/fuse", R_OK | W_OK) != 0)
  {
    GTEST_SKIP() << "no /dev/fuse on this machine: the ntfs-3g mount that writes the volume cannot run";
  }
  // 14 folders of 45-character names, each with two files: paths pass the
  // 512-byte limit about eleven levels down.
  Volume v("deep.img", "truncate -s 16M \"$IMG\" && mkntfs -F -q -Q \"$IMG\" >/dev/null 2>&1 && mkdir m && "
                       "trap 'mountpoint -q m && umount m' EXIT && ntfs-3g \"$IMG\" m && p=m && "
                       "for i in $(seq -w 1 14); do p=$p/level${i}_abcdefghijklmnopqrstuvwxyz_0123456789; "
                       "mkdir $p; touch $p/f1.txt $p/a_longer_file_name_$i.txt; done && umount m");
  ULONG checked = 0;
  BOOL  shortened = FALSE;

  qrnNtfsForgetClimb();
  for (ULN64 mft = 16; mft < ntfs->MftRecords; mft++)
  {
    if (!qrnNtfsMftMapped(mft))
    {
      continue;
    }
    char  text[QRN_MAXPATH];
    ULN64 root = 0;
    // This call comes before freshPath, so it can reuse the climb left by the previous record. In
    // the other order both calls would follow a climb of the same record and the comparison would
    // prove little.
    BOOL  kept = qrnNtfsFindRootMft(qrnNtfsMft2Lsn(mft), FALSE, FALSE, 0, text, &root);
    BOOL  ok   = FALSE;

    EXPECT_EQ(std::string(text), freshPath(mft, &ok)) << "record " << mft;
    EXPECT_EQ(kept, ok) << "record " << mft;
    // A path that was cut to fit shows ".DIR/" where folders were left out. At least one such path
    // must occur, or the limit was not tested.
    shortened = shortened || (strstr(text, ".DIR/") != nullptr);
    checked++;
  }
  // The script makes 14 folders and 28 files, so fewer than 28 records mean that the volume was
  // not filled.
  EXPECT_GE(checked, 28u);
  EXPECT_TRUE(shortened) << "no path reached the limit";

  // A rename of the top folder in its own record, written through the store.
  ULN64 top  = mftOf(v.path(), "level01_abcdefghijklmnopqrstuvwxyz_0123456789");
  ULN64 file = mftOf(v.path(), "level01_abcdefghijklmnopqrstuvwxyz_0123456789/f1.txt");
  ULN64 two  = mftOf(v.path(), "level01_abcdefghijklmnopqrstuvwxyz_0123456789/a_longer_file_name_01.txt");
  char  text[QRN_MAXPATH];
  ULN64 root = 0;

  // This climb goes through the top folder and leaves its old name in memory. The path of the
  // sibling is asked for after the rename, and a kept climb that outlived the write would still
  // show the small letter.
  ASSERT_TRUE(qrnNtfsFindRootMft(qrnNtfsMft2Lsn(file), FALSE, FALSE, 0, text, &root));
  EXPECT_EQ(std::string(text), "/level01_abcdefghijklmnopqrstuvwxyz_0123456789/f1.txt");
  BYTE      *rec = record(top);
  S_MFTATTR *a   = nullptr;

  ASSERT_NE(rec, nullptr);
  ASSERT_EQ(qrnNtfsGetMftAttrRef(rec, NTFS_A_NAME, NTFS_ID_ANY, nullptr, &a), rc_ok);
  // The characters follow the fixed part of the file name value. Changing the low byte of the
  // first one is enough, as its high byte is 0, and the length stays the same.
  BYTE *name = (BYTE *)a + ((S_RESIDENT *)a)->ValueOffset + sizeof(S_FILENAME);

  ASSERT_EQ(name[0], 'l');
  name[0] = 'L';
  ASSERT_EQ(qrnNtfsFixWriteMft(qrnNtfsMft2Lsn(top), rec), rc_ok);
  OvFreeMemory(rec);
  ASSERT_TRUE(qrnNtfsFindRootMft(qrnNtfsMft2Lsn(two), FALSE, FALSE, 0, text, &root));
  EXPECT_EQ(std::string(text), "/Level01_abcdefghijklmnopqrstuvwxyz_0123456789/a_longer_file_name_01.txt");
}

TEST(NtfsVolume, AllocationFollowsTheBitmapFile)
{
  for (const char *img : {"n.img", "n512.img", "n64k.img"})
  {
    SCOPED_TRACE(img);
    Volume      v(img);
    std::string bitmap = ntimg::tool("icat " + shellQuote(v.path()) + " 6");
    ULN64       set    = 0;

    ASSERT_GE(bitmap.size() * 8, ntfs->Clusters);
    for (ULN64 cl = 0; cl < ntfs->Clusters; cl++)
    {
      // Cluster 13 is bit 5 of byte 1. The cast keeps a signed char from being extended with ones
      // before the shift.
      ULONG bit = ((BYTE)bitmap[cl / 8] >> (cl % 8)) & 1;

      set += bit;
      ASSERT_EQ(qrnNtfsAllocated(cl * ntfs->ClustSize, 0, nullptr, nullptr), bit) << "cluster " << cl;
    }
    // The free count is in sectors: the clusters whose bit is not set, times the sectors per
    // cluster.
    EXPECT_EQ(qrna->freeSectors, (ntfs->Clusters - set) * ntfs->ClustSize);
    // The first sector past the limit gives an error code in place of a bit.
    EXPECT_EQ(qrnNtfsAllocated(ntfs->Bm.Limit, 0, nullptr, nullptr), rc_psn_limit);
    EXPECT_NE(v.output().find("Minimum vol. size : "), std::string::npos);
  }
}

// Stands in for the write function and fails like a broken disk: -1, with errno set to EIO.
ssize_t refusingPwrite(int, const void *, size_t, off_t)
{
  errno = EIO;
  return -1;
}

TEST(NtfsVolume, BitmapWindowIsWrittenBackBeforeItMoves)
{
  Volume v("n512.img");
  ULN64  bmLsn = ntfs->Bm.Space.space[0].start;
  ULN64  last  = ntfs->Clusters - 1;
  ULONG  was   = qrnNtfsAllocated(last * ntfs->ClustSize, 0, nullptr, nullptr);

  // Clusters / 8 / 512 is the size of the bitmap in sectors. If it fitted into one window, the
  // window would never move and nothing would force the write.
  ASSERT_GT(ntfs->Clusters / 8 / 512, ntfs->Bm.Size) << "the bitmap is larger than one window";
  // The third argument carries the new state: null clears the bit and an empty string sets it. The
  // call picks the opposite of what is there, so the image has to change.
  ASSERT_EQ(qrnNtfsSetAlloc(last * ntfs->ClustSize, 0, was ? nullptr : (char *)"", nullptr), rc_ok);
  // So far the change is in the window alone. Asking for cluster 0, at the other end of the
  // bitmap, moves the window and has to write it back first.
  EXPECT_EQ(ntfs->Bm.Dirty, 1u);
  (void)qrnNtfsAllocated(0, 0, nullptr, nullptr);
  EXPECT_EQ(ntfs->Bm.Dirty, 0u);
  std::vector<BYTE> b = ntimg::bytesAt(v.path(), (bmLsn * 512) + last / 8, 1);
  EXPECT_EQ((b[0] >> (last % 8)) & 1, was ? 0 : 1) << "the change reached the image before the window moved";

  // A store that refuses writes: the failure is reported and the window
  // keeps its change.
  ASSERT_EQ(qrnNtfsSetAlloc(0, 0, nullptr, nullptr), rc_ok);
  auto saved = qrntIo.pwrite;
  qrntIo.pwrite = refusingPwrite;
  qrntest::PrintCapture cap;
  EXPECT_NE(qrnNtfsBitmapFlush(FALSE), rc_ok);
  EXPECT_EQ(ntfs->Bm.Dirty, 1u);
  EXPECT_NE(cap.text().find("Writing the $Bitmap window"), std::string::npos);
  // The real function returns before the later flushes, which are meant to meet a read-only store
  // and then a working one.
  qrntIo.pwrite = saved;

  // A read-only store: 219, the image unchanged, the change kept.
  std::string before = ntimg::sha256(v.path());
  ASSERT_EQ(qrntSetReadOnly(1, FALSE, TRUE), rc_ok);
  EXPECT_EQ(qrnNtfsBitmapFlush(FALSE), 219u);
  EXPECT_EQ(ntfs->Bm.Dirty, 1u);
  EXPECT_EQ(ntimg::sha256(v.path()), before);
  ASSERT_EQ(qrntSetReadOnly(1, FALSE, FALSE), rc_ok);
  // The change survived both refusals, so the same flush succeeds once writing is allowed, and it
  // clears the dirty mark.
  EXPECT_EQ(qrnNtfsBitmapFlush(FALSE), rc_ok);
  EXPECT_EQ(ntfs->Bm.Dirty, 0u);
}

// The map reads $Bitmap past the window in large pieces: a change still
// pending in the window counts, and the map writes nothing.
TEST(NtfsVolume, MapCountsTheWindowsPendingChange)
{
  Volume v("n512.img");
  char   at[] = "@";
  ULN64  last = ntfs->Clusters - 1;
  ULONG  was  = qrnNtfsAllocated(last * ntfs->ClustSize, 0, nullptr, nullptr);
  ULN64  before;

  {
    qrntest::PrintCapture cap;
    ASSERT_EQ(qrnNtfsAllocMap(0, 0, at, nullptr), rc_ok);
  }
  // The free count of the first map is the reference. It has to be saved here, since the second
  // map overwrites it.
  before = qrna->freeSectors;
  ASSERT_EQ(qrnNtfsSetCluster(last, !was), rc_ok);
  ASSERT_EQ(ntfs->Bm.Dirty, 1u);
  // The hash is taken after the bit was changed in memory and before the map runs, so a map that
  // flushed the window would change it.
  std::string image = ntimg::sha256(v.path());
  {
    qrntest::PrintCapture cap;
    ASSERT_EQ(qrnNtfsAllocMap(0, 0, at, nullptr), rc_ok);
  }
  // A cluster that was in use is now free and adds its sectors; one that was free takes them away.
  EXPECT_EQ(qrna->freeSectors, was ? before + ntfs->ClustSize : before - ntfs->ClustSize);
  EXPECT_EQ(ntfs->Bm.Dirty, 1u);
  EXPECT_EQ(ntimg::sha256(v.path()), image);
  // Puts the bit back and flushes, so that no change is left pending in the window.
  ASSERT_EQ(qrnNtfsSetCluster(last, was), rc_ok);
  ASSERT_EQ(qrnNtfsBitmapFlush(FALSE), rc_ok);
}

TEST(NtfsVolume, SlackBitsAndSpaces)
{
  Volume v("n64k.img");

  // Clears the bits and then sets them, so that both directions are seen whatever the bitmap held
  // before. Bits 1000 to 1023 are the bytes 125 to 127.
  qrnNtfsBitmapSetSlack(1000, FALSE);
  for (ULN64 cl = 1000; cl < 1024; cl++)
  {
    EXPECT_EQ(qrnNtfsBitmapCache(cl, nullptr), 0u) << cl;
  }
  qrnNtfsBitmapSetSlack(1000, TRUE);
  for (ULN64 cl = 1000; cl < 1024; cl++)
  {
    EXPECT_EQ(qrnNtfsBitmapCache(cl, nullptr), 1u) << cl;
  }
  ntfs->Bm.Dirty = 0;                    // nothing of this goes to the image
}

// A $LogFile restart page of the given size, its restart area holding the
// current LSN and the flags, with fixups as on disk.  badUnit > 0 leaves that
// 1-based unit's last two bytes unlike the update sequence number.
std::vector<BYTE> restartPage(ULONG size, ULN64 lsn, USHORT flags, ULONG badUnit = 0)
{
  std::vector<BYTE> page(size, 0);
  // One number for the sequence itself and one for each 512-byte unit: 9 for a page of 4096 bytes.
  ULONG             count = size / 512 + 1;
  // The restart area follows the update sequence array, rounded up to 8 bytes. For 4096 bytes 0x1E
  // + 18 is 48 and stays 48; for 8192 bytes 0x1E + 34 is 64.
  ULONG             area  = (0x1E + 2 * count + 7) & ~7U;

  memcpy(page.data(), "RSTR", 4);
  page[4] = 0x1E;
  page[6] = (BYTE)count;
  page[0x1E] = 1;                        // update sequence number
  for (ULONG i = 0; i < size / 512; i++)
  {
    // Each unit ends in the sequence number 1, a bad one in 2. The saved bytes in the array stay
    // 0, which is right because the page holds zeros at those places.
    page[512 * i + 510] = (i + 1 == badUnit) ? 2 : 1;
  }
  for (int i = 0; i < 4; i++)
  {
    // Two 32-bit values, low byte first: the system page size at offset 16 and the log page size
    // at offset 20.
    page[16 + i] = (BYTE)(size >> (8 * i));
    page[20 + i] = (BYTE)(4096 >> (8 * i));
  }
  page[24] = (BYTE)area;
  page[26] = 1;
  page[28] = 1;
  for (int i = 0; i < 8; i++)
  {
    page[area + i] = (BYTE)(lsn >> (8 * i));
  }
  page[area + 8]  = 1;                   // one log client
  // 0xFFFF means that the list of free clients is empty. The head of the list in use, at area +
  // 12, stays 0 and so names the first client.
  page[area + 10] = 0xFF;
  page[area + 11] = 0xFF;
  page[area + 14] = (BYTE)flags;
  return page;
}

// The $Volume flags alone give the dirty status; the journal's restart
// state is shown but does not change it, readable or not.
TEST(NtfsVolume, VolumeFlagsAloneGiveTheDirtyStatus)
{
  Volume v("n.img");
  // mkntfs and ntfs-3g leave the journal reset to all 0xFF: no restart page.
  EXPECT_NE(v.output().find("RestartArea Flags : none, $LogFile is empty (reset), no changes pending"),
            std::string::npos) << v.output();
  EXPECT_EQ(qrna->DirtyStatus, QRN_DIRTY_CLEAN);

  BYTE      *rec = record(3);
  S_MFTATTR *a   = nullptr;
  ASSERT_EQ(qrnNtfsGetMftAttrRef(rec, NTFS_A_VOLINFO, NTFS_ID_ANY, nullptr, &a), rc_ok);
  // The address in the image, in bytes: start of record 3, plus the attribute's place in the
  // record, plus the offset of its value. In the value the flags follow 8 reserved bytes and two
  // version bytes. The sum uses a and rec, so the record is freed after it.
  ULN64 flagsAt = qrnNtfsMft2Lsn(3) * 512 + ((BYTE *)a - rec) + ((S_RESIDENT *)a)->ValueOffset + 10;
  OvFreeMemory(rec);

  ntimg::patch(v.path(), flagsAt, {0x01});
  // The status is worked out during setup, so every patch is followed by a new one.
  v.setup();
  EXPECT_NE(v.output().find("MFT $Volume Flags : 0x0001     = Dirty, CHKDSK required"), std::string::npos);
  EXPECT_NE(v.output().find("RestartArea Flags : none, $LogFile is empty"), std::string::npos);
  EXPECT_EQ(qrna->DirtyStatus, QRN_DIRTY_DIRTY);

  // A restart page with fixups and restart-area flags 2 at the start of $LogFile.
  QRNISPACE log = {};
  ASSERT_EQ(qrnNtfsMftLsn2Alloc(qrnNtfsMft2Lsn(2), NTFS_A_DATA, NTFS_ID_ANY, nullptr, &log), rc_ok);
  ULN64 at = log.space[0].start * 512;
  ntFreeSpace(&log);
  ntimg::patch(v.path(), at, restartPage(4096, 100, 2));
  v.setup();
  EXPECT_NE(v.output().find("RestartArea Flags : 0x0002     = Unmounted, no changes pending"), std::string::npos)
    << v.output();
  // The journal now says that nothing is pending, yet the volume stays dirty, because the flag in
  // $Volume is still set.
  EXPECT_EQ(qrna->DirtyStatus, QRN_DIRTY_DIRTY);

  ntimg::patch(v.path(), flagsAt, {0x00});
  v.setup();
  EXPECT_NE(v.output().find("MFT $Volume Flags : 0x0000     = Normal"), std::string::npos);
  EXPECT_EQ(qrna->DirtyStatus, QRN_DIRTY_CLEAN);
}

// The journal state comes from the newer of the two restart pages, the
// second one system page size behind the first, each whole and with its
// fixups right; a damaged first page does not hide the second.
TEST(NtfsVolume, JournalStateFromTheNewerRestartPage)
{
  struct Pages
  {
    const char       *name;
    std::vector<BYTE> first;
    std::vector<BYTE> second;          // written right behind the first
    const char       *shows;
  };
  std::vector<BYTE> ff8k(8192, 0xFF);
  std::vector<BYTE> zero(4096, 0);
  // The newer page is the one with the higher LSN. In "second_newer" 200 beats 100; in
  // "first_fixup_bad" the first page has 300, but its fifth unit is wrong, so the second with 200
  // counts. Where the pages are 8192 bytes long, the second one starts 8192 bytes behind the
  // first.
  const Pages       cases[] = {
    {"second_newer", restartPage(4096, 100, 2), restartPage(4096, 200, 1),
     "RestartArea Flags : 0x0001     = Mounted, changes pending"},
    {"first_newer", restartPage(4096, 300, 2), restartPage(4096, 200, 1),
     "RestartArea Flags : 0x0002     = Unmounted, no changes pending"},
    {"first_fixup_bad", restartPage(4096, 300, 2, 5), restartPage(4096, 200, 1),
     "RestartArea Flags : 0x0001     = Mounted, changes pending"},
    {"first_zeroed_8k_pages", std::vector<BYTE>(8192, 0), restartPage(8192, 5, 2),
     "RestartArea Flags : 0x0002     = Unmounted, no changes pending"},
    {"page_size_from_header", restartPage(8192, 1, 1), restartPage(8192, 9, 2),
     "RestartArea Flags : 0x0002     = Unmounted, no changes pending"},
    {"both_fixups_bad", restartPage(4096, 1, 2, 8), restartPage(4096, 2, 2, 1),
     "Reading journaling logfile flags failed, no status available!"},
    {"zeroed_journal", zero, zero, "Reading journaling logfile flags failed, no status available!"},
  };
  for (const Pages &c : cases)
  {
    SCOPED_TRACE(c.name);
    Volume    v("n.img");
    QRNISPACE log = {};

    ASSERT_EQ(qrnNtfsMftLsn2Alloc(qrnNtfsMft2Lsn(2), NTFS_A_DATA, NTFS_ID_ANY, nullptr, &log), rc_ok);
    // Both pages can be 8 KiB long and are written one behind the other, so the first run of
    // $LogFile must hold 16 KiB.
    ASSERT_GE(log.space[0].size * 512, 2 * 8192u);
    ULN64 at = log.space[0].start * 512;
    ntFreeSpace(&log);
    // The whole 16 KiB are filled with 0xFF first. Two pages of 4096 bytes cover just half of it,
    // and the rest should look like a reset journal.
    ntimg::patch(v.path(), at, ff8k);
    ntimg::patch(v.path(), at + 8192, ff8k);
    ntimg::patch(v.path(), at, c.first);
    ntimg::patch(v.path(), at + c.first.size(), c.second);
    v.setup();
    EXPECT_NE(v.output().find(c.shows), std::string::npos) << v.output();
    // The flags in $Volume are not touched here, so the status is clean even when the journal
    // shows pending changes or cannot be read.
    EXPECT_EQ(qrna->DirtyStatus, QRN_DIRTY_CLEAN);
  }
}

TEST(NtfsVolume, TimeOffsetComesFromTheEnvironment)
{
  struct { const char *value; int offset; } cases[] = {{"120", 120}, {"-60", -60}, {"text", 0}};

  for (const auto &c : cases)
  {
    // Set before the Volume is made, because its setup reads the variable. A value that is no
    // number counts as 0.
    setenv("TZQUARN", c.value, 1);
    Volume v("n64k.img");
    EXPECT_EQ(ntfs->TzOffset, c.offset) << c.value;
  }
  unsetenv("TZQUARN");
  // ntfs outlives the Volume, so the offset is put back for the tests that follow.
  ntfs->TzOffset = 0;
}

TEST(NtfsVolume, FourKiBSectorsUseOneSectorRecords)
{
  Volume      v("n4k.img", 4096);
  std::string info = ntimg::tool("ntfsinfo -v -i 0 " + shellQuote(v.path()));
  std::smatch m;

  EXPECT_EQ(ntfs->MftRecSize, 1);
  // Other attributes of record 0 can have a "Data size" line too. Cutting the text at the $DATA
  // heading makes the first match the size of the MFT itself.
  info = info.substr(info.find("Dumping attribute $DATA"));
  ASSERT_TRUE(std::regex_search(info, m, std::regex("Data size:\\t\\t (\\d+)")));
  // A record is one sector of 4096 bytes here, so the size of the data divided by 4096 is the
  // number of records.
  EXPECT_EQ(ntfs->MftRecords, std::stoull(m[1].str()) / 4096);
  EXPECT_NE(v.output().find("Total MFT records : 0x"), std::string::npos);
  EXPECT_NE(ntfs->Bm.Size, 0u) << v.output();
  std::string bitmap = ntimg::tool("icat " + shellQuote(v.path()) + " 6");
  // One cluster in 97 is checked. Cluster and sector are the same size on this volume, so cl is
  // passed as a sector number without a factor.
  for (ULN64 cl = 0; cl < ntfs->Clusters; cl += 97)
  {
    ASSERT_EQ(qrnNtfsAllocated(cl, 0, nullptr, nullptr), ((BYTE)bitmap[cl / 8] >> (cl % 8)) & 1u) << cl;
  }
  QRNFINDINFO f = {};
  char        p[] = "d1/big.bin";
  EXPECT_EQ(qrnNtfsFindPath(0, 0, p, &f), rc_ok);
  EXPECT_EQ(qrnNtfsLsn2Mft(f.sn), mftOf(v.path(), "d1/big.bin"));
}

TEST(NtfsVolume, RecordNumbersFollowTheFragmentedMft)
{
  Volume v("n.img");

  ASSERT_EQ((ULONG)ntfs->MftSpace.chunks, 2u);
  const S_SPACE &a = ntfs->MftSpace.space[0];
  const S_SPACE &b = ntfs->MftSpace.space[1];
  ULN64          firstOfB = a.size / ntfs->MftRecSize;

  EXPECT_EQ(qrnNtfsMft2Lsn(firstOfB), b.start);
  // Records take two sectors: sectors 0 and 1 of the fragment are its first record, 2 and 3 its
  // second, so start + 3 lies in record firstOfB + 1.
  EXPECT_EQ(qrnNtfsLsn2Mft(b.start + 3), firstOfB + 1);
  EXPECT_EQ(qrnNtfsLsn2Mft(a.start + a.size), QRN_NO_LSN) << "between the fragments";
  EXPECT_EQ(qrnNtfsMft2Lsn(ntfs->MftRecords + 10), QRN_NO_LSN);
  // The missing sector becomes the number one past the last cluster, which no real cluster has.
  EXPECT_EQ(ntLsn2Cl(QRN_NO_LSN), ntfs->Clusters);
  EXPECT_EQ(qrnNtfsMftMapped(0), 1u);
  // A record number past the end of the MFT's bitmap counts as not in use.
  EXPECT_EQ(qrnNtfsMftMapped(ntfs->MftBitmapSize * 8ULL + 5), 0u);
}

TEST(NtfsVolume, RecordWritesReachTheMirrorForTheFirstFour)
{
  Volume v("n.img");

  // Record 3 is the last one that $MFTMirr copies and record 4 the first it does not, so the two
  // lie on either side of the limit.
  for (ULN64 n : {3ULL, 4ULL})
  {
    SCOPED_TRACE(n);
    ULN64  lsn    = qrnNtfsMft2Lsn(n);
    ULN64  mirror = qrnNtfsMir2Lsn(n);
    auto   mirBefore = ntimg::bytesAt(v.path(), mirror * 512, 1024);
    BYTE  *rec    = record(n);

    ASSERT_NE(rec, nullptr);
    rec[1000] ^= 0x5A;                   // slack behind the attributes
    BYTE changed = rec[1000];
    ASSERT_EQ(qrnNtfsFixWriteMft(lsn, rec), rc_ok);
    OvFreeMemory(rec);
    rec = record(n);
    EXPECT_EQ(rec[1000], changed);
    OvFreeMemory(rec);
    auto mirAfter = ntimg::bytesAt(v.path(), mirror * 512, 1024);
    // Compares with the record as it now is on the disk, fixups included: the mirror must equal it
    // for record 3 and differ for record 4.
    EXPECT_EQ(mirAfter == ntimg::bytesAt(v.path(), lsn * 512, 1024), n < 4);
    if (n >= 4)
    {
      EXPECT_EQ(mirAfter, mirBefore);
    }
  }
  // The hash is taken after the writes above, so it shows whether the refused write changed
  // anything.
  std::string before = ntimg::sha256(v.path());
  BYTE       *rec    = record(3);
  ASSERT_EQ(qrntSetReadOnly(1, FALSE, TRUE), rc_ok);
  EXPECT_EQ(qrnNtfsFixWriteMft(qrnNtfsMft2Lsn(3), rec), 219u);
  OvFreeMemory(rec);
  EXPECT_EQ(ntimg::sha256(v.path()), before);
  ASSERT_EQ(qrntSetReadOnly(1, FALSE, FALSE), rc_ok);
}

TEST(NtfsVolume, RecordReadsRefuseDamage)
{
  Volume v("n.img");
  ULN64  lsn = qrnNtfsMft2Lsn(mftOf(v.path(), "small.txt"));
  BYTE   st;
  BYTE  *rec = nullptr;

  // 512 + 510 = 1022 is the end of the record's second 512-byte unit. The message counts units
  // from 0 and so names sector 1.
  ntimg::patch(v.path(), lsn * 512 + 512 + 510, {0xEE, 0xEE});
  qrntest::PrintCapture cap;
  EXPECT_EQ(qrnNtfsReadFixMft(lsn, &st, &rec), rc_invalid_data);
  char want[96];
  snprintf(want, sizeof(want), "MFT record at LSN : 0x%llx has a fixup error for sector: 1", (unsigned long long)lsn);
  EXPECT_NE(cap.text().find(want), std::string::npos) << cap.text();
  // The message of the first read is dropped, so that the text checked below can come from the
  // second one alone.
  cap.clear();
  ULN64 freeLsn = (ntfs->Clusters - 20) * ntfs->ClustSize;
  EXPECT_EQ(qrnNtfsReadFixMft(freeLsn, &st, &rec), rc_invalid_data);
  EXPECT_EQ(cap.text(), "") << "an all-zero sector is refused silently";
  // Neither refused read handed out a buffer, so there is nothing to free.
  EXPECT_EQ(rec, nullptr);
}
}
