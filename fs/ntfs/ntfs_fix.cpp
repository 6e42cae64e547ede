// Repairs of the start of an NTFS partition: sector 0 from the spare copy or
// a template, the first loader sector, and the loader sectors saved to and
// restored from an image through the disk-image commands.
#include "fs/ntfs/ntfs_fix.h"

#include "fs/ntfs/ntfs_attr.h"
#include "fs/ntfs/ntfs_int.h"
#include "fs/ntfs/ntfs_mft.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/bootfix.h"
#include "partition/boottemplate.h"
#include "partition/identify.h"
#include "store/geometry.h"
#include "store/modecalls.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <strings.h>

constexpr ULONG  NTFS_LOADER_SECTORS = 15;
constexpr ULONG  NTFS_SPARE_TRIES    = 16;
constexpr ULONG  NTFS_SERIAL_LOW     = 0xC0DE0154;
constexpr ULONG  NTFS_FIX_MAX_BPS    = 4096;
static const char NTFS_LOADER_IMAGE[] = "qrnntldr";

// Template parameter block (the rest of the sector is the boot code):
//   0x00 jump to 0x54          0x18 sectors per track   0x28 total sectors
//   0x03 "NTFS    "            0x1A heads               0x30 $MFT cluster
//   0x0B bytes per sector      0x1C hidden sectors      0x38 $MFTMirr cluster
//   0x0D sectors per cluster   0x24 0x00800080          0x40 record size code
//   0x15 media 0xF8                                     0x44 index size code
//                                                       0x48 serial number
// The code at 0x54 is our own (qrnBootHaltCode): it prints that the volume
// cannot boot from this record and halts, since the vendor loaders' boot
// code is not ours to carry.
constexpr ULONG NT_CODE_AT = 0x54;

static BYTE ntTemplate[NTFS_FIX_MAX_BPS];

static ULONG fxBps()
{
  ULONG bps = qrntGetSectorSize(qrntGetDefaultStore());

  return ((bps == 0) || (bps > NTFS_FIX_MAX_BPS)) ? 512 : bps;
}

static const QRNPARTINFO *fxPartition()
{
  return ((qrna->fsInfo != nullptr) && (qrna->fsInfo->p != nullptr)) ? qrna->fsInfo->p : nullptr;
}

static void fxPut16(BYTE *p, ULONG v) { p[0] = (BYTE)v; p[1] = (BYTE)(v >> 8); }
static void fxPut32(BYTE *p, ULONG v) { fxPut16(p, v & 0xFFFF); fxPut16(p + 2, v >> 16); }
static void fxPut64(BYTE *p, ULN64 v) { fxPut32(p, (ULONG)v); fxPut32(p + 4, (ULONG)(v >> 32)); }

// A record size as the boot record encodes it: whole clusters, or the
// negative power of two when the record is smaller than a cluster.
static BYTE fxSizeCode(ULONG bytes, ULONG clusterBytes)
{
  if (bytes >= clusterBytes)
  {
    return (BYTE)(bytes / clusterBytes);
  }
  int shift = 0;

  while ((1UL << shift) < bytes)
  {
    shift++;
  }
  return (BYTE)(0x100 - shift);
}

static void fxTemplate(BYTE *sec, BOOL bootMgr, ULONG bps)
{
  const char *msg = bootMgr ? "No BOOTMGR boot code in this NTFS boot record, volume is not bootable\r\n"
                            : "No NTLDR boot code in this NTFS boot record, volume is not bootable\r\n";

  memset(sec, 0, bps);
  sec[0] = 0xEB;
  sec[1] = NT_CODE_AT - 2;
  sec[2] = 0x90;
  memcpy(sec + 3, "NTFS    ", 8);
  fxPut16(sec + 0x0B, bps);
  sec[0x15] = 0xF8;
  fxPut32(sec + 0x24, 0x00800080);
  qrnBootHaltCode(sec, NT_CODE_AT, msg);
  sec[510] = 0x55;
  sec[511] = 0xAA;
}

static BOOL fxConfirm(ULONG helpid, const char *question)
{
  return qrna->batch || OvConfirm(helpid, "%s", question);
}

