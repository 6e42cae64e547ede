// Deleted files back from FAT12, FAT16, FAT32 volumes that mtools wrote
// and an exFAT volume that exfat-fuse wrote, bare and in a logical
// partition, beside the Sleuth Kit's tsk_recover on the same image: at
// least as many come back byte-identical, each at its own path under its
// long name, and no saved file holds a byte of a live file.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "tests/command/e2e_harness.h"
#include "tests/support/testutil.h"
#include "tests/support/undelete.h"

namespace
{
using qrntest::shellQuote;

using qrnundelete::bash;
using qrnundelete::number;
using Container = qrnundelete::Container;

const Container containers[] = {
  {"bare", "im -R vol.img", "vol.img", "0"},
  {"mbr logical", "attach -i:logical.img -R-#part 1", "logical.img", "4096"},
};

const char *const kinds[] = {"12", "16", "32", "exfat"};


// The volume a builder beside this file makes for the kind in dir: false,
// with a note, where the kind cannot be written on this machine (the
// builder's 77), and a failure of the test where the builder failed.
bool built(const qrntest::TempDir &dir, const char *builder, const char *kind)
{
  std::string        source = __FILE__;
  qrntest::RunResult made   = qrntest::run("bash " + shellQuote(source.substr(0, source.rfind('/')) + "/" + builder) +
                                           " " + shellQuote(dir.path()) + " " + kind + " 2>&1");

  if (made.exitCode == 77)
  {
    std::cout << "skipped: " << made.output;
    return false;
  }
  EXPECT_EQ(0, made.exitCode) << made.output;
  return made.exitCode == 0;
}

// The program in batch mode on the commands, run in the folder `in` enters.
qrntest::RunResult quarn(const std::string &in, const std::string &commands)
{
  return qrntest::run(in + shellQuote(qrne2e::program()) + " -d- -b -w- -B- -Q -E:i " + shellQuote(commands));
}

// The saved files that hold a 512-byte block of a live file (all the
// files' bytes are random, so a shared block is a copied one).
const char *const liveBytes = R"PY(
import os, sys
blocks = set()
for root, _, files in os.walk('live'):
    for f in files:
        data = open(os.path.join(root, f), 'rb').read()
        blocks.update(data[i:i + 512] for i in range(0, len(data) - 511, 512))
for root, _, files in os.walk('out'):
    for f in files:
        data = open(os.path.join(root, f), 'rb').read()
        if any(data[i:i + 512] in blocks for i in range(0, len(data) - 511, 512)):
            print(os.path.join(root, f))
)PY";

TEST(FatUndeleteE2e, BringsBackWhatThePeerBringsBack)
{
  for (const char *kind : kinds)
  {
    SCOPED_TRACE(std::string("FAT kind ") + kind);
    qrntest::TempDir dir;

    if (!built(dir, "fat_deleted_volume.sh", kind))
    {
      continue;
    }
    std::string in      = "cd " + shellQuote(dir.path()) + " && ";
    int         deleted = number(in + "find deleted -type f | wc -l");

    for (const Container &row : containers)
    {
      SCOPED_TRACE(row.name);
      qrntest::RunResult peer = qrnundelete::runPeer(in, row);
      ASSERT_EQ(0, peer.exitCode) << peer.output;

      qrntest::RunResult r = quarn(in, std::string(row.open) + "#delfind#list -f#recover out *");
      std::string text = qrne2e::plainText(r.output);

      // The peer by content wherever it puts a file; the program at the
      // path the file had, under its long name.
      int theirs = qrnundelete::peerCount(in);
      int ours   = qrnundelete::ownCount(in);

      EXPECT_GT(theirs, 0) << "the peer brought nothing back: the fixture is wrong";
      EXPECT_GE(ours, theirs) << "of " << deleted << " deleted files\n" << text;
      EXPECT_EQ("", bash(in + "python3 -c " + shellQuote(liveBytes)).output) << "saved files with a live file's bytes";
      EXPECT_NE(std::string::npos, text.find(" /deleted folder/inner file 3.bin")) << "listed without its folder\n"
                                                                                  << text;
      // The file whose clusters a live file took is offered below 100 %
      // and its save fails, with errors ignored too.
      size_t reused = text.find("eused.bin");

      ASSERT_NE(std::string::npos, reused) << text;
      std::string line = text.substr(text.rfind('\n', reused) + 1, reused - text.rfind('\n', reused));
      EXPECT_EQ(std::string::npos, line.find("100%")) << line;
      EXPECT_NE(std::string::npos, text.find("the file is incomplete")) << text;
      EXPECT_EQ(207, r.exitCode) << "the incomplete save's result\n" << text;
    }
  }
}

