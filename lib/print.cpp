// The print routine, its hooks, the output modes and the ansi table.
#include "lib/print.h"
#include "lib/anchor.h"
#include "lib/firstuse.h"
#include "lib/logfile.h"
#include "lib/memory.h"
#include "lib/nametext.h"
#include "lib/palette.h"
#include "lib/strings.h"
#include "lib/trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <set>
#include <utility>

// Entries 0..255 stay empty until the terminal set-up copies a palette in.
#define OV_E4   "", "", "", ""
#define OV_E16  OV_E4, OV_E4, OV_E4, OV_E4
#define OV_E64  OV_E16, OV_E16, OV_E16, OV_E16
// Position is the index: four blocks of 64 empty strings put the reset sequence at 256, where
// OV_ANSI_RESET expects it. Adding or removing an entry shifts all that follow against the
// constants in print.h.
char ansi[OV_ANSI_ENTRIES][OV_ANSI_SIZE] =
{
  OV_E64, OV_E64, OV_E64, OV_E64,
  "\033[0m",   "\033[1m",                                          // 256 reset, 257 bold
  "\033[1A",   "\033[2A",   "\033[4A",   "\033[8A",                   // 258 up
  "\033[1B",   "\033[2B",   "\033[4B",   "\033[8B",                   // 262 down
  "\033[1C",   "\033[2C",   "\033[4C",   "\033[8C",                   // 266 right
  "\033[1D",   "\033[2D",   "\033[4D",   "\033[8D",                   // 270 left
  "\033[s",    "\033[u",    "\033[K",                                // 274 save, restore, clear
  "\033[1;70H", "\033[1;75H", "\033[1;1H", "\033[2;1H",               // 277
  "\033[23;1H", "\033[24;1H",                                        // 281
};
#undef OV_E64
#undef OV_E16
#undef OV_E4
static_assert(sizeof(ansi) == OV_ANSI_ENTRIES * OV_ANSI_SIZE);

char     *ovm_buff   = nullptr;
int       screen_act = 0;
BOOL      ovc_ascii7 = FALSE;
BYTE      ovc_ansi   = OV_ANSI_ON;
OVH_INFO *ovh_raw    = nullptr;
OVH_INFO *ovh_clean  = nullptr;

// Hands the text of length len to every hook of the list that takes it.
static void ovPrintToHooks(OVH_INFO *list, ULONG len)
{
  for (OVH_INFO *h = list; h != nullptr; h = h->next)
  {
    // A text that does not fit is skipped whole, not cut: a size of 80 takes 79 characters plus
    // the zero.
    if (h->size <= len || !h->active || (screen_act != 0 && h->screenhook))
    {
      continue;
    }
    // Every hook gets its own copy, so a callback that edits its buffer does not change what later
    // hooks or the log receive.
    memcpy(h->buffer, ovm_buff, len + 1);
    h->callback(h->buffer, h->userdata);
  }
}

