// The store table, the default store, read-only switching and the texts
// that describe a store.
#include "store/store.h"

#include "lib/print.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "lib/abort.h"                   // OvNamedMessage
#include "store/diskcalls.h"
#include "store/devaccess.h"              // qrntClose
#include "store/mediamap.h"
#include "store/memdisk.h"                // qrnShowMdiskStatus
#include "store/modecalls.h"
#include "store/sizefmt.h"

#include <cstdio>
#include <cstring>

// Holds the table of three stores, the index of the default one, and the routines that set up,
// switch and describe them. qrntInitStoreInfo has to run first, because it fills the records and
// points qrna->fsInfo at the default store's mode information; qrntSetDefaultStore later moves the
// index and that pointer together. The text routines read a record and write to the caller's
// buffer or to a static one, which the next call overwrites. After the disks have been read again,
// qrntUpdateStoreInfo renews the partition pointers that the records hold.
OV_STARTUP_DATA QRNSTOREINFO sti[QRNT_STORES];
ULONG        sti_default = 1;             // store A
// Tells the first initialisation, which fills raw records, from later ones, which close the stores
// instead.
BOOL         sti_valid   = FALSE;
OV_STARTUP_DATA QRNPHYSDISK PhysDisk[QRNT_PHYSDISKS];

static const char *stoLetter[QRNT_STORES] = {"S", "A", "B"};

// The part of a path after its last separator.
static const char *stoBaseName(const char *path)
{
  // The result points into the argument and lives as long as it does; a path without a separator
  // comes back whole, and one that ends in a separator gives an empty text.
  const char *base = path;

  for (const char *s = path; *s != 0; s++)
  {
    if ((*s == '/')
#if defined(_WIN32)
        || (*s == '\\') || (*s == ':')
#endif
       )
    {
      base = s + 1;
    }
  }
  return base;
}

// Resets one record to an unused store with a 1024/255/63 geometry and no size limit. The memset
// drops handles and pointers without releasing them, so whatever the store had open must be closed
// beforehand. The index is not checked.
void qrntInitSingleStore(ULONG store)
{
  QRNSTOREINFO *si = &sti[store];
  // Retries and mbrRc are saved here and put back below, because they have to outlive the memset.
  ULONG         retries = si->Retries;
  ULONG         mbrRc   = si->Fsi.mbrRc;

  ENTER();
  memset(si, 0, sizeof(*si));
  si->GeoCyls     = 1024;
  si->GeoHeads    = 255;
  si->GeoSecs     = 63;
  si->Bpsector    = 512;
  qrntGeo2Sys(si);
  si->ClusterSize = 1;
  // All ones together with the zeroed BasePsn is the pair that qrntGetLogicalSize reports as no
  // limit.
  si->FinalPsn    = QRNT_NO_LIMIT;
  si->AreaLast    = QRNT_NO_LIMIT;
  si->Sectors     = QRNT_NO_LIMIT;
  // A fresh store takes the program-wide read-only and lock settings, so qrna must be set up
  // before this runs.
  si->ReadOnly    = qrna->readOnly;
  si->IgnoreLock  = qrna->ignoreLockErr;
  strcpy(si->Fsi.drive, "--");
  strcpy(si->Fsi.mode, "FDISK");
  si->Retries     = retries;
  si->Fsi.mbrRc   = mbrRc;
  VRETURN();
}

void qrntInitStoreInfo()
{
  ULONG i;

  ENTER();
  for (i = 0; i < QRNT_STORES; i++)
  {
    if (sti_valid)
    {
      (void)qrntClose(i);
    }
    else
    {
      qrntInitSingleStore(i);
    }
  }
  for (i = 0; i < QRNT_PHYSDISKS; i++)
  {
    PhysDisk[i].useCount = 0;
    // Zero is a valid file descriptor, so -1 has to mark a disk that is not open.
    PhysDisk[i].fd       = -1;
  }
  sti_valid    = TRUE;
  qrna->fsInfo = &sti[sti_default].Fsi;
  VRETURN();
}

ULONG qrntGetDefaultStore()
{
  return sti_default;
}

