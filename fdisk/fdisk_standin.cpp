// STAND-IN for FDISK mode until partition editing is built.
// Contract of Init: fill the handler table, the mode number 1, the help and
// the sector types; FDISK mode is the first mode of a run.  This stand-in
// installs an empty handler table, so every command goes on to the generic
// set, and knows no FDISK command word.
#include "fdisk/fdisk_standin.h"
#include "store/anchor.h"
#include "lib/trace.h"

ULONG qrnFdskInit()
{
  ENTER();
  qrnEmptyHandlerTable();
  qrna->fsMode      = QRNFS_FDISK;
  qrna->modeHelp    = nullptr;
  qrna->modeRecord  = nullptr;
  qrna->modeTypes   = nullptr;
  qrna->DirtyStatus = QRN_DIRTY_UNKNOWN;
  RETURN(rc_ok);
}

BOOL qrnFdskIsFdskCmd(const char *, BOOL)
{
  ENTER();
  BRETURN(FALSE);
}

void qrnFdskLvmInitHelp()    {}
void qrnCreateMbrInitHelp()  {}
void qrnCreateGptInitHelp()  {}
void qrnFdskPteMbrInitHelp() {}
void qrnFdskPteGptInitHelp() {}
