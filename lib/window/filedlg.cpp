// File dialogs: the three wrappers, building the common dialog, its
// dialog procedure (directory and file listing, typed names, Make Dir) and
// the controls' procedure that moves the focus between them.
#include "lib/window/filedlg.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "lib/anchor.h"
#include "lib/dirlist.h"
#include "lib/files.h"
#include "lib/keys.h"
#include "lib/memory.h"
#include "lib/paths.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/clientpaint.h"
#include "lib/window/dialog.h"
#include "lib/window/dirselist.h"
#include "lib/window/fieldhelp.h"
#include "lib/window/keys_list.h"
#include "lib/window/msgbox.h"
#include "lib/window/paint.h"
#include "lib/window/selist.h"
#include "lib/window/widgetdlg.h"

// Runs the Open, Save as and directory dialogs on one common frame. A wrapper fills an OVFILEDLG,
// ovwStdFileDialog adds the work record, and ovwFdBuild creates the controls before ovwDlgBox runs
// the loop. Listing is a chain of posted messages: WM_FD_NEWPATH fills the directories,
// WM_FD_NEWSPEC the files, and WM_FD_POPULATED puts in the default name. Path and name are edited
// in place in the OVFILEDLG, and the wrappers build their result from them. The work record owns
// the lists that the list boxes show.
struct OVFDWORK
{
  OVSELIST *dirList;
  OVSELIST *fileList;
  char      wildcard[OVFD_NAME_SIZE];
  char      lastPath[OVFD_PATH_SIZE];       // last directory that could be listed
  char      dirFooter[OVW_COUNTFOOTER_SIZE];  // the lists paint their counts here
  char      fileFooter[OVW_COUNTFOOTER_SIZE];
};

// Most wildcards of a ";"-separated list that become filters.
static constexpr int OVFD_FILTERS = 10;

static const char ovwFdFooter[] = "F1=Help F2=wildcard F4=OK F12=Min Sort:Ctrl+X/E/N/T/B/U/R/Y";

// The Windows drive-selection list, cached across dialogs; never built here.
static OVSELIST *ovwFdVolumes = nullptr;

// Line between the caller's widgets and the name field.
static char ovwFdSeparator[128];

static inline void *ovwPv(uintptr_t value)
{
  return (void *)value;
}

void ovwFreeFileDlgVolumes()
{
  ENTER();
  if (ovwFdVolumes != nullptr)
  {
    (void)ovSelDestroy(&ovwFdVolumes);
  }
  ovwFdVolumes = nullptr;
  VRETURN();
}

// --- small helpers --------------------------------------------------------------

static BOOL ovwFdHasWildcard(const char *name)
{
  return (strpbrk(name, "*?") != nullptr) ? TRUE : FALSE;
}

static BOOL ovwFdAbsolute(const char *name)
{
  // A drive letter with colon is enough, so "C:x" counts as absolute. The test of the first
  // character keeps an empty name from being read past its end.
  return (name[0] == '/' || (name[0] != 0 && name[1] == ':')) ? TRUE : FALSE;
}

static OVFILEDLG *ovwFdRecord(OVWHANDLE frame)
{
  // ovwCreateDlg fills this slot, so it is not yet set while ovwFdBuild creates the controls.
  return (OVFILEDLG *)ovwQueryWindowPtr(frame, OVW_DLG_DATA);
}

static ULONG ovwFdHelp(const OVFILEDLG *fd)
{
  return (fd->helpid != 0) ? fd->helpid : fd->defHelpId;
}

// A message box over the dialog; the text is formatted like printf.
static void ovwFdMessage(OVWHANDLE hwnd, const OVFILEDLG *fd, const char *title, const char *fmt,
                         ...) __attribute__((format(gnu_printf, 4, 5)));
static void ovwFdMessage(OVWHANDLE hwnd, const OVFILEDLG *fd, const char *title, const char *fmt,
                         ...)
{
  char    text[OVFD_PATH_SIZE * 3];
  va_list args;

  va_start(args, fmt);
  vsnprintf(text, sizeof(text), fmt, args);
  va_end(args);
  (void)ovwMessageBoxWidgets(OVW_DESKTOP, hwnd, NULL, text, title, ovwFdHelp(fd),
                             OVW_MB_HCENTER | OVW_MB_VCENTER);
}

static void ovwFdRedraw(OVWHANDLE frame, USHORT id)
{
  OVWHANDLE ctl = ovwWindowFromID(frame, id);
  if (ctl != 0)
  {
    (void)ovwInvalidateWindow(ctl, TRUE, TRUE);
  }
}

// The name field's cursor after the end of its text.
static void ovwFdFieldEnd(OVWHANDLE frame)
{
  OVWHANDLE field = ovwWindowFromID(frame, OVFD_ID_NAME);
  if (field != 0)
  {
    (void)ovwSendMsg(field, WM_CHAR, NULL, ovwPv(k_END));
    (void)ovwInvalidateWindow(field, TRUE, TRUE);
  }
}

static OVSELITEM *ovwFdCurrent(OVSELIST *list)
{
  // Also covers an empty list, where selected 0 is not below count 0.
  if (list == nullptr || list->items == nullptr || list->selected >= list->count)
  {
    return nullptr;
  }
  return list->items[list->selected];
}

// Puts a list into a list control, cursor on its first row; returns the
// list the control showed before (the caller frees it).
static OVSELIST *ovwFdShowList(OVWHANDLE frame, USHORT id, OVSELIST *list)
{
  OVWHANDLE lb = ovwWindowFromID(frame, id);
  OVWINDOW *w  = ovwWindowData(lb);
  if (w == nullptr)
  {
    return list;                              // nowhere to show it: the caller frees it
  }
  OVSELIST *old = w->lb.list;
  w->lb.list = list;
  w->lb.cpos = 0;
  if (list != nullptr)
  {
    int16_t rows  = (int16_t)(w->client.bottom - w->client.top + 1);
    // At least one visible row, even if the control has no client height.
    list->vsize    = (rows > 0) ? (ULONG)rows : 1;
    list->top      = 0;
    list->selected = 0;
    // Must follow the assignment of lb.list, because the footer text is taken from the list the
    // window holds.
    ovwListSort2frhText(lb);
  }
  (void)ovwInvalidateWindow(lb, TRUE, TRUE);
  return old;
}

