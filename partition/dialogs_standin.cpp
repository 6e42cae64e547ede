// STAND-IN line-mode bodies of the windowed application's dialogs (see
// dialogs_standin.h): the entry field becomes a prompt, check boxes keep
// their values, and the style dialog is always cancelled.
#include "partition/dialogs_standin.h"

#include "lib/abort.h"
#include "lib/trace.h"

__attribute__((weak)) ULONG qrnFileListDialog(const char *title, ULN64, ULONG, char *selection)
{
  ENTER();
  RETURN(OvPrompt(0, 128, selection, "%s", title) ? rc_ok : rc_no_change);
}

__attribute__((weak)) ULONG qrnChsStyleDialog(BOOL, ULONG *)
{
  ENTER();
  RETURN(rc_no_change);
}

__attribute__((weak)) ULONG qrnPromptOptDialog(const char *, const char *message, ULONG helpid,
                                               ULONG length, char *entry, const char *, BOOL *,
                                               const char *, BOOL *, const char *, BOOL *,
                                               const char *, BOOL *, const char *, BOOL *)
{
  ENTER();
  RETURN(OvPrompt(helpid, length, entry, "%s", message) ? rc_ok : rc_no_change);
}
