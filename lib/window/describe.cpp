// Names of messages, keys, classes, window words and style bits for traces,
// the key test and window dumps.
#include "lib/window/ovwindow.h"

#include <cctype>
#include <cstdio>

#include "lib/anchor.h"
#include "lib/print.h"
#include "lib/trace.h"

// Shared by the key and class texts: valid until the next call of either.
static char ovwDescBuf[32];

static const char *const ovwMsgNames[30] = {
  "WM_CREATE", "WM_DESTROY", "WM_CHAR", "WM_COMMAND", "WM_CLOSE", "WM_QUIT", "WM_HELP",
  "WM_BORDER", "WM_STATUS", "WM_PAINT", "WM_SETFOCUS", "WM_ENABLE", "WM_SHOW", "WM_ACTIVATE",
  "WM_SELECTED", "WM_CURSORVIS", "WM_MOVE", "WM_SIZE", "WM_CONTROL", "WM_INITDLG",
  "WM_MENUSELECT", "WM_MENUEND", "WM_SETFOOTER", "WM_BUTTONDOWN", "WM_BUTTONUP",
  "WM_BUTTONDBLCLK", "WM_STARTDRAG", "WM_MOUSEMOVE", "WM_SETMARKRECT", "WM_HOOKEVENT",
};

static const char *const ovwFdNames[7] = {
  "WM_FD_FILTER", "WM_FD_VALIDATE", "WM_FD_ERROR", "WM_FD_NEWSPEC", "WM_FD_NEWPATH",
  "WM_FD_WILDCARD", "WM_FD_POPULATED",
};

const char *ovwMsgDescription(ULONG msg)
{
  if (msg < 30)
  {
    return ovwMsgNames[msg];
  }
  if (msg >= WM_FD_FILTER && msg <= WM_FD_POPULATED)
  {
    return ovwFdNames[msg - WM_FD_FILTER];
  }
  switch (msg)
  {
    case WM_PERFORM_SEARCH: return "WM_PERFORM_SEARCH";
    case WM_PERFORM_GREP:   return "WM_PERFORM_GREP";
    case WM_SCREENRESIZE:   return "WM_SCREENRESIZE";
    default:                break;
  }
  return (msg >= WM_USER) ? "USER MESSAGE" : "UNKNOWN ovw msg";
}

// Key names by code; codes without a name are NULL.
struct OVWKEYNAME
{
  USHORT      code;
  const char *name;
};

