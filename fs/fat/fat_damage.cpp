// The texts of the FAT damage kinds and the one line that reports them.
#include "fs/fat/fat_damage.h"

#include "tools/damage.h"

#include <cstdarg>

// Turns a damage kind into its fixed text and passes it, with the caller's sector number and
// printf arguments, to the shared damage reporter, whose result goes back to the caller unchanged.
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
  // The switch names each enumerator, so only a value cast from outside the enumeration gets this
  // text.
  return "damaged";
}

ULONG qrnFatDamage(FatDamage why, ULN64 lsn, const char *fmt, ...)
{
  va_list args;

  va_start(args, fmt);
  ULONG rc = qrnDamageLineV("FAT", qrnFatDamageText(why), lsn, fmt, args);
  va_end(args);
  return rc;
}
