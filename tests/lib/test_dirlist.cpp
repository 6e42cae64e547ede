// The directory walk on small trees made per test: wildcards, options,
// attribute masks, filters, recursion order against find, links that lead
// back up the tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "lib/dirlist.h"
#include "lib/memory.h"
#include "tests/lib/dump_capture.h"
#include "tests/support/testutil.h"

namespace
{
// The tests build a small tree, let OvFileTree walk it and compare the names it passes to a
// callback. The callback collect appends through this pointer, which SetUp aims at the fixture's
// names_, so it must be set before a walk. The helper walk() empties names_, runs one walk and
// returns a copy; rels() and sorted() then make that copy independent of the temporary path and of
// directory order. The last tests call the wildcard, path and find functions directly, without the
// fixture.
std::vector<std::string> *collected;

// Returning 0 keeps the walk going, so every reported entry is recorded.
ULONG collect(const char *fullname, OVFINDDATA *, void *)
{
  collected->push_back(fullname);
  return 0;
}

class Tree : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Filters match the whole name and "*" takes the first occurrence of
    // what follows it, so "*.O" needs a folder name without ".o" in it.
    do
    {
      // The test for ".o" ignores case because the filter does too: "*.O" has to match y.o as well
      // as X.O.
      dir_ = std::make_unique<qrntest::TempDir>();
    } while (strcasestr(dir_->path().c_str(), ".o") != nullptr);
    // t/a.c t/b.h t/sub/c.c t/sub/deep/d.c t/sub2/e.c t/ro.c (read-only)
    mk("sub");
    // mkdir creates one level only, so sub has to exist before sub/deep.
    mk("sub/deep");
    mk("sub2");
    // The five bytes written here are the size that the one-file line shows later.
    for (const char *f : {"a.c", "b.h", "sub/c.c", "sub/deep/d.c", "sub2/e.c", "ro.c", "X.O", "y.o"})
      qrntest::writeFile(dir_->file(f), "12345");
    // The mode is set after the contents are written; 0444 is what makes ro.c the only match for
    // "+R".
    chmod(dir_->file("ro.c").c_str(), 0444);
    collected = &names_;
  }
  void mk(const char *name) { ASSERT_EQ(0, mkdir(dir_->file(name).c_str(), 0755)); }
  // Returns a copy, so a result stays valid when the next walk clears names_. The return code is
  // stored only if the caller passes rc.
  std::vector<std::string> walk(const std::string &spec, const char *opts,
                                const char *attrs = "", char **filter = nullptr,
                                ULONG *rc = nullptr)
  {
    names_.clear();
    ULONG r = OvFileTree(spec.c_str(), opts, attrs, filter, collect, nullptr);
    if (rc)
      *rc = r;
    return names_;
  }
  std::string rel(const std::string &full)
  {
    // The extra 1 drops the slash after the root: with root /tmp/x, "/tmp/x/sub/" becomes "sub/".
    // A name shorter than root plus slash would make substr throw.
    return full.substr(dir_->path().size() + 1);
  }
  std::vector<std::string> rels(const std::vector<std::string> &v)
  {
    std::vector<std::string> out;
    for (const std::string &s : v)
      out.push_back(rel(s));
    return out;
  }
  static std::vector<std::string> sorted(std::vector<std::string> v)
  {
    std::sort(v.begin(), v.end());
    return v;
  }
  std::unique_ptr<qrntest::TempDir> dir_;
  std::vector<std::string> names_;
};

struct WalkCase
{
  const char              *wildcard;
  const char              *opts;
  const char              *attrs;
  // Byte order puts X.O before a.c, and "sub/" before "sub2/" because '/' sorts below '2'.
  // Directories carry a trailing slash.
  std::vector<std::string> expect;       // sorted, relative
};

