// The GPT type table, its lookup, the MBR-type mapping, the dialogs'
// selection list and GUID generation.
#include "partition/gpttypes.h"

#include "lib/memory.h"
#include "lib/trace.h"
#include "lib/window/ovwindow.h"
#include "lib/window/selist.h"
#include "lib/window/selsort.h"
#include "store/guidtext.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace
{
// One byte of the stored form of a GUID written as its 36-character text
// ("C12A7328-F81F-11D2-BA4B-00A0C93EC93B"); evaluated by the compiler only.
consteval int qrnHexNibble(char c)
{
  // Takes both letter cases: 'C' and 'c' both give 12. The character is not checked, so anything
  // that is neither a digit nor A to F goes through the lowercase branch.
  return (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : c - 'a' + 10;
}

// The array reference accepts exactly 36 characters plus the terminator, so a GUID text of any
// other length does not compile.
consteval BYTE qrnGuidByte(const char (&text)[37], int index)
{
  // Text position of each stored byte: groups 1 to 3 reversed.
  constexpr int at[16] = {6, 4, 2, 0, 11, 9, 16, 14, 19, 21, 24, 26, 28, 30, 32, 34};
  // For the EFI system GUID, index 0 reads "28" at text position 6 and gives 0x28, index 4 reads
  // "1F" at position 11, and index 8 reads "BA" at position 19, where the text order starts to
  // match the stored order.
  return (BYTE)(qrnHexNibble(text[at[index]]) * 16 + qrnHexNibble(text[at[index] + 1]));
}
}

// Expands to a 16-byte initializer computed at compile time, so the constants below are plain
// read-only data that needs no parsing at run time and can be compared directly with the type
// field of an entry.
#define QRN_GUID(t) {qrnGuidByte(t, 0), qrnGuidByte(t, 1), qrnGuidByte(t, 2), qrnGuidByte(t, 3), \
                     qrnGuidByte(t, 4), qrnGuidByte(t, 5), qrnGuidByte(t, 6), qrnGuidByte(t, 7), \
                     qrnGuidByte(t, 8), qrnGuidByte(t, 9), qrnGuidByte(t, 10), qrnGuidByte(t, 11), \
                     qrnGuidByte(t, 12), qrnGuidByte(t, 13), qrnGuidByte(t, 14), qrnGuidByte(t, 15)}