static void ovwFdFreeList(OVSELIST **list)
{
  if (*list != nullptr)
  {
    (void)ovSelDestroy(list);
  }
  *list = nullptr;
}

// --- listing --------------------------------------------------------------------

static void ovwFdNewPath(OVWHANDLE hwnd, OVFILEDLG *fd)
{
  OVFDWORK *wk = fd->work;
  char      canon[OV_PATH_SIZE];

  ENTER();
  // The old list is taken out of the control before it is freed, so no repaint can reach freed
  // items.
  OVSELIST *old = ovwFdShowList(hwnd, OVFD_ID_DIRS, nullptr);
  ovwFdFreeList(&old);
  wk->dirList = nullptr;
  TRACES(30, "path: '%s'\n", fd->fPath);
  // The length is tested before the call, since canon holds just OV_PATH_SIZE bytes.
  if (strstr(fd->fPath, "-not-ready-") != nullptr || strlen(fd->fPath) >= OV_PATH_SIZE ||
      OvTrueNameDir(fd->fPath, FALSE, canon) != rc_ok)
  {
    ovwFdMessage(hwnd, fd, " ERROR: Bad directory ", "Inaccessible directory: '%s'\n\n%s",
                 fd->fPath,
                 "Not ready, disconnected LAN, unrecognized filesystem,\n"
                 "or mistyped directory name. Revert to last valid ...");
    // When even the last listed directory has gone, the root still exists:
    // reverting to it again would repeat this message for ever.
    if (strcmp(fd->fPath, wk->lastPath) == 0)
    {
      strcpy(wk->lastPath, "/");
    }
    // The path is put back and the listing started again through a message. WM_FD_NEWSPEC is not
    // posted on this way, so the file list waits until a directory has been accepted.
    OvCopy(fd->fPath, wk->lastPath, OVFD_PATH_SIZE);
    (void)ovwPostMsg(hwnd, WM_FD_NEWPATH, NULL, NULL);
    VRETURN();
  }
  // The rest of the dialog appends names straight to fPath, so the path stored here has to end in
  // a separator.
  OvCopy(fd->fPath, canon, OVFD_PATH_SIZE);
  OVSELIST *list = OvFileDirSelist(fd->fPath, "DPA", NULL, NULL);
  // lastPath moves on only when something was listed, which makes it usable as the place to return
  // to.
  if (list != nullptr && list->count != 0)
  {
    OvCopy(wk->lastPath, fd->fPath, OVFD_PATH_SIZE);
  }
  else if (strlen(fd->fPath) > 3)
  {
    char status[OVFD_PATH_SIZE + 32];
    snprintf(status, sizeof(status), "Error reading directory: %s", fd->fPath);
    ovwSetSbviewStatus(status, 0);
  }
  ovwFdRedraw(hwnd, OVFD_ID_PATH);
  wk->dirList = list;
  old = ovwFdShowList(hwnd, OVFD_ID_DIRS, list);
  // Getting the same pointer back means there was no control to show it. The work record still
  // holds the list, so it must not be freed here.
  if (old != list)
  {
    ovwFdFreeList(&old);
  }
  (void)ovwPostMsg(hwnd, WM_FD_NEWSPEC, NULL, NULL);
  VRETURN();
}

static void ovwFdNewSpec(OVWHANDLE hwnd, OVFILEDLG *fd)
{
  OVFDWORK *wk   = fd->work;
  OVSELIST *list = nullptr;
  BOOL      scan = TRUE;

  ENTER();
  // A wildcard typed without a path becomes the current one. A plain file name leaves the previous
  // wildcard in force, so choosing a file does not narrow the listing.
  if (ovwFdHasWildcard(fd->fName))
  {
    if (ovwFdAbsolute(fd->fName))
    {
      // ovwFdNameEnter splits a typed path from its wildcard beforehand; an absolute wildcard that
      // arrives here unsplit shows an empty file list.
      scan = FALSE;
    }
    else
    {
      OvCopy(wk->wildcard, fd->fName, OVFD_NAME_SIZE);
    }
  }
  if (scan)
  {
    char  pattern[OVFD_PATH_SIZE + OVFD_NAME_SIZE + 2];
    char *filter[OVFD_FILTERS + 1] = {};

    // Works on a copy, because the wildcard is combined with the path in this buffer and fPath
    // must stay a plain directory.
    OvCopy(pattern, fd->fPath, OVFD_PATH_SIZE);
    char **filters = ovWildcard2Filter(pattern, wk->wildcard, filter, OVFD_FILTERS + 1);
    size_t len = strlen(pattern);
    TRACES(30, "pattern: '%s' filters: %s\n", pattern, filters ? "yes" : "no");
    // Scans only patterns starting with '.', '/' or a form like "C:/". Anything else restores the
    // last listed directory and leaves the file list empty.
    if (pattern[0] == '.' || pattern[0] == '/' || (len > 2 && pattern[2] == '/'))
    {
      list = OvFileDirSelist(pattern, "FIA", NULL, filters);
    }
    else
    {
      OvCopy(fd->fPath, wk->lastPath, OVFD_PATH_SIZE);
    }
    // Released after the scan that uses the filters, and also when no scan was started.
    ovFreeFilter(filter, OVFD_FILTERS + 1);
  }
  // A NULL list is valid here and empties the control.
  wk->fileList  = list;
  OVSELIST *old = ovwFdShowList(hwnd, OVFD_ID_FILES, list);
  if (old != list)
  {
    ovwFdFreeList(&old);
  }
  (void)ovwPostMsg(hwnd, WM_FD_POPULATED, NULL, NULL);
  VRETURN();
}

