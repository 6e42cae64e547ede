// Disk, partition and partition-type argument parsers.
#include "partition/partarg.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/optvalue.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/gpttypes.h"
#include "partition/cbinfo.h"
#include "partition/partselect.h"
#include "store/anchor.h"
#include "store/guidtext.h"
#include "store/store.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
constexpr ULONG QRN_HELP_BAD_PTYPE = 5025;

USHORT qrnCurrentDisk()
{
  USHORT disk = sti[qrntGetDefaultStore()].Fsi.disknr;

  // With no disk open (disknr 0) disk 1 stands in, so the result is non-zero.
  return (disk != 0) ? disk : 1;
}

// Decimal value of the leading digits, a sign allowed, taken as 16 bits.
USHORT qrnLeading16(const char *text)
{
  // The cast keeps the low 16 bits, so "65538" gives 2. Text without leading digits gives 0, which
  // qrnParseDiskSpec turns into the current disk.
  return (USHORT)strtol(text, NULL, 10);
}

BOOL qrnIsHex(char c)
{
  return isxdigit((unsigned char)c) != 0;
}

// FAT type of a name by the size and last cylinder of the partition.
BYTE qrnFatType(const char *name, const QRNCBINFO *cbi)
{
  // Both defaults lie between the limits tested below, so without cbi the names FAT and FAT16 give
  // 0x06 and FAT32 gives 0x0B.
  ULN64 mib     = 1000;
  ULN64 lastCyl = 1000;

  if (cbi != NULL)
  {
    const QRNPARTINFO *r   = cbi->partInfo;
    ULN64              bps = ((r != NULL) && (r->bpsector != 0)) ? r->bpsector : 512;

    // The division drops the fraction: 65535 sectors of 512 bytes count as 31 MiB, which makes
    // FAT16 type 0x04, while one sector more counts as 32.
    mib = (ULN64)cbi->nr * bps / 1048576;
    if ((r != NULL) && (r->cylsize != 0))
    {
      // The -1 selects the last sector instead of the one after it: with sn 0, nr 16065 and
      // cylsize 16065 the result is cylinder 0, not 1.
      lastCyl = (cbi->sn + cbi->nr - 1) / r->cylsize;
    }
  }
  if (strcasecmp(name, "FAT12") == 0)
  {
    return 0x01;
  }
  if (strcasecmp(name, "FAT16") == 0)
  {
    return (mib < 32) ? 0x04 : (lastCyl > 1023) ? 0x0E : 0x06;
  }
  // Other FAT texts, such as plain "FAT", go by size and count as FAT32 above 2048 MiB. The
  // cylinder test below comes before the small sizes, so an area of 10 MiB that ends past cylinder
  // 1023 gets 0x0E, not 0x01.
  if ((strcasecmp(name, "FAT32") == 0) || (mib > 2048))
  {
    return (lastCyl > 1023) ? 0x0C : 0x0B;
  }
  if (lastCyl > 1023)
  {
    return 0x0E;
  }
  return (mib < 16) ? 0x01 : (mib < 32) ? 0x04 : 0x06;
}

struct QRNPTYPENAME
{
  const char *name;
  BOOL        prefix;          // any text starting with the name
  BYTE        type;            // 0: by the FAT rule
};

// "EXT4" matches the prefix row EXT, but "NTFS5" matches no row. Names here need three letters or
// more, because one or two hex digits are read as a number before this table is searched.
const QRNPTYPENAME qrnPtypeNames[] = {
  {"FAT",   TRUE,  0x00}, {"BEOS",  FALSE, 0xEB}, {"BIGX",  FALSE, 0x0F},
  {"BJFS",  FALSE, 0x07}, {"BMGR",  FALSE, 0x0A}, {"EXT",   TRUE,  0x83},
  {"CONT",  FALSE, 0x05}, {"GPT",   FALSE, 0xEE}, {"GUARD", FALSE, 0xEE},
  {"HPFS",  FALSE, 0x07}, {"IFS",   FALSE, 0x07}, {"JFS",   FALSE, 0x35},
  {"LINUX", FALSE, 0x83}, {"LVM",   FALSE, 0x35}, {"NTFS",  FALSE, 0x07},
  {"REIS",  TRUE,  0x83}, {"SWAP",  FALSE, 0x82},
};

