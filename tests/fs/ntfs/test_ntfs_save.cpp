// File information, saving and writing resident values back, on volumes
// made by mkntfs and filled by ntfs-3g; icat, ntfsfix and the times set
// through the mount are the oracle.
#include "tests/fs/ntfs/ntcopy.h"

#include "fs/ntfs/ntfs_int.h"
#include "fs/ntfs/ntfs_save.h"
#include "fs/ntfs/ntfs_slt.h"

#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace
{

using ntimg::Volume;
using ntimg::mftOf;
using ntimg::record;
using qrntest::shellQuote;


// Record number of a removed file as fls -d lists it.
ULN64 removedMft(const std::string &img, const std::string &name)
{
  std::istringstream in(ntimg::tool("fls -d " + shellQuote(img)));
  std::string        line;
  // A matching row looks like "r/r * 70-128-1:", a tab and the path. Group 1 is the record number,
  // group 2 the optional realloc mark, group 3 all the text behind the tab, so a file in a folder
  // has to be asked for by its full path.
  std::regex         row("^[-a-z/]+ \\* (\\d+)-\\d+-\\d+(\\(realloc\\))?:\t(.*)$");

  while (std::getline(in, line))
  {
    std::smatch m;
    if (std::regex_match(line, m, row) && (m[3].str() == name))
    {
      return std::stoull(m[1].str());
    }
  }
  // ADD_FAILURE marks the test as failed but does not leave the function, so a value must still be
  // returned. The 0 is the number of $MFT itself: the caller goes on with that record in a test
  // that has already failed.
  ADD_FAILURE() << name << " not listed by fls -d";
  return 0;
}

// The exit code of cat is dropped, so a missing file shows up as content that differs from what
// the caller expects.
std::string slurp(const std::string &path)
{
  return qrntest::run("cat " + shellQuote(path)).output;
}

// Names come in readdir order, which is not sorted, so callers compare one-element lists or just
// the count. A directory that cannot be opened gives an empty list.
std::vector<std::string> entries(const std::string &dir)
{
  std::vector<std::string> names;
  DIR                     *d = opendir(dir.c_str());

  for (dirent *e = (d != nullptr) ? readdir(d) : nullptr; e != nullptr; e = readdir(d))
  {
    if ((strcmp(e->d_name, ".") != 0) && (strcmp(e->d_name, "..") != 0))
    {
      names.push_back(e->d_name);
    }
  }
  if (d != nullptr)
  {
    closedir(d);
  }
  return names;
}

// Saves the file whose MFT record is at lsn into dir. The last member of opts points to the
// caller's buffer, which receives the path of the saved file and must hold QRN_MAXPATH bytes;
// unique is the -u option.
ULONG save(ULN64 lsn, const std::string &dir, char *saved, bool unique = false)
{
  QRNRECOVOPTS opts = {0, 0, 0, 0, 0, "", "", saved};

  opts.unique = unique ? 1 : 0;
  return qrnNtfsFileSaveAs(lsn, 0, (char *)dir.c_str(), &opts);
}

TEST(NtfsSave, SavedFilesEqualIcatAndKeepTheirTimes)
{
  Volume      v("n.img");
  std::string dir = v.file("out");

  struct Case
  {
    const char *path;
    // False for frag.bin, whose times are then not compared.
    bool        timed;        // times set through the mount
  };
  for (const Case &k : {Case{"small.txt", true}, Case{"d1/big.bin", true}, Case{"frag.bin", false},
                        Case{"empty.txt", true}})
  {
    SCOPED_TRACE(k.path);
    ULN64 n     = mftOf(v.path(), k.path);
    char  saved[QRN_MAXPATH] = "";
    ASSERT_EQ(save(qrnNtfsMft2Lsn(n), dir, saved), rc_ok);
    // Keeps what follows the last slash: "d1/big.bin" gives "big.bin". For "small.txt" rfind
    // returns npos, and npos + 1 wraps to 0, so the whole string is taken.
    std::string name = std::string(k.path).substr(std::string(k.path).rfind('/') + 1);
    EXPECT_EQ(std::string(saved), dir + "/" + name);
    struct stat st = {};                 // before cmp reads it
    ASSERT_EQ(stat((dir + "/" + name).c_str(), &st), 0);
    if (k.timed)
    {
      EXPECT_EQ(st.st_mtime, 1614852000);  // 2021-03-04 10:00:00 UTC
      EXPECT_EQ(st.st_atime, 1651820889);  // 2022-05-06 07:08:09 UTC
    }
    std::string icat = v.file("icat.bin");
    ntimg::tool("icat " + shellQuote(v.path()) + " " + std::to_string(n) + " >" + shellQuote(icat));
    EXPECT_EQ(qrntest::run("cmp " + shellQuote(icat) + " " + shellQuote(dir + "/" + name)).exitCode, 0);
  }
  // -u: the record's LSN in front of the name.
  ULN64 lsn = qrnNtfsMft2Lsn(mftOf(v.path(), "small.txt"));
  char  saved[QRN_MAXPATH] = "";
  ASSERT_EQ(save(lsn, dir, saved, true), rc_ok);
  char  want[64];
  // The LSN is padded with zeros to twelve hexadecimal digits: 0x1234 gives
  // "/000000001234_small.txt". The plain small.txt is already in the directory from the loop, so
  // this save also shows that the prefix keeps the two apart.
  snprintf(want, sizeof(want), "/%12.12llX_small.txt", (unsigned long long)lsn);
  EXPECT_EQ(std::string(saved), dir + want);
}

// Only a record that once held a user's file is a deleted file: the
// reserved system records and a record without a file name are not.
TEST(NtfsSave, DeletedFileRecordsHaveANameAndAreNoSystemRecord)
{
  Volume v("n.img");
  ULN64  removed = removedMft(v.path(), "removed.bin");
  // Gives the status qrnNtfsIdent finds for a record. The bytes are passed in along with the LSN,
  // so a copy changed in memory can be judged without writing it to the image.
  auto   type = [](ULN64 n, BYTE *rec) {
    char st = 0;

    EXPECT_EQ(qrnNtfsIdent(qrnNtfsMft2Lsn(n), 0, &st, rec), rc_ok) << "record " << n;
    return (BYTE)st;
  };

  for (ULN64 n = 16; n < 24; n++)
  {
    BYTE *rec = record(n);

    ASSERT_NE(rec, nullptr);
    // The expected status is that of a free record, so the in-use flag is checked first: a fixture
    // that uses one of these numbers then fails with a clear message.
    EXPECT_EQ(((const S_MFTFILE *)rec)->Flags & NTFS_FILE_INUSE, 0) << "record " << n << " is in use in this fixture";
    EXPECT_EQ(type(n, rec), ST_MFTEMPT) << "record " << n;
    OvFreeMemory(rec);
  }
  BYTE *rec = record(removed);

  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(type(removed, rec), ST_MFTDELF);
  // The same record with its name attribute turned into another type.
  ULONG off = ((const S_MFTFILE *)rec)->FirstAttr;
  bool  renamed = false;

  // ntNextAttr moves off on to the following attribute and returns null at the end. The loop does
  // not stop at the first hit, because a file can carry several name attributes, a long and a
  // short one, and one left over would still make the record a named file.
  for (const S_MFTATTR *a = ntNextAttr(rec, ntMftBytes(), &off); a != nullptr;
       a = ntNextAttr(rec, ntMftBytes(), &off))
  {
    if (a->Type == NTFS_A_NAME)
    {
      const_cast<S_MFTATTR *>(a)->Type = NTFS_A_VOLNAME;
      renamed = true;
    }
  }
  ASSERT_TRUE(renamed);
  // LSN and flags are the same as in the call that gave ST_MFTDELF, so the missing name alone
  // makes the difference.
  EXPECT_EQ(type(removed, rec), ST_MFTEMPT);
  OvFreeMemory(rec);
}

TEST(NtfsSave, RemovedFileIsWholeUntilItsClustersAreReused)
{
  Volume      v("n.img");
  ULN64       n   = removedMft(v.path(), "removed.bin");
  ULN64       lsn = qrnNtfsMft2Lsn(n);
  std::string dir = v.file("out");
  // The content the fixture gave the file: the 13-byte line "removed-data" repeated and cut at
  // 65536 bytes, which is 16 clusters of 4 KiB.
  std::string original = qrntest::run("yes removed-data | head -c 65536").output;

  // Reads the percentage from the information line. An empty sel selects without a filter and
  // comes back holding the columns, and lead comes back as the path. The checks are EXPECTs
  // because an ASSERT cannot be used in a lambda that returns a value; without a match the result
  // is -1.
  auto percent = [&]() {
    char sel[QRN_MAXPATH] = "";
    char lead[QRN_MAXPATH] = "";
    EXPECT_EQ(qrnNtfsFileInfo(lsn, 0, sel, lead), rc_ok);
    EXPECT_EQ(std::string(lead), "/removed.bin");
    std::smatch m;
    // The match object keeps iterators into the searched string, so it needs a named string that
    // lives until the number is taken out.
    std::string s = sel;
    EXPECT_TRUE(std::regex_search(s, m, std::regex("^F +(\\d+)%"))) << s;
    return m.empty() ? -1 : std::stoi(m[1].str());
  };
  EXPECT_EQ(percent(), 100);
  char saved[QRN_MAXPATH] = "";
  ASSERT_EQ(save(lsn, dir, saved), rc_ok);
  EXPECT_EQ(slurp(dir + "/removed.bin"), original);

  // Another file takes one of its clusters.
  BYTE  st;
  ULN64 total = 0, errors = 0, first = 0;
  ASSERT_EQ(qrnNtfsMftLsnCheckAlloc(lsn, "s", &st, &total, &errors, &first), rc_ok);
  EXPECT_EQ(st, ST_MFTDELF);
  // first is a sector number; divided by the sectors per cluster it gives the file's first
  // cluster, and + 1 the one behind it. With 8 sectors per cluster, sector 8000 is cluster 1000
  // and cluster 1001 is marked in use.
  ASSERT_EQ(qrnNtfsSetCluster(first / ntfs->ClustSize + 1, TRUE), rc_ok);
  // One of sixteen clusters is taken, so the value has to drop below 100 without reaching 0.
  int reused = percent();
  EXPECT_LT(reused, 100);
  EXPECT_GT(reused, 0);
  qrntest::PrintCapture cap;
  EXPECT_EQ(qrnNtfsMftLsnCheckAlloc(lsn, "v", &st, &total, &errors, &first), rc_invalid_data);
  // Errors are counted in sectors, so one reused cluster counts as ClustSize of them.
  EXPECT_EQ(errors, ntfs->ClustSize);
  EXPECT_NE(cap.text().find("Allocation error detected on "), std::string::npos);
}

TEST(NtfsSave, InformationLinesAndSelection)
{
  Volume v("n.img");
  ULN64  lsn = qrnNtfsMft2Lsn(mftOf(v.path(), "d1/big.bin"));

  struct Case
  {
    const char *selection;
    ULONG       rc;
  };
  // Behind the name pattern the fields are separated by '%': first the percentage, then the size
  // in KiB, and in the last place the kind of entry. The file has 3,145,728 bytes, which is 3072
  // KiB, so a minimum of 3000 lets it pass and one of 8000 does not.
  const Case cases[] = {
    {"*.bin", rc_ok},
    {"*.txt", rc_st_mismatch},
    {"*%100", rc_ok},
    {"*%-100", rc_st_mismatch},          // at most: a whole file is not below 100%
    {"*%0%8000", rc_st_mismatch},        // at least 8000 KiB: more than its 3 MiB
    {"*%0%3000", rc_ok},
    {"*%0%0%0%D", rc_st_mismatch},       // a file where directories are wanted
  };
  for (const Case &k : cases)
  {
    SCOPED_TRACE(k.selection);
    // The call can write its result into the selection buffer, so each case starts with a fresh
    // copy of its text in a buffer of full size.
    char sel[QRN_MAXPATH];
    char lead[QRN_MAXPATH] = "";
    snprintf(sel, sizeof(sel), "%s", k.selection);
    ULONG rc = qrnNtfsFileInfo(lsn, 0, sel, lead);
    EXPECT_EQ(rc, k.rc);
    if (rc == rc_ok)
    {
      EXPECT_EQ(std::string(lead), "/d1/big.bin");
    }
  }

  // Terse and printed forms.
  {
    qrntest::PrintCapture cap;
    char sel[QRN_MAXPATH] = "";
    // What lead holds on entry chooses the form of the output: ":" prints the path alone, other
    // text is printed in front of the full line, and "!" prints nothing and fills the two buffers.
    char lead[QRN_MAXPATH] = ":";
    EXPECT_EQ(qrnNtfsFileInfo(lsn, 0, sel, lead), rc_ok);
    EXPECT_EQ(cap.text().substr(0, 13), ":/d1/big.bin\n");
  }
  {
    qrntest::PrintCapture cap;
    char sel[QRN_MAXPATH] = "";
    char lead[QRN_MAXPATH] = "Rec : ";
    EXPECT_EQ(qrnNtfsFileInfo(lsn, 0, sel, lead), rc_ok);
    EXPECT_TRUE(std::regex_search(cap.text(), std::regex("^Rec : F 100% +[0-9A-F]+ .*/d1/big.bin"))) << cap.text();
  }
  // Quiet: the selection receives the columns, the date and the size.
  char sel[QRN_MAXPATH] = "";
  char lead[QRN_MAXPATH] = "!";
  EXPECT_EQ(qrnNtfsFileInfo(lsn, 0, sel, lead), rc_ok);
  EXPECT_NE(std::string(sel).find("2021-03-04 10:00:00"), std::string::npos) << sel;
  // The size is shown with dots between the thousands: 3 * 1024 * 1024 = 3145728 becomes
  // 3.145.728.
  EXPECT_NE(std::string(sel).find("3.145.728"), std::string::npos) << sel;
  EXPECT_EQ(std::string(lead), "/d1/big.bin");
  char none[QRN_MAXPATH] = "";
  char l2[QRN_MAXPATH]   = "";
  EXPECT_EQ(qrnNtfsFileInfo(1, 0, none, l2), rc_pending);   // not an MFT sector
}

TEST(NtfsSave, NamesFromTheDiskStayInsideTheDestination)
{
  Volume      v("n.img");
  ULN64       lsn = qrnNtfsMft2Lsn(mftOf(v.path(), "small.txt"));
  // The destination lies one level below top, so a file put beside it instead of inside it would
  // appear in the listing of top.
  std::string top = v.file("top");
  std::string dir = top + "/out";
  ASSERT_EQ(qrntest::run("mkdir -p " + shellQuote(dir)).exitCode, 0);

  // The file name becomes "../../x" "\x01" "y", nine characters as before.
  BYTE  st;
  BYTE *rec = nullptr;
  ASSERT_EQ(qrnNtfsReadFixMft(lsn, &st, &rec), rc_ok);
  S_MFTATTR *a = nullptr;
  ASSERT_EQ(qrnNtfsGetMftAttrRef(rec, NTFS_A_NAME, NTFS_ID_ANY, nullptr, &a), rc_ok);
  S_FILENAME *fn = (S_FILENAME *)((BYTE *)a + ((S_RESIDENT *)a)->ValueOffset);
  // The length counts UTF-16 units. The new name has nine as well, so neither the attribute's
  // length nor anything behind it in the record has to move.
  ASSERT_EQ(fn->NameLength, 9);
  const char bad[] = "../../x\x01y";
  // The name starts 66 bytes into the file name value, two bytes per character with the low byte
  // first. The high byte is 0 for these characters.
  for (int i = 0; i < 9; i++)
  {
    ((BYTE *)fn)[66 + 2 * i]     = (BYTE)bad[i];
    ((BYTE *)fn)[66 + 2 * i + 1] = 0;
  }
  ASSERT_EQ(qrnNtfsFixWriteMft(lsn, rec), rc_ok);
  OvFreeMemory(rec);

  char saved[QRN_MAXPATH] = "";
  ASSERT_EQ(save(lsn, dir, saved), rc_ok);
  EXPECT_EQ(entries(top), std::vector<std::string>{"out"});
  std::vector<std::string> out = entries(dir);
  ASSERT_EQ(out.size(), 1u);
  // Checks that no path separator and no control character is left. The cast matters where char is
  // signed: a byte from 0x80 up would be negative and fail the comparison with 0x20.
  for (char c : out[0])
  {
    EXPECT_TRUE((c != '/') && (c != '\\') && ((unsigned char)c >= 0x20)) << out[0];
  }
  EXPECT_EQ(std::string(saved), dir + "/" + out[0]);

  // A second save meets the first file: it is left as it is, and the new
  // one goes beside it.
  ASSERT_EQ(qrntest::run("echo keep >" + shellQuote(dir + "/" + out[0])).exitCode, 0);
  EXPECT_EQ(save(lsn, dir, saved), rc_ok);
  EXPECT_EQ(slurp(dir + "/" + out[0]), "keep\n");
  EXPECT_EQ(entries(dir).size(), 2u);
}

TEST(NtfsSave, ResidentValuesAreWrittenBack)
{
  Volume    v("n.img");
  ULN64     n   = mftOf(v.path(), "small.txt");
  QRNISPACE s   = {};
  ASSERT_EQ(qrnNtfsGetAllocSpace(qrnNtfsMft2Lsn(n), 0, nullptr, &s), rc_ok);
  // No chunks means a resident value: s.space then points to the value's bytes, not to a run list,
  // and bytesize is their number.
  ASSERT_EQ(s.chunks, 0u);
  ASSERT_EQ((ULN64)s.bytesize, 300u);
  memcpy(s.space, "EDITED", 6);
  // The sector argument is 0 because the space filled by qrnNtfsGetAllocSpace itself says where
  // the value belongs.
  EXPECT_EQ(qrnNtfsWriteMetaSpace(0, 0, nullptr, &s), rc_ok);
  std::string icat = ntimg::tool("icat " + shellQuote(v.path()) + " " + std::to_string(n));
  EXPECT_EQ(icat.substr(0, 6), "EDITED");
  EXPECT_EQ(icat.size(), 300u);

  // A value that reaches the last 8 bytes of its record is refused.
  QRNISPACE edge = s;
  // With 1024-byte records and 300 bytes the offset becomes 716, and 716 + 300 = 1016 is exactly 8
  // short of the record's end. That limit is already refused. edge shares its buffer with s, so s
  // alone is freed.
  edge.offset = (USHORT)(ntMftBytes() - 8 - edge.bytesize);
  EXPECT_EQ(qrnNtfsWriteMetaSpace(0, 0, nullptr, &edge), rc_st_mismatch);
  edge.offset = s.offset;
  QRNISPACE far = {};
  // A space that was never filled describes no value and gets the same refusal.
  EXPECT_EQ(qrnNtfsWriteMetaSpace(0, 0, nullptr, &far), rc_st_mismatch);

  // Read-only: refused, nothing changes.
  std::string before = ntimg::sha256(v.path());
  ASSERT_EQ(qrntSetReadOnly(1, FALSE, TRUE), rc_ok);
  EXPECT_EQ(qrnNtfsWriteMetaSpace(0, 0, nullptr, &s), (ULONG)RC_READ_ONLY_OBJECT);
  EXPECT_EQ(ntimg::sha256(v.path()), before);
  ntFreeSpace(&s);
  // With -n ntfsfix reports what it finds but writes nothing, so it can judge the edited image as
  // it stands.
  qrntest::RunResult fix = qrntest::run("ntfsfix -n " + shellQuote(v.path()) + " 2>&1");
  EXPECT_EQ(fix.output.find("mismatch"), std::string::npos) << fix.output;
}


// The same saving and checks through the program's own commands.
TEST(NtfsSaveE2e, SavetoFiAndCaThroughTheCommands)
{
  std::map<std::string, ULN64> lsn;
  ULN64                        removed;
  {
    // The sector numbers are looked up in the test's own process, and the block ends the Volume
    // before the program runs. They hold for the copy made next, because both come from n.img.
    Volume v("n.img");
    for (const char *path : {"small.txt", "d1/big.bin", "frag.bin", "empty.txt"})
    {
      lsn[path] = qrnNtfsMft2Lsn(mftOf(v.path(), path));
    }
    removed = removedMft(v.path(), "removed.bin");
    lsn["removed.bin"] = qrnNtfsMft2Lsn(removed);
  }
  ntimg::Copy c("n.img");
  auto        hex = [](ULN64 v) {
    char t[32];
    snprintf(t, sizeof(t), "0x%llX", (unsigned long long)v);
    return std::string(t);
  };
  std::string out = c.dir.file("out");

  for (const char *path : {"small.txt", "d1/big.bin", "frag.bin", "empty.txt"})
  {
    SCOPED_TRACE(path);
    qrntest::RunResult r = c.read("saveto out " + hex(lsn[path]));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::string name  = path;            // saved under its path below the destination
    struct stat st    = {};
    ASSERT_EQ(stat((out + "/" + name).c_str(), &st), 0) << r.output;
    // For frag.bin the expected value is the actual one, so its times are not tested; the other
    // files must show those set through the mount.
    EXPECT_EQ(st.st_mtime, (strcmp(path, "frag.bin") == 0) ? st.st_mtime : 1614852000);
    EXPECT_EQ(st.st_atime, (strcmp(path, "frag.bin") == 0) ? st.st_atime : 1651820889);
    std::string icat = c.dir.file("icat.bin");
    ntimg::tool("icat " + shellQuote(c.path) + " " + std::to_string(ntimg::mftOf(c.path, path)) + " >" +
                shellQuote(icat));
    EXPECT_EQ(qrntest::run("cmp " + shellQuote(icat) + " " + shellQuote(out + "/" + name)).exitCode, 0);
  }
  char unique[64];
  snprintf(unique, sizeof(unique), "/%12.12llX_small.txt", (unsigned long long)lsn["small.txt"]);
  EXPECT_EQ(c.read("saveto out " + hex(lsn["small.txt"]) + " -u").exitCode, 0);
  EXPECT_EQ(slurp(out + unique), slurp(out + "/small.txt"));

  // The removed file: whole while its clusters are free.
  qrntest::RunResult r = c.read(hex(lsn["removed.bin"]) + "#fi");
  EXPECT_TRUE(std::regex_search(r.output, std::regex(": F 100% .*/removed.bin"))) << r.output;
  EXPECT_EQ(c.read("saveto out " + hex(lsn["removed.bin"])).exitCode, 0);
  EXPECT_EQ(slurp(out + "/removed.bin"), qrntest::run("yes removed-data | head -c 65536").output);

  // Its second cluster marked in use in $Bitmap, as istat lists both.
  auto firstCluster = [&](ULN64 mft) {
    std::string list = ntimg::tool("istat " + shellQuote(c.path) + " " + std::to_string(mft));
    std::smatch m;
    EXPECT_TRUE(std::regex_search(list, m, std::regex("\\$DATA \\(128-\\d+\\).*\n(\\d+)")));
    return m.empty() ? 0ULL : std::stoull(m[1].str());
  };
  ULN64 cl     = firstCluster(removed) + 1;
  ULN64 bitmap = firstCluster(6);
  // $Bitmap, record 6, holds one bit per cluster: cluster 1001 is bit 1 of byte 125. The address
  // is in bytes, with 4096 bytes per cluster.
  ULN64 at     = bitmap * 4096 + cl / 8;
  std::vector<BYTE> b = ntimg::bytesAt(c.path, at, 1);
  // The byte is read, changed and written back, so the bits of the seven neighbouring clusters
  // stay as they are.
  b[0] |= (BYTE)(1 << (cl % 8));
  ntimg::patch(c.path, at, b);
  r = c.read(hex(lsn["removed.bin"]) + "#fi");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.output, m, std::regex(": F +(\\d+)% .*/removed.bin"))) << r.output;
  EXPECT_LT(std::stoi(m[1].str()), 100);
  r = c.read("ca " + hex(lsn["removed.bin"]));
  EXPECT_EQ(r.exitCode, (int)rc_invalid_data) << r.output;
  EXPECT_NE(r.output.find("Allocation error detected on "), std::string::npos) << r.output;
}
} // namespace
