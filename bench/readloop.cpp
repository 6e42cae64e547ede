// The reads of find and scan and nothing else: a file read from start to
// end in runs of 256 KiB at explicit offsets, timed inside the process so
// that no start-up counts.  Built for Linux (pread) and in the cross build
// for Windows: the system's read at an offset as the stores make it
// ("at"), ReadFile at an offset ("file"), or that with the two seeks that
// keep the file pointer ("kept").  Run under wine beside the Linux one it
// shows what wine itself costs for the same reads.
//   readloop <file> [at|file|kept]      prints "<seconds> s <bytes> bytes"
#include <chrono>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#include <winternl.h>
extern "C" NTSTATUS NTAPI NtReadFile(HANDLE, HANDLE, PIO_APC_ROUTINE, PVOID, PIO_STATUS_BLOCK, PVOID, ULONG,
                                     PLARGE_INTEGER, PULONG);
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace
{
constexpr size_t RUN = 256 * 1024;
// On a page boundary, as dd has it: a copy into a buffer 16 bytes off one
// was five times slower on the machine this was written on.
alignas(4096) char buf[RUN];
}

int main(int argc, char **argv)
{
  if (argc < 2)
  {
    fprintf(stderr, "usage: readloop <file> [at|kept]\n");
    return 2;
  }
  unsigned long long total = 0;
  auto from = std::chrono::steady_clock::now();
#if defined(_WIN32)
  bool   kept = (argc > 2) && (strcmp(argv[2], "kept") == 0);
  bool   at   = (argc > 2) && (strcmp(argv[2], "at") == 0);
  HANDLE h    = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE)
  {
    fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  for (;;)
  {
    OVERLAPPED    ov   = {};
    DWORD         done = 0;
    LARGE_INTEGER zero = {}, pointer;
    if (kept)
    {
      SetFilePointerEx(h, zero, &pointer, FILE_CURRENT);
    }
    ov.Offset     = (DWORD)(total & 0xFFFFFFFFu);
    ov.OffsetHigh = (DWORD)(total >> 32);
    BOOL ok;
    if (at)
    {
      IO_STATUS_BLOCK io = {};
      LARGE_INTEGER   offset;
      offset.QuadPart = (LONGLONG)total;
      ok   = NtReadFile(h, nullptr, nullptr, nullptr, &io, buf, (ULONG)RUN, &offset, nullptr) >= 0;
      done = (DWORD)io.Information;
    }
    else
    {
      ok = ReadFile(h, buf, (DWORD)RUN, &done, &ov);
    }
    if (kept)
    {
      SetFilePointerEx(h, pointer, nullptr, FILE_BEGIN);
    }
    if (!ok || (done == 0))
    {
      break;
    }
    total += done;
  }
  CloseHandle(h);
#else
  int fd = open(argv[1], O_RDONLY);
  if (fd < 0)
  {
    perror(argv[1]);
    return 1;
  }
  for (;;)
  {
    ssize_t n = pread(fd, buf, RUN, (off_t)total);
    if (n <= 0)
    {
      break;
    }
    total += (unsigned long long)n;
  }
  close(fd);
#endif
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
  printf("%.6f s %llu bytes\n", s, total);
  return (total > 0) ? 0 : 1;
}
