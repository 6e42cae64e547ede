// The table editors' controls carry help ids; each must reach the item
// written for it, in the section the help dialog lists by name.
#include <gtest/gtest.h>

#include <cstring>

#include "fdisk/fdisk.h"
#include "lib/window/helpmgr.h"
#include "ui/ptedlg.h"

namespace
{
// Each test starts with the help of both table editors registered afresh in the process-wide help
// manager, then looks it up by id or through the manager's section array. Set-up and tear-down
// both end the manager, so a test does not depend on what ran before it.
class PteHelp : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ovwTerminateHelpManager();
    qrnFdskPteMbrInitHelp();
    qrnFdskPteGptInitHelp();
  }
  void TearDown() override { ovwTerminateHelpManager(); }

  // Scans just the used slots and returns the first match. The pointer leads into the manager's
  // own array, so use it before TearDown; an unknown name gives nullptr.
  static const OVHELPSECTION *Section(const char *name)
  {
    for (ULONG i = 0; i < ovwh_sect_used; i++)
    {
      if (strcmp(ovwh_sections[i].name, name) == 0)
      {
        return &ovwh_sections[i];
      }
    }
    return nullptr;
  }
};

TEST_F(PteHelp, EveryControlIdReachesItsItem)
{
  // Comparing titles catches an id that resolves to another item, except between 6605 and 6655,
  // which share the title "Navigational buttons".
  struct { ULONG id; const char *title; } cases[] = {
    {6601, "PTEDIT MBR Dialog window"},           {6602, "Smart updating"},
    {6603, "Decimal position and size fields"},   {6604, "Decimal CHS fields"},
    {6605, "Navigational buttons"},               {6606, "Table sort buttons"},
    {6670, "Custom sorting number"},              {6671, "Partition-table active indicator"},
    {6672, "Partition-table hidden indicator"},   {6673, "Partition-table system type"},
    {6674, "Partition-table relative position"},  {6675, "Partition-table size in sectors"},
    {6684, "Partition-table begin cylinder"},     {6685, "Partition-table begin head"},
    {6686, "Partition-table begin sector"},       {6687, "Partition-table end cylinder"},
    {6688, "Partition-table end head"},           {6689, "Partition-table end sector"},
    {6651, "PTEDIT GPT Dialog window"},           {6652, "Use hexadecimal sector/size values"},
    {6653, "First sector"},                       {6654, "Last sector"},
    {6655, "Navigational buttons"},               {6656, "'Manual edit part GUID' button"},
    {6657, "Partion Name entryfield"},            {6658, "Attribute flag value entryfield"},
    {6659, "'Specify Attribute Flags' button"},   {6665, "'Manual edit type GUID' button"},
    {6666, "Select GPT partition type"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.id);
    OVHELPITEM *item = ovwFindItemId(c.id);
    // Must be fatal because the title is read through item next; the first missing id therefore
    // ends the loop and leaves later ids untested.
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->title, c.title);
    // Checks that text exists, not what it says.
    EXPECT_NE(ovwGetHelpText(c.id), nullptr);
  }
}

TEST_F(PteHelp, SectionsAreNamedAndDescribed)
{
  const OVHELPSECTION *mbr = Section("qrnpteditmbr");
  const OVHELPSECTION *gpt = Section("qrnpteditgpt");

  ASSERT_NE(mbr, nullptr);
  ASSERT_NE(gpt, nullptr);
  EXPECT_EQ(mbr->baseId, 6600u);
  EXPECT_STREQ(mbr->descr, "PTEdit MBR Dialog help");
  EXPECT_EQ(gpt->baseId, 6650u);
  EXPECT_STREQ(gpt->descr, "PTEdit GPT Dialog help");
}
}
