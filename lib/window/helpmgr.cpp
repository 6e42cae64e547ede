// Help manager: the registry of help sections, lookup by help id and the
// loading of help files.
#include "lib/window/helpmgr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/paths.h"
#include "lib/strings.h"
#include "lib/packedtexts.h"
#include "lib/trace.h"
#include "lib/window/ovwindow.h"
#include "lib/window/helpdlg.h"

OVHELPSECTION *ovwh_sections  = NULL;
ULONG          ovwh_sect_used = 0;
ULONG          ovwh_this_sect = 0;

static ULONG ovwh_sect_alloc = 0;
static ULONG ovwh_load_base  = OVW_HELP_AUTOBASE;
static BOOL  ovwh_own_done   = FALSE;

static constexpr ULONG OVW_HELP_GROW = 20;

static constexpr int OVW_HELP_SETUPS = 8;
OV_STARTUP_DATA static void (*ovwh_setup[OVW_HELP_SETUPS])();
OV_STARTUP_DATA static int ovwh_setups = 0;

#ifdef _WIN32
static constexpr char OVW_HELP_SEP = '\\';
#else
static constexpr char OVW_HELP_SEP = '/';
#endif

#define P5  "", "", "", "", ""
#define P25 P5, P5, P5, P5, P5
#define OVW_PAGE P25

QRN_PACKED_TEXTS(ovwHelpSysChars,
  "#000 OVwindows and its help system",
  "",
  " The user interface is made of windows, dialogs and menus drawn in the",
  " terminal. F1 shows help for the window or control that has the focus;",
  " inside the help, F1 again shows more general help.",
  OVW_PAGE,
  "#100 Mouse operation",
  "",
  " Click a window to focus it, drag its title to move it and its lower",
  " right corner to size it; drag inside text to mark it.",
  OVW_PAGE,
  "#110 Menu operation with mouse",
  "",
  " Click a menu heading to open its pulldown and an item to select it;",
  " a click outside the menu closes it.",
  OVW_PAGE,
  "#200 OVWindows Desktop operation",
  "",
  " The desktop holds the menu bar, the output window and the command line.",
  " Alt+F3 ends the program, Shift+F7 moves and Shift+F8 sizes a window.",
  OVW_PAGE,
  "#210 OvWindows using the Keyboard",
  "",
  " Tab and Shift+Tab move between controls, Enter accepts, Esc cancels,",
  " F4 accepts a dialog, F12 minimises and Shift+F10 maximises a window.",
  OVW_PAGE,
  "#250 OvWindows keyboard use in Entryfields",
  "",
  " Left/Right and Home/End move the cursor, Insert toggles overwrite,",
  " Ctrl+X/C/V cut, copy and paste, F11 shows the history of the field.",
  OVW_PAGE,
  "#300 OvWindows Help system",
  "",
  " Help is kept in sections; PgUp/PgDn page through the current item,",
  " and the section and item lists select other help.",
  OVW_PAGE,
  "#400 Help system search dialog",
  "",
  " Type a text to search for in all help sections; the matching items",
  " are offered in a list.",
  OVW_PAGE,
  "#500 Text output search dialog",
  "",
  " Type a text to search for in the output window, forward or backward.",
  OVW_PAGE,
  "#810 HELP section selection",
  "",
  " Select one of the registered help sections to show its first item.",
  OVW_PAGE,
  "#820 HELP item selection",
  "",
  " Select one of the items of the current help section.",
  OVW_PAGE,
  "#830 Text grep/find result selection",
  "",
  " Select one of the lines found to show it in its context.",
  OVW_PAGE,
  NULL,
);

int ovwSectionBaseid(const void *a, const void *b)
{
  ULONG x = ((const OVHELPSECTION *)a)->baseId;
  ULONG y = ((const OVHELPSECTION *)b)->baseId;
  return (x < y) ? -1 : (x > y) ? 1 : 0;
}

static void ovwFreeSection(OVHELPSECTION *s)
{
  OvFreeMemory(s->items);
  s->items = NULL;
  if (s->owned)
  {
    ovFreeText(s->text);
  }
  s->text  = NULL;
  s->owned = 0;
}

BOOL ovwAddHelpSetup(void (*setup)())
{
  for (int i = 0; i < ovwh_setups; i++)
  {
    if (ovwh_setup[i] == setup)
    {
      return TRUE;
    }
  }
  if ((setup == NULL) || (ovwh_setups >= OVW_HELP_SETUPS))
  {
    return FALSE;
  }
  ovwh_setup[ovwh_setups++] = setup;
  return TRUE;
}

void ovwHelpSectionsReady()
{
  // Taken off the list before any runs: a set-up registers sections, and
  // registering asks for what is still pending.
  void (*pending[OVW_HELP_SETUPS])();
  int    count = ovwh_setups;

  memcpy(pending, ovwh_setup, sizeof(pending));
  ovwh_setups = 0;
  for (int i = 0; i < count; i++)
  {
    pending[i]();
  }
}

