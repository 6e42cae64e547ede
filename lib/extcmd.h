// Running operating-system commands with their output captured: the
// fallback of the dispatcher for words no handler knows, and the
// redirection the clipboard tools run through.
#pragma once

#include "lib/ovtypes.h"

// Trusted first words, each enclosed in blanks, upper case.
extern const char ovcTrustedExternals[];

constexpr ULONG OVC_CAPTURE_LIMIT = 0x100000;   // captured output is cut at 1 MiB
constexpr ULONG OVC_LINE_SIZE     = 512;        // printed output is read 511 characters at a time

// Runs the command line through the shell; its output (standard output and
// error together) is printed line by line.  A first word outside the
// trusted list asks first unless batch mode is on (OvExternalConfirm).
// Result: the command's exit status, 128 plus the signal number when a
// signal ended it, 1041 for a program that cannot be run, 0xFFFF when no
// process could be started.
ULONG OvExternalCommand(const char *command);

// The question for a first word outside the trusted list (none in batch
// mode): 0 to run it, 250 when the answer is No, Enter alone, Esc or Ctrl-C.
ULONG OvExternalConfirm(const char *command);

// OvExternalCommand without the question.
ULONG OvExternalRun(const char *command);

// How the last external command that ran ended, when not with status 0, so
// that the result is explained as an exit status and not as a Quarn code.
struct OVC_ENDED
{
  BOOL  valid;                  // a command ended with a non-zero status or a signal
  BOOL  bySignal;
  ULONG number;                 // the exit status or the signal number
};
void ovcForgetEnded();
BOOL ovcLastEnded(OVC_ENDED *ended);

// Runs the command through the shell with input (or NULL) as its standard
// input; with output not NULL *output receives the captured text (at most
// 1 MiB, zero-terminated, from OvAllocMemory; NULL when nothing could be
// captured).  Returns the shell's wait status, 218 when the input cannot be
// passed, 0xFFFF when no process could be started.
ULONG ovcExecRedirectIO(const char *command, const char *input, char **output);

// Receives the command's output as it arrives.
typedef void (*OVC_SINK)(const char *data, size_t length, void *context);

// Runs the command line through the system's shell, standard output and
// error together handed to the sink; with input not NULL that text is the
// command's standard input, else it inherits the program's.  0 with the
// wait status in *status (exit code n gives n * 256, 127 * 256 for a
// command the shell does not find), else the result code of the failed
// start.
ULONG ovcRunShell(const char *command, const char *input, OVC_SINK sink, void *context,
                  ULONG *status);