struct QRNGPTNAME
{
  const char *name;            // compared over its whole length
  const char *name2;
  const char *name3;
  const char *code;            // short codes, after an optional 0x
  const char *code2;
  const BYTE *guid;
};

// The first match wins and prefixes are compared, so the order matters. "8302" must stand before
// "83" and "af73" before "af"; EFAT must stand before EFI, whose code "ef" also begins the text
// EFAT.
const QRNGPTNAME qrnGptNames[] = {
  {"EFAT",   NULL,  NULL,   "07",   NULL, qrnGuid_WINDOWS_BASIC_DATA},
  {"EFI",    NULL,  NULL,   "ef",   NULL, qrnGuid_EFI_SYSTEM},
  {"BIO",    NULL,  NULL,   "bb",   NULL, qrnGuid_BIOS_BOOT},
  {"WIN",    "FAT", "NTFS", NULL,   NULL, qrnGuid_WINDOWS_BASIC_DATA},
  {"REC",    NULL,  NULL,   "27",   NULL, qrnGuid_WINDOWS_RECOVERY},
  {"SWAP",   NULL,  NULL,   "82",   NULL, qrnGuid_LINUX_SWAP},
  {"HOME",   NULL,  NULL,   "8302", NULL, qrnGuid_LINUX_HOME},
  {"ROOT32", NULL,  NULL,   "8303", NULL, qrnGuid_LINUX_ROOT_X86_32},
  {"ROOT64", NULL,  NULL,   "8304", NULL, qrnGuid_LINUX_ROOT_X86_64},
  {"SRV",    NULL,  NULL,   "8306", NULL, qrnGuid_LINUX_SRV_DATA},
  {"DMCR",   NULL,  NULL,   "8308", NULL, qrnGuid_LINUX_PLAIN_DMCRYPT},
  {"LUKS",   NULL,  NULL,   "8309", NULL, qrnGuid_LINUX_LUKS},
  {"LIN",    "EXT", NULL,   "83",   NULL, qrnGuid_LINUX_DATA},
  {"RAID",   NULL,  NULL,   "fd",   NULL, qrnGuid_LINUX_RAID},
  {"APPL",   NULL,  NULL,   "ab",   NULL, qrnGuid_APPLE_BOOT},
  {"APFS",   NULL,  NULL,   "af73", "73", qrnGuid_APFS_CONTAINER},
  {"HFS",    NULL,  NULL,   "af",   NULL, qrnGuid_MAC_OS_X_HFS_PLUS},
};

BOOL qrnStartsWith(const char *text, const char *word)
{
  // A NULL column of the table matches nothing. A text shorter than the word fails as well: "AF"
  // passes over "af73" and matches "af".
  return (word != NULL) && (strncasecmp(text, word, strlen(word)) == 0);
}
}

USHORT qrnParseDiskSpec(const char *spec, USHORT *last)
{
  USHORT disk;

  ENTER();
  if ((spec == NULL) || (*spec == 0) || (strcmp(spec, "*") == 0) || (strcmp(spec, "0") == 0))
  {
    disk = QRN_ALL_DISKS;
  }
  else if (*spec == '.')
  {
    disk = qrnCurrentDisk();
  }
  else if ((*spec == 'b') || (*spec == 'B'))
  {
    disk = (qrna->bmgrDisk != 0) ? qrna->bmgrDisk : qrnCurrentDisk();
  }
  else
  {
    // "*3" reads as disk 3; a bare "*" was handled above.
    disk = qrnLeading16((*spec == '*') ? spec + 1 : spec);
    if (disk == 0)
    {
      disk = qrnCurrentDisk();
    }
  }
  if (last != NULL)
  {
    // With three disks, QRN_ALL_DISKS returns 1 with *last 3, and disk 5 returns 5 with *last 0,
    // so that a loop from the result up to *last does nothing. Callers that pass NULL get no check
    // that the disk exists.
    USHORT disks = qrnPartitionableDisks();

    if (disk == QRN_ALL_DISKS)
    {
      disk  = 1;
      *last = disks;
    }
    else
    {
      *last = (disk > disks) ? 0 : disk;
    }
  }
  RETURN(disk);
}

