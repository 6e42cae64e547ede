// STAND-IN superblock tests of the HPFS, NTFS, JFS, EXT and HFS modules: no
// sector is one of theirs until a module lands and replaces its weak
// definition here.
#include "tools/find.h"

__attribute__((weak)) BOOL qrnHpfsIsSuperBlock(const BYTE *) { return FALSE; }
__attribute__((weak)) BOOL qrnNtfsIsSuperBlock(const BYTE *) { return FALSE; }
__attribute__((weak)) BOOL qrnJfsIsSuperBlock(const BYTE *)  { return FALSE; }
