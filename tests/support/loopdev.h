// A loop device over an image file this test made, detached by the
// destructor however the test ends, so no run leaves a device attached.
#pragma once

#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/testutil.h"

namespace qrntest
{
class LoopDevice
{
public:
  // options go to losetup as they stand ("-P", "--sector-size 4096", ...);
  // path() is empty when it could not attach.
  explicit LoopDevice(const std::string &file, const std::string &options = "")
  {
    RunResult r = run("losetup -f --show " + options + " " + shellQuote(file) + " 2>/dev/null");

    if (r.exitCode == 0)
    {
      dev_ = r.output.substr(0, r.output.find('\n'));
    }
  }
  ~LoopDevice()
  {
    if (!dev_.empty())
    {
      (void)run("losetup -d " + shellQuote(dev_));
    }
  }
  LoopDevice(const LoopDevice &) = delete;
  LoopDevice &operator=(const LoopDevice &) = delete;
  const std::string &path() const { return dev_; }

  // The partition's device node of a device attached with -P; the kernel's
  // scan may not have made it when no device manager runs, partx then adds
  // it.
  std::string partition(int nr) const
  {
    std::string part = dev_ + "p" + std::to_string(nr);
    struct stat st;

    for (int tries = 0; tries < 20 && stat(part.c_str(), &st) != 0; tries++)
    {
      (void)run("partx -a " + shellQuote(dev_) + " 2>/dev/null");
      usleep(100000);
    }
    return part;
  }

private:
  std::string dev_;
};
}
