// The message queue: post, send, get and dispatch, and the making of key,
// click, double-click, drag and move messages from terminal input.
#include "lib/window/ovwindow.h"
#include "lib/window/accel.h"

#include <cstdlib>
#include <deque>
#include <unistd.h>

#include "lib/anchor.h"
#include "lib/deskcalls.h"
#include "lib/firstuse.h"
#include "lib/kbd.h"
#include "lib/keys.h"
#include "lib/print.h"
#include "lib/screen.h"
#include "lib/timer.h"
#include "lib/trace.h"
#include "lib/typeahead.h"

// The ring: empty when head equals tail, full one slot before, so it holds 255.
static OVWQMSG ovwQueueBuf[OVW_QUEUE_SIZE];
static ULONG   ovwQueueHead = 0;
static ULONG   ovwQueueTail = 0;

// Mouse state kept from one event to the next.
static int16_t lastXpos   = 0;
static int16_t lastYpos   = 0;
static ULONG   lastQmsg   = 0;
static ULN64   btnUpTimer = 0;

static const ULN64 OVW_DBLCLICK_NS = 250000000ULL;

static ULONG ovwTerminalReader(BOOL echo, OVWINPUTEVENT *event)
{
  return ovwGetInputEvent(echo, event);
}

static BOOL ovwTerminalKbhit()
{
  return kbhit();
}

static OVW_INPUT_FUNC ovwReader = ovwTerminalReader;
static OVW_KBHIT_FUNC ovwKbhit  = ovwTerminalKbhit;

void ovwSetInputReader(OVW_INPUT_FUNC reader, OVW_KBHIT_FUNC kbhit)
{
  ovwReader = (reader != NULL) ? reader : ovwTerminalReader;
  ovwKbhit  = (kbhit != NULL) ? kbhit : ovwTerminalKbhit;
}

BOOL ovwInputReaderSet()
{
  return (ovwReader != ovwTerminalReader) ? TRUE : FALSE;
}

BOOL ovwInputWaiting()
{
  return ovwKbhit();
}

ULONG ovwReadInputEvent(OVWINPUTEVENT *event)
{
  return ovwReader(FALSE, event);
}

static QrnFirstUse<std::deque<ULONG>> ovwTypedKeys;

BOOL ovwTypedKeyAdd(ULONG key)
{
  if (ovwTypedKeys->size() >= OVW_TYPED_KEYS_MAX)
  {
    ovwTypedKeys->clear();
    ssize_t beep = write(STDOUT_FILENO, "\a", 1);
    (void)beep;
    return FALSE;
  }
  ovwTypedKeys->push_back(key);
  return TRUE;
}

BOOL ovwTypedKeysFront(const ULONG *keys, size_t count)
{
  if (ovwTypedKeys->size() + count > OVW_TYPED_KEYS_MAX)
  {
    return FALSE;
  }
  ovwTypedKeys->insert(ovwTypedKeys->begin(), keys, keys + count);
  return TRUE;
}

size_t ovwTypedKeysPending()
{
  return ovwTypedKeys->size();
}

void ovwTypedKeysDrop()
{
  if (ovwTypedKeys.made())
  {
    ovwTypedKeys->clear();
  }
}

// The library polls for an abort and asks its questions below the windows:
// it reaches their reader and queue, and the window with the focus for
// what is typed meanwhile, through the tables it owns.
static const bool ovwTypeAheadRegistered = [] {
  ovTypeAhead = {ovwInputReaderSet, ovwInputWaiting, [] { return ovwReadInputEvent(nullptr); }, ovwTypedKeyAdd,
                 ovwTypedKeysFront, ovwTypedKeysDrop};
  ovWindowCalls.focusChar = [](ULONG key) { ovwSendMsg(ovwa->focus, WM_CHAR, NULL, (void *)(uintptr_t)key); };
  return true;
}();

static inline ULONG ovwQueueNext(ULONG index)
{
  return (index + 1) % OVW_QUEUE_SIZE;
}

static void ovwTraceMsg(const char *lead, const OVWQMSG *m)
{
  ovTrLine("%shwnd:%p msg:%2.2x = %s%s%s mp1:%p mp2:%p         %s\n", lead, (void *)m->hwnd,
           (unsigned)m->msg, ansi[14], ovwMsgDescription(m->msg), ansi[OV_ANSI_RESET], m->mp1,
           m->mp2, (m->msg == WM_CHAR) ? ovwKeyDescription((ULONG)(uintptr_t)m->mp2) : "");
}