// --- typed names ----------------------------------------------------------------

// TRUE when the name field of a directory selection names the directory
// shown: left empty or as the wildcard it was set to, ".", or that
// directory's path typed again (trailing separators aside).
static BOOL ovwFdNamesShownDir(const OVFILEDLG *fd, BOOL abs)
{
  std::string name = fd->fName;

  if (name.empty() || (name == fd->work->wildcard) || (name == ".") || (name == "./"))
  {
    return TRUE;
  }
  // A relative name is put behind the shown path first, so both sides are compared as full paths.
  std::string typed = abs ? name : std::string(fd->fPath) + name;
  std::string shown = fd->fPath;
  // Stops at one character so that the root "/" survives. With "/home/u/" shown, typing "/home/u"
  // compares equal, while "sub" becomes "/home/u/sub" and does not.
  while ((typed.size() > 1) && (typed.back() == '/'))
  {
    typed.pop_back();
  }
  while ((shown.size() > 1) && (shown.back() == '/'))
  {
    shown.pop_back();
  }
  return (typed == shown) ? TRUE : FALSE;
}

// Enter in the name field (or a file chosen from the list).
static ULONG ovwFdNameEnter(OVWHANDLE hwnd, OVFILEDLG *fd, void *mp1)
{
  // The cases are tried in a fixed order: the shown directory is accepted, a wildcard lists again,
  // a directory changes the path, and what is left is taken as a file name.
  OVFDWORK *wk = fd->work;
  char      full[OVFD_PATH_SIZE + OVFD_NAME_SIZE];

  ENTER();
  (void)OvRepl(fd->fName, '\\', '/');
  (void)OvStrip(fd->fName, fd->fName, ' ', ' ');
  TRACES(30, "name: '%s' path: '%s'\n", fd->fName, fd->fPath);
  BOOL abs = ovwFdAbsolute(fd->fName);
  if ((fd->flags & OVFD_SELECT_DIR) && ovwFdNamesShownDir(fd, abs))
  {
    // The folder typed is where the dialog is already: a second Enter
    // takes it, as OK would, instead of showing it once more.
    RETURN(ovwDismissDlg(hwnd, OVW_DLG_OK));
  }
  if (ovwFdHasWildcard(fd->fName))
  {
    // A wildcard without a slash concerns just the file list; with one, the part up to the last
    // slash becomes the new directory.
    char *slash = strrchr(fd->fName, '/');
    if (slash == nullptr)
    {
      (void)ovwPostMsg(hwnd, WM_FD_NEWSPEC, NULL, NULL);
    }
    else
    {
      size_t part = (size_t)(slash - fd->fName) + 1;
      size_t base = abs ? 0 : strlen(fd->fPath);
      // Checked before anything is changed, so path and name stay as typed after the message.
      if (base + part >= OVFD_NAME_LIMIT)
      {
        ovwFdMessage(hwnd, fd, " ERROR: Invalid directory path ",
                     "Cannot change to selected directory!\n\nThe total length of the path would "
                     "exceed the system limit of %d characters.", (int)OVFD_NAME_LIMIT);
        RETURN(rc_ok);
      }
      memcpy(fd->fPath + base, fd->fName, part);
      fd->fPath[base + part] = 0;
      // Source and target overlap in the same buffer, hence memmove; the extra byte carries the
      // terminator.
      memmove(fd->fName, slash + 1, strlen(slash + 1) + 1);
      (void)ovwPostMsg(hwnd, WM_FD_NEWPATH, NULL, NULL);
    }
    ovwFdFieldEnd(hwnd);
    RETURN(rc_ok);
  }

  // Relative names count from the dialog's directory, not the program's.
  snprintf(full, sizeof(full), "%s%s", abs ? "" : fd->fPath, fd->fName);
  size_t len  = strlen(fd->fName);
  BOOL   dir  = FALSE;
  // What exists as a file is never taken for a directory. Otherwise a trailing slash decides, or a
  // directory check for absolute names and those starting with '.'. A bare "sub" is therefore
  // treated as a file name.
  if (!OvFileExists(full))
  {
    if (len > 0 && fd->fName[len - 1] == '/')
    {
      // Not checked here: ovwFdNewPath reports a directory it cannot reach and goes back to the
      // last good one.
      dir = TRUE;
    }
    else if ((fd->fName[0] == '.' || abs) && OvTrueNameDir(full, FALSE, NULL) == rc_ok)
    {
      // Only an existing directory: a new file typed with its full path
      // must stay a name, or File Save as could not create it.
      dir = TRUE;
    }
  }
  if (dir)
  {
    if (strlen(full) >= OVFD_NAME_LIMIT)
    {
      ovwFdMessage(hwnd, fd, " ERROR: Invalid directory path ",
                   "Cannot change to selected directory!\n\nThe total length of the path would "
                   "exceed the system limit of %d characters.", (int)OVFD_NAME_LIMIT);
      RETURN(rc_ok);
    }
    OvCopy(fd->fPath, full, OVFD_PATH_SIZE);
    // The field returns to the current wildcard, otherwise the directory name would stay there as
    // if it were a file.
    OvCopy(fd->fName, wk->wildcard, OVFD_NAME_SIZE);
    ovwFdFieldEnd(hwnd);
    (void)ovwPostMsg(hwnd, WM_FD_NEWPATH, NULL, NULL);
    RETURN(rc_ok);
  }
  if (strlen(full) > OVFD_NAME_LIMIT - 5)
  {
    ovwFdMessage(hwnd, fd, " ERROR: Invalid file path ",
                 "Cannot accept the specified filename!\n\nThe total length of the path plus "
                 "filename would exceed the system limit of %d characters.", (int)OVFD_NAME_LIMIT);
    RETURN(rc_ok);
  }
  OvCopy(fd->fResult, full, OVFD_PATH_SIZE);
  // OVFD_FOCUS_FILES also means that the file must exist; without it a new name is accepted.
  if ((fd->flags & OVFD_FOCUS_FILES) && !OvFileExists(fd->fResult))
  {
    ovwFdMessage(hwnd, fd, " ERROR: file not found ", "%s\n\nFile does not exist!", fd->fResult);
    RETURN(rc_ok);
  }
  TRACES(30, "accepted: '%s'\n", fd->fResult);
  // Enter is passed to the default dialog procedure, which dismisses with the focused control's
  // id. The result is then not necessarily OVW_DLG_OK, which is why ovwStdFileDialog compares with
  // Cancel. Going to ovwDefFileDlgProc instead would lead straight back here.
  RETURN(ovwDefDlgProc(hwnd, WM_CHAR, mp1, ovwPv(k_ENTER)));
}

