// Attaching image files as disks, looking them up, and detaching media.
#include "store/imgdisk.h"

#include "lib/abort.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/diskcalls.h"
#include "store/devaccess.h"
#include "store/guidtext.h"
#include "store/imagecalls.h"
#include "store/mediamap.h"
#include "store/store.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

// Attaches an image file by opening it through store 0, taking over its file handle, access data
// and geometry, and recording them in a table slot and in the media map. The type letter and slot
// number in the map entry lead back to this table, so removing the id there closes the file and
// frees the slot. A nonzero handle marks a slot as used. A VDI snapshot whose parent ends an
// attached chain joins that disk instead of taking a slot of its own.
QRNIDISK qrnidisk[25];

// The outputs are written only on success, and name needs room for up to 512 bytes. The handle and
// access pointer still belong to the table and go stale once the disk's id is removed.
ULONG qrnGetImageDiskInfo(USHORT slot, char *name, ULONG *handle, void **access, ULONG *cyls, ULONG *heads,
                          ULONG *secs)
{
  if ((slot < 1) || (slot > QRNM_IMGDISK_SLOTS) || (qrnidisk[slot].handle == 0))
  {
    return rc_no_device;
  }
  strcpy(name, qrnidisk[slot].name);
  *handle = qrnidisk[slot].handle;
  *access = qrnidisk[slot].access;
  *cyls   = qrnidisk[slot].cyls;
  *heads  = qrnidisk[slot].heads;
  *secs   = qrnidisk[slot].secs;
  return rc_ok;
}

// Gives back what an attach took when it cannot complete.
static void idReleaseFile(ULONG handle, void **access, BOOL imz)
{
  // The access data goes before the handle is closed, and the image format decides which routine
  // frees it.
  if (*access != nullptr)
  {
    (void)(imz ? qrntImzFree(access) : qrntVdiFree(access));
  }
  *access = nullptr;
  if (handle != 0)
  {
    close((int)handle);
  }
}

