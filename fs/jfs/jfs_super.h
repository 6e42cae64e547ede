// Texts that the JFS displays share.
#pragma once

#include "fs/jfs/jfs_ondisk.h"

// The time as UTC "YYYY-MM-DD hh:mm:ss", or the raw words when it has no
// calendar form; text holds at least 128 characters.
char *qrnJfsTime2str(const JTIME *t, char *text);

// A labelled extent: block address, length in blocks and its size.
char *qrntrSpxd(char *text, const char *label, ULONG sectsPerBlock, const S_PXD *pxd, const char *trailer);
void  qrnSpxd(const char *label, ULONG sectsPerBlock, const S_PXD *pxd, const char *trailer);
