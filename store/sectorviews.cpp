// The store's table of sector identification and views, and the calls
// through it.
#include "store/sectorviews.h"

// Routes sector identification, checksum and view calls through one shared table of function
// pointers, each wrapper testing its slot before the call. The table is constant-initialised, so
// its slots are null before any start-up code can fill them.
QRNSECTORVIEWS qrntViews = {};

BYTE qrntIdentifySector(ULN64 lsn, USHORT sninfo, const BYTE *sector)
{
  return (qrntViews.identify != nullptr) ? qrntViews.identify(lsn, sninfo, sector) : 'H';
}

ULONG qrntCheckSum(const BYTE *sector)
{
  return (qrntViews.checkSum != nullptr) ? qrntViews.checkSum(sector) : 0;
}

ULONG qrntMbrEbrIdentifyDisplay(const BYTE *sector, const char *lead)
{
  return (qrntViews.mbrEbrIdentifyDisplay != nullptr) ? qrntViews.mbrEbrIdentifyDisplay(sector, lead) : 0;
}

ULONG qrntPartitionRecord(const BYTE *sector, BYTE type, ULN64 psn)
{
  return (qrntViews.partitionRecord != nullptr) ? qrntViews.partitionRecord(sector, type, psn) : rc_ok;
}

// Callers pass the slot's current value, which may be null.
ULONG qrntView(ULONG (*view)(const BYTE *sector), const BYTE *sector)
{
  return (view != nullptr) ? view(sector) : rc_ok;
}
