// The store's positioned reads for one scope: counted, and failed with EIO
// where they touch the byte offset in badByte (none while it is negative),
// so that a test plays a disk with one unreadable sector.
#pragma once

#include "store/sectorio.h"

#include <cerrno>
#include <unistd.h>

namespace qrntest
{
class PreadFault
{
public:
  PreadFault() : saved_(qrntIo.pread)
  {
    reads        = 0;
    badByte      = -1;
    qrntIo.pread = read;
  }
  ~PreadFault()
  {
    qrntIo.pread = saved_;
    badByte      = -1;
  }
  PreadFault(const PreadFault &)            = delete;
  PreadFault &operator=(const PreadFault &) = delete;

  static inline ULONG     reads   = 0;
  static inline long long badByte = -1;

private:
  static ssize_t read(int fd, void *buf, size_t count, off_t offset)
  {
    reads++;
    if ((badByte >= 0) && (offset <= badByte) && (badByte < offset + (off_t)count))
    {
      errno = EIO;
      return -1;
    }
    return ::pread(fd, buf, count, offset);
  }

  ssize_t (*saved_)(int, void *, size_t, off_t);
};
}  // namespace qrntest
