// The system calls of the Windows volume and disk code, through one table
// so that tests can answer them with fakes instead of the machine's drives
// and devices.  The Windows platform body defines the system's own table;
// the drive-letter code of the layers above calls through it too.  A table
// that leaves a call out has it as nullptr.
#pragma once

#include "lib/winapi.h"

struct QRNWINSEAM
{
  DWORD  (WINAPI *getLogicalDrives)() = nullptr;
  UINT   (WINAPI *getDriveTypeA)(LPCSTR root) = nullptr;
  BOOL   (WINAPI *getVolumeInformationA)(LPCSTR root, LPSTR name, DWORD nameSize, LPDWORD serial,
                                         LPDWORD maxComponent, LPDWORD flags, LPSTR fsName,
                                         DWORD fsNameSize) = nullptr;
  BOOL   (WINAPI *getDiskFreeSpaceA)(LPCSTR root, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                                     LPDWORD freeClusters, LPDWORD totalClusters) = nullptr;
  HANDLE (WINAPI *createFileA)(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa,
                               DWORD disposition, DWORD flags, HANDLE tmpl) = nullptr;
  BOOL   (WINAPI *deviceIoControl)(HANDLE h, DWORD code, LPVOID in, DWORD inSize, LPVOID out,
                                   DWORD outSize, LPDWORD returned, LPOVERLAPPED ov) = nullptr;
  BOOL   (WINAPI *closeHandle)(HANDLE h) = nullptr;
  DWORD  (WINAPI *queryDosDeviceA)(LPCSTR name, LPSTR targets, DWORD size) = nullptr;
  BOOL   (WINAPI *defineDosDeviceA)(DWORD flags, LPCSTR name, LPCSTR target) = nullptr;
  LONG   (WINAPI *regCreateKeyExA)(HKEY key, LPCSTR sub, DWORD reserved, LPSTR cls, DWORD options,
                                   REGSAM access, LPSECURITY_ATTRIBUTES sa, PHKEY result, LPDWORD disposition) = nullptr;
  LONG   (WINAPI *regOpenKeyExA)(HKEY key, LPCSTR sub, DWORD options, REGSAM access, PHKEY result) = nullptr;
  LONG   (WINAPI *regQueryValueExA)(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                    LPDWORD size) = nullptr;
  LONG   (WINAPI *regSetValueExA)(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE *data,
                                  DWORD size) = nullptr;
  LONG   (WINAPI *regDeleteValueA)(HKEY key, LPCSTR name) = nullptr;
  LONG   (WINAPI *regCloseKey)(HKEY key) = nullptr;
};

// The table in use: the system's own calls unless a test put its fakes in.
extern QRNWINSEAM *ovWinSeam;
extern QRNWINSEAM  ovWinSystemSeam;
