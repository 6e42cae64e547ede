// FDISK mode end to end: the program starts in it, answers its own words
// and refuses the filesystem-only ones; and the session log qrnfdisk.log
// in the working folder is appended to only when it is the user's own
// plain file, never through a planted link.
#include "tests/command/e2e_harness.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// These run without an image attached. A word refused for the mode and a usage text both end with
// 0, while the refused "delete *" ends with 252.
const qrne2e::Case kCases[] = {
  {"help_lists_the_mode_commands", "?", 0,
   {"Active filesystem : FDISK / IBM-BMGR,  specific commands are:",
    " DELETE     pid [disk   [clean]] = Delete one or more partitions, clean=zero",
    " WALK      [disk | .]       [-r] = Select disk, show the MBR, walk EBR chain"}},
  {"fixboot_belongs_to_filesystems", "fixboot", 0,
   {"The 'fixboot' command is NOT supported in FDISK mode.",
    "an FS-specific mode, and make these commands available."}},
  {"delete_all_needs_one_disk", "delete *", 252,
   {"Deleting ALL partitions only supported for a single disk!"}},
  {"settype_usage_without_type", "settype 1", 0,
   {" Usage: settype pid  disk | *   newtype [oldtype]  |  -t:type  [-e]",
    "use the 'fixext' command, or force it using the '-e' option."}},
};

class FdiskCmdE2e : public testing::TestWithParam<qrne2e::Case>
{
};

TEST_P(FdiskCmdE2e, Runs)
{
  qrne2e::checkCase(GetParam());
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FdiskCmdE2e, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<qrne2e::Case> &i) { return std::string(i.param.name); });

// The sfdisk image the fixture set-up made (tests/fixtures/make_fdisk_core.sh).
std::string coreImage()
{
  return qrntest::fixtureDir() + "/fdisk/fdisk_core.img";
}

// One command that must be refused, with the exit code and a piece of the message it must give.
struct DiskCase
{
  const char *name;
  const char *command;                       // runs after the image is attached as disk 1
  int         exitCode;
  const char *shows;
};

// Makes a failure report show the case name instead of the raw bytes of the struct. It is found by
// argument-dependent lookup, so it must stay in the namespace of DiskCase.
void PrintTo(const DiskCase &c, std::ostream *os)
{
  *os << c.name;
}

class FdiskRefusals : public testing::TestWithParam<DiskCase>
{
};

// PID 1 is the FAT16 primary, 3 the logical; nothing may reach the image.
TEST_P(FdiskRefusals, LeaveTheAttachedImageUnchanged)
{
  const DiskCase  &c = GetParam();
  qrntest::TempDir dir;
  std::string      img = dir.file("d.img");

  ASSERT_EQ(0, qrntest::run("cp " + qrntest::shellQuote(coreImage()) + " " + qrntest::shellQuote(img)).exitCode);
  // The hash is taken before the run and compared after it, so a write to any byte of the copy
  // shows, not only one in the partition table.
  std::string before = qrntest::run("sha256sum < " + qrntest::shellQuote(img)).output;

  // The image is named relative to the folder handed to runCase. The "#" separates commands, so a
  // case becomes "attach -i:d.img#settype 1 1 05".
  std::string  commands = std::string("attach -i:d.img#") + c.command;
  qrne2e::Case run{};
  run.name     = c.name;
  // Points into the local string, which must outlive the run.
  run.commands = commands.c_str();
  qrntest::RunResult r    = qrne2e::runCase(run, dir.path());
  std::string        text = qrne2e::plainText(r.output);

  SCOPED_TRACE(text);
  EXPECT_EQ(c.exitCode, r.exitCode);
  EXPECT_NE(std::string::npos, text.find(c.shows));
  EXPECT_EQ(before, qrntest::run("sha256sum < " + qrntest::shellQuote(img)).output);
}