// Not traced: the trace lines themselves come through here.
void OvPrint(const char *fmt, ...)
{
  static BOOL allocating = FALSE;        // the allocator's own trace line prints
  BOOL        ascii7log  = FALSE;
  BOOL        reopen     = FALSE;
  FILE       *log        = OvQueryLogFile(&ascii7log, &reopen);
  va_list     ap;
  int         n;
  ULONG       len;

  if (ovm_buff == nullptr)
  {
    // A text printed from inside the allocation below finds the buffer still missing and is
    // dropped here; without this test the two calls would recurse without end.
    if (allocating)
    {
      return;
    }
    allocating = TRUE;
    ovm_buff   = static_cast<char *>(OvAllocMemory(1, OV_PRINT_BUFSIZE));
    allocating = FALSE;
    if (ovm_buff == nullptr)
    {
      return;
    }
    ovMemoryKeptForRun(ovm_buff, "print buffer");
  }

  va_start(ap, fmt);
  n = vsnprintf(ovm_buff, OV_PRINT_BUFSIZE, fmt, ap);
  va_end(ap);
  if (n < 0)
  {
    ovm_buff[0] = 0;
    n = 0;
  }
  // vsnprintf returns the length the full text would have had, so 5000 becomes 4095, the part
  // really in the buffer.
  len = ((ULONG)n < OV_PRINT_BUFSIZE) ? (ULONG)n : OV_PRINT_BUFSIZE - 1;

  // Names already converted for the terminal are not folded a second time;
  // the windows hold one byte per cell, so there they show as '*'.
  if (memchr(ovm_buff, OV_TEXT_KEEP, len) != nullptr)
  {
    len = (ULONG)OvKeepTerminalText(ovm_buff, len, ovc_ascii7, screen_act != 0);
  }
  else if (ovc_ascii7)
  {
    // The length is not measured again, so this relies on the fold keeping the number of bytes.
    OvAscii827(ovm_buff, OV_ASCII7_TABLE);
  }
  // One registered RAW hook, even an inactive one, takes over from the direct screen output.
  if (screen_act == 0 && ovh_raw == nullptr)
  {
    ovPrintScreenText(ovm_buff, len);
  }
  ovPrintToHooks(ovh_raw, len);

  if (log == nullptr && ovh_clean == nullptr)
  {
    return;
  }
  // Stripping overwrites the shared buffer, so it has to come after the screen and the RAW hooks,
  // which need the colour sequences.
  len = OvStripAnsiCodes(ovm_buff);
  ovPrintToHooks(ovh_clean, len);

  if (log == nullptr || OvLogfileState(OV_LOG_QUERY) != OV_LOG_ACTIVE)
  {
    return;
  }
  // The CLEAN hooks have been served by now, so this fold reaches the log alone; with ovc_ascii7
  // set the text was folded above.
  if (!ovc_ascii7 && ascii7log)
  {
    OvAscii827(ovm_buff, OV_ASCII7_TABLE);
  }
  ovLogWriteText(ovm_buff, len);
}

BOOL OvPrintHook(int listtype, int operation, OVH_INFO *hook)
{
  OVH_INFO **head = (listtype == OVH_RAW) ? &ovh_raw : &ovh_clean;
  OVH_INFO  *h;
  BOOL       rc = FALSE;

  ENTER();
  TRACES(30, "type: %s, oper %s, hinfo: %8.8lX\n", (listtype == OVH_RAW) ? "RAW" : "CLEAN",
         (operation == OVH_REGISTER) ? "REGISTER" : "DEREGISTER", (unsigned long)(uintptr_t)hook);
  // Ends with h equal to hook when the record is on the list, and null otherwise; both operations
  // below decide by that.
  for (h = *head; h != nullptr && h != hook; h = h->next)
  {
  }
  switch (operation)
  {
    case OVH_REGISTER:
      if (h == nullptr && hook != nullptr)
      {
        // Appending at the tail makes hooks run in the order they were registered.
        OVH_INFO *last = *head;
        while (last != nullptr && last->next != nullptr)
        {
          last = last->next;
        }
        hook->next = nullptr;
        hook->prev = last;
        if (last == nullptr)
        {
          *head = hook;
        }
        else
        {
          last->next = hook;
        }
        rc = TRUE;
      }
      break;

    case OVH_DEREGISTER:
      if (h != nullptr)
      {
        if (h->prev == nullptr)
        {
          *head = h->next;
        }
        else
        {
          h->prev->next = h->next;
        }
        if (h->next != nullptr)
        {
          h->next->prev = h->prev;
        }
        h->next = nullptr;
        h->prev = nullptr;
        rc = TRUE;
      }
      break;

    default:
      TRACES(70, "Invalid hook operation: %lu\n", (unsigned long)operation);
      break;
  }
  BRETURN(rc);
}

int OvScreenState(int state)
{
  // Any value but 2 is stored as it is, and the printing code treats every nonzero state as off.
  if (state != 2)
  {
    screen_act = state;
  }
  return screen_act;
}

void OvSetAscii7Mode(BOOL flag)
{
  ovc_ascii7 = flag;
}

BOOL OvGetAscii7Mode()
{
  return ovc_ascii7;
}