// The index and qrna->fsInfo change together, so that both name the same store; an invalid number
// changes neither.
ULONG qrntSetDefaultStore(ULONG store)
{
  ENTER();
  if (store >= QRNT_STORES)
  {
    RETURN(rc_value_error);
  }
  sti_default  = store;
  qrna->fsInfo = &sti[store].Fsi;
  RETURN(rc_ok);
}

ULONG qrntRestoreDefaultStore(ULONG store)
{
  int screen;

  ENTER();
  // The state returned here is handed back at the end, so state 1 lasts just for the close and the
  // renewed file system initialisation. The close comes before the switch because sti_default
  // still names the store being left.
  screen = OvScreenState(2);
  OvScreenState(1);
  (void)qrntClose(sti_default);
  if (qrntSetDefaultStore(store) == rc_ok)
  {
    (void)qrntInitFileSystem();
  }
  OvScreenState(screen);
  RETURN(rc_ok);
}

// Changes the flag of one store and leaves the program-wide qrna->readOnly alone;
// qrntSwitch2ReadOnly sets both.
ULONG qrntSetReadOnly(ULONG store, BOOL verbose, BOOL value)
{
  ENTER();
  if (store >= QRNT_STORES)
  {
    RETURN(rc_value_error);
  }
  sti[store].ReadOnly = value ? 1 : 0;
  if (verbose)
  {
    // Store S gets a leading newline, so a loop over the stores prints one block set off from
    // earlier output.
    OvPrint("%sQuarn     Store %s : Set to Read%s mode.\n",
            (store == 0) ? "\n" : "", stoLetter[store], value ? "Only" : "Write");
  }
  RETURN(rc_ok);
}

// The texts are 9 characters wide to keep columns aligned, so the buffer needs at least 10 bytes.
// An unused store gives blanks, yet the returned flag is still its real one.
BOOL qrntGetReadOnly(ULONG store, char *text)
{
  ENTER();
  if (store >= QRNT_STORES)
  {
    if (text != NULL)
    {
      strcpy(text, "Invalid! ");
    }
    BRETURN(FALSE);
  }
  if (text != NULL)
  {
    if (sti[store].Type == QRNST_UNUSED)
    {
      strcpy(text, "         ");
    }
    else
    {
      strcpy(text, sti[store].ReadOnly ? "Read-Only" : "ReadWrite");
    }
  }
  BRETURN(sti[store].ReadOnly ? TRUE : FALSE);
}

ULONG qrntSwitch2ReadOnly(const char *reason, BOOL verbose, BOOL value)
{
  // Taken before anything changes, so that the message below appears just on the step from
  // writable to read-only and not on repeated calls.
  BOOL  wasReadOnly = qrna->readOnly ? TRUE : FALSE;
  ULONG i;

  ENTER();
  for (i = 0; i < QRNT_STORES; i++)
  {
    (void)qrntSetReadOnly(i, verbose, value);
  }
  if ((reason != NULL) && value && !wasReadOnly)
  {
    (void)OvNamedMessage(qrna->batch ? FALSE : TRUE, 5002, " INFO: Read-Only access ",
      "Access to ALL stores is limited to READONLY for safety now.\n\nReason: %s\n\n"
      "You CAN (temporarily) enable writing by using the '-R-' option on the 'store' or "
      "'disk' command first, or use the corresponding menu-item:\n\n"
      " [Edit -> Set Read-Only, no writes]", reason);
  }
  // Stores initialised later copy this value, so the switch also holds for them.
  qrna->readOnly = value ? 1 : 0;
  RETURN(rc_ok);
}

// Returns the store type, or 255 for a bad index, which lies outside the QRNST_ values. Both
// output pointers may be NULL; a text buffer must hold 512 bytes.
ULONG qrntQueryStoreType(ULONG store, QRNFSINFO **fsi, char *text)
{
  char desc[512];

  ENTER();
  if (store >= QRNT_STORES)
  {
    if (text != NULL)
    {
      sprintf(text, "Invalid store-index : %u", store);
    }
    RETURN(255);
  }
  if (fsi != NULL)
  {
    *fsi = &sti[store].Fsi;
  }
  if (text != NULL)
  {
    (void)qrntStoreDescription1(store, desc);
    // Store 0 is tested first, so it reads "System" even while it is the default. The 480 limit
    // keeps the line inside the buffer: 10 characters of label, 480 of description and 12 of
    // access text make 502.
    snprintf(text, 512, "%s%.480s%s",
             (store == 0) ? "System  = " : (store == sti_default) ? "Current = " : "Alternate ",
             desc,
             (sti[store].Type == QRNST_UNUSED) ? "  Unused" :
             sti[store].ReadOnly ? "  Read-Only!" : "  Read/Write");
  }
  RETURN(sti[store].Type);
}