// Every file the list held is either saved or counted as failed, each
// failure says why, and the result is 0 exactly when none failed.
void expectEveryListedFileAccounted(const qrntest::RunResult &r, const std::string &text)
{
  unsigned    saved = 0, failed = 0, total = 0;
  size_t      at    = text.rfind(" files recovered, ");
  std::string line  = text.substr(text.rfind('\n', at) + 1);

  ASSERT_NE(std::string::npos, at) << "no recovery summary";
  ASSERT_EQ(3, sscanf(line.c_str(), "%u files recovered, %u failed out of a total of %u", &saved, &failed, &total));
  EXPECT_EQ(total, saved + failed) << "files listed but neither saved nor failed";
  size_t said = 0;

  for (size_t p = text.find("fails its set checksum: not saved"); p != std::string::npos;
       p = text.find("fails its set checksum: not saved", p + 1))
  {
    said++;
  }
  EXPECT_EQ(failed, said) << "a failure without its reason";
  EXPECT_EQ((failed == 0) ? 0 : 207, r.exitCode);
}

// Deleted files under their own names, wherever a recovery put them, that
// are byte-identical to the originals; `from` is where the recovery went.
int namedCount(const std::string &in, const char *from)
{
  return number(in + "find deleted -type f -print0 | while IFS= read -r -d '' f; do "
                     "n=$(basename \"$f\"); find " + std::string(from) + " -type f -name \"$n\" -exec cmp -s \"$f\" {} \\; "
                     "-print -quit 2>/dev/null | grep -q . && echo; done | wc -l");
}

// Long names that fill their last slot (13, 26 characters), short names
// that do not start with the long name's letter ("~1" names, CJK), and a
// deleted folder of three clusters, written and deleted by mtools and
// through fusefat, and an exFAT folder of 500 files emptied through
// exfat-fuse (which shrinks it to one cluster): delfind -d- (and for exFAT
// the default delfind too) brings back at least as many files under their
// own names as tsk_recover does, counts each listed file it could not save
// (an exFAT set that runs on into a cluster elsewhere) as failed, each FAT
// name fls shows in full comes back in full, and nothing of the live file
// comes back.
TEST(FatUndeleteE2e, LongNamesAsThePeerNamesThem)
{
  for (const char *kind : {"mtools16", "fusefat16", "fusefat32", "exfat500"})
  {
    SCOPED_TRACE(kind);
    qrntest::TempDir dir;

    if (!built(dir, "fat_named_deletions.sh", kind))
    {
      continue;
    }
    std::string in = "cd " + shellQuote(dir.path()) + " && ";

    ASSERT_EQ(0, qrntest::run(in + "tsk_recover vol.img tsk >/dev/null").exitCode);
    qrntest::RunResult r = quarn(in, "im -R vol.img#delfind -d-#recover out *");
    std::string text = qrne2e::plainText(r.output);
    int         theirs = namedCount(in, "tsk");

    SCOPED_TRACE(text);
    expectEveryListedFileAccounted(r, text);
    EXPECT_GT(theirs, 0) << "the peer brought nothing back: the fixture is wrong";
    EXPECT_GE(namedCount(in, "out"), theirs);
    EXPECT_EQ("", bash(in + "python3 -c " + shellQuote(liveBytes)).output) << "saved files with a live file's bytes";
    if (strcmp(kind, "mtools16") == 0)
    {
      // the set of number 3 runs from the folder's first cluster into its
      // second, which lies apart: it links them, name and folder come back
      EXPECT_EQ(0, qrntest::run(in + "cmp 'deleted/Deleted folder of three clusters/A file name of some length, number 3.bin' "
                                     "'out/Deleted folder of three clusters/A file name of some length, number 3.bin'").exitCode);
    }
    if (strcmp(kind, "exfat500") == 0)
    {
      EXPECT_GE(namedCount(in, "out"), 450) << "of 500 deleted";
      // the default search as well: the folder's first cluster ends without
      // an end entry, so the free clusters it left are read too
      ASSERT_EQ(0, bash(in + "rm -rf out").exitCode);
      qrntest::RunResult d = quarn(in, "im -R vol.img#delfind#recover out *");

      std::string dtext = qrne2e::plainText(d.output);

      SCOPED_TRACE(dtext);
      expectEveryListedFileAccounted(d, dtext);
      EXPECT_GE(namedCount(in, "out"), theirs);
      EXPECT_GE(namedCount(in, "out"), 450) << "of 500 deleted";
      EXPECT_EQ("", bash(in + "python3 -c " + shellQuote(liveBytes)).output) << "saved files with a live file's bytes";
      continue;
    }
    // every deleted name fls shows whole is a saved file of that name
    std::string missing = bash(in + "fls -rd vol.img | sed 's/^[^:]*:\t//' | grep -v '^\\$OrphanFiles' | "
                                    "while IFS= read -r n; do b=$(basename \"$n\"); "
                                    "[ -n \"$(find out -name \"$b\" -print -quit)\" ] || echo \"$n\"; done").output;
    EXPECT_EQ("", missing);
  }
}

