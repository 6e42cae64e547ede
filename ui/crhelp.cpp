// Help of the two create-partition dialogs: one section per control, so
// that F1 on a control opens its own text.
#include <cstdio>
#include <string>
#include <vector>

#include "fdisk/fdisk.h"
#include "lib/firstuse.h"
#include "lib/window/helpmgr.h"
#include "ui/crdlgs.h"

namespace
{
// One help text for one control or group of controls. The number is the control's help id minus
// the base id passed to ovwRegisterHelpText: the MBR offset field has 6503, which is 6500 + 3, and
// the GPT one 6563, which is 6560 + 3.
struct HelpSection
{
  int         nr;
  const char *title;
  const char *text;          // lines separated by newlines
};

// Repeated at the end of every section by helpLines, so it should not be added to the section
// texts themselves.
const char HELP_TRAILER[] = " Press <F1> again for more help; Some options may require switching to 'Expert mode'";

// The numbers must match the help ids given in mcSetupWidgets; 20 belongs to the dialog as a
// whole, whose group has help id 6520. Gaps are allowed, as with 6 here, so a removed control does
// not force the others to be renumbered.
const HelpSection mbrSections[] = {
  {1, "Logical partition button", "  Creates a logical partition inside an extended container; the container\n  is made or grown as needed."},
  {2, "Primary partition button", "  Creates a primary partition, an entry of the MBR table itself."},
  {3, "Offset in freespace", "  Distance from the start (or end) of the freespace area, in MiB unless a\n  unit letter follows a comma, such as 5,s for five sectors."},
  {4, "From start freespace button", "  Places the new partition at the start of the freespace area."},
  {5, "From end freespace button", "  Places the new partition at the end of the freespace area."},
  {7, "Prefered table entry, for partition itself", "  Table slot (0..3) for the new entry; 0 lets the create command choose."},
  {8, "Prefered table entry, for the MBR container", "  MBR slot (0..2) for the extended container entry, when one is made."},
  {9, "Prefered table entry, for a logical next-link", "  EBR slot (0, 2 or 3) for the link to the next logical partition."},
  {10, "Recovery mode, keep existing bootsector and LVM info intact", "  Keeps the first sector of the new partition, to recover a partition\n  whose table entry was lost."},
  {11, "Create NEW mode, clear existing bootsector and old LVM info", "  Clears the first sector of the new partition, so that no old\n  filesystem is recognised there."},
  {12, "Include LVM information", "  Adds OS/2 LVM information (DLAT entries) for the new partition."},
  {13, "Do NOT Align to Cylinder boundaries", "  Uses the offset and size exactly as given, without rounding them to\n  the alignment unit of the disk."},
  {14, "Set as ACTIVE partition", "  Marks the new primary partition as the one to start from."},
  {15, "Allow multiple primaries", "  Leaves the other primary partitions visible."},
  {16, "Partition system type", "  The system type byte of the new partition; the first entry lets the\n  create command pick a FAT type by size and position."},
  {17, "Partition size field", "  Size in MiB unless a unit letter follows a comma; '*' is the maximum."},
  {18, "Use MAX size: xxxx.yy MiB", "  Uses all of the freespace area that remains after the offset."},
  {19, "OK and Cancel buttons", "  OK runs the create command built from the fields; Cancel runs nothing."},
  {20, "MBR Partition Create Dialog window", "  Collects the properties of a new MBR-style partition and builds the\n  FDISK create command that makes it."},
};

// Keeps to the MBR numbers for controls that both dialogs have, such as 3 for the offset and 17
// for the size. The ids are those in gcSetupWidgets, counted from 6560.
const HelpSection gptSections[] = {
  {2, "'Manual edit type GUID' button", "  Opens the GUID dialog to type the partition type GUID by hand."},
  {3, "Offset in freespace", "  Distance from the start (or end) of the freespace area, in MiB unless a\n  unit letter follows a comma."},
  {4, "'From start freespace' button", "  Places the new partition at the start of the freespace area."},
  {5, "'From end freespace' button", "  Places the new partition at the end of the freespace area."},
  {7, "Partion Name entryfield", "  Name of the new partition, at most 36 characters; while it is empty or\n  starts with 'New: ' it follows the selected type."},
  {8, "Attribute flag value entryfield", "  The 64 attribute bits as a hexadecimal value."},
  {9, "'Specify Attribute Flags' button", "  Opens a dialog with a check box for each known attribute bit."},
  {10, "Recovery mode, keep existing bootsector intact", "  Keeps the first sector of the new partition."},
  {11, "Create NEW mode, clear existing bootsector", "  Clears the first sector of the new partition with the 0xF6 pattern."},
  {13, "Do NOT Align to MiB boundaries", "  Uses the offset and size exactly as given."},
  {16, "Partition system type", "  The partition type GUID; the last entry asks for a custom GUID."},
  {17, "Partition size field", "  Size in MiB unless a unit letter follows a comma; '*' is the maximum."},
  {18, "Use MAX size: xxxx.yy MiB", "  Uses all of the freespace area that remains after the offset."},
  {19, "OK and Cancel buttons", "  OK runs the create command built from the fields; Cancel runs nothing."},
  {20, "GPT Partition Create Dialog window", "  Collects the properties of a new GPT partition and builds the FDISK\n  create command that makes it."},
};

// The registered lines must live for the run.
char **helpLines(const char *intro1, const char *intro2, const HelpSection *sections, size_t count,
                 std::vector<std::string> &store, std::vector<char *> &lines)
{
  // Replaces whatever the store held, which invalidates line pointers handed out by an earlier
  // call with the same store. Once registered, a store must therefore not be filled again.
  store = {intro1, intro2};
  for (size_t i = 0; i < count; i++)
  {
    char head[128];
    // Writes the section heading with a number of three digits, so section 3 starts with "#003 ".
    snprintf(head, sizeof(head), "#%3.3d %s", sections[i].nr, sections[i].title);
    store.push_back(head);
    store.push_back("");
    std::string text = sections[i].text;
    // Splits the text at its newlines. The test uses <= so that the part after the last newline is
    // added too: "a\nb" gives "a" at 0 and "b" at 2, then at becomes 4 and the loop ends. An empty
    // text would give one empty line.
    for (size_t at = 0; at <= text.size();)
    {
      size_t nl = text.find('\n', at);
      if (nl == std::string::npos)
      {
        nl = text.size();
      }
      store.push_back(text.substr(at, nl - at));
      at = nl + 1;
    }
    store.push_back("");
    store.push_back(" - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -");
    store.push_back(HELP_TRAILER);
    store.push_back("");
  }
  // The pointers are collected in a second pass, when the store no longer grows. Taken during the
  // first pass they could dangle, because a growing vector moves its strings, and short strings
  // keep their characters inside the object.
  lines.clear();
  for (std::string &s : store)
  {
    lines.push_back(s.data());
  }
  // The NULL pointer marks the end of the array, since no count goes along with it. The returned
  // pointer leads into lines, so that vector has to stay unchanged as well.
  lines.push_back(nullptr);
  return lines.data();
}

// Each dialog has its own pair, because both help texts stay registered at the same time. Sharing
// one would let the second registration destroy the lines of the first.
QrnFirstUse<std::vector<std::string>> mbrStore, gptStore;
QrnFirstUse<std::vector<char *>>      mbrLines, gptLines;
}

// Registers the sections under base id 6500. Its controls use 6501 to 6520, which stays below the
// GPT base of 6560; a new section must keep the two ranges apart.
void qrnCreateMbrInitHelp()
{
  char **pcrMbrHelpText = helpLines("  The MBR create dialog collects the properties of a new partition in one",
                                    "  freespace area; OK runs the create command it builds.", mbrSections,
                                    sizeof(mbrSections) / sizeof(mbrSections[0]), *mbrStore, *mbrLines);
  (void)ovwRegisterHelpText(6500, "qrnmbrcreate", "MBR-style Partition-Create", pcrMbrHelpText);
}

// Same construction as for the MBR dialog, with base id 6560, which the help ids 6562 to 6580 in
// the GPT dialog count from.
void qrnCreateGptInitHelp()
{
  char **pcrGptHelpText = helpLines("  The GPT create dialog collects the properties of a new GPT partition in",
                                    "  one freespace area; OK runs the create command it builds.", gptSections,
                                    sizeof(gptSections) / sizeof(gptSections[0]), *gptStore, *gptLines);
  (void)ovwRegisterHelpText(6560, "qrngptcreate", "GPT-style Partition-Create", pcrGptHelpText);
}
