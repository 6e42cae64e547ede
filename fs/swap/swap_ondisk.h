// The Linux swap header page as the module reads it: the first 4096 bytes
// of the partition, little-endian.
//
//   offset  size  field
//      510     2  0xAA55 when LSN 0 holds a boot sector instead
//     1024     4  version (type 2 headers)
//     1028     4  last usable page
//     1032     4  number of bad pages listed
//     1536  4*n  the bad pages' numbers, up to the signature
//     4086    10  signature: "SWAP" first, '2' last for a type 2 header
#pragma once

#include "lib/ovtypes.h"

constexpr ULONG SWAP_HEADER_BYTES   = 4096;
constexpr ULONG SWAP_HEADER_SECTORS = SWAP_HEADER_BYTES / 512;
constexpr ULONG SWAP_OFS_BOOTSIG    = 510;
constexpr ULONG SWAP_OFS_VERSION    = 1024;
constexpr ULONG SWAP_OFS_LASTPAGE   = 1028;
constexpr ULONG SWAP_OFS_BADPAGES   = 1032;
constexpr ULONG SWAP_OFS_BADLIST    = 1536;
constexpr ULONG SWAP_MAX_BADPAGES   = (4086 - SWAP_OFS_BADLIST) / 4;
constexpr ULONG SWAP_OFS_SIGNATURE  = 4086;
constexpr ULONG SWAP_SIGNATURE_LEN  = 10;
constexpr ULN64 SWAP_LSN_SUPER      = 2;       // inside the page also behind a boot sector
