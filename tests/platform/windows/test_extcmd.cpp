// Operating-system commands in the Windows build, run by cmd.exe under
// wine: captured output, input fed through a pipe, exit codes, and a
// command the shell does not know.
#include <gtest/gtest.h>

#include <string>

#include "lib/abort.h"
#include "lib/extcmd.h"
#include "lib/memory.h"
#include "lib/winapi.h"

namespace
{
std::string capture(const char *command, const char *input, ULONG *rc)
{
  char *out = nullptr;
  *rc = ovcExecRedirectIO(command, input, &out);
  std::string text = (out != nullptr) ? out : "(none)";
  OvFreeMemory(out);
  return text;
}

TEST(WinExtCmd, CapturedOutputAndExitCodes)
{
  ULONG rc = 1;
  EXPECT_EQ(capture("echo hello", nullptr, &rc), "hello\r\n");
  EXPECT_EQ(rc, 0u);
  EXPECT_EQ(capture("exit 3", nullptr, &rc), "");
  EXPECT_EQ(rc, 3u << 8);
  (void)capture("nosuchcommand-quarn", nullptr, &rc);
  EXPECT_EQ(rc, 127u << 8);
}

TEST(WinExtCmd, InputReachesTheCommand)
{
  ULONG       rc = 1;
  std::string big(200000, 'x');        // more than a pipe holds: fed while drained
  big += "\r\nend\r\n";
  std::string got = capture("more", big.c_str(), &rc);
  EXPECT_EQ(rc, 0u);
  EXPECT_NE(got.find("end"), std::string::npos);
  EXPECT_GE(got.size(), 200000u);
}

TEST(WinExtCmd, NameOutsideAsciiInTheCommand)
{
  // the command line went to the ANSI form, which took the UTF-8 bytes of
  // a name as characters of the code page
  const wchar_t *name = L"ext\u03a9\u03b4.txt";
  (void)DeleteFileW(name);
  ULONG rc = 1;
  (void)capture("echo x> ext\xce\xa9\xce\xb4.txt", nullptr, &rc);
  EXPECT_EQ(rc, 0u);
  EXPECT_NE(GetFileAttributesW(name), INVALID_FILE_ATTRIBUTES);
  (void)DeleteFileW(name);
}

TEST(WinExtCmd, UnknownCommandInBatchMode)
{
  OvSetBatchMode(TRUE);
  EXPECT_EQ(OvExternalCommand("nosuchcommand-quarn"), (ULONG)rc_not_a_cmd);
  OvSetBatchMode(FALSE);
}
} // namespace