// Stands in for every MBR type that qrnMbrType2GptGuid has no case for.
const BYTE qrnGuid_QUARN_UNKNOWN[16] = QRN_GUID("C0DE0130-C000-4C0D-4C0D-201511181444");
const BYTE qrnGuid_MBR_PARTITIONING[16] = QRN_GUID("024DEE41-33E7-11D3-9D69-0008C781F39F");
const BYTE qrnGuid_EFI_SYSTEM[16] = QRN_GUID("C12A7328-F81F-11D2-BA4B-00A0C93EC93B");
const BYTE qrnGuid_BIOS_BOOT[16] = QRN_GUID("21686148-6449-6E6F-744E-656564454649");
const BYTE qrnGuid_SONY_BOOT[16] = QRN_GUID("F4019732-066E-4E12-8273-346C5641494F");
const BYTE qrnGuid_LENOVO_BOOT[16] = QRN_GUID("BFBFAFE7-A34F-448A-9A5B-6213EB736C22");
const BYTE qrnGuid_MICROSOFT_RESERVED[16] = QRN_GUID("E3C9E316-0B5C-4DB8-817D-F92DF00215AE");
const BYTE qrnGuid_WINDOWS_BASIC_DATA[16] = QRN_GUID("EBD0A0A2-B9E5-4433-87C0-68B6B72699C7");
const BYTE qrnGuid_WINDOWS_LDM_META[16] = QRN_GUID("5808C8AA-7E8F-42E0-85D2-E1E90434CFB3");
const BYTE qrnGuid_WINDOWS_LDM_DATA[16] = QRN_GUID("AF9B60A0-1431-4F62-BC68-3311714A69AD");
const BYTE qrnGuid_WINDOWS_RECOVERY[16] = QRN_GUID("DE94BBA4-06D1-4D40-A16A-BFD50179D6AC");
const BYTE qrnGuid_IBM_GENPARALLEL_FS[16] = QRN_GUID("37AFFC90-EF7D-4E96-91C3-2D7AE055B174");
const BYTE qrnGuid_HP_UX_DATA[16] = QRN_GUID("75894C1E-3AEB-11D3-B7C1-7B03A0000000");
const BYTE qrnGuid_HP_UX_SERVICE[16] = QRN_GUID("E2A1E728-32E3-11D6-A682-7B03A0000000");
const BYTE qrnGuid_LINUX_DATA[16] = QRN_GUID("0FC63DAF-8483-4772-8E79-3D69D8477DE4");
const BYTE qrnGuid_LINUX_RAID[16] = QRN_GUID("A19D880F-05FC-4D3B-A006-743F0F84911E");
const BYTE qrnGuid_LINUX_SWAP[16] = QRN_GUID("0657FD6D-A4AB-43C4-84E5-0933C84B4F4F");
const BYTE qrnGuid_LINUX_LVM[16] = QRN_GUID("E6D6D379-F507-44C2-A23C-238F2A3DF928");
const BYTE qrnGuid_LINUX_LUKS[16] = QRN_GUID("CA7D7CCB-63ED-4C53-861C-1742536059CC");
const BYTE qrnGuid_LINUX_RESERVED[16] = QRN_GUID("8DA63339-0007-60C0-C436-083AC8230908");
const BYTE qrnGuid_LINUX_HOME[16] = QRN_GUID("933AC7E1-2EB4-4F13-B844-0E14E2AEF915");
const BYTE qrnGuid_LINUX_SRV_DATA[16] = QRN_GUID("3B8F8425-20E0-4F3B-907F-1A25A76F98E8");
const BYTE qrnGuid_LINUX_ROOT_X86_32[16] = QRN_GUID("44479540-F297-41B2-9AF7-D131D5F0458A");
const BYTE qrnGuid_LINUX_ROOT_X86_64[16] = QRN_GUID("4F68BCE3-E8CD-4DB1-96E7-FBCAF984B709");
const BYTE qrnGuid_LINUX_ROOT_ARM_32[16] = QRN_GUID("69DAD710-2CE4-4E3C-B16C-21A1D49ABED3");
const BYTE qrnGuid_LINUX_ROOT_ARM_64[16] = QRN_GUID("B921B045-1DF0-41C3-AF44-4C6F280D3FAE");
const BYTE qrnGuid_LINUX_EXTEND_BOOT[16] = QRN_GUID("BC13C2FF-59E6-4262-A352-B275FD6F7172");
const BYTE qrnGuid_LINUX_PLAIN_DMCRYPT[16] = QRN_GUID("7FFEC5C9-2D00-49B7-8941-3EA10A5586B7");
const BYTE qrnGuid_FREEBSD_BOOT[16] = QRN_GUID("83BD6B9D-7F41-11DC-BE0B-001560B84F0F");
// The FreeBSD types from here to ZFS differ just in their first stored byte (0xB4 to 0xBA), so a
// comparison has to cover all 16 bytes to tell GUID families and their members apart.
const BYTE qrnGuid_FREEBSD_DATA[16] = QRN_GUID("516E7CB4-6ECF-11D6-8FF8-00022D09712B");
const BYTE qrnGuid_FREEBSD_SWAP[16] = QRN_GUID("516E7CB5-6ECF-11D6-8FF8-00022D09712B");
const BYTE qrnGuid_FREEBSD_UFS[16] = QRN_GUID("516E7CB6-6ECF-11D6-8FF8-00022D09712B");
const BYTE qrnGuid_FREEBSD_VINUM_VM[16] = QRN_GUID("516E7CB8-6ECF-11D6-8FF8-00022D09712B");
const BYTE qrnGuid_FREEBSD_ZFS[16] = QRN_GUID("516E7CBA-6ECF-11D6-8FF8-00022D09712B");
const BYTE qrnGuid_OPENBSD_DATA[16] = QRN_GUID("824CC7A0-36A8-11E3-890A-952519AD3F61");
const BYTE qrnGuid_MAC_OS_X_HFS_PLUS[16] = QRN_GUID("48465300-0000-11AA-AA11-00306543ECAC");
const BYTE qrnGuid_APPLE_UFS[16] = QRN_GUID("55465300-0000-11AA-AA11-00306543ECAC");
const BYTE qrnGuid_APPLE_ZFS[16] = QRN_GUID("6A898CC3-1DD2-11B2-99A6-080020736631");
const BYTE qrnGuid_APPLE_RAID[16] = QRN_GUID("52414944-0000-11AA-AA11-00306543ECAC");
const BYTE qrnGuid_APPLE_RAID_OFFLINE[16] = QRN_GUID("52414944-5F4F-11AA-AA11-00306543ECAC");
const BYTE qrnGuid_APPLE_BOOT[16] = QRN_GUID("426F6F74-0000-11AA-AA11-00306543ECAC");
const BYTE qrnGuid_APPLE_LABEL[16] = QRN_GUID("4C616265-6C00-11AA-AA11-00306543ECAC");
const BYTE qrnGuid_APPLE_TV_RECOVERY[16] = QRN_GUID("5265636F-7665-11AA-AA11-00306543ECAC");
const BYTE qrnGuid_APPLE_CORE_STORAGE[16] = QRN_GUID("53746F72-6167-11AA-AA11-00306543ECAC");
const BYTE qrnGuid_APFS_CONTAINER[16] = QRN_GUID("7C3457EF-0000-11AA-AA11-00306543ECAC");
const BYTE qrnGuid_CHROME_KERNEL[16] = QRN_GUID("FE3A2A5D-4F32-41A7-B725-ACCC3285A309");
const BYTE qrnGuid_CHROME_ROOTFS[16] = QRN_GUID("3CB8E202-3B7E-47DD-8A3C-7FF2A13CFCEC");
const BYTE qrnGuid_CHROME_FUTURE[16] = QRN_GUID("2E0A753D-9E48-43B0-8337-B15192CB1B5E");
const BYTE qrnGuid_SOLARIS_BOOT[16] = QRN_GUID("6A82CB45-1DD2-11B2-99A6-080020736631");
const BYTE qrnGuid_SOLARIS_ROOT[16] = QRN_GUID("6A85CF4D-1DD2-11B2-99A6-080020736631");
const BYTE qrnGuid_SOLARIS_SWAP[16] = QRN_GUID("6A87C46F-1DD2-11B2-99A6-080020736631");
const BYTE qrnGuid_SOLARIS_BACKUP[16] = QRN_GUID("6A8B642B-1DD2-11B2-99A6-080020736631");
const BYTE qrnGuid_SOLARIS_USR[16] = QRN_GUID("6A898CC3-1DD2-11B2-99A6-080020736631");
const BYTE qrnGuid_SOLARIS_VAR[16] = QRN_GUID("6A8EF2E9-1DD2-11B2-99A6-080020736631");
const BYTE qrnGuid_SOLARIS_HOME[16] = QRN_GUID("6A90BA39-1DD2-11B2-99A6-080020736631");
const BYTE qrnGuid_SOLARIS_ALTERNATE[16] = QRN_GUID("6A9283A5-1DD2-11B2-99A6-080020736631");
const BYTE qrnGuid_SOLARIS_RESERVED1[16] = QRN_GUID("6A945A3B-1DD2-11B2-99A6-080020736631");
const BYTE qrnGuid_SOLARIS_RESERVED2[16] = QRN_GUID("6A9630D1-1DD2-11B2-99A6-080020736631");
const BYTE qrnGuid_SOLARIS_RESERVED3[16] = QRN_GUID("6A980767-1DD2-11B2-99A6-080020736631");
const BYTE qrnGuid_SOLARIS_RESERVED4[16] = QRN_GUID("6A96237F-1DD2-11B2-99A6-080020736631");
const BYTE qrnGuid_SOLARIS_RESERVED5[16] = QRN_GUID("6A8D2AC7-1DD2-11B2-99A6-080020736631");
const BYTE qrnGuid_NETBSD_SWAP[16] = QRN_GUID("49F48D32-B10E-11DC-B99B-0019D1879648");
const BYTE qrnGuid_NETBSD_FFS[16] = QRN_GUID("49F48D5A-B10E-11DC-B99B-0019D1879648");
const BYTE qrnGuid_NETBSD_LFS[16] = QRN_GUID("49F48D82-B10E-11DC-B99B-0019D1879648");
const BYTE qrnGuid_NETBSD_RAID[16] = QRN_GUID("49F48DAA-B10E-11DC-B99B-0019D1879648");
const BYTE qrnGuid_NETBSD_CONCAT[16] = QRN_GUID("2DB519C4-B10F-11DC-B99B-0019D1879648");
const BYTE qrnGuid_NETBSD_ENCRYPTED[16] = QRN_GUID("2DB519EC-B10F-11DC-B99B-0019D1879648");
const BYTE qrnGuid_MIDNIGHTBSD_BOOT[16] = QRN_GUID("85D5E45E-237C-11E1-B4B3-E89A8F7FC3A7");
const BYTE qrnGuid_MIDNIGHTBSD_DATA[16] = QRN_GUID("85D5E45A-237C-11E1-B4B3-E89A8F7FC3A7");
const BYTE qrnGuid_MIDNIGHTBSD_SWAP[16] = QRN_GUID("85D5E45B-237C-11E1-B4B3-E89A8F7FC3A7");
const BYTE qrnGuid_MIDNIGHTBSD_UFS[16] = QRN_GUID("0394EF8B-237E-11E1-B4B3-E89A8F7FC3A7");
const BYTE qrnGuid_MIDNIGHTBSD_VINUM[16] = QRN_GUID("85D5E45C-237C-11E1-B4B3-E89A8F7FC3A7");
const BYTE qrnGuid_MIDNIGHTBSD_ZFS[16] = QRN_GUID("85D5E45D-237C-11E1-B4B3-E89A8F7FC3A7");
const BYTE qrnGuid_QNX_POWERSAFE[16] = QRN_GUID("CEF5A9AD-73BC-4601-89F3-CDEEEEE321A1");
const BYTE qrnGuid_VMWARE_COREDUMP[16] = QRN_GUID("9D275380-40AD-11DB-BF97-000C2911D1B8");
const BYTE qrnGuid_VMWARE_VMFS[16] = QRN_GUID("AA31E02A-400F-11DB-9590-000C2911D1B8");

