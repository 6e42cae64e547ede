// File dialogs on temporary trees: wildcard lists, typed names and paths,
// bad and unreadable directories, Make Dir, the default name, list choices
// and the remembered directory.
#include "tests/lib/window/winharness.h"

#include <algorithm>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>

#include "lib/window/dialog.h"
#include "lib/window/filedlg.h"
#include "lib/window/msgbox.h"
#include "lib/window/selist.h"
#include "lib/window/widgetdlg.h"
#include "tests/support/testutil.h"

using namespace wintest;

namespace
{
// The dialog as it was each time the loop waited for a key.
struct Snap
{
  std::string           title;            // the modal window's title
  bool                  fileDialog = false;
  std::string           fName;
  std::string           fPath;
  std::set<std::string> dirs;
  std::set<std::string> files;
  std::string           firstDirDesc;
  USHORT                focus = 0;
};

std::vector<Snap> &snaps()
{
  static std::vector<Snap> list;
  return list;
}

std::set<std::string> texts(OVWHANDLE frame, USHORT id, std::string *firstDesc = nullptr)
{
  std::set<std::string> out;
  OVWINDOW *w = ovwWindowData(ovwWindowFromID(frame, id));
  if (w == NULL || w->lb.list == NULL)
  {
    return out;
  }
  for (ULONG i = 0; i < w->lb.list->count; i++)
  {
    OVSELITEM *it = w->lb.list->items[i];
    out.insert(it->text != NULL ? it->text : "");
    if (i == 0 && firstDesc != nullptr)
    {
      *firstDesc = it->desc != NULL ? it->desc : "";
    }
  }
  return out;
}

ULONG snapReader(BOOL echo, OVWINPUTEVENT *event)
{
  Snap      s;
  OVWHANDLE m = ovwa->modality;
  OVWINDOW *f = ovwWindowData(m);
  if (m > OVW_DESKTOP4 && f != NULL)
  {
    s.title = f->title != NULL ? f->title : "";
    if (ovwQueryWindowUShort(m, WINDOW_ID) == OVFD_ID_FRAME)
    {
      OVFILEDLG *fd = (OVFILEDLG *)ovwQueryWindowPtr(m, OVW_DLG_DATA);
      s.fileDialog  = true;
      s.fName       = fd->fName;
      s.fPath       = fd->fPath;
      s.dirs        = texts(m, OVFD_ID_DIRS, &s.firstDirDesc);
      s.files       = texts(m, OVFD_ID_FILES);
    }
  }
  s.focus = ovwQueryWindowUShort(ovwa->focus, WINDOW_ID);
  snaps().push_back(s);
  return injectedReader(echo, event);
}

void type(const std::string &text)
{
  for (char c : text)
  {
    key((BYTE)c);
  }
}

// Empties the focused name field and types a new text.
void retype(const std::string &text)
{
  key(c_BACKSP);
  type(text);
}

class FileDlg : public Desk
{
protected:
  void SetUp() override
  {
    Desk::SetUp();
    desk_ = deskUp();
    (void)queued();
    ovwSetInputReader(snapReader, injectedKbhit);
    snaps().clear();
    ovwFdOpenPath[0] = ovwFdSavePath[0] = ovwFdDirPath[0] = 0;
    ASSERT_EQ(0, chmod(tmp_.path().c_str(), 0755));       // reachable by another user
    dir_ = tmp_.path() + "/";
    for (const char *d : {"sub", "other"})
    {
      ASSERT_EQ(0, mkdir((dir_ + d).c_str(), 0755));
    }
    for (const char *f : {"a.txt", "b.log", "c.c", "sub/x.c", "sub/y.h", "other/z.h"})
    {
      qrntest::writeFile(dir_ + f, "x");
    }
  }
  // The snapshot taken right before the key numbered n (from 0) was read.
  const Snap &at(size_t n)
  {
    static const Snap none;
    EXPECT_LT(n, snaps().size());
    return n < snaps().size() ? snaps()[n] : none;
  }
  qrntest::TempDir tmp_;
  std::string      dir_;
  OVWHANDLE        desk_ = 0;
  char             out_[OVFD_RESULT_SIZE] = {};
};
}

