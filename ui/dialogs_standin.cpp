// STAND-IN bodies for ui/dialogs_standin.h: each says the dialog is not
// available and answers as cancelled, so that nothing runs.  Weak, so the
// real dialogs replace them at link time.
#include "ui/dialogs_standin.h"

#include "lib/print.h"

static void dsNotAvailable(const char *name)
{
  OvPrint("\nThe command '%s' is not available in this build\n", name);
}

__attribute__((weak)) BOOL ovwCreateMbrPartDialog(QRNPARTINFO *, char *)
{
  dsNotAvailable("create MBR partition dialog");
  return FALSE;
}

__attribute__((weak)) BOOL ovwCreateGptPartDialog(QRNPARTINFO *, char *)
{
  dsNotAvailable("create GPT partition dialog");
  return FALSE;
}

__attribute__((weak)) BOOL qrnPromptMbrPartitionType(const char *, ULONG, ULONG *)
{
  dsNotAvailable("MBR partition type list");
  return FALSE;
}

__attribute__((weak)) BOOL qrnPromptGptPartitionType(const char *, ULONG, char *)
{
  dsNotAvailable("GPT partition type list");
  return FALSE;
}
