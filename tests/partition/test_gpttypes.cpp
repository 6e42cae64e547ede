// The GPT type table against what sgdisk writes, the MBR-type mapping, the
// generated GUIDs and the dialogs' selection list.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "lib/window/ovwindow.h"
#include "lib/window/selist.h"
#include "partition/gpttypes.h"
#include "tests/support/testutil.h"

namespace
{
// One expected row: the type code names the image file, the GUID is what that file must hold on
// disk, and the text is what the lookup must return for it.
struct PeerType
{
  // Goes into the file name as it stands, so its lower-case hex must match the builder's file
  // names.
  const char *code;         // sgdisk's type code
  // Sixteen bytes in on-disk order, compared raw.
  const BYTE *guid;
  // Compared as a whole string, so the trailing blanks count: short names are padded to 17
  // characters.
  const char *desc;
};

// A new row needs a matching image from the builder script too, because the loop below stops the
// test at the first image that does not open.
const PeerType kPeer[] = {
  {"0700", qrnGuid_WINDOWS_BASIC_DATA,   "Windows BasicData"},
  {"0c01", qrnGuid_MICROSOFT_RESERVED,   "MS Reserved (MSR)"},
  {"2700", qrnGuid_WINDOWS_RECOVERY,     "Windows Recovery "},
  {"4200", qrnGuid_WINDOWS_LDM_DATA,     "Windows LDM Data "},
  {"4201", qrnGuid_WINDOWS_LDM_META,     "Windows LDM Meta "},
  {"7501", qrnGuid_IBM_GENPARALLEL_FS,   "IBM GenParallelFS"},
  {"7f00", qrnGuid_CHROME_KERNEL,        "Chrome Kernel    "},
  {"7f01", qrnGuid_CHROME_ROOTFS,        "Chrome Root-FS   "},
  {"7f02", qrnGuid_CHROME_FUTURE,        "Chrome Future use"},
  {"8200", qrnGuid_LINUX_SWAP,           "Linux Swap       "},
  {"8300", qrnGuid_LINUX_DATA,           "Linux Data       "},
  {"8301", qrnGuid_LINUX_RESERVED,       "Linux Reserved   "},
  {"8302", qrnGuid_LINUX_HOME,           "Linux /home      "},
  {"8303", qrnGuid_LINUX_ROOT_X86_32,    "Linux Root x86-32"},
  {"8304", qrnGuid_LINUX_ROOT_X86_64,    "Linux Root x86-64"},
  {"8305", qrnGuid_LINUX_ROOT_ARM_64,    "Linux Root arm-64"},
  {"8306", qrnGuid_LINUX_SRV_DATA,       "Linux /srv data  "},
  {"8307", qrnGuid_LINUX_ROOT_ARM_32,    "Linux Root arm-32"},
  {"8308", qrnGuid_LINUX_PLAIN_DMCRYPT,  "Linux Pln-DmCrypt"},
  {"8309", qrnGuid_LINUX_LUKS,           "Linux LUKS encr. "},
  {"8e00", qrnGuid_LINUX_LVM,            "Linux LVM        "},
  {"a500", qrnGuid_FREEBSD_DATA,         "FreeBSD Data     "},
  {"a501", qrnGuid_FREEBSD_BOOT,         "FreeBSD Boot     "},
  {"a502", qrnGuid_FREEBSD_SWAP,         "FreeBSD Swap     "},
  {"a503", qrnGuid_FREEBSD_UFS,          "FreeBSD UFS      "},
  {"a504", qrnGuid_FREEBSD_ZFS,          "FreeBSD ZFS      "},
  {"a505", qrnGuid_FREEBSD_VINUM_VM,     "FreeBSD Vinum VM "},
  {"a580", qrnGuid_MIDNIGHTBSD_DATA,     "MidnightBSD Data "},
  {"a581", qrnGuid_MIDNIGHTBSD_BOOT,     "MidnightBSD Boot "},
  {"a582", qrnGuid_MIDNIGHTBSD_SWAP,     "MidnightBSD Swap "},
  {"a583", qrnGuid_MIDNIGHTBSD_UFS,      "MidnightBSD UFS  "},
  {"a584", qrnGuid_MIDNIGHTBSD_ZFS,      "MidnightBSD ZFS  "},
  {"a585", qrnGuid_MIDNIGHTBSD_VINUM,    "MidnightBSD Vinum"},
  {"a600", qrnGuid_OPENBSD_DATA,         "OpenBSD Data     "},
  {"a800", qrnGuid_APPLE_UFS,            "Apple UFS        "},
  {"a901", qrnGuid_NETBSD_SWAP,          "NetBSD  Swap     "},
  {"a902", qrnGuid_NETBSD_FFS,           "NetBSD  FFS      "},
  {"a903", qrnGuid_NETBSD_LFS,           "NetBSD  LFS      "},
  {"a904", qrnGuid_NETBSD_CONCAT,        "NetBSD  Concat   "},
  {"a905", qrnGuid_NETBSD_ENCRYPTED,     "NetBSD  Encrypted"},
  {"a906", qrnGuid_NETBSD_RAID,          "NetBSD  RAID     "},
  {"ab00", qrnGuid_APPLE_BOOT,           "Apple Boot       "},
  {"af00", qrnGuid_MAC_OS_X_HFS_PLUS,    "Mac OS X HFS+    "},
  {"af01", qrnGuid_APPLE_RAID,           "Apple RAID       "},
  {"af02", qrnGuid_APPLE_RAID_OFFLINE,   "Apple RAIDoffline"},
  {"af03", qrnGuid_APPLE_LABEL,          "Apple Label      "},
  {"af04", qrnGuid_APPLE_TV_RECOVERY,    "Apple TV Recovery"},
  {"af05", qrnGuid_APPLE_CORE_STORAGE,   "Apple CoreStorage"},
  {"af0a", qrnGuid_APFS_CONTAINER,       "APFS  Container  "},
  {"b300", qrnGuid_QNX_POWERSAFE,        "QNX Powersafe    "},
  {"be00", qrnGuid_SOLARIS_BOOT,         "Solaris Boot     "},
  {"bf00", qrnGuid_SOLARIS_ROOT,         "Solaris Root     "},
  // Solaris /usr carries the bytes of Apple ZFS, which the lookup finds first.
  {"bf01", qrnGuid_SOLARIS_USR,          "Apple ZFS        "},
  {"bf02", qrnGuid_SOLARIS_SWAP,         "Solaris Swap     "},
  {"bf03", qrnGuid_SOLARIS_BACKUP,       "Solaris Backup   "},
  {"bf04", qrnGuid_SOLARIS_VAR,          "Solaris /var     "},
  {"bf05", qrnGuid_SOLARIS_HOME,         "Solaris /home    "},
  {"bf06", qrnGuid_SOLARIS_ALTERNATE,    "Solaris Alternate"},
  {"bf07", qrnGuid_SOLARIS_RESERVED1,    "Solaris Reserved1"},
  {"bf08", qrnGuid_SOLARIS_RESERVED2,    "Solaris Reserved2"},
  {"bf09", qrnGuid_SOLARIS_RESERVED3,    "Solaris Reserved3"},
  {"bf0a", qrnGuid_SOLARIS_RESERVED4,    "Solaris Reserved4"},
  {"bf0b", qrnGuid_SOLARIS_RESERVED5,    "Solaris Reserved5"},
  {"c001", qrnGuid_HP_UX_DATA,           "HP-UX Data       "},
  {"c002", qrnGuid_HP_UX_SERVICE,        "HP-UX Service    "},
  {"ea00", qrnGuid_LINUX_EXTEND_BOOT,    "Linux Extend-Boot"},
  {"ed00", qrnGuid_SONY_BOOT,            "SONY Boot   (ESP)"},
  {"ed01", qrnGuid_LENOVO_BOOT,          "LENOVO Boot (ESP)"},
  {"ef00", qrnGuid_EFI_SYSTEM,           "EFI System  (ESP)"},
  {"ef01", qrnGuid_MBR_PARTITIONING,     "MBR Partitioning "},
  {"ef02", qrnGuid_BIOS_BOOT,            "BIOS Boot (noEFI)"},
  {"fb00", qrnGuid_VMWARE_VMFS,          "VMware VMFS data "},
  {"fc00", qrnGuid_VMWARE_COREDUMP,      "VMware CoreDump  "},
  {"fd00", qrnGuid_LINUX_RAID,           "Linux RAID       "},
};

// The images of the fixture builder: from the fixture folder when the
// set-up made them, else made here by the same builder.
TEST(GptTypes, TypesWrittenBySgdiskAreTheTableConstants)
{
  std::string      dir = qrntest::fixtureDir() + "/gpttypes";
  // Declared outside the if block on purpose: images built below live in this folder and are still
  // read by the loop at the end of the test.
  qrntest::TempDir own;

  // This one image stands for the whole set. If it exists nothing is built, so a half-filled
  // fixture folder is not completed here but fails in the loop at the first image that does not
  // open.
  if (!std::ifstream(dir + "/gpt_0700.img").good())
  {
    std::string source  = __FILE__;
    std::string builder = source.substr(0, source.rfind("/partition/")) + "/fixtures/make_gpttypes.sh";
    // The command passes through a shell, so both paths are quoted to survive blanks in the
    // checkout or temp folder name.
    qrntest::RunResult r = qrntest::run("bash " + qrntest::shellQuote(builder) + " " + qrntest::shellQuote(own.path()));

    ASSERT_EQ(0, r.exitCode) << r.output;
    // The script puts its images in a gpttypes folder below the path it is given, the same layout
    // as in the fixture folder.
    dir = own.path() + "/gpttypes";
  }
  for (const PeerType &t : kPeer)
  {
    std::string   path = dir + "/gpt_" + t.code + ".img";
    std::ifstream img(path, std::ios::binary);
    BYTE          onDisk[16];

    // The loop runs one check sequence for many types; the trace tells which type a failure
    // belongs to.
    SCOPED_TRACE(std::string("sgdisk type ") + t.code);
    ASSERT_TRUE(img.good()) << path;
    // Byte 1024 is LBA 2 with 512-byte sectors, where the partition entry array starts here. The
    // first 16 bytes of an entry are its type GUID, so no further offset is needed.
    img.seekg(2 * 512);
    img.read((char *)onDisk, sizeof(onDisk));
    // A short read sets the fail state, so a truncated image stops here instead of comparing
    // leftover bytes of the buffer.
    ASSERT_TRUE(img.good());
    EXPECT_EQ(0, memcmp(onDisk, t.guid, 16));
    // The lookup gets the bytes read from disk, not the constant's address, so it has to match by
    // content.
    EXPECT_STREQ(t.desc, qrnGptGuidDescription(onDisk));
  }
}

// Covers GUIDs the table does not list, and one that is listed but stands for an unknown type.
TEST(GptTypes, UnlistedGuidsAreCustom)
{
  BYTE zero[16] = {};
  BYTE other[16];

  memcpy(other, qrnGuid_LINUX_DATA, 16);
  // Flips one bit in the last byte. The first 15 bytes still equal Linux Data, so a lookup that
  // compared fewer than 16 bytes would give the wrong name here.
  other[15] ^= 1;
  EXPECT_STREQ("Custom  GPT GUID!", qrnGptGuidDescription(zero));
  EXPECT_STREQ("Custom  GPT GUID!", qrnGptGuidDescription(other));
  // This GUID has its own table text, which keeps it apart from the answer for a GUID that is not
  // found.
  EXPECT_STREQ("Quarn / Unknown  ", qrnGptGuidDescription(qrnGuid_QUARN_UNKNOWN));
}

TEST(GptTypes, MbrTypesMapToTheirGptType)
{
  struct
  {
    // Wider than a type byte, because 0x1EF is a valid input next to 0xEF and both must lead to
    // the EFI system GUID.
    ULONG       mbr;
    const BYTE *guid;
  } cases[] = {
    {0x83, qrnGuid_LINUX_DATA},        {0x1EF, qrnGuid_EFI_SYSTEM},    {0xEF, qrnGuid_EFI_SYSTEM},
    {0x07, qrnGuid_WINDOWS_BASIC_DATA}, {0x82, qrnGuid_LINUX_SWAP},    {0x8E, qrnGuid_LINUX_LVM},
    {0xDA, qrnGuid_LINUX_RAID},        {0xFD, qrnGuid_LINUX_RAID},     {0xE8, qrnGuid_LINUX_LUKS},
    {0x27, qrnGuid_WINDOWS_RECOVERY},  {0x42, qrnGuid_WINDOWS_LDM_DATA}, {0x73, qrnGuid_APFS_CONTAINER},
    {0xAB, qrnGuid_APPLE_BOOT},        {0xAF, qrnGuid_MAC_OS_X_HFS_PLUS}, {0xBE, qrnGuid_SOLARIS_BOOT},
    // FAT partitions moved into GPT space stay visible to Windows as basic data.
    {0x01, qrnGuid_WINDOWS_BASIC_DATA}, {0x04, qrnGuid_WINDOWS_BASIC_DATA}, {0x06, qrnGuid_WINDOWS_BASIC_DATA},
    {0x0B, qrnGuid_WINDOWS_BASIC_DATA}, {0x0C, qrnGuid_WINDOWS_BASIC_DATA}, {0x0E, qrnGuid_WINDOWS_BASIC_DATA},
    {0x16, qrnGuid_WINDOWS_BASIC_DATA}, {0x1C, qrnGuid_WINDOWS_BASIC_DATA},
    {0x00, qrnGuid_QUARN_UNKNOWN},     {0x05, qrnGuid_QUARN_UNKNOWN},   {0xEE, qrnGuid_QUARN_UNKNOWN},
  };

  for (const auto &c : cases)
  {
    // Compares addresses, not the 16 bytes: the mapping has to return the table constant itself,
    // and a copy with equal content would fail. Types without a GPT counterpart, such as 0x05,
    // must return the unknown GUID and not a null pointer.
    EXPECT_EQ(c.guid, qrnMbrType2GptGuid(c.mbr)) << std::hex << c.mbr;
  }
}

TEST(GptTypes, GeneratedGuidCarriesTimeFixedWordAndObjectId)
{
  BYTE   a[16];
  BYTE   b[16];
  // Taken before the calls, so that together with the second reading below it brackets the stamp
  // even when the clock ticks in between.
  time_t before = time(NULL);

  // 65 needs more than six bits and 3 does not, so the two calls show both the masking of the
  // object id and its plain use.
  qrnGptMkGuid(65, a);
  qrnGptMkGuid(3, b);
  // Rebuilds the stamp from little-endian bytes: 78 56 34 12 gives 0x12345678. The cast comes
  // before the shift because a BYTE would otherwise promote to signed int, and 0x80 or more
  // shifted by 24 does not fit there.
  ULONG stamp = (ULONG)a[0] | ((ULONG)a[1] << 8) | ((ULONG)a[2] << 16) | ((ULONG)a[3] << 24);

  EXPECT_GE(stamp, (ULONG)before);
  EXPECT_LE(stamp, (ULONG)time(NULL));
  // Bytes 6 and 7 read little-endian as 0x4C0D; the leading 4 is the version digit of a random
  // GUID.
  EXPECT_EQ(0x0D, a[6]);
  EXPECT_EQ(0x4C, a[7]);
  EXPECT_EQ(0x81, a[8]);                 // 65 & 0x3F with the variant bits 10
  // 3 fits in six bits and gives 0x80 + 3. Ids that differ by 64, such as 65 and 1, share this
  // byte, so it does not identify an object alone.
  EXPECT_EQ(0x83, b[8]);
  EXPECT_EQ(0x0D, b[6]);
  // Bytes 0 to 3 may well be equal, since both calls usually fall in the same second; uniqueness
  // has to come from the tail.
  EXPECT_NE(0, memcmp(a + 9, b + 9, 7)); // the random tail differs
}

TEST(GptTypes, SelectionListWithAndWithoutCustomEntry)
{
  OVSELIST *plain  = qrnGptTypeSelist(FALSE);
  OVSELIST *custom = qrnGptTypeSelist(TRUE);

  ASSERT_NE(nullptr, plain);
  ASSERT_NE(nullptr, custom);
  ASSERT_EQ(33U, plain->count);
  // The custom entry is added behind the fixed ones, so indexes 0 to 32 exist in both lists and 33
  // in this one alone.
  ASSERT_EQ(34U, custom->count);
  for (ULONG i = 0; i < plain->count; i++)
  {
    ASSERT_NE(nullptr, plain->items[i]);
    // Values run from 100 to 132 in list order, so inserting an entry shifts the value of those
    // behind it.
    EXPECT_EQ(100 + i, plain->items[i]->value);
    EXPECT_EQ(1U, plain->items[i]->helpid);
    // Code, bar, vendor, bar and description: 4 + 1 + 9 + 1 + 17 = 32 characters. An equal length
    // keeps the columns aligned in the list.
    EXPECT_EQ(4 + 1 + 9 + 1 + 17U, strlen(plain->items[i]->text)) << plain->items[i]->text;
  }
  EXPECT_STREQ("0700|Microsoft|Windows BasicData", plain->items[3]->text);
  // Text form of the GUID: its first three groups are stored little-endian, so the disk bytes A2
  // A0 D0 EB print as ebd0a0a2.
  EXPECT_STREQ("{ebd0a0a2-b9e5-4433-87c0-68b6b72699c7}", plain->items[3]->desc);
  EXPECT_NE(nullptr, strstr(plain->items[15]->desc, " (Possible FileVault)"));
  // An index into the items, not a value; the entry selected at first is the one with value 116.
  EXPECT_EQ(16U, plain->selected);
  // Lies outside the 100 + index series, which would give 133 here.
  EXPECT_EQ(304U, custom->items[33]->value);
  EXPECT_STREQ("Manually set custom GUID value", custom->items[33]->text);
  // The mask covers the low 18 flag bits, which must all be set; higher bits are left unchecked.
  EXPECT_EQ(0x3FFFFU, plain->flags & 0x3FFFFU);
  // Both lists belong to the caller and are released separately; the function takes the address of
  // the pointer.
  ovSelDestroy(&plain);
  ovSelDestroy(&custom);
}
}
