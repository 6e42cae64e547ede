// Operating-system commands: the trusted-word check, the shell run with the
// output captured through a pipe, and the printing of that output.
//
// The output is never parked in a file: a fixed name in a shared temporary
// folder could be a planted link, and the program usually runs as root.
#include "lib/extcmd.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lib/abort.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/stdcmd.h"
#include "lib/trace.h"
#include "lib/window/ovwindow.h"

const char ovcTrustedExternals[] =
  " LS LL CD RM CHMOD CAT CLEAR CP SU MV DU DF WGET UNZIP ZIP  MOUNT UMOUNT LSBLK ";

static constexpr int OVC_WORD_SIZE = 31;         // first word: at most 30 characters

// Receives the child's output as it arrives.
typedef void (*OVC_SINK)(const char *data, size_t length, void *context);

// Starts "/bin/sh -c command" with standard output and error on one pipe;
// with input wanted, standard input is another pipe, else it is inherited.
// 0 with the process and the descriptors, else a result code.
static ULONG ovcSpawn(const char *command, BOOL wantInput, pid_t *pid, int *inFd, int *outFd)
{
  int outPipe[2];
  int inPipe[2] = {-1, -1};

  ENTER();
  if (pipe2(outPipe, O_CLOEXEC) != 0)
  {
    RETURN(RC_SYSTEM_ERROR);
  }
  if (wantInput && pipe2(inPipe, O_CLOEXEC) != 0)
  {
    close(outPipe[0]);
    close(outPipe[1]);
    RETURN(rc_failed);
  }
  *pid = fork();
  if (*pid < 0)
  {
    close(outPipe[0]);
    close(outPipe[1]);
    if (wantInput)
    {
      close(inPipe[0]);
      close(inPipe[1]);
    }
    RETURN(RC_SYSTEM_ERROR);
  }
  if (*pid == 0)
  {
    // Ignored signals stay ignored across exec; the command gets the defaults.
    signal(SIGPIPE, SIG_DFL);
    if (wantInput)
    {
      dup2(inPipe[0], STDIN_FILENO);
    }
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(outPipe[1], STDERR_FILENO);
    execl("/bin/sh", "sh", "-c", command, (char *)nullptr);
    _exit(127);
  }
  close(outPipe[1]);
  *outFd = outPipe[0];
  *inFd  = -1;
  if (wantInput)
  {
    close(inPipe[0]);
    *inFd = inPipe[1];
    fcntl(*inFd, F_SETFL, fcntl(*inFd, F_GETFL) | O_NONBLOCK);
  }
  RETURN(0);
}

// Feeds the input and drains the output at the same time, so a command that
// writes much before it has read all of its input cannot block either side;
// then waits for the process.  Returns its wait status.
static ULONG ovcPump(pid_t pid, int inFd, const char *input, size_t inLength, int outFd,
                     OVC_SINK sink, void *context)
{
  char             chunk[16384];
  size_t           fed = 0;
  int              status = 0;
  struct sigaction ignore = {}, previous = {};

  ENTER();
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);        // a command that stops reading is no crash
  if (inFd >= 0 && inLength == 0)
  {
    close(inFd);
    inFd = -1;
  }
  while (outFd >= 0)
  {
    struct pollfd fds[2];
    nfds_t        n = 0;

    fds[n].fd = outFd;
    fds[n].events = POLLIN;
    n++;
    if (inFd >= 0)
    {
      fds[n].fd = inFd;
      fds[n].events = POLLOUT;
      n++;
    }
    if (poll(fds, n, -1) < 0)
    {
      if (errno == EINTR)
      {
        continue;
      }
      break;
    }
    if (n == 2 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP)))
    {
      ssize_t w = write(inFd, input + fed, inLength - fed);
      if (w > 0)
      {
        fed += (size_t)w;
      }
      if ((w < 0 && errno != EAGAIN && errno != EINTR) || fed == inLength)
      {
        close(inFd);                             // all given, or nobody reads any more
        inFd = -1;
      }
    }
    if (fds[0].revents & (POLLIN | POLLERR | POLLHUP))
    {
      ssize_t r = read(outFd, chunk, sizeof(chunk));
      if (r > 0)
      {
        sink(chunk, (size_t)r, context);
      }
      else if (r == 0 || (errno != EINTR && errno != EAGAIN))
      {
        close(outFd);
        outFd = -1;
      }
    }
  }
  if (inFd >= 0)
  {
    close(inFd);
  }
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
  {
  }
  sigaction(SIGPIPE, &previous, nullptr);
  RETURN((ULONG)status & 0xFFFF);
}

// --------------------------------------------------------- printed output

struct OVC_LINES
{
  char  line[OVC_LINE_SIZE];
  ULONG used;
  BOOL  stopped;                                  // aborted: the rest is drained unseen
};

// One piece as a line reader of 511 characters would have returned it.
static void ovcPrintPiece(OVC_LINES *lines)
{
  char text[OVC_LINE_SIZE * 8];
  int  n = 0;

  lines->line[lines->used] = 0;
  lines->used = 0;
  if (strstr(lines->line, "0K .") != nullptr && strstr(lines->line, "% ") != nullptr)
  {
    return;                                       // download progress
  }
  for (const char *s = lines->line; *s != 0; s++)
  {
    if (*s == '\t')
    {
      memset(text + n, ' ', 8);
      n += 8;
    }
    else
    {
      text[n++] = *s;
    }
  }
  text[n] = 0;
  OvPrint("%s", text);
  if (OvAbort())
  {
    lines->stopped = TRUE;
  }
}