ULONG ovwRegisterHelpText(ULONG baseId, const char *name, const char *descr, char **lines)
{
  return ovwAddSectionHelpText(baseId, name, descr, lines, FALSE);
}

ULONG ovwAddSectionHelpText(ULONG baseId, const char *name, const char *descr, char **lines,
                            BOOL owned)
{
  ULONG k = 0;
  ULONG i;

  ENTER();
  TRACES(30, "base:%u name:'%s' owned:%d\n", (unsigned)baseId, name, (int)owned);
  if (lines == NULL || name == NULL)
  {
    RETURN(rc_invalid_data);
  }
  ovwHelpSectionsReady();                  // a pending section of the same name comes first
  for (i = 0; lines[i] != NULL; i++)
  {
    k += (lines[i][0] == '#');
  }
  for (i = 0; i < ovwh_sect_used; i++)
  {
    if (strcasecmp(ovwh_sections[i].name, name) == 0)
    {
      break;
    }
  }
  if (i == ovwh_sect_used && ovwh_sect_used == ovwh_sect_alloc)
  {
    ULONG          more = ovwh_sect_alloc + OVW_HELP_GROW;
    OVHELPSECTION *grow = (OVHELPSECTION *)OvAllocMemory(more, sizeof(OVHELPSECTION));
    if (grow == NULL)
    {
      RETURN(rc_alloc_error);
    }
    if (ovwh_sections != NULL)
    {
      memcpy(grow, ovwh_sections, ovwh_sect_used * sizeof(OVHELPSECTION));
      OvFreeMemory(ovwh_sections);
    }
    ovwh_sections   = grow;
    ovwh_sect_alloc = more;
  }
  ULONG       count = (k != 0) ? k : 1;
  OVHELPITEM *items = (OVHELPITEM *)OvAllocMemory(count, sizeof(OVHELPITEM));
  if (items == NULL)
  {
    RETURN(rc_alloc_error);
  }
  OVHELPSECTION *s = &ovwh_sections[i];
  if (i == ovwh_sect_used)
  {
    memset(s, 0, sizeof(*s));
    s->baseId = (ULONG)-1;
    ovwh_sect_used++;
  }
  else if (s->text == lines)
  {
    s->owned = 0;                          // the same text again: keep it
    ovwFreeSection(s);
  }
  else
  {
    ovwFreeSection(s);
  }
  s->baseId = baseId;
  s->count  = count;
  s->items  = items;
  s->text   = lines;
  s->owned  = owned ? 1 : 0;
  snprintf(s->name, sizeof(s->name), "%s", name);
  snprintf(s->descr, sizeof(s->descr), "%s", (descr != NULL) ? descr : "");

  if (k == 0)
  {
    items[0].helpid = baseId;
    items[0].line   = 0;
    items[0].text   = lines;
    snprintf(items[0].title, sizeof(items[0].title), "%s", s->descr);
  }
  else
  {
    ULONG n = 0;
    for (ULONG l = 0; lines[l] != NULL; l++)
    {
      if (lines[l][0] != '#')
      {
        continue;
      }
      const char *space = strchr(lines[l], ' ');
      items[n].helpid = baseId + (ULONG)OvaParseNumber(lines[l] + 1, 1, NULL);
      items[n].line   = l;
      items[n].text   = lines;
      snprintf(items[n].title, sizeof(items[n].title), "%s", (space != NULL) ? space + 1 : "-");
      n++;
    }
  }
  s->lastId = items[count - 1].helpid;
  qsort(ovwh_sections, ovwh_sect_used, sizeof(OVHELPSECTION), ovwSectionBaseid);
  RETURN(rc_ok);
}

BOOL ovwInitHelpDialogs()
{
  ENTER();
  if (!ovwh_own_done)
  {
    if (ovwRegisterHelpText(OVW_HELP_HELPSYS, "ovwindows", "OV Userinterface, Help and search",
                            qrnTextList<ovwHelpSysChars>()) == rc_ok)
    {
      ovwh_own_done = TRUE;
    }
  }
  BRETURN(TRUE);
}

// Adds ".txt" when the last path component has no extension of at most
// three characters.
static void ovwHelpFileName(char *out, size_t size, const char *name)
{
  const char *base = strrchr(name, OVW_HELP_SEP);
  const char *dot;

  base = (base != NULL) ? base + 1 : name;
  dot  = strrchr(base, '.');
  size_t len = strlen(name);
  BOOL   ext = (dot == NULL || strlen(dot + 1) > 3) ? TRUE : FALSE;
  if (len + (ext ? 4 : 0) >= size)
  {
    len = size - 1 - (ext ? 4 : 0);          // over-long names are cut, never overrun
  }
  memcpy(out, name, len);
  strcpy(out + len, ext ? ".txt" : "");
}

