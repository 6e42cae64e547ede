// STAND-IN for the text window system: the calls the base library makes
// before the window system exists.  No window ever exists here, so every
// call answers as "no desktop".  Replaced file by file as the window system lands.
#include "lib/window/window_standin.h"

#include <cstdio>
#include <cstring>

void ovwSetDesktopTopLine(const char *, int) {}
BOOL ovwIsWindow(OVWHANDLE) { return FALSE; }

// STAND-IN: remembers the scheme number so the terminal set-up can be
// observed; the real one also repaints the desktop.
static ULONG ovwStandinScheme = 1;

ULONG ovwColorScheme(ULONG scheme, char *name)
{
  static const char *const names[8] = {
    "", "Grey 3-dimensional", "Scheme 2", "Scheme 3", "Scheme 4", "Scheme 5",
    "Black and White 3D", "Scheme 7"};
  ULONG previous = ovwStandinScheme;
  if (scheme == 200)
  {
    scheme = (previous % 7) + 1;
  }
  else if (scheme == 201)
  {
    scheme = (previous == 1) ? 7 : previous - 1;
  }
  if (scheme >= 1 && scheme <= 7)
  {
    ovwStandinScheme = scheme;
  }
  if (name != NULL)
  {
    strcpy(name, names[ovwStandinScheme]);
  }
  return previous;
}

BOOL ovwNormalRect(BOOL fix, OVRECT *rect)
{
  if (rect->top <= rect->bottom && rect->left <= rect->right)
  {
    return TRUE;
  }
  if (fix)
  {
    if (rect->top > rect->bottom)
    {
      int16_t t = rect->top; rect->top = rect->bottom; rect->bottom = t;
    }
    if (rect->left > rect->right)
    {
      int16_t t = rect->left; rect->left = rect->right; rect->right = t;
    }
  }
  return FALSE;
}

int16_t ovwCalculateStringClip(int16_t row, int16_t col, int16_t length,
                               const OVRECT *clip, int16_t *offset)
{
  *offset = 0;
  if (clip == NULL)
  {
    return length;
  }
  if (row < clip->top || row > clip->bottom || col > clip->right)
  {
    return 0;
  }
  if (col < clip->left)
  {
    int d = clip->left - col;
    *offset = (int16_t)d;
    if (d >= length)
    {
      return 0;
    }
    int width = clip->right - clip->left + 1;
    return (int16_t)((width < length - d) ? width : length - d);
  }
  int width = clip->right - col + 1;
  return (int16_t)((width < length) ? width : length);
}

ULONG ovwSendMsg(OVWHANDLE, ULONG, void *, void *) { return 206; }

ULONG ovwStandinBoxAnswer = OVW_MBID_CANCEL;
char  ovwStandinLastText[1024];

ULONG ovwMessageBoxWidgets(OVWHANDLE, OVWHANDLE, OVWIDGETGROUP *, const char *text,
                           const char *, ULONG, ULONG)
{
  snprintf(ovwStandinLastText, sizeof(ovwStandinLastText), "%s", text);
  return ovwStandinBoxAnswer;
}

ULONG ovwPromptBox(OVWHANDLE, OVWHANDLE, OVWIDGETGROUP *, const char *message, const char *,
                   ULONG, ULONG, ULONG, char *)
{
  snprintf(ovwStandinLastText, sizeof(ovwStandinLastText), "%s", message);
  return ovwStandinBoxAnswer;
}

// STAND-IN: the numeric code only; the window system gives the names.
const char *ovwKeyDescription(ULONG key)
{
  static char text[16];
  snprintf(text, sizeof(text), "key_%lx", (unsigned long)key);
  return text;
}