static const OVWKEYNAME ovwKeyNames[] = {
  {1, "c_A"}, {2, "c_B"}, {3, "c_C"}, {4, "c_D"}, {5, "c_E"}, {6, "c_F"}, {7, "c_G"},
  {8, "k_BACKSPACE"}, {9, "k_TAB"}, {10, "c_ENTER"}, {11, "c_K"}, {12, "c_L"}, {13, "k_ENTER"},
  {14, "c_N"}, {15, "c_O"}, {16, "c_P"}, {17, "c_Q"}, {18, "c_R"}, {19, "c_S"}, {20, "c_T"},
  {21, "c_U"}, {22, "c_V"}, {23, "c_W"}, {24, "c_X"}, {25, "c_Y"}, {26, "c_Z"},
  {27, "k_ESCAPE"}, {28, "c_BACKSLASH"}, {29, "c_RBRACKET"}, {30, "c_6"}, {31, "c_MINUS"},
  {96, "k_BACKQUOTE"}, {127, "c_BACKSP"},
  {259, "c_2"}, {270, "a_BACKSP"}, {271, "s_TAB"},
  {272, "a_Q"}, {273, "a_W"}, {274, "a_E"}, {275, "a_R"}, {276, "a_T"}, {277, "a_Y"},
  {278, "a_U"}, {279, "a_I"}, {280, "a_O"}, {281, "a_P"},
  {282, "a_LBRACKET"}, {283, "a_RBRACKET"}, {284, "a_ENTER"},
  {286, "a_A"}, {287, "a_S"}, {288, "a_D"}, {289, "a_F"}, {290, "a_G"}, {291, "a_H"},
  {292, "a_J"}, {293, "a_K"}, {294, "a_L"}, {295, "a_SEMICOLON"}, {296, "a_QUOTE"},
  {297, "a_BACKQUOTE"},
  {299, "a_BACKSLASH"}, {300, "a_Z"}, {301, "a_X"}, {302, "a_C"}, {303, "a_V"}, {304, "a_B"},
  {305, "a_N"}, {306, "a_M"}, {307, "a_COMMA"}, {308, "a_DOT"}, {309, "a_SLASH"},
  {315, "k_F1"}, {316, "k_F2"}, {317, "k_F3"}, {318, "k_F4"}, {319, "k_F5"}, {320, "k_F6"},
  {321, "k_F7"}, {322, "k_F8"}, {323, "k_F9"}, {324, "k_F10"},
  {327, "k_HOME"}, {328, "k_UP"}, {329, "k_PGUP"}, {331, "k_LEFT"}, {333, "k_RIGHT"},
  {335, "k_END"}, {336, "k_DOWN"}, {337, "k_PGDN"}, {338, "k_INSERT"}, {339, "k_DELETE"},
  {340, "s_F1"}, {341, "s_F2"}, {342, "s_F3"}, {343, "s_F4"}, {344, "s_F5"}, {345, "s_F6"},
  {346, "s_F7"}, {347, "s_F8"}, {348, "s_F9"}, {349, "s_F10"},
  {350, "c_F1"}, {351, "c_F2"}, {352, "c_F3"}, {353, "c_F4"}, {354, "c_F5"}, {355, "c_F6"},
  {356, "c_F7"}, {357, "c_F8"}, {358, "c_F9"}, {359, "c_F10"},
  {360, "a_F1"}, {361, "a_F2"}, {362, "a_F3"}, {363, "a_F4"}, {364, "a_F5"}, {365, "a_F6"},
  {366, "a_F7"}, {367, "a_F8"}, {368, "a_F9"}, {369, "a_F10"},
  {371, "c_LEFT"}, {372, "c_RIGHT"}, {373, "c_END"}, {374, "c_PGDN"}, {375, "c_HOME"},
  {376, "a_1"}, {377, "a_2"}, {378, "a_3"}, {379, "a_4"}, {380, "a_5"}, {381, "a_6"},
  {382, "a_7"}, {383, "a_8"}, {384, "a_9"}, {385, "a_0"}, {386, "a_MINUS"}, {387, "a_EQUAL"},
  {388, "c_PGUP"},
  {389, "k_F11"}, {390, "k_F12"}, {391, "s_F11"}, {392, "s_F12"}, {393, "c_F11"},
  {394, "c_F12"}, {395, "a_F11"}, {396, "a_F12"},
  {397, "c_UP"}, {401, "c_DOWN"}, {402, "c_INSERT"}, {403, "c_DELETE"}, {404, "c_TAB"},
  {407, "a_HOME"}, {408, "a_UP"}, {409, "a_PGUP"}, {411, "a_LEFT"}, {413, "a_RIGHT"},
  {415, "a_END"}, {416, "a_DOWN"}, {417, "a_PGDN"}, {418, "a_INSERT"}, {419, "a_DELETE"},
  {439, "s_HOME"}, {440, "s_UP"}, {441, "s_PGUP"}, {443, "s_LEFT"}, {445, "s_RIGHT"},
  {447, "s_END"}, {448, "s_DOWN"}, {449, "s_PGDN"}, {450, "s_INSERT"}, {451, "s_DELETE"},
  {459, "scLEFT"}, {461, "scRIGHT"},
  {492, "L-Win"}, {493, "R-Win"}, {494, "Menu"}, {501, "Find"},
};

// Direct index by code, built on first use from the table above.
static const char *ovwKeyIndex[512];
static BOOL        ovwKeyIndexBuilt = FALSE;

const char *ovwKeyDescription(ULONG key)
{
  if (!ovwKeyIndexBuilt)
  {
    for (const OVWKEYNAME &k : ovwKeyNames)
    {
      ovwKeyIndex[k.code] = k.name;
    }
    ovwKeyIndexBuilt = TRUE;
  }
  if (key < 512 && ovwKeyIndex[key] != NULL)
  {
    return ovwKeyIndex[key];
  }
  if ((key >= 32 && key <= 126) || (key > 126 && key < 256 && isprint((int)key)))
  {
    snprintf(ovwDescBuf, sizeof(ovwDescBuf), "ascii: '%c'", (char)key);
    return ovwDescBuf;
  }
  return "unknown key";
}

static const char *const ovwClassNames[OVW_CLASSES] = {
  "Frame window ", "Canvas       ", "Static text  ", "Static line  ", "Scrollbuffer ",
  "Entryfield   ", "Text viewer  ", "Button       ", "ListBox      ", "Hex Editor   ",
};

