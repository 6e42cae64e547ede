// Host variables for scripts: the "$_" names that the script language asks
// the program for, computed at the moment of the call, and the program's
// named result-code constants.
#include "command/gencmds.h"

#include "command/command.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/script/varpool.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/identify.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sectortype.h"
#include "store/store.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
constexpr ULONG HV_TEXT_MAX = 512;         // scalar texts are cut here
#if defined(_WIN32)
constexpr const char *HV_PLATFORM = "Win32";
constexpr const char *HV_DIRSEP   = "\\";
#elif defined(__APPLE__)
constexpr const char *HV_PLATFORM = "macOS";
constexpr const char *HV_DIRSEP   = "/";
#else
constexpr const char *HV_PLATFORM = "Linux";
constexpr const char *HV_DIRSEP   = "/";
#endif
constexpr LLONG HV_MAGIC    = 0xC0DE0154;
constexpr LLONG HV_VERSION  = 1 * 1000 + 0 * 10;
constexpr ULONG HV_WRONG_FORM = 206;      // scalar asked as array element, or the reverse

struct HVCONST
{
  const char *name;
  LLONG       value;
};

const HVCONST hvConstants[] = {
  {"rc_value_error", rc_value_error}, {"rc_not_found", rc_not_found},
  {"rc_list_empty", rc_list_empty},   {"rc_no_script", rc_no_script},
  {"rc_no_device", rc_no_device},     {"rc_psn_limit", rc_psn_limit},
  {"rc_st_mismatch", rc_st_mismatch}, {"rc_reboot_req", rc_reboot_req},
  {"rc_user_abort", rc_user_abort},   {"rc_no_change", rc_no_change},
  {"rc_cmd_failed", rc_cmd_failed},   {"rc_cmd_warning", rc_cmd_warning},
};

QRNFSINFO *hvSinf()
{
  return &sti[qrntGetDefaultStore()].Fsi;
}

void hvNumber(OVSVALUE *out, LLONG n)
{
  out->num     = n;
  out->defined = 1;
}

// A text of len bytes as it stands; the storage is the pool's afterwards.
ULONG hvBytes(OVSVALUE *out, const char *text, ULONG len)
{
  ULONG size = ((len + 84) / 64) * 64;
  char *buf  = (char *)OvAllocMemory(size, 1);

  if (buf == nullptr)
  {
    return rc_alloc_error;
  }
  memcpy(buf, text, len);
  out->str     = buf;
  out->size    = size;
  out->len     = len;
  out->defined = 1;
  return rc_ok;
}

// A scalar text: at most 512 bytes, without leading and trailing blanks.
ULONG hvText(OVSVALUE *out, const char *text)
{
  size_t len;

  if (text == nullptr)
  {
    text = "";
  }
  while (*text == ' ')
  {
    text++;
  }
  len = strnlen(text, HV_TEXT_MAX);
  while ((len > 0) && (text[len - 1] == ' '))
  {
    len--;
  }
  return hvBytes(out, text, (ULONG)len);
}

// The type of the sector in the read buffer, as 'this' with its info.
BYTE hvSectorType()
{
  return (rbuf != nullptr) ? qrnIdentifySector(nav.this_, nav.thisInfo, rbuf) : (BYTE)'H';
}

