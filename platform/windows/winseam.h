// The system calls of the Windows volume and disk bodies, through one
// table so that tests can answer them with fakes instead of the machine's
// drives and devices.
#pragma once

#include "lib/winapi.h"

struct QRNWINSEAM
{
  DWORD  (WINAPI *getLogicalDrives)();
  UINT   (WINAPI *getDriveTypeA)(LPCSTR root);
  BOOL   (WINAPI *getVolumeInformationA)(LPCSTR root, LPSTR name, DWORD nameSize, LPDWORD serial,
                                         LPDWORD maxComponent, LPDWORD flags, LPSTR fsName,
                                         DWORD fsNameSize);
  BOOL   (WINAPI *getDiskFreeSpaceA)(LPCSTR root, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                                     LPDWORD freeClusters, LPDWORD totalClusters);
  HANDLE (WINAPI *createFileA)(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa,
                               DWORD disposition, DWORD flags, HANDLE tmpl);
  BOOL   (WINAPI *deviceIoControl)(HANDLE h, DWORD code, LPVOID in, DWORD inSize, LPVOID out,
                                   DWORD outSize, LPDWORD returned, LPOVERLAPPED ov);
  BOOL   (WINAPI *closeHandle)(HANDLE h);
};

// The table in use: the system's own calls unless a test put its fakes in.
extern QRNWINSEAM *ovWinSeam;
extern QRNWINSEAM  ovWinSystemSeam;
