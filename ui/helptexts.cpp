// The built-in help sections of windowed mode.  The item numbers are
// fixed because windows, menu entries and questions refer to them; the
// menu-system items are made from the menus themselves, so that every
// entry has its item under its own title.
#include "ui/windowed.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "lib/window/helpmgr.h"
#include "lib/window/menubar.h"
#include "lib/window/selist.h"
#include "ui/menus.h"
#include "lib/firstuse.h"
#include "lib/packedtexts.h"

// Supplies the help texts of windowed mode and registers them in three sections. Two sections are
// fixed lists; the third is made from the menus by hlpMenuText, which lets hlpWalk collect a title
// for each help number and then builds the pointer list. An item starts with a line of \"#\" and
// three digits, counted from the base of its section, so #350 in the section at 2000 is help id
// 2350. A null pointer ends a list.
QRN_PACKED_TEXTS(mainwinChars,
  "#300 Application and desktop window",
  "",
  "  The desktop holds the output window and, on its last line, the command",
  "  entry field.  The menu bar opens on top of it with F10.",
  "",
  "#310 Main menu usage",
  "",
  "  F10 opens the menu bar; the arrow keys move between pulldowns and",
  "  entries, Enter chooses, Esc goes back to the command line.  A greyed",
  "  entry shows why it cannot be chosen now when it is selected.",
  "",
  "#320 Command entry field and output text window",
  "",
  "  Commands typed in the entry field run when Enter is pressed; their",
  "  output goes to the output window above it.",
  "",
  "#325 Command entry field",
  "",
  "  Up and Down recall earlier commands; Enter scrolls the output to its",
  "  end and runs the line, Ctrl-Enter runs it without scrolling.",
  "",
  "#330 Output text window",
  "",
  "  PgUp, PgDn, Ctrl-Home and Ctrl-End scroll the output; F12 minimises it.",
  "",
  "#335 Output text search",
  "",
  "  F7 searches the output text, F8 lists every line holding a phrase.",
  "",
  "#350 Sector/cluster/file hex editor",
  "",
  "  Shows sectors in hex and ASCII and lets them be changed in place.",
  "",
  "#355 Hex editor disassembler view",
  "",
  "  Shows the bytes at the cursor as machine instructions.",
  "",
  "#360 Hex editor ASCII view",
  "",
  "  Shows the bytes at the cursor as text lines.",
  "",
  "#999 End of main help",
  nullptr,
);

static const char *confirmhelp[] = {
  "#000 Confirmation questions",
  "",
  "  Before anything is written to a disk, Quarn asks for a confirmation.",
  "  Answer Y to go ahead or N to leave everything as it is.  Batch mode",
  "  (set batch on) answers every question with yes.",
  "",
  nullptr,
};

// Owns the strings, while menuText holds bare pointers into them. Changing this list after
// menuText is filled would leave those pointers dangling.
static QrnFirstUse<std::vector<std::string>> menuLines;
static QrnFirstUse<std::vector<char *>>      menuText;

static void hlpWalk(OVSELIST *list, std::set<ULONG> &done)
{
  if (list == nullptr)
  {
    return;
  }
  for (ULONG i = 0; i < list->count; i++)
  {
    OVSELITEM *it = list->items[i];
    if ((it == nullptr) || (it->flags & OVSEL_SEPARATOR))
    {
      continue;
    }
    // Entries without a value, such as submenu titles, are listed under their help id instead.
    ULONG id = (it->value != 0) ? it->value : it->helpid;
    // Keeps the number to three digits, so 3120 becomes \"#120\". The set lets the first entry
    // with an id win; the same entry in another menu adds no second item.
    if ((id >= 3000) && (id < 4000) && done.insert(id).second)
    {
      std::string title = (it->desc != nullptr) ? it->desc : "";
      char        head[16];
      snprintf(head, sizeof(head), "#%03u ", id - 3000);
      menuLines->push_back(head + title);
      menuLines->push_back("");
      menuLines->push_back("  Menu entry '" + title + "'.");
      menuLines->push_back("");
    }
    if ((it->flags & OVSEL_SUBMENU) && (it->value == 0))
    {
      // A submenu entry carries its list in userdata. The shared set goes along, so duplicates are
      // caught across levels too.
      hlpWalk((OVSELIST *)(uintptr_t)it->userdata, done);
    }
  }
}

// Built once: the menus are static, the text lives for the whole run.
static char **hlpMenuText()
{
  // The closing null pointer makes the list non-empty after the first build, so later calls return
  // the same text.
  if (menuText->empty())
  {
    std::set<ULONG> done;
    *menuLines = {"#010 Main menu", "", "  The menu bar of the windowed interface.", "",
                  "#030 Default pulldown", "", "  The pulldown that opens first.", ""};
    // Items #010 and #030 are written by hand above; marking their ids as done stops a menu entry
    // from adding them again.
    done.insert(3010);
    done.insert(3030);
    // The expert menu goes first, so its titles are the ones kept where both menus share an id.
    for (OVMENUBAR *bar : {&qrnMenus().expert, &qrnMenus().basic})
    {
      for (ULONG i = 0; i < bar->count; i++)
      {
        if (bar->pulldown[i] != nullptr)
        {
          hlpWalk(bar->pulldown[i]->items, done);
        }
      }
    }
    // These pulldowns are used without the null test made for the bars, so every slot has to be
    // filled in.
    for (ULONG m = 0; m < QRN_MODE_PULLDOWNS; m++)
    {
      hlpWalk(qrnMenus().expertModes[m]->items, done);
    }
    // Runs only when the lines are complete, as adding one could move the strings and their
    // characters.
    for (std::string &s : *menuLines)
    {
      menuText->push_back(s.data());
    }
    menuText->push_back(nullptr);
  }
  return menuText->data();
}

void qrnRegisterWindowedHelp()
{
  (void)ovwRegisterHelpText(2000, "qrnmainhelp", "Quarn main help items", qrnTextList<mainwinChars>());
  (void)ovwRegisterHelpText(3000, "qrnmenusystem", "Quarn menu system help", hlpMenuText());
  (void)ovwRegisterHelpText(5000, "qrnconfirmation", "Quarn confirmation items", (char **)confirmhelp);
}
