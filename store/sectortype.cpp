// Descriptions of the sector types that exist outside the filesystem
// modules, and the listings of all types.
#include "store/sectortype.h"

#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/store.h"

#include <cstdio>
#include <cstring>

// Turns a sector type byte into its fixed-width description and builds the printed and in-memory
// listings of types. A description is sought in the current mode's handler, then by whole value in
// one table, then by the low 7 bits in a second, and falls back to a fixed text. The listings walk
// zero-terminated type strings and look up each type without its top bit, while the full byte
// still decides the colour or the searchable mark. Handler and type strings are read from shared
// state on each call, so the output follows the mode in force.
struct QRNSTDESC
{
  BYTE        type;
  const char *text;
};

// Looked up on the whole value; the values 2 to 10 are mode numbers.
static const QRNSTDESC stWhole[] =
{
  {2,   "EXT  superblock *"},
  {4,   "HPFS superblock *"},
  {6,   "HFS  superblock *"},
  {7,   "JFS  superblock *"},
  {8,   "NTFS NTldr/Bmgr *"},
  {9,   "RSR  superblock *"},
  {10,  "XFS  superblock *"},
  {'*', "any sector       "},
  {'+', "any known type   "},
  {'0', "ZERO 0x00 cleared"},
  {'5', "Marked BADsec xFE"},
  {'6', "FDISK xF6 cleared"},
  {'@', "Free space       "},
  {'C', "LUKS Crypt Header"},
  {'G', "GPT header sector"},
  {'L', "LVM BBR signature"},
  {'P', "LVM BBR drv-table"},
  {'Q', "LVM BBR bad-table"},
  {'V', "LVM BBR V-deleted"},
  {'b', "Fsys boot sector "},
  {'e', "Extended Boot Rec"},
  {'g', "GPT array sectors"},
  {'l', "LVM DLAT info sec"},
  {'p', "LVM BBR drivelink"},
  {'q', "LVM BBR badblocks"},
  {'r', "Master   Boot Rec"},
  {'v', "CoreStorageHeader"},
};

// Looked up on the low 7 bits of anything the first table does not hold.
static const QRNSTDESC stLow7[] =
{
  {'.', "End of Part/Disk!"},
  {'7', "FAT32 2nd BootSec"},
  {'9', "FAT32 3rd BootSec"},
  {'I', "File data        "},
  {'R', "Fsys reserved sec"},
  {'T', "Quarn compress 16"},
  {'U', "Quarn compress 32"},
  {'X', "Bad sector area  "},
  {'h', "Hex  format  data"},
  {'n', "Non-std  Boot Rec"},
  {'t', "Text format  data"},
  {'~', "No contents shown"},
};

// Copied with the same fixed length as the table texts, so it has to be 17 characters as well; the
// assert holds it to that.
static const char stUnknown[] = "Unidentified data";

static_assert(sizeof(stUnknown) == QRN_ST_DESCLEN + 1);

static const char *stLookup(const QRNSTDESC *table, size_t count, BYTE type)
{
  for (size_t i = 0; i < count; i++)
  {
    if (table[i].type == type)
    {
      return table[i].text;
    }
  }
  return NULL;
}

void qrnSectorTypeAsAscii(BYTE type, char *text)
{
  const char *desc;

  ENTER();
  if (qrna->FsStype != NULL)
  {
    // rc_pending means that the handler has no text for this type. After any other result the text
    // counts as filled in and the tables are not consulted.
    if (qrna->FsStype(0, 0, (char *)&type, text) != rc_pending)
    {
      VRETURN();
    }
  }
  desc = stLookup(stWhole, sizeof(stWhole) / sizeof(stWhole[0]), type);
  if (desc == NULL)
  {
    // A type with the top bit set misses the first table, whose keys all lie below 0x80, and is
    // resolved here: 0xC9 becomes 0x49, 'I', and reads "File data".
    desc = stLookup(stLow7, sizeof(stLow7) / sizeof(stLow7[0]), type & 0x7F);
  }
  // Copies 18 bytes whatever the source, so a new table text needs exactly 17 characters; a
  // shorter one would be read past its end.
  memcpy(text, (desc != NULL) ? desc : stUnknown, QRN_ST_DESCLEN + 1);
  VRETURN();
}

BOOL qrnSectorTypeKnown(BYTE type)
{
  // Takes the handler's text, which is dropped; only the result code matters.
  char text[QRN_ST_DESCLEN + 1];

  // Follows the lookup order of qrnSectorTypeAsAscii, so a change to one belongs in both.
  if ((qrna->FsStype != NULL) && (qrna->FsStype(0, 0, (char *)&type, text) != rc_pending))
  {
    return TRUE;
  }
  return (stLookup(stWhole, sizeof(stWhole) / sizeof(stWhole[0]), type) != NULL) ||
         (stLookup(stLow7, sizeof(stLow7) / sizeof(stLow7[0]), type & 0x7F) != NULL);
}