// Describes the open object in one line and then appends its size. The caller's buffer must hold
// 512 bytes, and NULL selects a static one.
char *qrntStoreDescription1(ULONG store, char *buffer)
{
  static char   own[512];
  char          body[160];
  QRNSTOREINFO *si;
  QRNFSINFO    *fi;
  size_t        n;

  ENTER();
  if (buffer == NULL)
  {
    buffer = own;
  }
  if (store >= QRNT_STORES)
  {
    sprintf(buffer, "Invalid store-index : %u!", store);
    RETPTR(buffer);
  }
  si = &sti[store];
  fi = &si->Fsi;
  body[0] = 0;
  switch (si->Type)
  {
    case QRNST_UNUSED:
      strcpy(body, "Unused, not assigned yet. ");
      break;

    case QRNST_RAWFILE:
    case QRNST_IMZFILE:
      n = strlen(si->Name);
      // Each form is 26 characters wide, so the size that follows stays in its column. Names of 27
      // or more keep 6 leading and 18 trailing characters around two dots, names up to 21 leave
      // room for a 5-character tag, and those in between are shown plain.
      if (n >= 27)
      {
        snprintf(body, sizeof(body), "%6.6s..%18.18s", si->Name, si->Name + n - 18);
      }
      else if (n < 22)
      {
        snprintf(body, sizeof(body), "%s= %-21.21s", (si->Type == QRNST_RAWFILE) ? "RAW" : "IMZ", si->Name);
      }
      else
      {
        snprintf(body, sizeof(body), "%-26.26s", si->Name);
      }
      break;

    case QRNST_DEVICE:
      snprintf(body, sizeof(body), "Dev %-14.14s %-6.6s", fi->drive, fi->mode);
      break;

    case QRNST_PHYSDISK:
    case QRNST_MEMDISK:
    case QRNST_RAWDISK:
    case QRNST_IMZDISK:
    case QRNST_VDIDISK:
      // The narrowest object wins: an open partition first, then an area that starts above sector
      // 0, and last the whole disk.
      if (fi->partid != 0)
      {
        snprintf(body, sizeof(body), "%s %2.2hu type:%2.2hhx %2.2s %-6.6s",
                 (si->Type == QRNST_PHYSDISK) ? "Part." : (si->Type == QRNST_MEMDISK) ? "MdskP" : "Img-P",
                 fi->partid, qrntPartType(fi->p), fi->drive, fi->mode);
      }
      else if (si->BasePsn > 0)
      {
        snprintf(body, sizeof(body), "@0x%11.11llx %s %hu %-6.6s", (unsigned long long)si->BasePsn,
                 (si->Type == QRNST_PHYSDISK) ? "Pd" : (si->Type == QRNST_MEMDISK) ? "Md" : "Id",
                 fi->disknr, fi->mode);
      }
      else if (si->Type == QRNST_PHYSDISK)
      {
        snprintf(body, sizeof(body), "Whole  Phys. disk %hu %-6.6s", fi->disknr, fi->mode);
      }
      else if (si->Type == QRNST_MEMDISK)
      {
        snprintf(body, sizeof(body), "Whole Memory disk %hu %-6.6s", fi->disknr, fi->mode);
      }
      else
      {
        snprintf(body, sizeof(body), "%s ImgFile Idisk %hu %-6.6s",
                 (si->Type == QRNST_RAWDISK) ? "RAW" : (si->Type == QRNST_IMZDISK) ? "IMZ" : "VBOX",
                 fi->disknr, fi->mode);
      }
      break;

    default:
      break;
  }
  snprintf(buffer, 512, "Store %s : %s", stoLetter[store], body);
  if (si->Type != QRNST_UNUSED)              // nothing linked: no size, not the 'no limit' one
  {
    (void)qrntrSz64XiB(buffer, " size:", qrntGetLogicalSize(store), qrntGetSectorSize(store), "");
  }
  RETPTR(buffer);
}

