// STAND-IN filesystem module Inits, until the modules land: each records the
// call, installs its mode number and a Close handler, and fills nothing
// else, so every command goes on to the generic set.
// All weak, so the real definitions replace them.
#include "command/modeselect_standin.h"

#include "command/modeselect.h"
#include "lib/trace.h"
#include "store/anchor.h"

#include <cstdio>

QRNINITRECORD qrnStandinInitRecord = {};

static ULONG msStandinClose(ULN64, ULN64, char *, void *)
{
  return qrnCloseFileSystem();
}

static ULONG msStandinInit(const char *init, ULONG mode, const char *name)
{
  snprintf(qrnStandinInitRecord.init, sizeof(qrnStandinInitRecord.init), "%s", init);
  snprintf(qrnStandinInitRecord.name, sizeof(qrnStandinInitRecord.name), "%s", name);
  qrnStandinInitRecord.calls++;
  qrnEmptyHandlerTable();
  qrna->FsClose     = msStandinClose;
  qrna->fsMode      = mode;
  qrna->DirtyStatus = QRN_DIRTY_UNKNOWN;
  return rc_ok;
}

__attribute__((weak)) ULONG qrnHfsInit(const char *n)  { return msStandinInit("qrnHfsInit", QRNFS_HFS, n); }