TEST_F(FileDlg, WildcardListThenF2RestoresIt)
{
  key(k_RIGHT);                   // 0: file list -> name field
  retype("zz");                   // 1..3
  key(k_F2);                      // 4
  key(k_ESCAPE);                  // 5
  EXPECT_FALSE(ovwOpenFileDialog("*.txt;*.log", dir_.c_str(), NULL, 0, NULL, NULL, out_));

  EXPECT_EQ(at(0).title, "File Open");
  EXPECT_EQ(at(0).fPath, dir_);
  EXPECT_EQ(at(0).focus, OVFD_ID_FILES) << "File Open starts on the file list";
  EXPECT_EQ(at(0).files, (std::set<std::string>{"a.txt", "b.log"}));
  EXPECT_EQ(at(0).dirs, (std::set<std::string>{"..", "other", "sub"}));
  EXPECT_EQ(at(1).focus, OVFD_ID_NAME);
  EXPECT_EQ(at(4).fName, "zz");
  EXPECT_EQ(at(5).fName, "*.txt;*.log");
  EXPECT_EQ(at(5).files, (std::set<std::string>{"a.txt", "b.log"}));
}

TEST_F(FileDlg, WildcardWithPathMovesIntoThatDirectory)
{
  struct Case { std::string typed; std::string path; std::set<std::string> files; };
  const Case cases[] = {
    {"sub/*.c", dir_ + "sub/", {"x.c"}},
    {dir_ + "other/*.h", dir_ + "other/", {"z.h"}},        // absolute: replaces the path
    {"../" + std::string(strrchr(tmp_.path().c_str(), '/') + 1) + "/sub/*.h", dir_ + "sub/", {"y.h"}},
  };
  for (const Case &c : cases)
  {
    snaps().clear();
    retype(c.typed);
    key(k_ENTER);
    key(k_ESCAPE);
    EXPECT_FALSE(ovwSaveAsFileDialog("*", dir_.c_str(), NULL, 0, NULL, NULL, out_));
    const Snap &s = at(c.typed.size() + 2);
    EXPECT_EQ(s.fPath, c.path) << c.typed;
    EXPECT_EQ(s.fName, strrchr(c.typed.c_str(), '/') + 1) << c.typed;
    EXPECT_EQ(s.files, c.files) << c.typed;
  }
}

TEST_F(FileDlg, BadDirectoryShowsErrorAndReverts)
{
  retype("nosuch/");
  key(k_ENTER);
  key(k_ENTER);                    // dismisses the error box
  key(k_ESCAPE);
  EXPECT_FALSE(ovwSaveAsFileDialog("*", dir_.c_str(), NULL, 0, NULL, NULL, out_));
  size_t n = strlen("nosuch/") + 2;
  EXPECT_EQ(at(n).title, " ERROR: Bad directory ");
  EXPECT_FALSE(at(n).fileDialog);
  EXPECT_TRUE(at(n + 1).fileDialog);
  EXPECT_EQ(at(n + 1).fPath, dir_) << "back in the last listed directory";
  EXPECT_EQ(at(n + 1).files, (std::set<std::string>{"a.txt", "b.log", "c.c"}));

  // A start directory that does not exist: nothing was listed before it,
  // so the dialog falls back to the program's directory.
  snaps().clear();
  char cwd[OVFD_PATH_SIZE];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  key(k_ENTER);
  key(k_ESCAPE);
  EXPECT_FALSE(ovwSelDirFileDialog((dir_ + "gone/").c_str(), 0, NULL, NULL, out_));
  EXPECT_EQ(at(0).title, " ERROR: Bad directory ");
  EXPECT_EQ(at(1).fPath, std::string(cwd) + (cwd[strlen(cwd) - 1] == '/' ? "" : "/"));
}