static void ovwFdMakeDir(OVWHANDLE hwnd, OVFILEDLG *fd)
{
  char name[OVFD_NAME_SIZE] = "";
  char path[OVFD_PATH_SIZE + OVFD_NAME_SIZE];

  ENTER();
  ULONG r = ovwPromptBox(OVW_DESKTOP, hwnd, NULL,
                         "Specify the name of the directory to be created (relative or absolute)",
                         "Create new directory", fd->defHelpId, 0xA000, sizeof(name), name);
  // Covers both the user's Cancel and a prompt that could not be shown.
  if (r == OVW_DLG_CANCEL || r == OVW_RC_BADHANDLE)
  {
    VRETURN();
  }
  snprintf(path, sizeof(path), "%s%s", ovwFdAbsolute(name) ? "" : fd->fPath, name);
  // A longer name would be cut short on the way and make another directory.
  if (strlen(path) >= OV_PATH_SIZE || OvMakePath(path) != rc_ok)
  {
    ovwFdMessage(hwnd, fd, " ERROR: Invalid Directory ", "Error creating new directory: '%s'!",
                 path);
    VRETURN();
  }
  // The dialog moves into the new directory. The typed path may lack its final separator, and
  // ovwFdNewPath replaces it with the resolved form.
  OvCopy(fd->fPath, path, OVFD_PATH_SIZE);
  (void)ovwPostMsg(hwnd, WM_FD_NEWPATH, NULL, NULL);
  VRETURN();
}

// WM_CONTROL from the directory or the file list.
static void ovwFdListControl(OVWHANDLE hwnd, OVFILEDLG *fd, void *mp1, void *mp2)
{
  // mp1 packs two values: 0x00050012 means code 5 from control 0x12. mp2 is the list itself.
  ULONG      code = (ULONG)(uintptr_t)mp1 >> 16;
  USHORT     id   = (USHORT)((uintptr_t)mp1 & 0xFFFF);
  OVSELITEM *it   = ovwFdCurrent((OVSELIST *)mp2);

  ENTER();
  TRACES(70, "code:%u id:0x%4.4x\n", (unsigned)code, (unsigned)id);
  // An empty list or another control's notification is ignored.
  if (it == nullptr || (id != OVFD_ID_DIRS && id != OVFD_ID_FILES))
  {
    VRETURN();
  }
  if (code == OVW_CN_LISTFOCUS || code == OVW_LN_CHANGED)
  {
    // Moving through the files copies the name into the field. Merely getting the focus does not,
    // so a typed name survives until the cursor moves.
    if (code == OVW_LN_CHANGED && id == OVFD_ID_FILES && it->text != nullptr)
    {
      OvCopy(fd->fName, it->text, OVFD_NAME_SIZE);
      ovwFdRedraw(hwnd, OVFD_ID_NAME);
    }
    if (it->desc != nullptr)
    {
      (void)ovwPostMsg(OVW_DESKTOP, WM_SETFOOTER, it->desc, NULL);
    }
    VRETURN();
  }
  const char *text = (it->text != nullptr) ? it->text : "";
  // Any other code counts as choosing the item.
  if (id == OVFD_ID_FILES)
  {
    if (strlen(fd->fPath) + strlen(text) <= OVFD_NAME_LIMIT - 1)
    {
      // A chosen file takes the same way as a typed name, so the same checks apply to both.
      OvCopy(fd->fName, text, OVFD_NAME_SIZE);
      (void)ovwFdNameEnter(hwnd, fd, ovwPv(OVFD_ID_FILES));
    }
    else
    {
      ovwFdMessage(hwnd, fd, " ERROR: Invalid file path ",
                   "Cannot select the higlighted filename!\n\nThe total length of the path plus "
                   "filename would exceed the system limit of %d characters.",
                   (int)OVFD_NAME_LIMIT);
    }
    VRETURN();
  }
  // Going up is exempt from the length check, because resolving ".." shortens the path.
  BOOL up = (strcmp(text, "..") == 0);
  if (!up && strlen(fd->fPath) + strlen(text) + 3 > OVFD_NAME_LIMIT - 1)
  {
    ovwFdMessage(hwnd, fd, " ERROR: Invalid directory path ",
                 "Cannot change to selected directory!\n\nThe total length of the path would "
                 "exceed the system limit of %d characters.", (int)OVFD_NAME_LIMIT);
    VRETURN();
  }
  size_t len = strlen(fd->fPath);
  // The entry is simply appended, so ".." in "/home/u/" gives "/home/u/.." until ovwFdNewPath
  // resolves it.
  snprintf(fd->fPath + len, OVFD_PATH_SIZE - len, "%s", text);
  (void)ovwPostMsg(hwnd, WM_FD_NEWPATH, NULL, NULL);
  VRETURN();
}

// --- procedures -----------------------------------------------------------------

