// Collects what OvPrint delivers while an object of this class lives: a RAW
// hook takes the texts (so nothing reaches standard output), colour output
// is switched as asked and restored afterwards.
#pragma once

#include <string>
#include <vector>

#include "lib/print.h"

class PrintCapture
{
public:
  explicit PrintCapture(BYTE ansiMode = OV_ANSI_OFF) : buf_(8192), savedAnsi_(OvGetAnsiMode())
  {
    OvSetAnsiMode(ansiMode);
    info_ = {buf_.data(), (ULONG)buf_.size(), &PrintCapture::take, this, TRUE, FALSE, nullptr, nullptr};
    OvPrintHook(OVH_RAW, OVH_REGISTER, &info_);
  }
  ~PrintCapture()
  {
    OvPrintHook(OVH_RAW, OVH_DEREGISTER, &info_);
    OvSetAnsiMode(savedAnsi_);
  }
  PrintCapture(const PrintCapture &) = delete;
  PrintCapture &operator=(const PrintCapture &) = delete;

  const std::string &text() const { return text_; }
  int calls() const { return calls_; }
  void clear() { text_.clear(); calls_ = 0; }

private:
  static void take(char *text, void *me)
  {
    auto *self = static_cast<PrintCapture *>(me);
    self->text_ += text;
    self->calls_++;
  }

  std::vector<char> buf_;
  OVH_INFO          info_{};
  BYTE              savedAnsi_;
  std::string       text_;
  int               calls_ = 0;
};
