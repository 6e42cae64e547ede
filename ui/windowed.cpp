// Windowed mode: builds the desktop, the output window and the command
// entry field, binds the application's keys, runs the start-up command and
// the message loop, and tears everything down again so that a resized
// terminal can start it afresh.
#include "ui/windowed.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "command/command.h"
#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/keys.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/screen.h"
#include "lib/script/runner.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/accel.h"
#include "lib/window/hexedit.h"
#include "lib/window/helpmgr.h"
#include "lib/window/history.h"
#include "lib/window/menubar.h"
#include "lib/window/msgbox.h"
#include "lib/window/sbview.h"
#include "lib/window/selist.h"
#include "partition/diskinfo.h"
#include "store/anchor.h"
#include "ui/menus.h"
#include "ui/stdproc.h"

constexpr ULONG  WND_SB_LINES      = 9999;
constexpr ULONG  WND_SB_MINWIDTH   = 768;
constexpr ULONG  WND_SB_LINES_LOW  = 5000;    // retry when the full buffer cannot be had
constexpr ULONG  WND_SB_WIDTH_LOW  = 100;
constexpr USHORT WND_HISTORY_COUNT = 96;
constexpr USHORT WND_ENTRY_SIZE    = 512;
constexpr size_t WND_AHEAD_SIZE    = 4096;      // keys typed ahead taken at one Enter
constexpr ULONG  WND_DESK_STYLE    = 0x400D0E;   // sync paint, save bits, moveable, visible, lines, footer, sides
constexpr ULONG  WND_DESK_NOSIDES  = 0x400D0C;
constexpr ULONG  WND_SB_STYLE      = 0x422D0A;
constexpr ULONG  WND_SB_NOSIDES    = 0x422D08;
constexpr ULONG  WND_ENTRY_STYLE   = 0x8048210a;

OV_STARTUP_DATA char app_Title[QRN_TITLE_SIZE] = "";
// The desktop's own title: the terminal title follows the object worked
// on, the desktop keeps naming the program.
static char wndDeskTitle[QRN_TITLE_SIZE] = "";
OVWINDOW    desktopwin;
OVWHANDLE   desktop = 0;
OVSCROLLBUF scrollBufData;
OVWINDOW    scrbuffwin;
OVWHANDLE   sbufwin = 0;
OVWINDOW    entryfwin;
char        entryftxt[WND_ENTRY_SIZE];
OVHISTORY   cmd_history;
OVWHANDLE   entrwin = 0;
const char  stattxt[] = "F1=help F3=quit F6=Part F7=search F8=Grep F9=Browse F10=menu F12=min Esc=abort";

static char wndOutputTitle[] =
  " Output-window (click title to toggle menu, right-border to scroll up/down) ";
static char wndEmpty[] = "";

// Key to menu code of the entry field's accelerators.
static const struct { ULONG key; ULONG code; } wndAccelerators[] = {
  {316, 3224}, {361, 3223}, {351, 3227}, {276, 3227}, {317, 3199}, {318, 3185}, {319, 3530},
  {344, 3535}, {364, 3542}, {354, 3543}, {320, 3130}, {348, 4431}, {323, 4432}, {324, 3030},
  {349, 3030}, {494, 3030}, {391, 3999}, {343, 3999}, {62, 3582},  {345, 3999}, {492, 3100},
  {493, 3300}, {286, 3300}, {288, 3500}, {274, 3200}, {289, 3100}, {291, 3940}, {279, 3349},
  {306, 3400}, {275, 3249}, {287, 3248}, {378, 3278}, {2, 3590},   {7, 3560},   {17, 3199},
  {20, 3595},  {21, 3159},  {60, 3584},
};

// Keys the entry field hands to the output window as they are.
static const ULONG wndOutputKeys[] = {
  6, 14, 18, 307, 308, 321, 322, 329, 337, 373, 374, 375, 376, 377, 378, 379, 388, 390,
  409, 411, 413, 417, 439, 443, 445, 447, 449,
};