ULONG ovwDefFileDlgProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  OVFILEDLG *fd = ovwFdRecord(hwnd);

  ENTER();
  // Without a record or its work data the frame behaves like a plain dialog.
  if (fd == nullptr || fd->work == nullptr)
  {
    RETURN(ovwDefDlgProc(hwnd, msg, mp1, mp2));
  }
  switch (msg)
  {
    case WM_INITDLG:
    {
      // The default handling runs first so that the focus is set before the listing starts.
      ULONG rc = ovwDefDlgProc(hwnd, msg, mp1, mp2);
      (void)ovwPostMsg(hwnd, WM_FD_NEWPATH, NULL, NULL);
      RETURN(rc);
    }
    case WM_FD_NEWPATH:
      ovwFdNewPath(hwnd, fd);
      RETURN(rc_ok);
    case WM_FD_NEWSPEC:
      ovwFdNewSpec(hwnd, fd);
      RETURN(rc_ok);
    case WM_FD_WILDCARD:
      // The name is replaced before the post, so ovwFdNewSpec already sees the wildcard.
      OvCopy(fd->fName, fd->work->wildcard, OVFD_NAME_SIZE);
      ovwFdFieldEnd(hwnd);
      (void)ovwPostMsg(hwnd, WM_FD_NEWSPEC, NULL, NULL);
      RETURN(rc_ok);
    case WM_FD_POPULATED:
      if (fd->fDefault[0] != 0)
      {
        OvCopy(fd->fName, fd->fDefault, OVFD_NAME_SIZE);
        // Used once: were it kept, every later change of directory would overwrite what the user
        // has typed.
        fd->fDefault[0] = 0;
        ovwFdRedraw(hwnd, OVFD_ID_NAME);
        (void)ovwSetFocus(ovwWindowFromID(hwnd, OVFD_ID_NAME));
      }
      RETURN(rc_ok);
    case WM_CONTROL:
      ovwFdListControl(hwnd, fd, mp1, mp2);
      RETURN(rc_ok);
    case WM_COMMAND:
      switch ((USHORT)((uintptr_t)mp1 & 0xFFFF))
      {
        case OVFD_ID_OK:
          // The answer is whatever fPath and fName hold at this moment; the wrappers join them
          // afterwards.
          RETURN(ovwDismissDlg(hwnd, OVW_DLG_OK));
        case OVFD_ID_MAKEDIR:
          ovwFdMakeDir(hwnd, fd);
          RETURN(rc_ok);
        default:
          break;
      }
      break;
    case WM_CHAR:
      // Enter is special only when mp1 says it comes from the name field; elsewhere the default
      // procedure dismisses the dialog.
      if ((uintptr_t)mp1 == OVFD_ID_NAME && (ULONG)(uintptr_t)mp2 == k_ENTER)
      {
        RETURN(ovwFdNameEnter(hwnd, fd, mp1));
      }
      break;
    default:
      break;
  }
  RETURN(ovwDefDlgProc(hwnd, msg, mp1, mp2));
}

ULONG ovwSfdControlWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  ENTER();
  if (msg != WM_CHAR)
  {
    RETURN(ovwDefWindowProc(hwnd, msg, mp1, mp2));
  }
  OVWHANDLE  frame = ovwQueryWindow(hwnd, OVW_QW_PARENT);
  OVFILEDLG *fd    = ovwFdRecord(frame);
  USHORT     id    = ovwQueryWindowUShort(hwnd, WINDOW_ID);
  ULONG      key   = (ULONG)(uintptr_t)mp2;
  // Without a record the flags count as 0, so the arrows follow the layout with a file list.
  ULONG      flags = (fd != nullptr) ? fd->flags : 0;
  // The Make Dir button is optional, so the arrow paths ask whether it exists.
  BOOL       make  = (ovwWindowFromID(frame, OVFD_ID_MAKEDIR) != 0);
  // 0 means that the key moves no focus.
  USHORT     to    = 0;

  switch (key)
  {
    case k_F2:
      // In the other controls F2 ends up in the generic window behaviour at the bottom.
      if (id == OVFD_ID_NAME)
      {
        (void)ovwPostMsg(frame, WM_FD_WILDCARD, NULL, NULL);
        RETURN(rc_ok);
      }
      break;
    case k_LEFT:
      switch (id)
      {
        case OVFD_ID_DRIVES: to = OVFD_ID_NAME; break;
        // ovwFdBuild creates no control with the id OVFD_ID_DRIVES, so without a Make Dir button
        // this finds no target and the focus stays.
        case OVFD_ID_DIRS:   to = make ? OVFD_ID_MAKEDIR : OVFD_ID_DRIVES; break;
        case OVFD_ID_FILES:
        case OVFD_ID_OK:     to = OVFD_ID_DIRS; break;
        default: break;
      }
      break;
    case k_RIGHT:
      switch (id)
      {
        case OVFD_ID_FILES:
        case OVFD_ID_OK:     to = OVFD_ID_NAME; break;
        // When a directory is being chosen, RIGHT skips the file list and goes to OK.
        case OVFD_ID_DIRS:   to = (flags & OVFD_SELECT_DIR) ? OVFD_ID_OK : OVFD_ID_FILES; break;
        case OVFD_ID_DRIVES: to = make ? OVFD_ID_MAKEDIR : OVFD_ID_DIRS; break;
        default: break;
      }
      break;
    case k_DOWN:
      if (id == OVFD_ID_OK)
      {
        to = (flags & OVFD_SELECT_DIR) ? OVFD_ID_DIRS : OVFD_ID_FILES;
      }
      break;
    default:
      // Keys not named above skip the focus logic.
      RETURN(ovwDefWindowProc(hwnd, msg, mp1, mp2));
  }
  OVWHANDLE target = (to != 0) ? ovwWindowFromID(frame, to) : 0;
  if (target != 0)
  {
    (void)ovwSetFocus(target);
    RETURN(rc_ok);
  }
  // An arrow without a target, such as LEFT in the name field, is still passed on and not
  // swallowed.
  if (key == k_LEFT || key == k_RIGHT || key == k_DOWN)
  {
    RETURN(ovwDefDlgProc(hwnd, msg, mp1, mp2));
  }
  RETURN(ovwDefWindowProc(hwnd, msg, mp1, mp2));
}

// --- building the dialog ----------------------------------------------------------

