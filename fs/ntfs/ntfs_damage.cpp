// The texts of the NTFS damage kinds and the one line that reports them.
#include "fs/ntfs/ntfs_damage.h"

#include "tools/damage.h"
#include "tools/sspace.h"

#include <cstdarg>

// Maps each damage kind to a fixed text and hands it, with the caller's formatted place, to the
// shared reporter. Apart from that, one sector number per thread is set and put back by scope
// objects, so nested checks can ask for it without a parameter. Reporting does not read it:
// callers pass their own lsn.
static thread_local ULN64 ntDamageAt = QRN_NO_LSN;

const char *qrnNtfsDamageText(NtfsDamage why)
{
  switch (why)
  {
    case NtfsDamage::NoIndexRoot:       return "the record has no index root, it is no directory";
    case NtfsDamage::IndexRootShort:    return "the index root is shorter than its headers";
    case NtfsDamage::IndexEntryOutside: return "the index entry does not lie inside its node";
    case NtfsDamage::IndexLoop:         return "the sub-node is already on the path from the index root";
    case NtfsDamage::IndexTooDeep:      return "the index nests sub-nodes too deep";
    case NtfsDamage::BadStreamMissing:  return "the $BadClus record has no non-resident $Bad stream";
    case NtfsDamage::VolumeInfoBad:     return "the volume information value is not resident, short or outside "
                                               "the record";
    case NtfsDamage::VolumeNameBad:     return "the volume name value is not resident or outside the record";
    case NtfsDamage::LogShort:          return "the journal is shorter than one restart page";
    case NtfsDamage::LogNoRestart:      return "no restart page is sound and the journal is not reset";
    case NtfsDamage::FixupInHeader:     return "the fixup table starts inside the record header";
    case NtfsDamage::RunlistOutside:    return "the runlist starts past the attribute's end";
    case NtfsDamage::ListEntryLength:   return "the attribute list entry's length is out of range";
  }
  // Reached only by a value that matches no case above.
  return "damaged";
}

ULONG qrnNtfsDamage(NtfsDamage why, ULN64 lsn, const char *fmt, ...)
{
  va_list args;

  va_start(args, fmt);
  // The result waits in rc because va_end must run before the return.
  ULONG rc = qrnDamageOnceV("NTFS", qrnNtfsDamageText(why), lsn, fmt, args);
  va_end(args);
  return rc;
}

// The initializer saves the old value before the body overwrites it, so scopes nest: 0x200 inside
// 0x100 gives 0x100 back when it ends.
NtfsDamageRecord::NtfsDamageRecord(ULN64 lsn) : outer_(ntDamageAt)
{
  ntDamageAt = lsn;
}

// Scopes must end in reverse order on the thread that made them, as local variables do, early
// returns included.
NtfsDamageRecord::~NtfsDamageRecord()
{
  ntDamageAt = outer_;
}

ULN64 NtfsDamageRecord::lsn()
{
  return ntDamageAt;
}
