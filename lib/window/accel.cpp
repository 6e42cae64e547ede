// Accelerator tables and event hooks.
#include "lib/window/accel.h"

#include "lib/anchor.h"
#include "lib/memory.h"
#include "lib/trace.h"

// Rewrites bound keys into commands in place and records which window listens to which event hook.
// ovwSetAccelerator fills the tables, creating each one when its first key is set, and
// ovwTranslateAccel later reads them with the same key mask, so both sides agree on the slot. The
// hook functions share the array below, where 0 marks a free slot.
OVWHANDLE ovwEventHookHandle[OVW_EVENT_HOOKS] = {};

BOOL ovwTranslateAccel(OVWHANDLE hwnd, OVWQMSG *message)
{
  ULONG      key    = (ULONG)(uintptr_t)message->mp2;
  ULONG      entry  = OVW_ACCEL_UNBOUND;
  BOOL       system = TRUE;
  OVWINDOW  *data   = NULL;
  OVWHANDLE  target = ovwValidateHandle(hwnd, &data);
  OVWINBASE *base   = (target != 0) ? ovwHandle2Base(target) : NULL;

  ENTER();
  if (base != NULL && data != NULL)
  {
    // Once the cursor has left an entry field's first column a typed
    // character belongs to the text, whatever the field's table says.
    BOOL typing = (data->wclass == OVW_ENTRYFIELD && key >= 32 && key <= 128 &&
                   data->ef.cursorPos != 0);
    // While typing, the window's table is skipped and entry stays OVW_ACCEL_UNBOUND, so the system
    // table is still asked below.
    if (!typing && base->acceltable != NULL)
    {
      entry  = base->acceltable[key & OVW_ACCEL_KEYMASK];
      system = (entry == OVW_ACCEL_UNBOUND);
    }
  }
  if (entry == OVW_ACCEL_UNBOUND && ovwa->sysAccelTable != NULL)
  {
    entry = ovwa->sysAccelTable[key & OVW_ACCEL_KEYMASK];
  }
  // OVW_ACCEL_NONE in the window's table gets here without the system table being read, which is
  // how a window hides a system key. The message is left unchanged, so the caller can still treat
  // it as a key.
  if (entry == OVW_ACCEL_UNBOUND || entry == OVW_ACCEL_NONE)
  {
    TRACES(70, "Untranslated: Key:0x%3.3x, cmd:%ld\n", (unsigned)key, (long)(int32_t)entry);
    BRETURN(FALSE);
  }
  BOOL help = (entry == OVW_ACCEL_HELP);
  message->msg = help ? WM_HELP : WM_COMMAND;
  message->mp1 = help ? NULL : (void *)(uintptr_t)entry;
  message->mp2 = (void *)OVW_FROM_ACCEL;
  // An accelerator also ends a keyboard move, size or colour mode; the NULL footer puts the
  // desktop's own footer back.
  ovwa->arrowMode = 0;
  (void)ovwPostMsg(OVW_DESKTOP, WM_SETFOOTER, NULL, NULL);
  TRACES(70, "Translated using %s acceltable to WM_%s: %8.8x = %u\n", system ? "SYSTEM" : "WINDOW",
         help ? "HELP" : "COMMAND", (unsigned)entry, (unsigned)entry);
  BRETURN(TRUE);
}

ULONG ovwSetAccelerator(OVWHANDLE hwnd, ULONG key, ULONG command)
{
  ENTER();
  TRACES(70, "hwnd:%8.8lx key: 0x%3.3hx ==> command: %8.8lx = %lu\n", (unsigned long)hwnd,
         (unsigned short)key, (unsigned long)command, (unsigned long)command);
  OVWHANDLE  target = ovwValidateHandle(hwnd, NULL);
  OVWINBASE *base   = (target != 0) ? ovwHandle2Base(target) : NULL;
  // A pointer to the table pointer lets the code below create either table in the same way.
  ULONG    **table  = (base != NULL) ? &base->acceltable : &ovwa->sysAccelTable;

  if (*table == NULL)
  {
    *table = (ULONG *)OvAllocMemory(OVW_ACCEL_ENTRIES, sizeof(ULONG));
    if (*table == NULL)
    {
      RETURN(rc_alloc_error);
    }
    TRACES(70, "New table for %lu entries at:%8.8lx\n", (unsigned long)OVW_ACCEL_ENTRIES,
           (unsigned long)(uintptr_t)*table);
  }
  (*table)[key & OVW_ACCEL_KEYMASK] = command;
  RETURN(rc_ok);
}

// Keys that lists, menus and entry fields handle themselves, as ranges of
// codes (both ends included).
struct OVWKEYRANGE
{
  USHORT first;
  USHORT last;
};

static const OVWKEYRANGE ovwNoAccel[] = {
  {1, 1},     {3, 5},     {15, 15},   {22, 22},   {24, 24},    // c_A, c_C-c_E, c_O, c_V, c_X
  {8, 13},                                                     // backspace .. enter
  {27, 59},   {61, 61},   {63, 254},                           // Esc and the characters but < >
  {271, 271}, {278, 278}, {297, 297}, {301, 303}, {309, 309},  // s_TAB, a_U, a_`, a_X-a_V, a_/
  {327, 339},                                                  // cursor and editing block
  {364, 364}, {367, 369},                                      // a_F5, a_F8-a_F10
  {371, 375},                                                  // Ctrl cursor keys
  {388, 390},                                                  // c_PGUP, k_F11, k_F12
  {395, 431},                                                  // a_F11 .. the Alt cursor block
};

BOOL ovwIsAccelCandidate(ULONG key)
{
  // Codes outside the ranges are candidates: 60 and 62 ('<' and '>') fall in the gaps around {61,
  // 61} and give TRUE, while 61 gives FALSE.
  for (const OVWKEYRANGE &r : ovwNoAccel)
  {
    if (key >= r.first && key <= r.last)
    {
      return FALSE;
    }
  }
  return TRUE;
}

ULONG ovwAttachEventHook(ULONG hook, OVWHANDLE hwnd)
{
  ENTER();
  if (hook >= OVW_EVENT_HOOKS)
  {
    RETURN(rc_invalid_data);
  }
  // A hook has one holder at a time. A second attach fails even for the same window, until
  // ovwDetachEventHook frees the slot.
  if (ovwEventHookHandle[hook] != 0)
  {
    RETURN(rc_failed);
  }
  TRACES(70, "Attaching hwnd: %8.8lx for event: %lu\n", (unsigned long)hwnd, (unsigned long)hook);
  ovwEventHookHandle[hook] = hwnd;
  RETURN(rc_ok);
}

ULONG ovwDetachEventHook(ULONG hook, OVWHANDLE hwnd)
{
  ENTER();
  if (hook >= OVW_EVENT_HOOKS)
  {
    RETURN(rc_invalid_data);
  }
  // Only the handle that was stored can free the slot, so one window cannot detach another's hook.
  if (ovwEventHookHandle[hook] != hwnd)
  {
    RETURN(rc_failed);
  }
  TRACES(70, "Detaching hwnd: %8.8lx for event: %lu\n", (unsigned long)hwnd, (unsigned long)hook);
  ovwEventHookHandle[hook] = 0;
  RETURN(rc_ok);
}

OVWHANDLE ovwQueryEventHook(ULONG hook)
{
  return (hook < OVW_EVENT_HOOKS) ? ovwEventHookHandle[hook] : 0;
}