ULONG ovwPostMsg(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  ULONG next = ovwQueueNext(ovwQueueTail);

  if (OvTrLevel >= 70 && ovTrLineWanted(__func__))
  {
    OVWQMSG m = {hwnd, msg, mp1, mp2};
    ovwTraceMsg("", &m);
    if (ovwIsWindow(hwnd))
    {
      ovTrLine("%s - hwnd:%p, class: %s%s%s style:%8.8x\n", "PostMsg", (void *)hwnd, ansi[14],
               ovwClassDescription(hwnd), ansi[OV_ANSI_RESET], (unsigned)ovwWindowData(hwnd)->style);
    }
  }
  if (next == ovwQueueHead)
  {
    TRACES(70, "WARNING: %smessage queue is full%s!\n", ansi[12], ansi[OV_ANSI_RESET]);
    return FALSE;
  }
  OVWQMSG *slot = &ovwQueueBuf[ovwQueueTail];
  slot->hwnd = hwnd;
  slot->msg  = msg;
  slot->mp1  = mp1;
  slot->mp2  = mp2;
  ovwQueueTail = next;
  return TRUE;
}

ULONG ovwSendMsg(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  OVWINBASE *base = ovwHandle2Base(hwnd);

  if (OvTrLevel >= 70 && ovTrLineWanted(__func__))
  {
    OVWQMSG m = {hwnd, msg, mp1, mp2};
    ovwTraceMsg("", &m);
    if (base != NULL)
    {
      ovTrLine("%s - hwnd:%p, class: %s%s%s style:%8.8x\n", "SendMsg", (void *)hwnd, ansi[14],
               ovwClassDescription(hwnd), ansi[OV_ANSI_RESET], (unsigned)base->window->style);
    }
  }
  if (base == NULL)
  {
    return OVW_RC_BADHANDLE;
  }
  OVWINPROC proc = base->winproc;
  if (proc == NULL || ovwa->arrowMode != 0)
  {
    proc = ovwDefWindowProc;
  }
  return proc(base->self, msg, mp1, mp2);
}

ULONG ovwDispatchMsg(OVWQMSG *message)
{
  return ovwSendMsg(message->hwnd, message->msg, message->mp1, message->mp2);
}

void ovwEmptyMsgQueue()
{
  ovwQueueHead = 0;
  ovwQueueTail = 0;
}

void ovwDestroyMessages(OVWHANDLE hwnd)
{
  TRACES(70, "ZAP msg-queue hwnd for %8.8lx to %8.8lx\n", (unsigned long)hwnd,
         (unsigned long)OVW_ZAPPED);
  for (ULONG i = 0; i < OVW_QUEUE_SIZE; i++)
  {
    if (ovwQueueBuf[i].hwnd == hwnd)
    {
      ovwQueueBuf[i].hwnd = OVW_ZAPPED;
      if (OvTrLevel >= 70 && ovTrLineWanted(__func__))
      {
        ovwTraceMsg("ZAP ", &ovwQueueBuf[i]);
      }
    }
  }
}

BOOL ovwQueueMsgPresent(OVWHANDLE hwnd, ULONG msg)
{
  for (ULONG i = ovwQueueHead; i != ovwQueueTail; i = ovwQueueNext(i))
  {
    if (ovwQueueBuf[i].hwnd == hwnd && ovwQueueBuf[i].msg == msg)
    {
      return TRUE;
    }
  }
  return FALSE;
}

// Fills in the rows a fast vertical move skipped: the first point replaces
// the delivered cell, the others are queued as moves to the same target.
static void ovwMouseInterpolateMovement(OVWHANDLE target, int16_t x1, int16_t y1, void *mp2,
                                        int16_t *row, int16_t *col)
{
  int x0    = lastXpos;
  int y0    = lastYpos;
  int dy    = y1 - y0;
  int steps = abs(dy);
  int ystep = (y1 > y0) ? 1 : -1;

  TRACES(70, "Steps:%d   From:%hd,%hd  To:%hd,%hd  Y-step:%d\n", steps, (int16_t)x0, (int16_t)y0,
         x1, y1, ystep);
  for (int i = 1; i <= steps; i++)
  {
    int r = y0 + i * ystep;
    int c = x0 + (i * (x1 - x0) * ystep) / dy;
    TRACES(70, "step:%3d x:%4d y:%4d (%s)\n", i, c, r, (i == 1) ? "THIS msg" : "POST msg");
    if (i == 1)
    {
      *row = (int16_t)r;
      *col = (int16_t)c;
    }
    else if (!ovwPostMsg(target, WM_MOUSEMOVE, ovwMouseMp1((int16_t)r, (int16_t)c), mp2))
    {
      break;
    }
  }
}

