// Whole-disk maintenance and listing commands of FDISK mode: each works on
// the current parsed command and returns its result.
#pragma once

#include "lib/ovtypes.h"

ULONG qrnFdskCmdFixChs();
ULONG qrnFdskCmdPlist();
ULONG qrnFdskCmdPclear();
ULONG qrnFdskCmdNtSign();
ULONG qrnFdskCmdFixExt();
ULONG qrnFdskCmdAlignExt();
ULONG qrnFdskCmdCleanup();
ULONG qrnFdskCmdNewMbr();
ULONG qrnFdskCmdPsave();
ULONG qrnFdskCmdPrestore();

// GUIDs, the GPT display and fix, the conversions between the MBR and GPT
// styles, and the LVM clean-up and listing words.
ULONG qrnFdskCmdUuidGen();
ULONG qrnFdskCmdGpt();
ULONG qrnFdskCmdMbr2Gpt();
ULONG qrnFdskCmdGpt2Mbr();
ULONG qrnFdskCmdLvmClean();
ULONG qrnFdskCmdLvmShow();

// The IBM Boot Manager words, the program's drive letter, and the Windows
// drive-letter words ("not available" outside the Windows build).
ULONG qrnFdskCmdBmp();
ULONG qrnFdskCmdQrnIbmgr();
ULONG qrnFdskCmdBmFix();
ULONG qrnFdskCmdSetLetter();
ULONG qrnFdskCmdNtWord();