// A control of the dialog; setup carries the title and class data.
static OVWHANDLE ovwFdControl(OVWHANDLE frame, ULONG wclass, USHORT id, int16_t row, int16_t col,
                              int16_t rows, int16_t cols, ULONG style, ULONG helpid,
                              OVWINDOW *setup, OVWINPROC proc, const BYTE *colors = nullptr,
                              char *footer = nullptr)
{
  // setup is both input and output: the caller's title and class data are saved here because the
  // setup call below overwrites them.
  OVWINDOW s = *setup;
  // Zeros stand in when the caller passes no colours.
  BYTE     c[4] = {0, 0, 0, 0};
  if (colors != nullptr)
  {
    memcpy(c, colors, sizeof(c));
  }
  ovwSetupWindowData(row, col, rows, cols, style, helpid, ' ', ' ', c[0], c[1], 0, 0, c[2], c[3],
                     (s.title != nullptr) ? s.title : "", (footer != nullptr) ? footer : "", setup);
  // ovwSetupWindowData clears the class data the caller filled in.
  memcpy(&setup->canvas, &s.canvas, sizeof(OVWINDOW) - offsetof(OVWINDOW, canvas));
  OVWHANDLE h = ovwCreateWindow(frame, wclass, frame, OVW_TOPWINDOW, setup, proc);
  // The id is set after creation, so ovwWindowFromID can find the control only from here on.
  if (h != 0)
  {
    (void)ovwSetWindowUShort(h, WINDOW_ID, id);
  }
  return h;
}

static BOOL ovwFdHasWidgets(const OVWIDGETGROUP *group)
{
  return (group != nullptr && group->count != 0 && group->widgets != nullptr) ? TRUE : FALSE;
}

