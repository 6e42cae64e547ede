// The auxiliary mode.
#include "fs/aux/aux_mode.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "store/anchor.h"
#include "store/readdisplay.h"
#include "store/sizefmt.h"
#include "tools/modeclose.h"
#include "tools/sbmode.h"

#include <cstring>
#include <strings.h>

// Provides the fallback mode for an object whose filesystem is not recognised. Set-up installs two
// tables through which the shared mode skeleton reaches the handlers here, then tells the user why
// this mode was chosen. Identification claims no sector, filesystem commands get an explanation,
// and a resize is merely permitted or refused.
constexpr ULONG AUX_NOTICE_HELP = 5005;
constexpr ULONG AUX_RESIZE_HELP = 5140;

static const char qrnAuxSectorTypes[] = "";

static const char *aux_txt[] =
{
  "Active filesystem : AUXILIARY,  specific commands are:",
  "",
  "none (yet)",
  "",
  nullptr
};

// The sector is not looked at: each one gets type 'H', and rc_pending says that nothing was
// identified.
static ULONG qrnAuxIdent(ULN64, ULN64, char *type, void *)
{
  *type = 'H';
  return rc_pending;
}

// No superblock: the "?" text is all the skeleton gives, every word of a
// filesystem is answered by the mode's own.
static const QRNSBMODE auxMode =
{
  .fsMode   = QRNFS_AUX,
  .help     = aux_txt,
  .types    = qrnAuxSectorTypes,
  .typeText = nullptr,
  .superCmd = nullptr,
  .superLsn = nullptr,
  .isSuper  = nullptr,
  .display  = nullptr,
  .sltEnd   = nullptr,
  .command  = qrnAuxWords,
};

static const QRNFSHANDLERS auxHandlers =
{
  .FsCommand  = qrnSbModeCommand,
  .FsClose    = qrnAuxClose,
  .FsIdent    = qrnAuxIdent,
  .FsStype    = qrnSbModeStype,
  .FsDisplay  = qrnSbModeDispl,
  .FsResizeFS = qrnAuxTruncate,
};

// TRUE when the option is present, whatever its value. Code 0 stands for no option and is turned
// away before the lookup.
static BOOL auxGiven(ULONG code)
{
  return (code != 0) && (OvaGetOption(OVA_SEL_CURRENT, code) != nullptr);
}

ULONG qrnAuxInit(const char *name)
{
  ENTER();
  qrnSbModeInstall(&auxMode, &auxHandlers, nullptr, 0);
  qrna->sltSizeHint = 0;
  nav.down          = 0;
  OvPrint("\nUsing Quarn generic/auxiliary analysis mode for '%s'\n\n", name);
  // The notice is left out when the fs option or 'q' is present, whatever value they carry.
  if (!auxGiven(OvaLongOptionCode("fs")) && !auxGiven('q'))
  {
    // Waiting for the user is dropped in batch mode, or when 'P' is given with a value other than
    // yes. Without 'P', an interactive run waits.
    BOOL wait = !qrna->batch && !(auxGiven('P') && !OvaOptionYes(OVA_SEL_CURRENT, 'P'));

    (void)OvMessage(wait, AUX_NOTICE_HELP,
                    "Filesystem unrecognized by Quarn. Switching to AUXiliary mode.\n\n"
                    "Object may be unformatted, encrypted, damaged or contain a filesystem that is not known by "
                    "Quarn (yet). Use <F1> for additional info.\n\n"
                    "                 This is not always an error!");
  }
  RETURN(rc_ok);
}

ULONG qrnAuxClose(ULN64, ULN64, char *, void *)
{
  ENTER();
  (void)qrnCloseFileSystem();
  RETURN(rc_ok);
}

// Compares the whole word without regard to case, so "Super" matches but "super x" does not. A
// listed word counts as handled and returns rc_ok after the explanation; others return
// rc_cmd_unknown.
ULONG qrnAuxWords(const char *w)
{
  static const char *const fsWords[] =
  {
    "delfind", "filefind", "findroot", "fixboot", "bootini", "bsclear", "super", "dirty", "ino"
  };
  for (const char *word : fsWords)
  {
    if (strcasecmp(w, word) == 0)
    {
      OvPrint("\nThe '%s' command is NOT implemented for the AUXiliary modus\n\n"
              "you can switch to another mode using the 'fs xxx' command or\n"
              "the menu item: 'Edit -> Force Operation mode xxx'\n\n"
              "In AUX mode, there is NO notion of files, directories, superblocks\n"
              "or anything else that would be associated with a filesystem!\n\n", w);
      return rc_ok;
    }
  }
  return rc_cmd_unknown;
}

// Only answers whether the resize may go ahead; nothing is written here. The size text is built
// first because the question quotes it.
ULONG qrnAuxTruncate(ULN64 sectors, ULN64, char *, void *partinfo)
{
  const QRNPARTINFO *p   = (const QRNPARTINFO *)partinfo;
  // The sector size comes from the partition when one is passed with a nonzero value, otherwise
  // 512 is used.
  USHORT             bps = ((p != nullptr) && (p->bpsector != 0)) ? p->bpsector : 512;
  char               size[128] = "";

  ENTER();
  (void)qrntrSizeBps(size, "to a new size of: ", (ULONG)sectors, bps, "");
  // Batch mode allows the resize without asking, so a script gets no warning from here.
  if (qrna->batch)
  {
    RETURN(rc_ok);
  }
  if (OvConfirm(AUX_RESIZE_HELP, "Resizing an unrecognized filesystem could cause severe damage to the DATA! "
                "Resize only if the partition is known to be empty, unformatted or the data is obsolete\n\n"
                "Resize this filesystem %s ? [Y/N] : ", size))
  {
    RETURN(rc_ok);
  }
  // Declining the question ends here, and the caller must then leave the size as it is.
  RETURN(rc_no_change);
}