namespace
{
// Ties a stored GUID to its display text. Both pointers refer to static data, so rows own nothing
// and are never freed.
struct QRNGPTTYPE
{
  const BYTE *guid;
  // Padded with blanks to 17 characters, the length of qrnGptCustom as well, so that every
  // description takes the same width on screen. A new text should keep that length.
  const char *desc;
};

// Lookup order: the first match wins, so Apple ZFS hides Solaris /usr,
// which carries the same bytes.
const QRNGPTTYPE qrnGptTypes[] = {
  {qrnGuid_QUARN_UNKNOWN, "Quarn / Unknown  "},
  {qrnGuid_MBR_PARTITIONING, "MBR Partitioning "},
  {qrnGuid_EFI_SYSTEM, "EFI System  (ESP)"},
  {qrnGuid_SONY_BOOT, "SONY Boot   (ESP)"},
  {qrnGuid_LENOVO_BOOT, "LENOVO Boot (ESP)"},
  {qrnGuid_BIOS_BOOT, "BIOS Boot (noEFI)"},
  {qrnGuid_MICROSOFT_RESERVED, "MS Reserved (MSR)"},
  {qrnGuid_WINDOWS_BASIC_DATA, "Windows BasicData"},
  {qrnGuid_WINDOWS_LDM_META, "Windows LDM Meta "},
  {qrnGuid_WINDOWS_LDM_DATA, "Windows LDM Data "},
  {qrnGuid_WINDOWS_RECOVERY, "Windows Recovery "},
  {qrnGuid_IBM_GENPARALLEL_FS, "IBM GenParallelFS"},
  {qrnGuid_HP_UX_DATA, "HP-UX Data       "},
  {qrnGuid_HP_UX_SERVICE, "HP-UX Service    "},
  {qrnGuid_LINUX_DATA, "Linux Data       "},
  {qrnGuid_LINUX_RAID, "Linux RAID       "},
  {qrnGuid_LINUX_SWAP, "Linux Swap       "},
  {qrnGuid_LINUX_LVM, "Linux LVM        "},
  {qrnGuid_LINUX_RESERVED, "Linux Reserved   "},
  {qrnGuid_LINUX_HOME, "Linux /home      "},
  {qrnGuid_LINUX_LUKS, "Linux LUKS encr. "},
  {qrnGuid_LINUX_SRV_DATA, "Linux /srv data  "},
  {qrnGuid_LINUX_ROOT_X86_32, "Linux Root x86-32"},
  {qrnGuid_LINUX_ROOT_X86_64, "Linux Root x86-64"},
  {qrnGuid_LINUX_ROOT_ARM_32, "Linux Root arm-32"},
  {qrnGuid_LINUX_ROOT_ARM_64, "Linux Root arm-64"},
  {qrnGuid_LINUX_EXTEND_BOOT, "Linux Extend-Boot"},
  {qrnGuid_LINUX_PLAIN_DMCRYPT, "Linux Pln-DmCrypt"},
  {qrnGuid_FREEBSD_BOOT, "FreeBSD Boot     "},
  {qrnGuid_FREEBSD_DATA, "FreeBSD Data     "},
  {qrnGuid_FREEBSD_SWAP, "FreeBSD Swap     "},
  {qrnGuid_FREEBSD_UFS, "FreeBSD UFS      "},
  {qrnGuid_FREEBSD_VINUM_VM, "FreeBSD Vinum VM "},
  {qrnGuid_FREEBSD_ZFS, "FreeBSD ZFS      "},
  {qrnGuid_OPENBSD_DATA, "OpenBSD Data     "},
  {qrnGuid_MAC_OS_X_HFS_PLUS, "Mac OS X HFS+    "},
  {qrnGuid_APPLE_UFS, "Apple UFS        "},
  {qrnGuid_APPLE_ZFS, "Apple ZFS        "},
  {qrnGuid_APPLE_RAID, "Apple RAID       "},
  {qrnGuid_APPLE_RAID_OFFLINE, "Apple RAIDoffline"},
  {qrnGuid_APPLE_BOOT, "Apple Boot       "},
  {qrnGuid_APPLE_LABEL, "Apple Label      "},
  {qrnGuid_APPLE_TV_RECOVERY, "Apple TV Recovery"},
  {qrnGuid_APPLE_CORE_STORAGE, "Apple CoreStorage"},
  {qrnGuid_APFS_CONTAINER, "APFS  Container  "},
  {qrnGuid_CHROME_KERNEL, "Chrome Kernel    "},
  {qrnGuid_CHROME_ROOTFS, "Chrome Root-FS   "},
  {qrnGuid_CHROME_FUTURE, "Chrome Future use"},
  {qrnGuid_SOLARIS_BOOT, "Solaris Boot     "},
  {qrnGuid_SOLARIS_ROOT, "Solaris Root     "},
  {qrnGuid_SOLARIS_SWAP, "Solaris Swap     "},
  {qrnGuid_SOLARIS_BACKUP, "Solaris Backup   "},
  {qrnGuid_SOLARIS_USR, "Solaris /usr     "},
  {qrnGuid_SOLARIS_VAR, "Solaris /var     "},
  {qrnGuid_SOLARIS_HOME, "Solaris /home    "},
  {qrnGuid_SOLARIS_ALTERNATE, "Solaris Alternate"},
  {qrnGuid_SOLARIS_RESERVED1, "Solaris Reserved1"},
  {qrnGuid_SOLARIS_RESERVED2, "Solaris Reserved2"},
  {qrnGuid_SOLARIS_RESERVED3, "Solaris Reserved3"},
  {qrnGuid_SOLARIS_RESERVED4, "Solaris Reserved4"},
  {qrnGuid_SOLARIS_RESERVED5, "Solaris Reserved5"},
  {qrnGuid_NETBSD_SWAP, "NetBSD  Swap     "},
  {qrnGuid_NETBSD_FFS, "NetBSD  FFS      "},
  {qrnGuid_NETBSD_LFS, "NetBSD  LFS      "},
  {qrnGuid_NETBSD_RAID, "NetBSD  RAID     "},
  {qrnGuid_NETBSD_CONCAT, "NetBSD  Concat   "},
  {qrnGuid_NETBSD_ENCRYPTED, "NetBSD  Encrypted"},
  {qrnGuid_MIDNIGHTBSD_BOOT, "MidnightBSD Boot "},
  {qrnGuid_MIDNIGHTBSD_DATA, "MidnightBSD Data "},
  {qrnGuid_MIDNIGHTBSD_SWAP, "MidnightBSD Swap "},
  {qrnGuid_MIDNIGHTBSD_UFS, "MidnightBSD UFS  "},
  {qrnGuid_MIDNIGHTBSD_VINUM, "MidnightBSD Vinum"},
  {qrnGuid_MIDNIGHTBSD_ZFS, "MidnightBSD ZFS  "},
  {qrnGuid_QNX_POWERSAFE, "QNX Powersafe    "},
  {qrnGuid_VMWARE_COREDUMP, "VMware CoreDump  "},
  {qrnGuid_VMWARE_VMFS, "VMware VMFS data "},
};
// Stops the build when a row is added or removed without changing QRN_GPT_TYPES to match.
static_assert(sizeof(qrnGptTypes) / sizeof(qrnGptTypes[0]) == QRN_GPT_TYPES);

// The answer for a GUID without a row in the table, so a lookup does not return NULL.
const char qrnGptCustom[] = "Custom  GPT GUID!";

// One line of the selection list. The description and the GUID text are not stored here but
// derived from guid when the list is built.
struct QRNGPTLISTROW
{
  const char *code;           // short code and vendor column
  const BYTE *guid;
};

// The row position matters: it becomes the item value (QRN_GPT_SELIST_BASE plus the row), and the
// row constants below refer to it, so inserting a row means adjusting them. Too many rows fail to
// compile, but too few would compile and leave null pointers that qrnGptTypeSelist then reads.
const QRNGPTLISTROW qrnGptListRows[QRN_GPT_SELIST_ITEMS] = {
  {"fe00|UEFI/GPT |", qrnGuid_EFI_SYSTEM},
  {"bb00|BootMgrs |", qrnGuid_BIOS_BOOT},
  {"0c01|Microsoft|", qrnGuid_MICROSOFT_RESERVED},
  {"0700|Microsoft|", qrnGuid_WINDOWS_BASIC_DATA},
  {"4201|Microsoft|", qrnGuid_WINDOWS_LDM_META},
  {"4200|Microsoft|", qrnGuid_WINDOWS_LDM_DATA},
  {"2700|Microsoft|", qrnGuid_WINDOWS_RECOVERY},
  {"ab00|Apple OSX|", qrnGuid_APPLE_BOOT},
  {"af00|Apple OSX|", qrnGuid_MAC_OS_X_HFS_PLUS},
  {"af03|Apple OSX|", qrnGuid_APPLE_LABEL},
  {"af01|Apple OSX|", qrnGuid_APPLE_RAID},
  {"af02|Apple OSX|", qrnGuid_APPLE_RAID_OFFLINE},
  {"af6a|Apple OSX|", qrnGuid_APPLE_ZFS},
  {"a800|Apple OSX|", qrnGuid_APPLE_UFS},
  {"af04|Apple OSX|", qrnGuid_APPLE_TV_RECOVERY},
  {"af05|Apple OSX|", qrnGuid_APPLE_CORE_STORAGE},
  {"af73|APFS Cont|", qrnGuid_APFS_CONTAINER},
  {"8200|Linux    |", qrnGuid_LINUX_SWAP},
  {"8300|Linux    |", qrnGuid_LINUX_DATA},
  {"8301|Linux    |", qrnGuid_LINUX_RESERVED},
  {"8302|Linux    |", qrnGuid_LINUX_HOME},
  {"8303|Linux    |", qrnGuid_LINUX_ROOT_X86_32},
  {"8304|Linux    |", qrnGuid_LINUX_ROOT_X86_64},
  {"8306|Linux    |", qrnGuid_LINUX_SRV_DATA},
  {"8308|Linux    |", qrnGuid_LINUX_PLAIN_DMCRYPT},
  {"8309|Linux    |", qrnGuid_LINUX_LUKS},
  {"8e00|Linux    |", qrnGuid_LINUX_LVM},
  {"fd00|Linux    |", qrnGuid_LINUX_RAID},
  {"c001|H-Packard|", qrnGuid_HP_UX_DATA},
  {"c002|H-Packard|", qrnGuid_HP_UX_SERVICE},
  {"b100|QNX      |", qrnGuid_QNX_POWERSAFE},
  {"fc00|VMware   |", qrnGuid_VMWARE_COREDUMP},
  {"fb00|VMware   |", qrnGuid_VMWARE_VMFS},
};

// Position of the Apple CoreStorage row, counted from 0, whose item gets an extra note. It has to
// follow that row when the table changes.
constexpr ULONG QRN_GPT_CORE_STORAGE_ROW = 15;

// The item preselected by the build: the Linux build points at the APFS
// container row.
#if defined(__APPLE__)
constexpr ULONG QRN_GPT_SELIST_DEFAULT = 8;
#elif defined(_WIN32)
// Row 3 is Windows basic data.
constexpr ULONG QRN_GPT_SELIST_DEFAULT = 3;
#else
// Taken by every build that is neither Apple nor Windows, not just by Linux.
constexpr ULONG QRN_GPT_SELIST_DEFAULT = 16;
#endif

// Joins a and b in a new block that the caller owns, or returns NULL without memory. b may be NULL
// and then adds nothing; a must be a valid string.
char *qrnGptDupText(const char *a, const char *b)
{
  size_t la = strlen(a);
  size_t lb = (b != NULL) ? strlen(b) : 0;
  // The extra byte is for the terminator. It is never written below, so the result is a proper
  // string only as long as OvAllocMemory hands out zeroed memory.
  char  *t  = (char *)OvAllocMemory(1, la + lb + 1);

  if (t != NULL)
  {
    memcpy(t, a, la);
    if (lb != 0)
    {
      memcpy(t + la, b, lb);
    }
  }
  return t;
}

// Builds an item from two text parts and two description parts, the second of each being optional.
// Both strings are heap copies, even of constant texts, because the list they go into is created
// with OVSEL_OWNS_ALL. Copying also keeps the UUID text of one row independent of later calls that
// format another.
OVSELITEM *qrnGptNewItem(ULONG value, const char *text1, const char *text2,
                         const char *desc1, const char *desc2)
{
  OVSELITEM *item = (OVSELITEM *)OvAllocMemory(1, sizeof(OVSELITEM));

  if (item == NULL)
  {
    return NULL;
  }
  item->value  = value;
  item->helpid = 1;
  item->text   = qrnGptDupText(text1, text2);
  item->desc   = qrnGptDupText(desc1, desc2);
  // An item is complete or not there at all: when either copy fails, whatever was allocated is
  // released and the caller gets NULL, so nobody sees an item with just one of its texts.
  if ((item->text == NULL) || (item->desc == NULL))
  {
    OvFreeMemory(item->text);
    OvFreeMemory(item->desc);
    OvFreeMemory(item);
    return NULL;
  }
  return item;
}
}