USHORT qrnGetDiskNumber(char option, const char *def, const char *spec, BOOL force)
{
  char        text[128];
  OVA_OPTION *opt = OvaGetOption(OVA_SEL_CURRENT, (BYTE)option);

  ENTER();
  // The option wins over spec, and spec over def. Each source is turned into text first, so that
  // qrnParseDiskSpec applies one set of rules to all of them; an option without a value becomes
  // ".", the current disk.
  if (opt != NULL)
  {
    if (opt->type == OVA_STRING)
    {
      snprintf(text, sizeof(text), "%s", opt->value.string);
    }
    else if (opt->type == OVA_NUMBER)
    {
      snprintf(text, sizeof(text), "%llu", (unsigned long long)opt->value.number);
    }
    else
    {
      strcpy(text, ".");
    }
  }
  else
  {
    snprintf(text, sizeof(text), "%s", ((spec != NULL) && (*spec != 0)) ? spec : ((def != NULL) ? def : ""));
  }
  if (force || (qrnGetPartInfo(1) == NULL))
  {
    USHORT verbose = 0;

    if ((OvaGetOption(OVA_SEL_CURRENT, 'g') != NULL) || (OvaGetOption(OVA_SEL_CURRENT, 'm') != NULL))
    {
      verbose = (text[0] == '*') ? QRN_ALL_DISKS : (text[0] == '.') ? qrnCurrentDisk() : qrnLeading16(text);
    }
    (void)qrnReadDiskInfo(verbose);
  }
  RETURN(qrnParseDiskSpec(text, NULL));
}

USHORT qrnParsePartSpec(const char *spec, USHORT disk, QRNPARTINFO **p)
{
  QRNDISKINFO *d     = qrnGetDiskInfo(disk);
  // 0 for a missing disk or one without partitions; a relative number is then taken as a plain
  // PID.
  USHORT       first = (d != NULL) ? d->firstpart : 0;
  ULN64        pid   = 0;
  QRNPARTINFO *rec   = NULL;

  ENTER();
  if ((spec == NULL) || (*spec == 0))
  {
    OVA_OPTION *opt = OvaGetOption(OVA_SEL_CURRENT, 'p');

    if (opt != NULL)
    {
      if (opt->type == OVA_STRING)
      {
        if (strcasecmp(opt->value.string, "AUTO") == 0)
        {
          USHORT open = sti[qrntGetDefaultStore()].Fsi.partid;

          // AUTO means the partition open in the default store, and autoPid when none is open.
          pid = (open != 0) ? open : qrna->autoPid;
        }
        else
        {
          pid = strtoul(opt->value.string, NULL, 10);
        }
      }
      else if (opt->type == OVA_NUMBER)
      {
        pid = opt->value.number;
      }
      if ((d != NULL) && (opt->unit == 'r') && (first != 0))
      {
        // Relative numbers start at 1: with first 5, number 2 becomes PID 6.
        pid = pid + first - 1;
      }
    }
  }
  else if (strcmp(spec, ".") == 0)
  {
    pid = 0;
  }
  else if ((strcmp(spec, "*") == 0) || (strcmp(spec, "0") == 0))
  {
    if (p != NULL)
    {
      *p = qrnGetPartInfo(1);
    }
    RETURN(QRN_ALL_PARTS);
  }
  else if (isdigit((unsigned char)*spec))
  {
    pid = strtoul(spec, NULL, 10);
    if ((first != 0) && (strstr(spec, ",r") != NULL))
    {
      pid = pid + first - 1;
    }
  }
  else
  {
    pid = qrnDrive2PartId(spec);
  }
  // Cut to 16 bits before the lookup, so that the record in *p and the returned PID belong to the
  // same number.
  pid = (USHORT)pid;
  if (pid != 0)
  {
    rec = qrnGetPartInfo((USHORT)pid);
  }
  if (p != NULL)
  {
    *p = rec;
  }
  RETURN((rec != NULL) ? (USHORT)pid : 0);
}