TEST_F(Tree, OptionsAndAttributeMasks)
{
  // "+" keeps only entries with the attribute and "-" drops them: of a.c and ro.c, "-R" leaves
  // a.c.
  const WalkCase cases[] = {
    {"*.c", "F", "", {"a.c", "ro.c"}},
    {"*.c", "FS", "", {"a.c", "ro.c", "sub/c.c", "sub/deep/d.c", "sub2/e.c"}},
    {"*", "D", "", {"sub/", "sub2/"}},
    {"*", "DF", "", {"sub/", "sub2/"}},          // D wins over F
    {"*", "DB", "", {"X.O", "a.c", "b.h", "ro.c", "sub/", "sub2/", "y.o"}},
    {"*", "D", "-H", {"sub/", "sub2/"}},         // nothing is hidden on Unix
    {"*", "", "+R", {"ro.c"}},
    {"*.c", "F", "-R", {"a.c"}},
    {"*", "", "+D", {"sub/", "sub2/"}},
    {"*.h", "", "", {"b.h"}},
    {"*.C", "F", "", {}},                        // wildcards are case-sensitive
  };
  for (const WalkCase &c : cases)
  {
    EXPECT_EQ(c.expect, sorted(rels(walk(dir_->path() + "/" + c.wildcard, c.opts, c.attrs))))
      << c.wildcard << " " << c.opts << " " << c.attrs;
  }
}

TEST_F(Tree, ParentEntryOnlyWithOptionPAndNeverAtRoot)
{
  // The parent entry arrives under the parent's own path, not as "sub/..", so the count looks for
  // the root with a slash.
  std::vector<std::string> v = walk(dir_->path() + "/sub/*", "DP");
  EXPECT_EQ(1, std::count(v.begin(), v.end(), dir_->path() + "/"));    // .. of sub
  v = walk(dir_->path() + "/sub/*", "D");
  EXPECT_EQ(0, std::count(v.begin(), v.end(), dir_->path() + "/"));
  v = walk("/*", "DP");
  EXPECT_EQ(0, std::count(v.begin(), v.end(), "/"));
}

TEST_F(Tree, FiltersIncludeOrExclude)
{
  char *filter[] = {(char *)"*.O", nullptr};
  EXPECT_EQ((std::vector<std::string>{"X.O", "y.o"}),
            sorted(rels(walk(dir_->path() + "/*", "FI", "", filter))));
  EXPECT_EQ((std::vector<std::string>{"a.c", "b.h", "ro.c"}),
            sorted(rels(walk(dir_->path() + "/*", "F", "", filter))));
  // The empty first entry hides "*.O", so nothing is excluded and all five top-level files remain.
  char *stop[] = {(char *)"", (char *)"*.O", nullptr};    // an empty filter ends the list
  EXPECT_EQ(5u, walk(dir_->path() + "/*", "F", "", stop).size());
}

TEST_F(Tree, RecursionIsPreOrderGroupedPerDirectoryLikeFind)
{
  std::vector<std::string> v = walk(dir_->path() + "/*.c", "FS");
  // Every directory's files come before those of its subdirectories.
  std::map<std::string, size_t> firstOf, lastOf;
  for (size_t i = 0; i < v.size(); i++)
  {
    std::string d = v[i].substr(0, v[i].rfind('/'));
    if (!firstOf.count(d))
      firstOf[d] = i;
    lastOf[d] = i;
  }
  for (const auto &[d, first] : firstOf)
  {
    // The span equals the count only if the files are adjacent: two files at 2 and 3 span 2, but a
    // foreign name between them would make it 3.
    EXPECT_EQ(lastOf[d] - first + 1,
              (size_t)std::count_if(v.begin(), v.end(), [&](const std::string &s) {
                return s.substr(0, s.rfind('/')) == d;
              })) << "files of " << d << " are not together";
    for (const auto &[e, efirst] : firstOf)
    {
      // Comparing with the slash included keeps "sub" from passing as an ancestor of "sub2".
      if (e.size() > d.size() && e.compare(0, d.size() + 1, d + "/") == 0)
      {
        EXPECT_LT(lastOf[d], efirst) << d << " before " << e;
      }
    }
  }
  qrntest::RunResult r =
    qrntest::run("find " + qrntest::shellQuote(dir_->path()) + " -type f -name '*.c'");
  ASSERT_EQ(0, r.exitCode);
  std::vector<std::string> found;
  std::istringstream       in(r.output);
  for (std::string line; std::getline(in, line);)
    found.push_back(line);
  // Order among sibling directories is left open, so only the sets of names are compared with
  // find.
  EXPECT_EQ(sorted(found), sorted(v));
}