// The scalars; 218 for a name that is none of them.
ULONG hvScalar(const char *n, OVSVALUE *out)
{
  ULONG store = qrntGetDefaultStore();

  if (!strcasecmp(n, "base"))      { hvNumber(out, (LLONG)qrntLSN2Psn(store, 0)); return rc_ok; }
  if (!strcasecmp(n, "batch"))     { hvNumber(out, (LLONG)qrna->batch);           return rc_ok; }
  if (!strcasecmp(n, "cmdsep"))    { return hvText(out, qrna->separator); }
  if (!strcasecmp(n, "columns"))   { hvNumber(out, qrna->displayWidth);           return rc_ok; }
  if (!strcasecmp(n, "dirsep"))    { return hvText(out, HV_DIRSEP); }
  if (!strcasecmp(n, "disk"))      { hvNumber(out, hvSinf()->disknr);             return rc_ok; }
  if (!strcasecmp(n, "disks"))     { hvNumber(out, qrnPartitionableDisks());      return rc_ok; }
  if (!strcasecmp(n, "down"))      { hvNumber(out, (LLONG)nav.down);              return rc_ok; }
  if (!strcasecmp(n, "drive"))     { return hvText(out, hvSinf()->drive); }
  if (!strcasecmp(n, "exedir"))    { return hvText(out, qrna->exeDir ? qrna->exeDir : QrnExecutableDir); }
  if (!strcasecmp(n, "exename"))   { return hvText(out, qrna->exeName ? qrna->exeName : QrnExecutableName); }
  if (!strcasecmp(n, "fsdirty"))   { hvNumber(out, qrna->DirtyStatus != QRN_DIRTY_CLEAN); return rc_ok; }
  if (!strcasecmp(n, "fsfree"))    { hvNumber(out, (LLONG)qrna->freeSectors);     return rc_ok; }
  if (!strcasecmp(n, "fsmaxsize")) { hvNumber(out, (LLONG)qrna->maxSize);         return rc_ok; }
  if (!strcasecmp(n, "fsminsize")) { hvNumber(out, (LLONG)qrna->minSize);         return rc_ok; }
  if (!strcasecmp(n, "fsys"))      { return hvText(out, hvSinf()->mode); }
  if (!strcasecmp(n, "geobps"))    { hvNumber(out, qrntGetSectorSize(store));     return rc_ok; }
  if (!strcasecmp(n, "geocyls"))   { hvNumber(out, qrntGeoCylinders(store));      return rc_ok; }
  if (!strcasecmp(n, "geohead"))   { hvNumber(out, qrntGeoHeads(store));          return rc_ok; }
  if (!strcasecmp(n, "geosect"))   { hvNumber(out, qrntGeoSectors(store));        return rc_ok; }
  if (!strcasecmp(n, "lines"))     { hvNumber(out, qrna->displayLines);           return rc_ok; }
  if (!strcasecmp(n, "listed"))    { hvNumber(out, qrna->snlist ? (LLONG)qrna->snlist[0] : 0); return rc_ok; }
  if (!strcasecmp(n, "lvm"))       { hvNumber(out, (LLONG)qrna->lvmPresent);      return rc_ok; }
  if (!strcasecmp(n, "magic"))     { hvNumber(out, HV_MAGIC);                     return rc_ok; }
  if (!strcasecmp(n, "object"))    { hvNumber(out, hvSinf()->object);             return rc_ok; }
  if (!strcasecmp(n, "parts"))     { hvNumber(out, qrnPartitions());              return rc_ok; }
  if (!strcasecmp(n, "pid"))       { hvNumber(out, hvSinf()->partid);             return rc_ok; }
  if (!strcasecmp(n, "platform"))  { return hvText(out, HV_PLATFORM); }
  if (!strcasecmp(n, "program"))   { return hvText(out, "Quarn"); }
  if (!strcasecmp(n, "readonly"))  { hvNumber(out, (LLONG)qrna->readOnly);        return rc_ok; }
  if (!strcasecmp(n, "retc"))      { hvNumber(out, qrna->retc);                   return rc_ok; }
  if (!strcasecmp(n, "secdesc"))
  {
    char desc[64] = "";

    qrnSectorTypeAsAscii(hvSectorType(), desc);
    return hvText(out, desc);
  }
  if (!strcasecmp(n, "sectype"))
  {
    char type[2] = {(char)hvSectorType(), 0};

    return hvText(out, type);
  }
  if (!strcasecmp(n, "size"))      { hvNumber(out, (LLONG)qrntGetLogicalSize(store)); return rc_ok; }
  if (!strcasecmp(n, "store"))     { hvNumber(out, store);                        return rc_ok; }
  if (!strcasecmp(n, "this"))      { hvNumber(out, (LLONG)nav.this_);             return rc_ok; }
  if (!strcasecmp(n, "up"))        { hvNumber(out, (LLONG)nav.up);                return rc_ok; }
  if (!strcasecmp(n, "xtra"))      { hvNumber(out, (LLONG)nav.xtra);              return rc_ok; }
  if (!strcasecmp(n, "version"))   { hvNumber(out, HV_VERSION);                   return rc_ok; }
  return rc_failed;
}

