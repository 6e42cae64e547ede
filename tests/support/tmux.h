// A program in a real terminal for end-to-end tests: a tmux server of its
// own on a private socket, one session, killed in any case.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/testutil.h"

namespace qrntest
{
// An xterm SGR mouse report for a 0-based cell: button code, press or release.
inline std::string sgr(int button, int row, int col, bool press)
{
  return "\033[<" + std::to_string(button) + ";" + std::to_string(col + 1) + ";" +
         std::to_string(row + 1) + (press ? "M" : "m");
}

class Tmux
{
public:
  Tmux(const std::string &socket, const std::string &session) : socket_(socket), session_(session) {}
  ~Tmux() { run(cmd("kill-server")); }
  Tmux(const Tmux &) = delete;
  Tmux &operator=(const Tmux &) = delete;

  std::string cmd(const std::string &args) const { return "tmux -S " + shellQuote(socket_) + " " + args; }

  // Starts the program with its arguments in a pane of the given size, in
  // folder dir; the pane shows "EXIT CODE n" when the program ends.
  RunResult start(const std::string &dir, const std::string &program, const std::string &args, int width,
                  int height) const
  {
    std::string inner = "cd " + shellQuote(dir) + " && TERM=xterm-256color " + shellQuote(program) + " " + args +
                        "; echo \"EXIT CODE $?\"; sleep 30";
    return run(cmd("new-session -d -x " + std::to_string(width) + " -y " + std::to_string(height) + " -s " +
                   session_ + " " + shellQuote(inner)));
  }

  // start, and a failure of the test when tmux could not make the pane.
  [[nodiscard]] bool launch(const std::string &dir, const std::string &program, const std::string &args, int width,
                            int height) const
  {
    RunResult started = start(dir, program, args, width, height);
    EXPECT_EQ(started.exitCode, 0) << started.output;
    return started.exitCode == 0;
  }

  // Runs a shell command line in the pane, in folder dir; whatever it runs
  // is the test's own.
  RunResult startShell(const std::string &dir, const std::string &line, int width, int height) const
  {
    std::string inner = "cd " + shellQuote(dir) + " && export TERM=xterm-256color && " + line + "; sleep 30";
    return run(cmd("new-session -d -x " + std::to_string(width) + " -y " + std::to_string(height) + " -s " +
                   session_ + " " + shellQuote(inner)));
  }

  // A format of the pane, such as "#{mouse_any_flag}", without its line end.
  std::string format(const std::string &what) const
  {
    std::string out = run(cmd("display -p -t " + session_ + " " + shellQuote(what))).output;
    while (!out.empty() && (out.back() == '\n'))
    {
      out.pop_back();
    }
    return out;
  }

  std::string capture() const { return run(cmd("capture-pane -p -t " + session_)).output; }
  // The visible pane with everything scrolled off above it.
  std::string history() const { return run(cmd("capture-pane -p -S - -t " + session_)).output; }

  // tmux send-keys arguments, as typed.
  void send(const std::string &keys) const { run(cmd("send-keys -t " + session_ + " " + keys)); }

  // Bytes as the terminal would send them, one report per write: the
  // reader takes everything waiting as one sequence.
  void raw(const std::string &bytes) const
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::string hex;
    for (unsigned char ch : bytes)
    {
      char b[4];
      snprintf(b, sizeof(b), " %02x", ch);
      hex += b;
    }
    send("-H" + hex);
  }

  // Polls the pane until it shows the text; false after the time-out.
  bool waitFor(const std::string &text, int ms = 10000) const
  {
    for (int waited = 0; waited < ms; waited += 100)
    {
      if (capture().find(text) != std::string::npos)
      {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

private:
  std::string socket_;
  std::string session_;
};

// qrnlinx in the folder QRN_BIN names, else in the working one.
inline std::string qrnProgram()
{
  const char *bin = getenv("QRN_BIN");
  return std::string(bin != nullptr ? bin : ".") + "/qrnlinx";
}

inline void pause(int ms)
{
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// qrnlinx -d- -menu- with the arguments in a pane of that size, in folder
// dir; true once its prompt shows.
inline bool startProgram(const Tmux &tmux, const std::string &dir, const std::string &args, int width, int height)
{
  return tmux.launch(dir, qrnProgram(), "-d- -menu- " + args, width, height) && tmux.waitFor("F1=help F3=quit");
}

// Types quit once the last keys had their time; the program must end.
inline void quitProgram(const Tmux &tmux, int settleMs = 300)
{
  pause(settleMs);
  tmux.send("'quit' Enter");
  EXPECT_TRUE(tmux.waitFor("EXIT CODE")) << tmux.capture();
}
}