TEST_F(Tree, LinkToAncestorIsListedButNotEntered)
{
  // The target ".." is resolved from sub, so this link leads to the root of the tree, as the
  // absolute one below does.
  ASSERT_EQ(0, symlink("..", dir_->file("sub/up").c_str()));
  ASSERT_EQ(0, symlink(dir_->path().c_str(), dir_->file("sub2/home").c_str()));
  // Starts at a value the walk should not return, so the 0 checked below must come from the call.
  ULONG rc = 99;
  std::vector<std::string> v = walk(dir_->path() + "/*.c", "FS", "", nullptr, &rc);
  EXPECT_EQ(0u, rc);
  EXPECT_EQ(5u, v.size());                      // each .c file once, no loop
  v = walk(dir_->path() + "/*", "DS");
  EXPECT_EQ(1, std::count(v.begin(), v.end(), dir_->path() + "/sub/deep/"));
}

TEST_F(Tree, DanglingLinkEndsItsDirectorysListing)
{
  qrntest::TempDir d;
  ASSERT_EQ(0, mkdir(d.file("x").c_str(), 0755));
  ASSERT_EQ(0, symlink("nowhere", d.file("x/broken").c_str()));
  // Which entries come before the link depends on directory order; the
  // link itself and anything after it never appear.
  for (const char *f : {"x/f1", "x/f2", "x/f3"})
    qrntest::writeFile(d.file(f), "");
  names_.clear();
  ULONG rc = OvFileTree((d.path() + "/x/*").c_str(), "", "", nullptr, collect, nullptr);
  EXPECT_EQ(0u, rc);
  // Three files and the link make four entries, so anywhere from none to three files may be
  // listed.
  EXPECT_LT(names_.size(), 4u);
  for (const std::string &n : names_)
    EXPECT_EQ(std::string::npos, n.find("broken"));
}

TEST_F(Tree, UnreadableDirectoryIsEmpty)
{
  ULONG rc = 99;
  // A missing directory gives no callbacks and code 0, not an error.
  EXPECT_TRUE(walk(dir_->path() + "/missing/*", "", "", nullptr, &rc).empty());
  EXPECT_EQ(0u, rc);
}

TEST_F(Tree, CallbackEndsTheWalk)
{
  // Static, so the lambda can use it without a capture and still convert to a plain function
  // pointer.
  static int calls;
  calls = 0;
  // Code 18 ends the walk early but is reported as 0, while another non-zero code such as 208
  // reaches the caller unchanged.
  auto stopAt2 = [](const char *, OVFINDDATA *, void *) -> ULONG { return ++calls == 2 ? 18 : 0; };
  auto fail = [](const char *, OVFINDDATA *, void *) -> ULONG { return 208; };
  EXPECT_EQ(0u, OvFileTree((dir_->path() + "/*").c_str(), "FS", "", nullptr, stopAt2, nullptr));
  EXPECT_EQ(2, calls);
  EXPECT_EQ(208u, OvFileTree((dir_->path() + "/*").c_str(), "FS", "", nullptr, fail, nullptr));
}

TEST_F(Tree, PatternWithoutWildcardNamesADirectory)
{
  EXPECT_EQ((std::vector<std::string>{"sub/", "sub2/"}),
            sorted(rels(walk(dir_->path(), "D"))));
  EXPECT_EQ((std::vector<std::string>{"sub/", "sub2/"}),
            sorted(rels(walk(dir_->path() + "\\", "D"))));     // backslash becomes "/"
}

