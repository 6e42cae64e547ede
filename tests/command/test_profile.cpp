// Which profile script start-up runs: only from the -dir folder or the
// program's own folder, and only one nobody else could have written.
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/command/e2e_harness.h"

namespace
{
enum Where { kDirSwitch, kWorkDir, kExeDir };

struct ProfileCase
{
  const char *name;
  Where       where;
  const char *file;
  mode_t      mode;
  bool        foreignOwner;     // owned by neither root nor the user running the test
  bool        runs;
};

const ProfileCase kCases[] = {
  {"profile_in_dir_folder_runs", kDirSwitch, "profile.qrn", 0644, false, true},
  {"proftemp_in_dir_folder_runs", kDirSwitch, "proftemp.qrn", 0644, false, true},
  {"profile_beside_program_runs", kExeDir, "profile.qrn", 0644, false, true},
  {"profile_in_working_folder_is_ignored", kWorkDir, "profile.qrn", 0644, false, false},
  {"group_writable_profile_is_ignored", kDirSwitch, "profile.qrn", 0664, false, false},
  {"world_writable_profile_is_ignored", kDirSwitch, "profile.qrn", 0646, false, false},
  {"profile_of_another_user_is_ignored", kDirSwitch, "profile.qrn", 0644, true, false},
};

class Profile : public testing::TestWithParam<ProfileCase>
{
};

TEST_P(Profile, RunsOnlyWhenTrusted)
{
  const ProfileCase &c = GetParam();
  qrntest::TempDir   dir;
  std::string        work    = dir.file("work");
  std::string        profDir = dir.file("prof");
  std::string        exeDir  = dir.file("exe");
  std::string        program = qrne2e::program();
  std::string        target;

  if (c.foreignOwner && geteuid() != 0)
  {
    GTEST_SKIP() << "only root can give a file to another user";
  }
  ASSERT_EQ(0, mkdir(work.c_str(), 0755));
  ASSERT_EQ(0, mkdir(profDir.c_str(), 0755));
  ASSERT_EQ(0, mkdir(exeDir.c_str(), 0755));
  switch (c.where)
  {
    case kDirSwitch: target = profDir; break;
    case kWorkDir:   target = work;    break;
    case kExeDir:
      target  = exeDir;
      program = exeDir + "/qrnlinx";
      ASSERT_EQ(0, qrntest::run("cp " + qrntest::shellQuote(qrne2e::program()) + " " +
                                qrntest::shellQuote(program)).exitCode);
      break;
  }
  std::string file = target + "/" + c.file;
  qrntest::writeFile(file, "rem profiled\n");
  ASSERT_EQ(0, chmod(file.c_str(), c.mode));
  if (c.foreignOwner)
  {
    ASSERT_EQ(0, chown(file.c_str(), 65534, 65534));
  }

  std::string line = "cd " + qrntest::shellQuote(work) + " && " + qrntest::shellQuote(program) +
                     " -d- -b -w- -B- -Q";
  if (c.where == kDirSwitch)
  {
    line += " -dir:" + qrntest::shellQuote(profDir);
  }
  line += " 'rem started'";
  qrntest::RunResult r    = qrntest::run(line);
  std::string        text = qrne2e::plainText(r.output);

  SCOPED_TRACE(text);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_NE(std::string::npos, text.find("Executing: rem started"));
  EXPECT_EQ(c.runs, text.find("Executing: rem profiled") != std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, Profile, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ProfileCase> &info) { return std::string(info.param.name); });

// The path goes into a "run '...'" command: a quote or the separator in it
// would change that command, so such a profile is refused by name.
TEST(ProfilePath, SeparatorInFolderNameIsRefused)
{
  qrntest::TempDir dir;
  std::string      profDir = dir.file("a#b");

  ASSERT_EQ(0, mkdir(profDir.c_str(), 0755));
  qrntest::writeFile(profDir + "/profile.qrn", "rem profiled\n");
  ASSERT_EQ(0, chmod((profDir + "/profile.qrn").c_str(), 0644));
  qrntest::RunResult r = qrntest::run("cd " + qrntest::shellQuote(dir.path()) + " && " +
                                      qrntest::shellQuote(qrne2e::program()) + " -d- -b -w- -B- -Q -dir:" +
                                      qrntest::shellQuote(profDir) + " 'rem started'");
  std::string text = qrne2e::plainText(r.output);

  EXPECT_NE(std::string::npos, text.find("not run: its path holds a quote or the command separator")) << text;
  EXPECT_EQ(std::string::npos, text.find("rem profiled")) << text;
}
}
