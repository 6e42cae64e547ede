// Collects what OvPrint delivers to a CLEAN hook while an object of this
// class lives, with the screen switched on for output and then restored.
#pragma once

#include "lib/print.h"
#include "tests/support/capture.h"

#include <string>

namespace qrntest
{
class ScreenCapture
{
public:
  const std::string &text() const { return capture_.text(); }

private:
  // Declared first: the screen is on before the hook is registered and is
  // restored only after it is gone.
  struct ScreenOn
  {
    ScreenOn() : saved(OvScreenState(2)) { OvScreenState(1); }
    ~ScreenOn() { OvScreenState(saved); }
    int saved;
  } screen_;
  PrintCapture capture_;
};
}