// A mouse event into a message.
static void ovwMouseMessage(const OVWINPUTEVENT *ev, OVWQMSG *message)
{
  OVWHANDLE capture = ovwQueryCapture();
  OVWHANDLE target  = (capture != 0) ? capture : ovwTopWindowAtPos(ev->row, ev->col);
  int16_t   row     = ev->row;
  int16_t   col     = ev->col;
  ULONG     buttons = ev->buttons;
  ULONG     kstate  = ev->kstate;
  void     *evMp2   = (void *)(uintptr_t)(((kstate & 0xFFFF) << 16) | (buttons & 0xFFFF));
  ULONG     msg;

  if (buttons & OVW_MS_MOTION)
  {
    if (col == lastXpos && row == lastYpos)
    {
      msg = WM_STARTDRAG;
    }
    else if (lastQmsg == WM_BUTTONDOWN)
    {
      // The window sees the drag start where the button went down, then the move.
      (void)ovwPostMsg(target, WM_MOUSEMOVE, ovwMouseMp1(row, col), evMp2);
      msg = WM_STARTDRAG;
      row = lastYpos;
      col = lastXpos;
    }
    else
    {
      msg = WM_MOUSEMOVE;
    }
    if (capture == 0 && abs(row - lastYpos) >= 2)
    {
      ovwMouseInterpolateMovement(target, ev->col, ev->row, evMp2, &row, &col);
    }
  }
  else if (buttons & (OVW_BTN_LEFT | OVW_BTN_RIGHT | OVW_BTN_MIDDLE))
  {
    msg = (!OvTmrTimerExpired(btnUpTimer) && ev->col == lastXpos && ev->row == lastYpos)
            ? WM_BUTTONDBLCLK : WM_BUTTONDOWN;
  }
  else
  {
    msg = WM_BUTTONUP;
    btnUpTimer = OvTmrSetTimer(OVW_DBLCLICK_NS);
  }
  lastXpos = ev->col;
  lastYpos = ev->row;
  lastQmsg = msg;
  if (kstate == OVW_KS_CTRL && buttons == OVW_BTN_RIGHT)
  {
    // Ctrl with the right button stands in for Alt with the left one.
    buttons = OVW_BTN_LEFT;
    kstate  = OVW_KS_ALT;
  }
  message->hwnd = target;
  message->msg  = msg;
  message->mp1  = ovwMouseMp1(row, col);
  message->mp2  = (void *)(uintptr_t)(((kstate & 0xFFFF) << 16) | (buttons & 0xFFFF));
}

BOOL ovwGetMsg(OVWQMSG *message)
{
  for (;;)
  {
    ovwDeliverHookSignals();
    if (ovwQueueHead != ovwQueueTail)
    {
      OVWQMSG *slot = &ovwQueueBuf[ovwQueueHead];
      *message   = *slot;
      slot->hwnd = OVW_ZAPPED;
      ovwQueueHead = ovwQueueNext(ovwQueueHead);
      break;
    }
    ULONG code = 0;
    if (!ovwa->typeahead)
    {
      ovwTypedKeys->clear();
      while ((code != OV_KEY_ENDED) && ovwKbhit())
      {
        code = ovwReader(FALSE, NULL);
      }
    }
    OVWINPUTEVENT ev = {};
    if (!ovwTypedKeys->empty())
    {
      code = ovwTypedKeys->front();
      ovwTypedKeys->pop_front();
    }
    else if (code != OV_KEY_ENDED)
    {
      code = ovwReader(FALSE, &ev);
    }
    if (ovwIsWindow(ovwa->sbview))
    {
      (void)ovwPaintWinStatus(ovwa->sbview, NULL, 0);
    }
#ifndef _WIN32
    if (OvUnixScreenSizeInValid())
    {
      *message = {OVW_DESKTOP, WM_SCREENRESIZE, NULL, NULL};
      break;
    }
#endif
    if (code == 0xFFFE)
    {
      continue;      // a wake-up: the loop delivers what was signalled
    }
    if (code == OV_KEY_UNKNOWN)
    {
      // Nothing to deliver; wait for the next event rather than repeat the last message.
      TRACES(70, "Invalid key event 0x0 received!\n");
      continue;
    }
    if (code == OV_KEY_ENDED)
    {
      // Nobody is left to answer: every dialog open ends as by Esc, and the
      // loops around them end, rather than taking a made-up key that may
      // reopen the dialog it closed.
      *message = {OVW_DESKTOP, WM_QUIT, NULL, NULL};
      break;
    }
    if (code == 0xFFFD)
    {
      *message = {OVW_DESKTOP, WM_SCREENRESIZE, NULL, NULL};
    }
    else if (code == OV_KEY_MOUSE)
    {
      ovwMouseMessage(&ev, message);
    }
    else
    {
      *message = {ovwa->focus, WM_CHAR, NULL, (void *)(uintptr_t)code};
    }
    break;
  }
  if (OvTrLevel >= 70 && ovTrLineWanted(__func__))
  {
    ovwTraceMsg("GetMsg - ", message);
  }
  if (message->msg == WM_CHAR)
  {
    (void)ovwTranslateAccel(message->hwnd, message);
  }
  return (message->msg != WM_QUIT && message->msg != WM_SCREENRESIZE) ? TRUE : FALSE;
}