// Creates the frame and its controls; the frame, 0 when memory runs out.
static OVWHANDLE ovwFdBuild(OVWHANDLE parent, OVFILEDLG *fd)
{
  OVRECT   pc;
  OVWINDOW setup;
  BOOL     moveable = (fd->flags & OVFD_MOVEABLE) ? TRUE : FALSE;
  BOOL     makeDir  = (fd->flags & OVFD_MAKEDIR) ? TRUE : FALSE;
  ULONG    help     = ovwFdHelp(fd);

  ENTER();
  if (!ovwQueryWindowPos(parent, FALSE, &pc))
  {
    RETPTR((OVWHANDLE)0);
  }
  int16_t L = pc.left, T = pc.top, R = pc.right, B = pc.bottom;
  // Rows the caller's widgets need, 0 when there are none.
  int16_t g = ovwFdHasWidgets(fd->group) ? ovwWidgetSize(fd->group, 0, NULL) : 0;
  int16_t lead = 0;
  int16_t s    = 0;
  if (g != 0)
  {
    // A blank row above the widgets is spent only if more than 20 rows remain beside them.
    lead = (B - g > 20) ? 1 : 0;
    // Every row below is counted from s, so the standard controls move down together to make room
    // for the widgets.
    s    = (int16_t)(g + lead);
  }
  // At most 98 columns, centred: a parent from 0 to 119 gives width 98 and left 10, one from 0 to
  // 79 gives width 79 and left 0.
  int16_t w    = (int16_t)((R - L < 98) ? R - L : 98);
  int16_t left = (int16_t)((R - L - w) / 2);
  // The dialog is clipped to the desktop's client area: a row above it
  // would take the dialog's own title line out of sight.
  int16_t top  = T;
  // A tall parent keeps some rows free, a low one is filled: rows 1 to 49 give height 46, rows 1
  // to 24 give 24.
  int16_t h    = (int16_t)((B >= 30) ? B - T - 2 : B - T + 1);
  TRACES(70, "parent %d,%d-%d,%d: dialog at %d,%d size %d x %d, widget rows %d\n", L, T, R, B,
         left, top, w, h, g);

  ULONG style = TITLEBORDER | SIDEBORDERS | FOOTRBORDER | BORDERLINES | VISIBLE | DISABLED |
                SAVEBITS | CASTSHADOW | SYNCPAINT | CLOSEMARK | (moveable ? MOVEABLE : 0);
  const char *title = (fd->title != nullptr) ? fd->title : "";
  ovwSetupWindowData((int16_t)(top - T), left, h, w, style, help, ' ', ' ', 0, 0, 0, 0, 0, 0,
                     title, moveable ? ovwFdFooter : "", &setup);
  // The first matching flag wins: files, then name, then directories for a directory selection,
  // else the name field. ovwCreateDlg looks this id up to set the first focus.
  setup.focusId = (fd->flags & OVFD_FOCUS_FILES) ? OVFD_ID_FILES
                : (fd->flags & OVFD_FOCUS_NAME) ? OVFD_ID_NAME
                : (fd->flags & OVFD_SELECT_DIR) ? OVFD_ID_DIRS : OVFD_ID_NAME;
  // Created without a procedure; ovwCreateDlg installs the dialog's own later.
  OVWHANDLE frame = ovwCreateWindow(parent, OVW_CANVAS, 0, OVW_TOPWINDOW, &setup, NULL);
  if (frame == 0)
  {
    RETPTR((OVWHANDLE)0);
  }
  (void)ovwSetWindowUShort(frame, WINDOW_ID, OVFD_ID_FRAME);

  OVWINDOW c = {};
  if (g != 0)
  {
    (void)ovwCreateWidgets(frame, fd->group, lead, 1);
    if (ovwFdSeparator[0] == 0)
    {
      // Filled on first use and then kept. The last byte stays 0 and ends the text after 127
      // characters.
      memset(ovwFdSeparator, 0xC4, sizeof(ovwFdSeparator) - 1);
    }
    c = {};
    c.stline.text = ovwFdSeparator;
    (void)ovwFdControl(frame, OVW_STLINE, 0, s, 0, 1, w,
                       LEFTJUSTIFY | VISIBLE | DISABLED | HFOLLOW | SYNCPAINT, help, &c, NULL);
  }

  // The setup record is emptied before each control, so class data of the previous one does not
  // carry over.
  c = {};
  c.title        = (char *)"Filename or wildcard";
  // The field edits the record's buffer directly, so whatever is typed is in fName without a copy
  // step.
  c.ef.buf       = fd->fName;
  c.ef.maxLength = (int16_t)(OVFD_NAME_SIZE - 1);  // the buffer keeps its terminator
  // Halving and doubling makes the width odd: at w 98 it is 83 beside the Make Dir button and 95
  // without it.
  int16_t nameWidth = (int16_t)(makeDir ? (w - 16) / 2 * 2 + 1 : (w - 4) / 2 * 2 + 1);
  OVWHANDLE name = ovwFdControl(frame, OVW_ENTRYFIELD, OVFD_ID_NAME, (int16_t)(s + 1), 0, 2,
                                nameWidth,
                                TITLEBORDER | SIDEBORDERS | BORDERLINES | BRACKETSIDE |
                                  LEFTJUSTIFY | BORDERTEXTONLY | FOCUS_PAINT | VISIBLE | SYNCPAINT |
                                  DLGFIELD | (moveable ? HSIZE_HALF : 0),
                                help, &c, ovwSfdControlWinProc);

  ULONG btn = SIDEBORDERS | BORDERLINES | FOCUS_PAINT | VISIBLE | SYNCPAINT |
              (moveable ? HMOVE_FULL : 0);
  if (makeDir)
  {
    c = {};
    c.bt.text = (char *)"Make Dir";
    (void)ovwFdControl(frame, OVW_BUTTON, OVFD_ID_MAKEDIR, (int16_t)(s + 2), (int16_t)(w - 13), 1,
                       10, btn | DISMISS, help, &c, ovwSfdControlWinProc);
  }
  c = {};
  c.bt.text = (char *)" OK ";
  OVWHANDLE ok = ovwFdControl(frame, OVW_BUTTON, OVFD_ID_OK, (int16_t)(s + 4), (int16_t)(w - 23),
                              1, 8, btn, help, &c, ovwSfdControlWinProc);
  c = {};
  c.bt.text = (char *)"Cancel";
  OVWHANDLE cancel = ovwFdControl(frame, OVW_BUTTON, OVFD_ID_CANCEL, (int16_t)(s + 4),
                                  (int16_t)(w - 13), 1, 10, btn, help, &c, ovwSfdControlWinProc);
  c = {};
  // Points at the live path, so a redraw is enough after the directory changes.
  c.stline.text = fd->fPath;
  (void)ovwFdControl(frame, OVW_STLINE, OVFD_ID_PATH, (int16_t)(s + 4), 2, 1, (int16_t)(w - 25),
                     LEFTJUSTIFY | VISIBLE | DISABLED | SYNCPAINT | (moveable ? HFOLLOW : 0), help,
                     &c, NULL);

  static const BYTE listColors[4] = {111, 129, 127, 128};
  ULONG   ls   = TITLEBORDER | SIDEBORDERS | FOOTRBORDER | BORDERLINES | LEFTJUSTIFY | VISIBLE |
                 HSIZE_HALF | VFOLLOW | SYNCPAINT | COUNTFOOTER;
  // The lists start at row s + 5 and take what the rows above and the frame leave: height 46
  // without widgets gives 39.
  int16_t lh   = (int16_t)(h - s - 7);
  // Directories get two fifths of the width, files the rest less 2: at w 98 that is 39 and 57.
  int16_t d    = (int16_t)((2 * w) / 5);
  c = {};
  c.title = (char *)" Directories ";
  // The footer buffer lies in the work record, which therefore has to outlive this window.
  OVWHANDLE dirs = ovwFdControl(frame, OVW_LISTBOX, OVFD_ID_DIRS, (int16_t)(s + 5), 0, lh, d, ls,
                                help, &c, ovwSfdControlWinProc, listColors, fd->work->dirFooter);
  c = {};
  c.title = (char *)" Files ";
  OVWHANDLE files = ovwFdControl(frame, OVW_LISTBOX, OVFD_ID_FILES, (int16_t)(s + 5), d, lh,
                                 (int16_t)(w - d - 2), ls | HMOVE_HALF | CLICKSELECT, help, &c,
                                 ovwSfdControlWinProc, listColors, fd->work->fileFooter);
  // These five are required, and destroying the frame also removes those already made. The path
  // line and the Make Dir button may be missing without failing the dialog.
  if (name == 0 || ok == 0 || cancel == 0 || dirs == 0 || files == 0)
  {
    (void)ovwDestroyWindow(frame);
    RETPTR((OVWHANDLE)0);
  }
  RETPTR(frame);
}

BOOL ovwStdFileDialog(OVWHANDLE parent, OVFILEDLG *fd)
{
  ENTER();
  // The desktop must exist first, since the dialog and its messages are built on it.
  if (fd == nullptr || ovwa->desktop == 0 || ovwHandle2Base(OVW_DESKTOP) == NULL)
  {
    BRETURN(FALSE);
  }
  OVFDWORK *wk = (OVFDWORK *)OvAllocMemory(1, sizeof(OVFDWORK));
  if (wk == nullptr)
  {
    BRETURN(FALSE);
  }
  fd->work = wk;
  // A wildcard given as the name filters the first listing; a plain name such as "a.txt" starts
  // with "*".
  OvCopy(wk->wildcard, ovwFdHasWildcard(fd->fName) ? fd->fName : "*", OVFD_NAME_SIZE);
  OVWHANDLE frame = ovwFdBuild(parent, fd);
  if (frame == 0)
  {
    // The record belongs to the caller and must not keep a pointer to freed memory.
    fd->work = nullptr;
    OvFreeMemory(wk);
    BRETURN(FALSE);
  }
  fd->result = ovwDlgBox(parent, parent, ovwDefFileDlgProc, frame, fd);
  TRACES(30, "result:%u name:'%s' path:'%s'\n", (unsigned)fd->result, fd->fName, fd->fPath);
  // Freed after ovwDlgBox has destroyed the frame, so no control shows these lists any more.
  ovwFdFreeList(&wk->dirList);
  if (fd->flags & OVFD_KEEP_FILES)
  {
    // Ownership passes to the caller here; clearing the work pointer keeps the free below from
    // touching the list.
    fd->fileList = wk->fileList;
    wk->fileList = nullptr;
  }
  ovwFdFreeList(&wk->fileList);
  fd->work = nullptr;
  OvFreeMemory(wk);
  BRETURN((fd->result != OVW_DLG_CANCEL) ? TRUE : FALSE);
}

