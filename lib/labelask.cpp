// The label question shared by the filesystem label commands.
#include "lib/labelask.h"

#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/deskcalls.h"
#include "lib/optvalue.h"

#include <cctype>
#include <cstdio>
#include <cstring>

// A label read from the disk may hold control characters: they show as '.'.
static char *labelShown(char *out, size_t size, const char *label)
{
  snprintf(out, size, "%s", label);
  for (char *c = out; *c != 0; c++)
  {
    *c = (((unsigned char)*c < 0x20) || (*c == 0x7F)) ? '.' : *c;
  }
  return out;
}

ULONG OvLabelAsk(BOOL batch, const char *store, ULONG helpid, const char *title, const char *where, const char *target,
                 ULONG maxLength, char *label)
{
  if (batch)
  {
    return rc_ok;
  }
  OVA_OPTION *prompt = OvaGetOption(OVA_SEL_CURRENT, '!');

  if ((ovwa->desktop != 0) && ((prompt == nullptr) || OvaOptionYes(OVA_SEL_CURRENT, '!')))
  {
    char text[1024];
    char entry[128];

    snprintf(entry, sizeof(entry), "%.*s", (int)((maxLength < sizeof(entry)) ? maxLength : sizeof(entry) - 1),
             label);
    char shown[128];

    (void)labelShown(shown, sizeof(shown), label);
    snprintf(text, sizeof(text), "%s\n\n%s: '%s'\n\nSpecify new %u-character volume label\n",
             store, where, shown, maxLength);
    if (ovPromptBox(OVW_DESKTOP, OVW_DESKTOP, nullptr, text, title, helpid, 0, maxLength + 1, entry) == 2)
    {
      return 2;
    }
    // The field pads with blanks; they are no part of the label.
    char  *s = entry;
    size_t n;

    while (*s == ' ')
    {
      s++;
    }
    n = strlen(s);
    while ((n > 0) && isspace((unsigned char)s[n - 1]))
    {
      s[--n] = 0;
    }
    memmove(label, s, n + 1);
    return rc_ok;
  }
  char shown[128];

  // the question may be a message box, which draws bytes as they are
  (void)labelShown(shown, sizeof(shown), label);
  return OvConfirm(helpid, "Write Volume LABEL '%s' to %s ? [Y/N] : ", shown, target) ? rc_ok : rc_no_change;
}