// Sector 0 replaced, after the store's write test.
static ULONG fxWriteBoot(const BYTE *sec)
{
  ULONG store = qrntGetDefaultStore();
  ULONG rc;

  if (!qrntCheckWriteAccess(store, FALSE))
  {
    return RC_READ_ONLY_OBJECT;
  }
  if ((rc = qrnWriteBootSector(store, sec)) == rc_ok)
  {
    memcpy(qrna->boot, sec, fxBps());
    OvPrint("\nNTFS boot record successfully updated\n");
  }
  return rc;
}

// Why the sector is no usable spare of a volume ending within limit; NULL
// when it is one.  'at' > 0 also asks that its own count places it there.
static const char *fxSpareFault(const BYTE *sec, ULN64 limit, ULN64 at, char *text, size_t size)
{
  const S_BOOTNT *b = (const S_BOOTNT *)sec;

  if (qrnIdentifySector(0, 0, sec) != 'b')
  {
    return "not a boot record";
  }
  if (strncasecmp(b->OemName, "NTFS", 4) != 0)
  {
    return "incorrect NTFS signature";
  }
  // A spare whose geometry fails would replace a boot record that may be
  // sound: cluster sizes past 128 sectors come as a negative shift, of at
  // most 12 (4096 sectors).
  ULONG bps = b->BytesPerSector;
  BYTE  spc = b->SectorsPerCluster;

  if ((bps < 256) || (bps > 4096) || ((bps & (bps - 1)) != 0) || (spc == 0) ||
      ((spc <= 0x80) ? ((spc & (spc - 1)) != 0) : (spc < 0xF4)))
  {
    return "sector or cluster size invalid";
  }
  if (b->VolSectors > limit)
  {
    snprintf(text, size, "#sectors %llx is too large", (unsigned long long)b->VolSectors);
    return text;
  }
  if ((b->MftCluster == 0) || (b->MftCluster >= b->VolSectors) || (b->MirCluster == 0) ||
      (b->MirCluster >= b->VolSectors))
  {
    return "MFT positions invalid";
  }
  if ((at != 0) && (b->VolSectors != at))
  {
    return "#sectors does not end the volume here";
  }
  return nullptr;
}

// The first cluster number of a non-resident attribute's runlist, 0 when
// it has none.
static ULN64 fxFirstLcn(const S_MFTATTR *a, ULONG recBytes, ULONG at)
{
  const S_NONRES *nr = (const S_NONRES *)a;
  ULONG           ro = nr->RunOffset;

  if ((a->NonResident == 0) || (ro >= a->Length) || (at + a->Length > recBytes))
  {
    return 0;
  }
  const BYTE *run   = (const BYTE *)a + ro;
  ULONG       lenB  = run[0] & 0x0F;
  ULONG       offB  = run[0] >> 4;
  ULN64       lcn   = 0;

  if ((run[0] == 0) || (offB == 0) || (offB > 8) || (ro + 1 + lenB + offB > a->Length))
  {
    return 0;
  }
  for (ULONG i = 0; i < offB; i++)
  {
    lcn |= (ULN64)run[1 + lenB + i] << (8 * i);
  }
  return ((run[lenB + offB] & 0x80) != 0) ? 0 : lcn;
}

// The volume's end from its MFT when sector 0 no longer says it: $BadClus
// keeps a stream as long as the volume, and $MFT's own first cluster with
// its sector gives the cluster size.  The spare lies in the cluster behind
// that end; 0 when the MFT at the mode's position does not tell.
static ULN64 fxVolumeEndFromMft(ULONG *spc)
{
  ULONG recSectors = (ntBps() <= 512) ? 1024 / ntBps() : 1;
  ULONG recBytes   = recSectors * ntBps();
  ULN64 mft        = ntfs->MftLsn;
  BYTE  st         = 0;
  BYTE *rec        = nullptr;
  ULN64 end        = 0;
  ULN64 lcn        = 0;

  *spc = 0;
  if ((mft == 0) || (qrnNtfsReadFixMft(mft, &st, &rec) != rc_ok))
  {
    return 0;
  }
  S_MFTATTR *a = nullptr;

  if (qrnNtfsGetMftAttrRef(rec, NTFS_A_DATA, NTFS_ID_ANY, nullptr, &a) == rc_ok)
  {
    lcn = fxFirstLcn(a, recBytes, (ULONG)((BYTE *)a - rec));
  }
  OvFreeMemory(rec);
  if ((lcn == 0) || (mft % lcn != 0) || (mft / lcn > 128) || (((mft / lcn) & (mft / lcn - 1)) != 0))
  {
    return 0;
  }
  *spc = (ULONG)(mft / lcn);
  if (qrnNtfsReadFixMft(mft + 8 * recSectors, &st, &rec) != rc_ok)
  {
    return 0;
  }
  if ((qrnNtfsGetMftAttrRef(rec, NTFS_A_DATA, NTFS_ID_ANY, "$Bad", &a) == rc_ok) && (a->NonResident != 0))
  {
    end = ((const S_NONRES *)a)->DataSize / ntBps();
  }
  OvFreeMemory(rec);
  return end;
}