char *qrntStoreDescription2(ULONG store, char *buffer)
{
  static char   own[512];
  QRNSTOREINFO *si = NULL;
  QRNDISKINFO  *disk;
  USHORT        disknr;
  ULN64         base = 0;
  size_t        n;

  ENTER();
  if (buffer == NULL)
  {
    buffer = own;
  }
  if (store < QRNT_STORES)
  {
    si = &sti[store];
    switch (si->Type)
    {
      case QRNST_DEVICE:
        snprintf(buffer, 512, "%s %s", si->Fsi.drive,
                 ((si->Fsi.drive[0] == 'a') || (si->Fsi.drive[0] == 'b') ||
                  (si->Fsi.drive[0] == 'A') || (si->Fsi.drive[0] == 'B'))
                 ? "volume access, (simulated) diskette" : "accessed as Volume, not Direct-Disk");
        RETPTR(buffer);

      case QRNST_RAWFILE:
        // A long name becomes 11 characters, two dots and the last 56, which is 69 in all and
        // equals the longest name shown in full.
        n = strlen(si->Name);
        if (n < 70)
        {
          snprintf(buffer, 512, "Filename: %.69s", si->Name);
        }
        else
        {
          snprintf(buffer, 512, "Filename: %11.11s..%56.56s", si->Name, si->Name + n - 56);
        }
        RETPTR(buffer);

      case QRNST_PHYSDISK:
      case QRNST_MEMDISK:
      case QRNST_RAWDISK:
        disknr = si->Fsi.disknr;
        base   = si->BasePsn;
        break;

      default:
        // Types without a second description line give 38 blanks, which keeps the display width.
        snprintf(buffer, 512, "%38s", "");
        RETPTR(buffer);
    }
  }
  else
  {
    // Numbers past the stores select a disk directly: store 5 means disk 2.
    disknr = (USHORT)(store - QRNT_STORES);
  }
  if (disknr != 0)
  {
    disk = qrntDiskInfo(disknr);
    if (disk != NULL)
    {
      // Both formats take the same two arguments, so a change to one has to be made to the other
      // as well.
      snprintf(buffer, 512, (base > 0) ? "Area of : disk %2hu name = %s" : "Disk %2hu : name = %s",
               disknr, qrntDiskName(disk));
    }
    else
    {
      strcpy(buffer, "Invalid partitioned-media disk number");
    }
  }
  RETPTR(buffer);
}

// Gives a short name for the medium: the file name without its path, the media type, or the disk
// id. The result is a static buffer, so copy it before asking for another store.
char *qrntStoreName(ULONG store)
{
  static char   name[64];
  QRNSTOREINFO *si;

  ENTER();
  if (store >= QRNT_STORES)
  {
    snprintf(name, sizeof(name), "Invalid store%2u", store);
    RETPTR(name);
  }
  si = &sti[store];
  switch (si->Type)
  {
    case QRNST_RAWFILE:
    case QRNST_IMZFILE:
      snprintf(name, sizeof(name), "%s", stoBaseName(si->Name));
      break;

    case QRNST_DEVICE:
    case QRNST_RAWDISK:
    case QRNST_IMZDISK:
    case QRNST_VDIDISK:
      snprintf(name, sizeof(name), "%s Disk Image", qrnMediaTypeDescr(qrnDid2DiskType(si->DiskId)));
      break;

    case QRNST_PHYSDISK:
      snprintf(name, sizeof(name), "Disk %2hu", si->DiskId);
      break;

    default:                     // unused and memory disks
      snprintf(name, sizeof(name), "Virt %2hu", si->DiskId);
      break;
  }
  RETPTR(name);
}

