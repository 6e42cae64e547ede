// Linux identification of the system and the distribution, the X clipboard
// through xclip, and the console's shift state.
#include "platform/linux/linuxhost.h"

#include <cstdio>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/clipboard.h"
#include "lib/extcmd.h"
#include "lib/keys.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"

// Names the distribution, moves text to and from the X clipboard by running xclip, and reads the
// modifier keys of a virtual console. The prefix here is shared state: ovLinuxHostFile puts it
// before the name of each host file, for this code and for the other Linux bodies. Copy and paste
// run xclip through ovcExecRedirectIO, which hands back its output in a buffer that is released
// here with OvFreeMemory.
char ovLinuxHostRoot[256] = "";

// Returns out, so the call can stand directly inside fopen or access. A name that does not fit is
// cut to size and still ends in a zero.
char *ovLinuxHostFile(const char *name, char *out, size_t size)
{
  snprintf(out, size, "%s%s", ovLinuxHostRoot, name);
  return out;
}

// ------------------------------------------------------ system identification

static constexpr int OV_LX_DISTRO_COPY = 34;     // description: at most 33 characters

// The line PRETTY_NAME="Some Linux 1.0" gives Some Linux 1.0 and the length 14. The key includes
// the opening quote, so a value without quotes is not found.
ULONG OvGetDistroDescription(char *text)
{
  char        fname[512];
  char        line[512];
  const char *key = "PRETTY_NAME=\"";
  FILE       *fp;

  ENTER();
  text[0] = 0;
  fp = fopen(ovLinuxHostFile("/etc/os-release", fname, sizeof(fname)), "r");
  if (fp == nullptr)
  {
    // The second file is tried only when the first cannot be opened, not when it lacks the key.
    key = "DISTRIB_DESCRIPTION=\"";
    fp = fopen(ovLinuxHostFile("/etc/lsb-release", fname, sizeof(fname)), "r");
  }
  if (fp == nullptr)
  {
    RETURN(0);
  }
  while (fgets(line, sizeof(line), fp) != nullptr)
  {
    const char *at = strstr(line, key);
    if (at != nullptr)
    {
      OvCopy(text, at + strlen(key), OV_LX_DISTRO_COPY);
      break;
    }
  }
  fclose(fp);
  text[strcspn(text, "\"\r\n")] = 0;             // the closing quote, or a line end without it
  TRACES(70, "distro: '%s'\n", text);
  RETURN((ULONG)strlen(text));
}

// ------------------------------------------------------------- clipboard

static const char *const OV_XCLIP_FAILED = "Failed to execute the 'xclip'";

static void ovXclipError(const char *output)
{
  OvNamedMessage(TRUE, 900610, " ERROR: 'xclip' execute failed ",
                 "Failed to execute the 'xclip' clipboard utility: \n\n%s",
                 output ? output : "");
}

ULONG OvGetXselClipboard()
{
  return ovwa->clipSelect;
}

// Fills both X selections, so a paste finds the text whichever one it reads. The second is tried
// only after the first worked, and the result is that of the last run.
ULONG OvCopyClipBoardText(const char *text)
{
  char *output = nullptr;
  ULONG rc;

  ENTER();
  rc = ovcExecRedirectIO("xclip -selection clipboard", text, &output);
  if (rc == 0)
  {
    // The second run stores a new buffer in output, so the first has to be released before it.
    OvFreeMemory(output);
    output = nullptr;
    rc = ovcExecRedirectIO("xclip -selection primary", text, &output);
  }
  // The searched text opens the error message itself. Copying that message while xclip fails
  // therefore does not bring up the same message again.
  if (rc != 0 && strstr(text, OV_XCLIP_FAILED) == nullptr)
  {
    ovXclipError(output);
  }
  OvFreeMemory(output);
  RETURN(rc);
}

static const char *ovXclipPasteCommand()
{
  return OvGetXselClipboard() ? "xclip -o -selection clipboard" : "xclip -o -selection primary";
}

// Runs the paste command into *output; TRUE, after reporting it, when
// xclip itself complained.
static BOOL ovXclipPaste(ULONG *rc, char **output)
{
  *rc = ovcExecRedirectIO(ovXclipPasteCommand(), nullptr, output);
  if (*rc != 0 && *output != nullptr && strstr(*output, "xclip:") != nullptr)
  {
    ovXclipError(*output);
    return TRUE;
  }
  return FALSE;
}

// Returns the number of characters stored, or the command's result when there was no output, in
// which case text is not touched. With size 6, "clipboard" is stored as "clipb" and 5 is returned;
// lineOnly also stops at the first line end.
ULONG OvPasteClipBoardLines(ULONG size, BOOL lineOnly, char *text)
{
  char *output = nullptr;
  ULONG rc;

  ENTER();
  if (ovXclipPaste(&rc, &output))
  {
    // The output is xclip's complaint here, so it is emptied to keep it out of the pasted text;
    // the result becomes 0.
    output[0] = 0;
  }
  if (output != nullptr && size > 0)
  {
    ULONG n = 0;
    while (n < size - 1 && output[n] != 0 &&
           !(lineOnly && (output[n] == '\n' || output[n] == '\r')))
    {
      text[n] = output[n];
      n++;
    }
    text[n] = 0;
    rc = n;
  }
  OvFreeMemory(output);
  RETURN(rc);
}

ULONG OvPasteClipBoardText()
{
  char *output = nullptr;
  ULONG rc;

  ENTER();
  (void)ovXclipPaste(&rc, &output);
  if (output != nullptr && output[0] != 0)
  {
    size_t length = strlen(output);

    OvPrint("\n- - - - - - - - - - - - - - Pasted from the clipboard: - - - - - - - - - - - - -\n");
    // Printed in pieces of 511 characters: a text of 1200 goes out as 511, 511 and 178.
    for (size_t at = 0; at < length; at += 511)
    {
      OvPrint("%.511s", output + at);
    }
    if (output[length - 1] != '\n')
    {
      OvPrint("\n");
    }
    OvPrint("- - - - - - - - - - - - - - End paste from  clipboard  - - - - - - - - - - - - -\n");
    rc = (ULONG)length;
  }
  OvFreeMemory(output);
  RETURN(rc);
}

// ------------------------------------------------------ console shift state

static constexpr unsigned long OV_TIOCLINUX       = 0x541C;
static constexpr BYTE          OV_TIOCL_SHIFTSTATE = 6;

ULONG OvUnixShiftState()
{
  union
  {
    uint32_t word;
    BYTE     bytes[4];
  } arg;

  arg.word = 0;
  // The request code goes in the first byte, and the kernel writes the shift state over that same
  // byte.
  arg.bytes[0] = OV_TIOCL_SHIFTSTATE;
  if (ioctl(STDIN_FILENO, OV_TIOCLINUX, &arg) != 0)
  {
    return 0;                                     // not a Linux virtual console
  }
  if (arg.bytes[0] == 8)
  {
    return OV_MOD_ALT;                            // left Alt alone
  }
  // Other states go back as the kernel's own bits: Shift is 1 and Alt 8, so both together return
  // 9.
  return arg.bytes[0];
}
