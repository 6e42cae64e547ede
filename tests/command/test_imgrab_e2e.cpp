// IMGRAB end to end on a disk sfdisk lays out in whole cylinders of 255 heads
// and 63 sectors, with a FAT16 made by mkfs.fat in each of three primaries:
// the image's table as sfdisk reads it, the grabbed data where mtools finds
// it, the refused lists, and no memory disk left behind.
#include "tests/command/e2e_harness.h"

namespace
{
// Partitions 1..3 at 63, 48195 and 96390; the third of type 0x0E.
#define SOURCE                                                                                                     \
  "truncate -s 100M s.img && printf 'label: dos\\nstart=63, size=48132, type=6, bootable\\n"                      \
  "start=48195, size=48195, type=6\\nstart=96390, size=48195, type=e\\n' | sfdisk -q s.img && "                   \
  "for o in 63 48195 96390; do mkfs.fat -F16 -n P$o --offset $o s.img 24000 >/dev/null 2>&1 && echo f$o > t.txt && " \
  "mcopy -i s.img@@$((o*512)) t.txt ::T$o.TXT || exit 1; done && sha256sum s.img > sum"

// The image's partition N: start, size and type as sfdisk shows them.
std::string entry(int n, const char *start, const char *size, const char *type)
{
  return std::string("sfdisk -d g.hdd | grep -q 'g.hdd") + std::to_string(n) + " : start= *" + start + ", size= *" +
         size + ", type=" + type + "'";
}

// The grabbed FAT at the image's sector START equals the source's at FROM,
// its boot sector aside (the hidden-sector count follows the new start),
// and that count is the new start.
std::string grabbed(const char *start, const char *from, const char *size)
{
  return std::string("cmp <(dd if=g.hdd bs=512 skip=") + start + " count=" + size + " 2>/dev/null | tail -c +513) " +
         "<(dd if=s.img bs=512 skip=" + from + " count=" + size + " 2>/dev/null | tail -c +513) && minfo -i g.hdd@@$((" +
         start + "*512)) :: | grep -q 'hidden sectors: " + start + "$' && mdir -b -i g.hdd@@$((" + start +
         "*512)) :: | grep -q T" + from + ".TXT";
}

const char *kNoImage = "test ! -e g.hdd && sha256sum -c sum >/dev/null";

struct Verified
{
  qrne2e::Case c;
  std::string  verify;
};

TEST(ImgrabE2e, RefusedListsWriteNothing)
{
  const Verified cases[] = {
    {{"no_list", "attach -i:s.img#imgrab g.hdd#disklist", 231,
      {"List of partitions in -g: option is mandatory!", " Usage: IMGRAB  [filename]", " Use the '-q -G' switches"},
      {"attach -m", "/dev/Md"}, {}, nullptr, nullptr, nullptr, SOURCE}, kNoImage},
    {{"descending", "attach -i:s.img#imgrab g.hdd -g:'3 1'#disklist", 231,
      {"Partition number 1 is not in ascending order!", " Usage: IMGRAB"}, {"attach -m", "/dev/Md"}, {},
      nullptr, nullptr, nullptr, SOURCE}, kNoImage},
    {{"missing", "attach -i:s.img#imgrab g.hdd -g:'1 9'#disklist", 231, {"Partition number 9 does not exist!"},
      {"attach -m", "/dev/Md"}, {}, nullptr, nullptr, nullptr, SOURCE}, kNoImage},
    {{"comma", "attach -i:s.img#imgrab g.hdd -g:'1,3'#disklist", 231,
      {"Invalid character in partition number string: ','!"}, {"attach -m", "/dev/Md"}, {},
      nullptr, nullptr, nullptr, SOURCE}, kNoImage},
    // the log the command opened before the list was read is closed again
    {{"log_closed", "attach -i:s.img#imgrab g.hdd -g:'1 9'", 231,
      {"Partition number 9 does not exist!", "Closing logfile   : "}, {}, {}, nullptr, nullptr, nullptr, SOURCE},
     std::string(kNoImage) + " && grep -q 'Partition number 9 does not exist!' g.log"},
    {{"image_is_a_link", "attach -i:s.img#imgrab g.hdd -g:'1 3'#disklist", 231, {"is a symbolic link"},
      {"attach -m", "/dev/Md"}, {}, nullptr, nullptr, nullptr, SOURCE " && ln -s elsewhere g.hdd"},
     "test -L g.hdd && test ! -e elsewhere && sha256sum -c sum >/dev/null"},
  };
  for (const Verified &v : cases)
  {
    SCOPED_TRACE(v.c.name);
    qrne2e::checkCaseVerified(v.c, v.verify.c_str());
  }
}

TEST(ImgrabE2e, DescendingListWithAdvanced)
{
  qrne2e::Case c = {"advanced", "attach -i:s.img#imgrab -g:'3 1' -A#disklist", 0,
                    {"Grab partition nr : 3", "Grab partition nr : 1"}, {"dummy for", " 2 = MBR disk"}, {}, nullptr, nullptr,
                    nullptr, SOURCE};

  qrne2e::checkCaseVerified(c, kNoImage);
}

// Partition 3 first: its copy takes the place at sector 63, one track
// short of a whole cylinder, and partition 1's copy is a whole cylinder
// larger than it.  With partition 3 one track short itself every piece
// fits, and each lands where the image's table puts it; a partition 3 of
// whole cylinders would be cut short by its copy.
TEST(ImgrabE2e, AdvancedOrderIntoAnImage)
{
  const Verified cases[] = {
    {{"fits", "attach -i:s.img#imgrab g.hdd -g:'3 1' -A#disklist", 0,
      {"Grab partition nr : 3", "Grab partition nr : 1", "Write partition   : 3, primary 0x0e",
       "Write partition   : 1, primary 0x06", " 1 = MBR disk"},
      {"dummy", " 2 = MBR disk"}, {}, nullptr, nullptr, nullptr,
      "truncate -s 100M s.img && printf 'label: dos\\nstart=63, size=48132, type=6, bootable\\n"
      "start=48195, size=48195, type=6\\nstart=96390, size=48132, type=e\\n' | sfdisk -q s.img && "
      "for o in 63 96390; do mkfs.fat -F16 -n P$o --offset $o s.img 24000 >/dev/null 2>&1 && echo f$o > t.txt && "
      "mcopy -i s.img@@$((o*512)) t.txt ::T$o.TXT || exit 1; done && sha256sum s.img > sum"},
     entry(3, "63", "48132", "e") + " && " + entry(1, "48195", "48195", "6, bootable") + " && " +
       grabbed("63", "96390", "48132") + " && " + grabbed("48195", "63", "48132") +
       " && test $(stat -c %s g.hdd) = $((96390*512)) && sha256sum -c sum >/dev/null"},
    {{"copy_too_small", "attach -i:s.img#imgrab g.hdd -g:'3 1' -A#disklist", 231,
      {"Partition 3 (48195 sectors) does not fit its copy"}, {"Write partition", " 2 = MBR disk"}, {}, nullptr,
      nullptr, nullptr, SOURCE}, kNoImage},
  };
  for (const Verified &v : cases)
  {
    SCOPED_TRACE(v.c.name);
    qrne2e::checkCaseVerified(v.c, v.verify.c_str());
  }
}

TEST(ImgrabE2e, GrabWithDummy)
{
  qrne2e::Case c = {"grab", "attach -i:s.img#imgrab g.hdd -g:'1 3'#disklist", 0,
                    {"Grab partition nr : 1", "1cyl dummy for nr : 2", "Grab partition nr : 3",
                     "Map Phys->Virtual :  1 ->", "Map Phys->Virtual :  3 ->", "Write partition   : 1, primary 0x06",
                     "Write partition   : 2, 1-cylinder primary DUMMY", "Write partition   : 3, primary 0x0e",
                     "fixpbr -B", " 1 = MBR disk"},
                    {" 2 = MBR disk"}, {}, nullptr, nullptr, nullptr, SOURCE};
  std::string verify = entry(1, "63", "48132", "6, bootable") + " && " + entry(2, "48195", "16065", "6") + " && " +
                       entry(3, "64260", "48195", "e") + " && " + grabbed("63", "63", "48132") + " && " +
                       grabbed("64260", "96390", "48195") + " && sha256sum -c sum >/dev/null";

  qrne2e::checkCaseVerified(c, verify.c_str());
}

TEST(ImgrabE2e, GrabWithoutDummy)
{
  qrne2e::Case c = {"no_dummy", "attach -i:s.img#imgrab g.hdd -g:'1 3' -D-#disklist", 0,
                    {"Grab partition nr : 1", "Grab partition nr : 3"}, {"dummy", " 2 = MBR disk"}, {}, nullptr, nullptr,
                    nullptr, SOURCE};
  std::string verify = entry(1, "63", "48132", "6, bootable") + " && " + entry(3, "48195", "48195", "e") +
                       " && test $(sfdisk -d g.hdd | grep -c 'g.hdd[0-9]') = 2 && " + grabbed("48195", "96390", "48195");

  qrne2e::checkCaseVerified(c, verify.c_str());
}

TEST(ImgrabE2e, SimulatedAndVirtualOnly)
{
  const Verified cases[] = {
    {{"simulated", "attach -i:s.img#imgrab g.hdd -g:'1 3' -t#disklist", 0,
      {"Simulated write   : partition 1 to imagefile g.hdd", "Simulated write   : partition 3 to imagefile g.hdd"},
      {"Write MBR track-0", "fixpbr", " 2 = MBR disk"}, {}, nullptr, nullptr, nullptr, SOURCE}, kNoImage},
    {{"virtual_only", "attach -i:s.img#imgrab -g:'2'#disklist", 0,
      {"1cyl dummy for nr : 1", "Grab partition nr : 2", "Map Phys->Virtual :  2 ->"},
      {"Write ", " 2 = MBR disk"}, {}, nullptr, nullptr, nullptr, SOURCE}, kNoImage},
  };
  for (const Verified &v : cases)
  {
    SCOPED_TRACE(v.c.name);
    qrne2e::checkCaseVerified(v.c, v.verify.c_str());
  }
}
}

