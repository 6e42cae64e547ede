// File dialogs: File Open, File Save as and Select Directory.  All three
// fill one file-dialog record and run one common dialog: a name-or-wildcard
// field, a directory list and a file list, the current directory, OK and
// Cancel, optionally Make Dir and a group of the caller's widgets above.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"

struct OVSELIST;
struct OVWIDGETGROUP;

// Flags of OVFILEDLG.
constexpr ULONG OVFD_FOCUS_FILES = 0x01;     // focus on the file list, Enter needs an existing file
constexpr ULONG OVFD_SELECT_DIR  = 0x04;     // directory selection
constexpr ULONG OVFD_KEEP_FILES  = 0x08;     // the file list goes to the caller afterwards
constexpr ULONG OVFD_MOVEABLE    = 0x10;     // movable frame with the file-dialog footer
constexpr ULONG OVFD_MAKEDIR     = 0x20;     // the Make Dir button
constexpr ULONG OVFD_DRIVELIST   = 0x40;     // Windows drive list from the volume cache
constexpr ULONG OVFD_FOCUS_NAME  = 0x80;     // focus on the name field, also for a directory

constexpr ULONG OVFD_OPEN_FLAGS   = 0x11;
constexpr ULONG OVFD_SAVEAS_FLAGS = 0x32;
constexpr ULONG OVFD_SELDIR_FLAGS = 0x34;

constexpr ULONG OVFD_NAME_SIZE   = 512;
constexpr ULONG OVFD_PATH_SIZE   = 1024;
// Room the wrappers' callers give for the chosen full name, terminator included.
constexpr ULONG OVFD_RESULT_SIZE = 1536;
// Longest path plus name the dialog accepts.
constexpr ULONG OVFD_NAME_LIMIT  = 512;

// Default help ids: the File Open, Save as and Select Directory items of
// the standard controls' help.
constexpr ULONG OVFD_HELP_OPEN   = 900701;
constexpr ULONG OVFD_HELP_SAVEAS = 900702;
constexpr ULONG OVFD_HELP_SELDIR = 900703;

// Window ids of the dialog's controls (Cancel has the standard id 2).
constexpr USHORT OVFD_ID_FRAME   = 0xFF60;
constexpr USHORT OVFD_ID_NAME    = 0xFF61;
constexpr USHORT OVFD_ID_DRIVES  = 0xFF62;
constexpr USHORT OVFD_ID_MAKEDIR = 0xFF63;
constexpr USHORT OVFD_ID_PATH    = 0xFF64;
constexpr USHORT OVFD_ID_DIRS    = 0xFF65;
constexpr USHORT OVFD_ID_FILES   = 0xFF66;
constexpr USHORT OVFD_ID_OK      = 0xFF67;
constexpr USHORT OVFD_ID_CANCEL  = 2;

struct OVFDWORK;                               // working state while the dialog runs

struct OVFILEDLG
{
  ULONG          flags;                        // OVFD_...
  ULONG          result;                       // what ended the dialog, 2 = cancelled
  char           fName[OVFD_NAME_SIZE];        // name or wildcard (in and out)
  char           fPath[OVFD_PATH_SIZE];        // current directory ending in "/" (in and out)
  char           fResult[OVFD_PATH_SIZE];      // full name built by Enter in the name field
  char           fDefault[OVFD_NAME_SIZE];     // name shown once the first file list is there
  const char    *title;
  OVWIDGETGROUP *group;                        // optional widgets above the field
  ULONG          helpid;                       // 0: the default help id
  ULONG          defHelpId;
  OVSELIST      *fileList;                     // handed out with OVFD_KEEP_FILES
  OVFDWORK      *work;
};

// TRUE when the user accepted; out (OVFD_RESULT_SIZE bytes) gets fName when
// it is absolute, else the dialog's directory followed by fName.  fPath NULL
// or empty: the directory the same dialog ended in last time.
BOOL ovwOpenFileDialog(const char *fName, const char *fPath, const char *fDefault, ULONG helpId,
                       OVWIDGETGROUP *group, const char *title, char *out);
BOOL ovwSaveAsFileDialog(const char *fName, const char *fPath, const char *fDefault,
                         ULONG helpId, OVWIDGETGROUP *group, const char *title, char *out);
// TRUE when accepted; out gets the chosen directory, ending in "/".  The
// extra flags are added to the dialog's own (OVFD_FOCUS_NAME).
BOOL ovwSelDirFileDialog(const char *fPath, ULONG helpId, OVWIDGETGROUP *group, const char *title,
                         char *out, ULONG extraFlags = 0);

// Runs the dialog on a record the caller filled; TRUE unless cancelled
// (FALSE without a desktop or short of memory).
BOOL  ovwStdFileDialog(OVWHANDLE parent, OVFILEDLG *fd);
ULONG ovwDefFileDlgProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);
ULONG ovwSfdControlWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);

// Frees the cached drive-selection list of the Windows form (none elsewhere).
void  ovwFreeFileDlgVolumes();
