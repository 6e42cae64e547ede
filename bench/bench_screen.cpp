// Difference update of a full screen: 1,000 updates of a 200 x 60 cell
// buffer whose every cell changes character and attribute (random
// attributes), sent into a pseudo-terminal whose master side a second
// thread drains meanwhile.
#include "lib/anchor.h"
#include "lib/print.h"
#include "lib/screen.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <random>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

static void BM_FullScreenUpdates(benchmark::State &state)
{
  int master = -1;
  int slave  = -1;
  struct winsize ws = {};
  ws.ws_col = 200;
  ws.ws_row = 60;
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0)
  {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  int savedIn = dup(STDIN_FILENO);
  dup2(slave, STDIN_FILENO);                 // the size comes from standard input
  setenv("TERM", "xterm-256color", 1);
  unsetenv("OVTERM");
  unsetenv("COLORTERM");
  int savedOut = ovUxSetOutputFd(slave);
  if (OvScreenInitialize() != rc_ok || OvScreenCols() != 200 || OvScreenRows() != 60)
  {
    state.SkipWithError("screen set-up failed");
    return;
  }

  std::atomic<bool> stop{false};
  std::atomic<long> drained{0};
  std::thread drain([&] {
    char buf[65536];
    while (!stop.load())
    {
      struct pollfd p = {master, POLLIN, 0};
      if (poll(&p, 1, 20) > 0)
      {
        ssize_t n = read(master, buf, sizeof(buf));
        if (n > 0)
        {
          drained += n;
        }
      }
    }
  });

  // Two prepared frames of random cells, alternated so every cell differs
  // from what the terminal shows.
  std::mt19937 rng(12345);
  const int cells = 200 * 60;
  std::vector<OVCELL> full[2] = {std::vector<OVCELL>(cells), std::vector<OVCELL>(cells)};
  for (int k = 0; k < 2; k++)
  {
    for (int i = 0; i < cells; i++)
    {
      full[k][i].ch   = (BYTE)(((i + k) % 2 == 0) ? 'A' + (rng() % 26) : 0xC4 + k);
      full[k][i].attr = (BYTE)(rng() & 0xFF);
    }
  }

  long updates = 0;
  for (auto _ : state)
  {
    for (int u = 0; u < 1000; u++)
    {
      const std::vector<OVCELL> &src = full[u & 1];
      OvUnixUpdateScreen(0);
      for (int row = 0; row < 60; row++)
      {
        ovwScrDrawCellString((int16_t)row, 0, nullptr, src.data() + row * 200, 200, 0);
      }
      OvUnixUpdateScreen(1);
      updates++;
    }
  }
  state.counters["updates/s"] = benchmark::Counter((double)updates, benchmark::Counter::kIsRate);
  state.counters["MB_sent"]   = (double)drained.load() / 1e6;

  OvScreenTerminate();
  ovUxSetOutputFd(savedOut);
  usleep(50000);
  stop = true;
  drain.join();
  dup2(savedIn, STDIN_FILENO);
  close(savedIn);
  close(slave);
  close(master);
}
BENCHMARK(BM_FullScreenUpdates)->Unit(benchmark::kMillisecond)->Iterations(1);