// $_h_sector and $_b_sector: the sector at an LSN of the default store.
// The length goes with the value, so neither a 4096-byte sector nor one
// that ends in blanks loses bytes.
ULONG hvSector(LLONG lsn, BOOL hex, OVSVALUE *out)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrntGetSectorSize(store);
  ULONG  len   = hex ? 2 * (ULONG)bps : bps;
  BYTE  *sec   = (BYTE *)OvAllocMemory(bps, 1);
  ULONG  size;
  char  *buf;

  if (sec == nullptr)
  {
    return rc_alloc_error;
  }
  if (qrntReadLsn(store, (ULN64)lsn, 1, sec) != rc_ok)
  {
    OvFreeMemory(sec);
    return rc_failed;
  }
  size = ((len + 84) / 64) * 64;
  if ((buf = (char *)OvAllocMemory(size, 1)) == nullptr)
  {
    OvFreeMemory(sec);
    return rc_alloc_error;
  }
  if (hex)
  {
    static const char digits[] = "0123456789abcdef";

    for (ULONG i = 0; i < bps; i++)
    {
      buf[2 * i]     = digits[sec[i] >> 4];
      buf[2 * i + 1] = digits[sec[i] & 0x0F];
    }
  }
  else
  {
    memcpy(buf, sec, bps);
  }
  OvFreeMemory(sec);
  out->str     = buf;
  out->size    = size;
  out->len     = len;
  out->defined = 1;
  return rc_ok;
}

ULONG hvArray(const char *name, LLONG index, OVSVALUE *out)
{
  char        family = (char)toupper((unsigned char)name[1]);
  const char *field  = (name[1] && name[2]) ? name + 3 : "";

  if ((family == 'D') || (family == 'P') || (family == 'F'))
  {
    QRNHOSTVALUE value;

    memset(&value, 0, sizeof(value));
    if (qrnDiskModelVariable(name, index, &value) != rc_ok)
    {
      return rc_failed;
    }
    if (value.isText)
    {
      return hvText(out, value.text);
    }
    hvNumber(out, value.number);
    return rc_ok;
  }
  if ((family == 'S') && (strcasecmp(field, "list") == 0))
  {
    ULN64 count = qrna->snlist ? qrna->snlist[0] : 0;

    if ((ULN64)index >= count)
    {
      return rc_failed;
    }
    hvNumber(out, (LLONG)qrna->snlist[index + 1]);
    return rc_ok;
  }
  if ((family == 'H') && (strcasecmp(field, "sector") == 0))
  {
    return hvSector(index, TRUE, out);
  }
  if ((family == 'B') && (strcasecmp(field, "sector") == 0))
  {
    return hvSector(index, FALSE, out);
  }
  out->defined = 1;                       // a name of no family: set, without a value
  return rc_ok;
}
}

BOOL qrnHostConstant(const char *name, LLONG *value)
{
  for (const HVCONST &c : hvConstants)
  {
    if (strcasecmp(name, c.name) == 0)
    {
      *value = c.value;
      return TRUE;
    }
  }
  return FALSE;
}

ULONG qrnGetVariable(const char *name, LLONG index, OVSVALUE *value)
{
  LLONG number;
  ULONG rc;

  ENTER();
  TRACES(30, "name '%s' index %lld\n", name, (long long)index);
  if (index == -2)
  {
    if (!qrnHostConstant(name, &number))
    {
      RETURN(rc_failed);
    }
    hvNumber(value, number);
    RETURN(rc_ok);
  }
  if (name[0] != '_')
  {
    RETURN(rc_failed);
  }
  if (index < 0)
  {
    rc = hvScalar(name + 1, value);
    if ((rc == rc_failed) && (strlen(name) >= 3) && (name[2] == '_'))
    {
      rc = HV_WRONG_FORM;                // an array name asked as a scalar
    }
    RETURN(rc);
  }
  if ((strlen(name) > 2) && (name[2] != '_'))
  {
    RETURN(HV_WRONG_FORM);               // a scalar name asked as an array
  }
  RETURN(hvArray(name, index, value));
}