ULONG qrnNtfsCopySpareBR()
{
  ULONG              store = qrntGetDefaultStore();
  const QRNPARTINFO *p     = fxPartition();
  ULN64              limit = (p != nullptr) ? p->sectors : qrntGetLogicalSize(store);
  ULN64              count = ntBoot()->VolSectors;
  BYTE               sec[NTFS_FIX_MAX_BPS];
  ULN64              tries[NTFS_SPARE_TRIES + 128];   // a cluster of the volume's end, then the halvings
  ULN64              own[NTFS_SPARE_TRIES + 128];
  ULONG              n = 0;

  ENTER();
  // A volume smaller than its partition keeps the spare at its own end:
  // from the boot record's count while that holds, else from the MFT.
  if ((count != 0) && (count < ntfs->LastSector))
  {
    own[n]     = count;
    tries[n++] = count;
  }
  else
  {
    ULONG spc = 0;
    ULN64 end = fxVolumeEndFromMft(&spc);

    for (ULONG i = 0; (end != 0) && (i < spc) && (end + i < ntfs->LastSector); i++)
    {
      own[n]     = end + i;
      tries[n++] = end + i;
    }
  }
  ULN64 lsn = ntfs->LastSector;

  for (ULONG k = 0; k < NTFS_SPARE_TRIES; k++, lsn >>= 1)
  {
    own[n]     = 0;
    tries[n++] = lsn;
  }
  for (ULONG i = 0; i < n; i++)
  {
    lsn = tries[i];
    OvPrint("Check possible NTFS boot record at LSN 0x%llx: ", (unsigned long long)lsn);
    if (qrntReadLsn(store, lsn, 1, sec) != rc_ok)
    {
      OvPrint("read failure\n");
      continue;
    }
    char        why[64];
    const char *fault = fxSpareFault(sec, limit, own[i], why, sizeof(why));

    if (fault != nullptr)
    {
      OvPrint("%s\n", fault);
      continue;
    }
    OvPrint("\nThe following matching bootsector has been found:\n\n");
    (void)qrnDisplaySector(qrntLSN2Psn(store, 0), 'b', sec);
    if (!fxConfirm(5137, "Do you want to replace the bootsector (sector 0) with this spare one ? [Y/N] : "))
    {
      OvPrint("\nCommand aborted, no changes made\n");
      RETURN(rc_no_change);
    }
    RETURN(fxWriteBoot(sec));
  }
  OvPrint("\nNo valid and matching NTFS boot record found\n");
  RETURN(rc_st_mismatch);
}

// The $MFTMirr position from the record behind $MFT; the caller's value
// stays when it cannot be read.
static ULN64 fxMirrorCluster(ULN64 mftLsn, ULONG spc, ULN64 fallback)
{
  ULONG     recSectors = (ntBps() <= 512) ? 1024 / ntBps() : 1;
  BYTE      st         = 0;
  BYTE     *rec        = nullptr;
  QRNISPACE s          = {};
  ULN64     mir        = fallback;

  if (qrnNtfsReadFixMft(mftLsn + recSectors, &st, &rec) != rc_ok)
  {
    return fallback;
  }
  if ((qrnNtfsSpAlloc(rec, NTFS_A_DATA, NTFS_ID_ANY, nullptr, &s) == rc_ok) && (s.chunks != 0) &&
      (s.space[0].start >= 0))
  {
    mir = (ULN64)s.space[0].start / spc;
  }
  ntFreeSpace(&s);
  OvFreeMemory(rec);
  return mir;
}

