// The shared skeleton of the superblock-only modes.
#include "tools/sbmode.h"

#include "lib/args.h"
#include "lib/dump.h"
#include "lib/trace.h"
#include "tools/cmdusage.h"
#include "tools/slt.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

static const QRNSBMODE *sbMode = nullptr;

void qrnSbModeInstall(const QRNSBMODE *mode, const QRNFSHANDLERS *handlers, void *record, ULN64 rootSn)
{
  sbMode = mode;
  qrnEmptyHandlerTable();
  *qrnHandlerTable() = *handlers;
  qrna->fsMode     = mode->fsMode;
  qrna->modeHelp   = mode->help;
  qrna->modeRecord = record;
  qrna->modeTypes  = mode->types;
  qrna->rootSn     = rootSn;
}

ULONG qrnSbModeCommand(ULN64, ULN64, char *, void *)
{
  const char *w = OvaGetArgv(OVA_SEL_CURRENT, 0);
  ULONG       rc;

  ENTER();
  if ((strcmp(w, "?") == 0) || (strcmp(w, "/?") == 0))
  {
    OvShowTxt((char **)sbMode->help);
    RETURN(rc_ok);
  }
  if ((sbMode->superCmd != nullptr) && (strcasecmp(w, "super") == 0))
  {
    if (OvaGetOption(OVA_SEL_CURRENT, '?') != nullptr)
    {
      qrnSuperCmdUsage(w);
      RETURN(rc_ok);
    }
    char cmd[32];

    snprintf(cmd, sizeof(cmd), sbMode->superCmd,
             (unsigned long long)((sbMode->superLsn != nullptr) ? sbMode->superLsn() : 0));
    (void)OvaReParseCommand(cmd);
    RETURN(rc_pending);
  }
  rc = (sbMode->command != nullptr) ? sbMode->command(w) : (ULONG)rc_cmd_unknown;
  RETURN(rc);
}

ULONG qrnSbModeIdent(ULN64, ULN64, char *type, void *sector)
{
  if ((sbMode->isSuper == nullptr) || !sbMode->isSuper((const BYTE *)sector))
  {
    return rc_pending;
  }
  *type = 's';
  return rc_ok;
}

ULONG qrnSbModeStype(ULN64, ULN64, char *type, void *text)
{
  if ((sbMode->typeText == nullptr) || (*type != 's'))
  {
    return rc_pending;
  }
  strcpy((char *)text, sbMode->typeText);
  return rc_ok;
}

ULONG qrnSbModeDispl(ULN64, ULN64, char *type, void *sector)
{
  if ((sbMode->display == nullptr) || (*type != 's'))
  {
    return rc_pending;
  }
  return sbMode->display((const BYTE *)sector);
}

// Sectors past the volume are marked so the lookup table answers for them;
// the superblock and the rest are left to the generic handling.
ULONG qrnSbModeSltBuild(ULN64, ULN64, char *, void *)
{
  qrnSlTableAdd(sbMode->sltEnd(), ~0ULL, QRN_SLT_BEYOND, 0, 0, 0);
  return rc_ok;
}

ULONG qrnSbModeDispError(ULN64, ULN64, char *, void *)
{
  return rc_ok;
}