// Help files sought at start; a missing one is no error.
static const struct { const char *name; const char *descr; ULONG base; BOOL script; } wndHelpFiles[] = {
  {"qrncmds",      "Quarn Command Reference",            0,     FALSE},
  {"qrnfdisk",     "FDISK related Commands",             0,     FALSE},
  {"qrncript",     "Quarn scripting overview",           0,     FALSE},
  {"qrnterms",     "Quarn terminology explained",        0,     FALSE},
  {"qrnhowto",     "Quarn example scenarios",            0,     FALSE},
  {"qrnpuppy.qrn", "Create Quarn USB PUPPY Linux stick", 81000, TRUE},
  {"qrnusb32.qrn", "Create Quarn USB FreeDOS bootstick", 82000, TRUE},
  {"qrninstl.qrn", "Install a Quarn program update",     84000, TRUE},
  {"qrngetup.qrn", "Download and install Quarn update",  85000, TRUE},
  {"qrngetpy.qrn", "Download the Puppy Linux bootable-stick image", 86000, TRUE},
  {"qrnf32st.qrn", "Create (OS/2)  FAT32 data stick",    87000, TRUE},
  {"qrnf16st.qrn", "Create (OS/2)  FAT16 data stick",    88000, TRUE},
  {"qrnifstd.qrn", "Create JFS/HPFS/NTFS data stick",    89000, TRUE},
};

// The title names the open object, whose name may come from a file name or
// a disk: a control character in it would end the terminal's title
// sequence and let the rest act on the terminal.  Output that goes to a
// file or a pipe gets no terminal sequence at all.
void qrnTerminalTitle(const char *title, char *shown, size_t size)
{
  size_t i = 0;

  for (; (size > 0) && (i < size - 1) && (title[i] != 0); i++)
  {
    BYTE c   = (BYTE)title[i];
    shown[i] = ((c < 0x20) || (c == 0x7F)) ? '?' : (char)c;
  }
  if (size > 0)
  {
    shown[i] = 0;
  }
}

void qrnSetAppWindowTitle(const char *title)
{
  ENTER();
  snprintf(app_Title, sizeof(app_Title), "%s", (title != nullptr) ? title : "");
  if (isatty(STDOUT_FILENO))
  {
    char shown[QRN_TITLE_SIZE];
    qrnTerminalTitle(app_Title, shown, sizeof(shown));
    OvSetAppWindowTitle(shown);
  }
  VRETURN();
}

// -f / -f:yes force borders (1), -f- / -f:no suppress them (0), else -1.
static int wndFrameSwitch()
{
  if (OvaGetOption(OVA_SEL_FIRST, 'f') == nullptr)
  {
    return -1;
  }
  return OvaOptionYes(OVA_SEL_FIRST, 'f') ? 1 : 0;
}

static void wndMenuSwitches()
{
  OVA_OPTION *menu = OvaGetOption(OVA_SEL_FIRST, OVA_OPT_MENU);

  if ((menu == nullptr) || OvaOptionYes(OVA_SEL_FIRST, OVA_OPT_MENU))
  {
    qrna->autoMenu   = 1;
    qrna->menuTarget = entrwin;
    if ((menu != nullptr) && (menu->type == OVA_STRING) && (menu->value.string != nullptr) &&
        (menu->value.string[0] != 0))
    {
      qrna->menuLetter = (ULONG)tolower((unsigned char)menu->value.string[0]);
    }
  }
  ULN64 style = OvaOptionNum(OVA_SEL_FIRST, 'M', nullptr, 0);
  qrna->autodrop  = (style & 2) ? 0 : 1;
  qrna->delaydrop = (style & 4) ? 1 : 0;
  qrna->rightmove = (style & 1) ? 1 : 0;
}

static void wndSetAccelerators()
{
  for (const auto &a : wndAccelerators)
  {
    (void)ovwSetAccelerator(entrwin, a.key, a.code);
  }
  if (OvaOptionYes(OVA_SEL_FIRST, 'S'))
  {
    (void)ovwSetAccelerator(entrwin, 362, 3199);       // Alt-F3
  }
}

