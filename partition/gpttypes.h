// GPT partition types: the known type GUIDs with their 17-character
// descriptions, the type of an MBR partition-type byte, the selection list
// the partition dialogs offer, and new GUIDs for disks and partitions.
//
// All GUIDs are 16 bytes in GPT on-disk order: the first three groups of
// the text form little-endian, the last two as written.
#pragma once

#include "lib/ovtypes.h"

struct OVSELIST;

constexpr size_t QRN_GPT_DESCLEN = 17;        // every description, blanks included
constexpr ULONG  QRN_GPT_TYPES   = 76;        // rows of the type table
constexpr USHORT QRN_GUID_FIXED  = 0x4C0D;    // bytes 6-7 of every generated GUID

extern const BYTE qrnGuid_QUARN_UNKNOWN[16];
extern const BYTE qrnGuid_MBR_PARTITIONING[16];
extern const BYTE qrnGuid_EFI_SYSTEM[16];
extern const BYTE qrnGuid_BIOS_BOOT[16];
extern const BYTE qrnGuid_SONY_BOOT[16];
extern const BYTE qrnGuid_LENOVO_BOOT[16];
extern const BYTE qrnGuid_MICROSOFT_RESERVED[16];
extern const BYTE qrnGuid_WINDOWS_BASIC_DATA[16];
extern const BYTE qrnGuid_WINDOWS_LDM_META[16];
extern const BYTE qrnGuid_WINDOWS_LDM_DATA[16];
extern const BYTE qrnGuid_WINDOWS_RECOVERY[16];
extern const BYTE qrnGuid_IBM_GENPARALLEL_FS[16];
extern const BYTE qrnGuid_HP_UX_DATA[16];
extern const BYTE qrnGuid_HP_UX_SERVICE[16];
extern const BYTE qrnGuid_LINUX_DATA[16];
extern const BYTE qrnGuid_LINUX_RAID[16];
extern const BYTE qrnGuid_LINUX_SWAP[16];
extern const BYTE qrnGuid_LINUX_LVM[16];
extern const BYTE qrnGuid_LINUX_LUKS[16];
extern const BYTE qrnGuid_LINUX_RESERVED[16];
extern const BYTE qrnGuid_LINUX_HOME[16];
extern const BYTE qrnGuid_LINUX_SRV_DATA[16];
extern const BYTE qrnGuid_LINUX_ROOT_X86_32[16];
extern const BYTE qrnGuid_LINUX_ROOT_X86_64[16];
extern const BYTE qrnGuid_LINUX_ROOT_ARM_32[16];
extern const BYTE qrnGuid_LINUX_ROOT_ARM_64[16];
extern const BYTE qrnGuid_LINUX_EXTEND_BOOT[16];
extern const BYTE qrnGuid_LINUX_PLAIN_DMCRYPT[16];
extern const BYTE qrnGuid_FREEBSD_BOOT[16];
extern const BYTE qrnGuid_FREEBSD_DATA[16];
extern const BYTE qrnGuid_FREEBSD_SWAP[16];
extern const BYTE qrnGuid_FREEBSD_UFS[16];
extern const BYTE qrnGuid_FREEBSD_VINUM_VM[16];
extern const BYTE qrnGuid_FREEBSD_ZFS[16];
extern const BYTE qrnGuid_OPENBSD_DATA[16];
extern const BYTE qrnGuid_MAC_OS_X_HFS_PLUS[16];
extern const BYTE qrnGuid_APPLE_UFS[16];
extern const BYTE qrnGuid_APPLE_ZFS[16];
extern const BYTE qrnGuid_APPLE_RAID[16];
extern const BYTE qrnGuid_APPLE_RAID_OFFLINE[16];
extern const BYTE qrnGuid_APPLE_BOOT[16];
extern const BYTE qrnGuid_APPLE_LABEL[16];
extern const BYTE qrnGuid_APPLE_TV_RECOVERY[16];
extern const BYTE qrnGuid_APPLE_CORE_STORAGE[16];
extern const BYTE qrnGuid_APFS_CONTAINER[16];
extern const BYTE qrnGuid_CHROME_KERNEL[16];
extern const BYTE qrnGuid_CHROME_ROOTFS[16];
extern const BYTE qrnGuid_CHROME_FUTURE[16];
extern const BYTE qrnGuid_SOLARIS_BOOT[16];
extern const BYTE qrnGuid_SOLARIS_ROOT[16];
extern const BYTE qrnGuid_SOLARIS_SWAP[16];
extern const BYTE qrnGuid_SOLARIS_BACKUP[16];
extern const BYTE qrnGuid_SOLARIS_USR[16];
extern const BYTE qrnGuid_SOLARIS_VAR[16];
extern const BYTE qrnGuid_SOLARIS_HOME[16];
extern const BYTE qrnGuid_SOLARIS_ALTERNATE[16];
extern const BYTE qrnGuid_SOLARIS_RESERVED1[16];
extern const BYTE qrnGuid_SOLARIS_RESERVED2[16];
extern const BYTE qrnGuid_SOLARIS_RESERVED3[16];
extern const BYTE qrnGuid_SOLARIS_RESERVED4[16];
extern const BYTE qrnGuid_SOLARIS_RESERVED5[16];
extern const BYTE qrnGuid_NETBSD_SWAP[16];
extern const BYTE qrnGuid_NETBSD_FFS[16];
extern const BYTE qrnGuid_NETBSD_LFS[16];
extern const BYTE qrnGuid_NETBSD_RAID[16];
extern const BYTE qrnGuid_NETBSD_CONCAT[16];
extern const BYTE qrnGuid_NETBSD_ENCRYPTED[16];
extern const BYTE qrnGuid_MIDNIGHTBSD_BOOT[16];
extern const BYTE qrnGuid_MIDNIGHTBSD_DATA[16];
extern const BYTE qrnGuid_MIDNIGHTBSD_SWAP[16];
extern const BYTE qrnGuid_MIDNIGHTBSD_UFS[16];
extern const BYTE qrnGuid_MIDNIGHTBSD_VINUM[16];
extern const BYTE qrnGuid_MIDNIGHTBSD_ZFS[16];
extern const BYTE qrnGuid_QNX_POWERSAFE[16];
extern const BYTE qrnGuid_VMWARE_COREDUMP[16];
extern const BYTE qrnGuid_VMWARE_VMFS[16];

// The description of a type GUID, "Custom  GPT GUID!" for one not in the
// table.  A constant text, never freed.
const char *qrnGptGuidDescription(const BYTE *guid);

// The type constant for an MBR partition type (only the low 8 bits count).
const BYTE *qrnMbrType2GptGuid(ULONG mbrType);

// A new GUID for object id (disk number, freespace id or a small number of
// the caller's own) into guid.
void qrnGptMkGuid(USHORT id, BYTE *guid);

// The list of types the dialogs offer, with the custom entry last when
// custom is set; the caller destroys it.  NULL without memory.
OVSELIST *qrnGptTypeSelist(BOOL custom);

// Values and sizes of that list.
constexpr ULONG QRN_GPT_SELIST_ITEMS = 33;
constexpr ULONG QRN_GPT_SELIST_BASE  = 100;   // value of item 0, item n is 100 + n
constexpr ULONG QRN_GPT_SELIST_CUSTOM = 304;  // value of the custom entry