// Whether the first half-kilobyte of the record at lsn names $MFT.
static BOOL fxIsMftRecord(ULN64 lsn)
{
  static const BYTE name[] = {0x04, 0x03, 0x24};
  BYTE              st     = 0;
  BYTE             *rec    = nullptr;
  BOOL              found  = FALSE;

  if (qrnNtfsReadFixMft(lsn, &st, &rec) != rc_ok)
  {
    return FALSE;
  }
  for (ULONG i = 0; !found && (i + sizeof(name) <= 512); i++)
  {
    found = (memcmp(rec + i, name, sizeof(name)) == 0);
  }
  OvFreeMemory(rec);
  return found;
}

ULONG qrnNtfsMkBootRec(ULN64 mftLsn, BOOL bootMgr, ULONG clusterSize)
{
  ULONG              store = qrntGetDefaultStore();
  ULONG              bps   = fxBps();
  const QRNPARTINFO *p     = fxPartition();
  BYTE              *sec   = ntTemplate;
  ULN64              size;
  ULONG              hidden, spt, heads, spc;

  ENTER();
  fxTemplate(sec, bootMgr, bps);
  if (p != nullptr)
  {
    hidden = qrnBootHiddenSectors(p);
    spt    = p->geosect;
    heads  = p->geohead;
    size   = p->sectors;
  }
  else
  {
    spt    = qrntGeoSectors(store);
    heads  = qrntGeoHeads(store);
    hidden = spt;
    size   = qrntGetLogicalSize(store);
    OvPrint("\n%sNo partition-table info%s is available, this will make the 'HiddenSectors'\n"
            "field incorrect when this is a primary partition.\n", ansi[12], ansi[OV_ANSI_RESET]);
    OvPrint("The logical geometry used now is %s%hu%s Heads with %s%hu%s Sectors\n", ansi[14], (USHORT)heads,
            ansi[OV_ANSI_RESET], ansi[14], (USHORT)spt, ansi[OV_ANSI_RESET]);
    OvPrint("Use the 'diskgeo' command to change this when incorrect\n");
  }
  if (clusterSize != 0)
  {
    spc = clusterSize;
  }
  else if (bps != 512)
  {
    spc = 1;
  }
  else
  {
    spc = (size <= 0xfffff) ? 1 : (size <= 0x1fffff) ? 2 : (size <= 0x3fffff) ? 4 : 8;
  }
  ntfs->ClustSize = spc;
  ntfs->Clusters  = size / spc;
  qrntSetClusterSize(store, (USHORT)spc);

  ULN64 mft  = (mftLsn != 0) ? mftLsn : ntfs->MftLsn;
  ULN64 mir  = size / 2 / spc;
  ULONG clb  = spc * bps;

  if (fxIsMftRecord(mft))
  {
    mir = fxMirrorCluster(mft, spc, mir);
  }
  else
  {
    char warning[256];

    snprintf(warning, sizeof(warning), "WARNING: default sector 0x0%llx does NOT seem to contain the MFT-record\n"
             "for the $MFT special file. The resulting bootsector will be unreliable!", (unsigned long long)mft);
    OvPrint("%s\n", warning);
    if (!qrna->batch &&
        !OvConfirm(5134, "%s\n\nIt is better to CANCEL the fixboot now, and run the FINDMFT command or menu-item first, "
                   "to try and find the correct $MFT location\n\nContinue with the FIXBOOT operation anyway ? [Y/N] : ",
                   warning))
    {
      RETURN(rc_no_change);
    }
  }
  // The last sector keeps the spare copy, so the volume ends one before.
  sec[0x0D] = (BYTE)spc;
  fxPut16(sec + 0x18, spt);
  fxPut16(sec + 0x1A, heads);
  fxPut32(sec + 0x1C, hidden);
  fxPut64(sec + 0x28, (size > 0) ? size - 1 : 0);
  fxPut64(sec + 0x30, mft / spc);
  fxPut64(sec + 0x38, mir);
  sec[0x40] = (bps <= 512) ? 0xF6 : fxSizeCode(bps, clb);
  sec[0x44] = fxSizeCode(4096, clb);
  fxPut64(sec + 0x48, ((ULN64)time(nullptr) << 32) | NTFS_SERIAL_LOW);

  OvPrint("\nThe following new NTFS bootsector has been prepared:\n\n");
  (void)qrnDisplaySector(qrntLSN2Psn(store, 0), 'b', sec);
  if (!fxConfirm(5135, "Do you want to replace the bootsector (sector 0) with the created one ? [Y/N] : "))
  {
    RETURN(rc_no_change);
  }
  RETURN(fxWriteBoot(sec));
}