TEST_F(FileDlg, UnreadableDirectoryListsOnlyItsParent)
{
  std::string locked = dir_ + "locked";
  ASSERT_EQ(0, mkdir(locked.c_str(), 0755));
  qrntest::writeFile(locked + "/hidden.c", "x");
  ASSERT_EQ(0, chmod(locked.c_str(), 0));

  // 0 when the dialog showed the locked directory as a lone ".." and that
  // item led back up; another number names the first thing that differed.
  auto check = [&]() -> int {
    snaps().clear();
    key(k_ENTER);                                 // the ".." item of the directory list
    key(k_ESCAPE);
    BOOL ok = ovwSelDirFileDialog((locked + "/").c_str(), 0, NULL, NULL, out_);
    if (ok || snaps().size() != 2)
    {
      return 10;
    }
    const Snap &s = snaps()[0];
    if (s.title == " ERROR: Bad directory ")
    {
      return 11;
    }
    if (s.fPath != locked + "/")
    {
      return 12;
    }
    if (s.dirs != std::set<std::string>{".."})
    {
      return 13;
    }
    if (s.firstDirDesc != "Directory is not accessible, contents unknown!")
    {
      return 14;
    }
    if (!s.files.empty())
    {
      return 15;
    }
    if (snaps()[1].fPath != dir_)
    {
      return 16;
    }
    return 0;
  };
  int r;
  if (geteuid() != 0)
  {
    r = check();
  }
  else
  {
    // root reads every directory: look as a user without the right.
    struct passwd *pw = getpwnam("nobody");
    ASSERT_NE(pw, nullptr) << "the test machine needs the user nobody";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
      if (setgid(pw->pw_gid) != 0 || setuid(pw->pw_uid) != 0)
      {
        _exit(99);
      }
      _exit(check());
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    r = WEXITSTATUS(status);
    ASSERT_NE(r, 99) << "cannot switch to the user nobody";
  }
  (void)chmod(locked.c_str(), 0755);
  EXPECT_EQ(r, 0);
}

TEST_F(FileDlg, MakeDirCreatesTheWholePath)
{
  const std::string blocked = dir_ + "a.txt/x";    // a file is in the way
  key(k_DOWN);                     // 0: name field -> Make Dir
  key(k_ENTER);                    // 1: the prompt
  type("new/deep");                // 2..9: relative to the dialog's directory
  key(k_ENTER);                    // 10
  key(k_ENTER);                    // 11: Make Dir again
  type(blocked);
  key(k_ENTER);
  key(k_ENTER);                    // dismisses the error
  key(k_ESCAPE);
  EXPECT_FALSE(ovwSaveAsFileDialog("*", dir_.c_str(), NULL, 0, NULL, NULL, out_));

  EXPECT_EQ(at(1).focus, OVFD_ID_MAKEDIR);
  EXPECT_EQ(at(2).title, "Create new directory");
  EXPECT_EQ(at(11).fPath, dir_ + "new/deep/");
  EXPECT_EQ(at(11).dirs, (std::set<std::string>{".."}));
  struct stat st;
  EXPECT_EQ(0, stat((dir_ + "new/deep").c_str(), &st));
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(at(11).focus, OVFD_ID_MAKEDIR);
  size_t n = 12 + blocked.size() + 1;
  EXPECT_EQ(at(n).title, " ERROR: Invalid Directory ");
  EXPECT_EQ(at(n + 1).fPath, dir_ + "new/deep/") << "a failed Make Dir changes nothing";
}

TEST_F(FileDlg, TypedNames)
{
  struct Case
  {
    bool        open;             // File Open, else File Save as
    std::string typed;
    ULONG       endKey;
    BOOL        accepted;
    std::string out;              // chosen name, or the title of the box shown
  };
  const Case cases[] = {
    {true, "a.txt", k_ENTER, TRUE, dir_ + "a.txt"},
    {true, "missing.txt", k_ENTER, FALSE, " ERROR: file not found "},
    {false, "missing.txt", k_ENTER, TRUE, dir_ + "missing.txt"},
    {false, dir_ + "sub/new.img", k_ENTER, TRUE, dir_ + "sub/new.img"},   // absolute, new
    {true, "  sub\\x.c ", k_ENTER, TRUE, dir_ + "sub/x.c"},
    {true, "missing.txt", k_F4, TRUE, dir_ + "missing.txt"},               // F4 checks nothing
  };
  for (const Case &c : cases)
  {
    snaps().clear();
    if (c.open)
    {
      key(k_RIGHT);              // File Open starts on the file list
    }
    retype(c.typed);
    key(c.endKey);
    if (!c.accepted)
    {
      key(k_ENTER);              // the error box
      key(k_ESCAPE);
    }
    out_[0] = 0;
    BOOL ok = c.open ? ovwOpenFileDialog("*", dir_.c_str(), NULL, 0, NULL, NULL, out_)
                     : ovwSaveAsFileDialog("*", dir_.c_str(), NULL, 0, NULL, NULL, out_);
    EXPECT_EQ(ok, c.accepted) << c.typed;
    if (c.accepted)
    {
      EXPECT_EQ(std::string(out_), c.out) << c.typed;
    }
    else
    {
      EXPECT_EQ(snaps()[snaps().size() - 2].title, c.out) << c.typed;
    }
  }
}

