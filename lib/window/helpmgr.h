// Help manager: one registry of help sections.  A section is a text (a
// NULL-terminated array of lines) registered under a base help id, a name
// and a description; a line beginning "#", a number and a title starts an
// item whose help id is the base id plus that number.
#pragma once

#include "lib/ovtypes.h"

constexpr ULONG OVW_HELP_NAME_SIZE  = 32;
constexpr ULONG OVW_HELP_TITLE_SIZE = 128;

constexpr ULONG OVW_HELP_NONE      = (ULONG)-3;     // no help (as 0)
constexpr ULONG OVW_HELP_SYSTEM    = (ULONG)-2;     // the help system's own help
constexpr ULONG OVW_HELP_HELPSYS   = 902000;        // base of the help system's text
constexpr ULONG OVW_HELP_AUTOBASE  = 800000;        // first base of files loaded without one
constexpr ULONG OVW_HELP_AUTOSTEP  = 1000;

struct OVHELPITEM
{
  ULONG   helpid;                          // base id + item number
  ULONG   line;                            // index of the item's "#" line
  char  **text;                            // the section's lines
  char    title[OVW_HELP_TITLE_SIZE];
};

struct OVHELPSECTION
{
  ULONG        baseId;                     // (ULONG)-1 in a fresh entry
  ULONG        lastId;                     // id of the last item
  ULONG        owned;                      // 1: the text belongs to the section
  ULONG        count;                      // items
  OVHELPITEM  *items;
  char       **text;
  char         name[OVW_HELP_NAME_SIZE];   // key, compared without case
  char         descr[OVW_HELP_TITLE_SIZE];
};

// The registry, sorted by base id; shared with the help dialog.
extern OVHELPSECTION *ovwh_sections;
extern ULONG          ovwh_sect_used;
extern ULONG          ovwh_this_sect;      // current section

// Adds a function that registers sections, run once before the registry
// is first read or changed (a short run that never shows help does not pay
// for building them); FALSE when the list of such functions is full.
BOOL  ovwAddHelpSetup(void (*setup)());
// Runs the pending set-up functions; every reader of the registry calls it.
void  ovwHelpSectionsReady();
// Registers a caller-owned text; 0 or 208.
ULONG ovwRegisterHelpText(ULONG baseId, const char *name, const char *descr, char **lines);
// Registers a text, replacing a section of the same name; owned texts are
// freed with the section.  0 or 208 (the registry then stays as it was).
ULONG ovwAddSectionHelpText(ULONG baseId, const char *name, const char *descr, char **lines,
                            BOOL owned);
// Registers the help system's own text the first time; TRUE.
BOOL  ovwInitHelpDialogs();
// Finds, reads and registers a help file (script help blocks only with
// scriptHelp); 0, 2 when not found, 208 when it cannot be read.
ULONG ovwLoadRegisterHelpFile(const char *fname, const char *descr, ULONG baseId, BOOL scriptHelp);
// Sets the next automatic load base (70000-899999); the previous one, or 0
// when the given base is refused.
ULONG ovwSetLoadedHelpBaseId(ULONG baseId);
// The item with the id (its section becomes current), NULL when none.
OVHELPITEM *ovwFindItemId(ULONG helpid);
// The item's lines up to the end of its section's text; NULL when none.
char      **ovwGetHelpText(ULONG helpid);
// The section before / after the one at *index, wrapping around.
OVHELPSECTION *ovwPrevSection(ULONG *index);
OVHELPSECTION *ovwNextSection(ULONG *index);
// Sort comparison by base id: -1, 0, 1.
int   ovwSectionBaseid(const void *a, const void *b);
// Frees every section and resets the registry.
void  ovwTerminateHelpManager();