ULONG qrnNtfsMkNtldrSec(BOOL bootMgr)
{
  ENTER();
  OvPrint("\nNo built-in first %s sector is carried by this build: restore the loader\n"
          "sectors from an image made earlier with 'qrnntldr', using 'fixntldr -I'\n",
          bootMgr ? "BOOTMGR" : "NTLDR");
  RETURN(rc_cmd_failed);
}

static const char *fxArg(int n) { return OvaGetArgv(OVA_SEL_CURRENT, n); }
static int         fxArgc()     { return OvaGetArgc(OVA_SEL_CURRENT); }
static BOOL        fxOpt(char c) { return OvaGetOption(OVA_SEL_CURRENT, (ULONG)c) != nullptr; }
static BOOL        fxOptNo(char c) { return fxOpt(c) && !OvaOptionYes(OVA_SEL_CURRENT, (ULONG)c); }

// The image name goes into a command line between double quotes, which
// the parser cannot escape, and must not be cut there by the separator.
static ULONG fxRun(const char *fmt, const char *name, ULONG count)
{
  char cmd[QRN_MAXPATH + 64];

  if ((strchr(name, '"') != nullptr) || (strchr(name, qrna->separator[0]) != nullptr) ||
      (strlen(name) >= QRN_MAXPATH))
  {
    OvPrint("Image name '%s' can not be passed on to the image command\n", name);
    return rc_value_error;
  }

  snprintf(cmd, sizeof(cmd), fmt, name, 1ULL, count);
  return qrntMultiCommand(cmd, 0, TRUE, FALSE, TRUE);
}