namespace
{
// Partition 3 names itself partition(3) in its BOOT.INI; without partition
// 2 and its dummy it is the second entry of the image.
TEST(ImgrabE2e, BootIniIndexFollowsTheNewPlace)
{
  qrne2e::Case c = {"bootini", "attach -i:s.img#imgrab g.hdd -g:'1 3' -D-", 0,
                    {"bootini -B fix -2", "BOOT.INI default partition index changed from 3 to 2"}, {}, {}, nullptr,
                    nullptr, nullptr,
                    SOURCE " && printf '[boot loader]\\r\\ndefault=multi(0)disk(0)rdisk(0)partition(3)\\\\WINDOWS\\r\\n"
                    "[operating systems]\\r\\nmulti(0)disk(0)rdisk(0)partition(3)\\\\WINDOWS=\"XP\"\\r\\n' > boot.ini && "
                    "mcopy -i s.img@@$((96390*512)) boot.ini ::BOOT.INI"};

  qrne2e::checkCaseVerified(c, "mtype -i g.hdd@@$((48195*512)) ::BOOT.INI > got && "
                               "grep -q 'default=multi(0)disk(0)rdisk(0)partition(2)' got && "
                               "! grep -q 'partition(3)' got && mtype -i s.img@@$((96390*512)) ::BOOT.INI | "
                               "grep -q 'partition(3)'");
}
}
