// STAND-IN declarations of the FDISK-mode entry points that start-up
// calls; FDISK mode's own header replaces them as it lands.
#pragma once

#include "lib/ovtypes.h"

// Installs FDISK mode as the current analysis mode.
ULONG qrnFdskInit();

// TRUE when word is (a prefix of) an FDISK-mode command word; with
// noVirtual the words for virtual disks do not count.
BOOL  qrnFdskIsFdskCmd(const char *word, BOOL noVirtual);

// Register the help texts of the partition dialogs.
void  qrnFdskLvmInitHelp();
void  qrnCreateMbrInitHelp();
void  qrnCreateGptInitHelp();
void  qrnFdskPteMbrInitHelp();
void  qrnFdskPteGptInitHelp();