char *qrntStoreDpid(ULONG store)
{
  static char   dpid[64];
  QRNSTOREINFO *si;

  ENTER();
  if (store >= QRNT_STORES)
  {
    strcpy(dpid, "Invalid!");
    RETPTR(dpid);
  }
  si = &sti[store];
  // This range test relies on the disk-backed types being numbered without gaps from
  // QRNST_PHYSDISK to QRNST_VDIDISK; a new type has to keep that order.
  if ((si->Type >= QRNST_PHYSDISK) && (si->Type <= QRNST_VDIDISK))
  {
    if (si->Fsi.partid != 0)
    {
      // With ids of up to two digits, each form fills 8 characters, as the padded file name below
      // does.
      snprintf(dpid, sizeof(dpid), "Part: %02hu", si->Fsi.partid);
    }
    else
    {
      snprintf(dpid, sizeof(dpid), "Disk: %2hu", si->DiskId);
    }
  }
  else
  {
    snprintf(dpid, sizeof(dpid), "%-8.8s", stoBaseName(si->Name));
  }
  RETPTR(dpid);
}

// Counts the sectors from BasePsn to FinalPsn, both included: 2048 to 4095 gives 2048. The caller
// must pass a valid index.
ULN64 qrntGetLogicalSize(ULONG store)
{
  QRNSTOREINFO *si = &sti[store];

  if (qrntEmptyMedium(si))
  {
    return 0;
  }
  // With base 0 and a final PSN of all ones, the addition wraps to 0 and matches the base. The
  // plain formula would then return 0 sectors instead of no limit.
  if (si->FinalPsn + 1 == si->BasePsn)
  {
    return QRNT_NO_LIMIT;
  }
  return si->FinalPsn - si->BasePsn + 1;
}

ULN64 qrntLastPsn(ULONG store)
{
  return sti[store].LastPsn;
}

// One geometry line of the store display.
static void stoGeoLine(const char *label, ULONG cyls, ULONG heads, ULONG secs, USHORT bps)
{
  char   size[520];
  double mib = 0.0;

  if ((ULN64)heads * secs != 0)
  {
    // Size of one cylinder. The cast comes first so that the whole product is floating point and
    // cannot overflow 32 bits: 255 heads, 63 sectors and 512 bytes give 7.84 MiB.
    mib = (double)heads * secs * (bps ? bps : 512) / 1048576.0;
  }
  // The size routine appends to its string, so the buffer has to start empty.
  size[0] = 0;
  (void)qrntrSz64Bps(size, "Size: ", (ULN64)cyls * heads * secs, bps ? bps : 512, "\n");
  OvPrint("%s geometry: Cyl :%9u H:%3u S:%-3u= %4.2lf MiB %s", label, cyls, heads, secs, mib, size);
}

static const char *stoTypeName(ULONG type)
{
  switch (type)
  {
    case QRNST_RAWFILE: return "RAW-imgFile";
    case QRNST_IMZFILE: return "IMZ-imgFile";
    case QRNST_DEVICE:  return "Device-name";
    case QRNST_RAWDISK: return "RAWdskImage";
    case QRNST_IMZDISK: return "IMZdskImage";
    case QRNST_VDIDISK: return "VDIdskImage";
    // Physical and memory disks have their own lines in qrntShowStoreInfo and need no name here.
    default:            return "";
  }
}

