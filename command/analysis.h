// The canned analyses: a script of the program's own language run with the
// log pointed at a result file per disk or partition, and the qrndisk,
// qrnfast and qrncheck commands that start them.
#pragma once

#include "lib/ovtypes.h"
#include "store/cmdtext.h"         // qrnSafeUserText

// Full analysis of a disk: precision A, B, C or M (empty: cylinders), the
// geometry words (a number, "?" or "."/empty for the current value), the
// filesystem whose superblocks are searched and the base name (empty: the
// default).  The result of the script run; 19 when the log cannot be
// created, 231 for a word that cannot stay one argument, 234 without the
// script.
ULONG qrnRunQrnDiskAnalysis(USHORT disk, const char *precision, const char *cyls, const char *heads,
                            const char *sects, const char *superFs, const char *baseName);

// Fast analysis of a disk; results as above.
ULONG qrnRunQrnFastAnalysis(USHORT disk, const char *baseName);

// Analysis of one partition with the script of its filesystem (fsName
// empty: derived from the partition).  The result of the run; 2 when the
// log cannot be created, 0 for an invalid PID.
ULONG qrnRunChkPartAnalysis(USHORT pid, const char *fsName);

// The generic commands qrncheck, qrndisk and qrnfast.
ULONG qrnGenAnalysisCommand(ULONG code, const char *word);