static void wndTearDown()
{
  ovwTerminateHistory(&cmd_history);
  ovwTermPrintfSBHook();
  (void)ovSelDestroy(&sbg_list);
  ovwTermStandardDialogs();
  ovwTerminateHelpManager();
  ovs_help_registred = FALSE;           // gone with the help manager, registered at the next start
  ovwTerminateDesktop();
  desktop = sbufwin = entrwin = 0;
  qrna->sbufWindow  = 0;
  qrna->entryWindow = 0;
  qrna->menuTarget  = 0;
  qrnStdProcReset();
}

ULONG qrnWindowed(char *command)
{
  ENTER();
  OVRECT desk;
  int16_t rows = OvScreenRows();
  int16_t cols = OvScreenCols();
  int   frame  = wndFrameSwitch();
  BOOL  titled = (frame == 1) || ((frame == -1) && (rows > 27));
  BOOL  sides  = (frame == 1) || ((frame == -1) && (cols >= 85));
  ULONG rc;

  qrnRegisterWindowedHelp();
  OvsScriptInit();
  (void)ovwInitStandardDialogs();
  (void)ovwInitHelpDialogs();
  (void)ovwInitHexeditDialogs();
  for (const auto &h : wndHelpFiles)
  {
    (void)ovwLoadRegisterHelpFile(h.name, h.descr, h.base, h.script);
  }
  snprintf(app_Title, sizeof(app_Title), "%s: %s %s", QrnPlatformText, QrnVersionDate,
           "sector-level disk examination and repair");
  snprintf(wndDeskTitle, sizeof(wndDeskTitle), "%s", app_Title);
  QRNMENUS &menus = qrnMenus();

  snprintf(menus.expert.heading, sizeof(menus.expert.heading), "%s %s", QrnPlatformText, QrnVersion);
  snprintf(menus.basic.heading, sizeof(menus.basic.heading), "%s %s", QrnPlatformText, QrnVersion);

  ULONG style = (sides ? WND_DESK_STYLE : WND_DESK_NOSIDES) | (titled ? TITLEBORDER : 0);
  ovwSetupWindowData(0, 0, rows, cols, style, QRN_HELP_DESK, 32, 32, 0, 0, 77, 78, 79, 80, wndDeskTitle,
                     wndEmpty, &desktopwin);
  desktop = ovwInitializeDesktop(&desktopwin, qrnStdWindowProc);
  if (desktop == 0)
  {
    OvPrint("Failed to initialize desktop\n");
    ovwTermStandardDialogs();
    ovwTerminateHelpManager();
    ovs_help_registred = FALSE;
    RETURN(qrna->retc);
  }
  (void)ovwQueryWindowRect(desktop, FALSE, &desk);
  (void)ovwEnableWindow(desktop, FALSE);

  int16_t bottom = desk.bottom;                 // client rows
  int16_t width  = desk.right;
  scrollBufData = OVSCROLLBUF{};
  scrollBufData.length = WND_SB_LINES;
  scrollBufData.width  = ((ULONG)cols > WND_SB_MINWIDTH) ? (ULONG)cols : WND_SB_MINWIDTH;
  scrollBufData.vsize  = (ULONG)(bottom - (titled ? 1 : 0) - 1);
  rc = ovwInitPrintfSBHook(&scrollBufData);
  if (rc == rc_alloc_error)
  {
    scrollBufData       = OVSCROLLBUF{};
    scrollBufData.length = WND_SB_LINES_LOW;
    scrollBufData.width  = WND_SB_WIDTH_LOW;
    scrollBufData.vsize  = (ULONG)(bottom - (titled ? 1 : 0) - 1);
    rc = ovwInitPrintfSBHook(&scrollBufData);
  }
  if (rc != rc_ok)
  {
    OvPrint("SBuf init error %u, failed to initialize desktop!\n", rc);
    qrna->retc = rc;
    wndTearDown();
    RETURN(rc);
  }

  ovwSetupWindowData(0, 0, (int16_t)(bottom - 1), width, (sides ? WND_SB_STYLE : WND_SB_NOSIDES) | (titled ? TITLEBORDER : 0),
                     QRN_HELP_OUTPUT, 32, 32, 0, 0, 0, 0, 0, 0, wndOutputTitle, wndEmpty, &scrbuffwin);
  scrbuffwin.sb.sbuf = &scrollBufData;
  sbufwin = ovwCreateWindow(desktop, OVW_SBVIEW, desktop, 0, &scrbuffwin, qrnStdWindowProc);
  scrollBufData.view = sbufwin;
  qrna->sbufWindow   = sbufwin;
  OVRECT out;
  if (ovwQueryWindowRect(sbufwin, FALSE, &out))
  {
    qrna->displayWidth = (USHORT)out.right;
    qrna->displayLines = (USHORT)out.bottom;
  }
  (void)ovwSetWindowUShort(sbufwin, WINDOW_ID, QRN_OUTPUT_ID);
  (void)ovwSendMsg(sbufwin, WM_CHAR, nullptr, (void *)(uintptr_t)373);   // the view follows the end
  (void)ovwInvalidateWindow(sbufwin, TRUE, TRUE);

  memset(entryftxt, 0, sizeof(entryftxt));
  ovwSetupWindowData((int16_t)(bottom - 1), 0, 1, width, WND_ENTRY_STYLE, QRN_HELP_ENTRY, 32, 32, 0, 205, 0, 0, 0, 0, wndEmpty,
                     wndEmpty, &entryfwin);
  entryfwin.ef.buf       = entryftxt;
  entryfwin.ef.history   = &cmd_history;
  entryfwin.ef.maxLength = WND_ENTRY_SIZE;
  (void)ovwInitializeHistory(&cmd_history, WND_HISTORY_COUNT, WND_ENTRY_SIZE);
  entrwin = ovwCreateWindow(desktop, OVW_ENTRYFIELD, sbufwin, 0, &entryfwin, qrnEntryWindowProc);
  (void)ovwSetWindowUShort(entrwin, WINDOW_ID, QRN_ENTRY_ID);
  (void)ovwSetFocus(entrwin);
  (void)ovwInvalidateWindow(entrwin, TRUE, TRUE);
  qrna->entryWindow = entrwin;

  (void)ovwSendMsg(sbufwin, WM_STATUS, (void *)"Reading partition-information ...", nullptr);
  if (qrnPartitions() == 0)
  {
    (void)qrnReadDiskInfo(0);
  }
  wndMenuSwitches();
  wndSetAccelerators();

  OvCancelAbort();                  // the screen change that restarted us is no abort
  rc = qrnStartupLogo(command);
  if (!(rc & RC_QUIT_BIT))
  {
    OVWQMSG msg = {};
    while (ovwGetMsg(&msg))
    {
      (void)ovwDispatchMsg(&msg);
    }
    if (msg.msg == WM_SCREENRESIZE)
    {
      qrna->retc = rc_display_change;
    }
  }
  wndTearDown();
  if (qrna->retc == rc_display_change)
  {
    (void)OvScreenTerminate();
    (void)OvScreenInitialize();
  }
  RETURN(qrna->retc);
}

