// Usage texts of the command forms that several filesystem modules share.
#pragma once

// bl, and cl in the block-based modes (EXT, HFS+, JFS): between block
// numbers and sectors; word is the command's name.
void qrnBlockCmdUsage(const char *word);

// super, the display of the superblock sector in the modes that show it
// as a sector display.
void qrnSuperCmdUsage(const char *word);

// ca, the allocation check of one file (NTFS, JFS, HPFS); what names the
// file's record ("MFT", "INODE", "fnode").
void qrnCheckAllocUsage(const char *word, const char *what);
