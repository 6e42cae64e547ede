// The names here are the ones the partition-type arguments accept; the
// overview of all type bytes comes from the type table itself, so that
// the two cannot drift apart.
#include "ui/parttypehelp.h"

#include <cstdio>

#include "partition/parttype.h"

namespace
{
const char *const pthNamed[] = {
  "",
  " GPT style partition types",
  " =========================",
  "",
  " Symbolic names (any case, the start of the name is enough), each with its",
  " short form and the type value as common Linux partitioning tools write it:",
  "",
  " Name            Short  Type   Description",
  " EFI             ef     ef00   EFI system partition",
  " BIOS            bb            BIOS boot partition",
  " WIN, FAT, NTFS  07     0700   Windows basic data (FAT, NTFS)",
  " EFAT            07     0700   Windows basic data (exFAT)",
  " REC             27     2700   Windows recovery",
  " LINUX, EXT      83     8300   Linux filesystem data",
  " HOME                   8302   Linux /home",
  " ROOT32                 8303   Linux root, x86 32-bit",
  " ROOT64                 8304   Linux root, x86 64-bit",
  " SRV                    8306   Linux /srv server data",
  " DMCR                   8308   Linux plain dm-crypt",
  " LUKS                   8309   Linux LUKS encrypted",
  " SWAP            82     8200   Linux swap",
  " RAID            fd     fd00   Linux software RAID",
  " APPLE           ab     ab00   Apple boot",
  " HFS             af     af00   macOS HFS+",
  " APFS            73     af73   Apple APFS container",
  "",
  " A full GUID (8-4-4-4-12 hexadecimal digits) is taken as given.",
  "",
  " MBR style partition types",
  " =========================",
  "",
  " A type is a hexadecimal byte (0x07, 7 or 07) or one of these names:",
  "",
  " FAT12  = 01    FAT16  = 04, 06 or 0E by size    FAT32  = 0B, or 0C > cyl 1023",
  " FAT    = 01, 04, 06, 0E, 0B or 0C, chosen by size and position",
  " NTFS   = 07    HPFS   = 07    IFS    = 07    BJFS   = 07",
  " JFS    = 35    LVM    = 35    BMGR   = 0A    CONT   = 05    BIGX   = 0F",
  " LINUX  = 83    EXT... = 83    REIS.. = 83    SWAP   = 82",
  " BEOS   = EB    GPT    = EE    GUARD  = EE",
  "",
  " Adding 0x10 to the types 01, 04, 06, 07, 0B, 0C and 0E makes them HIDDEN",
  " for older operating systems (11, 14, 16, 17, 1B, 1C and 1E), which then",
  " leave the partition alone.",
  "",
  " All MBR partition type bytes",
  " ============================",
  "",
};
constexpr unsigned PTH_NAMED = sizeof(pthNamed) / sizeof(pthNamed[0]);
constexpr unsigned PTH_ROWS  = 64;

char        pthRows[PTH_ROWS][80];
const char *partypehelp[PTH_NAMED + PTH_ROWS + 2];
}

const char **qrnPartTypeHelp()
{
  if (partypehelp[0] == nullptr)
  {
    unsigned line = 0;
    for (const char *text : pthNamed)
    {
      partypehelp[line++] = text;
    }
    for (unsigned row = 0; row < PTH_ROWS; row++)
    {
      int used = 0;
      for (unsigned column = 0; column < 4; column++)
      {
        BYTE type = (BYTE)(row + column * PTH_ROWS);
        char name[QRN_PTYPE_TEXT_LEN + 1];
        (void)qrnPartTypeDescription(type, name);
        used += snprintf(pthRows[row] + used, sizeof(pthRows[row]) - (size_t)used, " %2.2X = %s   ", type, name);
      }
      partypehelp[line++] = pthRows[row];
    }
    partypehelp[line++] = "";
    partypehelp[line]   = nullptr;
  }
  return partypehelp;
}