// Keys typed ahead of a command's end: whole plain lines run in turn, as in
// line mode.  From the first key that is no text (a function key, an arrow),
// and a last piece without its Enter, the keys go back to be read as typed
// before the command starts: its abort poll then keeps them, with what is
// typed while it runs, for after it, and the order typed holds.  Returns the
// length of the whole lines.
static size_t wndKeepTypeAhead(const char *ahead, size_t length)
{
  size_t plain = 0;

  while ((plain < length) &&
         !((((unsigned char)ahead[plain] < 0x20) && (ahead[plain] != '\r') &&
            (ahead[plain] != '\n') && (ahead[plain] != '\t')) ||
           ((unsigned char)ahead[plain] == 0x7F)))
  {
    plain++;
  }
  size_t whole = plain;
  while ((whole > 0) && (ahead[whole - 1] != '\r') && (ahead[whole - 1] != '\n'))
  {
    whole--;
  }
  if (!ovKeyPutBack(ahead + whole, length - whole))
  {
    ssize_t beep = write(STDOUT_FILENO, "\a", 1);   // too much to keep: dropped, not cut
    (void)beep;
  }
  return whole;
}

// Set while typed-ahead lines run: their Enters take no further keys, which
// were typed after the lines still to come.
static BOOL wndAheadRunning = FALSE;

