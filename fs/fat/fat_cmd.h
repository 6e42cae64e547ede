// The FAT command set, offered every command word first while FAT is the
// current mode.
#pragma once

#include "lib/ovtypes.h"

extern const char *fat_txt[];
extern const char *cmd_format[];

// FsCommand: 217 for a word that is none of the FAT commands, or for one
// rewritten into a generic command that the interpreter runs next.
ULONG qrnFatCommand(ULN64 sn, ULN64 info, char *text, void *data);
