// The superblock-mode skeleton: which words the generic command answers and
// which reach the mode's own, and what the sector-type handlers leave alone.
#include "tools/sbmode.h"
#include "tests/support/withcommand.h"

#include <cstring>
#include <string>

namespace
{
const char *help[] = {"", "Active filesystem : TEST, specific commands are:", "", nullptr};
// Holds the last word handed to ownWords; an empty string means the call never got that far.
std::string ownWord;

ULONG ownWords(const char *w)
{
  ownWord = w;
  return (strcmp(w, "mine") == 0) ? (ULONG)rc_ok : (ULONG)rc_cmd_unknown;
}

BOOL  isSuper(const BYTE *s) { return s[0] == 0xAB; }
// The second byte picks the result, so a test can tell whether a failure to display is passed on.
ULONG display(const BYTE *s) { return (s[1] == 1) ? (ULONG)rc_ok : (ULONG)rc_invalid_data; }
// Serves mainly as a recognisable address to look for in the handler table.
ULONG nextClose(ULN64, ULN64, char *, void *) { return rc_ok; }

// A mode with a superblock test, a display and its own command words, against which the bare mode
// below shows what happens when these are null.
const QRNSBMODE full = {
  .fsMode = QRNFS_XFS, .help = help, .types = "s", .typeText = "TEST superblock  ", .superCmd = "0x%llx",
  .superLsn = nullptr, .isSuper = isSuper, .display = display, .sltEnd = nullptr, .command = ownWords,
};
const QRNSBMODE bare = {
  .fsMode = QRNFS_AUX, .help = help, .types = "", .typeText = nullptr, .superCmd = nullptr,
  .superLsn = nullptr, .isSuper = nullptr, .display = nullptr, .sltEnd = nullptr, .command = nullptr,
};
// Only two slots are named; the language sets the others to null, which the install test relies
// on.
const QRNFSHANDLERS handlers = {.FsCommand = qrnSbModeCommand, .FsClose = nextClose};

struct WordCase
{
  const char      *name;
  const QRNSBMODE *mode;
  const char      *cmd;
  ULONG            rc;
  const char      *reached;   // the word the mode's own handler saw, "" for none
};

TEST(SbMode, CommandAnswersHelpAndSuperAndHandsTheRestOn)
{
  const WordCase cases[] = {
    {"help", &full, "?", rc_ok, ""},
    {"slash_help", &full, "/?", rc_ok, ""},
    {"super_goes_to_its_sector", &full, "super", rc_pending, ""},
    {"super_usage", &full, "SUPER -?", rc_ok, ""},
    {"own_word", &full, "mine", rc_ok, "mine"},
    {"unknown_word_reaches_the_mode", &full, "other", rc_cmd_unknown, "other"},
    {"no_super_hands_super_on", &bare, "super", rc_cmd_unknown, ""},
    {"help_without_super", &bare, "?", rc_ok, ""},
  };

  for (const WordCase &c : cases)
  {
    qrnSbModeInstall(c.mode, &handlers, nullptr, 0);
    // Without this a word from an earlier row, such as "other", would still be there when the bare
    // mode is expected to reach no handler.
    ownWord.clear();
    qrntest::withCommand(c.cmd, [&] { EXPECT_EQ(qrnSbModeCommand(0, 0, nullptr, nullptr), c.rc) << c.name; });
    EXPECT_EQ(ownWord, c.reached) << c.name;
  }
}

TEST(SbModeInstall, SetsTheModeAndLeavesUnlistedSlotsEmpty)
{
  qrnHandlerTable()->FsAllocMap = nextClose;   // left by an earlier mode
  // The address of ownWord is just a distinct pointer to find again in modeRecord; nothing here
  // reads it as a record.
  qrnSbModeInstall(&full, &handlers, &ownWord, 0x80);

  EXPECT_EQ(qrna->fsMode, (ULONG)QRNFS_XFS);
  EXPECT_EQ(qrna->modeHelp, help);
  EXPECT_STREQ(qrna->modeTypes, "s");
  EXPECT_EQ(qrna->modeRecord, &ownWord);
  EXPECT_EQ(qrna->rootSn, 0x80u);
  EXPECT_EQ(qrnHandlerTable()->FsClose, nextClose);
  // The slot filled above is empty again because the new table doesn't list it: installing
  // replaces the earlier mode's handlers rather than adding to them.
  EXPECT_EQ(qrnHandlerTable()->FsAllocMap, nullptr);
}

struct TypeCase
{
  const char      *name;
  const QRNSBMODE *mode;
  char             type;
  BYTE             sector[2];
  // The results expected from the ident, stype and displ handlers in turn; rc_pending is the
  // answer of a handler that leaves the sector to others.
  ULONG            ident;
  ULONG            stype;
  ULONG            displ;
};

TEST(SbMode, SectorTypeHandlersAnswerOnlyForTheSuperblock)
{
  const TypeCase cases[] = {
    {"superblock", &full, 's', {0xAB, 1}, rc_ok, rc_ok, rc_ok},
    {"display_result_passes_through", &full, 's', {0xAB, 0}, rc_ok, rc_ok, rc_invalid_data},
    {"other_type", &full, 'x', {0x00, 1}, rc_pending, rc_pending, rc_pending},
    {"no_superblock_in_the_mode", &bare, 's', {0xAB, 1}, rc_pending, rc_pending, rc_pending},
  };

  for (const TypeCase &c : cases)
  {
    char type = c.type;
    char text[32] = "";
    // The two bytes of the row come first and the remaining 510 are zero.
    BYTE sector[512] = {c.sector[0], c.sector[1]};

    qrnSbModeInstall(c.mode, &handlers, nullptr, 0);
    EXPECT_EQ(qrnSbModeIdent(0, 0, &type, sector), c.ident) << c.name;
    EXPECT_EQ(type, (c.ident == rc_ok) ? 's' : c.type) << c.name;
    // The ident handler may write to the type, so the next two handlers start again from the row's
    // own.
    type = c.type;
    EXPECT_EQ(qrnSbModeStype(0, 0, &type, text), c.stype) << c.name;
    // The buffer began empty, so an empty string here shows that a declined type left the text
    // alone.
    EXPECT_STREQ(text, (c.stype == rc_ok) ? "TEST superblock  " : "") << c.name;
    EXPECT_EQ(qrnSbModeDispl(0, 0, &type, sector), c.displ) << c.name;
  }
}
}