// Shows the stores from 'first' up to the last, so 1 leaves out store S and 3 or more prints
// nothing.
void qrntShowStoreInfo(ULONG first)
{
  char          line[512];
  QRNSTOREINFO *si;
  ULONG         store;

  ENTER();
  for (store = first; store < QRNT_STORES; store++)
  {
    si = &sti[store];
    (void)qrntQueryStoreType(store, NULL, line);
    OvPrint("\n%s\n", line);
    if (si->Type == QRNST_UNUSED)
    {
      continue;
    }
    stoGeoLine("Log", si->GeoCyls, si->GeoHeads, si->GeoSecs, qrntGetSectorSize(store));
    // The system geometry is printed just when it differs from the logical one in at least one
    // value.
    if ((si->SysCyls != si->GeoCyls) || (si->SysHeads != si->GeoHeads) ||
        (si->SysSecs != si->GeoSecs) || (si->SysBpsector != si->Bpsector))
    {
      stoGeoLine("Sys", si->SysCyls, si->SysHeads, si->SysSecs, si->SysBpsector);
    }
    // An LSN counts from the start of the area, hence the subtraction of BasePsn.
    qrnX10("Last accessed LSN : ", si->LastPsn - si->BasePsn, "", "  ");
    qrnX10("Base :  ", si->BasePsn, ansi[10], "");
    qrnSz64Bps(" Size: ", si->FinalPsn - si->BasePsn + 1, qrntGetSectorSize(store), "\n");
    qrnX10("Last accessed PSN : ", si->LastPsn, "", "  ");
    qrnX10("Final:  ", si->FinalPsn, ansi[3], "\n");
    OvPrint("Locking   handle  : 0x%8.8x  lock-count : %3u   ", si->LogLock, si->LockCnt);
    qrnUllDot20("size", si->ByteSize, " bytes\n");
    // the blank flag of these fields has no effect on unsigned values
    OvPrint("Sectors / cluster : %-3hu         sectorsize :%4hu   Sector read retries : %u\n",
            si->ClusterSize, qrntGetSectorSize(store), si->Retries);
    switch (si->Type)
    {
      case QRNST_PHYSDISK:
        // A missing handle and a closed one (fd -1) both show as 0xffffffff.
        OvPrint("Phys disk handle  : 0x%8.8x  Shared  %u times on disk nr: %s%hu%s = '%s'\n",
                (si->physDisk != NULL) ? (unsigned)si->physDisk->fd : 0xFFFFFFFFU,
                (si->physDisk != NULL) ? si->physDisk->useCount : 0,
                ansi[11], si->DiskId, ansi[OV_ANSI_RESET], qrnDid2DeviceName(si->DiskId));
        break;

      case QRNST_MEMDISK:
        (void)qrnShowMdiskStatus(qrnDid2RealDiskNr(si->DiskId));
        break;

      default:
        OvPrint("Image/Dev. handle : 0x%8.8x for %s: '%s%s%s'\n", si->FileHandle, stoTypeName(si->Type),
                ansi[14], si->Name, ansi[OV_ANSI_RESET]);
        break;
    }
  }
  VRETURN();
}

// Call this after the disks have been read again, before any Fsi.p is used. Stores that show no
// partition are skipped, since they have no such pointer to renew.
void qrntUpdateStoreInfo(BOOL verbose)
{
  QRNSTOREINFO *si;
  QRNPARTINFO  *p;
  const char   *drive;
  ULONG         store;

  ENTER();
  for (store = 0; store < QRNT_STORES; store++)
  {
    si = &sti[store];
    // Every disk-backed store can hold a pointer into the partition array,
    // which a re-read of the disks frees.
    if ((si->Type < QRNST_PHYSDISK) || (si->Type > QRNST_VDIDISK) || (si->Fsi.partid == 0))
    {
      continue;
    }
    // The partition id is the key that is looked up again; the old pointer is replaced without
    // being read.
    p = qrntPartInfo(si->Fsi.partid);
    si->Fsi.p = p;
    if (p != NULL)
    {
      drive = qrntPartDrive(p);
      // Just the first character is compared, so a drive text that changes further on is not taken
      // over. A letter that has become empty is stored without a message.
      if (drive[0] != si->Fsi.drive[0])
      {
        snprintf(si->Fsi.drive, sizeof(si->Fsi.drive), "%s", drive);
        if (verbose && (drive[0] != 0))
        {
          OvPrint("\nDrive-letter for partition %2.2hx has changed to '%s'\n", si->Fsi.partid, drive);
        }
        // The file system analysis belongs to the default store, so a changed drive in another
        // store does not restart it.
        if (store == sti_default)
        {
          (void)qrntInitFileSystem();
        }
      }
    }
    else
    {
      // The id no longer finds a partition, so the store is closed; this message appears even when
      // verbose is off.
      OvPrint("\nDisk with partition %2.2hu may have been ejected, closing disk %hu ...\n",
              si->Fsi.partid, si->Fsi.disknr);
      (void)qrntClose(store);
      (void)qrntFdskInit();
    }
  }
  VRETURN();
}