TEST_F(FileDlg, TypedDirectoriesMoveTheDialog)
{
  struct Case { std::string typed; std::string path; };
  const Case cases[] = {
    {"sub/", dir_ + "sub/"},
    {"..", tmp_.path().substr(0, tmp_.path().rfind('/') + 1)},   // up from the dialog's directory
    {dir_ + "other", dir_ + "other/"},
  };
  for (const Case &c : cases)
  {
    snaps().clear();
    retype(c.typed);
    key(k_ENTER);
    key(k_ESCAPE);
    EXPECT_FALSE(ovwSaveAsFileDialog("*.h", dir_.c_str(), NULL, 0, NULL, NULL, out_));
    const Snap &s = at(c.typed.size() + 2);
    EXPECT_EQ(s.fPath, c.path) << c.typed;
    EXPECT_EQ(s.fName, "*.h") << "the name field gets the wildcard back";
  }
}

TEST_F(FileDlg, DefaultNameAndRememberedDirectory)
{
  key(k_ENTER);
  EXPECT_TRUE(ovwSaveAsFileDialog("*.img", NULL, (dir_ + "sub/out.img").c_str(), 0, NULL, NULL,
                                  out_));
  EXPECT_EQ(at(0).fPath, dir_ + "sub/");
  EXPECT_EQ(at(0).fName, "out.img");
  EXPECT_EQ(at(0).focus, OVFD_ID_NAME);
  EXPECT_EQ(at(0).files, std::set<std::string>{}) << "listed with the wildcard *.img";
  EXPECT_EQ(std::string(out_), dir_ + "sub/out.img");

  // The next Save as without a path starts where this one ended; File
  // Open keeps its own directory.
  snaps().clear();
  key(k_ESCAPE);
  key(k_ESCAPE);
  EXPECT_FALSE(ovwSaveAsFileDialog("*", NULL, NULL, 0, NULL, NULL, out_));
  EXPECT_FALSE(ovwOpenFileDialog("*", "", NULL, 0, NULL, NULL, out_));
  EXPECT_EQ(at(0).fPath, dir_ + "sub/");
  EXPECT_NE(at(1).fPath, dir_ + "sub/");
}

