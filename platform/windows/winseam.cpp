#include "platform/windows/winseam.h"

QRNWINSEAM ovWinSystemSeam = {
  GetLogicalDrives, GetDriveTypeA,   GetVolumeInformationA, GetDiskFreeSpaceA,
  CreateFileA,      DeviceIoControl, CloseHandle,
};

QRNWINSEAM *ovWinSeam = &ovWinSystemSeam;