// Compares all 16 bytes with each row in turn. The result points to static text, so the caller
// must neither change nor free it. An unknown GUID gives the custom text, and an all-zero one does
// too, since no row holds it.
const char *qrnGptGuidDescription(const BYTE *guid)
{
  ENTER();
  for (const QRNGPTTYPE &t : qrnGptTypes)
  {
    if (memcmp(t.guid, guid, 16) == 0)
    {
      RETPTR(t.desc);
    }
  }
  RETPTR(qrnGptCustom);
}

// Returns a pointer to one of the shared constants above, so the caller copies the 16 bytes if it
// needs its own. The mapping cannot be reversed, since several MBR types share one GUID.
const BYTE *qrnMbrType2GptGuid(ULONG mbrType)
{
  const BYTE *g;

  ENTER();
  // Only the low byte selects, so a value with higher bits set is treated like its plain type:
  // 0x107 maps as 0x07.
  switch (mbrType & 0xFF)
  {
    // Every FAT type, also hidden, and NTFS are basic data: a FAT partition
    // typed Microsoft Reserved or unknown would be hidden by Windows.
    case 0x01: case 0x04: case 0x06: case 0x0B: case 0x0C: case 0x0E:
    // The hidden variants are the types of the line above plus 0x10: 0x0C becomes 0x1C, for
    // example.
    case 0x11: case 0x14: case 0x16: case 0x1B: case 0x1C: case 0x1E:
    // Type 0x07 is also used for HPFS and exFAT, and these come out as basic data too, because the
    // type byte alone cannot tell them apart.
    case 0x07: g = qrnGuid_WINDOWS_BASIC_DATA;  break;
    case 0x27: g = qrnGuid_WINDOWS_RECOVERY;    break;
    // The one MBR type for dynamic disks maps to the data GUID; the metadata GUID is never chosen
    // here.
    case 0x42: g = qrnGuid_WINDOWS_LDM_DATA;    break;
    case 0x73: g = qrnGuid_APFS_CONTAINER;      break;
    case 0x82: g = qrnGuid_LINUX_SWAP;          break;
    case 0x83: g = qrnGuid_LINUX_DATA;          break;
    case 0x8E: g = qrnGuid_LINUX_LVM;           break;
    case 0xAB: g = qrnGuid_APPLE_BOOT;          break;
    case 0xAF: g = qrnGuid_MAC_OS_X_HFS_PLUS;   break;
    case 0xBE: g = qrnGuid_SOLARIS_BOOT;        break;
    // Two MBR types lead to the same GUID here, so the original one cannot be told from the
    // result.
    case 0xDA: case 0xFD: g = qrnGuid_LINUX_RAID; break;
    case 0xE8: g = qrnGuid_LINUX_LUKS;          break;
    case 0xEF: g = qrnGuid_EFI_SYSTEM;          break;
    // Also reached by 0x00, by the extended containers 0x05 and 0x0F and by the protective type
    // 0xEE, none of which has a case above. The caller gets a valid pointer for any input.
    default:   g = qrnGuid_QUARN_UNKNOWN;       break;
  }
  RETPTR(g);
}