static void wndRunTypeAhead(OVWHANDLE hwnd, const char *ahead, size_t whole)
{
  std::string text(ahead, whole);
  size_t      at = 0;

  wndAheadRunning = TRUE;
  while (at < whole)
  {
    size_t end   = text.find_first_of("\r\n", at);
    std::string piece = text.substr(at, end - at);
    at = end + 1;
    if ((text[end] == '\r') && (at < whole) && (text[at] == '\n'))
    {
      at++;
    }
    OVWINDOW *w = ovwWindowData(hwnd);
    if ((w == nullptr) || (w->ef.buf == nullptr))
    {
      break;
    }
    OvCopy(w->ef.buf, piece.c_str(), WND_ENTRY_SIZE);
    w->ef.cursorPos = (int16_t)strlen(w->ef.buf);
    // Each line as if typed and entered; a quit among them ends the rest.
    (void)qrnEntryWindowProc(hwnd, WM_CHAR, nullptr, (void *)(uintptr_t)10);
    if (ovwQueueMsgPresent(hwnd, WM_CLOSE))
    {
      break;
    }
  }
  wndAheadRunning = FALSE;
}

ULONG qrnEntryWindowProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  if (hwnd == 0)
  {
    return OVW_RC_BADHANDLE;
  }
  if (msg == WM_SETFOCUS)
  {
    (void)ovwPostMsg(OVW_DESKTOP, WM_SETFOOTER, (mp1 != nullptr) ? (void *)stattxt : nullptr, nullptr);
    return 0;
  }
  if (msg != WM_CHAR)
  {
    return qrnStdWindowProc(hwnd, msg, mp1, mp2);
  }
  ULONG key = (ULONG)(uintptr_t)mp2;
  switch (key)
  {
    case 13:
      (void)ovwSendMsg(sbufwin, WM_CHAR, nullptr, (void *)(uintptr_t)373);
      [[fallthrough]];
    case 10:
    {
      (void)ovwSendMsg(hwnd, WM_CURSORVIS, nullptr, nullptr);
      OvCancelAbort();
      OVWINDOW *w = ovwWindowData(hwnd);
      char      line[WND_ENTRY_SIZE];
      snprintf(line, sizeof(line), "%s", (w != nullptr && w->ef.buf != nullptr) ? w->ef.buf : "");
      // What was typed or pasted after this Enter is taken now, whole: the
      // command's abort poll would otherwise eat parts of it.
      // Keys kept by an abort poll were typed before anything still unread.
      static char ahead[WND_AHEAD_SIZE];
      size_t      pending = (ovwInputReaderSet() || wndAheadRunning || (ovwTypedKeysPending() != 0))
                              ? 0 : ovKeyTakeTypeAhead(ahead, sizeof(ahead) - 1);
      ahead[pending]      = 0;
      size_t whole        = (pending != 0) ? wndKeepTypeAhead(ahead, pending) : 0;
      ULONG rc = qrnMultiCommand(line, 0, TRUE, (BOOL)qrna->uiStatusLine, TRUE);
      if (rc & RC_QUIT_BIT)
      {
        (void)ovwPostMsg(hwnd, WM_CLOSE, nullptr, nullptr);
        return 0;
      }
      rc = ovwDefWindowProc(hwnd, WM_CHAR, mp1, (void *)(uintptr_t)13);
      (void)ovwSendMsg(hwnd, WM_CURSORVIS, (void *)1, nullptr);
      if (whole != 0)
      {
        wndRunTypeAhead(hwnd, ahead, whole);
      }
      return rc;
    }
    case 397:
    case 440:
      (void)ovwSendMsg(sbufwin, WM_CHAR, mp1, (void *)(uintptr_t)328);
      return 0;
    case 401:
    case 448:
      (void)ovwSendMsg(sbufwin, WM_CHAR, mp1, (void *)(uintptr_t)336);
      return 0;
    default:
      for (ULONG k : wndOutputKeys)
      {
        if (k == key)
        {
          (void)ovwSendMsg(sbufwin, WM_CHAR, mp1, mp2);
          return 0;
        }
      }
      return qrnStdWindowProc(hwnd, msg, mp1, mp2);
  }
}