TEST_F(FileDlg, ChoicesFromTheLists)
{
  // File Open in sub: Left to the directory list, ".." (sorted first) up,
  // Right to the file list, then the file c.c chosen with Enter.
  key(k_LEFT);
  key(k_ENTER);
  key(k_RIGHT);
  key(k_DOWN);
  key(k_DOWN);
  key(k_ENTER);
  EXPECT_TRUE(ovwOpenFileDialog("*", (dir_ + "sub/").c_str(), NULL, 0, NULL, NULL, out_));
  EXPECT_EQ(at(1).focus, OVFD_ID_DIRS);
  EXPECT_EQ(at(2).fPath, dir_);
  EXPECT_EQ(at(3).focus, OVFD_ID_FILES);
  EXPECT_EQ(at(5).fName, "c.c") << "moving in the file list fills the name field";
  EXPECT_EQ(std::string(out_), dir_ + "c.c");

  // Select Directory: the directory list has the focus and Right goes to OK.
  snaps().clear();
  key(k_RIGHT);
  key(k_ENTER);
  EXPECT_TRUE(ovwSelDirFileDialog(dir_.c_str(), 0, NULL, " Pick ", out_));
  EXPECT_EQ(at(0).title, " Pick ");
  EXPECT_EQ(at(0).focus, OVFD_ID_DIRS);
  EXPECT_EQ(at(1).focus, OVFD_ID_OK);
  EXPECT_EQ(std::string(out_), dir_);
  EXPECT_EQ(std::string(ovwFdDirPath), dir_);

  // A destination to be typed: the name field has the focus, and a typed
  // folder moves the dialog there, not the folder list.
  snaps().clear();
  std::string typed = dir_ + "sub/";
  retype(typed);
  key(k_ENTER);
  key(k_ESCAPE);
  EXPECT_FALSE(ovwSelDirFileDialog(dir_.c_str(), 0, NULL, " Pick ", out_, OVFD_FOCUS_NAME));
  EXPECT_EQ(at(0).focus, OVFD_ID_NAME);
  EXPECT_EQ(at(typed.size() + 2).fPath, typed);

  // Enter once more takes the folder shown, as OK does; so does Enter on
  // the shown folder's path typed again, or on the name left as it is.
  struct Again
  {
    std::string first;          // typed before the Enter that moves, "" for none
    std::string second;         // typed before the Enter that accepts, "" for none
    std::string chosen;
  };
  for (const Again &a : {Again{typed, "", typed}, Again{"", "", dir_}, Again{"", dir_, dir_},
                         Again{typed, typed.substr(0, typed.size() - 1), typed}, Again{typed, ".", typed}})
  {
    SCOPED_TRACE(a.first + " | " + a.second);
    snaps().clear();
    out_[0] = 0;
    if (!a.first.empty())
    {
      retype(a.first);
      key(k_ENTER);
    }
    if (!a.second.empty())
    {
      retype(a.second);
    }
    key(k_ENTER);
    EXPECT_TRUE(ovwSelDirFileDialog(dir_.c_str(), 0, NULL, " Pick ", out_, OVFD_FOCUS_NAME));
    EXPECT_EQ(std::string(out_), a.chosen);
  }
}

TEST_F(FileDlg, FileListHandedToTheCaller)
{
  OVFILEDLG *fd = (OVFILEDLG *)OvAllocMemory(1, sizeof(OVFILEDLG));
  ASSERT_NE(fd, nullptr);
  fd->flags = OVFD_KEEP_FILES;
  snprintf(fd->fPath, sizeof(fd->fPath), "%s", dir_.c_str());
  snprintf(fd->fName, sizeof(fd->fName), "*.c");
  key(k_F4);
  EXPECT_TRUE(ovwStdFileDialog(OVW_DESKTOP, fd));
  ASSERT_NE(fd->fileList, nullptr);
  EXPECT_EQ(fd->fileList->count, 1u);
  (void)ovSelDestroy(&fd->fileList);
  OvFreeMemory(fd);
}

TEST_F(FileDlg, CallerWidgetsAboveTheNameField)
{
  BOOL     recurse = FALSE;
  OVWIDGET check   = {};
  check.vsize   = 1;
  check.hsize   = 14;
  check.style   = VISIBLE | SYNCPAINT | (OVW_BK_AUTOCHECK << OVWS_BTNSHIFT);
  check.title   = (char *)"";
  check.wclass  = OVW_BUTTON;
  check.bt.text = (char *)"Recurse";
  check.bt.value = &recurse;
  OVWIDGETGROUP group = {};
  group.count   = 1;
  group.baseid  = 0x500;
  group.widgets = &check;

  key(k_UP);                       // name field -> the check box
  key(' ');
  key(k_ESCAPE);
  EXPECT_FALSE(ovwSaveAsFileDialog("*", dir_.c_str(), NULL, 0, &group, NULL, out_));
  EXPECT_EQ(at(0).focus, OVFD_ID_NAME);
  EXPECT_EQ(at(1).focus, 0x500);
  EXPECT_EQ(recurse, TRUE) << "the caller's variable changes in place";
  EXPECT_EQ(at(2).files, (std::set<std::string>{"a.txt", "b.log", "c.c"}));
}

TEST(FileDlgNoDesktop, RefusesWithoutDesktopOrOutput)
{
  char out[OVFD_RESULT_SIZE];
  EXPECT_FALSE(ovwOpenFileDialog("*", "/", NULL, 0, NULL, NULL, NULL));
  EXPECT_FALSE(ovwOpenFileDialog("*", "/", NULL, 0, NULL, NULL, out));
  EXPECT_FALSE(ovwSelDirFileDialog("/", 0, NULL, NULL, out));
}