static void ovcLineSink(const char *data, size_t length, void *context)
{
  OVC_LINES *lines = (OVC_LINES *)context;

  for (size_t i = 0; i < length && !lines->stopped; i++)
  {
    lines->line[lines->used++] = data[i];
    if (data[i] == '\n' || lines->used == OVC_LINE_SIZE - 1)
    {
      ovcPrintPiece(lines);
    }
  }
}

ULONG OvExternalCommand(const char *command)
{
  char      word[OVC_WORD_SIZE + 2];
  int       n = 0;
  ULONG     rc;
  pid_t     pid;
  int       inFd, outFd;
  OVC_LINES lines = {};

  ENTER();
  TRACES(30, "command: '%s'\n", command);
  while (*command == ' ')
  {
    command++;
  }
  word[n++] = ' ';
  for (const char *s = command; *s != 0 && *s != ' ' && n <= OVC_WORD_SIZE - 1; s++)
  {
    char c = *s;
    word[n++] = (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
  }
  word[n++] = ' ';
  word[n] = 0;

  if (!OvBatchMode() && strstr(ovcTrustedExternals, word) == nullptr)
  {
    word[n - 1] = 0;
    if (!OvConfirm(900600,
                   "%s%s%s is not a trusted command!\nIt could be an incorrectly typed internal "
                   "command ...\n\nAre you sure you want to have :\n\n%s%s%s\n\nexecuted as an "
                   "external command ? [Y/N] : ",
                   ansi[12], word + 1, ansi[OV_ANSI_RESET], ansi[10], command,
                   ansi[OV_ANSI_RESET]))
    {
      RETURN(0);
    }
  }
  rc = ovcSpawn(command, FALSE, &pid, &inFd, &outFd);
  if (rc == 0)
  {
    rc = ovcPump(pid, -1, nullptr, 0, outFd, ovcLineSink, &lines);
    if (lines.used != 0 && !lines.stopped)
    {
      ovcPrintPiece(&lines);                      // a last line without line end
    }
  }
  if (ovwIsWindow(OVW_DESKTOP))
  {
    ovwInvalidateAll();                           // the command may have drawn on the terminal
  }
  TRACES(70, "Command executed: '%s'   rc: %u\n", command, rc);
  if (rc == 126 || rc == 127 || rc == 0x7F00)
  {
    rc = rc_not_a_cmd;
  }
  RETURN(rc);
}

// ------------------------------------------------------- captured output

struct OVC_CAPTURE
{
  char  *text;
  size_t used;
  size_t size;
  BOOL   failed;                                  // out of memory: no text at all
};

static void ovcCaptureSink(const char *data, size_t length, void *context)
{
  OVC_CAPTURE *cap = (OVC_CAPTURE *)context;

  if (cap->failed || cap->used >= OVC_CAPTURE_LIMIT)
  {
    return;                                       // drained, not kept
  }
  if (length > OVC_CAPTURE_LIMIT - cap->used)
  {
    length = OVC_CAPTURE_LIMIT - cap->used;
  }
  if (cap->used + length + 1 > cap->size)
  {
    size_t size = cap->size ? cap->size : 4096;
    while (size < cap->used + length + 1)
    {
      size *= 2;
    }
    if (size > OVC_CAPTURE_LIMIT + 1)
    {
      size = OVC_CAPTURE_LIMIT + 1;
    }
    char *grown = (char *)OvAllocMemory(1, size);
    if (grown == nullptr)
    {
      OvFreeMemory(cap->text);
      cap->text = nullptr;
      cap->failed = TRUE;
      return;
    }
    if (cap->text != nullptr)
    {
      memcpy(grown, cap->text, cap->used);
      OvFreeMemory(cap->text);
    }
    cap->text = grown;
    cap->size = size;
  }
  memcpy(cap->text + cap->used, data, length);
  cap->used += length;
}

static void ovcDiscardSink(const char *, size_t, void *)
{
}

ULONG ovcExecRedirectIO(const char *command, const char *input, char **output)
{
  ULONG       rc;
  pid_t       pid;
  int         inFd, outFd;
  OVC_CAPTURE cap = {};

  ENTER();
  if (output != nullptr)
  {
    *output = nullptr;
  }
  rc = ovcSpawn(command, input != nullptr, &pid, &inFd, &outFd);
  if (rc == 0)
  {
    rc = ovcPump(pid, inFd, input, input ? strlen(input) : 0, outFd,
                 output ? ovcCaptureSink : ovcDiscardSink, &cap);
    if (output != nullptr && !cap.failed)
    {
      if (cap.text == nullptr)
      {
        cap.text = (char *)OvAllocMemory(1, 1);  // no output is an empty text
      }
      *output = cap.text;                         // zero-filled: terminated already
    }
  }
  TRACES(70, "Command executed: '%s'   rc: %u\n", command, rc);
  RETURN(rc);
}
