// Dialogs: how keys and messages end a dialog, how its focus starts, and
// the nested message loop that makes it modal.
#include "lib/window/dialog.h"

#include "lib/anchor.h"
#include "lib/keys.h"
#include "lib/trace.h"
#include "lib/window/defproc.h"

// Carries a dialog from an existing frame to its result. ovwCreateDlg readies the frame,
// ovwProcessDlg runs a nested message loop on it, and ovwDlgBox does both and then destroys the
// frame. Dismissal stores a result, sets WF_DISMISSED and hides the frame; the loop notices the
// flag after the next dispatched message. The anchor's modality names the dialog that currently
// holds input, so each loop saves the outer value and puts it back.
static inline void *ovwPv(ULONG value)
{
  return (void *)(uintptr_t)value;
}

// Keys that scroll or search the output window while a dialog is open.
static BOOL ovwIsSbviewKey(ULONG key)
{
  static const USHORT keys[] = {
    c_F, c_N, c_P, c_R, k_F7, k_F8, k_HOME, k_END, a_F7, c_LEFT, c_RIGHT, c_END, c_PGDN,
    c_HOME, 376, 377, 378, 379, c_PGUP, c_UP, c_DOWN, 407, a_UP, a_PGUP, a_LEFT, a_RIGHT,
    415, a_DOWN, a_PGDN, s_HOME, s_UP, s_PGUP, s_LEFT, s_RIGHT, s_END, s_DOWN, s_PGDN,
  };
  for (USHORT k : keys)
  {
    // The USHORT entry is widened for the comparison, so a key above 65535 matches nothing.
    if (k == key)
    {
      return TRUE;
    }
  }
  return FALSE;
}

static ULONG ovwDlgChar(OVWHANDLE hwnd, void *mp1, void *mp2)
{
  ULONG  key = (ULONG)(uintptr_t)mp2;
  // Enter answers with the id of the control that has the focus, whichever window the key was sent
  // to.
  USHORT fid = ovwQueryWindowUShort(ovwa->focus, WINDOW_ID);

  switch (key)
  {
    case k_ENTER:
      if (ovwIsMinimized(hwnd, FALSE) || ovwIsMinimized(hwnd, TRUE))
      {
        break;                       // the generic behaviour restores it
      }
      // Cancel goes through WM_CLOSE, so a dialog's own procedure can see it first; any other id
      // dismisses directly and becomes the result.
      if (fid == OVW_DLG_CANCEL)
      {
        (void)ovwPostMsg(hwnd, WM_CLOSE, NULL, NULL);
      }
      else
      {
        (void)ovwDismissDlg(hwnd, fid);
      }
      return rc_ok;
    case k_ESCAPE:
      (void)ovwPostMsg(hwnd, WM_CLOSE, NULL, NULL);
      return rc_ok;
    case k_F4:
      (void)ovwDismissDlg(hwnd, OVW_DLG_OK);
      return rc_ok;
    default:
      // Without an output window whose handle lies above the desktops, the key drops through to
      // the generic behaviour.
      if (ovwIsSbviewKey(key) && ovwHandle2Base(ovwa->sbview) != NULL && ovwa->sbview > OVW_DESKTOP4)
      {
        (void)ovwPostMsg(ovwa->sbview, WM_CHAR, mp1, mp2);
        return rc_ok;
      }
      break;
  }
  return ovwDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
}

ULONG ovwDefDlgProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  OVWINBASE *base = ovwHandle2Base(hwnd);

  ENTER();
  if (base == NULL || base->window == NULL)
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  // From here on the handle kept in the window's record is used.
  hwnd = base->self;
  switch (msg)
  {
    case WM_CHAR:
      RETURN(ovwDlgChar(hwnd, mp1, mp2));
    case WM_COMMAND:
      // Only mp2 1 ends the dialog, with mp1 as result: mp1 5 gives result 5. Other commands are
      // answered rc_ok and change nothing.
      if ((uintptr_t)mp2 == 1)
      {
        (void)ovwDismissDlg(hwnd, (ULONG)(uintptr_t)mp1);
      }
      RETURN(rc_ok);
    case WM_CLOSE:
      (void)ovwDismissDlg(hwnd, OVW_DLG_CANCEL);
      RETURN(rc_ok);
    case WM_INITDLG:
      // mp1 is the control ovwCreateDlg picked for the first focus, or the frame itself.
      if (mp1 != NULL && ovwIsWindow((OVWHANDLE)mp1))
      {
        (void)ovwSetFocus((OVWHANDLE)mp1);
        (void)ovwPostMsg(hwnd, WM_ACTIVATE, ovwPv(TRUE), NULL);
      }
      RETURN(rc_ok);
    case WM_DESTROY:
    {
      OVRECT   *pos  = (OVRECT *)base->ptr[OVW_DLG_POS];
      OVWINDOW *desk = ovwWindowData(OVW_DESKTOP);
      if (pos != NULL && desk != NULL)
      {
        // Stored relative to the desktop's client area: a border at column 12 with the client
        // starting at 2 is kept as 10.
        pos->left = (int16_t)(base->window->border.left - desk->client.left);
        pos->top  = (int16_t)(base->window->border.top - desk->client.top);
        TRACES(70, "dialog position kept: %d,%d\n", pos->left, pos->top);
      }
      RETURN(rc_ok);
    }
    default:
      RETURN(ovwDefWindowProc(hwnd, msg, mp1, mp2));
  }
}

