// Windows drive letters of the disk model's partitions and CD-ROMs: the
// DOS device names (a letter "X:" links to "\Device\HardDiskN\PartitionR"
// or "\Device\CdRomN") and the NT 4 disk key.  Every system call goes
// through the seam, so tests answer them from fake tables.
#include "partition/ntletters.h"

#if defined(_WIN32)

#include "lib/print.h"
#include "lib/files.h"
#include "lib/trace.h"
#include "lib/winseam.h"
#include "partition/diskinfo.h"
#include "partition/newmbr.h"
#include "store/geometry.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

namespace
{
constexpr DWORD  NT_LIST_FIRST = 16384;
constexpr DWORD  NT_LIST_MAX   = 1 << 20;
constexpr DWORD  NT_TARGET     = 1024;
constexpr ULONG  NT_CDROMS     = 9;
constexpr REGSAM NT_ACCESS     = KEY_READ | KEY_WRITE;
const char      *NT_KEY        = "System\\Disk";
const char      *NT_VALUE      = "Information";

// Little-endian fields of the key; offsets within the buffer.
void put16(BYTE *at, USHORT v) { at[0] = (BYTE)v; at[1] = (BYTE)(v >> 8); }
void put32(BYTE *at, ULONG v) { put16(at, (USHORT)v); put16(at + 2, (USHORT)(v >> 16)); }
void put64(BYTE *at, ULN64 v) { put32(at, (ULONG)v); put32(at + 4, (ULONG)(v >> 32)); }
USHORT get16(const BYTE *at) { return (USHORT)(at[0] | (at[1] << 8)); }
ULONG  get32(const BYTE *at) { return get16(at) | ((ULONG)get16(at + 2) << 16); }
ULN64  get64(const BYTE *at) { return get32(at) | ((ULN64)get32(at + 4) << 32); }

BOOL ntEligible(const QRNPARTINFO *p)
{
  BYTE t = p->partent.PartitionType;
  return (t == 0x01) || (t == 0x04) || (t == 0x06) || (t == 0x07);
}

// Other names (volume GUIDs, "HarddiskVolumeN") may point at a partition
// too; they are no drive letters and are never taken or freed as such.
BOOL ntIsLetterName(const char *name)
{
  return isalpha((unsigned char)name[0]) && (name[1] == ':') && (name[2] == 0);
}

std::string ntPartTarget(USHORT disk, USHORT rel)
{
  char t[64];
  snprintf(t, sizeof(t), "\\Device\\HardDisk%u\\Partition%u", (unsigned)(disk - 1), (unsigned)rel);
  return t;
}

std::string ntCdromTarget(ULONG cdrom)
{
  char t[32];
  snprintf(t, sizeof(t), "\\Device\\CdRom%u", (unsigned)cdrom);
  return t;
}

// Every DOS device name; the buffer grows until the list fits, since
// current systems have far more names than a small one holds.
BOOL ntDeviceList(std::vector<std::string> &names)
{
  std::vector<char> buf;

  names.clear();
  for (DWORD size = NT_LIST_FIRST; size <= NT_LIST_MAX; size *= 2)
  {
    buf.assign(size, 0);
    DWORD got = ovWinSeam->queryDosDeviceA(nullptr, buf.data(), size);
    if (got != 0)
    {
      for (const char *n = buf.data(); (n < buf.data() + got) && (*n != 0); n += strlen(n) + 1)
      {
        names.push_back(n);
      }
      return TRUE;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    {
      break;
    }
  }
  return FALSE;
}

BOOL ntTargetOf(const char *name, std::string &target)
{
  char buf[NT_TARGET];

  if (ovWinSeam->queryDosDeviceA(name, buf, sizeof(buf)) == 0)
  {
    return FALSE;
  }
  target = buf;
  return TRUE;
}

std::string ntLetterName(const char *letter)
{
  return std::string(1, (char)toupper((unsigned char)letter[0])) + ":";
}

BOOL ntFreeName(const char *name)
{
  return ovWinSeam->defineDosDeviceA(DDD_RAW_TARGET_PATH | DDD_REMOVE_DEFINITION, name, nullptr);
}

BOOL ntregFreeDriveLetter(const char *letter)
{
  std::string name = ntLetterName(letter);
  std::string target;

  return !ntTargetOf(name.c_str(), target) || ntFreeName(name.c_str());
}

// FALSE when the partition already has the wanted letter; its other
// letters are freed either way.
BOOL ntregFreeWhenDifferent(USHORT disk, USHORT rel, const char *letter)
{
  std::vector<std::string> names;
  std::string              want = ntPartTarget(disk, rel), target;
  BOOL                     differs = TRUE;

  if (!ntDeviceList(names))
  {
    return TRUE;
  }
  for (const std::string &n : names)
  {
    if (!ntIsLetterName(n.c_str()) || !ntTargetOf(n.c_str(), target) || (strcasecmp(target.c_str(), want.c_str()) != 0))
    {
      continue;
    }
    if (toupper((unsigned char)n[0]) == toupper((unsigned char)letter[0]))
    {
      differs = FALSE;
    }
    else
    {
      (void)ntFreeName(n.c_str());
    }
  }
  return differs;
}

BOOL ntregAssign(const char *letter, const std::string &target)
{
  std::string name = ntLetterName(letter);
  return ovWinSeam->defineDosDeviceA(DDD_RAW_TARGET_PATH, name.c_str(), target.c_str());
}

BOOL ntregSetDevPartitions()
{
  BOOL ok = TRUE;

  for (USHORT pid = 1; pid <= qrnPartitions(); pid++)
  {
    QRNPARTINFO *p = qrnGetPartInfo(pid);
    if ((p == nullptr) || !ntEligible(p))
    {
      continue;
    }
    const char *letter = (p->drive[0] != 0) ? p->drive : "-";
    if (!ntregFreeWhenDifferent(p->disknr, p->diskpart, letter) || (letter[0] == '-'))
    {
      continue;
    }
    (void)ntregFreeDriveLetter(letter);
    if (!ntregAssign(letter, ntPartTarget(p->disknr, p->diskpart)))
    {
      ok = FALSE;
    }
  }
  return ok;
}

// The registry's key in a new buffer, NULL when it cannot be read.
BYTE *ntregDiskKeyFromReg(ULONG *size)
{
  HKEY  key;
  DWORD type = 0, bytes = 0;
  BYTE *buf  = nullptr;

  if (ovWinSeam->regOpenKeyExA(HKEY_LOCAL_MACHINE, NT_KEY, 0, NT_ACCESS, &key) != ERROR_SUCCESS)
  {
    return nullptr;
  }
  if ((ovWinSeam->regQueryValueExA(key, NT_VALUE, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS) &&
      (bytes >= NTREG_HEADER_SIZE) && ((buf = (BYTE *)calloc(1, bytes)) != nullptr) &&
      (ovWinSeam->regQueryValueExA(key, NT_VALUE, nullptr, &type, buf, &bytes) != ERROR_SUCCESS))
  {
    free(buf);
    buf = nullptr;
  }
  ovWinSeam->regCloseKey(key);
  *size = bytes;
  return buf;
}

BOOL ntregDiskKeyToReg(const BYTE *buf, ULONG size)
{
  HKEY  key;
  DWORD disposition;
  BOOL  ok;

  if (ovWinSeam->regCreateKeyExA(HKEY_LOCAL_MACHINE, NT_KEY, 0, nullptr, 0, NT_ACCESS, nullptr, &key,
                                 &disposition) != ERROR_SUCCESS)
  {
    OvPrint("Error opening DISK key: ");
    return FALSE;
  }
  ok = ovWinSeam->regSetValueExA(key, NT_VALUE, 0, REG_BINARY, buf, size) == ERROR_SUCCESS;
  if (!ok)
  {
    OvPrint("Error writing DISK\\\\Information value: ");
  }
  ovWinSeam->regCloseKey(key);
  return ok;
}

std::string ntCdromValue(ULONG cdrom)
{
  return ntCdromTarget(cdrom);
}

BOOL ntregCdromLetterFromReg(ULONG cdrom, char *letter)
{
  HKEY  key;
  DWORD type = 0, size = 31;
  BOOL  ok;

  memset(letter, 0, 32);
  if (ovWinSeam->regOpenKeyExA(HKEY_LOCAL_MACHINE, NT_KEY, 0, NT_ACCESS, &key) != ERROR_SUCCESS)
  {
    return FALSE;
  }
  ok = ovWinSeam->regQueryValueExA(key, ntCdromValue(cdrom).c_str(), nullptr, &type, (BYTE *)letter, &size) ==
       ERROR_SUCCESS;
  ovWinSeam->regCloseKey(key);
  return ok && (letter[0] != 0);
}

// Entry offsets within the key: the first disk description, and the one
// after a description with n partitions.
constexpr ULONG NT_OFS_DISKS = 48;
ULONG ntNextDisk(ULONG at, USHORT parts) { return at + NTREG_DISK_SIZE + NTREG_PART_SIZE * parts; }

// The number of disks the key claims and the descriptions that fit in it.
USHORT ntKeyDisks(const BYTE *key, ULONG size)
{
  USHORT disks = get16(key + 44), n = 0;
  ULONG  at    = NT_OFS_DISKS;

  while ((n < disks) && (at + NTREG_DISK_SIZE <= size) && (ntNextDisk(at, get16(key + at)) <= size))
  {
    at = ntNextDisk(at, get16(key + at));
    n++;
  }
  return n;
}
}

ULONG qrnMergeDosDeviceMapping()
{
  std::vector<std::string> names;
  std::string              target;
  ULONG                    count = 0;

  ENTER();
  for (USHORT pid = 1; pid <= qrnPartitions(); pid++)
  {
    QRNPARTINFO *p = qrnGetPartInfo(pid);
    if ((p == nullptr) || !ntEligible(p) || !ntDeviceList(names))
    {
      continue;
    }
    std::string want = ntPartTarget(p->disknr, p->diskpart);
    for (const std::string &n : names)
    {
      if (!ntIsLetterName(n.c_str()) || !ntTargetOf(n.c_str(), target) ||
          (strcasecmp(target.c_str(), want.c_str()) != 0) ||
          (toupper((unsigned char)n[0]) == toupper((unsigned char)p->drive[0])))
      {
        continue;
      }
      if (p->drive[0] == 0)
      {
        p->drive[0] = '-';
      }
      p->drive[1] = (char)tolower((unsigned char)n[0]);
      p->drive[2] = 0;
      count++;
    }
  }
  TRACES(30, "%u partitions on other letters\n", count);
  RETURN(count);
}

BYTE *ntregDiskKeyFromDisk(ULONG *size)
{
  USHORT disks = qrnPartitionableDisks();
  ULONG  parts = 0;
  ULN64  bps   = qrntGetSectorSize(qrntGetDefaultStore());
  BYTE  *key;
  ULONG  at    = NT_OFS_DISKS;

  ENTER();
  for (USHORT pid = 1; pid <= qrnPartitions(); pid++)
  {
    QRNPARTINFO *p = qrnGetPartInfo(pid);
    parts += (p != nullptr) && ntEligible(p) && (p->disknr >= 1) && (p->disknr <= disks);
  }
  *size = NTREG_HEADER_SIZE + NTREG_DISK_SIZE * disks + NTREG_PART_SIZE * parts;
  key   = (BYTE *)calloc(1, *size);
  if (key == nullptr)
  {
    RETPTR(nullptr);
  }
  put32(key + 0, 3);
  put32(key + 12, 44);
  put32(key + 16, *size - 44);
  put32(key + 20, *size);
  put16(key + 44, disks);
  for (USHORT disk = 1; disk <= disks; disk++)
  {
    QRNDISKINFO *d = qrnGetDiskInfo(disk);
    USHORT       n = 0;

    if ((d != nullptr) && (d->ntsig == 0))
    {
      (void)qrnFdskNtSignature(disk, "");
    }
    put32(key + at + 4, (d != nullptr) ? d->ntsig : 0);
    for (USHORT pid = 1; pid <= qrnPartitions(); pid++)
    {
      QRNPARTINFO *p = qrnGetPartInfo(pid);
      if ((p == nullptr) || !ntEligible(p) || (p->disknr != disk))
      {
        continue;
      }
      BYTE *e = key + at + NTREG_DISK_SIZE + NTREG_PART_SIZE * n++;
      put32(e + 0, 4);
      put64(e + 8, p->basePsn * bps);
      put64(e + 16, p->sectors * bps);
      e[40] = (p->drive[0] == '-' || p->drive[0] == 0) ? 0 : (BYTE)toupper((unsigned char)p->drive[0]);
      e[41] = 1;
      put16(e + 42, p->diskpart);
      put16(e + 44, 0xFFFF);
      e[48] = 1;
    }
    put16(key + at, n);
    at = ntNextDisk(at, n);
  }
  RETPTR(key);
}

ULONG ntregSyncDevMapDiskKey()
{
  ULONG size = 0;
  BYTE *key  = ntregDiskKeyFromDisk(&size);

  ENTER();
  if (key == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  if (ntregDiskKeyToReg(key, size))
  {
    OvPrint("NT registry diskkey created from Quarn info\n");
    OvPrint(ntregSetDevPartitions() ? "NT drive-letter mapping updated\n" : "NT drive-letter mapping failed\n");
  }
  else
  {
    OvPrint("NT registry diskkey create failed\n");
  }
  free(key);
  RETURN(rc_ok);
}

ULONG ntregShowDiskkey()
{
  ULONG  size = 0;
  BYTE  *key  = ntregDiskKeyFromReg(&size);
  USHORT bps  = qrntGetSectorSize(qrntGetDefaultStore());
  ULONG  at   = NT_OFS_DISKS;

  ENTER();
  if (key == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  USHORT disks = ntKeyDisks(key, size);
  OvPrint("\nNumber of disks   : %u\n", get16(key + 44));
  for (USHORT d = 0; d < disks; d++)
  {
    USHORT parts = get16(key + at);

    OvPrint("\nPhysical disk nr  : %u\n", d);
    OvPrint(" Disk signature   : %8.8lX", (unsigned long)get32(key + at + 4));
    OvPrint("      partitions  : %u\n", parts);
    for (USHORT i = 0; i < parts; i++)
    {
      const BYTE *e = key + at + NTREG_DISK_SIZE + NTREG_PART_SIZE * i;

      OvPrint("\nPartition index   : %2.2u%22.22slog-nr: %u\n", i, "", get16(e + 42));
      qrnX10("   start sector   : ", get64(e + 8) / bps, "", "\n");
      qrnSz64Bps("   partition size : ", get64(e + 16) / bps, bps, "\n");
      OvPrint("   drive letter   : %c %22.22sForced: %s\n", (e[40] != 0) ? e[40] : '-', "",
              (e[41] != 0) ? "True" : "False");
    }
    at = ntNextDisk(at, parts);
  }
  free(key);
  RETURN(rc_ok);
}

ULONG ntregShowDriveLetters()
{
  ULONG       size = 0;
  BYTE       *key  = ntregDiskKeyFromReg(&size);
  ULONG       rc   = rc_ok;
  char        letter[32];
  std::string target;

  ENTER();
  if (key == nullptr)
  {
    rc = rc_alloc_error;
  }
  else
  {
    USHORT disks = ntKeyDisks(key, size);
    ULONG  at    = NT_OFS_DISKS;

    OvPrint("\nDisk  RPnr  Letter  Size Mb  DosDevice\n");
    OvPrint("====  ====  ======  =======  ============================\n");
    for (USHORT d = 0; d < disks; d++)
    {
      USHORT parts = get16(key + at);
      for (USHORT i = 0; i < parts; i++)
      {
        const BYTE *e   = key + at + NTREG_DISK_SIZE + NTREG_PART_SIZE * i;
        unsigned long mib = (unsigned long)(get64(e + 16) >> 20);

        if (e[41] == 0)
        {
          OvPrint("PD%2i   %2i   none    %7lu\n", d + 1, i + 1, mib);
        }
        else if (e[40] != 0)
        {
          char name[3] = {(char)e[40], ':', 0};
          OvPrint("PD%2i   %2i     %c:    %7lu  %s\n", d + 1, i + 1, e[40], mib,
                  ntTargetOf(name, target) ? target.c_str() : "not defined");
        }
        else
        {
          OvPrint("PD%2i   %2i   dynamic %7lu\n", d + 1, i + 1, mib);
        }
      }
      at = ntNextDisk(at, parts);
    }
    free(key);
  }
  for (ULONG cd = 0; cd < NT_CDROMS; cd++)
  {
    if (ntregCdromLetterFromReg(cd, letter))
    {
      char name[3] = {letter[0], ':', 0};
      OvPrint("CD%2i          %c:      CDROM  %s\n", (int)(cd + 1), letter[0],
              ntTargetOf(name, target) ? target.c_str() : "not defined");
    }
  }
  RETURN(rc);
}

ULONG ntregModifyCDRomLetter(ULONG cdrom, const char *letter)
{
  std::vector<std::string> names;
  std::string              want = ntCdromTarget(cdrom), target, value = ntCdromValue(cdrom);
  HKEY                     key;
  DWORD                    disposition;

  ENTER();
  if (ntDeviceList(names))
  {
    for (const std::string &n : names)
    {
      if (ntIsLetterName(n.c_str()) && ntTargetOf(n.c_str(), target) && (strcasecmp(target.c_str(), want.c_str()) == 0))
      {
        (void)ntFreeName(n.c_str());
      }
    }
  }
  if (ovWinSeam->regCreateKeyExA(HKEY_LOCAL_MACHINE, NT_KEY, 0, nullptr, 0, NT_ACCESS, nullptr, &key,
                                 &disposition) != ERROR_SUCCESS)
  {
    OvPrint("Error creating disk registry key\n");
    key = nullptr;
  }
  if ((key != nullptr) && (ovWinSeam->regDeleteValueA(key, value.c_str()) != ERROR_SUCCESS) && (letter[0] == '-'))
  {
    OvPrint("Error deleting '%s'\n", value.c_str());
  }
  if (letter[0] != '-')
  {
    std::string name = ntLetterName(letter);

    (void)ntregFreeDriveLetter(letter);
    (void)ntregAssign(letter, want);
    if ((key != nullptr) &&
        (ovWinSeam->regSetValueExA(key, value.c_str(), 0, REG_SZ, (const BYTE *)name.c_str(), 2) != ERROR_SUCCESS))
    {
      OvPrint("Error writing DISK\\\\CdRom drive-letter\n");
    }
  }
  if (key != nullptr)
  {
    ovWinSeam->regCloseKey(key);
  }
  RETURN(rc_ok);
}

void ntregShowDosDevice(const char *name, const char *target)
{
  std::vector<std::string> names;
  std::string              t;
  const char              *np = (name != nullptr && name[0] != 0) ? name : "?:";
  const char              *tp = (target != nullptr && target[0] != 0) ? target : "*";

  ENTER();
  if (!ntDeviceList(names))
  {
    OvPrint("QueryDosDevice failed\n");
    VRETURN();
  }
  OvPrint("DosDevice query result for: '%s' and '%s'\n\n", np, tp);
  for (const std::string &n : names)
  {
    if ((OvStrWicmp(n.c_str(), np) == 0) && ntTargetOf(n.c_str(), t) && (OvStrWicmp(t.c_str(), tp) == 0))
    {
      OvPrint(" %s%32.32s%s = %s\n", (n.size() > 1 && n[1] == ':') ? ansi[10] : ansi[OV_ANSI_RESET], n.c_str(),
              ansi[OV_ANSI_RESET], t.c_str());
    }
  }
  VRETURN();
}

#endif
