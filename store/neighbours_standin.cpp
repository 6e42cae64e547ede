// STAND-IN bodies of the neighbouring services the store records use; see
// neighbours_standin.h.  All weak: the real definitions win at link time.
#include "store/neighbours_standin.h"

#include "lib/print.h"
#include "lib/trace.h"
#include "store/store.h"

#include <cstdarg>
#include <cstdio>
#include <unistd.h>

// Closing: give the descriptor back and reset the record.
__attribute__((weak)) ULONG qrntClose(ULONG store)
{
  ENTER();
  if (store >= QRNT_STORES)
  {
    RETURN(rc_value_error);
  }
  if ((sti[store].FileHandle != 0) &&
      ((sti[store].Type == QRNST_RAWFILE) || (sti[store].Type == QRNST_DEVICE) ||
       (sti[store].Type == QRNST_RAWDISK)))
  {
    close((int)sti[store].FileHandle);
  }
  qrntInitSingleStore(store);
  RETURN(rc_ok);
}

// Nothing is mapped yet.
__attribute__((weak)) const char *qrnDid2DeviceName(USHORT) { return ""; }
__attribute__((weak)) BYTE qrnDid2DiskType(USHORT) { return 0; }
__attribute__((weak)) const char *qrnMediaTypeDescr(BYTE) { return "    "; }
__attribute__((weak)) USHORT qrnDid2RealDiskNr(USHORT) { return 0; }
__attribute__((weak)) ULONG qrnShowMdiskStatus(USHORT) { return rc_ok; }

// No disk model yet: no disks and no partitions.
__attribute__((weak)) QRNPARTINFO *qrnGetPartInfo(USHORT) { return NULL; }
__attribute__((weak)) QRNDISKINFO *qrnGetDiskInfo(USHORT) { return NULL; }
__attribute__((weak)) BYTE qrnStandinPartType(const QRNPARTINFO *) { return 0; }
__attribute__((weak)) const char *qrnStandinPartDrive(const QRNPARTINFO *) { return ""; }
__attribute__((weak)) const char *qrnStandinDiskName(const QRNDISKINFO *) { return ""; }

__attribute__((weak)) ULONG qrn16bitCylLimitGiB(ULONG heads, ULONG secs)
{
  return (heads * secs * 65535U) >> 21;
}

// Line-mode form: the title, then the text between line breaks.
__attribute__((weak)) BOOL OvNamedMessage(BOOL, ULONG, const char *title, const char *fmt, ...)
{
  char    text[1024];
  va_list ap;

  va_start(ap, fmt);
  vsnprintf(text, sizeof(text), fmt, ap);
  va_end(ap);
  OvPrint("\n%s\n%s\n", title, text);
  return TRUE;
}

// No analysis modes yet: the default store keeps FDISK.
__attribute__((weak)) ULONG qrnInitFileSystem() { return rc_ok; }
__attribute__((weak)) ULONG qrnFdskInit() { return rc_ok; }
