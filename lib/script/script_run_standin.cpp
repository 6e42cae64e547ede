// STAND-IN for the script language's variable pool, line substitution and
// script runner until the script language is built.
// Contracts: the pool registers the host-variable provider; the resolution
// answers 217 and leaves the line unchanged (nothing to substitute yet);
// the runner runs every line of the script through the executor and gives
// the result of the last one, stopping when a line asks to quit.  Script
// statements, parameters and ;;defaultparam lines are not understood yet.
#include <cstdio>
#include <cstring>

#include "lib/script/script_run_standin.h"
#include "lib/paths.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"

static OVS_HOSTVAR_FUNC ovsHostProvider = nullptr;

ULONG ovsInitVariablePool(OVS_HOSTVAR_FUNC provider)
{
  ENTER();
  ovsHostProvider = provider;
  RETURN(rc_ok);
}

void ovsTermVariablePool()
{
  ENTER();
  ovsHostProvider = nullptr;
  VRETURN();
}

ULONG ovsResolveExpressions(const char *, ULONG, ULONG, char *, ULONG, char *message)
{
  ENTER();
  if (message != nullptr)
  {
    message[0] = 0;
  }
  RETURN(rc_pending);
}

BOOL OvsValidateScript(const char *name, BOOL *rexx, char *description, char *fullpath)
{
  char   found[OV_PATH_SIZE] = "";
  char   line[8]             = "";
  FILE  *fp;

  ENTER();
  if (description != nullptr)
  {
    description[0] = 0;
  }
  if ((fp = OvFindAndOpenFile(name, "PATH", found)) == nullptr)
  {
    BRETURN(FALSE);
  }
  if (rexx != nullptr)
  {
    *rexx = (fgets(line, sizeof(line), fp) != nullptr) && (strncmp(line, "/*", 2) == 0);
  }
  fclose(fp);
  if (fullpath != nullptr)
  {
    OvCopy(fullpath, found, OV_PATH_SIZE);
  }
  BRETURN(TRUE);
}

ULONG OvsNativeRun(const char *script, OVS_COMMAND_FUNC executor)
{
  ULONG  rc     = rc_ok;
  ULONG  lineNr = 0;
  char   found[OV_PATH_SIZE];
  char   line[512];
  FILE  *fp;

  ENTER();
  if ((script == nullptr) && (executor == nullptr))
  {
    OvPrint("\n Usage: run script [parameters]\n\n   Runs a native Quarn script, one command per line\n\n");
    RETURN(rc_ok);
  }
  if ((script == nullptr) || (executor == nullptr) ||
      ((fp = OvFindAndOpenFile(script, "PATH", found)) == nullptr))
  {
    RETURN(rc_no_script);
  }
  while (fgets(line, sizeof(line), fp) != nullptr)
  {
    lineNr++;
    line[strcspn(line, "\r\n")] = 0;
    if ((line[0] == 0) || (line[0] == ';'))
    {
      continue;
    }
    rc = executor(line, lineNr, TRUE, FALSE, TRUE);
    if (rc & RC_QUIT_BIT)
    {
      break;
    }
  }
  fclose(fp);
  RETURN(rc);
}

ULONG ovsSubstituteParams(const char *text, char **params, ULONG count, ULONG size, char *out)
{
  ULONG  used = 0;

  ENTER();
  if (size == 0)
  {
    RETURN(rc_value_error);
  }
  while ((*text != 0) && (used + 1 < size))
  {
    if ((text[0] == '$') && (text[1] >= '0') && (text[1] <= '9'))
    {
      ULONG       index = (ULONG)(text[1] - '0');
      const char *value = ((index < count) && (params[index] != nullptr)) ? params[index] : "";

      while ((*value != 0) && (used + 1 < size))
      {
        out[used++] = *value++;
      }
      text += 2;
    }
    else
    {
      out[used++] = *text++;
    }
  }
  out[used] = 0;
  RETURN(rc_ok);
}