ULONG ovwLoadRegisterHelpFile(const char *fname, const char *descr, ULONG baseId, BOOL scriptHelp)
{
  char  name[OV_PATH_SIZE];
  char  full[OV_PATH_SIZE] = "";
  char  alt[OV_PATH_SIZE];
  FILE *fp;
  int   count = 0;

  ENTER();
  TRACES(30, "file:'%s' base:%u script:%d\n", fname, (unsigned)baseId, (int)scriptHelp);
  ovwHelpFileName(name, sizeof(name), fname);
  fp = OvFindAndOpenFile(name, "help file", full);
  static const char *const forms[] = {"..%c%s%c%s", ".%c%s%c%s"};
  for (const char *form : forms)
  {
    if (fp != NULL)
    {
      break;
    }
    snprintf(alt, sizeof(alt), form, OVW_HELP_SEP, "doc", OVW_HELP_SEP, fname);
    ovwHelpFileName(name, sizeof(name), alt);
    fp = OvFindAndOpenFile(name, "help file", full);
  }
  if (fp == NULL)
  {
    RETURN(rc_file_not_found);
  }
  char **text = ovFile2Text(fp, &count, scriptHelp);
  fclose(fp);
  if (text == NULL)
  {
    RETURN(rc_alloc_error);
  }

  // The section is named after the file found, without its extension.
  char        sect[OVW_HELP_NAME_SIZE];
  const char *base = strrchr(full, OVW_HELP_SEP);
  base = (base != NULL) ? base + 1 : full;
  OvCopy(sect, base, sizeof(sect));        // a long name is cut to the field
  char *dot = strrchr(sect, '.');
  if (dot != NULL && dot != sect)
  {
    *dot = 0;
  }
  BOOL  automatic = (baseId == 0);
  ULONG rc = ovwAddSectionHelpText(automatic ? ovwh_load_base : baseId, sect,
                                   (descr != NULL) ? descr : sect, text, TRUE);
  if (rc != rc_ok)
  {
    ovFreeText(text);
  }
  else if (automatic)
  {
    ovwh_load_base += OVW_HELP_AUTOSTEP;
  }
  RETURN(rc);
}

ULONG ovwSetLoadedHelpBaseId(ULONG baseId)
{
  ENTER();
  if (baseId < 70000 || baseId > 899999)
  {
    RETURN(0);
  }
  ULONG previous = ovwh_load_base;
  ovwh_load_base = baseId;
  RETURN(previous);
}

OVHELPITEM *ovwFindItemId(ULONG helpid)
{
  OVHELPITEM *found = NULL;

  ENTER();
  TRACES(30, "helpid:%u\n", (unsigned)helpid);
  ovwHelpSectionsReady();
  for (ULONG s = 0; s < ovwh_sect_used; s++)
  {
    OVHELPSECTION *sect = &ovwh_sections[s];
    for (ULONG i = 0; i < sect->count; i++)
    {
      if (sect->items[i].helpid == helpid)
      {
        found          = &sect->items[i];
        ovwh_this_sect = s;
        break;
      }
    }
  }
  RETPTR(found);
}

char **ovwGetHelpText(ULONG helpid)
{
  ENTER();
  if (helpid == OVW_HELP_NONE)
  {
    RETPTR((char **)NULL);
  }
  OVHELPITEM *item = ovwFindItemId(helpid);
  RETPTR((item != NULL) ? item->text + item->line : (char **)NULL);
}

OVHELPSECTION *ovwPrevSection(ULONG *index)
{
  ENTER();
  ovwHelpSectionsReady();
  if (ovwh_sect_used == 0)
  {
    RETPTR((OVHELPSECTION *)NULL);
  }
  *index = (*index == 0 || *index >= ovwh_sect_used) ? ovwh_sect_used - 1 : *index - 1;
  RETPTR(&ovwh_sections[*index]);
}

OVHELPSECTION *ovwNextSection(ULONG *index)
{
  ENTER();
  ovwHelpSectionsReady();
  if (ovwh_sect_used == 0)
  {
    RETPTR((OVHELPSECTION *)NULL);
  }
  *index = (*index + 1 >= ovwh_sect_used) ? 0 : *index + 1;
  RETPTR(&ovwh_sections[*index]);
}

void ovwTerminateHelpManager()
{
  ENTER();
  for (ULONG i = 0; i < ovwh_sect_used; i++)
  {
    ovwFreeSection(&ovwh_sections[i]);
  }
  OvFreeMemory(ovwh_sections);
  ovwh_sections   = NULL;
  ovwh_sect_used  = 0;
  ovwh_sect_alloc = 0;
  ovwh_this_sect  = 0;
  ovwh_setups     = 0;                     // as if registered and gone with the rest
  // Entering windowed mode again registers the own text anew.
  ovwh_own_done   = FALSE;
  ovwFreeHelpSearchResults();
  VRETURN();
}
