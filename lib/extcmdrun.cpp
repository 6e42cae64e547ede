// The shell run of operating-system commands on POSIX: "/bin/sh -c" with
// its output on a pipe, fed and drained at the same time.
#include "lib/extcmd.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lib/print.h"
#include "lib/trace.h"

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
  // The command writes its own output only through the pipe, but it may
  // ask on the inherited input: the program's text must show first, and
  // a child must not carry a copy of the buffer.
  OvPrintFlush();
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

ULONG ovcRunShell(const char *command, const char *input, OVC_SINK sink, void *context,
                  ULONG *status)
{
  pid_t pid;
  int   inFd, outFd;
  ULONG rc = ovcSpawn(command, input != nullptr, &pid, &inFd, &outFd);

  if (rc == 0)
  {
    *status = ovcPump(pid, inFd, input, input ? strlen(input) : 0, outFd, sink, context);
  }
  return rc;
}