ULONG qrnNtfsFixBoot(const char *word)
{
  if (fxOpt('?'))
  {
    OvPrint("\nFix the bootsector for an NTFS partition by copying\nthe spare one or creating a new one from a template\n");
    OvPrint("\n Usage:  %s  [mftLSN]   [-c:n]  [-s-] [-V-]\n\n   mftLSN  = sectornumber for $MFT record   (default is "
            "0x600000)\n\n   -c[:n]  = use current, or specified clustersize (default is 8)\n   -s-     = do NOT try to "
            "copy the existing spare-bootsector first\n   -V-     = Use Windows NT/XP 'NTLDR', not Vista/W7/8/10 "
            "'BOOTMGR'\n", word);
    return rc_ok;
  }
  const QRNPARTINFO *p = fxPartition();

  if (p == nullptr)
  {
    OvPrint("No partition information available, fix not possible\n");
    return rc_cmd_failed;
  }
  ULONG rc = rc_cmd_failed;

  if (!fxOptNo('s'))
  {
    rc = qrnNtfsCopySpareBR();
  }
  if (!fxOptNo('s') && (rc != rc_ok) && (rc != rc_no_change) && (fxArgc() <= 1) &&
      qrnEfatSpareRegionValid(qrntGetDefaultStore()))
  {
    // A type 07 or basic-data partition holds exFAT as often as NTFS: its
    // backup boot region with a sound checksum says which it is.
    OvPrint("\nNo NTFS spare bootsector found, but sectors 12..23 hold a valid exFAT backup boot region\n");
    if (!fxConfirm(5128, "Do you want to replace the exFAT boot area (0..11) with the backup from sectors 12..23 ? "
                   "[Y/N] : "))
    {
      OvPrint("\nCommand aborted, no changes made\n");
      return rc_no_change;
    }
    if (!qrntCheckWriteAccess(qrntGetDefaultStore(), FALSE))
    {
      return RC_READ_ONLY_OBJECT;
    }
    if ((rc = qrnEfatRestoreFromSpare()) == rc_ok)
    {
      OvPrint("\nEFAT boot record updated from spare ...\n");
    }
    return rc;
  }
  if (!fxOptNo('s') && (rc != rc_ok) && (rc != rc_no_change) && (fxArgc() <= 1) && qrna->batch &&
      !fxIsMftRecord(ntfs->MftLsn))
  {
    // Nothing says this is an NTFS volume: unasked, a template would
    // overwrite whatever lies here with an unreliable boot record.
    if (!qrntCheckWriteAccess(qrntGetDefaultStore(), FALSE))
    {
      return RC_READ_ONLY_OBJECT;
    }
    OvPrint("\nNo NTFS spare bootsector, no $MFT record at LSN 0x0%llx and no exFAT backup boot region found:\n"
            "FIXBOOT refused, nothing written\n", (unsigned long long)ntfs->MftLsn);
    return rc_st_mismatch;
  }
  if (fxOptNo('s') || ((rc != rc_ok) && (rc != rc_no_change)))
  {
    ULONG cs = 0;

    const OVA_OPTION *c = OvaGetOption(OVA_SEL_CURRENT, 'c');

    if (c != nullptr)
    {
      cs = (c->type == OVA_NO_VAL) ? qrntGetClusterSize(qrntGetDefaultStore())
                                   : (ULONG)OvaOptionNum(OVA_SEL_CURRENT, 'c', "cluster size", 8);
      if ((cs == 0) || (cs > 128) || ((cs & (cs - 1)) != 0))
      {
        OvPrint("Cluster size %u is not a power of two from 1 to 128 sectors\n", cs);
        return rc_value_error;
      }
    }
    OvPrint("Preparing new NTFS bootsector from a template ...\n");
    rc = qrnNtfsMkBootRec((fxArgc() > 1) ? OvaParseNumber(fxArg(1), OvGetNumberRadix(), nullptr) : 0,
                          !fxOptNo('V'), cs);
  }
  if ((rc == rc_ok) && (p->id != 0))
  {
    char cmd[64];

    OvPrint("Resulting partition after replacing the bootsector:\n\n");
    snprintf(cmd, sizeof(cmd), "part -r -q %hu#d", p->id);
    rc = qrntMultiCommand(cmd, 0, TRUE, FALSE, TRUE);
  }
  return rc;
}

ULONG qrnNtfsFixNtldr(const char *word)
{
  if (fxOpt('?'))
  {
    OvPrint("\nReplace (the first sector of) NTLDR/BOOTMGR for an NTFS partition\n");
    OvPrint("\n Usage:  %s  [-V- | -I:image]\n\n  -V-        = Use Windows NT/XP 'NTLDR', not Vista/W7/8/10 'BOOTMGR'\n\n"
            "  -I[:image] = Name of imagefile with NTLDR code (%u sectors)\n               with a default of '%s'\n\n"
            " If no parameter is specified, a builtin 1st sector of W7 BOOTMGR\n will be used to replace the possibly "
            "corrupted one.\n", word, NTFS_LOADER_SECTORS, NTFS_LOADER_IMAGE);
    return rc_ok;
  }
  if (fxOpt('I'))
  {
    const char *name = OvaOptionStr(OVA_SEL_CURRENT, 'I', "NTLDR image", NTFS_LOADER_IMAGE);

    return fxRun("restore \"%s\" 0x0%llx %u", ((name != nullptr) && (name[0] != 0)) ? name : NTFS_LOADER_IMAGE,
                 NTFS_LOADER_SECTORS);
  }
  return qrnNtfsMkNtldrSec(!fxOptNo('V'));
}

ULONG qrnNtfsSaveNtldr(const char *word)
{
  if (fxOpt('?'))
  {
    OvPrint("\nCreate compressed imagefile containing the NTLDR/BOOTMGR sectors\n");
    OvPrint("\n Usage:  %s   [image]\n\n  image  = Name of imagefile to be created (%u sectors) without\n"
            "           a file-extension, and a default name of '%s'\n", word, NTFS_LOADER_SECTORS, NTFS_LOADER_IMAGE);
    return rc_ok;
  }
  return fxRun("image \"%s\" 0x0%llx %u  -z", (fxArgc() > 1) ? fxArg(1) : NTFS_LOADER_IMAGE, NTFS_LOADER_SECTORS);
}
