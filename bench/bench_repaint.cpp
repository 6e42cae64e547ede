// Repainting 30 overlapping windows (titles, footers, side borders,
// shadows, client text) into a pseudo-terminal whose master side a second
// thread drains.  The screen sends only cells that differ from what the
// terminal shows: a repaint of an unchanged desktop must cost a cursor
// move and no cells, and a repaint with one changed title only that title.
#include "lib/anchor.h"
#include "lib/print.h"
#include "lib/screen.h"
#include "lib/window/ovwindow.h"
#include "lib/window/paint.h"
#include "lib/window/scheme.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
const int WINDOWS = 30;

struct Terminal
{
  int               master = -1;
  int               slave  = -1;
  int               savedIn = -1;
  int               savedOut = -1;
  // stop and drained are shared between the drain thread and the benchmark thread, hence atomic.
  std::atomic<bool> stop{false};
  std::atomic<long> drained{0};
  std::thread       drain;

  // Points standard input and the screen's output at the slave side, starts the drain, and
  // succeeds only if the screen comes up at exactly 120 by 40.
  bool open()
  {
    struct winsize ws = {};
    ws.ws_col = 120;
    ws.ws_row = 40;
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0)
    {
      return false;
    }
    savedIn = dup(STDIN_FILENO);
    dup2(slave, STDIN_FILENO);               // the size comes from standard input
    setenv("TERM", "xterm-256color", 1);
    unsetenv("OVTERM");
    unsetenv("COLORTERM");
    savedOut = ovUxSetOutputFd(slave);
    // Something must keep reading the master, or a full terminal buffer would block the painting.
    // The thread holds this, so the Terminal must stay in place until it is joined.
    drain = std::thread([this] {
      char buf[65536];
      while (!stop.load())
      {
        struct pollfd p = {master, POLLIN, 0};
        // The 5 ms limit lets the loop look at stop even when no output arrives.
        if (poll(&p, 1, 5) > 0)
        {
          ssize_t n = read(master, buf, sizeof(buf));
          if (n > 0)
          {
            drained += n;
          }
        }
      }
    });
    return OvScreenInitialize() == rc_ok && OvScreenCols() == 120 && OvScreenRows() == 40;
  }
  // Bytes the terminal received so far, once the drain has caught up.
  long settle()
  {
    // -1 can't equal a byte count, so at least one 20 ms wait takes place; the total is returned
    // once two readings that far apart agree.
    long last = -1;
    while (last != drained.load())
    {
      last = drained.load();
      usleep(20000);
    }
    return last;
  }
  void close()
  {
    // The screen is ended while the drain still reads, so its last output can't block. The thread
    // is joined before the master it polls is closed.
    OvScreenTerminate();
    ovUxSetOutputFd(savedOut);
    settle();
    stop = true;
    drain.join();
    dup2(savedIn, STDIN_FILENO);
    ::close(savedIn);
    ::close(slave);
    ::close(master);
  }
};

// File-scope storage outlives makeWindows, and runRepaints rewrites the last title here in place.
char titles[WINDOWS][32];
char *bodies[WINDOWS][4];
char  bodyText[WINDOWS][4][40];

// Thirty cascaded frames, each with a static-text child.
std::vector<OVWHANDLE> makeWindows(OVWHANDLE desk)
{
  std::vector<OVWHANDLE> list;
  for (int i = 0; i < WINDOWS; i++)
  {
    snprintf(titles[i], sizeof(titles[i]), " Window %d ", i + 1);
    for (int r = 0; r < 3; r++)
    {
      snprintf(bodyText[i][r], sizeof(bodyText[i][r]), "line %d of window %d", r + 1, i + 1);
      bodies[i][r] = bodyText[i][r];
    }
    // Three text lines, then the null that ends the list.
    bodies[i][3] = NULL;
    OVWINDOW setup;
    // The cascade wraps but stays on the screen: the lowest frame ends at 24 + 12 = 36 of 40 rows,
    // the rightmost at 69 + 44 = 113 of 120 columns.
    ovwSetupWindowData((int16_t)(i % 25), (int16_t)((i * 3) % 70), 12, 44,
                       VISIBLE | TITLEBORDER | SIDEBORDERS | FOOTRBORDER | BORDERLINES | CASTSHADOW,
                       0, ' ', ' ', 0, 0, 0, 0, 0, 0, titles[i], "F1=Help", &setup);
    OVWHANDLE frame = ovwCreateWindow(desk, OVW_FRAME, desk, 0, &setup, NULL);
    ovwSetupWindowData(1, 1, 5, 40, VISIBLE, 0, ' ', ' ', 0, 0, 0, 0, 0, 0, "", "", &setup);
    setup.canvas.lines = bodies[i];
    OVWHANDLE text = ovwCreateWindow(frame, OVW_STATIC, frame, 0, &setup, NULL);
    // Each frame goes in ahead of its text, and repaintAll follows this order, so the text is
    // painted after the frame around it.
    list.push_back(frame);
    list.push_back(text);
  }
  return list;
}

void repaintAll(const std::vector<OVWHANDLE> &list)
{
  OvUnixUpdateScreen(0);
  for (OVWHANDLE w : list)
  {
    (void)ovwPaintWindow(w, TRUE);
  }
  OvUnixUpdateScreen(1);
}

void runRepaints(benchmark::State &state, bool changeTitle)
{
  Terminal term;
  if (!term.open())
  {
    state.SkipWithError("no pseudo-terminal or screen");
    return;
  }
  ovwa->colors = 256;
  (void)ovwColorScheme(1, NULL);
  OVWHANDLE desk = ovwInitializeDesktop(NULL, NULL);
  std::vector<OVWHANDLE> list = makeWindows(desk);
  repaintAll(list);
  // The first full paint is settled before counting, so only the repaints below add to the bytes
  // sent.
  long before = term.settle();

  long repaints = 0;
  for (auto _ : state)
  {
    for (int u = 0; u < 200; u++)
    {
      if (changeTitle)
      {
        // The letter differs from the previous one on every pass: u = 25 gives Z, u = 26 gives A
        // again. The last window is painted last, so no later frame covers its title.
        snprintf(titles[WINDOWS - 1], sizeof(titles[0]), " Window %c ", 'A' + (u % 26));
      }
      repaintAll(list);
      repaints++;
    }
  }
  // Waiting for the drain happens after the timed loop, so it adds bytes to the count but no time.
  long sent = term.settle() - before;
  state.counters["repaints/s"]      = benchmark::Counter((double)repaints, benchmark::Counter::kIsRate);
  state.counters["bytes_per_repaint"] = (double)sent / (double)repaints;
  state.counters["cells_on_screen"] = 120.0 * 40.0;

  ovwTerminateDesktop();
  term.close();
}
}

static void BM_RepaintUnchanged(benchmark::State &state)
{
  runRepaints(state, false);
}
// One iteration is already 200 repaints, which is the divisor for bytes_per_repaint.
BENCHMARK(BM_RepaintUnchanged)->Unit(benchmark::kMillisecond)->Iterations(1);

static void BM_RepaintOneTitleChanged(benchmark::State &state)
{
  runRepaints(state, true);
}
BENCHMARK(BM_RepaintOneTitleChanged)->Unit(benchmark::kMillisecond)->Iterations(1);