static const char *stColor(BYTE type)
{
  return ansi[(type & QRN_ST_NOSEARCH) ? QRN_ST_COLOR_NS : QRN_ST_COLOR];
}

// The letter form of a type for the listings: 'x' for a printable low part,
// else the whole value in hex.
static BOOL stPrintable(BYTE type)
{
  char low = (char)(type & 0x7F);
  return OvPrintable(low) == low;
}

void qrnSectorTypeInColor(const char *lead, BYTE type)
{
  char desc[128];

  ENTER();
  qrnSectorTypeAsAscii(type & 0x7F, desc);
  if (stPrintable(type))
  {
    OvPrint("%s  '%c'", lead, type & 0x7F);
  }
  else
  {
    // Shows the whole byte although the text belongs to its low 7 bits: 0x82 prints as x82 with
    // the description found for type 2.
    OvPrint("%s  x%2.2hhx", lead, type);
  }
  OvPrint(" = %s%s%s", stColor(type), desc, ansi[OV_ANSI_RESET]);
  VRETURN();
}

void qrnShowSectorType(BYTE type)
{
  char desc[128];

  ENTER();
  qrnSectorTypeAsAscii(type & 0x7F, desc);
  OvPrint("%s%s", desc, ansi[OV_ANSI_RESET]);
  VRETURN();
}

static void stListTypes(const char *types)
{
  if (types == NULL)
  {
    return;
  }
  // Zero ends the string, so type 0 can't be listed. Entries 0, 3, 6 and so on start a new line.
  for (size_t i = 0; types[i] != 0; i++)
  {
    qrnSectorTypeInColor(((i % 3) == 0) ? "\n" : "  ", (BYTE)types[i]);
  }
}

void qrnDisplaySectorTypes()
{
  ENTER();
  OvPrint("\nQuarn generic sector types, %ssearchable%s or %snot-searchable%s",
          ansi[QRN_ST_COLOR], ansi[OV_ANSI_RESET], ansi[QRN_ST_COLOR_NS], ansi[OV_ANSI_RESET]);
  stListTypes(qrna->baseTypes);
  OvPrint("\n\n%s specific sector types", sti[qrntGetDefaultStore()].Fsi.mode);
  stListTypes(qrna->modeTypes);
  OvPrint("\n");
  VRETURN();
}

constexpr size_t ST_LINE = 129;

static void stTypeLine(char *line, BYTE type)
{
  char desc[128];

  qrnSectorTypeAsAscii(type & 0x7F, desc);
  if (stPrintable(type))
  {
    snprintf(line, ST_LINE, "  '%c' = %.17s  %s", type & 0x7F, desc,
             (type & QRN_ST_NOSEARCH) ? "" : "(searchable)");
  }
  else
  {
    snprintf(line, ST_LINE, "  x%2.2hhx = %.17s  %s", type, desc,
             (type & QRN_ST_NOSEARCH) ? "" : "(searchable)");
  }
}

char **qrnSectorTypes2Text()
{
  const char *base  = (qrna->baseTypes != NULL) ? qrna->baseTypes : "";
  const char *modet = (qrna->modeTypes != NULL) ? qrna->modeTypes : "";
  size_t      n     = strlen(base);
  size_t      m     = strlen(modet);
  size_t      lines = n + m + 8;
  char      **text;

  ENTER();
  // The extra pointer is the closing NULL. It is never assigned, nor are the ends of the '=' rules
  // below, so both allocations must return zeroed memory.
  text = (char **)OvAllocMemory(lines + 1, sizeof(char *));
  if (text == NULL)
  {
    RETPTR((char **)NULL);
  }
  for (size_t i = 0; i < lines; i++)
  {
    text[i] = (char *)OvAllocMemory(ST_LINE, 1);
    if (text[i] == NULL)
    {
      // Works on a half-filled array because the first slot not yet allocated is still NULL and
      // ends it.
      ovFreeText(text);
      RETPTR((char **)NULL);
    }
  }
  snprintf(text[0], ST_LINE, "Quarn generic sector types, recognized in all modes:");
  memset(text[1], '=', 52);
  for (size_t i = 0; i < n; i++)
  {
    stTypeLine(text[3 + i], (BYTE)base[i]);
  }
  // Without mode types the last five lines remain as empty strings.
  if (m != 0)
  {
    snprintf(text[n + 4], ST_LINE, "%6s specific sector types recognized:",
             sti[qrntGetDefaultStore()].Fsi.mode);
    memset(text[n + 5], '=', 40);
    for (size_t i = 0; i < m; i++)
    {
      stTypeLine(text[n + 7 + i], (BYTE)modet[i]);
    }
  }
  RETPTR(text);
}