BYTE qrnParsePartType(const char *spec, const QRNCBINFO *cbi)
{
  size_t len;

  ENTER();
  if ((spec == NULL) || (*spec == 0))
  {
    RETURN(0);
  }
  len = strlen(spec);
  // "b", "07" and a prefixed text are numbers, while "EXT" goes on to the names. qrnPartTypeKnown
  // repeats this test and the table search, so a change here must be made there too.
  if (qrnIsHex(spec[0]) &&
      (ovHasMcsPrefix(spec) || (len == 1) || ((len == 2) && qrnIsHex(spec[1]))))
  {
    RETURN((BYTE)OvaParseNumber(spec, QRN_RCLASS_PTYPE, NULL));
  }
  for (const QRNPTYPENAME &n : qrnPtypeNames)
  {
    if (n.prefix ? qrnStartsWith(spec, n.name) : (strcasecmp(spec, n.name) == 0))
    {
      // Type 0 stands in the FAT row, and qrnFatType needs the whole text to tell FAT16 from
      // FAT32.
      RETURN((n.type != 0) ? n.type : qrnFatType(spec, cbi));
    }
  }
  if (cbi == NULL)
  {
    (void)OvNamedMessage(qrna->batch == 0, QRN_HELP_BAD_PTYPE, " WARNING: Invalid symbolic type ",
                         "Symbolic partition-type '%s' is unknown, probably a mistake ...\n\n"
                         "Type 0xdf = Quarn-TMP will be used.", spec);
  }
  RETURN(QRN_PTYPE_TEMP);
}

BOOL qrnPartTypeKnown(const char *text)
{
  size_t len;

  if ((text == NULL) || (*text == 0))
  {
    return FALSE;
  }
  len = strlen(text);
  if (qrnIsHex(text[0]) && (ovHasMcsPrefix(text) || (len == 1) || ((len == 2) && qrnIsHex(text[1]))))
  {
    // "df" typed as a number counts as known, although its value equals QRN_PTYPE_TEMP.
    return TRUE;
  }
  for (const QRNPTYPENAME &n : qrnPtypeNames)
  {
    if (n.prefix ? qrnStartsWith(text, n.name) : (strcasecmp(text, n.name) == 0))
    {
      return TRUE;
    }
  }
  return FALSE;
}

BOOL qrnParseGptType(char *buffer)
{
  const char *code;

  ENTER();
  // An empty buffer and a finished GUID text are accepted unchanged, so converting a buffer twice
  // does no harm.
  if ((*buffer == 0) || qrnUidStringIsValid(buffer))
  {
    BRETURN(TRUE);
  }
  // Codes are compared after a leading 0x, names against the whole text: "0xEF00" is read as
  // "EF00" and matches the code "ef".
  code = ((buffer[0] == '0') && ((buffer[1] == 'x') || (buffer[1] == 'X'))) ? buffer + 2 : buffer;
  for (const QRNGPTNAME &n : qrnGptNames)
  {
    if (qrnStartsWith(buffer, n.name) || qrnStartsWith(buffer, n.name2) || qrnStartsWith(buffer, n.name3) ||
        qrnStartsWith(code, n.code) || qrnStartsWith(code, n.code2))
    {
      // code points into buffer, so this write destroys the text being matched and the search has
      // to end here.
      snprintf(buffer, QRN_UID_TEXTLEN + 1, "%s", qrnFsUuidValueString(n.guid));
      BRETURN(TRUE);
    }
  }
  BRETURN(FALSE);
}