// Eight deleted files whose names share their last 13 characters (one
// long-name slot) come back as eight files with -u as without it.
TEST(FatUndeleteE2e, UniqueNamesForOneTail)
{
  for (const char *kind : kinds)
  {
    SCOPED_TRACE(std::string("FAT kind ") + kind);
    qrntest::TempDir dir;

    if (!built(dir, "fat_deleted_volume.sh", kind))
    {
      continue;
    }
    std::string in = "cd " + shellQuote(dir.path()) + " && ";

    for (const char *options : {"-u", ""})
    {
      SCOPED_TRACE(options);
      ASSERT_EQ(0, bash(in + "rm -rf out").exitCode);
      qrntest::RunResult r = quarn(in, std::string("im -R vol.img#delfind#recover ") + options + " out *");
      std::string text = qrne2e::plainText(r.output);

      int whole = number(in + "for i in 1 2 3 4 5 6 7 8; do "
                              "f=$(find out -maxdepth 1 -name \"*Contiguous deleted file number $i.bin\"); "
                              "[ -n \"$f\" ] && cmp -s \"$f\" \"deleted/Contiguous deleted file number $i.bin\" && "
                              "echo; done | wc -l");
      EXPECT_EQ(8, whole) << text;
    }
  }
}

// A deleted folder whose second cluster lies apart and holds only short
// names (no long-name set runs across to link it): the deleted subfolder
// entered there names the folder through its "..", so the file beside it
// and the subfolder's own file come back under the folder's path, not the
// root's.
TEST(FatUndeleteE2e, LaterClusterPlacedByItsSubfolder)
{
  for (const char *kind : {"16", "32"})
  {
    SCOPED_TRACE(std::string("FAT kind ") + kind);
    qrntest::TempDir dir;
    std::string      in = "cd " + shellQuote(dir.path()) + " && ";
    std::string      make =
      std::string("export MTOOLS_SKIP_CHECK=1; truncate -s ") + ((kind[0] == '3') ? "40M" : "8M") +
      " v.img && mkfs.fat -F " + kind + " -s 1 -S 512 v.img >/dev/null && mmd -i v.img ::/TOP && mkdir src && "
      // "." and ".." and fourteen files fill the first cluster of 512 bytes
      "for i in 01 02 03 04 05 06 07 08 09 10 11 12 13 14; do head -c 700 /dev/urandom > src/F$i.TXT && "
      "mcopy -i v.img src/F$i.TXT ::/TOP/F$i.TXT || exit 1; done && mmd -i v.img ::/TOP/SUB && "
      "head -c 900 /dev/urandom > src/LATER.TXT && head -c 1100 /dev/urandom > src/INNER.TXT && "
      "mcopy -i v.img src/LATER.TXT ::/TOP/LATER.TXT && mcopy -i v.img src/INNER.TXT ::/TOP/SUB/INNER.TXT && "
      "mdeltree -i v.img ::/TOP";

    ASSERT_EQ(0, bash(in + make).exitCode);
    qrntest::RunResult r = quarn(in, "im -R v.img#delfind -d-#recover out *");

    SCOPED_TRACE(qrne2e::plainText(r.output));
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ(0, bash(in + "cmp src/LATER.TXT 'out/!OP/!ATER.TXT' && cmp src/INNER.TXT 'out/!OP/!UB/!NNER.TXT' && "
                           "cmp src/F14.TXT 'out/!OP/!14.TXT'").exitCode)
      << bash(in + "find out -type f").output;
  }
}
}
