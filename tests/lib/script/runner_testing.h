// What the runner and statement tests share: a command executor that
// resolves variables like the program's and logs what it was asked to run,
// and a fixture that writes a script, runs it with arguments and options
// as the running command, and captures what was printed.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lib/args.h"
#include "lib/print.h"
#include "lib/script/runner.h"
#include "lib/script/statements.h"
#include "lib/strings.h"
#include "tests/lib/dump_capture.h"
#include "tests/lib/script/script_testing.h"
#include "tests/support/testutil.h"

namespace runtest
{
struct Call
{
  std::string command;        // after variable resolution
  ULONG       line;
  BOOL        echo;
  BOOL        prompt;
};

inline std::vector<Call> calls;

// "fail N" gives N (any base the C library reads), "quit" the quit request;
// every other command succeeds.  A failure leaves a text in the buffer.
inline ULONG executor(char *cmd, ULONG lineNr, BOOL echo, BOOL prompt, BOOL output)
{
  char  message[160] = "";
  ULONG rc           = ovsResolveExpressions(cmd, lineNr, 0, cmd, OVS_CMD_SIZE, message);

  (void)output;
  if (rc == rc_ok)
  {
    return rc_ok;                              // only assignments
  }
  if (rc != rc_pending)
  {
    OvCopy(cmd, message, OVS_CMD_SIZE);
    return rc;
  }
  calls.push_back({cmd, lineNr, echo, prompt});
  if (strncmp(cmd, "fail ", 5) == 0)
  {
    rc = (ULONG)strtoul(cmd + 5, nullptr, 0);
    snprintf(cmd, OVS_CMD_SIZE, "failed with %u", rc);
    return rc;
  }
  if (strcmp(cmd, "quit") == 0)
  {
    return RC_QUIT_BIT;
  }
  return rc_ok;
}

class Runner : public scripttest::Pool
{
protected:
  void SetUp() override
  {
    scripttest::Pool::SetUp();
    calls.clear();
  }

  // Runs text as the script t.qrn; rest is what follows the script name on
  // the running command (arguments and options).
  ULONG run(const std::string &text, const std::string &rest = "", const char *switches = "")
  {
    scripttest::Switches program(switches);
    std::string          path = dir_.file("t.qrn");
    std::string          line = "runscript " + path + " " + rest;
    ULONG                rc;

    qrntest::writeFile(path, text);
    EXPECT_EQ(OvaParseCommandString(line.c_str(), TRUE, nullptr), rc_ok);
    {
      PrintCapture out;

      rc     = OvsNativeRun(path.c_str(), executor);
      output = out.text();
    }
    OvaDropParsedCommand(FALSE);
    return rc;
  }

  // The commands the executor saw, one per line.
  static std::string commands()
  {
    std::string all;

    for (const Call &c : calls)
    {
      all += c.command + "\n";
    }
    return all;
  }

  qrntest::TempDir dir_;
  std::string      output;
};
}