// Fills the 16 bytes at guid in stored order: seconds in bytes 0 to 3, processor clock in 4 and 5,
// a fixed value in 6 and 7, the id in 8, and rand() output in 9 to 15. Calls with the same id in
// the same second and clock tick differ just through the rand() bytes.
void qrnGptMkGuid(USHORT id, BYTE *guid)
{
  static BOOL seeded = FALSE;
  ULONG       now;
  ULONG       tick;

  ENTER();
  // Seeds once per run. Seeding on each call would restart the same sequence for all calls within
  // one second and repeat bytes 9 to 15. srand() acts on the whole program, so other users of
  // rand() are affected by the first call.
  if (!seeded)
  {
    srand((unsigned)time(NULL));
    seeded = TRUE;
  }
  now  = (ULONG)time(NULL);
  tick = (ULONG)clock();
  for (int i = 0; i < 4; i++)
  {
    // Low byte first, as the first GUID group is stored: 0x12345678 becomes 78 56 34 12 and is
    // displayed as 12345678.
    guid[i] = (BYTE)(now >> (8 * i));
  }
  // Just the low 16 bits of the clock are kept, again low byte first, so this part wraps around
  // after 65536 ticks.
  guid[4] = (BYTE)tick;
  guid[5] = (BYTE)(tick >> 8);
  guid[6] = (BYTE)QRN_GUID_FIXED;
  guid[7] = (BYTE)(QRN_GUID_FIXED >> 8);
  // The top two bits are set to binary 10, which marks the standard GUID variant, and leave six
  // bits for the id: 5 gives 0x85, and so does 0x45.
  guid[8] = (BYTE)((id & 0x3F) | 0x80);
  for (int i = 9; i < 16; i++)
  {
    // RAND_MAX is at least 32767, which is 15 bits, so dropping the low 7 still leaves a full
    // byte: 32767 >> 7 is 255.
    guid[i] = (BYTE)(rand() >> 7);
  }
  VRETURN();
}