const char *hostvarhelp[] = {
  "",
  " Variables in commands and scripts are written as $name; the script",
  " arguments are $0 .. $9, the result of the last command is $_rc in",
  " scripts and $_retc everywhere.  Names starting with '$_' are host",
  " variables: Quarn computes them when they are used, they can not be set.",
  "",
  " - SCALAR, single value variables",
  "",
  "   $_base          = PSN of sector 0 of the current object (base)",
  "   $_batch         = Batch mode on (1) or off (0)",
  "   $_cmdsep        = Command separator character",
  "   $_columns       = Number of columns in the output window",
  "   $_dirsep        = Directory separator character",
  "   $_disk          = Quarn disk number of the current object, 0 none",
  "   $_disks         = Number of partitionable disks",
  "   $_down          = The 'down' sector, next to display with <Enter>",
  "   $_drive         = Driveletter or filename of the current object",
  "   $_exedir        = Directory of the Quarn executable",
  "   $_exename       = Name of the Quarn executable",
  "   $_fsdirty       = Filesystem dirty (1) or unknown, or clean (0)",
  "   $_fsfree        = Free sectors in the filesystem",
  "   $_fsmaxsize     = Maximum size of the filesystem in sectors",
  "   $_fsminsize     = Minimum size of the filesystem in sectors",
  "   $_fsys          = Mode (filesystem) name of the current object",
  "   $_geobps        = Bytes per sector of the current object",
  "   $_geocyls       = Number of cylinders, logical geometry",
  "   $_geohead       = Number of heads, logical geometry",
  "   $_geosect       = Sectors per track, logical geometry",
  "   $_lines         = Number of lines in the output window",
  "   $_listed        = Number of entries in the sector list",
  "   $_lvm           = OS/2 LVM information present",
  "   $_magic         = Magic number 0xC0DE0154",
  "   $_object        = Object type of the current object, see below",
  "   $_parts         = Number of partitions on all disks",
  "   $_pid           = Partition-id of the current object, 0 none",
  "   $_platform      = Platform name: macOS, Linux or Win32",
  "   $_program       = Program name: Quarn",
  "   $_readonly      = Read-only switch set (1) or not (0)",
  "   $_retc          = Result of the last command",
  "   $_secdesc       = Sector-type description of the current sector",
  "   $_sectype       = Sector-type of the current sector, one character",
  "   $_size          = Size of the current object in sectors",
  "   $_store         = Number of the current store, 0 .. 2",
  "   $_this          = The current sector 'this'",
  "   $_up            = The 'up' sector",
  "   $_version       = Quarn version, major * 1000 + minor * 10",
  "   $_xtra          = The 'xtra' sector",
  "",
  " - DISK-LEVEL, where 'DSK' is the Quarn disk number 1..n",
  "",
  "   $_d_access[DSK]    = Disk accessible without errors (1)",
  "   $_d_creatr[DSK]    = Creator identification of the disk",
  "   $_d_cryptdisk[DSK] = Encrypted disk without partitions (1)",
  "   $_d_cylsize[DSK]   = Cylinder size in sectors",
  "   $_d_disknr[DSK]    = Quarn disk number",
  "   $_d_drive[DSK]     = Driveletter of a whole-disk filesystem",
  "   $_d_firstpart[DSK] = Partition-id of the first partition",
  "   $_d_flags[DSK]     = Error and warning flags",
  "   $_d_frareas[DSK]   = Number of freespace areas",
  "   $_d_frsects[DSK]   = Sectors in freespace areas",
  "   $_d_fsform[DSK]    = Filesystem of a whole-disk filesystem",
  "   $_d_geobps[DSK]    = Bytes per sector",
  "   $_d_geocyls[DSK]   = Cylinders, logical geometry",
  "   $_d_geohead[DSK]   = Heads, logical geometry",
  "   $_d_geosect[DSK]   = Sectors per track, logical geometry",
  "   $_d_label[DSK]     = Label of a whole-disk filesystem",
  "   $_d_largeflop[DSK] = Large floppy without partitions (1)",
  "   $_d_lastpart[DSK]  = Partition-id of the last partition",
  "   $_d_lvmname[DSK]   = OS/2 LVM disk name",
  "   $_d_lvmparts[DSK]  = Partitions with valid LVM information",
  "   $_d_ntsig[DSK]     = NT disk signature",
  "   $_d_parts[DSK]     = Number of partitions",
  "   $_d_primaries[DSK] = Number of primary partitions",
  "   $_d_pstyle[DSK]    = Partition style: MBR, GPT, CRP or FSO",
  "   $_d_removable[DSK] = Removable device (1)",
  "   $_d_size[DSK]      = Size in sectors",
  "   $_d_unixdev[DSK]   = Device name of the disk",
  "",
  " - PARTITION-LEVEL, where 'PID' is the Quarn partition-id 1..n",
  "",
  "   $_p_active[PID]    = Active (bootable) flag set (1)",
  "   $_p_basepsn[PID]   = First sector (PSN)",
  "   $_p_bmname[PID]    = IBM Boot Manager name",
  "   $_p_checksum[PID]  = Checksum of the boot sector",
  "   $_p_cluster[PID]   = Sectors per cluster or block",
  "   $_p_creatr[PID]    = Creator identification",
  "   $_p_cylsize[PID]   = Cylinder size in sectors",
  "   $_p_descr[PID]     = Partition type description",
  "   $_p_disknr[PID]    = Quarn disk number",
  "   $_p_diskpart[PID]  = Partition number relative to its disk",
  "   $_p_drive[PID]     = Driveletter",
  "   $_p_flags[PID]     = Error and warning flags",
  "   $_p_fsform[PID]    = Filesystem format",
  "   $_p_geobps[PID]    = Bytes per sector",
  "   $_p_geocyls[PID]   = Cylinders, logical geometry",
  "   $_p_geohead[PID]   = Heads, logical geometry",
  "   $_p_geosect[PID]   = Sectors per track, logical geometry",
  "   $_p_label[PID]     = Filesystem label",
  "   $_p_lastpsn[PID]   = Last sector (PSN)",
  "   $_p_lvminfo[PID]   = LVM information present (1)",
  "   $_p_lvminstal[PID] = LVM installable flag (1)",
  "   $_p_lvmletter[PID] = LVM driveletter, '-' when none",
  "   $_p_lvmonmenu[PID] = LVM on Boot Manager menu (1)",
  "   $_p_lvmpart[PID]   = LVM partition name",
  "   $_p_lvmvolume[PID] = LVM volume name",
  "   $_p_partpsn[PID]   = Sector of its partition table (PSN)",
  "   $_p_primary[PID]   = Primary partition (1)",
  "   $_p_size[PID]      = Size in sectors",
  "   $_p_tableslot[PID] = Slot in its partition table, 0 .. 3",
  "   $_p_type[PID]      = Partition type",
  "   $_p_unixdev[PID]   = Device name of the partition",
  "   $_p_unixnr[PID]    = Device number of the partition",
  "",
  " - FREESPACE-LEVEL, where 'FID' is the Quarn freespace-id 1..n",
  "",
  "   $_f_basepsn[FID]   = First sector (PSN)",
  "   $_f_cylsize[FID]   = Cylinder size in sectors",
  "   $_f_descr[FID]     = Freespace type description",
  "   $_f_disknr[FID]    = Quarn disk number",
  "   $_f_geobps[FID]    = Bytes per sector",
  "   $_f_geocyls[FID]   = Cylinders, logical geometry",
  "   $_f_geohead[FID]   = Heads, logical geometry",
  "   $_f_geosect[FID]   = Sectors per track, logical geometry",
  "   $_f_lastpsn[FID]   = Last sector (PSN)",
  "   $_f_size[FID]      = Size in sectors",
  "   $_f_type[FID]      = Freespace type",
  "",
  " - SECTOR-LIST",
  "",
  "   $_s_list[i]        = Sector number at position i (0 is the first)",
  "",
  " - SECTOR-CONTENTS",
  "",
  "   $_h_sector[LSN]    = Sector contents as hexadecimal text",
  "   $_b_sector[LSN]    = Sector contents as binary bytes",
  "",
  " Object types ($_object): 0 = none, 1 = partitioned medium (disk),",
  " 2 = partition, 3 = volume or device, 4 = image file, 5 = freespace area,",
  " 6 = any object with a base other than 0",
  "",
  " Constants of the library: true = 1, false = 0, rc_ok = 0, rc_2 .. rc_229,",
  " rc_not_a_cmd = 1041; constants of Quarn:",
  "",
  "   rc_value_error = 231   rc_not_found   = 232   rc_list_empty  = 233",
  "   rc_no_script   = 234   rc_no_device   = 244   rc_psn_limit   = 245",
  "   rc_st_mismatch = 246   rc_reboot_req  = 248   rc_user_abort  = 249",
  "   rc_no_change   = 250   rc_cmd_failed  = 252   rc_cmd_warning = 254",
  "",
  nullptr,
};