// --- wrappers -----------------------------------------------------------------------

// The start directory: the argument (a bare drive name gets "/"), else the
// directory this wrapper ended in last time.
static void ovwFdStartPath(char *fPath, const char *arg, const char *remembered)
{
  if (arg != nullptr && arg[0] != 0)
  {
    OvCopy(fPath, arg, OVFD_PATH_SIZE);
    if (strlen(fPath) == 2 && fPath[1] == ':')
    {
      strcat(fPath, "/");
    }
  }
  else
  {
    OvCopy(fPath, remembered, OVFD_PATH_SIZE);
  }
}

static BOOL ovwFdFileWrapper(const char *fName, const char *fPath, const char *fDefault,
                             ULONG helpId, OVWIDGETGROUP *group, const char *title, char *out,
                             ULONG flags, ULONG defHelp, const char *defTitle, char *remembered)
{
  ENTER();
  if (out == nullptr)
  {
    BRETURN(FALSE);
  }
  // The test of fPath below counts on this memory starting out as zeros.
  OVFILEDLG *fd = (OVFILEDLG *)OvAllocMemory(1, sizeof(OVFILEDLG));
  if (fd == nullptr)
  {
    BRETURN(FALSE);
  }
  fd->defHelpId = defHelp;
  if (fDefault != nullptr && fDefault[0] != 0)
  {
    // Splits the default into name and directory: for "/tmp/a.txt" dir is 5, and the copy size 6
    // leaves "/tmp/" with its terminator. Without a directory, size 1 leaves the path empty.
    const char *base = OvGetBaseName(fDefault);
    size_t      dir  = (size_t)(base - fDefault);
    OvCopy(fd->fDefault, base, OVFD_NAME_SIZE);
    OvCopy(fd->fPath, fDefault, (int)((dir < OVFD_PATH_SIZE) ? dir + 1 : OVFD_PATH_SIZE));
  }
  // The path argument counts only when the default name brought no directory of its own.
  if (fd->fPath[0] == 0)
  {
    ovwFdStartPath(fd->fPath, fPath, remembered);
  }
  OvCopy(fd->fName, (fName != nullptr) ? fName : "", OVFD_NAME_SIZE);
  fd->helpid = helpId;
  fd->group  = group;
  fd->title  = (title != nullptr && title[0] != 0) ? title : defTitle;
  fd->flags  = flags;

  BOOL ok = ovwStdFileDialog(OVW_DESKTOP, fd);
  if (ok)
  {
    (void)OvRepl(fd->fName, '\\', '/');
    // A typed absolute name stands alone, otherwise the dialog's directory goes in front. On
    // Cancel, out and the remembered directory stay as they were.
    snprintf(out, OVFD_RESULT_SIZE, "%s%s", ovwFdAbsolute(fd->fName) ? "" : fd->fPath, fd->fName);
    OvCopy(remembered, fd->fPath, OVW_FD_PATH_SIZE);
    TRACES(30, "chosen: '%s'\n", out);
  }
  // Freed last, because out and remembered are copied from it.
  OvFreeMemory(fd);
  BRETURN(ok);
}

BOOL ovwOpenFileDialog(const char *fName, const char *fPath, const char *fDefault, ULONG helpId,
                       OVWIDGETGROUP *group, const char *title, char *out)
{
  // Opening and saving remember their directories separately, so one does not move the start of
  // the other.
  return ovwFdFileWrapper(fName, fPath, fDefault, helpId, group, title, out, OVFD_OPEN_FLAGS,
                          OVFD_HELP_OPEN, "File Open", ovwFdOpenPath);
}

BOOL ovwSaveAsFileDialog(const char *fName, const char *fPath, const char *fDefault,
                         ULONG helpId, OVWIDGETGROUP *group, const char *title, char *out)
{
  return ovwFdFileWrapper(fName, fPath, fDefault, helpId, group, title, out, OVFD_SAVEAS_FLAGS,
                          OVFD_HELP_SAVEAS, "File Save as", ovwFdSavePath);
}

BOOL ovwSelDirFileDialog(const char *fPath, ULONG helpId, OVWIDGETGROUP *group, const char *title,
                         char *out, ULONG extraFlags)
{
  ENTER();
  if (out == nullptr)
  {
    BRETURN(FALSE);
  }
  OVFILEDLG *fd = (OVFILEDLG *)OvAllocMemory(1, sizeof(OVFILEDLG));
  if (fd == nullptr)
  {
    BRETURN(FALSE);
  }
  fd->defHelpId = OVFD_HELP_SELDIR;
  ovwFdStartPath(fd->fPath, fPath, ovwFdDirPath);
  fd->helpid = helpId;
  fd->group  = group;
  fd->title  = (title != nullptr && title[0] != 0) ? title : "Select destination Directory";
  // The caller can add flags to the standard set but not remove any.
  fd->flags  = OVFD_SELDIR_FLAGS | extraFlags;
  BOOL ok = ovwStdFileDialog(OVW_DESKTOP, fd);
  if (ok)
  {
    // Only the directory is returned; text left in the name field plays no part.
    OvCopy(out, fd->fPath, OVFD_RESULT_SIZE);
    OvCopy(ovwFdDirPath, fd->fPath, OVW_FD_PATH_SIZE);
  }
  OvFreeMemory(fd);
  BRETURN(ok);
}
