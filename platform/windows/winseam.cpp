#include "lib/winseam.h"

QRNWINSEAM ovWinSystemSeam = {
  GetLogicalDrives, GetDriveTypeA,   GetVolumeInformationA, GetDiskFreeSpaceA,
  CreateFileA,      DeviceIoControl, CloseHandle,
  QueryDosDeviceA,  DefineDosDeviceA, RegCreateKeyExA, RegOpenKeyExA, RegQueryValueExA,
  RegSetValueExA,   RegDeleteValueA,  RegCloseKey,
};

QRNWINSEAM *ovWinSeam = &ovWinSystemSeam;
