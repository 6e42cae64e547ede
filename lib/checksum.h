// Checksums of the on-disk formats: standard CRC-32, CRC-32C, the HPFS
// sector checksum and the OS/2 LVM CRC.
#pragma once

#include <cstddef>

#include "lib/ovtypes.h"

extern const ULONG crc32Table[256];

// Standard reflected CRC-32 (zlib, Ethernet); 0 for length 0.
ULONG OvCrc32(const void *buffer, size_t length);

// Checksum of one 512-byte HPFS sector.
ULONG OvHpfsCheckSum(const BYTE *sector);

// OS/2 LVM CRC: no final complement; 0xFFFFFFFF for length 0 or when the
// table cannot be built.
ULONG OvCalculateLvmCrc(const void *buffer, ULONG length);

// Reflected CRC-32C (Castagnoli polynomial), with the usual initial value
// and final complement; 0 for length 0.
ULONG OvCrc32c(const void *buffer, size_t length);
