// The texts of the FAT damage kinds and the one line that reports them.
#include "fs/fat/fat_damage.h"

#include "lib/print.h"

#include <cstdarg>
#include <cstdio>

const char *qrnFatDamageText(FatDamage why)
{
  switch (why)
  {
    case FatDamage::EntryNotDirectory: return "not a directory";
    case FatDamage::DirNoChain:        return "the directory's first cluster leads to no cluster";
    case FatDamage::FileNoChain:       return "the file's first cluster leads to no cluster";
    case FatDamage::DeletedNoCluster:  return "the deleted entry's first cluster is off the volume";
    case FatDamage::EaIndexSize:       return "the EA index area is out of range";
    case FatDamage::EaUnsigned:        return "the EA file has no 'ED' signature";
  }
  return "damaged";
}

ULONG qrnFatDamage(FatDamage why, ULN64 lsn, const char *fmt, ...)
{
  char    what[96];
  va_list args;

  va_start(args, fmt);
  vsnprintf(what, sizeof(what), fmt, args);
  va_end(args);
  OvPrint("FAT %s at sector 0x%llX: %s\n", what, (unsigned long long)lsn, qrnFatDamageText(why));
  return rc_invalid_data;
}
