// What every dialog that builds a command shares: the work-level bracket,
// the bounded command buffer and the way a built command is run, the
// checks on file names and on texts pasted into a command, and small
// builders for the static widget tables.
#pragma once

#include <cstddef>

#include "lib/ovtypes.h"
#include "lib/window/widgetdlg.h"
#include "command/command.h"

constexpr USHORT QRN_DLG_BASEID = 810;        // window ids of widgets without their own

// A command under construction; once an append does not fit, the command is
// marked full and is never run.
struct QRNDLGCMD
{
  char text[QRN_CMD_SIZE];
  BOOL full;
};

void  qrnDlgCmdStart(QRNDLGCMD *c, const char *fmt, ...) __attribute__((format(gnu_printf, 2, 3)));
void  qrnDlgCmdAdd(QRNDLGCMD *c, const char *fmt, ...) __attribute__((format(gnu_printf, 2, 3)));

// Raises the work level; qrnDlgEnd lowers it and opens the menu at 0.
void  qrnDlgBegin();
void  qrnDlgEnd();

// Runs what the dialogs build; quiet runs without history, echo of status
// and output.  Tests put their own runner here to see the commands.
typedef ULONG (*QRNDLGRUNNER)(char *cmd, BOOL quiet);
extern QRNDLGRUNNER qrnDlgRunner;
ULONG qrnDlgRunDefault(char *cmd, BOOL quiet);

// Runs a built command (refused with a message when it did not fit).
ULONG qrnDlgRun(QRNDLGCMD *c, BOOL quiet = FALSE);

// TRUE when the name (backslashes made slashes in place) names a file:
// no wildcard, no trailing slash.
BOOL  qrnDlgNameIsFile(char *name);
// TRUE when text can be pasted into a command between quote characters
// (0: none): no quote character, no command separator and, while variables
// are resolved, no substitution marker (a "$" only when dollarOk).
BOOL  qrnDlgTextFits(const char *text, char quote, BOOL dollarOk);
// Shows why a text was refused (help id, what it was).
void  qrnDlgTextRefused(ULONG helpid, const char *what, const char *text);
// Copies in with a backslash before every quote character and, with
// doubleDollar, every "$" doubled; FALSE when it does not fit.
BOOL  qrnDlgEscape(const char *in, char quote, BOOL doubleDollar, char *out, size_t size);
// Copies in without leading and trailing blanks.
void  qrnDlgStrip(const char *in, char *out, size_t size);
BOOL  qrnDlgIsHex(char c);
BOOL  qrnDlgIsDigit(char c);

// A file dialog repeated until it gives a file name that fits a command:
// save with the Save-as form, else Open.  FALSE when cancelled; out gets
// the name (OVFD_RESULT_SIZE bytes).
struct QRNDLGFILE
{
  BOOL           save;
  const char    *wildcard;
  const char    *path;
  const char    *fdefault;
  ULONG          helpid;
  OVWIDGETGROUP *group;
  const char    *title;
  const char    *errTitle;      // NULL: " ERROR: Invalid filename "
  const char    *refusal;       // the text that says what was expected
};
BOOL  qrnDlgFileName(const QRNDLGFILE *f, char *out);

// Widget table builders (rows and columns inside the widget area).
// qrnWgBase clears *w and sets its place, class and style (always visible).
void  qrnWgBase(OVWIDGET *w, int16_t row, int16_t col, int16_t width, int16_t rows, ULONG wclass, ULONG style);
void  qrnWgCheck(OVWIDGET *w, int16_t row, int16_t col, int16_t width, const char *text, BOOL *value,
                 USHORT group = 0);
void  qrnWgRadio(OVWIDGET *w, int16_t row, int16_t col, int16_t width, const char *text, BOOL *value,
                 USHORT group);
void  qrnWgEntry(OVWIDGET *w, int16_t row, int16_t col, int16_t width, const char *title, char *buf,
                 int16_t length);
void  qrnWgStatic(OVWIDGET *w, int16_t row, int16_t col, int16_t width, const char *text);
void  qrnWgList(OVWIDGET *w, int16_t row, int16_t col, int16_t width, int16_t rows, const char *title,
                OVSELIST *list);
void  qrnWgButton(OVWIDGET *w, int16_t row, int16_t col, int16_t width, const char *text, USHORT id);
// Shows or hides a widget (hidden ones are not created).
void  qrnWgShow(OVWIDGET *w, BOOL show);
// Turns one radio of a group on and the others of that group off.
void  qrnWgSelect(OVWIDGET *widgets, USHORT count, USHORT index);