ULONG ovwDismissDlg(OVWHANDLE hwnd, ULONG result)
{
  OVWINBASE *base = ovwHandle2Base(hwnd);

  ENTER();
  TRACES(30, "hwnd:%p result:%u\n", (void *)hwnd, (unsigned)result);
  if (base == NULL || base->window == NULL)
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  base->window->result = result;
  base->us[WINDOW_FLAGS] |= WF_DISMISSED;
  (void)ovwShowWindow(base->self, FALSE);
  RETURN(rc_ok);
}

OVWHANDLE ovwCreateDlg(OVWHANDLE, OVWHANDLE owner, OVWINPROC dlgproc, OVWHANDLE frame,
                       void *data)
{
  OVWINBASE *base = ovwHandle2Base(frame);

  ENTER();
  // Desktop handles are refused, since the steps below replace the window's procedure and hide it.
  if (base == NULL || base->window == NULL || frame <= OVW_DESKTOP4)
  {
    RETPTR((OVWHANDLE)0);
  }
  frame = base->self;
  OVWHANDLE first = ovwWindowFromID(frame, base->window->focusId);
  base->owner   = (owner > OVW_DESKTOP4 && ovwIsWindow(owner)) ? owner
                                                               : ovwQueryWindow(OVW_DESKTOP, OVW_QW_FIRST);
  base->winproc = dlgproc;
  base->window->style    &= ~VISIBLE;
  // A flag left from an earlier run would make ovwProcessDlg return Cancel at once.
  base->us[WINDOW_FLAGS] &= (USHORT)~WF_DISMISSED;
  if (data != NULL)
  {
    base->ptr[OVW_DLG_DATA] = data;
  }
  (void)ovwPostMsg(frame, WM_INITDLG, (void *)((first != 0) ? first : frame), data);
  RETPTR(frame);
}

ULONG ovwProcessDlg(OVWHANDLE frame)
{
  OVWINBASE *base = ovwHandle2Base(frame);
  OVWQMSG    m    = {};
  BOOL       more = TRUE;

  ENTER();
  if (base == NULL || base->window == NULL || frame <= OVW_DESKTOP4)
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  frame = base->self;
  // Kept for nested dialogs: when this one ends, the dialog that opened it becomes modal again.
  OVWHANDLE outer = ovwa->modality;

  // No window shows focus until the dialog's first control takes it.
  ovwa->modality = OVW_DESKTOP;
  (void)ovwSetFocus(OVW_DESKTOP);
  (void)ovwSendMsg(OVW_DESKTOP, WM_SETFOCUS, ovwPv(FALSE), NULL);

  ovwa->modality = frame;
  (void)ovwShowWindow(frame, TRUE);
  // Preset so that a loop ended by a message, without ovwDismissDlg, reports Cancel.
  base->window->result = OVW_DLG_CANCEL;
  if (base->us[WINDOW_FLAGS] & WF_DISMISSED)
  {
    ovwa->modality = outer;
    RETURN(OVW_DLG_CANCEL);
  }
  // Keys typed while a command ran were meant for the entry field, not for
  // a dialog that command opens: an Enter among them would choose for the
  // user.
  ovwTypedKeysDrop();
  while ((more = ovwGetMsg(&m)) != FALSE)
  {
    (void)ovwDispatchMsg(&m);
    // The dialog's own procedure may have destroyed it.
    base = ovwHandle2Base(frame);
    // The record is looked up again after each dispatch, because the old pointer is invalid once
    // the frame is destroyed.
    if (base == NULL || (base->us[WINDOW_FLAGS] & WF_DISMISSED))
    {
      break;
    }
  }
  ovwa->modality = outer;
  if (!more)
  {
    // Every enclosing loop must see the same end or resize.
    TRACES(70, "dialog loop ended by message %u\n", (unsigned)m.msg);
    (void)ovwPostMsg(OVW_DESKTOP, m.msg, NULL, NULL);
  }
  // A dialog destroyed inside its own loop has no record left to read, so the answer is Cancel.
  RETURN((base != NULL) ? base->window->result : OVW_DLG_CANCEL);
}

ULONG ovwDlgBox(OVWHANDLE parent, OVWHANDLE owner, OVWINPROC dlgproc, OVWHANDLE frame,
                void *data)
{
  ULONG result;

  ENTER();
  if (ovwCreateDlg(parent, owner, dlgproc, frame, data) == 0)
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  // The result is returned by value, so it outlives the frame destroyed next.
  result = ovwProcessDlg(frame);
  (void)ovwDestroyWindow(frame);
  RETURN(result);
}