TEST_F(Tree, OneFileLineHasUtcTimeSizeAttributesAndName)
{
  struct timespec times[2] = {{1540728000, 0}, {1540728000, 0}};   // 2018-10-28 12:00:00 UTC
  // Setting explicit times needs ownership, not write permission, so it works on the read-only
  // file.
  ASSERT_EQ(0, utimensat(AT_FDCWD, dir_->file("ro.c").c_str(), times, 0));
  PrintCapture cap;
  EXPECT_EQ(0u, OvFileTree((dir_->path() + "/ro.*").c_str(), "F", "", nullptr, ovFileTreeOneFile,
                           nullptr));
  EXPECT_EQ("2018-10-28 12:00:00          5  ---R-  " + dir_->file("ro.c") + "\n", cap.text());
  cap.clear();
  EXPECT_EQ(0u, OvFileTree((dir_->path() + "/ro.*").c_str(), "F", "", nullptr, ovFileTreeNoPath,
                           nullptr));
  EXPECT_EQ("  ro.c\n", cap.text());
}

TEST(Wildcards, SplitIntoFilters)
{
  // The buffer is larger than its text because the function appends the pattern to it in place.
  char  base[64] = "/tmp/";
  char *filter[4];
  long  before = ovMemoryBlocksInUse();
  ASSERT_EQ(filter, ovWildcard2Filter(base, "*.c;*.h", filter, 4));
  EXPECT_STREQ("/tmp/*", base);
  EXPECT_STREQ("*.c", filter[0]);
  EXPECT_STREQ("*.h", filter[1]);
  EXPECT_EQ(nullptr, filter[2]);
  ovFreeFilter(filter, 4);

  strcpy(base, "/tmp/");
  // With four slots, three patterns are kept and the last slot holds the terminator; "4" and "5"
  // are dropped.
  ASSERT_EQ(filter, ovWildcard2Filter(base, "1;2;3;4;5", filter, 4));
  EXPECT_STREQ("3", filter[2]);
  EXPECT_EQ(nullptr, filter[3]);                // at most size - 1
  ovFreeFilter(filter, 4);
  EXPECT_EQ(before, ovMemoryBlocksInUse());

  strcpy(base, "/tmp/");
  // A single pattern is not split: the result is null and the pattern itself goes onto the base
  // path.
  EXPECT_EQ(nullptr, ovWildcard2Filter(base, "*.c", filter, 4));
  EXPECT_STREQ("/tmp/*.c", base);
}

TEST(Paths, SplitAtLastSlash)
{
  struct
  {
    const char *spec, *dir, *name;
  } cases[] = {{"/a/b/c.txt", "/a/b/", "c.txt"}, {"c.txt", "", "c.txt"},
               {"a\\b\\*.c", "a/b/", "*.c"}, {"/", "/", ""}};
  for (const auto &c : cases)
  {
    char spec[OV_PATH_SIZE], dir[OV_PATH_SIZE], name[OV_PATH_SIZE];
    strcpy(spec, c.spec);
    ovGetPath(spec, dir, name);
    EXPECT_STREQ(c.dir, dir) << c.spec;
    EXPECT_STREQ(c.name, name) << c.spec;
  }
}

TEST(FindHandles, AbsentHandleAndEnd)
{
  OVFINDDATA    fd;
  // A non-null dummy, never dereferenced, so the null check below proves that the call cleared the
  // handle.
  OVFINDHANDLE *h = (OVFINDHANDLE *)1;
  EXPECT_EQ(206u, OvFindNextFile(nullptr, &fd));
  EXPECT_EQ(206u, OvFindClose(nullptr));
  // A missing directory returns 0 with a null handle, whereas an existing one without a match
  // returns 18. A caller must therefore check the handle as well as the code.
  EXPECT_EQ(0u, OvFindFirstFile("/no/such/dir/*", &h, &fd));
  EXPECT_EQ(nullptr, h);
  qrntest::TempDir d;
  EXPECT_EQ(18u, OvFindFirstFile((d.path() + "/*.none").c_str(), &h, &fd));
  EXPECT_EQ(nullptr, h);
}
}