// The exit codes fall into three groups: 231 for a container type given to settype, 252 for an
// operation that isn't supported, and 232 for a partition or disk that can't be found.
INSTANTIATE_TEST_SUITE_P(
  Cases, FdiskRefusals,
  testing::Values(
    DiskCase{"settype_to_container_type", "settype 1 1 05", 231,
             "New or old partition-type should not specify an extended container (05/0f)."},
    DiskCase{"settype_from_container_type", "settype 1 1 07 0f", 231,
             "Use the 'fixext' command to change them instead, or use the '-e' option to"},
    DiskCase{"settype_option_container_type", "settype 1 1 -t:0x0f", 231,
             "force this non-standard value to be set for a regular partition"},
    DiskCase{"startable_logical", "startable 3", 252,
             "Setting a logical partition STARTABLE (ACTIVE) is not supported"},
    DiskCase{"delete_all_without_disk", "delete *", 252,
             "Deleting ALL partitions only supported for a single disk!"},
    DiskCase{"delete_unknown_pid", "delete 9 1", 232, "Partition '9' not found"},
    DiskCase{"settype_unknown_pid", "settype 9 1 07", 232, "Partition '9' not found"},
    DiskCase{"startable_unknown_pid", "startable 9", 232, "Partition '9' not found"},
    DiskCase{"setaccess_on_all", "setaccess * hidden", 252, "setaccess on all partitions not supported"},
    DiskCase{"fixchs_unknown_disk", "fixchs 9", 232, "Disknr is invalid : 9"},
    DiskCase{"fat2os_unknown_pid", "fat2os 9", 232, "Change to bootable FAT for operating system 'OS/2' failed"}),
  [](const testing::TestParamInfo<DiskCase> &i) { return std::string(i.param.name); });

// What is planted under the log name before the run.
enum class Plant
{
  OwnFile,
  Symlink,
  HardLink,
  GroupWritable,
};

struct LogCase
{
  const char *name;
  Plant       plant;
  // Whether the marker must end up in the log; if not, the program must say that it ignores the
  // file.
  bool        appended;
};

void PrintTo(const LogCase &c, std::ostream *os)
{
  *os << c.name;
}

class SessionLog : public testing::TestWithParam<LogCase>
{
};

TEST_P(SessionLog, OnlyTheUsersOwnPlainFileIsAppended)
{
  const LogCase   &c = GetParam();
  qrntest::TempDir dir;
  std::string      log    = dir.file("qrnfdisk.log");
  std::string      victim = dir.file("victim.txt");
  const char      *keep   = "keep this\n";

  // Written for every plant, linked or not, so the check that it is unchanged holds for all cases.
  qrntest::writeFile(victim, keep);
  switch (c.plant)
  {
    case Plant::OwnFile:
      qrntest::writeFile(log, "");
      // Set outright, since the mode of a newly created file depends on the umask.
      chmod(log.c_str(), 0644);
      break;
    case Plant::Symlink:
      // The target belongs to the same user, so ownership alone can't be the reason to refuse it;
      // the link itself must be.
      ASSERT_EQ(0, symlink(victim.c_str(), log.c_str()));
      break;
    case Plant::HardLink:
      // By type this is a regular file owned by the user; only its link count of 2 tells it from
      // the accepted case.
      ASSERT_EQ(0, link(victim.c_str(), log.c_str()));
      break;
    case Plant::GroupWritable:
      qrntest::writeFile(log, "");
      // A common umask of 022 would take the group write bit away at creation, so it is set
      // afterwards.
      chmod(log.c_str(), 0664);
      break;
  }

  qrne2e::Case run{};
  run.name     = c.name;
  // The marker is part of the command text, so finding it in the log shows that this session was
  // recorded there.
  run.commands = "rem session-log-marker";
  qrntest::RunResult r    = qrne2e::runCase(run, dir.path());
  std::string        text = qrne2e::plainText(r.output);

  SCOPED_TRACE(text);
  // An ignored log file doesn't fail the session: the exit code is 0 for every plant.
  EXPECT_EQ(0, r.exitCode);
  EXPECT_EQ(keep, qrntest::readFile(victim));
  if (c.appended)
  {
    EXPECT_NE(std::string::npos, qrntest::readFile(log).find("session-log-marker"));
    EXPECT_EQ(std::string::npos, text.find("Log file ignored"));
  }
  else
  {
    EXPECT_NE(std::string::npos, text.find("Log file ignored  : '"));
    // For the two links, reading the log would give the victim's text, which is already checked
    // above. This plant is a file of its own, so it needs its own check that nothing was written.
    if (c.plant == Plant::GroupWritable)
    {
      EXPECT_EQ("", qrntest::readFile(log));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Plants, SessionLog,
                         testing::Values(LogCase{"own_file", Plant::OwnFile, true},
                                         LogCase{"symlink_to_other_file", Plant::Symlink, false},
                                         LogCase{"hard_link_to_other_file", Plant::HardLink, false},
                                         LogCase{"group_writable_file", Plant::GroupWritable, false}),
                         [](const testing::TestParamInfo<LogCase> &i) { return std::string(i.param.name); });
}