// Builds the list of selectable partition types, one item for each row of qrnGptListRows in table
// order, with a last item for a typed-in GUID when custom is set. The list is new on every call
// and passes to the caller. NULL means that the list itself could not be created; items that fail
// do not cause that.
OVSELIST *qrnGptTypeSelist(BOOL custom)
{
  ULONG     items = QRN_GPT_SELIST_ITEMS + (custom ? 1 : 0);
  OVSELIST *list  = NULL;

  ENTER();
  if ((OvSelCreate(items, items, items, OVSEL_OWNS_ALL, FALSE, NULL, &list) != 0) || (list == NULL))
  {
    RETPTR((OVSELIST *)NULL);
  }
  // Assigned rather than added with OR, so this is the only flag the list carries from here on.
  list->flags = OVSEL_OWNS_ALL;
  for (ULONG i = 0; i < QRN_GPT_SELIST_ITEMS; i++)
  {
    const QRNGPTLISTROW &r = qrnGptListRows[i];

    // An item without memory stays empty; the list goes on.
    list->items[i] = qrnGptNewItem(QRN_GPT_SELIST_BASE + i, r.code, qrnGptGuidDescription(r.guid),
                                   qrnFsUuidValueString(r.guid),
                                   (i == QRN_GPT_CORE_STORAGE_ROW) ? " (Possible FileVault)" : NULL);
  }
  if (custom)
  {
    // Placed after all table rows, so the row positions and the preselected row are the same with
    // and without it. Its own value, outside the BASE plus row scheme, tells the caller that no
    // table row was chosen.
    list->items[QRN_GPT_SELIST_ITEMS] = qrnGptNewItem(QRN_GPT_SELIST_CUSTOM, "Manually set custom GUID value", NULL,
                                                      "Specify a custom 128-bit GUID value, manually", NULL);
  }
  // Counts the empty items as well, so positions keep matching the table rows. Code that walks the
  // list therefore has to expect NULL items.
  list->count    = items;
  // A row position, not an item value, so QRN_GPT_SELIST_BASE is not added.
  list->selected = QRN_GPT_SELIST_DEFAULT;
  RETPTR(list);
}
