// Collects what OvPrint shows, without colour sequences, while it lives.
#pragma once

#include "lib/print.h"

#include <string>

namespace qrntest
{
// Registers a print hook on construction and appends each text the hook delivers to one string
// until destruction. The hook holds pointers to this object and its buffer, so copying is
// disabled.
class PrintCapture
{
public:
  PrintCapture()
  {
    hook_.buffer   = buf_;
    hook_.size     = sizeof(buf_);
    hook_.callback = &PrintCapture::collect;
    hook_.userdata = this;
    hook_.active   = TRUE;
    OvPrintHook(OVH_CLEAN, OVH_REGISTER, &hook_);
  }
  ~PrintCapture() { OvPrintHook(OVH_CLEAN, OVH_DEREGISTER, &hook_); }
  PrintCapture(const PrintCapture &) = delete;
  PrintCapture &operator=(const PrintCapture &) = delete;

  const std::string &text() const { return text_; }
  void clear() { text_.clear(); }

private:
  // Static to serve as a plain callback; userdata brings the object back.
  static void collect(char *text, void *self) { static_cast<PrintCapture *>(self)->text_ += text; }

  char        buf_[8192];
  OVH_INFO    hook_ = {};
  std::string text_;
};
}
