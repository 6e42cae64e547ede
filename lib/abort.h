// Abort polling, confirmation questions, messages and prompts.  In line
// mode they print and read the keyboard; with the desktop window up they
// show the window system's boxes and print only to the log (unless -p).
#pragma once

#include "lib/ovtypes.h"

struct OVWIDGETGROUP;                    // the window system's widget groups, opaque here

extern BYTE ovk_Abort;          // pending abort, sticky until OvCancelAbort
extern BOOL ovkThread;          // OvAbort polls the keyboard only when claimed

constexpr int OV_TITLE_SIZE = 80;
extern char ovConfirmTitle[OV_TITLE_SIZE];
extern char ovMsgWarnTitle[OV_TITLE_SIZE];
extern char ovMsgPromTitle[OV_TITLE_SIZE];

constexpr ULONG OV_QUESTION_SIZE = 1024;   // questions and messages
constexpr ULONG OV_PROMPT_SIZE   = 512;

BOOL OvClaimKeyboard();          // returns the previous claim
void OvCancelAbort();
void OvSetPendingAbort();
BOOL OvAbort();

// Batch mode, besides the -b switch and the current command's -B option:
// the application's own batch setting, which the library cannot see.
void OvSetBatchMode(BOOL batch);
BOOL OvBatchMode();

BOOL OvConfirm(ULONG helpid, const char *fmt, ...) __attribute__((format(gnu_printf, 2, 3)));
BOOL OvwConfirm(ULONG helpid, OVWIDGETGROUP *widgets, const char *fmt, ...)
  __attribute__((format(gnu_printf, 3, 4)));
BOOL OvConfirmWidgets(ULONG helpid, OVWIDGETGROUP *widgets, char *text);
// As OvConfirm, but in line mode Enter alone answers No: for a question
// whose Yes runs something the user may not have meant.
BOOL OvConfirmNoByDefault(ULONG helpid, const char *fmt, ...) __attribute__((format(gnu_printf, 2, 3)));

BOOL OvMessage(BOOL wait, ULONG helpid, const char *fmt, ...) __attribute__((format(gnu_printf, 3, 4)));
BOOL OvNamedMessage(BOOL wait, ULONG helpid, const char *title, const char *fmt, ...)
  __attribute__((format(gnu_printf, 4, 5)));
BOOL OvwNamedMessage(BOOL wait, ULONG helpid, OVWIDGETGROUP *widgets, const char *title,
                     const char *fmt, ...) __attribute__((format(gnu_printf, 5, 6)));
BOOL OvMessageWidgets(BOOL wait, ULONG helpid, OVWIDGETGROUP *widgets, const char *title,
                      char *text);

// TRUE when the buffer holds a non-empty answer; it holds the default on entry.
BOOL OvPrompt(ULONG helpid, ULONG length, char *buffer, const char *fmt, ...)
  __attribute__((format(gnu_printf, 4, 5)));

void OvSetAppWindowTitle(const char *title);
