// The LVM command and the LVM walk of PLIST, which shows every MBR/EBR,
// DLAT and LVM signature sector the LVM iteration reaches and remembers it
// in the sector list.
#include "fdisk/fdsklvm.h"
#include "fdisk/fdskedit_standin.h"

#include "lib/args.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/identify.h"
#include "partition/diskinfo.h"
#include "partition/iterate.h"
#include "partition/partarg.h"
#include "partition/snlist.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cstdio>
#include <cstring>

ULONG qrnFdskLvmWalk(BYTE *sector, ULONG phase, QRNCBINFO *cbi)
{
  ENTER();
  if (phase == QRN_PHASE_WORK)
  {
    ULONG store = qrntGetDefaultStore();
    ULN64 lsn   = qrntPsn2LSN(store, cbi->sn);
    BYTE  type  = qrnIdentifySector(lsn, 0, sector);

    // tables, DLATs, LVM signatures (also of deleted volumes) and the
    // drive-link and bad-block feature sectors
    if ((type != 0) && (strchr("relLVpPqQ", type) != nullptr))
    {
      OvPrint("\n");
      (void)qrnReadAnDisplay(lsn, 0, &type);
      (void)qrnAdd2List(cbi->sn, 0);
    }
  }
  RETURN(rc_ok);
}

namespace
{
const char *cmdLvm[] = {
  "",
  "Set one or more LVM related values for selected partition(s), or disk(s)",
  "",
  " Usage: LVM [pid | *] -d:nr -v:volume -p:part -l:drive -m:menu",
  "",
  "   pid          : partition id as shown by Quarn part list, or '*'. OPTIONAL",
  "   -c           : DISK: Update CRC values for LVM sectors on selected disk(s)",
  "   -C           : Delete existing LVM signature sector (BBR) for non LVM",
  "                  type 0x35 partitions, forces COMPATIBILITY mode to avoid",
  "                  'partition corrupt' errors from LVM.EXE or eCS installer",
  "                  Can be used with, or without specifying a specific PID",
  "   -d:nr        : disk number, restrict updates to specified disk only",
  "   -d           : restrict updates to the current disk only",
  "   -D           : Delete existing LVM info, and for an LVM-type (0x35) try",
  "                  to recover the values from an existing LVM-signature area",
  "                  Without recovery, default values will be substituted.",
  "   -D -C        : Delete existing LVM info including the signature area,",
  "                  and force default values (resets LVM to compatibility)",
  "   -G           : DISK: Update LVM geometry to match the Quarn L-Geo for disk",
  "   -i    or -i- : set installable status for volume,  or remove it",
  "   -l:drive     : set prefered driveletter for the volume",
  "   -l:\"\" or -l- : remove driveletter for the volume (hide)",
  "   -list        : List LVM structures only, no update, implies -P-",
  "   -m    or -m- : set volume on the IBM BootManager menu, or remove it",
  "   -n[:name]    : DISK: set new disk name for selected disk(s), optional prompt",
  "   -n[:name]    : With an explicit PID specified (partition update), will set",
  "                  the disk name to use, when no LVM diskname is known yet",
  "   -p:part      : set partition name for this partition",
  "   -p:\"\" or -p- : remove partitionname. LVM will use a default.",
  "   -P-          : Do not prompt for any values with a dialog-window",
  "   -r-          : Do NOT use existing LVM-signature data in LVM recovery",
  "   -s           : force synchronization of start/size with p-tables",
  "   -v:volume    : set volumename (= IBM BootManager name if on menu)",
  "   -v:\"\" or -v- : remove volumename. This deletes the volume for LVM",
  "   -V           : Automatically assign a volume-name for a new partition",
  "",
  "                  The options marked with 'DISK:' work at the disk level",
  "                  and do not require a 'pid' to be specified.",
  "",
};

BOOL lvOpt(ULONG code)
{
  return OvaGetOption(OVA_SEL_CURRENT, code) != nullptr;
}
}

ULONG qrnFdskCmdLvm()
{
  BOOL      part = (OvaGetArgc(OVA_SEL_CURRENT) > 1);
  QRNCBINFO cbi;
  ULONG     rc;

  ENTER();
  if (lvOpt('?') || !OvaMutualX(OVA_SEL_CURRENT, part, "c", "if a partition is specified!", nullptr) ||
      !OvaMutualX(OVA_SEL_CURRENT, part, "G", "if a partition is specified!", nullptr) ||
      !OvaMutualX(OVA_SEL_CURRENT, lvOpt('C'), "c", "if the -C option is specified!", nullptr) ||
      !OvaMutualX(OVA_SEL_CURRENT, lvOpt('C'), "G", "if the -C option is specified!", nullptr))
  {
    for (const char *line : cmdLvm)
    {
      OvPrint("%s\n", line);
    }
    RETURN(rc_ok);
  }
  if (part || !(lvOpt('c') || lvOpt('G') || lvOpt('C') || lvOpt('n')))
  {
    char words[64];                            // the partition level

    snprintf(words, sizeof(words), "%s%s%s", OvaGetArgv(OVA_SEL_CURRENT, 0), part ? " " : "",
             OvaGetArgv(OVA_SEL_CURRENT, 1));
    RETURN(qrnFdskCmdNotBuilt(words));
  }
  // The disks are worked on through the current store, not store 0, so
  // that a read-only setting of the store holds for these writes too.
  qrnPrepareCbInfo(&cbi);
  cbi.disknr = qrnGetDiskNumber('d', "*", nullptr, FALSE);
  if (lvOpt('n'))
  {
    const OVA_OPTION *n = OvaGetOption(OVA_SEL_CURRENT, 'n');

    if (n->type == OVA_STRING)
    {
      snprintf(cbi.vname, 21, "%s", n->value.string);
    }
    else if (n->type == OVA_NUMBER)
    {
      snprintf(cbi.vname, 21, "%llu", (unsigned long long)n->value.number);
    }
    if (cbi.vname[0] == 0)
    {
      strcpy(cbi.vname, "-");                  // the current name, prompted for where there is a window
      strcpy(cbi.pname, "-");
      cbi.prefEntry = 0;
    }
  }
  cbi.Option = (lvOpt('c') || lvOpt('n') || lvOpt('C'));
  if (lvOpt('G'))
  {
    cbi.count = 1;
  }
  else
  {
    cbi.allBbr = lvOpt('C');
  }
  rc = qrnIteratePlvm(qrnFdskLvmSetInfo, &cbi);
  (void)qrnReadDiskInfo(0);
  RETURN(rc);
}
