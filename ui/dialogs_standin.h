// STAND-IN declarations of the dialogs the menu codes open that come with
// later layers: the create-partition dialogs and the partition-type pop-ups.  The bodies
// (ui/dialogs_standin.cpp) are weak and answer as cancelled after saying
// that the dialog is not available.
#pragma once

#include "lib/ovtypes.h"

struct QRNPARTINFO;

// TRUE with the create command in cmd (512 characters) when confirmed.
BOOL  ovwCreateMbrPartDialog(QRNPARTINFO *f, char *cmd);
BOOL  ovwCreateGptPartDialog(QRNPARTINFO *f, char *cmd);
// TRUE with the chosen type (262: FAT by size) in *type.
BOOL  qrnPromptMbrPartitionType(const char *title, ULONG helpid, ULONG *type);
// TRUE with the chosen type GUID in braces in guid (39 characters).
BOOL  qrnPromptGptPartitionType(const char *title, ULONG helpid, char *guid);