const char *ovwClassDescription(OVWHANDLE hwnd)
{
  OVWINDOW   *data = NULL;
  OVWHANDLE   w = ovwValidateHandle(hwnd, &data);
  const char *text;

  if (w == 0 || data == NULL)
  {
    snprintf(ovwDescBuf, sizeof(ovwDescBuf), "%s", "ERROR: OVWHANDLE = 0");
    return ovwDescBuf;
  }
  if (data->wclass >= OVW_CLASSES)
  {
    text = "unknown class";
  }
  else if (data->wclass == OVW_FRAME && w == ovwQueryWindow(OVW_DESKTOP, OVW_QW_FIRST))
  {
    text = "Desktop Frame";
  }
  else if (data->wclass == OVW_CANVAS && data->canvas.lines != NULL)
  {
    text = "CanvasArtwork";
  }
  else
  {
    text = ovwClassNames[data->wclass];
  }
  snprintf(ovwDescBuf, sizeof(ovwDescBuf), "%2d = %s", (int)data->wclass, text);
  return ovwDescBuf;
}

const char *ovwWusDescription(int16_t index)
{
  switch (index)
  {
    case WINDOW_ID:    return "Window ID   ";
    case X_VALUE:      return "X value     ";
    case Y_VALUE:      return "Y value     ";
    case WINDOW_FLAGS: return "Window Flags";
    default:           return "User defined";
  }
}

static const struct
{
  ULONG       bit;
  const char *text;
} ovwStyleTexts[] = {
  {TITLEBORDER, "TITLEBORDER use a title-border at top"},
  {SIDEBORDERS, "SIDEBORDERS use side borders  left/right"},
  {FOOTRBORDER, "FOOTRBORDER use footer-border at bottom"},
  {BORDERLINES, "BORDERLINES use lines in border"},
  {BRACKETSIDE, "BRACKETSIDE use [] with no borderlines"},
  {LEFTJUSTIFY, "LEFTJUSTIFY left-justify title & footer"},
  {MOVEABLE,    "MOVEABLE    can be moved/sized by user"},
  {FOCUS_PAINT, "FOCUS_PAINT paint on set-focus (popup)"},
  {VISIBLE,     "VISIBLE     window could be visible"},
  {DISABLED,    "DISABLED    window is disabled"},
  {SAVEBITS,    "SAVEBITS    save underlying cells"},
  {SYNCPAINT,   "SYNCPAINT   paint on invalidate"},
};

void ovwWbsDescription(const char *name, ULONG style)
{
  ovTrLine("%s - style value: %s%8.8lx%s\n", name, ansi[14], (unsigned long)style,
           ansi[OV_ANSI_RESET]);
  for (const auto &s : ovwStyleTexts)
  {
    if (style & s.bit)
    {
      ovTrLine("%s\n", s.text);
    }
  }
}

void ovwDumpWindows(const char *name)
{
  ovTrLine("%s 1: %8.8lx  Z:%8.8lx  F:%8.8lx  M:%8.8lx  #:%d\n", name,
           (unsigned long)ovwQueryWindow(OVW_DESKTOP, OVW_QW_FIRST),
           (unsigned long)ovwa->lastWindow, (unsigned long)ovwa->focus,
           (unsigned long)ovwa->modality, (int)ovwa->windowCount);
  long nr = 0;
  for (OVWINBASE *w = ovwHandle2Base(OVW_DESKTOP); w != NULL; w = ovwHandle2Base(w->next), nr++)
  {
    OVWINDOW *d = w->window;
    if (OvTrLevel >= 70)
    {
      ovTrLine("% 2ld - hwnd:%p, class: %s%s%s style:%8.8x\n", nr, (void *)w->self, ansi[14],
               ovwClassDescription(w->self), ansi[OV_ANSI_RESET], (unsigned)d->style);
    }
    ovTrLine("win:%8.8lx  proc:%8.8lx ID:%4hu  oldF:%8.8lx  oldC:%8.8lx\n",
             (unsigned long)(uintptr_t)d, (unsigned long)(uintptr_t)w->winproc, w->us[WINDOW_ID],
             (unsigned long)w->oldFocus, (unsigned long)(uintptr_t)w->savedCells);
    ovTrLine("st:%8.8lx  help:%8.8lx  dlgF:%8.8lx  title:%30.30s\n", (unsigned long)d->style,
             (unsigned long)d->helpid, (unsigned long)d->focusId,
             (d->title != NULL && d->title[0] != 0) ? d->title : "-- no title --");
  }
}
