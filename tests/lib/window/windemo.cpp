// Developer program: a desktop with three windows in the real terminal,
// driven by the message loop.  Each window paints itself and shows the last
// mouse message it was given; Tab moves the focus, F1 asks for help, 'd'
// destroys the focus window, 'q' or Esc quits.  Not installed.
#include <cstdio>
#include <cstring>

#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/keys.h"
#include "lib/libinit.h"
#include "lib/screen.h"
#include "lib/window/ovwindow.h"

namespace
{
// Runs a live desktop on which frames log mouse messages and the desktop shows a status line.
// State changes go into deskStatus or a DemoText and are followed by ovwInvalidateAll, so that the
// drawing is left to WM_PAINT. Frames send their keys on to the desktop, which keeps key handling
// in one procedure whichever window has the focus. The loop in main runs until ovwGetMsg answers
// FALSE, then the desktop, the screen and the library are closed in that order.
char deskStatus[128] = "Desktop ready";

// What a window shows: its last three mouse messages, newest first, kept
// in window pointer 0.
struct DemoText
{
  char line[3][64];
};

// The windows hold pointers into this array, so it must outlive them.
DemoText texts[3];

void paintFrame(OVWHANDLE hwnd)
{
  OVWINDOW *w = ovwWindowData(hwnd);
  if (w == NULL)
  {
    return;
  }
  BYTE   attr = (ovwa->focus == hwnd) ? 0x1F : 0x70;
  OVRECT clip;
  (void)ovwValidateAndClip(hwnd, NULL, TRUE, &clip);
  // The 0 here is paired with the 1 at the end. The return for a missing window comes before it,
  // so the pair stays balanced.
  OvUnixUpdateScreen(0);
  // A cell has the attribute in the high byte and the character in the low one: 0x70 with a blank
  // gives 0x7020.
  ovwScrFillRectangle(&w->border, (USHORT)((attr << 8) | ' '));
  char title[80];
  snprintf(title, sizeof(title), "%s%s", (ovwa->focus == hwnd) ? "*" : " ", w->title);
  // The title sits on the top border row, which is why the clip above was asked for with the
  // border included.
  ovwScrDrawCharStrCol(w->border.top, (int16_t)(w->border.left + 1), &clip, title, attr);
  DemoText *t = (DemoText *)ovwQueryWindowPtr(hwnd, 0);
  // main sets the pointer after the window is created, so a paint before that shows just the
  // title.
  if (t != NULL)
  {
    for (int i = 0; i < 3; i++)
    {
      ovwScrDrawCharStrCol((int16_t)(w->client.top + i), w->client.left, &clip, t->line[i], attr);
    }
  }
  OvUnixUpdateScreen(1);
}

void paintDesk()
{
  OVRECT all = ovwa->screen;
  OvUnixUpdateScreen(0);
  ovwScrFillRectangle(&all, (USHORT)((0x07 << 8) | '.'));
  char line[128];
  // Pads or cuts the text to exactly 79 characters, so the bar has one width for every status.
  snprintf(line, sizeof(line), "%-79.79s", deskStatus);
  ovwScrDrawCharStrCol(ovwa->screen.bottom, 0, NULL, line, 0x30);
  OvUnixUpdateScreen(1);
}

void setDeskStatus(const char *text)
{
  snprintf(deskStatus, sizeof(deskStatus), "%s", text);
  ovwInvalidateAll();
}

ULONG frameProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  DemoText *t = (DemoText *)ovwQueryWindowPtr(hwnd, 0);
  switch (msg)
  {
    case WM_PAINT:
      paintFrame(hwnd);
      return 0;
    case WM_SETFOCUS:
      ovwInvalidateAll();
      return 0;
    case WM_BUTTONDOWN:
    case WM_BUTTONUP:
    case WM_BUTTONDBLCLK:
    case WM_STARTDRAG:
    case WM_MOUSEMOVE:
      if (t != NULL)
      {
        memmove(t->line[1], t->line[0], sizeof(t->line[0]) * 2);
        // The + 3 skips the first three characters of the description, which must be at least that
        // long.
        snprintf(t->line[0], sizeof(t->line[0]), "%s %d,%d", ovwMsgDescription(msg) + 3,
                 ovwMp1Row(mp1), ovwMp1Col(mp1));
      }
      if (msg == WM_BUTTONDOWN)
      {
        (void)ovwSetFocus(hwnd);
      }
      ovwInvalidateAll();
      return 0;
    case WM_CHAR:
      // Keys the frame does not use go to the desktop.
      return ovwSendMsg(OVW_DESKTOP, msg, mp1, mp2);
    case WM_HELP:
      setDeskStatus("HELP asked");
      return 0;
    default:
      return ovwDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

ULONG deskProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  switch (msg)
  {
    case WM_PAINT:
      paintDesk();
      return 0;
    case WM_HELP:
      setDeskStatus("HELP asked");
      return 0;
    case WM_CHAR:
    {
      ULONG key = (ULONG)(uintptr_t)mp2;
      // Quitting is posted, so this procedure returns normally and the loop in main ends through
      // ovwGetMsg.
      if (key == 'q' || key == k_ESCAPE)
      {
        (void)ovwPostMsg(OVW_DESKTOP, WM_QUIT, NULL, NULL);
      }
      else if (key == k_TAB)
      {
        (void)ovwSetFocus(ovwFindNextFocus(ovwa->focus, FALSE));
      }
      else if (key == 'd' && ovwa->focus != ovwQueryWindow(OVW_DESKTOP, OVW_QW_FIRST))
      {
        char line[80];
        // The title is copied first because the window's data cannot be used after the destroy.
        snprintf(line, sizeof(line), "Destroyed %s", ovwWindowData(ovwa->focus)->title);
        (void)ovwDestroyWindow(ovwa->focus);
        setDeskStatus(line);
      }
      else
      {
        char line[80];
        snprintf(line, sizeof(line), "Key %s", ovwKeyDescription(key));
        setDeskStatus(line);
      }
      return 0;
    }
    default:
      return ovwDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
}

int main(int argc, char **argv)
{
  // The arguments are parsed first, so a bad command line ends the program before the screen is
  // touched.
  if (OvaParseArgcArgv(argc, argv, NULL, FALSE, NULL) != rc_ok || OvScreenInitialize() != rc_ok)
  {
    fprintf(stderr, "windemo: no terminal screen\n");
    return 1;
  }
  OvLibraryInit(FALSE);
  OVWHANDLE desk = ovwInitializeDesktop(NULL, deskProc);
  if (desk == 0)
  {
    fprintf(stderr, "windemo: no desktop\n");
    return 1;
  }
  static const char *const names[3] = {"Alpha", "Beta", "Gamma"};
  // Row, column, rows and columns: {2, 3, 8, 30} covers rows 2..9 and columns 3..32.
  static const int16_t at[3][4] = {{2, 3, 8, 30}, {6, 40, 10, 32}, {14, 10, 6, 24}};
  for (int i = 0; i < 3; i++)
  {
    OVWINDOW s;
    ovwSetupWindowData(at[i][0], at[i][1], at[i][2], at[i][3], VISIBLE | TITLEBORDER | SIDEBORDERS,
                       0, ' ', ' ', 0, 0, 0, 0, 0, 0, names[i], "", &s);
    OVWHANDLE w = ovwCreateWindow(desk, OVW_FRAME, desk, 0, &s, frameProc);
    snprintf(texts[i].line[0], sizeof(texts[i].line[0]), "no mouse yet");
    (void)ovwSetWindowPtr(w, 0, &texts[i]);
  }
  ovwInvalidateAll();
  OVWQMSG m;
  while (ovwGetMsg(&m))
  {
    (void)ovwDispatchMsg(&m);
  }
  ovwTerminateDesktop();
  OvScreenTerminate();
  int rc = OvLibraryExit();
  (void)rc;
  // Printed after the screen is closed; m still holds the message that ended the loop.
  printf("windemo ended with %s\n", ovwMsgDescription(m.msg));
  return 0;
}