ULONG qrnmCreateImageDisk(const char *path)
{
  // Store 0 is borrowed to open the file, so the caller's default store is remembered here and put
  // back whether or not the open succeeds.
  ULONG       prev = qrntGetDefaultStore();
  ULONG       files = 1;
  ULONG       handle;
  void       *access;
  ULONG       cyls;
  ULONG       heads;
  ULONG       secs;
  ULN64       sectors;
  USHORT      bps;
  USHORT      slot;
  BOOL        imz = FALSE;
  BOOL        vdi = FALSE;
  BYTE        uuid[16];
  BYTE        parent[16];
  BYTE        letter;
  const char *kind;
  ULONG       rc;

  ENTER();
  TRACES(30, "path '%s'\n", path);
  (void)qrntSetDefaultStore(0);
  rc = qrntOpenImageFile(0, path, TRUE, FALSE, TRUE, &files);
  if (rc != rc_ok)
  {
    (void)qrntClose(0);
    (void)qrntRestoreDefaultStore(prev);
    RETURN(rc);
  }
  // These values are fetched before store 0 is closed. From here on this function holds the handle
  // and access data, and each later failure has to release them.
  handle = qrntGetVfHandle(0, TRUE);
  access = qrntGetAccessInfo(0, TRUE);
  cyls   = sti[0].GeoCyls;
  heads  = sti[0].GeoHeads;
  secs   = sti[0].GeoSecs;
  sectors = sti[0].Sectors;
  bps     = sti[0].Bpsector;
  (void)qrntClose(0);
  (void)qrntRestoreDefaultStore(prev);

  if (access != nullptr)
  {
    // A RAW image has no access data, so the IMZ test is skipped for it.
    imz = qrntImzInfo(path, handle, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  if (!imz && qrntVdiInfo(path, handle, uuid, parent, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
  {
    static const BYTE none[16] = {};
    void             *chain    = nullptr;
    char              own[64];

    vdi = TRUE;
    // Copied so that the text outlasts the later call that formats the parent's UUID.
    snprintf(own, sizeof(own), "%s", qrnFsUuidValueString(uuid));
    // A match means the new file continues a chain that is already attached; chain then identifies
    // the disk it belongs to.
    if (qrntVdiIsNext(parent, &chain))
    {
      ULONG count = 0;

      OvPrint("Add  snapshot VDI : %s in '%s'\nto last VDI-chain : %s\n", own, path, qrnFsUuidValueString(parent));
      rc = qrntVdiAdd(handle, path, TRUE, chain, &count);
      if (rc != rc_ok)
      {
        idReleaseFile(handle, &access, FALSE);
        RETURN(rc);
      }
      // The owner of the chain is the slot with the same access pointer. Its map entry gets the
      // new file count, which the listing shows.
      for (slot = 1; slot <= QRNM_IMGDISK_SLOTS; slot++)
      {
        if ((qrnidisk[slot].handle != 0) && (qrnidisk[slot].access == chain))
        {
          USHORT id = qrnRealDiskNr2Did(QRNM_IVDI, slot);

          if ((id != 0) && (id < QRNM_ENTRIES))
          {
            pMediaMap[id].value = count;
          }
          break;
        }
      }
      RETURN(rc_ok);                    // the chain's disk reads through the new file now
    }
    if (memcmp(parent, none, sizeof(none)) == 0)
    {
      OvPrint("Loading  BASE VDI : %s in '%s'\n", own, path);
    }
    else
    {
      // Batch mode does not ask and loads the snapshot on its own; otherwise a refusal releases
      // the file and reports no change.
      if (!OvBatchMode() &&
          !OvConfirm(5920, "Parent VDI with UUID: %s is NOT present yet, chain of BASE+snapshot/diff images will be "
                           "incomplete.\n\nIgnore parent chain and load snapshot VDI standalone ? [Y/N]: ",
                     qrnFsUuidValueString(parent)))
      {
        idReleaseFile(handle, &access, FALSE);
        RETURN(rc_no_change);
      }
      OvPrint("Load snapshot VDI : %s in '%s'\n", own, path);
    }
    rc = qrntVdiInit(handle, path, TRUE, &access);
    if (rc != rc_ok)
    {
      idReleaseFile(handle, &access, FALSE);
      RETURN(rc);
    }
  }
  // Takes the lowest free slot; with all 23 in use the loop ends at 24, which the test below
  // catches. A snapshot that joins a chain has returned by now, so it needs no free slot.
  for (slot = 1; slot <= QRNM_IMGDISK_SLOTS; slot++)
  {
    if (qrnidisk[slot].handle == 0)
    {
      break;
    }
  }
  if (slot > QRNM_IMGDISK_SLOTS)
  {
    idReleaseFile(handle, &access, imz);
    RETURN(rc_no_device);
  }
  if (imz)
  {
    letter = QRNM_IIMZ;
    kind   = "IMZ ";
  }
  else if (vdi)
  {
    letter = QRNM_IVDI;
    kind   = "Vbox";
  }
  else
  {
    letter = QRNM_IRAW;
    kind   = "Iraw";
  }
  // The new disk is not counted until the end of this function, hence the 1 added to the count.
  OvPrint("\nNew %s Imagedisk: %sI%hu%s created as disknr: %hu with Geo CHS:%7lu %3lu %-3lu\n", kind, ansi[13], slot,
          ansi[OV_ANSI_RESET], (USHORT)(qrnGetDiskCount(FALSE) + 1), (unsigned long)cyls, (unsigned long)heads,
          (unsigned long)secs);
  // Mapping comes before the slot is filled: if the map is full, the slot's handle is still 0 and
  // the slot stays free.
  rc = qrnAddMediaMapping(letter, slot, files, nullptr, path, TRUE);
  if (rc != rc_ok)
  {
    idReleaseFile(handle, &access, imz);
    RETURN(rc);
  }
  qrnidisk[slot].cyls   = cyls;
  qrnidisk[slot].heads  = heads;
  qrnidisk[slot].secs   = secs;
  qrnidisk[slot].sectors = sectors;
  qrnidisk[slot].bps     = bps;
  qrnidisk[slot].handle = handle;
  qrnidisk[slot].access = access;
  snprintf(qrnidisk[slot].name, sizeof(qrnidisk[slot].name), "%s", path);
  qrnImageDisks++;
  if (imz)
  {
    (void)qrntSetReadOnly(prev, TRUE, TRUE);
  }
  RETURN(rc_ok);
}

ULONG qrnmDetachMedium(USHORT diskId, ULONG show)
{
  ULONG rc = rc_ok;

  ENTER();
  if (diskId != 0)
  {
    rc = qrnDelMediaMapping(diskId, show != 0);
    if (pMediaMapped != 0)
    {
      (void)qrntReadDiskInfo((USHORT)0);
    }
  }
  else
  {
    // Taking the highest id each time means that no other id has to move down.
    while (pMediaMapped != 0)
    {
      (void)qrnDelMediaMapping(pMediaMapped, show != 0);
    }
  }
  RETURN(rc);
}
