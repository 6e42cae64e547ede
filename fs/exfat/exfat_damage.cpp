// The texts of the exFAT damage kinds and the one line that reports them.
#include "fs/exfat/exfat_damage.h"

#include "tools/damage.h"

#include <cstdarg>

const char *qrnEfatDamageText(EfatDamage why)
{
  switch (why)
  {
    case EfatDamage::NoFileEntry:       return "no in-use file entry set holds it";
    case EfatDamage::EntryNotDirectory: return "not a directory";
    case EfatDamage::StreamNoCluster:   return "the stream extension's first cluster is below 2";
    case EfatDamage::StreamNoChain:     return "the stream's first cluster leads to no cluster";
    case EfatDamage::SetTruncated:      return "the file entry has no stream extension after it";
    case EfatDamage::NotInSet:          return "the entry type belongs to no file entry set";
    case EfatDamage::ChainShort:        return "the cluster chain holds less than the data length";
    case EfatDamage::NotStream:         return "not a stream extension entry";
    case EfatDamage::RegionSectorSize:  return "the boot region's sector size is not the disk's";
  }
  return "damaged";
}

ULONG qrnEfatDamage(EfatDamage why, ULN64 lsn, const char *fmt, ...)
{
  va_list args;

  va_start(args, fmt);
  ULONG rc = qrnDamageLineV("exFAT", qrnEfatDamageText(why), lsn, fmt, args);
  va_end(args);
  return rc;
}