void OvSetAnsiMode(BYTE mode)
{
  ENTER();
  ovc_ansi = mode;
  for (int i = 0; i < OV_ANSI_ENTRIES; i++)
  {
    // An entry without a sequence (no palette yet) must not become a lone ESC.
    if (mode == 0 || ansi[i][1] != 0)
    {
      // Only byte 0 changes. With mode 0 the entry reads as an empty string while "[1m" stays
      // behind it, so a later 27 brings the whole sequence back.
      ansi[i][0] = (char)mode;
    }
  }
  VRETURN();
}

BYTE OvGetAnsiMode()
{
  return ovc_ansi;
}

void OvSwitchAnsiPalette(int palette)
{
  const OV_PALETTE *pal = &ansi_col_16;

  ENTER();
  TRACES(70, "Copy palette: %d\n", palette);
  switch (palette)
  {
    case 1:
    case 2:
      ovwa->colors = (ULONG)palette;
      // Without colours every pair becomes a plain reset, and five bright foregrounds on
      // background 0 become bold. The copies carry the mode byte the two source entries have at
      // the moment.
      for (int i = 0; i < 256; i++)
      {
        memcpy(ansi[i], ansi[OV_ANSI_RESET], OV_ANSI_SIZE);
      }
      for (int i : {10, 11, 13, 14, 15})
      {
        memcpy(ansi[i], ansi[OV_ANSI_BOLD], OV_ANSI_SIZE);
      }
      VRETURN();

    // Eight colours share the 16-colour table, but 8 is still the number recorded.
    case 8:   pal = &ansi_col_16; break;
    case 88:  pal = &ansi_col_88; break;
    case 256: pal = &ansi_col256; break;
    default:  palette = 16;       break;
  }
  memcpy(ansi, pal->entry, sizeof(pal->entry));
  ovwa->colors = (ULONG)palette;
  VRETURN();
}

BOOL OvReverseLookupAnsi(const char *color, BYTE *bg, BYTE *fg)
{
  ENTER();
  // The first match wins: after palette 1, the bold string is found at 10, giving background 0 and
  // foreground 10. Without a match bg and fg stay untouched.
  for (int i = 0; i < 256; i++)
  {
    if (strcmp(ansi[i], color) == 0)
    {
      *bg = (BYTE)(i & 0xF0);
      *fg = (BYTE)(i & 0x0F);
      BRETURN(TRUE);
    }
  }
  BRETURN(FALSE);
}

// Works in place because dst never gets ahead of src: "\033[31mOK\033[0m" becomes "OK" and returns
// 2. An ESC not followed by "[" is kept. OvPrint calls this, so a trace line in here would lead
// back into it.
ULONG OvStripAnsiCodes(char *text)
{
  char *src = text;
  char *dst = text;

  while (*src != 0)
  {
    if (src[0] == '\033' && src[1] == '[')
    {
      src += 2;
      while ((*src >= '0' && *src <= '9') || *src == ';')
      {
        src++;
      }
      // A text cut off inside a sequence ends here; stepping over its zero would read past the
      // end.
      if (*src != 0)                     // the final character goes with it
      {
        src++;
      }
    }
    else
    {
      *dst++ = *src++;
    }
  }
  *dst = 0;
  return (ULONG)(dst - text);
}

OV_STARTUP_DATA static std::mutex                 warnedLock;   // a lookup table build may run on a thread
static QrnFirstUse<std::set<std::pair<const void *, ULN64>>> warned;

BOOL OvWarnFirst(const void *site, ULN64 key)
{
  std::lock_guard<std::mutex> hold(warnedLock);

  // The insert reports whether the pair was new, and testing and adding under one lock lets only
  // one of two threads get TRUE for the same pair.
  return warned->insert({site, key}).second ? TRUE : FALSE;
}

void OvForgetWarnings()
{
  std::lock_guard<std::mutex> hold(warnedLock);

  // The set comes into being with its first use, so a command without warnings does not create one
  // just to empty it.
  if (warned.made())
  {
    warned->clear();
  }
}
