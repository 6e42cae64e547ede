// The menus of the windowed interface: the expert and the basic menu bar,
// their pulldowns, and one pulldown per analysis mode in both variants.
// Submenus whose entries are disks, partitions, freespace areas and the
// like carry only their base code here; the menu opening plugs the
// run-time lists into them (runTime).
//
// The records are made on first use rather than being initialised data:
// every text and link in them is a pointer, and as data the loader would
// have to relocate some 17 pages of them in every run, also in the runs
// that never open a window.
#include "ui/menus.h"

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
// Windows keeps the second argument and every other platform the first, so a single literal ends
// up in the program and no test is left for run time. Both words of a call need the same length,
// because they fill one padded column: "Device              " and "Volume              " are 20
// characters each.
#define QRN_WINFORM(other, windows) windows
#else
// Mind the order of the arguments, other platforms first and Windows second. A comma inside a text
// does no harm, as in "Volume,    verbose  ", because the preprocessor doesn't split arguments
// within a string literal.
#define QRN_WINFORM(other, windows) other
#endif

namespace
{
// Copies the braced temporary to the heap and returns a reference to the copy. The temporary is
// gone at the end of the calling statement, so a list could not keep its address, while the copy
// outlives mdBuild. Each call gives a separate record even when the contents are equal, so a flag
// or a link changed in one row leaves a row with the same code in another menu alone.
OVSELITEM &mdItem(const OVSELITEM &item)
{
  // The copy takes the text pointers as they are and not the characters. They point to string
  // literals, which last as long as the program, and the (char *) casts in mdBuild only drop the
  // const to fit the field type. A caller must not write through them, because changing a literal
  // is undefined behaviour; to change a text, give the record a new pointer.
  return *new OVSELITEM(item);
}

// Does for a pulldown what mdItem does for a row. The pulldown holds the address of its list, so
// that list must come from mdList or have the same lifetime; the address of anything local to
// mdBuild would dangle as soon as the build returns.
OVPULLDOWN &mdPulldown(const OVPULLDOWN &pulldown)
{
  return *new OVPULLDOWN(pulldown);
}

// A resident list of these items that owns nothing: the records live as
// long as the program.
template <size_t N>
OVSELIST &mdList(OVSELITEM *const (&items)[N])
{
  // The caller's array is a local of mdBuild and disappears on return, so the list gets a pointer
  // array of its own. N is deduced from the argument, which keeps the length right when a row is
  // added or removed, or compiled out for a platform. An array without any row would not compile.
  OVSELITEM **array = new OVSELITEM *[N];

  // Only the pointers are copied, so the list and mdBuild's named references go on meaning the
  // same records. That is what lets the runTime table at the end reach rows which already sit in
  // finished lists: a submenu plugged into such a record shows up in the list without touching the
  // list.
  for (size_t i = 0; i < N; i++)
  {
    array[i] = items[i];
  }
  // All four count fields start at N, which describes a list that is full and in use from the
  // start. The braces follow the field order of OVSELIST, so a field inserted there shifts every
  // value behind it; the compiler reports this only where the types no longer fit, and several
  // neighbours here are plain zeros or null pointers.
  return *new OVSELIST{{0}, nullptr, 0, 0, N, N, N, N, 0, 0, 0, nullptr, nullptr, nullptr, array};
}

// Builds everything bottom up: rows first, then the pointer array naming them, then the list, then
// the row or pulldown that opens the list. A C++ reference has to be bound when it is declared, so
// this order is forced, and a submenu moved to another parent must still be built before that
// parent. The two bars, the mode arrays and the runTime table come last, when all records exist.
QRNMENUS *mdBuild()
{
  // The empty braces set all members to zero or null, so a slot that mdBuild does not fill reads
  // as null and not as garbage. The object is on the heap for the same reason as the rows: lists
  // keep the address of its separator member, and that address must stay valid after the return.
  QRNMENUS *menus = new QRNMENUS{};
  // one record for every separator line: it has no code and no state; the
  // disabled flag has the list keys step over it
  OVSELITEM &qrnMenuSeparator = menus->separator;

  // Fill the record before the lists are used, not before they are built; they store its address
  // only. As one record stands at many positions in many lists, no position can have a state or
  // text of its own, and a change to it shows at every separator line of both variants at once.
  qrnMenuSeparator = {0, 0, 0, 0, 0, OVSEL_SEPARATOR | OVSEL_DISABLED, 0, (char *)"", (char *)"", nullptr};

  // Names follow a pattern: mi_ is a row with a code of its own, mb_ a row with a base code, ms_ a
  // row that opens a list built here, ma_ the pointer array and ml_ the list made from it. The
  // middle number of mi_3570_1 is the code and the last one a serial number, which keeps names
  // apart when a code returns, as it does in mi_3570_238.
  OVSELITEM &mi_3570_1 = mdItem({3570, 0, 0, 0, 0, 0, 0, (char *)"Next likely sector      <Enter>", (char *)"Next likely sector      <Enter>", nullptr});
  // The second text is the first one filled with blanks to the width of its list. This list is 31
  // characters wide: the text here has all 31 and both strings are equal, while "Change current
  // directory" has 24 and gets 7 blanks. A row with a longer text means padding its neighbours
  // again.
  OVSELITEM &mi_3582_2 = mdItem({3582, 0, 0, 6, 0, 0, 0, (char *)"This +1 sector, go Forward  '>'", (char *)"This +1 sector, go Forward  '>'", nullptr});
  OVSELITEM &mi_3584_3 = mdItem({3584, 0, 0, 6, 0, 0, 0, (char *)"This -1 sector, go Backward '<'", (char *)"This -1 sector, go Backward '<'", nullptr});
  OVSELITEM &mi_3110_4 = mdItem({3110, 0, 0, 1, 0, 0, 0, (char *)"Log new output to file      ...", (char *)"Log new output to file      ...", nullptr});
  OVSELITEM &mi_3113_5 = mdItem({3113, 0, 0, 1, 0, 0, 0, (char *)"Trace to 9 cyclic files     ...", (char *)"Trace to 9 cyclic files     ...", nullptr});
  // The submenu flag is set but the link is 0, since the list of disks is not known yet; the
  // runTime table names this record so that the opening code can plug a list in. Entries get codes
  // from base + 100, here 5100. The next base in this numbering is 5030, whose entries start at
  // 5130, so there is room for 30 disks before two submenus would share a code.
  OVSELITEM &mb_5000_6 = mdItem({5000, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Disk", (char *)"Disk                ", nullptr});
  // Partition bases lie much further apart than the disk bases. Entries of 11000 start at 11100
  // and those of the next base, 12000, at 12100, which leaves 1000 codes for one list. The F6 in
  // the text is just a label; no key is bound here, so renaming it does not move the key.
  OVSELITEM &mb_11000_7 = mdItem({11000, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Partition       F6", (char *)"Partition       F6  ", nullptr});
  // The platform switch applies to the padded text alone. The first text says "Device" everywhere,
  // so code that looks at the first text gets the same word on Windows, where the padded one says
  // "Volume".
  OVSELITEM &mb_10000_8 = mdItem({10000, 0, 0, 3, 0, OVSEL_SUBMENU, 0, (char *)"Device", (char *)QRN_WINFORM("Device              ", "Volume              "), nullptr});
  // Code 3145 returns in the Image pulldowns of both variants with a longer label. The rows are
  // separate records, but they ask for the same action, so a change to the handling of the code
  // reaches all three places.
  OVSELITEM &mi_3145_9 = mdItem({3145, 0, 0, 1, 0, 0, 0, (char *)"Imagefile        ...", (char *)"Imagefile        ...", nullptr});
  // Primary and logical freespace use separate bases, 12000 and 13000, and separate kinds in the
  // runTime table, QRN_MK_FREE_PRI and QRN_MK_FREE_LOG. Moving one of these rows to the other base
  // without its kind would put codes of one sort on the areas of the other.
  OVSELITEM &mb_12000_10 = mdItem({12000, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Freespace, Primary", (char *)"Freespace, Primary  ", nullptr});
  OVSELITEM &mb_13000_11 = mdItem({13000, 0, 0, 12, 0, OVSEL_SUBMENU, 0, (char *)"Freespace, Logical", (char *)"Freespace, Logical  ", nullptr});
  // Filled from the same kind as the plain partition row above, QRN_MK_PARTS. What sets the two
  // submenus apart is the base alone: an entry here has a code from 36100 on, the matching plain
  // entry one from 11100 on.
  OVSELITEM &mb_36000_12 = mdItem({36000, 0, 0, 0, 0, OVSEL_SUBMENU, 0, (char *)"Partition, verbose", (char *)"Partition, verbose  ", nullptr});
  OVSELITEM &mb_35000_13 = mdItem({35000, 0, 0, 0, 0, OVSEL_SUBMENU, 0, (char *)"Device, verbose", (char *)QRN_WINFORM("Device, verbose     ", "Volume,    verbose  "), nullptr});
  // The order of the pointers is the order on the screen. Naming the shared separator twice is
  // fine because the list just holds its address twice. With its two separators this array has 10
  // entries, and mdList takes that 10 from the array type; nowhere is it written out.
  OVSELITEM *ma_14[] = {
    &mb_5000_6,
    &mb_11000_7,
    &mb_10000_8,
    &mi_3145_9,
    &qrnMenuSeparator,
    &mb_12000_10,
    &mb_13000_11,
    &qrnMenuSeparator,
    &mb_36000_12,
    &mb_35000_13,
  };
  OVSELIST &ml_15 = mdList(ma_14);
  // A row that opens a list built here has code 0 and keeps the list's address in the field where
  // the other rows have 0. The pointer goes through uintptr_t, the integer type made to hold one,
  // before it is widened to ULN64, so the widening works on an unsigned number also where pointers
  // have 32 bits. Code that follows the link has to undo both casts.
  OVSELITEM &ms_16 = mdItem({0, 3118, (ULN64)(uintptr_t)&ml_15, 1, 0, OVSEL_SUBMENU, 0, (char *)"Open object to work with", (char *)"Open object to work with      \xAF""", nullptr});
  OVSELITEM &mi_3115_17 = mdItem({3115, 0, 0, 10, 0, 0, 0, (char *)"Create a QUERY report       ...", (char *)"Create a QUERY report       ...", nullptr});
  OVSELITEM &mi_3185_18 = mdItem({3185, 0, 0, 1, 0, 0, 0, (char *)"Save screen to file          F4", (char *)"Save screen to file          F4", nullptr});
  OVSELITEM &mi_3183_19 = mdItem({3183, 0, 0, 1, 0, 0, 0, (char *)"Change current directory", (char *)"Change current directory       ", nullptr});
  // Key names such as c-U at the end of a text are for the reader. Nothing in mdBuild connects a
  // key with a code, so a changed key assignment has to be followed here by hand, in every row
  // that prints it and in both texts of the row.
  OVSELITEM &mi_3159_20 = mdItem({3159, 0, 0, 1, 0, 0, 0, (char *)"Update Quarn disk-list   c-U", (char *)"Update Quarn disk-list   c-U ", nullptr});
  OVSELITEM &mi_3162_21 = mdItem({3162, 0, 0, 1, 0, 0, 0, (char *)"MemDisk from .PDx Template ...", (char *)"MemDisk from .PDx Template ...", nullptr});
  OVSELITEM &mi_3161_22 = mdItem({3161, 0, 0, 1, 0, 0, 0, (char *)"Empty virtual disk", (char *)"Empty virtual disk            ", nullptr});
  OVSELITEM &mi_3163_23 = mdItem({3163, 0, 0, 1, 0, 0, 0, (char *)"Physical, accessible disk", (char *)"Physical, accessible disk     ", nullptr});
  // The three image rows 3164 to 3166 are made a second time for the Image pulldown, where the
  // submenu offers images alone. A new image format therefore needs a row in ma_27 and another in
  // ma_206.
  OVSELITEM &mi_3164_24 = mdItem({3164, 0, 0, 1, 0, 0, 0, (char *)"Raw disk image    (.IMG)(.ISO)", (char *)"Raw disk image    (.IMG)(.ISO)", nullptr});
  OVSELITEM &mi_3165_25 = mdItem({3165, 0, 0, 1, 0, 0, 0, (char *)"Compressed disk image   (.IMZ)", (char *)"Compressed disk image   (.IMZ)", nullptr});
  OVSELITEM &mi_3166_26 = mdItem({3166, 0, 0, 1, 0, 0, 0, (char *)"VirtualBox disk image   (.VDI)", (char *)"VirtualBox disk image   (.VDI)", nullptr});
  OVSELITEM *ma_27[] = {
    &mi_3162_21,
    &mi_3161_22,
    &mi_3163_23,
    &mi_3164_24,
    &mi_3165_25,
    &mi_3166_26,
  };
  OVSELIST &ml_28 = mdList(ma_27);
  // Number 3160 occurs again in the row that attaches image files from the Image pulldown. The two
  // rows open different lists, six entries here and three there, so the number does not identify a
  // list; the link does.
  OVSELITEM &ms_29 = mdItem({0, 3160, (ULN64)(uintptr_t)&ml_28, 1, 0, OVSEL_SUBMENU, 0, (char *)"Attach  to  Quarn disk-list", (char *)"Attach  to  Quarn disk-list \xAF""", nullptr});
  // Detaching has its own kind, QRN_MK_DISKS_ATTACHED, and so is filled differently from the rows
  // that use QRN_MK_DISKS. The base 5600 gives its entries codes from 5700 on.
  OVSELITEM &mb_5600_30 = mdItem({5600, 0, 0, 0, 0, OVSEL_SUBMENU, 0, (char *)"Detach from Quarn disk-list", (char *)"Detach from Quarn disk-list  ", nullptr});
  // Code 3507 also appears in the Display pulldown, there labelled "Partitionable Media". Search
  // for the code and not for the label when you need all the places that lead to an action.
  OVSELITEM &mi_3507_31 = mdItem({3507, 0, 0, 1, 0, 0, 0, (char *)"Display the Quarn disk-list", (char *)"Display the Quarn disk-list  ", nullptr});
  OVSELITEM *ma_32[] = {
    &mi_3159_20,
    &qrnMenuSeparator,
    &ms_29,
    &mb_5600_30,
    &mi_3507_31,
  };
  OVSELIST &ml_33 = mdList(ma_32);
  // The deepest nesting of the File menu runs through this row: File, then these disk operations,
  // then the attach list, then a single image type. Each level is just a link in a row, so nothing
  // here limits the depth; the order of building does the work, with ml_28 made before ms_29 and
  // ms_29 before ml_33.
  OVSELITEM &ms_34 = mdItem({0, 3152, (ULN64)(uintptr_t)&ml_33, 1, 0, OVSEL_SUBMENU, 0, (char *)"Attach/Detach/Display disks", (char *)"Attach/Detach/Display disks   \xAF""", nullptr});
  OVSELITEM &mi_3171_35 = mdItem({3171, 0, 0, 9, 0, 0, 0, (char *)"Display Volume information", (char *)"Display Volume information ", nullptr});
  OVSELITEM &mi_3172_36 = mdItem({3172, 0, 0, 9, 0, 0, 0, (char *)"Display OS device/disk info", (char *)"Display OS device/disk info", nullptr});
#if defined(__APPLE__)
  // Compiled for macOS alone, like its entry in ma_40. The two guards belong together: with the
  // record left out and the array entry kept, the name would be unknown on the other platforms and
  // the build would stop.
  OVSELITEM &mi_3173_37 = mdItem({3173, 0, 0, 13, 0, 0, 0, (char *)"Display macOS SIP status", (char *)"Display macOS SIP status   ", nullptr});
#endif
#if !defined(_WIN32)
  // A platform-dependent row with a base code has three guarded places: the record, its entry in
  // the array and its line in the runTime table at the end of mdBuild. Missing the third one still
  // compiles and yields a submenu row whose link stays 0 after the table has been worked through.
  OVSELITEM &mb_6050_38 = mdItem({6050, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Unmount volumes from a disk", (char *)"Unmount volumes from a disk", nullptr});
#endif
#if !defined(_WIN32)
  // The counterpart of the unmount row above, on the next base. The bases are 30 apart, so codes
  // 6150 to 6179 belong to unmounting and 6180 is the first one for mounting again; a longer disk
  // list for 6050 would run into the opposite action.
  OVSELITEM &mb_6080_39 = mdItem({6080, 0, 0, 3, 0, OVSEL_SUBMENU, 0, (char *)"reMount volumes for  a disk", (char *)"reMount volumes for  a disk", nullptr});
#endif
  // The length depends on the platform: 6 entries on macOS, 5 on Linux and 3 on Windows, separator
  // included. As mdList reads the length from the array type, no count has to be kept in step with
  // the guards.
  OVSELITEM *ma_40[] = {
    &mi_3171_35,
    &mi_3172_36,
#if defined(__APPLE__)
    &mi_3173_37,
#endif
    &qrnMenuSeparator,
#if !defined(_WIN32)
    &mb_6050_38,
#endif
#if !defined(_WIN32)
    &mb_6080_39,
#endif
  };
  OVSELIST &ml_41 = mdList(ma_40);
  OVSELITEM &ms_42 = mdItem({0, 3170, (ULN64)(uintptr_t)&ml_41, 1, 0, OVSEL_SUBMENU, 0, (char *)"Device and Volume management", (char *)"Device and Volume management  \xAF""", nullptr});
  // Filled from QRN_MK_BMGR, as is the default-boot row 23000 in the LVM submenu of Mode=FDISK.
  // Both list the same kind of entries, and the base decides between booting one now, from 22100
  // on, and making it the default, from 23100 on.
  OVSELITEM &mb_22000_43 = mdItem({22000, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Boot using IBM Bootmanager", (char *)"Boot using IBM Bootmanager     ", nullptr});
  OVSELITEM &mi_3192_44 = mdItem({3192, 0, 0, 17, 0, 0, 0, (char *)"Boot the system Now", (char *)"Boot the system Now            ", nullptr});
  OVSELITEM &mi_3199_45 = mdItem({3199, 0, 0, 2, 0, 0, 0, (char *)"Exit                        c-Q", (char *)"Exit                        c-Q", nullptr});
  // Top level of the File pulldown with 19 entries, five of them separators. Plain rows, rows with
  // a built list and rows with a base code mix freely, since all of them are OVSELITEM records;
  // the flag and the link make the difference and not the position.
  OVSELITEM *ma_46[] = {
    &mi_3570_1,
    &mi_3582_2,
    &mi_3584_3,
    &qrnMenuSeparator,
    &mi_3110_4,
    &mi_3113_5,
    &qrnMenuSeparator,
    &ms_16,
    &qrnMenuSeparator,
    &mi_3115_17,
    &mi_3185_18,
    &mi_3183_19,
    &qrnMenuSeparator,
    &ms_34,
    &ms_42,
    &qrnMenuSeparator,
    &mb_22000_43,
    &mi_3192_44,
    &mi_3199_45,
  };
  OVSELIST &ml_47 = mdList(ma_46);
  // The letter matches the title, and the eight letters of a bar (f, e, m, a, i, d, s, h) differ
  // from each other. The help line is laid out for 80 columns: the bracketed part with the blanks
  // behind it fills 54 and the fixed ending "Enter=menu Esc=commandline" the other 26. When you
  // reword the bracket, adjust the blanks so the ending stays in place.
  OVPULLDOWN &qrnPdExpert_file = mdPulldown({3010, 1, 'f', (char *)"Menu: [File operations and open disk/partitions]      Enter=menu Esc=commandline", (char *)" File ", &ml_47});
  // Both variants use code 3278 for the switch; the Basic row says "switch to Expert mode". The
  // target is thus in the text alone, and whatever handles the code has to find out for itself
  // which variant is showing.
  OVSELITEM &mi_3278_48 = mdItem({3278, 0, 0, 0, 0, 0, 0, (char *)"UI, switch to Basic mode   a-3", (char *)"UI, switch to Basic mode   a-3", nullptr});
  OVSELITEM &mi_3210_49 = mdItem({3210, 0, 0, 6, 0, 0, 0, (char *)"Edit Partition tables  ...", (char *)"Edit Partition tables  ...    ", nullptr});
  // LVM editing is reachable by three rows with code 3220: this one, one in the LVM submenu of
  // Mode=FDISK and one in the Basic Edit pulldown. This text and the Basic one are 30 wide, the
  // one in the submenu 26, because each is padded for its own list.
  OVSELITEM &mi_3220_50 = mdItem({3220, 0, 0, 6, 0, 0, 0, (char *)"Edit LVM information   ...", (char *)"Edit LVM information   ...    ", nullptr});
  OVSELITEM &mi_3222_51 = mdItem({3222, 0, 0, 9, 0, 0, 0, (char *)"File in Binary editor", (char *)"File in Binary editor         ", nullptr});
  OVSELITEM &mi_3223_52 = mdItem({3223, 0, 0, 9, 0, 0, 0, (char *)"Sector, Automatic view    a-F2", (char *)"Sector, Automatic view    a-F2", nullptr});
  OVSELITEM &mi_3224_53 = mdItem({3224, 0, 0, 9, 0, 0, 0, (char *)"Sector, HEX/ASCII           F2", (char *)"Sector, HEX/ASCII           F2", nullptr});
  OVSELITEM &mi_3227_54 = mdItem({3227, 0, 0, 9, 0, 0, 0, (char *)"Sector, HEX 16x32     a_T/c-F2", (char *)"Sector, HEX 16x32     a_T/c-F2", nullptr});
  OVSELITEM &mi_3225_55 = mdItem({3225, 0, 0, 9, 0, 0, 0, (char *)"Sector, Disassembler   ...", (char *)"Sector, Disassembler   ...    ", nullptr});
  OVSELITEM &mi_3226_56 = mdItem({3226, 0, 0, 9, 0, 0, 0, (char *)"Sector, Text/Strings   ...", (char *)"Sector, Text/Strings   ...    ", nullptr});
  // Three codes for one operation, one per notation of the string: 3230 for HEX, 3231 for ASCII
  // and 3232 for UNICODE. The notation is passed on by nothing but the code, so a swapped code
  // would have the typed text read in the wrong notation.
  OVSELITEM &mi_3230_57 = mdItem({3230, 0, 0, 11, 0, 0, 0, (char *)"Sector in HEX       ...", (char *)"Sector in HEX       ...", nullptr});
  OVSELITEM &mi_3231_58 = mdItem({3231, 0, 0, 11, 0, 0, 0, (char *)"Sector in ASCII     ...", (char *)"Sector in ASCII     ...", nullptr});
  OVSELITEM &mi_3232_59 = mdItem({3232, 0, 0, 11, 0, 0, 0, (char *)"Sector in UNICODE   ...", (char *)"Sector in UNICODE   ...", nullptr});
  OVSELITEM *ma_60[] = {
    &mi_3230_57,
    &mi_3231_58,
    &mi_3232_59,
  };
  OVSELIST &ml_61 = mdList(ma_60);
  OVSELITEM &ms_62 = mdItem({0, 3228, (ULN64)(uintptr_t)&ml_61, 0, 0, OVSEL_SUBMENU, 0, (char *)"Sector, String replacement", (char *)"Sector, String replacement   \xAF""", nullptr});
  OVSELITEM &mi_3248_63 = mdItem({3248, 0, 0, 1, 0, 0, 0, (char *)"Search in sector data  ... a-S", (char *)"Search in sector data  ... a-S", nullptr});
  OVSELITEM &mi_3249_64 = mdItem({3249, 0, 0, 1, 0, 0, 0, (char *)"Repeat sector search   ... a-R", (char *)"Repeat sector search   ... a-R", nullptr});
  OVSELITEM &mi_3246_65 = mdItem({3246, 0, 0, 17, 0, 0, 0, (char *)"Search for 0x00 EMPTY sectors", (char *)"Search for 0x00 EMPTY sectors ", nullptr});
  OVSELITEM &mi_3247_66 = mdItem({3247, 0, 0, 17, 0, 0, 0, (char *)"Search for 0xFE BAD   sectors", (char *)"Search for 0xFE BAD   sectors ", nullptr});
  OVSELITEM &mi_3236_67 = mdItem({3236, 0, 0, 8, 0, 0, 0, (char *)"Search Output text     ...  F7", (char *)"Search Output text     ...  F7", nullptr});
  OVSELITEM &mi_3237_68 = mdItem({3237, 0, 0, 1, 0, 0, 0, (char *)"Grep   Output text     ...  F7", (char *)"Grep   Output text     ...  F7", nullptr});
  OVSELITEM &mi_3238_69 = mdItem({3238, 0, 0, 1, 0, 0, 0, (char *)"List all executed commands", (char *)"List all executed commands    ", nullptr});
  // Separators split the list by what is searched: sectors for a given content, sectors of a fixed
  // pattern, the text output, and the command history. The separator is just another pointer here,
  // so a group can be moved without any other bookkeeping.
  OVSELITEM *ma_70[] = {
    &mi_3248_63,
    &mi_3249_64,
    &qrnMenuSeparator,
    &mi_3246_65,
    &mi_3247_66,
    &qrnMenuSeparator,
    &mi_3236_67,
    &mi_3237_68,
    &qrnMenuSeparator,
    &mi_3238_69,
  };
  OVSELIST &ml_71 = mdList(ma_70);
  OVSELITEM &ms_72 = mdItem({0, 3235, (ULN64)(uintptr_t)&ml_71, 0, 0, OVSEL_SUBMENU, 0, (char *)"Search sectors and output", (char *)"Search sectors and output    \xAF""", nullptr});
  // First of 14 rows that force a mode, the same number as there are mode pulldowns. The codes run
  // from 3251 to 3264, but neither they nor the rows stand in the order of the mode arrays at the
  // end of mdBuild, so a position here is no index into expertModes or basicModes.
  OVSELITEM &mi_3251_73 = mdItem({3251, 0, 0, 2, 0, 0, 0, (char *)"FDISK + LVM disk level Mode", (char *)"FDISK + LVM disk level Mode", nullptr});
  OVSELITEM &mi_3256_74 = mdItem({3256, 0, 0, 1, 0, 0, 0, (char *)"EXTn   Linux std/journld FS", (char *)"EXTn   Linux std/journld FS", nullptr});
  OVSELITEM &mi_3254_75 = mdItem({3254, 0, 0, 1, 0, 0, 0, (char *)"FAT12, FAT16 or FAT32    FS", (char *)"FAT12, FAT16 or FAT32    FS", nullptr});
  OVSELITEM &mi_3259_76 = mdItem({3259, 0, 0, 8, 0, 0, 0, (char *)"HFS+,  macOS journaled   FS", (char *)"HFS+,  macOS journaled   FS", nullptr});
  OVSELITEM &mi_3264_77 = mdItem({3264, 0, 0, 1, 0, 0, 0, (char *)"APFS,  APFS Container    FS", (char *)"APFS,  APFS Container    FS", nullptr});
  OVSELITEM &mi_3263_78 = mdItem({3263, 0, 0, 0, 0, 0, 0, (char *)"EFAT,  huge SD/removable FS", (char *)"EFAT,  huge SD/removable FS", nullptr});
  OVSELITEM &mi_3252_79 = mdItem({3252, 0, 0, 1, 0, 0, 0, (char *)"HPFS,  OS/2 std native   FS", (char *)"HPFS,  OS/2 std native   FS", nullptr});
  OVSELITEM &mi_3255_80 = mdItem({3255, 0, 0, 1, 0, 0, 0, (char *)"JFS,   OS/2 journaled    FS", (char *)"JFS,   OS/2 journaled    FS", nullptr});
  OVSELITEM &mi_3262_81 = mdItem({3262, 0, 0, 0, 0, 0, 0, (char *)"DUMPFS OS/2 crash-dump   FS", (char *)"DUMPFS OS/2 crash-dump   FS", nullptr});
  OVSELITEM &mi_3253_82 = mdItem({3253, 0, 0, 1, 0, 0, 0, (char *)"NTFS,  Win-NT/XP/7/8/10  FS", (char *)"NTFS,  Win-NT/XP/7/8/10  FS", nullptr});
  OVSELITEM &mi_3257_83 = mdItem({3257, 0, 0, 1, 0, 0, 0, (char *)"Reiser Linux journaled   FS", (char *)"Reiser Linux journaled   FS", nullptr});
  OVSELITEM &mi_3258_84 = mdItem({3258, 0, 0, 1, 0, 0, 0, (char *)"XFS,   Linux journaled   FS", (char *)"XFS,   Linux journaled   FS", nullptr});
  OVSELITEM &mi_3260_85 = mdItem({3260, 0, 0, 1, 0, 0, 0, (char *)"Swap   Linux SWAP space", (char *)"Swap   Linux SWAP space    ", nullptr});
  OVSELITEM &mi_3261_86 = mdItem({3261, 0, 0, 1, 0, 0, 0, (char *)"Auxiliary mode unknown   FS", (char *)"Auxiliary mode unknown   FS", nullptr});
  // FDISK stands alone at the top and the auxiliary mode alone at the bottom, as neither stands
  // for one particular filesystem. A new mode needs more than a row here: a pulldown in each
  // variant and a place in both mode arrays belong to it as well.
  OVSELITEM *ma_87[] = {
    &mi_3251_73,
    &qrnMenuSeparator,
    &mi_3256_74,
    &mi_3254_75,
    &mi_3259_76,
    &mi_3264_77,
    &mi_3263_78,
    &mi_3252_79,
    &mi_3255_80,
    &mi_3262_81,
    &mi_3253_82,
    &mi_3257_83,
    &mi_3258_84,
    &mi_3260_85,
    &qrnMenuSeparator,
    &mi_3261_86,
  };
  OVSELIST &ml_88 = mdList(ma_87);
  OVSELITEM &ms_89 = mdItem({0, 3250, (ULN64)(uintptr_t)&ml_88, 17, 0, OVSEL_SUBMENU, 0, (char *)"Force operation Mode=xxx", (char *)"Force operation Mode=xxx     \xAF""", nullptr});
  // Entries for palettes get codes from 7100 on and those for colour schemes from 7400 on, because
  // the next base is 7300. That leaves 300 codes for the palettes. Both lists come from kinds of
  // their own, which have nothing to do with disks.
  OVSELITEM &mb_7000_90 = mdItem({7000, 0, 0, 0, 0, OVSEL_SUBMENU, 0, (char *)"Select #colors, Palette", (char *)"Select #colors, Palette     ", nullptr});
  OVSELITEM &mb_7300_91 = mdItem({7300, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Select window color Scheme", (char *)"Select window color Scheme  ", nullptr});
  OVSELITEM &mi_3281_92 = mdItem({3281, 0, 0, 1, 0, 0, 0, (char *)"Inverted output-screen", (char *)"Inverted output-screen      ", nullptr});
  OVSELITEM &mi_3282_93 = mdItem({3282, 0, 0, 8, 0, 0, 0, (char *)"Bright Foreground-text", (char *)"Bright Foreground-text      ", nullptr});
  OVSELITEM &mi_3283_94 = mdItem({3283, 0, 0, 1, 0, 0, 0, (char *)"Blue/Brown background", (char *)"Blue/Brown background       ", nullptr});
  OVSELITEM &mi_3284_95 = mdItem({3284, 0, 0, 5, 0, 0, 0, (char *)"Use 7-bit ASCII only", (char *)"Use 7-bit ASCII only        ", nullptr});
  OVSELITEM &mi_3285_96 = mdItem({3285, 0, 0, 1, 0, 0, 0, (char *)"ANSI colored texts", (char *)"ANSI colored texts          ", nullptr});
  OVSELITEM &mi_3286_97 = mdItem({3286, 0, 0, 8, 0, 0, 0, (char *)"Status Prompt after each CMD", (char *)"Status Prompt after each CMD", nullptr});
  OVSELITEM &mi_3287_98 = mdItem({3287, 0, 0, 11, 0, 0, 0, (char *)"Automatic Menu Dropdown", (char *)"Automatic Menu Dropdown     ", nullptr});
  OVSELITEM &mi_3288_99 = mdItem({3288, 0, 0, 1, 0, 0, 0, (char *)"Delayed (auto) Dropdown", (char *)"Delayed (auto) Dropdown     ", nullptr});
  OVSELITEM &mi_3289_100 = mdItem({3289, 0, 0, 1, 0, 0, 0, (char *)"Right moves to next Dropdown", (char *)"Right moves to next Dropdown", nullptr});
  OVSELITEM &mi_3290_101 = mdItem({3290, 0, 0, 14, 0, 0, 0, (char *)"Adapt to new Window-size", (char *)"Adapt to new Window-size    ", nullptr});
  OVSELITEM &mi_3291_102 = mdItem({3291, 0, 0, 11, 0, 0, 0, (char *)"Change to Non-windowed UI", (char *)"Change to Non-windowed UI   ", nullptr});
#if defined(__linux__)
  // Made on Linux alone, with the same guard around its entry in ma_107. The text is already
  // padded to the 28 columns of the list, so the other rows need no change on platforms where this
  // one is missing.
  OVSELITEM &mi_3295_103 = mdItem({3295, 0, 0, 0, 0, 0, 0, (char *)"Use X selection CLIPBOARD", (char *)"Use X selection CLIPBOARD   ", nullptr});
#endif
  OVSELITEM &mi_3297_104 = mdItem({3297, 0, 0, 0, 0, 0, 0, (char *)"UI cycle colorscheme/lines", (char *)"UI cycle colorscheme/lines  ", nullptr});
  OVSELITEM &mi_3296_105 = mdItem({3296, 0, 0, 0, 0, 0, 0, (char *)"UI test, Color, Char, Box", (char *)"UI test, Color, Char, Box   ", nullptr});
  OVSELITEM &mi_3298_106 = mdItem({3298, 0, 0, 0, 0, 0, 0, (char *)"UI test, Keyboard + Mouse", (char *)"UI test, Keyboard + Mouse   ", nullptr});
  // 23 entries on Linux and 22 elsewhere, since the row for the X selection drops out. The
  // separator that follows it stays in both cases and still divides the window settings from the
  // three test rows.
  OVSELITEM *ma_107[] = {
    &mb_7000_90,
    &mb_7300_91,
    &qrnMenuSeparator,
    &mi_3281_92,
    &mi_3282_93,
    &mi_3283_94,
    &qrnMenuSeparator,
    &mi_3284_95,
    &mi_3285_96,
    &qrnMenuSeparator,
    &mi_3286_97,
    &qrnMenuSeparator,
    &mi_3287_98,
    &mi_3288_99,
    &mi_3289_100,
    &qrnMenuSeparator,
    &mi_3290_101,
    &mi_3291_102,
#if defined(__linux__)
    &mi_3295_103,
#endif
    &qrnMenuSeparator,
    &mi_3297_104,
    &mi_3296_105,
    &mi_3298_106,
  };
  OVSELIST &ml_108 = mdList(ma_107);
  // This row leads to the settings of the interface and the one for "Settings/Properties, Quarn"
  // to those of the program. They are separate lists, ml_108 and ml_119, so an option has one
  // place; the group of its code says little, as 3279 and 3280 are neighbours.
  OVSELITEM &ms_109 = mdItem({0, 3280, (ULN64)(uintptr_t)&ml_108, 22, 0, OVSEL_SUBMENU, 0, (char *)"Settings/Properties, UI", (char *)"Settings/Properties, UI      \xAF""", nullptr});
  // The batch and read-only options also stand directly in the Basic Edit pulldown. Those are
  // separate records, padded to 30 columns where these have 28, so a mark set in one record to
  // show that the option is on does not appear in the other.
  OVSELITEM &mi_3101_110 = mdItem({3101, 0, 0, 0, 0, 0, 0, (char *)"Set Batch, no confirmations", (char *)"Set Batch, no confirmations ", nullptr});
  OVSELITEM &mi_3102_111 = mdItem({3102, 0, 0, 0, 0, 0, 0, (char *)"Set Read-Only, no writes", (char *)"Set Read-Only, no writes    ", nullptr});
  OVSELITEM &mi_3106_112 = mdItem({3106, 0, 0, 0, 0, 0, 0, (char *)"Ignore any (R/W) errors", (char *)"Ignore any (R/W) errors     ", nullptr});
  OVSELITEM &mi_3104_113 = mdItem({3104, 0, 0, 1, 0, 0, 0, (char *)"Auto GPT partition handling", (char *)"Auto GPT partition handling ", nullptr});
  OVSELITEM &mi_3103_114 = mdItem({3103, 0, 0, 5, 0, 0, 0, (char *)"Set Geometry contents based", (char *)"Set Geometry contents based ", nullptr});
  OVSELITEM &mi_3107_115 = mdItem({3107, 0, 0, 7, 0, 0, 0, (char *)"Incl. Floppies in vol. lists", (char *)"Incl. Floppies in vol. lists", nullptr});
  OVSELITEM &mi_3108_116 = mdItem({3108, 0, 0, 19, 0, 0, 0, (char *)"Automatic logfile Numbering", (char *)"Automatic logfile Numbering ", nullptr});
  OVSELITEM &mi_3109_117 = mdItem({3109, 0, 0, 5, 0, 0, 0, (char *)"Show type 0x00 as Partition", (char *)"Show type 0x00 as Partition ", nullptr});
  // The rows do not follow their codes: 3106 comes before 3104 and 3104 before 3103. A code stands
  // for an action and the position is layout only, so rows can be reordered here without touching
  // what handles the codes.
  OVSELITEM *ma_118[] = {
    &mi_3101_110,
    &mi_3102_111,
    &mi_3106_112,
    &mi_3104_113,
    &mi_3103_114,
    &mi_3107_115,
    &mi_3108_116,
    &mi_3109_117,
  };
  OVSELIST &ml_119 = mdList(ma_118);
  OVSELITEM &ms_120 = mdItem({0, 3279, (ULN64)(uintptr_t)&ml_119, 1, 0, OVSEL_SUBMENU, 0, (char *)"Settings/Properties, Quarn", (char *)"Settings/Properties, Quarn   \xAF""", nullptr});
  // The expert Edit pulldown keeps its rarer functions in five submenus, so its top level stays at
  // 19 entries. The Basic one, ma_782, has just four working rows and no submenu.
  OVSELITEM *ma_121[] = {
    &mi_3278_48,
    &qrnMenuSeparator,
    &mi_3210_49,
    &mi_3220_50,
    &qrnMenuSeparator,
    &mi_3222_51,
    &mi_3223_52,
    &mi_3224_53,
    &mi_3227_54,
    &mi_3225_55,
    &mi_3226_56,
    &ms_62,
    &qrnMenuSeparator,
    &ms_72,
    &qrnMenuSeparator,
    &ms_89,
    &qrnMenuSeparator,
    &ms_109,
    &ms_120,
  };
  OVSELIST &ml_122 = mdList(ma_121);
  OVPULLDOWN &qrnPdExpert_edit = mdPulldown({3010, 1, 'e', (char *)"Menu: [Edit partition-tables, LVM info, sectors]      Enter=menu Esc=commandline", (char *)" Edit ", &ml_122});
  OVSELITEM &mi_4431_123 = mdItem({4431, 0, 0, 1, 0, 0, 0, (char *)"Open partition, Browse    s-F9", (char *)"Open partition, Browse    s-F9", nullptr});
  // Code 4432 is one of the most repeated ones: it stands here, in the Basic Actions pulldown and
  // in the file submenus of the EXTn, FAT, HPFS, JFS, NTFS and EFAT modes. The label and the 30
  // columns are the same in all of them, yet each place has its own record.
  OVSELITEM &mi_4432_124 = mdItem({4432, 0, 0, 1, 0, 0, 0, (char *)"Browse FS, directory/files  F9", (char *)"Browse FS, directory/files  F9", nullptr});
  OVSELITEM &mi_3331_125 = mdItem({3331, 0, 0, 0, 0, 0, 0, (char *)"Bad-sector scan, read only", (char *)"Bad-sector scan, read only    ", nullptr});
  OVSELITEM &mi_3332_126 = mdItem({3332, 0, 0, 0, 0, 0, 0, (char *)"Full read/write/verify Scan", (char *)"Full read/write/verify Scan   ", nullptr});
  // The erase rows work on different targets: the sector at hand, the opened object, a freespace
  // area picked from a list, the sectors in the sector list, and the unused space within a
  // filesystem. The labels are close to each other, so check the code when you move one; 3381 and
  // 3382 differ by a single digit.
  OVSELITEM &mi_3381_127 = mdItem({3381, 0, 0, 14, 0, 0, 0, (char *)"Erase, wipe 'This' sector(s)", (char *)"Erase, wipe 'This' sector(s)", nullptr});
  OVSELITEM &mi_3382_128 = mdItem({3382, 0, 0, 1, 0, 0, 0, (char *)"Erase, wipe current object", (char *)"Erase, wipe current object  ", nullptr});
  OVSELITEM &mi_3383_129 = mdItem({3383, 0, 0, 1, 0, 0, 0, (char *)"SECURE wipe current object", (char *)"SECURE wipe current object  ", nullptr});
  // The freespace areas to wipe have a kind of their own, QRN_MK_FREE_WIPE, used by no other row.
  // The rows that create, copy or move use QRN_MK_FREE_CREATE or QRN_MK_FREE_MOVE, so this submenu
  // can be filled by a different rule from theirs.
  OVSELITEM &mb_24000_130 = mdItem({24000, 0, 0, 13, 0, OVSEL_SUBMENU, 0, (char *)"Erase, wipe Freespace-area", (char *)"Erase, wipe Freespace-area  ", nullptr});
  // The same action returns in the submenu of the sector list, where it belongs just as well.
  // There the text has five blanks at the end and here four, because that list is 29 columns wide
  // and this one 28.
  OVSELITEM &mi_3888_131 = mdItem({3888, 0, 0, 1, 0, 0, 0, (char *)"Wipe all sectors in list", (char *)"Wipe all sectors in list    ", nullptr});
  OVSELITEM &mi_3384_132 = mdItem({3384, 0, 0, 1, 0, 0, 0, (char *)"Zero freespace in filesystem", (char *)"Zero freespace in filesystem", nullptr});
  OVSELITEM &mi_3386_133 = mdItem({3386, 0, 0, 0, 0, 0, 0, (char *)"SECUREWIPE freespace in FS", (char *)"SECUREWIPE freespace in FS  ", nullptr});
  OVSELITEM *ma_134[] = {
    &mi_3381_127,
    &mi_3382_128,
    &mi_3383_129,
    &qrnMenuSeparator,
    &mb_24000_130,
    &qrnMenuSeparator,
    &mi_3888_131,
    &qrnMenuSeparator,
    &mi_3384_132,
    &mi_3386_133,
  };
  OVSELIST &ml_135 = mdList(ma_134);
  OVSELITEM &ms_136 = mdItem({0, 3380, (ULN64)(uintptr_t)&ml_135, 1, 0, OVSEL_SUBMENU, 0, (char *)"Erase, wipe selected areas", (char *)"Erase, wipe selected areas   \xAF""", nullptr});
  // The row doesn't mention formatting; that is told by its parent, "Format with FAT filesystem".
  // In the Basic menu the same base 34000 hangs directly in the Actions pulldown and is therefore
  // labelled "Format partition as FAT(32)". An entry with a code from 34100 on means the same in
  // both.
  OVSELITEM &mb_34000_137 = mdItem({34000, 0, 0, 3, 0, OVSEL_SUBMENU, 0, (char *)"A Partition to be selected", (char *)"A Partition to be selected   ", nullptr});
  OVSELITEM &mi_3847_138 = mdItem({3847, 0, 0, 1, 0, 0, 0, (char *)"Currently opened object   ...", (char *)"Currently opened object   ...", nullptr});
  OVSELITEM &mi_3848_139 = mdItem({3848, 0, 0, 10, 0, 0, 0, (char *)"Current, OS2LDR.SEK Bootable", (char *)"Current, OS2LDR.SEK Bootable ", nullptr});
  OVSELITEM *ma_140[] = {
    &mb_34000_137,
    &mi_3847_138,
    &qrnMenuSeparator,
    &mi_3848_139,
  };
  OVSELIST &ml_141 = mdList(ma_140);
  OVSELITEM &ms_142 = mdItem({0, 3845, (ULN64)(uintptr_t)&ml_141, 1, 0, OVSEL_SUBMENU, 0, (char *)"Format with FAT filesystem", (char *)"Format with FAT filesystem   \xAF""", nullptr});
  // The three resize rows end up in ml_147, which the Basic Actions pulldown opens as well through
  // ms_790. A row added here for the expert therefore shows up in the Basic menu too.
  OVSELITEM &mi_3321_143 = mdItem({3321, 0, 0, 1, 0, 0, 0, (char *)"Resize, make partition smaller", (char *)"Resize, make partition smaller", nullptr});
  OVSELITEM &mi_3322_144 = mdItem({3322, 0, 0, 2, 0, 0, 0, (char *)"Expand, make partition larger", (char *)"Expand, make partition larger ", nullptr});
  OVSELITEM &mi_3323_145 = mdItem({3323, 0, 0, 1, 0, 0, 0, (char *)"Adjust FS to partition size", (char *)"Adjust FS to partition size   ", nullptr});
  OVSELITEM *ma_146[] = {
    &mi_3321_143,
    &mi_3322_144,
    &mi_3323_145,
  };
  OVSELIST &ml_147 = mdList(ma_146);
  OVSELITEM &ms_148 = mdItem({0, 3320, (ULN64)(uintptr_t)&ml_147, 0, 0, OVSEL_SUBMENU, 0, (char *)"Resize partition and FS", (char *)"Resize partition and FS      \xAF""", nullptr});
  // Copying takes its areas from QRN_MK_FREE_CREATE and moving, the next row, from
  // QRN_MK_FREE_MOVE. The labels look alike, but the kinds are not interchangeable: Bootmanager
  // Install shares the one for moving, and "Create new partition" the one for copying.
  OVSELITEM &mb_26000_149 = mdItem({26000, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Copy Part to freespace area", (char *)"Copy Part to freespace area  ", nullptr});
  OVSELITEM &mb_25000_150 = mdItem({25000, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Move Part to freespace area", (char *)"Move Part to freespace area  ", nullptr});
  // The two rows for shifting a partition within its freespace have fixed codes and no submenu, so
  // there is no area to choose. That's why they stand below the separator, apart from the two rows
  // which list areas.
  OVSELITEM &mi_3325_151 = mdItem({3325, 0, 0, 14, 0, 0, 0, (char *)"Move towards END of freespace", (char *)"Move towards END of freespace", nullptr});
  OVSELITEM &mi_3326_152 = mdItem({3326, 0, 0, 14, 0, 0, 0, (char *)"Move towards BEGIN freespace", (char *)"Move towards BEGIN freespace ", nullptr});
  OVSELITEM *ma_153[] = {
    &mb_26000_149,
    &mb_25000_150,
    &qrnMenuSeparator,
    &mi_3325_151,
    &mi_3326_152,
  };
  OVSELIST &ml_154 = mdList(ma_153);
  OVSELITEM &ms_155 = mdItem({0, 3312, (ULN64)(uintptr_t)&ml_154, 1, 0, OVSEL_SUBMENU, 0, (char *)"Move or Copy a partition", (char *)"Move or Copy a partition     \xAF""", nullptr});
  // The codes fall into two groups. 3339 to 3342 name both source and destination type in the
  // label, and 3345 to 3347 write to the current object. The separator in ma_163 marks this
  // border.
  OVSELITEM &mi_3339_156 = mdItem({3339, 0, 0, 1, 0, 0, 0, (char *)"Disk, skip BAD-SECTORS ...", (char *)"Disk, skip BAD-SECTORS ... ", nullptr});
  OVSELITEM &mi_3340_157 = mdItem({3340, 0, 0, 1, 0, 0, 0, (char *)"Disk to Disk,  regular ...", (char *)"Disk to Disk,  regular ... ", nullptr});
  OVSELITEM &mi_3341_158 = mdItem({3341, 0, 0, 1, 0, 0, 0, (char *)"Partition to Partition ...", (char *)"Partition to Partition ... ", nullptr});
  // Both forms of the padded text are 27 columns wide, "Device    to Device    ... " as well as
  // "Volume    to Volume    ... ", so the three dots line up with the rows above on every
  // platform. Row 3347 below follows the same pattern.
  OVSELITEM &mi_3342_159 = mdItem({3342, 0, 0, 1, 0, 0, 0, (char *)"Device    to Device    ...", (char *)QRN_WINFORM("Device    to Device    ... ", "Volume    to Volume    ... "), nullptr});
  OVSELITEM &mi_3345_160 = mdItem({3345, 0, 0, 0, 0, 0, 0, (char *)"Disk      to Current object", (char *)"Disk      to Current object", nullptr});
  OVSELITEM &mi_3346_161 = mdItem({3346, 0, 0, 0, 0, 0, 0, (char *)"Partition to Current object", (char *)"Partition to Current object", nullptr});
  OVSELITEM &mi_3347_162 = mdItem({3347, 0, 0, 14, 0, 0, 0, (char *)"Device    to Current object", (char *)QRN_WINFORM("Device    to Current object", "Volume    to Current object"), nullptr});
  OVSELITEM *ma_163[] = {
    &mi_3339_156,
    &mi_3340_157,
    &mi_3341_158,
    &mi_3342_159,
    &qrnMenuSeparator,
    &mi_3345_160,
    &mi_3346_161,
    &mi_3347_162,
  };
  OVSELIST &ml_164 = mdList(ma_163);
  OVSELITEM &ms_165 = mdItem({0, 3310, (ULN64)(uintptr_t)&ml_164, 1, 0, OVSEL_SUBMENU, 0, (char *)"Clone or Compare objects", (char *)"Clone or Compare objects     \xAF""", nullptr});
  OVSELITEM &mi_3881_166 = mdItem({3881, 0, 0, 1, 0, 0, 0, (char *)"Export sector-list       ...", (char *)"Export sector-list       ... ", nullptr});
  OVSELITEM &mi_3882_167 = mdItem({3882, 0, 0, 1, 0, 0, 0, (char *)"Import sector-list       ...", (char *)"Import sector-list       ... ", nullptr});
  OVSELITEM &mi_3883_168 = mdItem({3883, 0, 0, 1, 0, 0, 0, (char *)"Show sectornumbers only", (char *)"Show sectornumbers only      ", nullptr});
  OVSELITEM &mi_3884_169 = mdItem({3884, 0, 0, 1, 0, 0, 0, (char *)"Compact show list, numeric", (char *)"Compact show list, numeric   ", nullptr});
  // The one code from another range in this submenu: browsing uses 4431 to 4434, and this is the
  // variant that starts from the sector list. It stands among the show rows because it is one more
  // way to look at that list.
  OVSELITEM &mi_4433_170 = mdItem({4433, 0, 0, 1, 0, 0, 0, (char *)"Browse dir/files from list", (char *)"Browse dir/files from list   ", nullptr});
  OVSELITEM &mi_3885_171 = mdItem({3885, 0, 0, 1, 0, 0, 0, (char *)"Verbose show list, contents", (char *)"Verbose show list, contents  ", nullptr});
  OVSELITEM &mi_3887_172 = mdItem({3887, 0, 0, 1, 0, 0, 0, (char *)"Allocation and SLT identify", (char *)"Allocation and SLT identify  ", nullptr});
  // Codes 3891 and 3892 are used again in the search submenu of Mode=FDISK, there as "Display List
  // of sectors" and "Display Sector Contents". The words differ because that list has just been
  // filled by a search; the action behind the code is one and the same.
  OVSELITEM &mi_3891_173 = mdItem({3891, 0, 0, 1, 0, 0, 0, (char *)"FS-mode aware list 1-liners", (char *)"FS-mode aware list 1-liners  ", nullptr});
  OVSELITEM &mi_3892_174 = mdItem({3892, 0, 0, 0, 0, 0, 0, (char *)"FS-mode aware list contents", (char *)"FS-mode aware list contents  ", nullptr});
  OVSELITEM &mi_3889_175 = mdItem({3889, 0, 0, 1, 0, 0, 0, (char *)"Recover files from list   ...", (char *)"Recover files from list   ...", nullptr});
  OVSELITEM &mi_3888_176 = mdItem({3888, 0, 0, 1, 0, 0, 0, (char *)"Wipe all sectors in list", (char *)"Wipe all sectors in list     ", nullptr});
  OVSELITEM &mi_3893_177 = mdItem({3893, 0, 0, 0, 0, 0, 0, (char *)"SLT errors to sector-list", (char *)"SLT errors to sector-list    ", nullptr});
  // The single sector list is the subject of all these rows: exporting and importing it, showing
  // it, recovering from it, wiping what it names, and filling it from SLT errors. The wipe row is
  // fenced in by a separator on either side, so it has no direct neighbour to be picked by
  // mistake.
  OVSELITEM *ma_178[] = {
    &mi_3881_166,
    &mi_3882_167,
    &qrnMenuSeparator,
    &mi_3883_168,
    &mi_3884_169,
    &mi_4433_170,
    &mi_3885_171,
    &mi_3887_172,
    &qrnMenuSeparator,
    &mi_3891_173,
    &mi_3892_174,
    &qrnMenuSeparator,
    &mi_3889_175,
    &qrnMenuSeparator,
    &mi_3888_176,
    &qrnMenuSeparator,
    &mi_3893_177,
  };
  OVSELIST &ml_179 = mdList(ma_178);
  OVSELITEM &ms_180 = mdItem({0, 3880, (ULN64)(uintptr_t)&ml_179, 17, 0, OVSEL_SUBMENU, 0, (char *)"File and sector List", (char *)"File and sector List         \xAF""", nullptr});
  // What can destroy data sits one level down in the submenus, apart from the read/write/verify
  // scan, which is a direct row. The Basic counterpart, ma_794, lifts some of these rows to the
  // top level, among them the wipe of the current object and the two clone rows.
  OVSELITEM *ma_181[] = {
    &mi_4431_123,
    &mi_4432_124,
    &qrnMenuSeparator,
    &mi_3331_125,
    &mi_3332_126,
    &qrnMenuSeparator,
    &ms_136,
    &ms_142,
    &qrnMenuSeparator,
    &ms_148,
    &qrnMenuSeparator,
    &ms_155,
    &ms_165,
    &qrnMenuSeparator,
    &ms_180,
  };
  OVSELIST &ml_182 = mdList(ma_181);
  OVPULLDOWN &qrnPdExpert_actions = mdPulldown({3010, 1, 'a', (char *)"Menu: [Actions like erasing, cloning and resizing]    Enter=menu Esc=commandline", (char *)" Actions ", &ml_182});
  OVSELITEM &mi_3151_183 = mdItem({3151, 0, 0, 1, 0, 0, 0, (char *)"Browse IMZ compressed image ...", (char *)"Browse IMZ compressed image ...", nullptr});
  OVSELITEM &mi_3145_184 = mdItem({3145, 0, 0, 1, 0, 0, 0, (char *)"Open (partition) imagefile  ...", (char *)"Open (partition) imagefile  ...", nullptr});
  // The codes for creating an image have partners for restoring one, 10 higher: 3357 and 3367 for
  // a disk, 3356 and 3366 for a partition, 3358 and 3368 for a diskette, 3359 and 3369 for the
  // current object. Keep the pairs together when a new source is added.
  OVSELITEM &mi_3357_185 = mdItem({3357, 0, 0, 8, 0, 0, 0, (char *)"from a Disk", (char *)"from a Disk              ", nullptr});
  OVSELITEM &mi_3356_186 = mdItem({3356, 0, 0, 8, 0, 0, 0, (char *)"from a Partition", (char *)"from a Partition         ", nullptr});
  OVSELITEM &mi_3358_187 = mdItem({3358, 0, 0, 8, 0, 0, 0, (char *)"from a Device (diskette)", (char *)QRN_WINFORM("from a Device (diskette) ", "from a Volume (diskette) "), nullptr});
  OVSELITEM &mi_3359_188 = mdItem({3359, 0, 0, 6, 0, 0, 0, (char *)"from Current object", (char *)"from Current object      ", nullptr});
  // These rows convert between two image files, in either direction. They have no partner among
  // the restore codes, since neither side is a disk, and so the separator keeps them apart from
  // the rows that read from one.
  OVSELITEM &mi_3361_189 = mdItem({3361, 0, 0, 1, 0, 0, 0, (char *)"IMZ from a  RAW imagefile", (char *)"IMZ from a  RAW imagefile", nullptr});
  OVSELITEM &mi_3362_190 = mdItem({3362, 0, 0, 1, 0, 0, 0, (char *)"RAW from an IMZ imagefile", (char *)"RAW from an IMZ imagefile", nullptr});
  OVSELITEM *ma_191[] = {
    &mi_3357_185,
    &mi_3356_186,
    &mi_3358_187,
    &qrnMenuSeparator,
    &mi_3359_188,
    &qrnMenuSeparator,
    &mi_3361_189,
    &mi_3362_190,
  };
  OVSELIST &ml_192 = mdList(ma_191);
  // The Basic menu has a row with the same number 3350 and the same label, but it opens its own
  // list ml_801 with just disk and partition. So a source added to ma_191 is seen by the expert
  // alone.
  OVSELITEM &ms_193 = mdItem({0, 3350, (ULN64)(uintptr_t)&ml_192, 1, 0, OVSEL_SUBMENU, 0, (char *)"Create new Imagefile(s)", (char *)"Create new Imagefile(s)       \xAF""", nullptr});
  OVSELITEM &mi_3367_194 = mdItem({3367, 0, 0, 6, 0, 0, 0, (char *)"to a Disk", (char *)"to a Disk             ", nullptr});
  OVSELITEM &mi_3366_195 = mdItem({3366, 0, 0, 6, 0, 0, 0, (char *)"to a Partition", (char *)"to a Partition        ", nullptr});
  OVSELITEM &mi_3368_196 = mdItem({3368, 0, 0, 6, 0, 0, 0, (char *)"to a Volume (diskette)", (char *)"to a Volume (diskette)", nullptr});
  OVSELITEM &mi_3369_197 = mdItem({3369, 0, 0, 4, 0, 0, 0, (char *)"to Current object", (char *)"to Current object     ", nullptr});
  OVSELITEM *ma_198[] = {
    &mi_3367_194,
    &mi_3366_195,
    &mi_3368_196,
    &qrnMenuSeparator,
    &mi_3369_197,
  };
  OVSELIST &ml_199 = mdList(ma_198);
  OVSELITEM &ms_200 = mdItem({0, 3364, (ULN64)(uintptr_t)&ml_199, 1, 0, OVSEL_SUBMENU, 0, (char *)"Restore/Compare imagefile(s)", (char *)"Restore/Compare imagefile(s)  \xAF""", nullptr});
  OVSELITEM &mi_3372_201 = mdItem({3372, 0, 0, 1, 0, 0, 0, (char *)"Verify compressed image     ...", (char *)"Verify compressed image     ...", nullptr});
  OVSELITEM &mi_3371_202 = mdItem({3371, 0, 0, 1, 0, 0, 0, (char *)"Show info for an  image     ...", (char *)"Show info for an  image     ...", nullptr});
  // Although code, label and width agree with mi_3164_24 in the File pulldown, this is a new
  // record. Sharing the old one would work as well, but then a state set on it, for instance
  // disabled, would be tied to both menus.
  OVSELITEM &mi_3164_203 = mdItem({3164, 0, 0, 1, 0, 0, 0, (char *)"Raw disk image    (.IMG)(.ISO)", (char *)"Raw disk image    (.IMG)(.ISO)", nullptr});
  OVSELITEM &mi_3165_204 = mdItem({3165, 0, 0, 1, 0, 0, 0, (char *)"Compressed disk image   (.IMZ)", (char *)"Compressed disk image   (.IMZ)", nullptr});
  OVSELITEM &mi_3166_205 = mdItem({3166, 0, 0, 1, 0, 0, 0, (char *)"VirtualBox disk image   (.VDI)", (char *)"VirtualBox disk image   (.VDI)", nullptr});
  OVSELITEM *ma_206[] = {
    &mi_3164_203,
    &mi_3165_204,
    &mi_3166_205,
  };
  OVSELIST &ml_207 = mdList(ma_206);
  OVSELITEM &ms_208 = mdItem({0, 3160, (ULN64)(uintptr_t)&ml_207, 1, 0, OVSEL_SUBMENU, 0, (char *)"Attach Image-file as a disk", (char *)"Attach Image-file as a disk   \xAF""", nullptr});
  // Ten entries with four separators, so reading, creating and attaching images form visible
  // groups. The Basic menu has no attach submenu; it offers row 3150 for a VDI image instead.
  OVSELITEM *ma_209[] = {
    &mi_3151_183,
    &qrnMenuSeparator,
    &mi_3145_184,
    &qrnMenuSeparator,
    &ms_193,
    &ms_200,
    &mi_3372_201,
    &mi_3371_202,
    &qrnMenuSeparator,
    &ms_208,
  };
  OVSELIST &ml_210 = mdList(ma_209);
  OVPULLDOWN &qrnPdExpert_image = mdPulldown({3010, 1, 'i', (char *)"Menu: [Image operations, create, restore, browse]     Enter=menu Esc=commandline", (char *)" Image ", &ml_210});
  OVSELITEM &mi_3505_211 = mdItem({3505, 0, 0, 1, 0, 0, 0, (char *)"Disk overview map", (char *)"Disk overview map           ", nullptr});
  // Code 3510 is labelled by what is open: "Disk/filesystem Usage" here, where anything may be,
  // and "Allocation map display" in the mode pulldowns of filesystems that offer such a map. These
  // are the same action under two names.
  OVSELITEM &mi_3510_212 = mdItem({3510, 0, 0, 17, 0, 0, 0, (char *)"Disk/filesystem Usage", (char *)"Disk/filesystem Usage       ", nullptr});
  OVSELITEM &mi_3515_213 = mdItem({3515, 0, 0, 0, 0, 0, 0, (char *)"Object Geometry+Status", (char *)"Object Geometry+Status      ", nullptr});
  OVSELITEM &mi_3520_214 = mdItem({3520, 0, 0, 3, 0, 0, 0, (char *)"Device overview", (char *)QRN_WINFORM("Device overview             ", "Volume overview             "), nullptr});
  OVSELITEM &mi_3530_215 = mdItem({3530, 0, 0, 1, 0, 0, 0, (char *)"Partition overview        F5", (char *)"Partition overview        F5", nullptr});
  OVSELITEM &mi_3541_216 = mdItem({3541, 0, 0, 6, 0, 0, 0, (char *)"Part extended view", (char *)"Part extended view       ", nullptr});
  // The one row where the two platforms have different words in the padded text for something
  // other than a device: "labeled" elsewhere and "decimal" on Windows. Both have 7 letters, so the
  // key name s-F5 stays in its column.
  OVSELITEM &mi_3535_217 = mdItem({3535, 0, 0, 6, 0, 0, 0, (char *)"Part labeled  view   s-F5", (char *)QRN_WINFORM("Part labeled  view   s-F5", "Part decimal  view   s-F5"), nullptr});
  OVSELITEM &mi_3542_218 = mdItem({3542, 0, 0, 6, 0, 0, 0, (char *)"Part numeric  view   a-F5", (char *)"Part numeric  view   a-F5", nullptr});
  OVSELITEM &mi_3543_219 = mdItem({3543, 0, 0, 6, 0, 0, 0, (char *)"Part combined view   c-F5", (char *)"Part combined view   c-F5", nullptr});
  OVSELITEM &mi_3549_220 = mdItem({3549, 0, 0, 1, 0, 0, 0, (char *)"Part complete view,  CS", (char *)"Part complete view,  CS  ", nullptr});
  OVSELITEM &mi_3538_221 = mdItem({3538, 0, 0, 1, 0, 0, 0, (char *)"ALL warnings, no table", (char *)"ALL warnings, no table   ", nullptr});
  OVSELITEM &mi_3539_222 = mdItem({3539, 0, 0, 1, 0, 0, 0, (char *)"Non-trivial warnings only", (char *)"Non-trivial warnings only", nullptr});
  OVSELITEM &mi_3544_223 = mdItem({3544, 0, 0, 6, 0, 0, 0, (char *)"Part verbose  view", (char *)"Part verbose  view       ", nullptr});
  OVSELITEM &mi_3545_224 = mdItem({3545, 0, 0, 2, 0, 0, 0, (char *)"Part allocation view", (char *)"Part allocation view     ", nullptr});
  OVSELITEM &mi_3547_225 = mdItem({3547, 0, 0, 6, 0, 0, 0, (char *)"Part sector(s) view", (char *)"Part sector(s) view      ", nullptr});
  OVSELITEM &mi_3546_226 = mdItem({3546, 0, 0, 1, 0, 0, 0, (char *)"FS-check all partitions", (char *)"FS-check all partitions  ", nullptr});
  // 15 entries in a submenu 25 columns wide. Different ways to show the partition table come
  // first, then the warnings without a table, then the views with more detail per partition. The
  // filesystem check stands alone at the end, since it does more than show.
  OVSELITEM *ma_227[] = {
    &mi_3541_216,
    &mi_3535_217,
    &mi_3542_218,
    &mi_3543_219,
    &qrnMenuSeparator,
    &mi_3549_220,
    &qrnMenuSeparator,
    &mi_3538_221,
    &mi_3539_222,
    &qrnMenuSeparator,
    &mi_3544_223,
    &mi_3545_224,
    &mi_3547_225,
    &qrnMenuSeparator,
    &mi_3546_226,
  };
  OVSELIST &ml_228 = mdList(ma_227);
  OVSELITEM &ms_229 = mdItem({0, 3536, (ULN64)(uintptr_t)&ml_228, 1, 0, OVSEL_SUBMENU, 0, (char *)"Other partition views", (char *)"Other partition views      \xAF""", nullptr});
  OVSELITEM &mi_3551_230 = mdItem({3551, 0, 0, 1, 0, 0, 0, (char *)"Base, LSN first..last", (char *)"Base, LSN first..last       ", nullptr});
  OVSELITEM &mi_3552_231 = mdItem({3552, 0, 0, 1, 0, 0, 0, (char *)"Currently open object(s)", (char *)"Currently open object(s)    ", nullptr});
  OVSELITEM &mi_3507_232 = mdItem({3507, 0, 0, 15, 0, 0, 0, (char *)"Partitionable Media", (char *)"Partitionable Media         ", nullptr});
  // The base 37000 occurs twice in the expert menus, here and in the LVM submenu of Mode=FDISK,
  // padded to 28 and 26 columns. A list is plugged into a record and not into a base code, so both
  // records have their own line in the runTime table.
  OVSELITEM &mb_37000_233 = mdItem({37000, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"LVM info for partition(s)", (char *)"LVM info for partition(s)   ", nullptr});
  OVSELITEM &mb_5360_234 = mdItem({5360, 0, 0, 0, 0, OVSEL_SUBMENU, 0, (char *)"Show RAW partition tables", (char *)"Show RAW partition tables   ", nullptr});
  // Two bases fed by the same kind, QRN_MK_PARTS. An entry of 28000 leads to the sectors of the
  // chosen partition, and one of 29000 in the next row to the sector of the table that describes
  // it; the codes start at 28100 and 29100.
  OVSELITEM &mb_28000_235 = mdItem({28000, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Sectors for partition", (char *)"Sectors for partition       ", nullptr});
  OVSELITEM &mb_29000_236 = mdItem({29000, 0, 0, 11, 0, OVSEL_SUBMENU, 0, (char *)"Partition Table sector", (char *)"Partition Table sector      ", nullptr});
  OVSELITEM &mi_3560_237 = mdItem({3560, 0, 0, 1, 0, 0, 0, (char *)"GoTo sector (nr) ...     c-G", (char *)"GoTo sector (nr) ...     c-G", nullptr});
  // The moves to a next or neighbouring sector repeat rows 3570, 3582 and 3584 from the top of the
  // File pulldown. They return here next to the up and extra links, which File does not have, so
  // that all ways to a related sector are in one place.
  OVSELITEM &mi_3570_238 = mdItem({3570, 0, 0, 0, 0, 0, 0, (char *)"Next likely sector      <Enter>", (char *)"Next likely sector      <Enter>", nullptr});
  OVSELITEM &mi_3572_239 = mdItem({3572, 0, 0, 1, 0, 0, 0, (char *)"Up   linked sector", (char *)"Up   linked sector             ", nullptr});
  OVSELITEM &mi_3574_240 = mdItem({3574, 0, 0, 1, 0, 0, 0, (char *)"Xtra linked sector", (char *)"Xtra linked sector             ", nullptr});
  OVSELITEM &mi_3582_241 = mdItem({3582, 0, 0, 6, 0, 0, 0, (char *)"This +1 sector, go Forward  '>'", (char *)"This +1 sector, go Forward  '>'", nullptr});
  OVSELITEM &mi_3584_242 = mdItem({3584, 0, 0, 6, 0, 0, 0, (char *)"This -1 sector, go Backward '<'", (char *)"This -1 sector, go Backward '<'", nullptr});
  // Three ways to show the sector again without leaving it: 3580 in its default format, 3590 as a
  // dump and 3595 as text. The rows above the separator go to another sector instead.
  OVSELITEM &mi_3580_243 = mdItem({3580, 0, 0, 0, 0, 0, 0, (char *)"This sector, default fmt", (char *)"This sector, default fmt       ", nullptr});
  OVSELITEM &mi_3590_244 = mdItem({3590, 0, 0, 23, 0, 0, 0, (char *)"This sector, Dump Hex/Bin   c-B", (char *)"This sector, Dump Hex/Bin   c-B", nullptr});
  OVSELITEM &mi_3595_245 = mdItem({3595, 0, 0, 1, 0, 0, 0, (char *)"This sector, Text as Ascii  c-T", (char *)"This sector, Text as Ascii  c-T", nullptr});
  OVSELITEM *ma_246[] = {
    &mi_3570_238,
    &mi_3572_239,
    &mi_3574_240,
    &qrnMenuSeparator,
    &mi_3582_241,
    &mi_3584_242,
    &qrnMenuSeparator,
    &mi_3580_243,
    &mi_3590_244,
    &mi_3595_245,
  };
  OVSELIST &ml_247 = mdList(ma_246);
  OVSELITEM &ms_248 = mdItem({0, 3565, (ULN64)(uintptr_t)&ml_247, 1, 0, OVSEL_SUBMENU, 0, (char *)"Related sectors", (char *)"Related sectors            \xAF""", nullptr});
  OVSELITEM &mi_3597_249 = mdItem({3597, 0, 0, 0, 0, 0, 0, (char *)"I/O speed Read-only", (char *)"I/O speed Read-only         ", nullptr});
  OVSELITEM &mi_3598_250 = mdItem({3598, 0, 0, 16, 0, 0, 0, (char *)"I/O speed Read/Write", (char *)"I/O speed Read/Write        ", nullptr});
  OVSELITEM &mi_3599_251 = mdItem({3599, 0, 0, 0, 0, 0, 0, (char *)"I/O speed Larger Buffer", (char *)"I/O speed Larger Buffer     ", nullptr});
  // Order within the pulldown runs from the whole disk down to the single sector, with the speed
  // tests at the end. The 21 entries make it the longest top level of the expert bar.
  OVSELITEM *ma_252[] = {
    &mi_3505_211,
    &mi_3510_212,
    &mi_3515_213,
    &mi_3520_214,
    &mi_3530_215,
    &ms_229,
    &qrnMenuSeparator,
    &mi_3551_230,
    &mi_3552_231,
    &mi_3507_232,
    &mb_37000_233,
    &mb_5360_234,
    &mb_28000_235,
    &mb_29000_236,
    &qrnMenuSeparator,
    &mi_3560_237,
    &ms_248,
    &qrnMenuSeparator,
    &mi_3597_249,
    &mi_3598_250,
    &mi_3599_251,
  };
  OVSELIST &ml_253 = mdList(ma_252);
  OVPULLDOWN &qrnPdExpert_display = mdPulldown({3010, 1, 'd', (char *)"Menu: [Show partitions, disks, LVM-info, lists]       Enter=menu Esc=commandline", (char *)" Display ", &ml_253});
  // The one row of this pulldown that has a code of its own; it lets the user name any script. All
  // the others are submenus of disks or partitions, where choosing an entry supplies the target
  // for a prepared task.
  OVSELITEM &mi_3180_254 = mdItem({3180, 0, 0, 1, 0, 0, 0, (char *)"Run Quarn script ...", (char *)"Run Quarn script ...        ", nullptr});
  // Rows that make a boot or data disk use QRN_MK_DISKS. The analysis rows below use the kinds
  // ending in _ALL, and thus may list entries which are not offered for rewriting. Keep this
  // difference when you add a row to the runTime table.
  OVSELITEM &mb_5990_255 = mdItem({5990, 0, 0, 11, 0, OVSEL_SUBMENU, 0, (char *)"Make Puppy64 boot (USB) disk", (char *)"Make Puppy64 boot (USB) disk", nullptr});
  // Base 6020 is the one after 5990, again 30 higher, and the unmount base 6050 follows. Entry
  // codes here run from 6120, and 6150 would already belong to the unmount submenu.
  OVSELITEM &mb_6020_256 = mdItem({6020, 0, 0, 6, 0, OVSEL_SUBMENU, 0, (char *)"Make Puppy   boot (USB) disk", (char *)"Make Puppy   boot (USB) disk", nullptr});
  OVSELITEM &mb_5720_257 = mdItem({5720, 0, 0, 6, 0, OVSEL_SUBMENU, 0, (char *)"Make ISO dualboot (USB) disk", (char *)"Make ISO dualboot (USB) disk", nullptr});
  // Data disks come in four forms, each with a base of its own: 5750 for FAT32, 5780 for FAT16,
  // 5810 for type 0x07 and 5840 for type 0x35. The Basic menu offers the two FAT forms alone.
  OVSELITEM &mb_5750_258 = mdItem({5750, 0, 0, 9, 0, OVSEL_SUBMENU, 0, (char *)"Make FAT32   Data (USB) disk", (char *)"Make FAT32   Data (USB) disk", nullptr});
  OVSELITEM &mb_5780_259 = mdItem({5780, 0, 0, 9, 0, OVSEL_SUBMENU, 0, (char *)"Make FAT16   Data (USB) disk", (char *)"Make FAT16   Data (USB) disk", nullptr});
  OVSELITEM &mb_5810_260 = mdItem({5810, 0, 0, 9, 0, OVSEL_SUBMENU, 0, (char *)"Make 0x07 HPFS/JFS/NTFS disk", (char *)"Make 0x07 HPFS/JFS/NTFS disk", nullptr});
  OVSELITEM &mb_5840_261 = mdItem({5840, 0, 0, 9, 0, OVSEL_SUBMENU, 0, (char *)"Make 0x35 classic JFS   disk", (char *)"Make 0x35 classic JFS   disk", nullptr});
  // Checking a filesystem works on a partition and the two analysis rows below on a disk, hence
  // QRN_MK_PARTS_ALL here and QRN_MK_DISKS_ALL there. The bases show the same split: 27000 is one
  // of the widely spaced ones, and 5060 and 5030 are 30 apart.
  OVSELITEM &mb_27000_262 = mdItem({27000, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Analyse filesystems  (CHECK)", (char *)"Analyse filesystems  (CHECK)", nullptr});
  OVSELITEM &mb_5060_263 = mdItem({5060, 0, 0, 0, 0, OVSEL_SUBMENU, 0, (char *)"Full Analyse disks (support)", (char *)"Full Analyse disks (support)", nullptr});
  OVSELITEM &mb_5030_264 = mdItem({5030, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Fast Analyse disks (support)", (char *)"Fast Analyse disks (support)", nullptr});
  OVSELITEM *ma_265[] = {
    &mi_3180_254,
    &qrnMenuSeparator,
    &mb_5990_255,
    &mb_6020_256,
    &mb_5720_257,
    &qrnMenuSeparator,
    &mb_5750_258,
    &mb_5780_259,
    &mb_5810_260,
    &mb_5840_261,
    &qrnMenuSeparator,
    &mb_27000_262,
    &mb_5060_263,
    &mb_5030_264,
  };
  OVSELIST &ml_266 = mdList(ma_265);
  OVPULLDOWN &qrnPdExpert_scripts = mdPulldown({3010, 1, 's', (char *)"Menu: [Run analysis, recovery or standard scripts]    Enter=menu Esc=commandline", (char *)" Scripts ", &ml_266});
  OVSELITEM &mi_3961_267 = mdItem({3961, 0, 0, 1, 0, 0, 0, (char *)"Keyboard usage, overviews", (char *)"Keyboard usage, overviews", nullptr});
  OVSELITEM &mi_3962_268 = mdItem({3962, 0, 0, 1, 0, 0, 0, (char *)"Mouse    usage, overviews", (char *)"Mouse    usage, overviews", nullptr});
  OVSELITEM &mi_3963_269 = mdItem({3963, 0, 0, 1, 0, 0, 0, (char *)"Clipboard, all references", (char *)"Clipboard, all references", nullptr});
  OVSELITEM &mi_3964_270 = mdItem({3964, 0, 0, 6, 0, 0, 0, (char *)"Menu Pull-down references", (char *)"Menu Pull-down references", nullptr});
  OVSELITEM *ma_271[] = {
    &mi_3961_267,
    &mi_3962_268,
    &mi_3963_269,
    &mi_3964_270,
  };
  // Used by the Help pulldowns of both variants: ms_273 here and ms_832 in the Basic menu point to
  // this one list. The help topics are the same for either kind of user, so there is a single
  // place to add one.
  OVSELIST &ml_272 = mdList(ma_271);
  OVSELITEM &ms_273 = mdItem({0, 3960, (ULN64)(uintptr_t)&ml_272, 1, 0, OVSEL_SUBMENU, 0, (char *)"User Interface, kbd, mouse", (char *)"User Interface, kbd, mouse  \xAF""", nullptr});
  OVSELITEM &mi_3985_274 = mdItem({3985, 0, 0, 1, 0, 0, 0, (char *)"Command entry and text output", (char *)"Command entry and text output", nullptr});
  OVSELITEM &mi_3980_275 = mdItem({3980, 0, 0, 19, 0, 0, 0, (char *)"Quarn   command   Options", (char *)"Quarn   command   Options    ", nullptr});
  OVSELITEM &mi_3981_276 = mdItem({3981, 0, 0, 25, 0, 0, 0, (char *)"Quarn   generic   commands", (char *)"Quarn   generic   commands   ", nullptr});
  OVSELITEM &mi_3993_277 = mdItem({3993, 0, 0, 0, 0, 0, 0, (char *)"OVlib   generic   commands", (char *)"OVlib   generic   commands   ", nullptr});
  OVSELITEM &mi_3982_278 = mdItem({3982, 0, 0, 1, 0, 0, 0, (char *)"Mode=FS specific  commands", (char *)"Mode=FS specific  commands   ", nullptr});
  OVSELITEM &mi_3984_279 = mdItem({3984, 0, 0, 19, 0, 0, 0, (char *)"Startup switches, Application", (char *)"Startup switches, Application", nullptr});
  OVSELITEM &mi_3994_280 = mdItem({3994, 0, 0, 19, 0, 0, 0, (char *)"Startup switches, UI library", (char *)"Startup switches, UI library ", nullptr});
  // A second shared list: the Basic Help pulldown links to it through ms_833. Commands stand in
  // the middle group and startup switches in the last one, each split between program and library,
  // so a topic has two candidates and the label must say which of them it is.
  OVSELITEM *ma_281[] = {
    &mi_3985_274,
    &qrnMenuSeparator,
    &mi_3980_275,
    &mi_3981_276,
    &mi_3993_277,
    &mi_3982_278,
    &qrnMenuSeparator,
    &mi_3984_279,
    &mi_3994_280,
  };
  OVSELIST &ml_282 = mdList(ma_281);
  OVSELITEM &ms_283 = mdItem({0, 3979, (ULN64)(uintptr_t)&ml_282, 1, 0, OVSEL_SUBMENU, 0, (char *)"Command overviews and usage", (char *)"Command overviews and usage \xAF""", nullptr});
  OVSELITEM &mi_3983_284 = mdItem({3983, 0, 0, 8, 0, 0, 0, (char *)"Sector Types      recognized", (char *)"Sector Types      recognized ", nullptr});
  OVSELITEM &mi_3992_285 = mdItem({3992, 0, 0, 0, 0, 0, 0, (char *)"Partition Types   recognized", (char *)"Partition Types   recognized ", nullptr});
  OVSELITEM &mi_3972_286 = mdItem({3972, 0, 0, 1, 0, 0, 0, (char *)"Usage on script RUN command", (char *)"Usage on script RUN command ", nullptr});
  OVSELITEM &mi_3973_287 = mdItem({3973, 0, 0, 1, 0, 0, 0, (char *)"Script Syntax and parameters", (char *)"Script Syntax and parameters", nullptr});
  OVSELITEM &mi_3975_288 = mdItem({3975, 0, 0, 8, 0, 0, 0, (char *)"Script Variables/constants", (char *)"Script Variables/constants  ", nullptr});
  // Reached from the expert Help alone. The Basic Help pulldown has no link to this list, although
  // Basic users can start scripts from their own Scripts pulldown.
  OVSELITEM *ma_289[] = {
    &mi_3972_286,
    &mi_3973_287,
    &mi_3975_288,
  };
  OVSELIST &ml_290 = mdList(ma_289);
  OVSELITEM &ms_291 = mdItem({0, 3970, (ULN64)(uintptr_t)&ml_290, 1, 0, OVSEL_SUBMENU, 0, (char *)"Script language information", (char *)"Script language information \xAF""", nullptr});
  OVSELITEM &mi_3997_292 = mdItem({3997, 0, 0, 1, 0, 0, 0, (char *)"Select from all help sections", (char *)"Select from all help sections", nullptr});
  OVSELITEM &mi_3998_293 = mdItem({3998, 0, 0, 17, 0, 0, 0, (char *)"Find a phrase  (Grep) in help", (char *)"Find a phrase  (Grep) in help", nullptr});
  OVSELITEM &mi_3996_294 = mdItem({3996, 0, 0, 1, 0, 0, 0, (char *)"Load additional Help file", (char *)"Load additional Help file    ", nullptr});
  OVSELITEM &mi_3950_295 = mdItem({3950, 0, 0, 1, 0, 0, 0, (char *)"Get Puppy64 stick, Xenial64 7.5", (char *)"Get Puppy64 stick, Xenial64 7.5", nullptr});
  OVSELITEM &mi_3951_296 = mdItem({3951, 0, 0, 1, 0, 0, 0, (char *)"Get Puppy stick,   Slacko 6.3.2", (char *)"Get Puppy stick,   Slacko 6.3.2", nullptr});
  OVSELITEM &mi_3955_297 = mdItem({3955, 0, 0, 1, 0, 0, 0, (char *)"Install Quarn program update", (char *)"Install Quarn program update   ", nullptr});
  OVSELITEM &mi_3957_298 = mdItem({3957, 0, 0, 12, 0, 0, 0, (char *)"Get latest STABLE update", (char *)"Get latest STABLE update       ", nullptr});
  OVSELITEM &mi_3958_299 = mdItem({3958, 0, 0, 12, 0, 0, 0, (char *)"Get latest Experimental/Beta", (char *)"Get latest Experimental/Beta   ", nullptr});
  // The third list that both Help pulldowns open. Its rows fall into making a boot stick and
  // updating the program on one side and fetching an update on the other, with 3955 for the
  // installation and 3957 or 3958 for the download.
  OVSELITEM *ma_300[] = {
    &mi_3950_295,
    &mi_3951_296,
    &mi_3955_297,
    &qrnMenuSeparator,
    &mi_3957_298,
    &mi_3958_299,
  };
  OVSELIST &ml_301 = mdList(ma_300);
  OVSELITEM &ms_302 = mdItem({0, 3945, (ULN64)(uintptr_t)&ml_301, 1, 0, OVSEL_SUBMENU, 0, (char *)"Program Updates / Downloads", (char *)"Program Updates / Downloads \xAF""", nullptr});
  OVSELITEM &mi_3999_303 = mdItem({3999, 0, 0, 1, 0, 0, 0, (char *)"About ...                s-F4", (char *)"About ...                s-F4", nullptr});
  // 14 entries against 9 in the Basic pulldown. The three shared submenus are the same lists, but
  // the rows leading to them are separate records, and so each pulldown can group and pad them as
  // it needs.
  OVSELITEM *ma_304[] = {
    &ms_273,
    &ms_283,
    &qrnMenuSeparator,
    &mi_3983_284,
    &mi_3992_285,
    &qrnMenuSeparator,
    &ms_291,
    &qrnMenuSeparator,
    &mi_3997_292,
    &mi_3998_293,
    &mi_3996_294,
    &qrnMenuSeparator,
    &ms_302,
    &mi_3999_303,
  };
  OVSELIST &ml_305 = mdList(ma_304);
  OVPULLDOWN &qrnPdExpert_help = mdPulldown({3010, 1, 'h', (char *)"Menu: [Help on menu and commands plus 'about']        Enter=menu Esc=commandline", (char *)" Help ", &ml_305});
  OVSELITEM &mi_3401_306 = mdItem({3401, 0, 0, 0, 0, 0, 0, (char *)"Disk and media overview", (char *)"Disk and media overview     ", nullptr});
  OVSELITEM &mb_41000_307 = mdItem({41000, 0, 0, 15, 0, OVSEL_SUBMENU, 0, (char *)"Show/Set disk Geometry", (char *)"Show/Set disk Geometry      ", nullptr});
  OVSELITEM &mi_3801_308 = mdItem({3801, 0, 0, 1, 0, 0, 0, (char *)"Partition tables + LVM  only", (char *)"Partition tables + LVM  only", nullptr});
  // Every filesystem has two search codes. This group, superblocks only, has the even ones and the
  // group below, which also looks for partitioning, the odd ones: HPFS is 3802 and 3803, JFS 3804
  // and 3805, any filesystem 3816 and 3817. A new pair has to keep this step of one.
  OVSELITEM &mi_3816_309 = mdItem({3816, 0, 0, 1, 0, 0, 0, (char *)"ANY   FS", (char *)"ANY   FS", nullptr});
  OVSELITEM &mi_3802_310 = mdItem({3802, 0, 0, 1, 0, 0, 0, (char *)"HPFS", (char *)"HPFS    ", nullptr});
  OVSELITEM &mi_3804_311 = mdItem({3804, 0, 0, 1, 0, 0, 0, (char *)"JFS", (char *)"JFS     ", nullptr});
  OVSELITEM &mi_3812_312 = mdItem({3812, 0, 0, 6, 0, 0, 0, (char *)"HFS+ MAC", (char *)"HFS+ MAC", nullptr});
  OVSELITEM &mi_3806_313 = mdItem({3806, 0, 0, 1, 0, 0, 0, (char *)"EXTn", (char *)"EXTn    ", nullptr});
  OVSELITEM &mi_3814_314 = mdItem({3814, 0, 0, 1, 0, 0, 0, (char *)"XFS", (char *)"XFS     ", nullptr});
  OVSELITEM &mi_3808_315 = mdItem({3808, 0, 0, 1, 0, 0, 0, (char *)"ReiserFS", (char *)"ReiserFS", nullptr});
  OVSELITEM &mi_3810_316 = mdItem({3810, 0, 0, 1, 0, 0, 0, (char *)"NTFS LDR", (char *)"NTFS LDR", nullptr});
  // "ANY FS" has the highest code of the group but stands first, set off by a separator, because
  // it covers all the rows beneath it. The second list, ma_328, repeats the order, so a filesystem
  // is found at the same height in both.
  OVSELITEM *ma_317[] = {
    &mi_3816_309,
    &qrnMenuSeparator,
    &mi_3802_310,
    &mi_3804_311,
    &mi_3812_312,
    &mi_3806_313,
    &mi_3814_314,
    &mi_3808_315,
    &mi_3810_316,
  };
  OVSELIST &ml_318 = mdList(ma_317);
  OVSELITEM &ms_319 = mdItem({0, 3818, (ULN64)(uintptr_t)&ml_318, 8, 0, OVSEL_SUBMENU, 0, (char *)"Search FS superblocks only", (char *)"Search FS superblocks only \xAF""", nullptr});
  OVSELITEM &mi_3817_320 = mdItem({3817, 0, 0, 1, 0, 0, 0, (char *)"ANY   FS", (char *)"ANY   FS", nullptr});
  OVSELITEM &mi_3803_321 = mdItem({3803, 0, 0, 1, 0, 0, 0, (char *)"HPFS", (char *)"HPFS    ", nullptr});
  OVSELITEM &mi_3805_322 = mdItem({3805, 0, 0, 1, 0, 0, 0, (char *)"JFS", (char *)"JFS     ", nullptr});
  OVSELITEM &mi_3813_323 = mdItem({3813, 0, 0, 6, 0, 0, 0, (char *)"HFS+ MAC", (char *)"HFS+ MAC", nullptr});
  OVSELITEM &mi_3807_324 = mdItem({3807, 0, 0, 1, 0, 0, 0, (char *)"EXT", (char *)"EXT     ", nullptr});
  OVSELITEM &mi_3815_325 = mdItem({3815, 0, 0, 1, 0, 0, 0, (char *)"XFS", (char *)"XFS     ", nullptr});
  OVSELITEM &mi_3809_326 = mdItem({3809, 0, 0, 1, 0, 0, 0, (char *)"ReiserFS", (char *)"ReiserFS", nullptr});
  OVSELITEM &mi_3811_327 = mdItem({3811, 0, 0, 1, 0, 0, 0, (char *)"NTFS LDR", (char *)"NTFS LDR", nullptr});
  OVSELITEM *ma_328[] = {
    &mi_3817_320,
    &qrnMenuSeparator,
    &mi_3803_321,
    &mi_3805_322,
    &mi_3813_323,
    &mi_3807_324,
    &mi_3815_325,
    &mi_3809_326,
    &mi_3811_327,
  };
  OVSELIST &ml_329 = mdList(ma_328);
  OVSELITEM &ms_330 = mdItem({0, 3819, (ULN64)(uintptr_t)&ml_329, 1, 0, OVSEL_SUBMENU, 0, (char *)"Superblocks + partitioning", (char *)"Superblocks + partitioning \xAF""", nullptr});
  // A search leaves its results in the sector list, so the two rows that show that list follow
  // directly below the search submenus, one with a line per sector and one with the contents.
  OVSELITEM &mi_3891_331 = mdItem({3891, 0, 0, 9, 0, 0, 0, (char *)"Display List of sectors", (char *)"Display List of sectors     ", nullptr});
  OVSELITEM &mi_3892_332 = mdItem({3892, 0, 0, 16, 0, 0, 0, (char *)"Display Sector Contents", (char *)"Display Sector Contents     ", nullptr});
  OVSELITEM *ma_333[] = {
    &mi_3801_308,
    &qrnMenuSeparator,
    &ms_319,
    &ms_330,
    &qrnMenuSeparator,
    &mi_3891_331,
    &mi_3892_332,
  };
  OVSELIST &ml_334 = mdList(ma_333);
  OVSELITEM &ms_335 = mdItem({0, 3800, (ULN64)(uintptr_t)&ml_334, 0, 0, OVSEL_SUBMENU, 0, (char *)"Search partition + FS info", (char *)"Search partition + FS info \xAF""", nullptr});
  // Creating a partition picks from freespace areas, so this row uses QRN_MK_FREE_CREATE, while
  // deleting one and changing its type, the next two rows, pick from partitions. An entry with a
  // code from 21100 on therefore stands for a gap and not for a partition.
  OVSELITEM &mb_21000_336 = mdItem({21000, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Create new partition", (char *)"Create new partition        ", nullptr});
  OVSELITEM &mb_19000_337 = mdItem({19000, 0, 0, 0, 0, OVSEL_SUBMENU, 0, (char *)"Delete partition", (char *)"Delete partition            ", nullptr});
  OVSELITEM &mb_20000_338 = mdItem({20000, 0, 0, 18, 0, OVSEL_SUBMENU, 0, (char *)"Change partition Type", (char *)"Change partition Type       ", nullptr});
  // Five bases with one kind, QRN_MK_PARTS, so the five submenus offer the same choice and the
  // base alone holds the new status. For instance, codes from 14100 set the active flag and codes
  // from 15100 clear it.
  OVSELITEM &mb_14000_339 = mdItem({14000, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Active, BIOS-startable", (char *)"Active, BIOS-startable ", nullptr});
  OVSELITEM &mb_15000_340 = mdItem({15000, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Not active, clear flag", (char *)"Not active, clear flag ", nullptr});
  OVSELITEM &mb_16000_341 = mdItem({16000, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Hidden, using part-type", (char *)"Hidden, using part-type", nullptr});
  OVSELITEM &mb_17000_342 = mdItem({17000, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Visible, allow just one", (char *)"Visible, allow just one", nullptr});
  OVSELITEM &mb_18000_343 = mdItem({18000, 0, 0, 16, 0, OVSEL_SUBMENU, 0, (char *)"Visible, allow Multiple", (char *)"Visible, allow Multiple", nullptr});
  OVSELITEM *ma_344[] = {
    &mb_14000_339,
    &mb_15000_340,
    &qrnMenuSeparator,
    &mb_16000_341,
    &mb_17000_342,
    &mb_18000_343,
  };
  // Shared with the Basic variant, where ms_843 opens it. The five rows within it are one set of
  // records, so the runTime table names each of them once and the lists plugged in serve both
  // menus.
  OVSELIST &ml_345 = mdList(ma_344);
  OVSELITEM &ms_346 = mdItem({0, 3404, (ULN64)(uintptr_t)&ml_345, 1, 0, OVSEL_SUBMENU, 0, (char *)"Set partition Status to", (char *)"Set partition Status to    \xAF""", nullptr});
  // The same base as the partition row in the File pulldown, repeated here because opening an
  // object is a usual step in partitioning. This row is 28 columns wide and the one in File 20.
  OVSELITEM &mb_11000_347 = mdItem({11000, 0, 0, 6, 0, OVSEL_SUBMENU, 0, (char *)"Open single partition   F6", (char *)"Open single partition   F6  ", nullptr});
  OVSELITEM &mb_5000_348 = mdItem({5000, 0, 0, 12, 0, OVSEL_SUBMENU, 0, (char *)"Open whole Disk to work on", (char *)"Open whole Disk to work on  ", nullptr});
  // Backup takes its disks from QRN_MK_DISKS_ALL, while the restore row below has a fixed code and
  // no submenu, so the choice of file and disk is left to whatever handles 3406.
  OVSELITEM &mb_5570_349 = mdItem({5570, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"BACKUP  partition info", (char *)"BACKUP  partition info      ", nullptr});
  OVSELITEM &mi_3406_350 = mdItem({3406, 0, 0, 1, 0, 0, 0, (char *)"RESTORE partition info  ...", (char *)"RESTORE partition info  ... ", nullptr});
  OVSELITEM &mi_3407_351 = mdItem({3407, 0, 0, 0, 0, 0, 0, (char *)"Make partition scripts  ...", (char *)"Make partition scripts  ... ", nullptr});
  // Two rows with almost the same label are filled from different kinds: the one that keeps the
  // tables from QRN_MK_DISKS_ALL, the one that erases them, 5180 in the next row, from
  // QRN_MK_DISKS. Check the kind as well as the base when you copy one of them, or the destructive
  // variant may offer other targets than intended.
  OVSELITEM &mb_5210_352 = mdItem({5210, 0, 0, 15, 0, OVSEL_SUBMENU, 0, (char *)"New MBR code, KEEP  tables", (char *)"New MBR code, KEEP  tables", nullptr});
  OVSELITEM &mb_5180_353 = mdItem({5180, 0, 0, 0, 0, OVSEL_SUBMENU, 0, (char *)"New MBR code, ERASE tables", (char *)"New MBR code, ERASE tables", nullptr});
  OVSELITEM &mb_5240_354 = mdItem({5240, 0, 0, 22, 0, OVSEL_SUBMENU, 0, (char *)"New MBR code from an IMAGE", (char *)"New MBR code from an IMAGE", nullptr});
  OVSELITEM &mb_5270_355 = mdItem({5270, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Save MBR code, to an IMAGE", (char *)"Save MBR code, to an IMAGE", nullptr});
  // Amid the base codes of this submenu this is the one row with a code of its own. It opens no
  // list, so choosing it leads directly to the handling of 3272 and the disk has to be asked for
  // there.
  OVSELITEM &mi_3272_356 = mdItem({3272, 0, 0, 6, 0, 0, 0, (char *)"Wipe MBR sector of a disk", (char *)"Wipe MBR sector of a disk ", nullptr});
  OVSELITEM &mb_5300_357 = mdItem({5300, 0, 0, 8, 0, OVSEL_SUBMENU, 0, (char *)"Update NT-signature in MBR", (char *)"Update NT-signature in MBR", nullptr});
  OVSELITEM &mb_5330_358 = mdItem({5330, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Wipe start of disk to ZERO", (char *)"Wipe start of disk to ZERO", nullptr});
  // Base 5900 occurs a second time in the LVM submenu, with the same text and width. As with
  // 37000, both records need a line in the runTime table, and both lines must name the same kind
  // so that the entry codes mean the same disks.
  OVSELITEM &mb_5900_359 = mdItem({5900, 0, 0, 0, 0, OVSEL_SUBMENU, 0, (char *)"Wipe LVM sectors MBR-area", (char *)"Wipe LVM sectors MBR-area ", nullptr});
  OVSELITEM &mb_5690_360 = mdItem({5690, 0, 0, 12, 0, OVSEL_SUBMENU, 0, (char *)"Wipe  MBR  TRACK-1 sectors", (char *)"Wipe  MBR  TRACK-1 sectors", nullptr});
  // The odd one out by its target: an EBR belongs to a logical partition, so the row lists
  // partitions, from code 39100 on, where its neighbours in this submenu list disks. The
  // separators around it in ma_364 underline that.
  OVSELITEM &mb_39000_361 = mdItem({39000, 0, 0, 7, 0, OVSEL_SUBMENU, 0, (char *)"Wipe (EBR) TRACK-1 sectors", (char *)"Wipe (EBR) TRACK-1 sectors", nullptr});
  // Don't read the target from the size of the base. 44000 and 43000 belong to the widely spaced
  // bases, most of which list partitions, yet both convert a whole disk and are filled from
  // QRN_MK_DISKS; the same holds for 41000 and 42000.
  OVSELITEM &mb_44000_362 = mdItem({44000, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Convert an MBR disk to GPT", (char *)"Convert an MBR disk to GPT", nullptr});
  OVSELITEM &mb_43000_363 = mdItem({43000, 0, 0, 12, 0, OVSEL_SUBMENU, 0, (char *)"Convert a  GPT disk to MBR", (char *)"Convert a  GPT disk to MBR", nullptr});
  OVSELITEM *ma_364[] = {
    &mb_5210_352,
    &mb_5180_353,
    &qrnMenuSeparator,
    &mb_5240_354,
    &mb_5270_355,
    &qrnMenuSeparator,
    &mi_3272_356,
    &qrnMenuSeparator,
    &mb_5300_357,
    &qrnMenuSeparator,
    &mb_5330_358,
    &mb_5900_359,
    &mb_5690_360,
    &qrnMenuSeparator,
    &mb_39000_361,
    &qrnMenuSeparator,
    &mb_44000_362,
    &mb_43000_363,
  };
  // 18 entries with six separators, where 12 working rows are grouped by what they write: MBR
  // code, the whole MBR sector, its signature, the start of the disk, and the style of the
  // partition table.
  OVSELIST &ml_365 = mdList(ma_364);
  OVSELITEM &ms_366 = mdItem({0, 3837, (ULN64)(uintptr_t)&ml_365, 1, 0, OVSEL_SUBMENU, 0, (char *)"Partition-table operations", (char *)"Partition-table operations \xAF""", nullptr});
  OVSELITEM &mb_5660_367 = mdItem({5660, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Cleanup partition tables", (char *)"Cleanup partition tables   ", nullptr});
  OVSELITEM &mb_5090_368 = mdItem({5090, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Fix CHS values to Geometry", (char *)"Fix CHS values to Geometry ", nullptr});
  // The two bases differ in the type value written for an extended container, 05 or 0F, and follow
  // each other by 30. Codes 5220 to 5249 thus mean type 05, and 5250 starts those for type 0F.
  OVSELITEM &mb_5120_369 = mdItem({5120, 0, 0, 25, 0, OVSEL_SUBMENU, 0, (char *)"Make logical EXT types 05", (char *)"Make logical EXT types 05", nullptr});
  OVSELITEM &mb_5150_370 = mdItem({5150, 0, 0, 25, 0, OVSEL_SUBMENU, 0, (char *)"Make logical EXT types 0F", (char *)"Make logical EXT types 0F", nullptr});
  OVSELITEM *ma_371[] = {
    &mb_5120_369,
    &mb_5150_370,
  };
  OVSELIST &ml_372 = mdList(ma_371);
  OVSELITEM &ms_373 = mdItem({0, 3831, (ULN64)(uintptr_t)&ml_372, 9, 0, OVSEL_SUBMENU, 0, (char *)"Fix   EXT container  Type", (char *)"Fix   EXT container  Type \xAF""", nullptr});
  // Aligning is offered for a whole disk here and for a single partition in the next row. The
  // latter is the only user of QRN_MK_PARTS_LOG, as the containers in question are those of
  // logical partitions.
  OVSELITEM &mb_5870_374 = mdItem({5870, 0, 0, 22, 0, OVSEL_SUBMENU, 0, (char *)"Align EXT container, Disk", (char *)"Align EXT container, Disk  ", nullptr});
  OVSELITEM &mb_40000_375 = mdItem({40000, 0, 0, 22, 0, OVSEL_SUBMENU, 0, (char *)"Align EXT container, Part", (char *)"Align EXT container, Part  ", nullptr});
  OVSELITEM &mb_42000_376 = mdItem({42000, 0, 0, 7, 0, OVSEL_SUBMENU, 0, (char *)"Fix+Sort GPT Header/Tables", (char *)"Fix+Sort GPT Header/Tables ", nullptr});
  // The repairs for the MBR style come first and the one for GPT last, behind a separator. The GPT
  // row is filled from QRN_MK_DISKS and the MBR disk rows above from QRN_MK_DISKS_ALL.
  OVSELITEM *ma_377[] = {
    &mb_5660_367,
    &mb_5090_368,
    &ms_373,
    &qrnMenuSeparator,
    &mb_5870_374,
    &mb_40000_375,
    &qrnMenuSeparator,
    &mb_42000_376,
  };
  OVSELIST &ml_378 = mdList(ma_377);
  OVSELITEM &ms_379 = mdItem({0, 3838, (ULN64)(uintptr_t)&ml_378, 0, 0, OVSEL_SUBMENU, 0, (char *)"Part-table cleanup/repair", (char *)"Part-table cleanup/repair  \xAF""", nullptr});
  OVSELITEM &mi_3220_380 = mdItem({3220, 0, 0, 0, 0, 0, 0, (char *)"Interactive Edit LVM info", (char *)"Interactive Edit LVM info ", nullptr});
  OVSELITEM &mb_37000_381 = mdItem({37000, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"LVM info for partition(s)", (char *)"LVM info for partition(s) ", nullptr});
  // Acts on partitions, as do 37000 above and 31000 below, while the group after the separator
  // acts on disks. That explains the mix of far and near bases in one submenu, 30000 next to 5420.
  OVSELITEM &mb_30000_382 = mdItem({30000, 0, 0, 0, 0, OVSEL_SUBMENU, 0, (char *)"Delete LVM Volume (letter)", (char *)"Delete LVM Volume (letter)", nullptr});
  OVSELITEM &mb_31000_383 = mdItem({31000, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Recover/Init LVM DLAT info", (char *)"Recover/Init LVM DLAT info", nullptr});
  OVSELITEM &mb_5420_384 = mdItem({5420, 0, 0, 14, 0, OVSEL_SUBMENU, 0, (char *)"Add default LVM-info (VCU)", (char *)"Add default LVM-info (VCU)", nullptr});
  OVSELITEM &mb_5450_385 = mdItem({5450, 0, 0, 0, 0, OVSEL_SUBMENU, 0, (char *)"Refresh LVM-info (LVMREDO)", (char *)"Refresh LVM-info (LVMREDO)", nullptr});
  OVSELITEM &mb_5480_386 = mdItem({5480, 0, 0, 0, 0, OVSEL_SUBMENU, 0, (char *)"Remove LVM-info from disk", (char *)"Remove LVM-info from disk ", nullptr});
  // Base 5510 uses QRN_MK_DISKS, unlike most of the LVM disk rows around it, which use
  // QRN_MK_DISKS_ALL. Base 5900 in the next row is the other exception.
  OVSELITEM &mb_5510_387 = mdItem({5510, 0, 0, 21, 0, OVSEL_SUBMENU, 0, (char *)"Change the LVM disk Name", (char *)"Change the LVM disk Name  ", nullptr});
  OVSELITEM &mb_5900_388 = mdItem({5900, 0, 0, 0, 0, OVSEL_SUBMENU, 0, (char *)"Wipe LVM sectors MBR-area", (char *)"Wipe LVM sectors MBR-area ", nullptr});
  OVSELITEM &mb_5960_389 = mdItem({5960, 0, 0, 0, 0, OVSEL_SUBMENU, 0, (char *)"LVM-CRC, remove obsoletes", (char *)"LVM-CRC, remove obsoletes ", nullptr});
  OVSELITEM &mb_5540_390 = mdItem({5540, 0, 0, 9, 0, OVSEL_SUBMENU, 0, (char *)"Set LVM-Geo to Quarn L-Geo", (char *)"Set LVM-Geo to Quarn L-Geo", nullptr});
  OVSELITEM &mb_5930_391 = mdItem({5930, 0, 0, 7, 0, OVSEL_SUBMENU, 0, (char *)"Clear BBR on non-LVM parts", (char *)"Clear BBR on non-LVM parts", nullptr});
  // Bootmanager needs an area to be put in, so the row lists freespace, of the same kind as moving
  // a partition. The rows that add to or delete from its menu list partitions, and the
  // default-boot row lists QRN_MK_BMGR entries.
  OVSELITEM &mb_38000_392 = mdItem({38000, 0, 0, 13, 0, OVSEL_SUBMENU, 0, (char *)"Bootmanager Install", (char *)"Bootmanager Install       ", nullptr});
  OVSELITEM &mi_3242_393 = mdItem({3242, 0, 0, 13, 0, 0, 0, (char *)"Bootmanager Query config", (char *)"Bootmanager Query config  ", nullptr});
  OVSELITEM &mb_32000_394 = mdItem({32000, 0, 0, 18, 0, OVSEL_SUBMENU, 0, (char *)"Bootmanager menu Add", (char *)"Bootmanager menu Add      ", nullptr});
  OVSELITEM &mb_33000_395 = mdItem({33000, 0, 0, 0, 0, OVSEL_SUBMENU, 0, (char *)"Bootmanager menu Delete", (char *)"Bootmanager menu Delete   ", nullptr});
  OVSELITEM &mb_23000_396 = mdItem({23000, 0, 0, 13, 0, OVSEL_SUBMENU, 0, (char *)"Bootmanager Default boot", (char *)"Bootmanager Default boot  ", nullptr});
  OVSELITEM &mi_3245_397 = mdItem({3245, 0, 0, 13, 0, 0, 0, (char *)"Bootmanager Timeout  ...", (char *)"Bootmanager Timeout  ...  ", nullptr});
  OVSELITEM &mb_5390_398 = mdItem({5390, 0, 0, 11, 0, OVSEL_SUBMENU, 0, (char *)"BMGR W2K, CHS and I13X fix", (char *)"BMGR W2K, CHS and I13X fix", nullptr});
  // Upper part LVM, lower part Bootmanager, 21 entries in all. 3242 and 3245 are plain codes
  // between base rows, since there is a single configuration and a single timeout and so nothing
  // to select.
  OVSELITEM *ma_399[] = {
    &mi_3220_380,
    &mb_37000_381,
    &mb_30000_382,
    &mb_31000_383,
    &qrnMenuSeparator,
    &mb_5420_384,
    &mb_5450_385,
    &mb_5480_386,
    &mb_5510_387,
    &mb_5900_388,
    &mb_5960_389,
    &mb_5540_390,
    &mb_5930_391,
    &qrnMenuSeparator,
    &mb_38000_392,
    &mi_3242_393,
    &mb_32000_394,
    &mb_33000_395,
    &mb_23000_396,
    &mi_3245_397,
    &mb_5390_398,
  };
  OVSELIST &ml_400 = mdList(ma_399);
  OVSELITEM &ms_401 = mdItem({0, 3820, (ULN64)(uintptr_t)&ml_400, 1, 0, OVSEL_SUBMENU, 0, (char *)"OS/2 LVM and BootManager", (char *)"OS/2 LVM and BootManager   \xAF""", nullptr});
  // Disk and partition work in the order it is usually done: look, search, create or change, open,
  // back up, then repair. The Basic version, ma_848, takes single rows out of the two table
  // submenus and puts them on its top level.
  OVSELITEM *ma_402[] = {
    &mi_3401_306,
    &mb_41000_307,
    &ms_335,
    &qrnMenuSeparator,
    &mb_21000_336,
    &mb_19000_337,
    &mb_20000_338,
    &ms_346,
    &mb_11000_347,
    &mb_5000_348,
    &qrnMenuSeparator,
    &mb_5570_349,
    &mi_3406_350,
    &mi_3407_351,
    &qrnMenuSeparator,
    &ms_366,
    &ms_379,
    &qrnMenuSeparator,
    &ms_401,
  };
  OVSELIST &ml_403 = mdList(ma_402);
  // All mode pulldowns of both variants have the letter m. That works because the bar has a single
  // slot for a mode, so just one of them can be in it, and no other pulldown of the bar uses that
  // letter.
  OVPULLDOWN &qrnPdExpertMode_fdisk = mdPulldown({3010, 1, 'm', (char *)"Menu: [FDISK style and LVM partition management]      Enter=menu Esc=commandline", (char *)" Mode=FDISK ", &ml_403});
  // Eight of the modes offer the map in both variants: EXTn, FAT, HPFS, HFS, JFS, NTFS, REISER and
  // EFAT. The APFS, XFS, SWAP, DUMPFS and AUX pulldowns have no row with 3510, so look there first
  // when support for a filesystem grows.
  OVSELITEM &mi_3510_404 = mdItem({3510, 0, 0, 0, 0, 0, 0, (char *)"Allocation map display", (char *)"Allocation map display     ", nullptr});
  OVSELITEM &mi_4510_405 = mdItem({4510, 0, 0, 0, 0, 0, 0, (char *)"Alloc map, by Blockgroup", (char *)"Alloc map, by Blockgroup   ", nullptr});
  // The first row of a file submenu differs from mode to mode, because searching depends on the
  // filesystem; EXTn uses 4507. From the browse row 4432 on the codes are common to the modes, and
  // a new mode can copy that part.
  OVSELITEM &mi_4507_406 = mdItem({4507, 0, 0, 8, 0, 0, 0, (char *)"Search Normal  files  => list", (char *)"Search Normal  files  => list ", nullptr});
  OVSELITEM &mi_4432_407 = mdItem({4432, 0, 0, 1, 0, 0, 0, (char *)"Browse FS, directory/files  F9", (char *)"Browse FS, directory/files  F9", nullptr});
  OVSELITEM &mi_3884_408 = mdItem({3884, 0, 0, 20, 0, 0, 0, (char *)"Display files from List   ...", (char *)"Display files from List   ... ", nullptr});
  OVSELITEM &mi_3889_409 = mdItem({3889, 0, 0, 1, 0, 0, 0, (char *)"Recover files from list   ...", (char *)"Recover files from list   ... ", nullptr});
  // Recovering the file at hand, 3895, is offered for EXTn, HPFS, JFS and NTFS. The FAT and EFAT
  // file submenus go straight on to finding a file by its path.
  OVSELITEM &mi_3895_410 = mdItem({3895, 0, 0, 9, 0, 0, 0, (char *)"Recover THIS  file        ...", (char *)"Recover THIS  file        ... ", nullptr});
  OVSELITEM &mi_3930_411 = mdItem({3930, 0, 0, 22, 0, 0, 0, (char *)"Find ONE file/dir by Path", (char *)"Find ONE file/dir by Path     ", nullptr});
  OVSELITEM &mi_3428_412 = mdItem({3428, 0, 0, 18, 0, 0, 0, (char *)"Find and Recover ONE file", (char *)"Find and Recover ONE file     ", nullptr});
  OVSELITEM &mi_3931_413 = mdItem({3931, 0, 0, 19, 0, 0, 0, (char *)"HEX edit file/dir Info (1)", (char *)"HEX edit file/dir Info (1)    ", nullptr});
  OVSELITEM &mi_3932_414 = mdItem({3932, 0, 0, 19, 0, 0, 0, (char *)"HEX edit file/dir Data (2)", (char *)"HEX edit file/dir Data (2)    ", nullptr});
  OVSELITEM *ma_415[] = {
    &mi_4507_406,
    &qrnMenuSeparator,
    &mi_4432_407,
    &mi_3884_408,
    &mi_3889_409,
    &qrnMenuSeparator,
    &mi_3895_410,
    &mi_3930_411,
    &mi_3428_412,
    &qrnMenuSeparator,
    &mi_3931_413,
    &mi_3932_414,
  };
  OVSELIST &ml_416 = mdList(ma_415);
  OVSELITEM &ms_417 = mdItem({0, 4505, (ULN64)(uintptr_t)&ml_416, 11, 0, OVSEL_SUBMENU, 0, (char *)"File Find/Recover/HEXedit", (char *)"File Find/Recover/HEXedit \xAF""", nullptr});
  // The code for setting a label is not common to the modes: EXTn has 4536, REISER 4542 and XFS
  // 4562, although all three rows have the same text. Copying the row to another mode without
  // changing its code would run the routine of the wrong filesystem.
  OVSELITEM &mi_4536_418 = mdItem({4536, 0, 0, 0, 0, 0, 0, (char *)"Set LinuxMnt Volume Label", (char *)"Set LinuxMnt Volume Label", nullptr});
  OVSELITEM &mi_3499_419 = mdItem({3499, 0, 0, 14, 0, 0, 0, (char *)"Display/Edit UUID string", (char *)"Display/Edit UUID string ", nullptr});
  OVSELITEM *ma_420[] = {
    &mi_4536_418,
    &mi_3499_419,
  };
  OVSELIST &ml_421 = mdList(ma_420);
  OVSELITEM &ms_422 = mdItem({0, 4535, (ULN64)(uintptr_t)&ml_421, 5, 0, OVSEL_SUBMENU, 0, (char *)"Set Volume info/status", (char *)"Set Volume info/status    \xAF""", nullptr});
  // Codes 3411 and 3408 act on the opened partition, in contrast to the bases 14000 and 19000 of
  // Mode=FDISK, which let the user choose one. They occur in the expert mode pulldowns alone; no
  // Basic filesystem mode can delete a partition.
  OVSELITEM &mi_3411_423 = mdItem({3411, 0, 0, 0, 0, 0, 0, (char *)"Make THIS partition Active", (char *)"Make THIS partition Active ", nullptr});
  OVSELITEM &mi_3408_424 = mdItem({3408, 0, 0, 0, 0, 0, 0, (char *)"Delete THIS partition", (char *)"Delete THIS partition      ", nullptr});
  OVSELITEM &mi_4520_425 = mdItem({4520, 0, 0, 11, 0, 0, 0, (char *)"Show BlockGroup Summary", (char *)"Show BlockGroup Summary    ", nullptr});
  // EXTn and JFS share code 3870 for an inode number typed by the user. The fixed inodes below do
  // not share codes, as the two filesystems reserve different numbers.
  OVSELITEM &mi_3870_426 = mdItem({3870, 0, 0, 11, 0, 0, 0, (char *)"Specified Inode number ...", (char *)"Specified Inode number ... ", nullptr});
  // The backslash is doubled for the compiler and takes one column on the screen. With it the
  // padded text is 27 columns wide, like "7 - System Inode, Resize-FS", although it looks one
  // longer in the source.
  OVSELITEM &mi_4531_427 = mdItem({4531, 0, 0, 1, 0, 0, 0, (char *)"2 -  \\     Root directory", (char *)"2 -  \\     Root directory  ", nullptr});
  // The inode number can't be computed from the code: 4531 is inode 2, 4532 inode 7 and 4533 inode
  // 8. It stands in the label for the reader and must be assigned to the code where that is
  // handled.
  OVSELITEM &mi_4532_428 = mdItem({4532, 0, 0, 1, 0, 0, 0, (char *)"7 - System Inode, Resize-FS", (char *)"7 - System Inode, Resize-FS", nullptr});
  OVSELITEM &mi_4533_429 = mdItem({4533, 0, 0, 1, 0, 0, 0, (char *)"8 - System Inode, Journal", (char *)"8 - System Inode, Journal  ", nullptr});
  OVSELITEM *ma_430[] = {
    &mi_3870_426,
    &qrnMenuSeparator,
    &mi_4531_427,
    &mi_4532_428,
    &mi_4533_429,
  };
  OVSELIST &ml_431 = mdList(ma_430);
  OVSELITEM &ms_432 = mdItem({0, 4530, (ULN64)(uintptr_t)&ml_431, 9, 0, OVSEL_SUBMENU, 0, (char *)"Display Inode info", (char *)"Display Inode info        \xAF""", nullptr});
  OVSELITEM &mi_3431_433 = mdItem({3431, 0, 0, 9, 0, 0, 0, (char *)"Display Superblock", (char *)"Display Superblock         ", nullptr});
  OVSELITEM &mi_4515_434 = mdItem({4515, 0, 0, 1, 0, 0, 0, (char *)"List BACKUP Superblocks", (char *)"List BACKUP Superblocks    ", nullptr});
  OVSELITEM &mi_4435_435 = mdItem({4435, 0, 0, 1, 0, 0, 0, (char *)"Analyse EXT filesystem", (char *)"Analyse EXT filesystem     ", nullptr});
  OVSELITEM &mi_4436_436 = mdItem({4436, 0, 0, 1, 0, 0, 0, (char *)"Show object layout (SLT)", (char *)"Show object layout (SLT) ", nullptr});
  OVSELITEM &mi_4437_437 = mdItem({4437, 0, 0, 1, 0, 0, 0, (char *)"Identify specific sector", (char *)"Identify specific sector ", nullptr});
  OVSELITEM &mi_4438_438 = mdItem({4438, 0, 0, 10, 0, 0, 0, (char *)"Identify Last used sector", (char *)"Identify Last used sector", nullptr});
  OVSELITEM *ma_439[] = {
    &mi_4436_436,
    &mi_4437_437,
    &mi_4438_438,
  };
  // One list for six modes: EXTn opens it here, and the FAT, HPFS, JFS, NTFS and EFAT pulldowns do
  // so through ms_483, ms_532, ms_622, ms_686 and ms_759. These are the modes that also have the
  // analyse row 4435. A row added to ma_439 appears in all of them.
  OVSELIST &ml_440 = mdList(ma_439);
  OVSELITEM &ms_441 = mdItem({0, 4430, (ULN64)(uintptr_t)&ml_440, 1, 0, OVSEL_SUBMENU, 0, (char *)"Identify sectors (SLT)", (char *)"Identify sectors (SLT)    \xAF""", nullptr});
  // The way back from a filesystem to the whole disk. It closes the pulldown of all modes except
  // FDISK, in Expert and Basic, and is made anew each time because the padding follows the
  // pulldown: 27 columns here, 26 in APFS, 29 in the Basic HPFS one.
  OVSELITEM &mi_4439_442 = mdItem({4439, 0, 0, 0, 0, 0, 0, (char *)"Reselect whole disk, FDISK", (char *)"Reselect whole disk, FDISK ", nullptr});
  OVSELITEM *ma_443[] = {
    &mi_3510_404,
    &mi_4510_405,
    &qrnMenuSeparator,
    &ms_417,
    &ms_422,
    &qrnMenuSeparator,
    &mi_3411_423,
    &mi_3408_424,
    &qrnMenuSeparator,
    &mi_4520_425,
    &qrnMenuSeparator,
    &ms_432,
    &qrnMenuSeparator,
    &mi_3431_433,
    &mi_4515_434,
    &mi_4435_435,
    &ms_441,
    &qrnMenuSeparator,
    &mi_4439_442,
  };
  OVSELIST &ml_444 = mdList(ma_443);
  OVPULLDOWN &qrnPdExpertMode_ext = mdPulldown({3010, 1, 'm', (char *)"Menu: [Linux EXT2 or EXT3/4 jrnl File System]         Enter=menu Esc=commandline", (char *)" Mode=EXTn ", &ml_444});
  OVSELITEM &mi_3510_445 = mdItem({3510, 0, 0, 0, 0, 0, 0, (char *)"Allocation map display", (char *)"Allocation map display     ", nullptr});
  // Looking for lost subdirectories is special to FAT: 3481 finds all, 3482 those of the root and
  // 3483 the others. The searches for deleted and normal files, 3484 and 3485, have counterparts
  // in other modes under other codes.
  OVSELITEM &mi_3481_446 = mdItem({3481, 0, 0, 0, 0, 0, 0, (char *)"Find sub-directories  => list", (char *)"Find sub-directories  => list ", nullptr});
  OVSELITEM &mi_3482_447 = mdItem({3482, 0, 0, 1, 0, 0, 0, (char *)"Find subdirs in  ROOT => list", (char *)"Find subdirs in  ROOT => list ", nullptr});
  OVSELITEM &mi_3483_448 = mdItem({3483, 0, 0, 0, 0, 0, 0, (char *)"Find subdirs non ROOT => list", (char *)"Find subdirs non ROOT => list ", nullptr});
  OVSELITEM &mi_3484_449 = mdItem({3484, 0, 0, 8, 0, 0, 0, (char *)"Search Deleted files  => list", (char *)"Search Deleted files  => list ", nullptr});
  OVSELITEM &mi_3485_450 = mdItem({3485, 0, 0, 8, 0, 0, 0, (char *)"Search Normal  files  => list", (char *)"Search Normal  files  => list ", nullptr});
  OVSELITEM &mi_4432_451 = mdItem({4432, 0, 0, 1, 0, 0, 0, (char *)"Browse FS, directory/files  F9", (char *)"Browse FS, directory/files  F9", nullptr});
  OVSELITEM &mi_3884_452 = mdItem({3884, 0, 0, 20, 0, 0, 0, (char *)"Display files from List   ...", (char *)"Display files from List   ... ", nullptr});
  OVSELITEM &mi_3889_453 = mdItem({3889, 0, 0, 1, 0, 0, 0, (char *)"Recover files from list   ...", (char *)"Recover files from list   ... ", nullptr});
  OVSELITEM &mi_3930_454 = mdItem({3930, 0, 0, 22, 0, 0, 0, (char *)"Find ONE file/dir by Path", (char *)"Find ONE file/dir by Path     ", nullptr});
  OVSELITEM &mi_3428_455 = mdItem({3428, 0, 0, 18, 0, 0, 0, (char *)"Find and Recover ONE file", (char *)"Find and Recover ONE file     ", nullptr});
  OVSELITEM &mi_3931_456 = mdItem({3931, 0, 0, 19, 0, 0, 0, (char *)"HEX edit file/dir Info (1)", (char *)"HEX edit file/dir Info (1)    ", nullptr});
  OVSELITEM &mi_3932_457 = mdItem({3932, 0, 0, 19, 0, 0, 0, (char *)"HEX edit file/dir Data (2)", (char *)"HEX edit file/dir Data (2)    ", nullptr});
  OVSELITEM *ma_458[] = {
    &mi_3481_446,
    &mi_3482_447,
    &mi_3483_448,
    &qrnMenuSeparator,
    &mi_3484_449,
    &mi_3485_450,
    &qrnMenuSeparator,
    &mi_4432_451,
    &mi_3884_452,
    &mi_3889_453,
    &qrnMenuSeparator,
    &mi_3930_454,
    &mi_3428_455,
    &qrnMenuSeparator,
    &mi_3931_456,
    &mi_3932_457,
  };
  OVSELIST &ml_459 = mdList(ma_458);
  OVSELITEM &ms_460 = mdItem({0, 3480, (ULN64)(uintptr_t)&ml_459, 0, 0, OVSEL_SUBMENU, 0, (char *)"File Find/Recover/HEXedit", (char *)"File Find/Recover/HEXedit \xAF""", nullptr});
  OVSELITEM &mi_3479_461 = mdItem({3479, 0, 0, 0, 0, 0, 0, (char *)"Set Standard Volume Label", (char *)"Set Standard Volume Label", nullptr});
  OVSELITEM &mi_3429_462 = mdItem({3429, 0, 0, 1, 0, 0, 0, (char *)"Set Volume Serial Number", (char *)"Set Volume Serial Number ", nullptr});
  // Stands twice in the FAT pulldown, here with the other volume settings and again on the top
  // level as mi_3488_480, where it is faster to reach. The widths differ, 25 columns in this
  // submenu and 27 there.
  OVSELITEM &mi_3488_463 = mdItem({3488, 0, 0, 16, 0, 0, 0, (char *)"Set FAT status Clean", (char *)"Set FAT status Clean     ", nullptr});
  OVSELITEM &mi_3489_464 = mdItem({3489, 0, 0, 16, 0, 0, 0, (char *)"Set FAT status Dirty", (char *)"Set FAT status Dirty     ", nullptr});
  OVSELITEM *ma_465[] = {
    &mi_3479_461,
    &mi_3429_462,
    &qrnMenuSeparator,
    &mi_3488_463,
    &mi_3489_464,
  };
  OVSELIST &ml_466 = mdList(ma_465);
  OVSELITEM &ms_467 = mdItem({0, 3478, (ULN64)(uintptr_t)&ml_466, 5, 0, OVSEL_SUBMENU, 0, (char *)"Set Volume info/status", (char *)"Set Volume info/status    \xAF""", nullptr});
  // The boot submenu groups its rows by what they change: the bootsector repaired, the bootsector
  // wiped, the BOOT.INI file, and the values for hidden sectors and geometry. The two BOOT.INI
  // rows, 3433 and 3434, return in the NTFS mode, because Windows can start from either
  // filesystem.
  OVSELITEM &mi_3487_468 = mdItem({3487, 0, 0, 9, 0, 0, 0, (char *)"Fix the Bootsector", (char *)"Fix the Bootsector          ", nullptr});
  OVSELITEM &mi_3270_469 = mdItem({3270, 0, 0, 17, 0, 0, 0, (char *)"Wipe filesystem Bootsector", (char *)"Wipe filesystem Bootsector  ", nullptr});
  OVSELITEM &mi_3433_470 = mdItem({3433, 0, 0, 1, 0, 0, 0, (char *)"Display Windows BOOT.INI", (char *)"Display Windows BOOT.INI    ", nullptr});
  OVSELITEM &mi_3434_471 = mdItem({3434, 0, 0, 10, 0, 0, 0, (char *)"Fix BOOT.INI partition index", (char *)"Fix BOOT.INI partition index", nullptr});
  OVSELITEM &mi_3430_472 = mdItem({3430, 0, 0, 5, 0, 0, 0, (char *)"Fix HiddenSectors/Geo value", (char *)"Fix HiddenSectors/Geo value ", nullptr});
  OVSELITEM *ma_473[] = {
    &mi_3487_468,
    &qrnMenuSeparator,
    &mi_3270_469,
    &qrnMenuSeparator,
    &mi_3433_470,
    &mi_3434_471,
    &qrnMenuSeparator,
    &mi_3430_472,
  };
  OVSELIST &ml_474 = mdList(ma_473);
  OVSELITEM &ms_475 = mdItem({0, 3477, (ULN64)(uintptr_t)&ml_474, 1, 0, OVSEL_SUBMENU, 0, (char *)"Boot area fixes/updates", (char *)"Boot area fixes/updates   \xAF""", nullptr});
  OVSELITEM &mi_3476_476 = mdItem({3476, 0, 0, 1, 0, 0, 0, (char *)"Reset bad sectors", (char *)"Reset bad sectors          ", nullptr});
  OVSELITEM &mi_3486_477 = mdItem({3486, 0, 0, 4, 0, 0, 0, (char *)"Find FAT32 Root directory", (char *)"Find FAT32 Root directory  ", nullptr});
  OVSELITEM &mi_3411_478 = mdItem({3411, 0, 0, 0, 0, 0, 0, (char *)"Make THIS partition Active", (char *)"Make THIS partition Active ", nullptr});
  OVSELITEM &mi_3408_479 = mdItem({3408, 0, 0, 0, 0, 0, 0, (char *)"Delete THIS partition", (char *)"Delete THIS partition      ", nullptr});
  OVSELITEM &mi_3488_480 = mdItem({3488, 0, 0, 16, 0, 0, 0, (char *)"Set FAT status Clean", (char *)"Set FAT status Clean       ", nullptr});
  OVSELITEM &mi_3489_481 = mdItem({3489, 0, 0, 16, 0, 0, 0, (char *)"Set FAT status Dirty", (char *)"Set FAT status Dirty       ", nullptr});
  OVSELITEM &mi_4435_482 = mdItem({4435, 0, 0, 1, 0, 0, 0, (char *)"Analyse FAT filesystem", (char *)"Analyse FAT filesystem     ", nullptr});
  // A new row for the existing list ml_440. The number 4430, the text and the link equal those in
  // the EXTn pulldown; the separate record keeps the state of this row independent while the
  // entries below it stay common.
  OVSELITEM &ms_483 = mdItem({0, 4430, (ULN64)(uintptr_t)&ml_440, 1, 0, OVSEL_SUBMENU, 0, (char *)"Identify sectors (SLT)", (char *)"Identify sectors (SLT)    \xAF""", nullptr});
  OVSELITEM &mi_4439_484 = mdItem({4439, 0, 0, 0, 0, 0, 0, (char *)"Reselect whole disk, FDISK", (char *)"Reselect whole disk, FDISK ", nullptr});
  // Keeps the frame that most expert modes share: map and file search, volume and boot settings,
  // single repairs, operations on the partition, analysis, and the way back to the disk. Someone
  // who knows one mode finds his way in the others, so put new rows in the matching group.
  OVSELITEM *ma_485[] = {
    &mi_3510_445,
    &ms_460,
    &qrnMenuSeparator,
    &ms_467,
    &ms_475,
    &mi_3476_476,
    &qrnMenuSeparator,
    &mi_3486_477,
    &qrnMenuSeparator,
    &mi_3411_478,
    &mi_3408_479,
    &mi_3488_480,
    &mi_3489_481,
    &qrnMenuSeparator,
    &mi_4435_482,
    &ms_483,
    &qrnMenuSeparator,
    &mi_4439_484,
  };
  OVSELIST &ml_486 = mdList(ma_485);
  OVPULLDOWN &qrnPdExpertMode_fat = mdPulldown({3010, 1, 'm', (char *)"Menu: [Generic FAT12/FAT16/FAT32 File System]         Enter=menu Esc=commandline", (char *)" Mode=FAT ", &ml_486});
  OVSELITEM &mi_3510_487 = mdItem({3510, 0, 0, 0, 0, 0, 0, (char *)"Allocation map display", (char *)"Allocation map display     ", nullptr});
  // Browsing deleted files, 4434, is offered for HPFS, JFS and NTFS. It is a common code, whereas
  // the three searches after the separator have codes of their own in each of these modes.
  OVSELITEM &mi_4434_488 = mdItem({4434, 0, 0, 0, 0, 0, 0, (char *)"Browse/Recover Deleted Files", (char *)"Browse/Recover Deleted Files  ", nullptr});
  // The three searches are ordered deleted, any, normal, with the codes 3441, 3443 and 3442. NTFS
  // repeats this pattern 20 higher with 3461, 3463 and 3462, so take care with the last digit when
  // copying rows between the two.
  OVSELITEM &mi_3441_489 = mdItem({3441, 0, 0, 8, 0, 0, 0, (char *)"Search Deleted files  => list", (char *)"Search Deleted files  => list ", nullptr});
  OVSELITEM &mi_3443_490 = mdItem({3443, 0, 0, 8, 0, 0, 0, (char *)"Search Any/all files  => list", (char *)"Search Any/all files  => list ", nullptr});
  OVSELITEM &mi_3442_491 = mdItem({3442, 0, 0, 8, 0, 0, 0, (char *)"Search Normal  files  => list", (char *)"Search Normal  files  => list ", nullptr});
  OVSELITEM &mi_4432_492 = mdItem({4432, 0, 0, 1, 0, 0, 0, (char *)"Browse FS, directory/files  F9", (char *)"Browse FS, directory/files  F9", nullptr});
  OVSELITEM &mi_3884_493 = mdItem({3884, 0, 0, 20, 0, 0, 0, (char *)"Display files from List   ...", (char *)"Display files from List   ... ", nullptr});
  OVSELITEM &mi_3889_494 = mdItem({3889, 0, 0, 1, 0, 0, 0, (char *)"Recover files from list   ...", (char *)"Recover files from list   ... ", nullptr});
  OVSELITEM &mi_3895_495 = mdItem({3895, 0, 0, 9, 0, 0, 0, (char *)"Recover THIS  file        ...", (char *)"Recover THIS  file        ... ", nullptr});
  OVSELITEM &mi_3930_496 = mdItem({3930, 0, 0, 22, 0, 0, 0, (char *)"Find ONE file/dir by Path", (char *)"Find ONE file/dir by Path     ", nullptr});
  OVSELITEM &mi_3428_497 = mdItem({3428, 0, 0, 18, 0, 0, 0, (char *)"Find and Recover ONE file", (char *)"Find and Recover ONE file     ", nullptr});
  OVSELITEM &mi_3931_498 = mdItem({3931, 0, 0, 19, 0, 0, 0, (char *)"HEX edit file/dir Info (1)", (char *)"HEX edit file/dir Info (1)    ", nullptr});
  OVSELITEM &mi_3932_499 = mdItem({3932, 0, 0, 19, 0, 0, 0, (char *)"HEX edit file/dir Data (2)", (char *)"HEX edit file/dir Data (2)    ", nullptr});
  OVSELITEM *ma_500[] = {
    &mi_4434_488,
    &qrnMenuSeparator,
    &mi_3441_489,
    &mi_3443_490,
    &mi_3442_491,
    &qrnMenuSeparator,
    &mi_4432_492,
    &mi_3884_493,
    &mi_3889_494,
    &qrnMenuSeparator,
    &mi_3895_495,
    &mi_3930_496,
    &mi_3428_497,
    &qrnMenuSeparator,
    &mi_3931_498,
    &mi_3932_499,
  };
  OVSELIST &ml_501 = mdList(ma_500);
  OVSELITEM &ms_502 = mdItem({0, 3440, (ULN64)(uintptr_t)&ml_501, 0, 0, OVSEL_SUBMENU, 0, (char *)"File Find/Recover/HEXedit", (char *)"File Find/Recover/HEXedit \xAF""", nullptr});
  OVSELITEM &mi_3439_503 = mdItem({3439, 0, 0, 0, 0, 0, 0, (char *)"Set Standard Volume Label", (char *)"Set Standard Volume Label", nullptr});
  OVSELITEM &mi_3429_504 = mdItem({3429, 0, 0, 1, 0, 0, 0, (char *)"Set Volume Serial Number", (char *)"Set Volume Serial Number ", nullptr});
  // Clean and dirty are two codes and not a switch, so choosing a row twice gives the same result.
  // Each filesystem has its own pair: 3452 and 3453 here, 3488 and 3489 for FAT, 3468 and 3469 for
  // NTFS.
  OVSELITEM &mi_3452_505 = mdItem({3452, 0, 0, 17, 0, 0, 0, (char *)"Set HPFS status Clean", (char *)"Set HPFS status Clean    ", nullptr});
  OVSELITEM &mi_3453_506 = mdItem({3453, 0, 0, 17, 0, 0, 0, (char *)"Set HPFS status Dirty", (char *)"Set HPFS status Dirty    ", nullptr});
  OVSELITEM *ma_507[] = {
    &mi_3439_503,
    &mi_3429_504,
    &qrnMenuSeparator,
    &mi_3452_505,
    &mi_3453_506,
  };
  OVSELIST &ml_508 = mdList(ma_507);
  OVSELITEM &ms_509 = mdItem({0, 3438, (ULN64)(uintptr_t)&ml_508, 5, 0, OVSEL_SUBMENU, 0, (char *)"Set Volume info/status", (char *)"Set Volume info/status    \xAF""", nullptr});
  // Two repairs of the same sector that differ in how they deal with I13X. The Basic HPFS pulldown
  // has just this first one, 3448, and so spares its user the choice.
  OVSELITEM &mi_3448_510 = mdItem({3448, 0, 0, 5, 0, 0, 0, (char *)"Fix Bootsector, no I13X check", (char *)"Fix Bootsector, no I13X check", nullptr});
  OVSELITEM &mi_3449_511 = mdItem({3449, 0, 0, 1, 0, 0, 0, (char *)"Fix Bootsector, explicit I13X", (char *)"Fix Bootsector, explicit I13X", nullptr});
  OVSELITEM &mi_3270_512 = mdItem({3270, 0, 0, 17, 0, 0, 0, (char *)"Wipe filesystem Bootsector", (char *)"Wipe filesystem Bootsector   ", nullptr});
  // An image of the LDR area can be saved by one row and written back by the next. JFS and NTFS
  // have such a pair too, with 3853 and 3854 or 3471 and 3472; creating has the lower code in
  // each.
  OVSELITEM &mi_3455_513 = mdItem({3455, 0, 0, 1, 0, 0, 0, (char *)"Create  HPFS LDR imagefile", (char *)"Create  HPFS LDR imagefile   ", nullptr});
  OVSELITEM &mi_3456_514 = mdItem({3456, 0, 0, 1, 0, 0, 0, (char *)"Restore HPFS LDR imagefile", (char *)"Restore HPFS LDR imagefile   ", nullptr});
  OVSELITEM &mi_3430_515 = mdItem({3430, 0, 0, 5, 0, 0, 0, (char *)"Fix HiddenSectors/Geo value", (char *)"Fix HiddenSectors/Geo value  ", nullptr});
  OVSELITEM *ma_516[] = {
    &mi_3448_510,
    &mi_3449_511,
    &qrnMenuSeparator,
    &mi_3270_512,
    &qrnMenuSeparator,
    &mi_3455_513,
    &mi_3456_514,
    &qrnMenuSeparator,
    &mi_3430_515,
  };
  OVSELIST &ml_517 = mdList(ma_516);
  OVSELITEM &ms_518 = mdItem({0, 3454, (ULN64)(uintptr_t)&ml_517, 1, 0, OVSEL_SUBMENU, 0, (char *)"Boot area fixes/updates", (char *)"Boot area fixes/updates   \xAF""", nullptr});
  OVSELITEM &mi_3476_519 = mdItem({3476, 0, 0, 1, 0, 0, 0, (char *)"Reset bad sectors", (char *)"Reset bad sectors          ", nullptr});
  // Finding comes before fixing in both halves of this submenu: 3445 looks for the root directory
  // before 3450 corrects the superblock, and 3446 for the codepage data before 3451 corrects the
  // spareblock.
  OVSELITEM &mi_3445_520 = mdItem({3445, 0, 0, 6, 0, 0, 0, (char *)"Find Root directory", (char *)"Find Root directory   ", nullptr});
  OVSELITEM &mi_3450_521 = mdItem({3450, 0, 0, 6, 0, 0, 0, (char *)"Fix  Superblock values", (char *)"Fix  Superblock values", nullptr});
  OVSELITEM &mi_3446_522 = mdItem({3446, 0, 0, 6, 0, 0, 0, (char *)"Find Codepage info", (char *)"Find Codepage info    ", nullptr});
  OVSELITEM &mi_3451_523 = mdItem({3451, 0, 0, 7, 0, 0, 0, (char *)"Fix  spareblock values", (char *)"Fix  spareblock values", nullptr});
  OVSELITEM *ma_524[] = {
    &mi_3445_520,
    &mi_3450_521,
    &qrnMenuSeparator,
    &mi_3446_522,
    &mi_3451_523,
  };
  OVSELIST &ml_525 = mdList(ma_524);
  OVSELITEM &ms_526 = mdItem({0, 3444, (ULN64)(uintptr_t)&ml_525, 1, 0, OVSEL_SUBMENU, 0, (char *)"FS structural fixes", (char *)"FS structural fixes       \xAF""", nullptr});
  OVSELITEM &mi_3411_527 = mdItem({3411, 0, 0, 0, 0, 0, 0, (char *)"Make THIS partition Active", (char *)"Make THIS partition Active ", nullptr});
  OVSELITEM &mi_3408_528 = mdItem({3408, 0, 0, 0, 0, 0, 0, (char *)"Delete THIS partition", (char *)"Delete THIS partition      ", nullptr});
  OVSELITEM &mi_3447_529 = mdItem({3447, 0, 0, 1, 0, 0, 0, (char *)"Dump FS area to file  ...", (char *)"Dump FS area to file  ...  ", nullptr});
  OVSELITEM &mi_3431_530 = mdItem({3431, 0, 0, 9, 0, 0, 0, (char *)"Display Superblock", (char *)"Display Superblock         ", nullptr});
  OVSELITEM &mi_4435_531 = mdItem({4435, 0, 0, 1, 0, 0, 0, (char *)"Analyse HPFS filesystem", (char *)"Analyse HPFS filesystem    ", nullptr});
  OVSELITEM &ms_532 = mdItem({0, 4430, (ULN64)(uintptr_t)&ml_440, 1, 0, OVSEL_SUBMENU, 0, (char *)"Identify sectors (SLT)", (char *)"Identify sectors (SLT)    \xAF""", nullptr});
  OVSELITEM &mi_4439_533 = mdItem({4439, 0, 0, 0, 0, 0, 0, (char *)"Reselect whole disk, FDISK", (char *)"Reselect whole disk, FDISK ", nullptr});
  OVSELITEM *ma_534[] = {
    &mi_3510_487,
    &ms_502,
    &qrnMenuSeparator,
    &ms_509,
    &ms_518,
    &qrnMenuSeparator,
    &mi_3476_519,
    &qrnMenuSeparator,
    &ms_526,
    &qrnMenuSeparator,
    &mi_3411_527,
    &mi_3408_528,
    &qrnMenuSeparator,
    &mi_3447_529,
    &qrnMenuSeparator,
    &mi_3431_530,
    &mi_4435_531,
    &ms_532,
    &qrnMenuSeparator,
    &mi_4439_533,
  };
  OVSELIST &ml_535 = mdList(ma_534);
  OVPULLDOWN &qrnPdExpertMode_hpfs = mdPulldown({3010, 1, 'm', (char *)"Menu: [OS/2 and eCS High Performance File System]     Enter=menu Esc=commandline", (char *)" Mode=HPFS ", &ml_535});
  // With no allocation map, file search or volume settings, this pulldown is down to what works
  // without knowing the filesystem: status and deletion of the partition, the superblock, the
  // bootsector and the way back. XFS has the same rows and a volume submenu on top.
  OVSELITEM &mi_3411_536 = mdItem({3411, 0, 0, 0, 0, 0, 0, (char *)"Make THIS partition Active", (char *)"Make THIS partition Active", nullptr});
  OVSELITEM &mi_3408_537 = mdItem({3408, 0, 0, 0, 0, 0, 0, (char *)"Delete THIS partition", (char *)"Delete THIS partition     ", nullptr});
  OVSELITEM &mi_3431_538 = mdItem({3431, 0, 0, 9, 0, 0, 0, (char *)"Display Superblock", (char *)"Display Superblock        ", nullptr});
  OVSELITEM &mi_3270_539 = mdItem({3270, 0, 0, 17, 0, 0, 0, (char *)"Wipe filesystem Bootsector", (char *)"Wipe filesystem Bootsector", nullptr});
  OVSELITEM &mi_4439_540 = mdItem({4439, 0, 0, 0, 0, 0, 0, (char *)"Reselect whole disk, FDISK", (char *)"Reselect whole disk, FDISK", nullptr});
  OVSELITEM *ma_541[] = {
    &mi_3411_536,
    &mi_3408_537,
    &qrnMenuSeparator,
    &mi_3431_538,
    &qrnMenuSeparator,
    &mi_3270_539,
    &qrnMenuSeparator,
    &mi_4439_540,
  };
  OVSELIST &ml_542 = mdList(ma_541);
  OVPULLDOWN &qrnPdExpertMode_apfs = mdPulldown({3010, 1, 'm', (char *)"Menu: [APFS container File System]                    Enter=menu Esc=commandline", (char *)" Mode=APFS ", &ml_542});
  OVSELITEM &mi_3510_543 = mdItem({3510, 0, 0, 0, 0, 0, 0, (char *)"Allocation map display", (char *)"Allocation map display    ", nullptr});
  OVSELITEM &mi_4602_544 = mdItem({4602, 0, 0, 0, 0, 0, 0, (char *)"Set Standard Volume Label", (char *)"Set Standard Volume Label", nullptr});
  // A list of a single row. mdList works with it, N being 1, and keeping the submenu gives the row
  // the place it has in the other modes; the Basic HFS pulldown shows 4602 directly.
  OVSELITEM *ma_545[] = {
    &mi_4602_544,
  };
  OVSELIST &ml_546 = mdList(ma_545);
  OVSELITEM &ms_547 = mdItem({0, 4601, (ULN64)(uintptr_t)&ml_546, 5, 0, OVSEL_SUBMENU, 0, (char *)"Set Volume info/status", (char *)"Set Volume info/status   \xAF""", nullptr});
  // HFS is the one expert filesystem mode with a delete row but no row 3411 to make the partition
  // active.
  OVSELITEM &mi_3408_548 = mdItem({3408, 0, 0, 0, 0, 0, 0, (char *)"Delete THIS partition", (char *)"Delete THIS partition     ", nullptr});
  OVSELITEM &mi_4609_549 = mdItem({4609, 0, 0, 11, 0, 0, 0, (char *)"Specified Folder CnID ...", (char *)"Specified Folder CnID ...", nullptr});
  // In this group the last digit is the folder number: 4610 stands for folder 0, 4611 for 1 and
  // 4612 for 2. On HFS+ the root folder has the number 2, which fits the label. Any other folder
  // has to be typed after choosing 4609.
  OVSELITEM &mi_4610_550 = mdItem({4610, 0, 0, 6, 0, 0, 0, (char *)"Fldr-0, ALL folders/files", (char *)"Fldr-0, ALL folders/files", nullptr});
  OVSELITEM &mi_4611_551 = mdItem({4611, 0, 0, 6, 0, 0, 0, (char *)"Fldr-1, Volume name/label", (char *)"Fldr-1, Volume name/label", nullptr});
  OVSELITEM &mi_4612_552 = mdItem({4612, 0, 0, 6, 0, 0, 0, (char *)"Fldr-2, Root directory", (char *)"Fldr-2, Root directory   ", nullptr});
  // The second group addresses the catalog by node and not by folder. 4615 asks for the number and
  // 4616 goes directly to node 0, which holds the header; the labels of 4609 and 4615 resemble
  // each other, yet the numbers they ask for are not of the same sort.
  OVSELITEM &mi_4615_553 = mdItem({4615, 0, 0, 11, 0, 0, 0, (char *)"Specified Node number ...", (char *)"Specified Node number ...", nullptr});
  OVSELITEM &mi_4616_554 = mdItem({4616, 0, 0, 18, 0, 0, 0, (char *)"Node  0, Catalog Header", (char *)"Node  0, Catalog Header  ", nullptr});
  OVSELITEM &mi_4617_555 = mdItem({4617, 0, 0, 1, 0, 0, 0, (char *)"Thread info, all records", (char *)"Thread info, all records ", nullptr});
  OVSELITEM &mi_4618_556 = mdItem({4618, 0, 0, 1, 0, 0, 0, (char *)"Leaf   info, all records", (char *)"Leaf   info, all records ", nullptr});
  OVSELITEM &mi_4619_557 = mdItem({4619, 0, 0, 1, 0, 0, 0, (char *)"Verbose info all records", (char *)"Verbose info all records ", nullptr});
  OVSELITEM *ma_558[] = {
    &mi_4609_549,
    &mi_4610_550,
    &mi_4611_551,
    &mi_4612_552,
    &qrnMenuSeparator,
    &mi_4615_553,
    &mi_4616_554,
    &qrnMenuSeparator,
    &mi_4617_555,
    &mi_4618_556,
    &mi_4619_557,
  };
  OVSELIST &ml_559 = mdList(ma_558);
  OVSELITEM &ms_560 = mdItem({0, 4608, (ULN64)(uintptr_t)&ml_559, 9, 0, OVSEL_SUBMENU, 0, (char *)"Display Catalog  info", (char *)"Display Catalog  info    \xAF""", nullptr});
  OVSELITEM &mi_3431_561 = mdItem({3431, 0, 0, 9, 0, 0, 0, (char *)"Display Superblock", (char *)"Display Superblock        ", nullptr});
  OVSELITEM &mi_4439_562 = mdItem({4439, 0, 0, 0, 0, 0, 0, (char *)"Reselect whole disk, FDISK", (char *)"Reselect whole disk, FDISK", nullptr});
  OVSELITEM *ma_563[] = {
    &mi_3510_543,
    &qrnMenuSeparator,
    &ms_547,
    &qrnMenuSeparator,
    &mi_3408_548,
    &qrnMenuSeparator,
    &ms_560,
    &qrnMenuSeparator,
    &mi_3431_561,
    &qrnMenuSeparator,
    &mi_4439_562,
  };
  OVSELIST &ml_564 = mdList(ma_563);
  OVPULLDOWN &qrnPdExpertMode_hfs = mdPulldown({3010, 1, 'm', (char *)"Menu: [Apple MAC HFS+ journaled File System]          Enter=menu Esc=commandline", (char *)" Mode=HFS ", &ml_564});
  OVSELITEM &mi_3510_565 = mdItem({3510, 0, 0, 0, 0, 0, 0, (char *)"Allocation map display", (char *)"Allocation map display     ", nullptr});
  OVSELITEM &mi_4434_566 = mdItem({4434, 0, 0, 0, 0, 0, 0, (char *)"Browse/Recover Deleted Files", (char *)"Browse/Recover Deleted Files  ", nullptr});
  OVSELITEM &mi_3859_567 = mdItem({3859, 0, 0, 1, 0, 0, 0, (char *)"Search  Deleted files => list", (char *)"Search  Deleted files => list ", nullptr});
  OVSELITEM &mi_3861_568 = mdItem({3861, 0, 0, 9, 0, 0, 0, (char *)"Search  Any/all files => list", (char *)"Search  Any/all files => list ", nullptr});
  OVSELITEM &mi_3860_569 = mdItem({3860, 0, 0, 9, 0, 0, 0, (char *)"Search  Normal  files => list", (char *)"Search  Normal  files => list ", nullptr});
  // Files left from before a format get separate rows: 3865 collects them in the list, 3866 shows
  // a single inode, and 3867 further down works on the names for recovery. They belong to JFS
  // alone, which makes its file submenu the longest one with 21 entries.
  OVSELITEM &mi_3865_570 = mdItem({3865, 0, 0, 1, 0, 0, 0, (char *)"Find ANY after FORMAT => list", (char *)"Find ANY after FORMAT => list ", nullptr});
  OVSELITEM &mi_3866_571 = mdItem({3866, 0, 0, 10, 0, 0, 0, (char *)"Show ANY Inode after a FORMAT", (char *)"Show ANY Inode after a FORMAT ", nullptr});
  OVSELITEM &mi_4432_572 = mdItem({4432, 0, 0, 1, 0, 0, 0, (char *)"Browse FS, directory/files  F9", (char *)"Browse FS, directory/files  F9", nullptr});
  OVSELITEM &mi_3884_573 = mdItem({3884, 0, 0, 20, 0, 0, 0, (char *)"Display files from List   ...", (char *)"Display files from List   ... ", nullptr});
  OVSELITEM &mi_3889_574 = mdItem({3889, 0, 0, 1, 0, 0, 0, (char *)"Recover files from list   ...", (char *)"Recover files from list   ... ", nullptr});
  OVSELITEM &mi_3867_575 = mdItem({3867, 0, 0, 1, 0, 0, 0, (char *)"Add/Update recovery filenames", (char *)"Add/Update recovery filenames ", nullptr});
  OVSELITEM &mi_3895_576 = mdItem({3895, 0, 0, 9, 0, 0, 0, (char *)"Recover THIS  file        ...", (char *)"Recover THIS  file        ... ", nullptr});
  OVSELITEM &mi_3930_577 = mdItem({3930, 0, 0, 22, 0, 0, 0, (char *)"Find ONE file/dir by Path", (char *)"Find ONE file/dir by Path     ", nullptr});
  OVSELITEM &mi_3428_578 = mdItem({3428, 0, 0, 18, 0, 0, 0, (char *)"Find and Recover ONE file", (char *)"Find and Recover ONE file     ", nullptr});
  OVSELITEM &mi_3931_579 = mdItem({3931, 0, 0, 19, 0, 0, 0, (char *)"HEX edit file/dir Info (1)", (char *)"HEX edit file/dir Info (1)    ", nullptr});
  OVSELITEM &mi_3932_580 = mdItem({3932, 0, 0, 19, 0, 0, 0, (char *)"HEX edit file/dir Data (2)", (char *)"HEX edit file/dir Data (2)    ", nullptr});
  OVSELITEM *ma_581[] = {
    &mi_4434_566,
    &qrnMenuSeparator,
    &mi_3859_567,
    &mi_3861_568,
    &mi_3860_569,
    &mi_3865_570,
    &qrnMenuSeparator,
    &mi_3866_571,
    &qrnMenuSeparator,
    &mi_4432_572,
    &mi_3884_573,
    &mi_3889_574,
    &qrnMenuSeparator,
    &mi_3867_575,
    &qrnMenuSeparator,
    &mi_3895_576,
    &mi_3930_577,
    &mi_3428_578,
    &qrnMenuSeparator,
    &mi_3931_579,
    &mi_3932_580,
  };
  OVSELIST &ml_582 = mdList(ma_581);
  OVSELITEM &ms_583 = mdItem({0, 3858, (ULN64)(uintptr_t)&ml_582, 11, 0, OVSEL_SUBMENU, 0, (char *)"File Find/Recover/HEXedit", (char *)"File Find/Recover/HEXedit \xAF""", nullptr});
  // JFS can have two labels and so has two rows, 3492 for the standard one and 3493 for the one a
  // Linux mount sees. EXTn, REISER and XFS have the Linux row alone, and FAT, HPFS, NTFS, HFS and
  // EFAT the standard one alone.
  OVSELITEM &mi_3492_584 = mdItem({3492, 0, 0, 0, 0, 0, 0, (char *)"Set Standard Volume Label", (char *)"Set Standard Volume Label ", nullptr});
  OVSELITEM &mi_3493_585 = mdItem({3493, 0, 0, 5, 0, 0, 0, (char *)"Set LinuxMnt Volume Label", (char *)"Set LinuxMnt Volume Label ", nullptr});
  OVSELITEM &mi_3499_586 = mdItem({3499, 0, 0, 14, 0, 0, 0, (char *)"Display/Edit UUID string", (char *)"Display/Edit UUID string  ", nullptr});
  OVSELITEM &mi_3429_587 = mdItem({3429, 0, 0, 1, 0, 0, 0, (char *)"Set Volume Serial Number", (char *)"Set Volume Serial Number  ", nullptr});
  // Three states in place of the usual pair, since mounted and clean are separate matters here:
  // 3495 unmounted and clean, 3496 mounted and dirty, 3497 mounted and clean.
  OVSELITEM &mi_3495_588 = mdItem({3495, 0, 0, 20, 0, 0, 0, (char *)"Set FS Unmounted - Clean", (char *)"Set FS Unmounted - Clean  ", nullptr});
  OVSELITEM &mi_3496_589 = mdItem({3496, 0, 0, 20, 0, 0, 0, (char *)"Set FS Mounted   - Dirty", (char *)"Set FS Mounted   - Dirty  ", nullptr});
  OVSELITEM &mi_3497_590 = mdItem({3497, 0, 0, 8, 0, 0, 0, (char *)"Set FS Mounted   - Clean", (char *)"Set FS Mounted   - Clean  ", nullptr});
  OVSELITEM &mi_3498_591 = mdItem({3498, 0, 0, 8, 0, 0, 0, (char *)"Set FS Version number  ...", (char *)"Set FS Version number  ...", nullptr});
  OVSELITEM &mi_3494_592 = mdItem({3494, 0, 0, 1, 0, 0, 0, (char *)"Set FS Signature to 'JFS1'", (char *)"Set FS Signature to 'JFS1'", nullptr});
  OVSELITEM *ma_593[] = {
    &mi_3492_584,
    &mi_3493_585,
    &mi_3499_586,
    &mi_3429_587,
    &qrnMenuSeparator,
    &mi_3495_588,
    &mi_3496_589,
    &mi_3497_590,
    &qrnMenuSeparator,
    &mi_3498_591,
    &mi_3494_592,
  };
  OVSELIST &ml_594 = mdList(ma_593);
  OVSELITEM &ms_595 = mdItem({0, 3491, (ULN64)(uintptr_t)&ml_594, 5, 0, OVSEL_SUBMENU, 0, (char *)"Set Volume info/status", (char *)"Set Volume info/status    \xAF""", nullptr});
  // Two different boot codes for one sector, so the user has to know which system will start from
  // the partition. Neither row stands for the other, and the later one chosen wins. Both are in
  // the Basic pulldown too.
  OVSELITEM &mi_3850_596 = mdItem({3850, 0, 0, 0, 0, 0, 0, (char *)"Fix Standard IBM Bootsector", (char *)"Fix Standard IBM Bootsector", nullptr});
  OVSELITEM &mi_3851_597 = mdItem({3851, 0, 0, 0, 0, 0, 0, (char *)"Fix ArcaOS / eCS Bootsector", (char *)"Fix ArcaOS / eCS Bootsector", nullptr});
  OVSELITEM &mi_3270_598 = mdItem({3270, 0, 0, 17, 0, 0, 0, (char *)"Wipe filesystem Bootsector", (char *)"Wipe filesystem Bootsector ", nullptr});
  OVSELITEM &mi_3853_599 = mdItem({3853, 0, 0, 1, 0, 0, 0, (char *)"Create  JFS LDR imagefile", (char *)"Create  JFS LDR imagefile  ", nullptr});
  OVSELITEM &mi_3854_600 = mdItem({3854, 0, 0, 1, 0, 0, 0, (char *)"Restore JFS LDR imagefile", (char *)"Restore JFS LDR imagefile  ", nullptr});
  OVSELITEM &mi_3430_601 = mdItem({3430, 0, 0, 5, 0, 0, 0, (char *)"Fix HiddenSectors/Geo value", (char *)"Fix HiddenSectors/Geo value", nullptr});
  OVSELITEM *ma_602[] = {
    &mi_3850_596,
    &mi_3851_597,
    &qrnMenuSeparator,
    &mi_3270_598,
    &qrnMenuSeparator,
    &mi_3853_599,
    &mi_3854_600,
    &qrnMenuSeparator,
    &mi_3430_601,
  };
  OVSELIST &ml_603 = mdList(ma_602);
  OVSELITEM &ms_604 = mdItem({0, 3490, (ULN64)(uintptr_t)&ml_603, 1, 0, OVSEL_SUBMENU, 0, (char *)"Boot area fixes/updates", (char *)"Boot area fixes/updates   \xAF""", nullptr});
  OVSELITEM &mi_3411_605 = mdItem({3411, 0, 0, 0, 0, 0, 0, (char *)"Make THIS partition Active", (char *)"Make THIS partition Active ", nullptr});
  OVSELITEM &mi_3408_606 = mdItem({3408, 0, 0, 0, 0, 0, 0, (char *)"Delete THIS partition", (char *)"Delete THIS partition      ", nullptr});
  OVSELITEM &mi_3870_607 = mdItem({3870, 0, 0, 11, 0, 0, 0, (char *)"Specified Inode number ...", (char *)"Specified Inode number ...   ", nullptr});
  // For the inodes of the fileset the code is 3870 plus the number: 3871 is inode 1, 3872 inode 2
  // and 3873 inode 3. The aggregate inodes after the separator do not follow this rule.
  OVSELITEM &mi_3871_608 = mdItem({3871, 0, 0, 1, 0, 0, 0, (char *)"1 - Fs1, alloc map extension", (char *)"1 - Fs1, alloc map extension ", nullptr});
  OVSELITEM &mi_3872_609 = mdItem({3872, 0, 0, 1, 0, 0, 0, (char *)"2 -    \\      Root directory", (char *)"2 -    \\      Root directory ", nullptr});
  OVSELITEM &mi_3873_610 = mdItem({3873, 0, 0, 1, 0, 0, 0, (char *)"3 - Fs1, ACL file for fileset", (char *)"3 - Fs1, ACL file for fileset", nullptr});
  // The numbers in these labels are sector addresses in hex, not inode numbers, and have no
  // relation to the codes 3874 to 3878. Code 3875 isn't used in the menus, so the run has a gap
  // that a loop over the codes must allow for.
  OVSELITEM &mi_3874_611 = mdItem({3874, 0, 0, 6, 0, 0, 0, (char *)"Agg 59,  Aggregate self inode", (char *)"Agg 59,  Aggregate self inode", nullptr});
  OVSELITEM &mi_3876_612 = mdItem({3876, 0, 0, 6, 0, 0, 0, (char *)"Agg 5a,  Block Allocation Map", (char *)"Agg 5a,  Block Allocation Map", nullptr});
  OVSELITEM &mi_3877_613 = mdItem({3877, 0, 0, 6, 0, 0, 0, (char *)"Agg 5c,  Bad block mapping", (char *)"Agg 5c,  Bad block mapping   ", nullptr});
  OVSELITEM &mi_3878_614 = mdItem({3878, 0, 0, 10, 0, 0, 0, (char *)"Agg 68,  Fileset1 super inode", (char *)"Agg 68,  Fileset1 super inode", nullptr});
  OVSELITEM &mi_3879_615 = mdItem({3879, 0, 0, 3, 0, 0, 0, (char *)"IAG, Inode Allocation Group", (char *)"IAG, Inode Allocation Group  ", nullptr});
  OVSELITEM *ma_616[] = {
    &mi_3870_607,
    &qrnMenuSeparator,
    &mi_3871_608,
    &mi_3872_609,
    &mi_3873_610,
    &qrnMenuSeparator,
    &mi_3874_611,
    &mi_3876_612,
    &mi_3877_613,
    &mi_3878_614,
    &qrnMenuSeparator,
    &mi_3879_615,
  };
  OVSELIST &ml_617 = mdList(ma_616);
  OVSELITEM &ms_618 = mdItem({0, 3868, (ULN64)(uintptr_t)&ml_617, 9, 0, OVSEL_SUBMENU, 0, (char *)"Display Inode info", (char *)"Display Inode info        \xAF""", nullptr});
  OVSELITEM &mi_3869_619 = mdItem({3869, 0, 0, 1, 0, 0, 0, (char *)"Dump FS area to file   ...", (char *)"Dump FS area to file   ... ", nullptr});
  OVSELITEM &mi_3431_620 = mdItem({3431, 0, 0, 9, 0, 0, 0, (char *)"Display Superblock", (char *)"Display Superblock         ", nullptr});
  OVSELITEM &mi_4435_621 = mdItem({4435, 0, 0, 1, 0, 0, 0, (char *)"Analyse JFS filesystem", (char *)"Analyse JFS filesystem     ", nullptr});
  OVSELITEM &ms_622 = mdItem({0, 4430, (ULN64)(uintptr_t)&ml_440, 1, 0, OVSEL_SUBMENU, 0, (char *)"Identify sectors (SLT)", (char *)"Identify sectors (SLT)    \xAF""", nullptr});
  OVSELITEM &mi_4439_623 = mdItem({4439, 0, 0, 0, 0, 0, 0, (char *)"Reselect whole disk, FDISK", (char *)"Reselect whole disk, FDISK ", nullptr});
  // JFS follows the common frame and adds a row to dump the filesystem area, 3869, next to the
  // inode submenu. HPFS has the same label under code 3447, a further case where the text does not
  // settle the routine.
  OVSELITEM *ma_624[] = {
    &mi_3510_565,
    &ms_583,
    &qrnMenuSeparator,
    &ms_595,
    &ms_604,
    &qrnMenuSeparator,
    &mi_3411_605,
    &mi_3408_606,
    &qrnMenuSeparator,
    &ms_618,
    &mi_3869_619,
    &qrnMenuSeparator,
    &mi_3431_620,
    &mi_4435_621,
    &ms_622,
    &qrnMenuSeparator,
    &mi_4439_623,
  };
  OVSELIST &ml_625 = mdList(ma_624);
  OVPULLDOWN &qrnPdExpertMode_jfs = mdPulldown({3010, 1, 'm', (char *)"Menu: [OS/2 and eCS Journaled File System]            Enter=menu Esc=commandline", (char *)" Mode=JFS ", &ml_625});
  OVSELITEM &mi_3510_626 = mdItem({3510, 0, 0, 0, 0, 0, 0, (char *)"Allocation map display", (char *)"Allocation map display     ", nullptr});
  OVSELITEM &mi_4434_627 = mdItem({4434, 0, 0, 0, 0, 0, 0, (char *)"Browse/Recover Deleted Files", (char *)"Browse/Recover Deleted Files  ", nullptr});
  OVSELITEM &mi_3461_628 = mdItem({3461, 0, 0, 8, 0, 0, 0, (char *)"Search Deleted files  => list", (char *)"Search Deleted files  => list ", nullptr});
  OVSELITEM &mi_3463_629 = mdItem({3463, 0, 0, 9, 0, 0, 0, (char *)"Search Any/all files  => list", (char *)"Search Any/all files  => list ", nullptr});
  OVSELITEM &mi_3462_630 = mdItem({3462, 0, 0, 8, 0, 0, 0, (char *)"Search Normal  files  => list", (char *)"Search Normal  files  => list ", nullptr});
  OVSELITEM &mi_4432_631 = mdItem({4432, 0, 0, 1, 0, 0, 0, (char *)"Browse FS, directory/files  F9", (char *)"Browse FS, directory/files  F9", nullptr});
  OVSELITEM &mi_3884_632 = mdItem({3884, 0, 0, 20, 0, 0, 0, (char *)"Display files from List   ...", (char *)"Display files from List   ... ", nullptr});
  OVSELITEM &mi_3889_633 = mdItem({3889, 0, 0, 1, 0, 0, 0, (char *)"Recover files from list   ...", (char *)"Recover files from list   ... ", nullptr});
  OVSELITEM &mi_3895_634 = mdItem({3895, 0, 0, 9, 0, 0, 0, (char *)"Recover THIS  file        ...", (char *)"Recover THIS  file        ... ", nullptr});
  OVSELITEM &mi_3930_635 = mdItem({3930, 0, 0, 22, 0, 0, 0, (char *)"Find ONE file/dir by Path", (char *)"Find ONE file/dir by Path     ", nullptr});
  OVSELITEM &mi_3428_636 = mdItem({3428, 0, 0, 18, 0, 0, 0, (char *)"Find and Recover ONE file", (char *)"Find and Recover ONE file     ", nullptr});
  OVSELITEM &mi_3931_637 = mdItem({3931, 0, 0, 19, 0, 0, 0, (char *)"HEX edit file/dir Info (1)", (char *)"HEX edit file/dir Info (1)    ", nullptr});
  OVSELITEM &mi_3932_638 = mdItem({3932, 0, 0, 19, 0, 0, 0, (char *)"HEX edit file/dir Data (2)", (char *)"HEX edit file/dir Data (2)    ", nullptr});
  OVSELITEM *ma_639[] = {
    &mi_4434_627,
    &qrnMenuSeparator,
    &mi_3461_628,
    &mi_3463_629,
    &mi_3462_630,
    &qrnMenuSeparator,
    &mi_4432_631,
    &mi_3884_632,
    &mi_3889_633,
    &qrnMenuSeparator,
    &mi_3895_634,
    &mi_3930_635,
    &mi_3428_636,
    &qrnMenuSeparator,
    &mi_3931_637,
    &mi_3932_638,
  };
  OVSELIST &ml_640 = mdList(ma_639);
  OVSELITEM &ms_641 = mdItem({0, 3460, (ULN64)(uintptr_t)&ml_640, 0, 0, OVSEL_SUBMENU, 0, (char *)"File Find/Recover/HEXedit", (char *)"File Find/Recover/HEXedit \xAF""", nullptr});
  OVSELITEM &mi_3459_642 = mdItem({3459, 0, 0, 0, 0, 0, 0, (char *)"Set Standard Volume Label", (char *)"Set Standard Volume Label", nullptr});
  OVSELITEM &mi_3429_643 = mdItem({3429, 0, 0, 1, 0, 0, 0, (char *)"Set Volume Serial Number", (char *)"Set Volume Serial Number ", nullptr});
  OVSELITEM &mi_3468_644 = mdItem({3468, 0, 0, 15, 0, 0, 0, (char *)"Set FS status Normal", (char *)"Set FS status Normal     ", nullptr});
  OVSELITEM &mi_3469_645 = mdItem({3469, 0, 0, 15, 0, 0, 0, (char *)"Set FS status Dirty", (char *)"Set FS status Dirty      ", nullptr});
  OVSELITEM *ma_646[] = {
    &mi_3459_642,
    &mi_3429_643,
    &qrnMenuSeparator,
    &mi_3468_644,
    &mi_3469_645,
  };
  OVSELIST &ml_647 = mdList(ma_646);
  OVSELITEM &ms_648 = mdItem({0, 3458, (ULN64)(uintptr_t)&ml_647, 5, 0, OVSEL_SUBMENU, 0, (char *)"Set Volume info/status", (char *)"Set Volume info/status    \xAF""", nullptr});
  // Repairing from the spare copy comes first, and the rebuilding rows follow the separator. Those
  // start with 3475, which finds the MFT area for the bootsector repairs below it, so the order of
  // the rows is also the order of work.
  OVSELITEM &mi_3473_649 = mdItem({3473, 0, 0, 1, 0, 0, 0, (char *)"Fix  Bootsector from SPARE", (char *)"Fix  Bootsector from SPARE  ", nullptr});
  OVSELITEM &mi_3475_650 = mdItem({3475, 0, 0, 6, 0, 0, 0, (char *)"Find MFT area for Fix Boot..", (char *)"Find MFT area for Fix Boot..", nullptr});
  // The Windows generation is part of the code: for the bootsector 3465 means Windows 7 to 10 and
  // 3474 NT and XP, for the first NTLDR sector 3467 and 3466. The two pairs list the generations
  // in opposite order, so read the label and not the position.
  OVSELITEM &mi_3465_651 = mdItem({3465, 0, 0, 6, 0, 0, 0, (char *)"Fix  Bootsector, for W7/8/10", (char *)"Fix  Bootsector, for W7/8/10", nullptr});
  OVSELITEM &mi_3474_652 = mdItem({3474, 0, 0, 0, 0, 0, 0, (char *)"Fix  Bootsector, for   NT/XP", (char *)"Fix  Bootsector, for   NT/XP", nullptr});
  OVSELITEM &mi_3270_653 = mdItem({3270, 0, 0, 17, 0, 0, 0, (char *)"Wipe filesystem Bootsector", (char *)"Wipe filesystem Bootsector  ", nullptr});
  OVSELITEM &mi_3466_654 = mdItem({3466, 0, 0, 0, 0, 0, 0, (char *)"Fix 1st NTLDR sector   NT/XP", (char *)"Fix 1st NTLDR sector   NT/XP", nullptr});
  OVSELITEM &mi_3467_655 = mdItem({3467, 0, 0, 9, 0, 0, 0, (char *)"Fix 1st NTLDR sector W7/8/10", (char *)"Fix 1st NTLDR sector W7/8/10", nullptr});
  OVSELITEM &mi_3471_656 = mdItem({3471, 0, 0, 1, 0, 0, 0, (char *)"Create  NTLDR imagefile", (char *)"Create  NTLDR imagefile     ", nullptr});
  OVSELITEM &mi_3472_657 = mdItem({3472, 0, 0, 1, 0, 0, 0, (char *)"Restore NTLDR imagefile", (char *)"Restore NTLDR imagefile     ", nullptr});
  OVSELITEM &mi_3433_658 = mdItem({3433, 0, 0, 1, 0, 0, 0, (char *)"Display Windows BOOT.INI", (char *)"Display Windows BOOT.INI    ", nullptr});
  OVSELITEM &mi_3434_659 = mdItem({3434, 0, 0, 10, 0, 0, 0, (char *)"Fix BOOT.INI partition index", (char *)"Fix BOOT.INI partition index", nullptr});
  OVSELITEM &mi_3430_660 = mdItem({3430, 0, 0, 5, 0, 0, 0, (char *)"Fix HiddenSectors/Geo value", (char *)"Fix HiddenSectors/Geo value ", nullptr});
  OVSELITEM *ma_661[] = {
    &mi_3473_649,
    &qrnMenuSeparator,
    &mi_3475_650,
    &mi_3465_651,
    &mi_3474_652,
    &qrnMenuSeparator,
    &mi_3270_653,
    &qrnMenuSeparator,
    &mi_3466_654,
    &mi_3467_655,
    &mi_3471_656,
    &mi_3472_657,
    &qrnMenuSeparator,
    &mi_3433_658,
    &mi_3434_659,
    &qrnMenuSeparator,
    &mi_3430_660,
  };
  OVSELIST &ml_662 = mdList(ma_661);
  OVSELITEM &ms_663 = mdItem({0, 3470, (ULN64)(uintptr_t)&ml_662, 1, 0, OVSEL_SUBMENU, 0, (char *)"Boot area fixes/updates", (char *)"Boot area fixes/updates   \xAF""", nullptr});
  OVSELITEM &mi_3476_664 = mdItem({3476, 0, 0, 1, 0, 0, 0, (char *)"Reset bad sectors", (char *)"Reset bad sectors          ", nullptr});
  OVSELITEM &mi_3464_665 = mdItem({3464, 0, 0, 0, 0, 0, 0, (char *)"Find Root directory", (char *)"Find Root directory        ", nullptr});
  OVSELITEM &mi_3411_666 = mdItem({3411, 0, 0, 0, 0, 0, 0, (char *)"Make THIS partition Active", (char *)"Make THIS partition Active ", nullptr});
  OVSELITEM &mi_3408_667 = mdItem({3408, 0, 0, 0, 0, 0, 0, (char *)"Delete THIS partition", (char *)"Delete THIS partition      ", nullptr});
  // The row for a record number typed by the user has the code just below the fixed ones. The
  // twelve rows after it give the number through the code: code minus 3900 is the MFT record.
  OVSELITEM &mi_3899_668 = mdItem({3899, 0, 0, 11, 0, 0, 0, (char *)"Specified MFT number ...", (char *)"Specified MFT number ...     ", nullptr});
  // Record 0 has code 3900 and the code grows with the record up to 3911. The labels count in hex
  // with a single digit, so that they stay aligned: code 3910 is record 10 and shows as a, and
  // 3911 is record 11 and shows as b.
  OVSELITEM &mi_3900_669 = mdItem({3900, 0, 0, 1, 0, 0, 0, (char *)"0 - $MFT, Master File Table", (char *)"0 - $MFT, Master File Table  ", nullptr});
  OVSELITEM &mi_3901_670 = mdItem({3901, 0, 0, 1, 0, 0, 0, (char *)"1 - $MFTMirr, Backup table", (char *)"1 - $MFTMirr, Backup table   ", nullptr});
  OVSELITEM &mi_3902_671 = mdItem({3902, 0, 0, 1, 0, 0, 0, (char *)"2 - $LogFile, Journal file", (char *)"2 - $LogFile, Journal file   ", nullptr});
  OVSELITEM &mi_3903_672 = mdItem({3903, 0, 0, 1, 0, 0, 0, (char *)"3 - $Volume,  Volume info", (char *)"3 - $Volume,  Volume info    ", nullptr});
  OVSELITEM &mi_3904_673 = mdItem({3904, 0, 0, 1, 0, 0, 0, (char *)"4 - $AttrDef, Attributes", (char *)"4 - $AttrDef, Attributes     ", nullptr});
  // The root directory is MFT record 5 on NTFS and so has code 3905. It is the record wanted most
  // often, so ma_681 sets it off with a separator before and after it without leaving the numeric
  // order.
  OVSELITEM &mi_3905_674 = mdItem({3905, 0, 0, 1, 0, 0, 0, (char *)"5 -    \\      Root directory", (char *)"5 -    \\      Root directory ", nullptr});
  OVSELITEM &mi_3906_675 = mdItem({3906, 0, 0, 1, 0, 0, 0, (char *)"6 - $Bitmap,  Allocation map", (char *)"6 - $Bitmap,  Allocation map ", nullptr});
  OVSELITEM &mi_3907_676 = mdItem({3907, 0, 0, 1, 0, 0, 0, (char *)"7 - $Boot,    Boot + NTLDR", (char *)"7 - $Boot,    Boot + NTLDR   ", nullptr});
  OVSELITEM &mi_3908_677 = mdItem({3908, 0, 0, 1, 0, 0, 0, (char *)"8 - $BadClus  Bad clusters", (char *)"8 - $BadClus  Bad clusters   ", nullptr});
  OVSELITEM &mi_3909_678 = mdItem({3909, 0, 0, 1, 0, 0, 0, (char *)"9 - $Secure   Security info", (char *)"9 - $Secure   Security info  ", nullptr});
  OVSELITEM &mi_3910_679 = mdItem({3910, 0, 0, 1, 0, 0, 0, (char *)"a - $UpCase   Collating/Sort", (char *)"a - $UpCase   Collating/Sort ", nullptr});
  OVSELITEM &mi_3911_680 = mdItem({3911, 0, 0, 1, 0, 0, 0, (char *)"b - $Extend   NTFS 3.0 extras", (char *)"b - $Extend   NTFS 3.0 extras", nullptr});
  OVSELITEM *ma_681[] = {
    &mi_3899_668,
    &qrnMenuSeparator,
    &mi_3900_669,
    &mi_3901_670,
    &mi_3902_671,
    &mi_3903_672,
    &mi_3904_673,
    &qrnMenuSeparator,
    &mi_3905_674,
    &qrnMenuSeparator,
    &mi_3906_675,
    &mi_3907_676,
    &mi_3908_677,
    &mi_3909_678,
    &mi_3910_679,
    &mi_3911_680,
  };
  OVSELIST &ml_682 = mdList(ma_681);
  OVSELITEM &ms_683 = mdItem({0, 3898, (ULN64)(uintptr_t)&ml_682, 6, 0, OVSEL_SUBMENU, 0, (char *)"Display an MFT record", (char *)"Display an MFT record     \xAF""", nullptr});
  OVSELITEM &mi_3920_684 = mdItem({3920, 0, 0, 1, 0, 0, 0, (char *)"Dump MFT records to file", (char *)"Dump MFT records to file   ", nullptr});
  OVSELITEM &mi_4435_685 = mdItem({4435, 0, 0, 1, 0, 0, 0, (char *)"Analyse NTFS filesystem", (char *)"Analyse NTFS filesystem    ", nullptr});
  OVSELITEM &ms_686 = mdItem({0, 4430, (ULN64)(uintptr_t)&ml_440, 1, 0, OVSEL_SUBMENU, 0, (char *)"Identify sectors (SLT)", (char *)"Identify sectors (SLT)    \xAF""", nullptr});
  OVSELITEM &mi_4439_687 = mdItem({4439, 0, 0, 0, 0, 0, 0, (char *)"Reselect whole disk, FDISK", (char *)"Reselect whole disk, FDISK ", nullptr});
  // Follows the frame of the FAT pulldown, with the submenu for MFT records and the dump of them
  // as additions. Finding the root directory, 3464, has a code of its own, as in FAT (3486), HPFS
  // (3445) and EFAT (4486).
  OVSELITEM *ma_688[] = {
    &mi_3510_626,
    &ms_641,
    &qrnMenuSeparator,
    &ms_648,
    &ms_663,
    &mi_3476_664,
    &qrnMenuSeparator,
    &mi_3464_665,
    &qrnMenuSeparator,
    &mi_3411_666,
    &mi_3408_667,
    &qrnMenuSeparator,
    &ms_683,
    &mi_3920_684,
    &qrnMenuSeparator,
    &mi_4435_685,
    &ms_686,
    &qrnMenuSeparator,
    &mi_4439_687,
  };
  OVSELIST &ml_689 = mdList(ma_688);
  OVPULLDOWN &qrnPdExpertMode_ntfs = mdPulldown({3010, 1, 'm', (char *)"Menu: [Windows-NT/W2K/XP/W7/W8 native File System]    Enter=menu Esc=commandline", (char *)" Mode=NTFS ", &ml_689});
  OVSELITEM &mi_3510_690 = mdItem({3510, 0, 0, 0, 0, 0, 0, (char *)"Allocation map display", (char *)"Allocation map display    ", nullptr});
  OVSELITEM &mi_4542_691 = mdItem({4542, 0, 0, 0, 0, 0, 0, (char *)"Set LinuxMnt Volume Label", (char *)"Set LinuxMnt Volume Label", nullptr});
  OVSELITEM &mi_3499_692 = mdItem({3499, 0, 0, 14, 0, 0, 0, (char *)"Display/Edit UUID string", (char *)"Display/Edit UUID string ", nullptr});
  OVSELITEM *ma_693[] = {
    &mi_4542_691,
    &mi_3499_692,
  };
  OVSELIST &ml_694 = mdList(ma_693);
  OVSELITEM &ms_695 = mdItem({0, 4541, (ULN64)(uintptr_t)&ml_694, 5, 0, OVSEL_SUBMENU, 0, (char *)"Set Volume info/status", (char *)"Set Volume info/status   \xAF""", nullptr});
  OVSELITEM &mi_3411_696 = mdItem({3411, 0, 0, 0, 0, 0, 0, (char *)"Make THIS partition Active", (char *)"Make THIS partition Active", nullptr});
  OVSELITEM &mi_3408_697 = mdItem({3408, 0, 0, 0, 0, 0, 0, (char *)"Delete THIS partition", (char *)"Delete THIS partition     ", nullptr});
  OVSELITEM &mi_3431_698 = mdItem({3431, 0, 0, 9, 0, 0, 0, (char *)"Display Superblock", (char *)"Display Superblock        ", nullptr});
  OVSELITEM &mi_4439_699 = mdItem({4439, 0, 0, 0, 0, 0, 0, (char *)"Reselect whole disk, FDISK", (char *)"Reselect whole disk, FDISK", nullptr});
  // The smallest of the modes with an allocation map. No analyse row and no sector identification
  // are offered, so ml_440 isn't linked here, and there is no row to wipe the bootsector either.
  OVSELITEM *ma_700[] = {
    &mi_3510_690,
    &qrnMenuSeparator,
    &ms_695,
    &qrnMenuSeparator,
    &mi_3411_696,
    &mi_3408_697,
    &qrnMenuSeparator,
    &mi_3431_698,
    &qrnMenuSeparator,
    &mi_4439_699,
  };
  OVSELIST &ml_701 = mdList(ma_700);
  OVPULLDOWN &qrnPdExpertMode_reiser = mdPulldown({3010, 1, 'm', (char *)"Menu: [Linux Reiser journaled File System]            Enter=menu Esc=commandline", (char *)" Mode=REISER ", &ml_701});
  // XFS has its own label code but shares 3499 for the UUID with EXTn, JFS and REISER. The submenu
  // is built like that of REISER, two rows 25 columns wide, and can't be shared because the first
  // code differs.
  OVSELITEM &mi_4562_702 = mdItem({4562, 0, 0, 0, 0, 0, 0, (char *)"Set LinuxMnt Volume Label", (char *)"Set LinuxMnt Volume Label", nullptr});
  OVSELITEM &mi_3499_703 = mdItem({3499, 0, 0, 14, 0, 0, 0, (char *)"Display/Edit UUID string", (char *)"Display/Edit UUID string ", nullptr});
  OVSELITEM *ma_704[] = {
    &mi_4562_702,
    &mi_3499_703,
  };
  OVSELIST &ml_705 = mdList(ma_704);
  OVSELITEM &ms_706 = mdItem({0, 4561, (ULN64)(uintptr_t)&ml_705, 5, 0, OVSEL_SUBMENU, 0, (char *)"Set Volume info/status", (char *)"Set Volume info/status   \xAF""", nullptr});
  OVSELITEM &mi_3411_707 = mdItem({3411, 0, 0, 0, 0, 0, 0, (char *)"Make THIS partition Active", (char *)"Make THIS partition Active", nullptr});
  OVSELITEM &mi_3408_708 = mdItem({3408, 0, 0, 0, 0, 0, 0, (char *)"Delete THIS partition", (char *)"Delete THIS partition     ", nullptr});
  OVSELITEM &mi_3431_709 = mdItem({3431, 0, 0, 9, 0, 0, 0, (char *)"Display Superblock", (char *)"Display Superblock        ", nullptr});
  OVSELITEM &mi_3270_710 = mdItem({3270, 0, 0, 17, 0, 0, 0, (char *)"Wipe filesystem Bootsector", (char *)"Wipe filesystem Bootsector", nullptr});
  OVSELITEM &mi_4439_711 = mdItem({4439, 0, 0, 0, 0, 0, 0, (char *)"Reselect whole disk, FDISK", (char *)"Reselect whole disk, FDISK", nullptr});
  OVSELITEM *ma_712[] = {
    &ms_706,
    &qrnMenuSeparator,
    &mi_3411_707,
    &mi_3408_708,
    &qrnMenuSeparator,
    &mi_3431_709,
    &qrnMenuSeparator,
    &mi_3270_710,
    &qrnMenuSeparator,
    &mi_4439_711,
  };
  OVSELIST &ml_713 = mdList(ma_712);
  OVPULLDOWN &qrnPdExpertMode_xfs = mdPulldown({3010, 1, 'm', (char *)"Menu: [XFS journaled File System]                     Enter=menu Esc=commandline", (char *)" Mode=XFS ", &ml_713});
  OVSELITEM &mi_3411_714 = mdItem({3411, 0, 0, 0, 0, 0, 0, (char *)"Make THIS partition Active", (char *)"Make THIS partition Active", nullptr});
  OVSELITEM &mi_3408_715 = mdItem({3408, 0, 0, 0, 0, 0, 0, (char *)"Delete THIS partition", (char *)"Delete THIS partition     ", nullptr});
  OVSELITEM &mi_3431_716 = mdItem({3431, 0, 0, 9, 0, 0, 0, (char *)"Display Superblock", (char *)"Display Superblock        ", nullptr});
  OVSELITEM &mi_3270_717 = mdItem({3270, 0, 0, 17, 0, 0, 0, (char *)"Wipe filesystem Bootsector", (char *)"Wipe filesystem Bootsector", nullptr});
  OVSELITEM &mi_4439_718 = mdItem({4439, 0, 0, 0, 0, 0, 0, (char *)"Reselect whole disk, FDISK", (char *)"Reselect whole disk, FDISK", nullptr});
  // The same five rows as in APFS, in the same order, but built again: the two pulldowns have
  // separate lists, so a row added for one doesn't appear in the other.
  OVSELITEM *ma_719[] = {
    &mi_3411_714,
    &mi_3408_715,
    &qrnMenuSeparator,
    &mi_3431_716,
    &qrnMenuSeparator,
    &mi_3270_717,
    &qrnMenuSeparator,
    &mi_4439_718,
  };
  OVSELIST &ml_720 = mdList(ma_719);
  OVPULLDOWN &qrnPdExpertMode_swap = mdPulldown({3010, 1, 'm', (char *)"Menu: [Linux SWAP partition]                          Enter=menu Esc=commandline", (char *)" Mode=SWAP ", &ml_720});
  OVSELITEM &mi_3411_721 = mdItem({3411, 0, 0, 0, 0, 0, 0, (char *)"Make THIS partition Active", (char *)"Make THIS partition Active", nullptr});
  OVSELITEM &mi_3408_722 = mdItem({3408, 0, 0, 0, 0, 0, 0, (char *)"Delete THIS partition", (char *)"Delete THIS partition     ", nullptr});
  // DUMPFS has no superblock row; its overview uses 3432 where the other modes have 3431 "Display
  // Superblock". The digit is easily overlooked when this pulldown is compared with the one for
  // SWAP.
  OVSELITEM &mi_3432_723 = mdItem({3432, 0, 0, 1, 0, 0, 0, (char *)"Display DUMPFS overview", (char *)"Display DUMPFS overview   ", nullptr});
  OVSELITEM &mi_3270_724 = mdItem({3270, 0, 0, 17, 0, 0, 0, (char *)"Wipe filesystem Bootsector", (char *)"Wipe filesystem Bootsector", nullptr});
  OVSELITEM &mi_4439_725 = mdItem({4439, 0, 0, 0, 0, 0, 0, (char *)"Reselect whole disk, FDISK", (char *)"Reselect whole disk, FDISK", nullptr});
  OVSELITEM *ma_726[] = {
    &mi_3411_721,
    &mi_3408_722,
    &qrnMenuSeparator,
    &mi_3432_723,
    &qrnMenuSeparator,
    &mi_3270_724,
    &qrnMenuSeparator,
    &mi_4439_725,
  };
  OVSELIST &ml_727 = mdList(ma_726);
  OVPULLDOWN &qrnPdExpertMode_dumpfs = mdPulldown({3010, 1, 'm', (char *)"Menu: [OS/2 debug DUMP partition]                     Enter=menu Esc=commandline", (char *)" Mode=DUMPFS ", &ml_727});
  OVSELITEM &mi_3510_728 = mdItem({3510, 0, 0, 0, 0, 0, 0, (char *)"Allocation map display", (char *)"Allocation map display     ", nullptr});
  // EFAT codes are those of FAT plus 1000 wherever both have the function: 3484 and 4484 for
  // deleted files, 3479 and 4479 for the label, 3488 and 4488 for the status, 3487 and 4487 for
  // the bootsector, 3486 and 4486 for the root directory. The numbers of the submenu rows follow
  // the same step.
  OVSELITEM &mi_4484_729 = mdItem({4484, 0, 0, 8, 0, 0, 0, (char *)"Search Deleted files  => list", (char *)"Search Deleted files  => list ", nullptr});
  OVSELITEM &mi_4485_730 = mdItem({4485, 0, 0, 8, 0, 0, 0, (char *)"Search Normal  files  => list", (char *)"Search Normal  files  => list ", nullptr});
  OVSELITEM &mi_4432_731 = mdItem({4432, 0, 0, 1, 0, 0, 0, (char *)"Browse FS, directory/files  F9", (char *)"Browse FS, directory/files  F9", nullptr});
  OVSELITEM &mi_3884_732 = mdItem({3884, 0, 0, 20, 0, 0, 0, (char *)"Display files from List   ...", (char *)"Display files from List   ... ", nullptr});
  OVSELITEM &mi_3889_733 = mdItem({3889, 0, 0, 1, 0, 0, 0, (char *)"Recover files from list   ...", (char *)"Recover files from list   ... ", nullptr});
  OVSELITEM &mi_3930_734 = mdItem({3930, 0, 0, 22, 0, 0, 0, (char *)"Find ONE file/dir by Path", (char *)"Find ONE file/dir by Path     ", nullptr});
  OVSELITEM &mi_3428_735 = mdItem({3428, 0, 0, 18, 0, 0, 0, (char *)"Find and Recover ONE file", (char *)"Find and Recover ONE file     ", nullptr});
  OVSELITEM &mi_3931_736 = mdItem({3931, 0, 0, 19, 0, 0, 0, (char *)"HEX edit file/dir Info (1)", (char *)"HEX edit file/dir Info (1)    ", nullptr});
  OVSELITEM &mi_3932_737 = mdItem({3932, 0, 0, 19, 0, 0, 0, (char *)"HEX edit file/dir Data (2)", (char *)"HEX edit file/dir Data (2)    ", nullptr});
  OVSELITEM *ma_738[] = {
    &mi_4484_729,
    &mi_4485_730,
    &qrnMenuSeparator,
    &mi_4432_731,
    &mi_3884_732,
    &mi_3889_733,
    &qrnMenuSeparator,
    &mi_3930_734,
    &mi_3428_735,
    &qrnMenuSeparator,
    &mi_3931_736,
    &mi_3932_737,
  };
  OVSELIST &ml_739 = mdList(ma_738);
  OVSELITEM &ms_740 = mdItem({0, 4480, (ULN64)(uintptr_t)&ml_739, 0, 0, OVSEL_SUBMENU, 0, (char *)"File Find/Recover/HEXedit", (char *)"File Find/Recover/HEXedit \xAF""", nullptr});
  OVSELITEM &mi_4479_741 = mdItem({4479, 0, 0, 0, 0, 0, 0, (char *)"Set Standard Volume Label", (char *)"Set Standard Volume Label", nullptr});
  OVSELITEM &mi_3429_742 = mdItem({3429, 0, 0, 1, 0, 0, 0, (char *)"Set Volume Serial Number", (char *)"Set Volume Serial Number ", nullptr});
  OVSELITEM &mi_4488_743 = mdItem({4488, 0, 0, 18, 0, 0, 0, (char *)"Set EFAT status Clean", (char *)"Set EFAT status Clean    ", nullptr});
  OVSELITEM &mi_4489_744 = mdItem({4489, 0, 0, 18, 0, 0, 0, (char *)"Set EFAT status Dirty", (char *)"Set EFAT status Dirty    ", nullptr});
  OVSELITEM *ma_745[] = {
    &mi_4479_741,
    &mi_3429_742,
    &qrnMenuSeparator,
    &mi_4488_743,
    &mi_4489_744,
  };
  OVSELIST &ml_746 = mdList(ma_745);
  OVSELITEM &ms_747 = mdItem({0, 4478, (ULN64)(uintptr_t)&ml_746, 5, 0, OVSEL_SUBMENU, 0, (char *)"Set Volume info/status", (char *)"Set Volume info/status    \xAF""", nullptr});
  OVSELITEM &mi_4487_748 = mdItem({4487, 0, 0, 1, 0, 0, 0, (char *)"Fix Bootsector from Spare", (char *)"Fix Bootsector from Spare  ", nullptr});
  // An extra row without a FAT partner, since an EFAT boot area is protected by a checksum. After
  // a manual change to the bootsector the checksum and the spare copy have to follow, which is
  // what the label names.
  OVSELITEM &mi_4497_749 = mdItem({4497, 0, 0, 16, 0, 0, 0, (char *)"Fix Bootsector CRC and Sync", (char *)"Fix Bootsector CRC and Sync", nullptr});
  OVSELITEM &mi_3270_750 = mdItem({3270, 0, 0, 17, 0, 0, 0, (char *)"Wipe filesystem Bootsector", (char *)"Wipe filesystem Bootsector ", nullptr});
  OVSELITEM *ma_751[] = {
    &mi_4487_748,
    &mi_4497_749,
    &qrnMenuSeparator,
    &mi_3270_750,
  };
  OVSELIST &ml_752 = mdList(ma_751);
  OVSELITEM &ms_753 = mdItem({0, 4477, (ULN64)(uintptr_t)&ml_752, 1, 0, OVSEL_SUBMENU, 0, (char *)"Boot area fixes/updates", (char *)"Boot area fixes/updates   \xAF""", nullptr});
  OVSELITEM &mi_3476_754 = mdItem({3476, 0, 0, 1, 0, 0, 0, (char *)"Reset bad sectors", (char *)"Reset bad sectors          ", nullptr});
  OVSELITEM &mi_4486_755 = mdItem({4486, 0, 0, 0, 0, 0, 0, (char *)"Find EFAT Root directory", (char *)"Find EFAT Root directory   ", nullptr});
  OVSELITEM &mi_3411_756 = mdItem({3411, 0, 0, 0, 0, 0, 0, (char *)"Make THIS partition Active", (char *)"Make THIS partition Active ", nullptr});
  OVSELITEM &mi_3408_757 = mdItem({3408, 0, 0, 0, 0, 0, 0, (char *)"Delete THIS partition", (char *)"Delete THIS partition      ", nullptr});
  OVSELITEM &mi_4435_758 = mdItem({4435, 0, 0, 1, 0, 0, 0, (char *)"Analyse EFAT filesystem", (char *)"Analyse EFAT filesystem    ", nullptr});
  OVSELITEM &ms_759 = mdItem({0, 4430, (ULN64)(uintptr_t)&ml_440, 1, 0, OVSEL_SUBMENU, 0, (char *)"Identify sectors (SLT)", (char *)"Identify sectors (SLT)    \xAF""", nullptr});
  OVSELITEM &mi_4439_760 = mdItem({4439, 0, 0, 0, 0, 0, 0, (char *)"Reselect whole disk, FDISK", (char *)"Reselect whole disk, FDISK ", nullptr});
  OVSELITEM *ma_761[] = {
    &mi_3510_728,
    &ms_740,
    &qrnMenuSeparator,
    &ms_747,
    &ms_753,
    &mi_3476_754,
    &qrnMenuSeparator,
    &mi_4486_755,
    &qrnMenuSeparator,
    &mi_3411_756,
    &mi_3408_757,
    &qrnMenuSeparator,
    &mi_4435_758,
    &ms_759,
    &qrnMenuSeparator,
    &mi_4439_760,
  };
  OVSELIST &ml_762 = mdList(ma_761);
  OVPULLDOWN &qrnPdExpertMode_efat = mdPulldown({3010, 1, 'm', (char *)"Menu: [Enhanced-FAT, huge SD/removables]              Enter=menu Esc=commandline", (char *)" Mode=EFAT  ", &ml_762});
  // For a filesystem the program doesn't know, what remains acts on the partition or its first
  // sector. The Basic version goes further and has just the row that leads back to the disk.
  OVSELITEM &mi_3411_763 = mdItem({3411, 0, 0, 0, 0, 0, 0, (char *)"Make THIS partition Active", (char *)"Make THIS partition Active", nullptr});
  OVSELITEM &mi_3408_764 = mdItem({3408, 0, 0, 0, 0, 0, 0, (char *)"Delete THIS partition", (char *)"Delete THIS partition     ", nullptr});
  OVSELITEM &mi_3270_765 = mdItem({3270, 0, 0, 17, 0, 0, 0, (char *)"Wipe filesystem Bootsector", (char *)"Wipe filesystem Bootsector", nullptr});
  OVSELITEM &mi_4439_766 = mdItem({4439, 0, 0, 0, 0, 0, 0, (char *)"Reselect whole disk, FDISK", (char *)"Reselect whole disk, FDISK", nullptr});
  OVSELITEM *ma_767[] = {
    &mi_3411_763,
    &mi_3408_764,
    &qrnMenuSeparator,
    &mi_3270_765,
    &qrnMenuSeparator,
    &mi_4439_766,
  };
  OVSELIST &ml_768 = mdList(ma_767);
  OVPULLDOWN &qrnPdExpertMode_aux = mdPulldown({3010, 1, 'm', (char *)"Menu: [Unknown/Unsupported File System]               Enter=menu Esc=commandline", (char *)" Mode=AUX ", &ml_768});
  // From here on come the pulldowns of the Basic variant. They repeat many rows of the expert ones
  // as new records with their own padding, and link to an expert list only where the whole submenu
  // is the same. These links are why the expert half has to be built first.
  OVSELITEM &mi_3110_769 = mdItem({3110, 0, 0, 1, 0, 0, 0, (char *)"Log new output to file      ...", (char *)"Log new output to file      ...", nullptr});
  // The same base as the expert rows, so an entry has the same code in all of them, 5100 for the
  // first disk. The letter count differs, 31 columns here, and each of the three records is filled
  // separately through the runTime table.
  OVSELITEM &mb_5000_770 = mdItem({5000, 0, 0, 14, 0, OVSEL_SUBMENU, 0, (char *)"Open a whole Disk", (char *)"Open a whole Disk              ", nullptr});
  OVSELITEM &mb_11000_771 = mdItem({11000, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Open single partition     F6", (char *)"Open single partition     F6   ", nullptr});
  OVSELITEM &mi_3115_772 = mdItem({3115, 0, 0, 10, 0, 0, 0, (char *)"Create a QUERY report       ...", (char *)"Create a QUERY report       ...", nullptr});
  OVSELITEM &mi_3185_773 = mdItem({3185, 0, 0, 1, 0, 0, 0, (char *)"Save screen to file          F4", (char *)"Save screen to file          F4", nullptr});
  OVSELITEM &mi_3183_774 = mdItem({3183, 0, 0, 1, 0, 0, 0, (char *)"Change current directory", (char *)"Change current directory       ", nullptr});
  OVSELITEM &mi_3199_775 = mdItem({3199, 0, 0, 2, 0, 0, 0, (char *)"Exit                        c-Q", (char *)"Exit                        c-Q", nullptr});
  OVSELITEM *ma_776[] = {
    &mi_3110_769,
    &qrnMenuSeparator,
    &mb_5000_770,
    &mb_11000_771,
    &qrnMenuSeparator,
    &mi_3115_772,
    &mi_3185_773,
    &mi_3183_774,
    &qrnMenuSeparator,
    &mi_3199_775,
  };
  OVSELIST &ml_777 = mdList(ma_776);
  OVPULLDOWN &qrnPdBasic_file = mdPulldown({3010, 1, 'f', (char *)"Menu: [File operations and open disk/partitions]      Enter=menu Esc=commandline", (char *)" File ", &ml_777});
  OVSELITEM &mi_3278_778 = mdItem({3278, 0, 0, 0, 0, 0, 0, (char *)"UI, switch to Expert mode  a-3", (char *)"UI, switch to Expert mode  a-3", nullptr});
  OVSELITEM &mi_3220_779 = mdItem({3220, 0, 0, 6, 0, 0, 0, (char *)"Edit LVM information   ...", (char *)"Edit LVM information   ...    ", nullptr});
  OVSELITEM &mi_3101_780 = mdItem({3101, 0, 0, 0, 0, 0, 0, (char *)"Set Batch, no confirmations", (char *)"Set Batch, no confirmations   ", nullptr});
  OVSELITEM &mi_3102_781 = mdItem({3102, 0, 0, 0, 0, 0, 0, (char *)"Set Read-Only, no writes", (char *)"Set Read-Only, no writes      ", nullptr});
  // Editing is reduced to LVM data and two options. The sector editors, string replacement,
  // searching and the settings of the interface are missing, so a Basic user who needs them takes
  // the first row, which changes the variant.
  OVSELITEM *ma_782[] = {
    &mi_3278_778,
    &qrnMenuSeparator,
    &mi_3220_779,
    &qrnMenuSeparator,
    &mi_3101_780,
    &mi_3102_781,
  };
  OVSELIST &ml_783 = mdList(ma_782);
  OVPULLDOWN &qrnPdBasic_edit = mdPulldown({3010, 1, 'e', (char *)"Menu: [Edit partition-tables, LVM info (BASIC!)]      Enter=menu Esc=commandline", (char *)" Edit ", &ml_783});
  OVSELITEM &mi_4431_784 = mdItem({4431, 0, 0, 1, 0, 0, 0, (char *)"Open partition, Browse    s-F9", (char *)"Open partition, Browse    s-F9", nullptr});
  OVSELITEM &mi_4432_785 = mdItem({4432, 0, 0, 1, 0, 0, 0, (char *)"Browse FS, directory/files  F9", (char *)"Browse FS, directory/files  F9", nullptr});
  OVSELITEM &mi_3331_786 = mdItem({3331, 0, 0, 0, 0, 0, 0, (char *)"Bad-sector scan, read only", (char *)"Bad-sector scan, read only    ", nullptr});
  OVSELITEM &mi_3332_787 = mdItem({3332, 0, 0, 0, 0, 0, 0, (char *)"Full read/write/verify Scan", (char *)"Full read/write/verify Scan   ", nullptr});
  OVSELITEM &mi_3382_788 = mdItem({3382, 0, 0, 1, 0, 0, 0, (char *)"Erase, wipe current object", (char *)"Erase, wipe current object    ", nullptr});
  // Base 34000 again, as a direct row: the expert finds it one level lower, next to formatting the
  // current object. Both records have the kind QRN_MK_PARTS and so offer the same partitions.
  OVSELITEM &mb_34000_789 = mdItem({34000, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Format partition as FAT(32)", (char *)"Format partition as FAT(32)   ", nullptr});
  // Opens ml_147, the list built for the expert. The text equals the expert's because both
  // pulldowns are 30 columns wide.
  OVSELITEM &ms_790 = mdItem({0, 3320, (ULN64)(uintptr_t)&ml_147, 0, 0, OVSEL_SUBMENU, 0, (char *)"Resize partition and FS", (char *)"Resize partition and FS      \xAF""", nullptr});
  OVSELITEM &mb_26000_791 = mdItem({26000, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Copy Part to freespace area", (char *)"Copy Part to freespace area   ", nullptr});
  // The codes of the expert's clone submenu under fuller labels. "Disk to Disk" is clear beneath
  // "Clone or Compare objects", but on a top level the row has to say itself that it clones.
  OVSELITEM &mi_3340_792 = mdItem({3340, 0, 0, 1, 0, 0, 0, (char *)"Clone Disk to Disk         ...", (char *)"Clone Disk to Disk         ...", nullptr});
  OVSELITEM &mi_3341_793 = mdItem({3341, 0, 0, 7, 0, 0, 0, (char *)"Clone Partition to other P ...", (char *)"Clone Partition to other P ...", nullptr});
  OVSELITEM *ma_794[] = {
    &mi_4431_784,
    &mi_4432_785,
    &qrnMenuSeparator,
    &mi_3331_786,
    &mi_3332_787,
    &qrnMenuSeparator,
    &mi_3382_788,
    &mb_34000_789,
    &qrnMenuSeparator,
    &ms_790,
    &qrnMenuSeparator,
    &mb_26000_791,
    &qrnMenuSeparator,
    &mi_3340_792,
    &mi_3341_793,
  };
  OVSELIST &ml_795 = mdList(ma_794);
  OVPULLDOWN &qrnPdBasic_actions = mdPulldown({3010, 1, 'a', (char *)"Menu: [Actions like erasing, cloning and resizing]    Enter=menu Esc=commandline", (char *)" Actions ", &ml_795});
  OVSELITEM &mi_3151_796 = mdItem({3151, 0, 0, 1, 0, 0, 0, (char *)"Browse IMZ compressed image ...", (char *)"Browse IMZ compressed image ...", nullptr});
  OVSELITEM &mi_3145_797 = mdItem({3145, 0, 0, 1, 0, 0, 0, (char *)"Open (partition) imagefile  ...", (char *)"Open (partition) imagefile  ...", nullptr});
  // Rebuilt and not shared with the expert, whose list has eight entries and is 25 columns wide.
  // This one has two, so 16 columns are enough: "from a Disk" has 11 characters and gets 5 blanks.
  OVSELITEM &mi_3357_798 = mdItem({3357, 0, 0, 8, 0, 0, 0, (char *)"from a Disk", (char *)"from a Disk     ", nullptr});
  OVSELITEM &mi_3356_799 = mdItem({3356, 0, 0, 8, 0, 0, 0, (char *)"from a Partition", (char *)"from a Partition", nullptr});
  OVSELITEM *ma_800[] = {
    &mi_3357_798,
    &mi_3356_799,
  };
  OVSELIST &ml_801 = mdList(ma_800);
  OVSELITEM &ms_802 = mdItem({0, 3350, (ULN64)(uintptr_t)&ml_801, 1, 0, OVSEL_SUBMENU, 0, (char *)"Create new Imagefile(s)", (char *)"Create new Imagefile(s)       \xAF""", nullptr});
  OVSELITEM &mi_3367_803 = mdItem({3367, 0, 0, 6, 0, 0, 0, (char *)"to a Disk", (char *)"to a Disk     ", nullptr});
  OVSELITEM &mi_3366_804 = mdItem({3366, 0, 0, 6, 0, 0, 0, (char *)"to a Partition", (char *)"to a Partition", nullptr});
  OVSELITEM *ma_805[] = {
    &mi_3367_803,
    &mi_3366_804,
  };
  OVSELIST &ml_806 = mdList(ma_805);
  // Number 3364 as in the expert menu, but the label speaks of restoring alone. The word "Compare"
  // is replaced by blanks, which keeps "imagefile(s)" in line with the row above.
  OVSELITEM &ms_807 = mdItem({0, 3364, (ULN64)(uintptr_t)&ml_806, 1, 0, OVSEL_SUBMENU, 0, (char *)"Restore    imagefile(s)", (char *)"Restore    imagefile(s)       \xAF""", nullptr});
  OVSELITEM &mi_3371_808 = mdItem({3371, 0, 0, 1, 0, 0, 0, (char *)"Show info for an  image     ...", (char *)"Show info for an  image     ...", nullptr});
  // Code 3150 has a row in the Basic variant alone. The expert reaches VDI images through the
  // attach submenus, with 3166.
  OVSELITEM &mi_3150_809 = mdItem({3150, 0, 0, 8, 0, 0, 0, (char *)"Open a VDI (VBox) diskimage ...", (char *)"Open a VDI (VBox) diskimage ...", nullptr});
  OVSELITEM *ma_810[] = {
    &mi_3151_796,
    &qrnMenuSeparator,
    &mi_3145_797,
    &qrnMenuSeparator,
    &ms_802,
    &ms_807,
    &mi_3371_808,
    &qrnMenuSeparator,
    &mi_3150_809,
  };
  OVSELIST &ml_811 = mdList(ma_810);
  OVPULLDOWN &qrnPdBasic_image = mdPulldown({3010, 1, 'i', (char *)"Menu: [Image operations, create, restore, browse]     Enter=menu Esc=commandline", (char *)" Image ", &ml_811});
  OVSELITEM &mi_3505_812 = mdItem({3505, 0, 0, 1, 0, 0, 0, (char *)"Disk overview map", (char *)"Disk overview map           ", nullptr});
  OVSELITEM &mi_3510_813 = mdItem({3510, 0, 0, 17, 0, 0, 0, (char *)"Disk/filesystem Usage", (char *)"Disk/filesystem Usage       ", nullptr});
  OVSELITEM &mi_3515_814 = mdItem({3515, 0, 0, 0, 0, 0, 0, (char *)"Object Geometry+Status", (char *)"Object Geometry+Status      ", nullptr});
  OVSELITEM &mi_3530_815 = mdItem({3530, 0, 0, 1, 0, 0, 0, (char *)"Partition overview        F5", (char *)"Partition overview        F5", nullptr});
  OVSELITEM &mb_28000_816 = mdItem({28000, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Sectors for partition", (char *)"Sectors for partition       ", nullptr});
  OVSELITEM &mi_3597_817 = mdItem({3597, 0, 0, 0, 0, 0, 0, (char *)"I/O speed Read-only", (char *)"I/O speed Read-only         ", nullptr});
  OVSELITEM &mi_3598_818 = mdItem({3598, 0, 0, 16, 0, 0, 0, (char *)"I/O speed Read/Write", (char *)"I/O speed Read/Write        ", nullptr});
  OVSELITEM &mi_3599_819 = mdItem({3599, 0, 0, 0, 0, 0, 0, (char *)"I/O speed Larger Buffer", (char *)"I/O speed Larger Buffer     ", nullptr});
  // Eight working rows of the expert's Display pulldown in the same order. The partition views,
  // the LVM rows and the moves between sectors are left out.
  OVSELITEM *ma_820[] = {
    &mi_3505_812,
    &mi_3510_813,
    &mi_3515_814,
    &mi_3530_815,
    &qrnMenuSeparator,
    &mb_28000_816,
    &qrnMenuSeparator,
    &mi_3597_817,
    &mi_3598_818,
    &mi_3599_819,
  };
  OVSELIST &ml_821 = mdList(ma_820);
  OVPULLDOWN &qrnPdBasic_display = mdPulldown({3010, 1, 'd', (char *)"Menu: [Show partitions, disks, performance-info]      Enter=menu Esc=commandline", (char *)" Display ", &ml_821});
  OVSELITEM &mi_3180_822 = mdItem({3180, 0, 0, 1, 0, 0, 0, (char *)"Run Quarn script ...", (char *)"Run Quarn script ...        ", nullptr});
  // Same base and kind as the expert row, so the entry codes start at 6090 in both menus. The ISO
  // variant 5720, which the expert has between the boot disks and the data disks, isn't offered
  // here.
  OVSELITEM &mb_5990_823 = mdItem({5990, 0, 0, 11, 0, OVSEL_SUBMENU, 0, (char *)"Make Puppy64 boot (USB) disk", (char *)"Make Puppy64 boot (USB) disk", nullptr});
  OVSELITEM &mb_6020_824 = mdItem({6020, 0, 0, 6, 0, OVSEL_SUBMENU, 0, (char *)"Make Puppy   boot (USB) disk", (char *)"Make Puppy   boot (USB) disk", nullptr});
  OVSELITEM &mb_5750_825 = mdItem({5750, 0, 0, 9, 0, OVSEL_SUBMENU, 0, (char *)"Make FAT32   Data (USB) disk", (char *)"Make FAT32   Data (USB) disk", nullptr});
  OVSELITEM &mb_5780_826 = mdItem({5780, 0, 0, 9, 0, OVSEL_SUBMENU, 0, (char *)"Make FAT16   Data (USB) disk", (char *)"Make FAT16   Data (USB) disk", nullptr});
  OVSELITEM &mb_27000_827 = mdItem({27000, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Analyse filesystems  (CHECK)", (char *)"Analyse filesystems  (CHECK)", nullptr});
  OVSELITEM &mb_5060_828 = mdItem({5060, 0, 0, 0, 0, OVSEL_SUBMENU, 0, (char *)"Full Analyse disks (support)", (char *)"Full Analyse disks (support)", nullptr});
  OVSELITEM &mb_5030_829 = mdItem({5030, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Fast Analyse disks (support)", (char *)"Fast Analyse disks (support)", nullptr});
  OVSELITEM *ma_830[] = {
    &mi_3180_822,
    &qrnMenuSeparator,
    &mb_5990_823,
    &mb_6020_824,
    &qrnMenuSeparator,
    &mb_5750_825,
    &mb_5780_826,
    &qrnMenuSeparator,
    &mb_27000_827,
    &mb_5060_828,
    &mb_5030_829,
  };
  OVSELIST &ml_831 = mdList(ma_830);
  OVPULLDOWN &qrnPdBasic_scripts = mdPulldown({3010, 1, 's', (char *)"Menu: [Run analysis, recovery or standard scripts]    Enter=menu Esc=commandline", (char *)" Scripts ", &ml_831});
  // Links to ml_272, built far above for the expert. The row itself is new so that the Basic bar
  // has no record in common with the expert bar on this level; the topics beneath it are the same
  // records in both.
  OVSELITEM &ms_832 = mdItem({0, 3960, (ULN64)(uintptr_t)&ml_272, 1, 0, OVSEL_SUBMENU, 0, (char *)"User Interface, kbd, mouse", (char *)"User Interface, kbd, mouse  \xAF""", nullptr});
  OVSELITEM &ms_833 = mdItem({0, 3979, (ULN64)(uintptr_t)&ml_282, 1, 0, OVSEL_SUBMENU, 0, (char *)"Command overviews and usage", (char *)"Command overviews and usage \xAF""", nullptr});
  OVSELITEM &mi_3983_834 = mdItem({3983, 0, 0, 8, 0, 0, 0, (char *)"Sector Types      recognized", (char *)"Sector Types      recognized ", nullptr});
  OVSELITEM &mi_3997_835 = mdItem({3997, 0, 0, 1, 0, 0, 0, (char *)"Select from all help sections", (char *)"Select from all help sections", nullptr});
  OVSELITEM &mi_3998_836 = mdItem({3998, 0, 0, 17, 0, 0, 0, (char *)"Find a phrase  (Grep) in help", (char *)"Find a phrase  (Grep) in help", nullptr});
  OVSELITEM &ms_837 = mdItem({0, 3945, (ULN64)(uintptr_t)&ml_301, 1, 0, OVSEL_SUBMENU, 0, (char *)"Program Updates / Downloads", (char *)"Program Updates / Downloads \xAF""", nullptr});
  OVSELITEM *ma_838[] = {
    &ms_832,
    &ms_833,
    &qrnMenuSeparator,
    &mi_3983_834,
    &qrnMenuSeparator,
    &mi_3997_835,
    &mi_3998_836,
    &qrnMenuSeparator,
    &ms_837,
  };
  OVSELIST &ml_839 = mdList(ma_838);
  OVPULLDOWN &qrnPdBasic_help = mdPulldown({3010, 1, 'h', (char *)"Menu: [Help on menu and commands plus 'about']        Enter=menu Esc=commandline", (char *)" Help ", &ml_839});
  OVSELITEM &mi_3401_840 = mdItem({3401, 0, 0, 0, 0, 0, 0, (char *)"Disk and media overview", (char *)"Disk and media overview   ", nullptr});
  OVSELITEM &mb_21000_841 = mdItem({21000, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Create new partition", (char *)"Create new partition      ", nullptr});
  OVSELITEM &mb_19000_842 = mdItem({19000, 0, 0, 0, 0, OVSEL_SUBMENU, 0, (char *)"Delete partition", (char *)"Delete partition          ", nullptr});
  // A good example of why a shared list gets a row per menu: this pulldown is 26 columns wide and
  // the expert's 28, so the text ends after two blanks where the expert's has four. The list
  // ml_345 behind both doesn't depend on that.
  OVSELITEM &ms_843 = mdItem({0, 3404, (ULN64)(uintptr_t)&ml_345, 1, 0, OVSEL_SUBMENU, 0, (char *)"Set partition Status to", (char *)"Set partition Status to  \xAF""", nullptr});
  // Of the many operations on partition tables four reach the Basic menu: new MBR code with the
  // tables kept, wiping the start of the disk, and the two repairs 5660 and 5090. The row which
  // writes new code and erases the tables is left to the expert.
  OVSELITEM &mb_5210_844 = mdItem({5210, 0, 0, 15, 0, OVSEL_SUBMENU, 0, (char *)"New MBR code, KEEP  tables", (char *)"New MBR code, KEEP  tables", nullptr});
  OVSELITEM &mb_5330_845 = mdItem({5330, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Wipe start of disk to ZERO", (char *)"Wipe start of disk to ZERO", nullptr});
  OVSELITEM &mb_5660_846 = mdItem({5660, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Cleanup partition tables", (char *)"Cleanup partition tables  ", nullptr});
  OVSELITEM &mb_5090_847 = mdItem({5090, 0, 0, 1, 0, OVSEL_SUBMENU, 0, (char *)"Fix CHS values to Geometry", (char *)"Fix CHS values to Geometry", nullptr});
  OVSELITEM *ma_848[] = {
    &mi_3401_840,
    &qrnMenuSeparator,
    &mb_21000_841,
    &mb_19000_842,
    &ms_843,
    &qrnMenuSeparator,
    &mb_5210_844,
    &mb_5330_845,
    &qrnMenuSeparator,
    &mb_5660_846,
    &mb_5090_847,
  };
  OVSELIST &ml_849 = mdList(ma_848);
  OVPULLDOWN &qrnPdBasicMode_fdisk = mdPulldown({3010, 1, 'm', (char *)"Menu: [FDISK style basic partition management]        Enter=menu Esc=commandline", (char *)" Mode=FDISK ", &ml_849});
  // The Basic filesystem modes have no submenus; the wanted rows of the expert submenus are lifted
  // to the top level and padded to the new width. Here the label row comes from the expert's
  // volume submenu, and the UUID row beside it is dropped.
  OVSELITEM &mi_3510_850 = mdItem({3510, 0, 0, 0, 0, 0, 0, (char *)"Allocation map display", (char *)"Allocation map display    ", nullptr});
  OVSELITEM &mi_4510_851 = mdItem({4510, 0, 0, 0, 0, 0, 0, (char *)"Alloc map, by Blockgroup", (char *)"Alloc map, by Blockgroup  ", nullptr});
  OVSELITEM &mi_4536_852 = mdItem({4536, 0, 0, 0, 0, 0, 0, (char *)"Set LinuxMnt Volume Label", (char *)"Set LinuxMnt Volume Label ", nullptr});
  OVSELITEM &mi_3431_853 = mdItem({3431, 0, 0, 9, 0, 0, 0, (char *)"Display Superblock", (char *)"Display Superblock        ", nullptr});
  OVSELITEM &mi_4435_854 = mdItem({4435, 0, 0, 1, 0, 0, 0, (char *)"Analyse EXT filesystem", (char *)"Analyse EXT filesystem    ", nullptr});
  OVSELITEM &mi_4439_855 = mdItem({4439, 0, 0, 0, 0, 0, 0, (char *)"Reselect whole disk, FDISK", (char *)"Reselect whole disk, FDISK", nullptr});
  OVSELITEM *ma_856[] = {
    &mi_3510_850,
    &mi_4510_851,
    &qrnMenuSeparator,
    &mi_4536_852,
    &qrnMenuSeparator,
    &mi_3431_853,
    &mi_4435_854,
    &qrnMenuSeparator,
    &mi_4439_855,
  };
  OVSELIST &ml_857 = mdList(ma_856);
  OVPULLDOWN &qrnPdBasicMode_ext = mdPulldown({3010, 1, 'm', (char *)"Menu: [Linux EXT2 or EXT3/4 jrnl File System]         Enter=menu Esc=commandline", (char *)" Mode=EXTn ", &ml_857});
  OVSELITEM &mi_3510_858 = mdItem({3510, 0, 0, 0, 0, 0, 0, (char *)"Allocation map display", (char *)"Allocation map display     ", nullptr});
  OVSELITEM &mi_3479_859 = mdItem({3479, 0, 0, 0, 0, 0, 0, (char *)"Set Standard Volume Label", (char *)"Set Standard Volume Label  ", nullptr});
  OVSELITEM &mi_3429_860 = mdItem({3429, 0, 0, 1, 0, 0, 0, (char *)"Set Volume Serial Number", (char *)"Set Volume Serial Number   ", nullptr});
  OVSELITEM &mi_3487_861 = mdItem({3487, 0, 0, 9, 0, 0, 0, (char *)"Fix the Bootsector", (char *)"Fix the Bootsector         ", nullptr});
  OVSELITEM &mi_3430_862 = mdItem({3430, 0, 0, 5, 0, 0, 0, (char *)"Fix HiddenSectors/Geo value", (char *)"Fix HiddenSectors/Geo value", nullptr});
  OVSELITEM &mi_3476_863 = mdItem({3476, 0, 0, 1, 0, 0, 0, (char *)"Reset bad sectors", (char *)"Reset bad sectors          ", nullptr});
  OVSELITEM &mi_3488_864 = mdItem({3488, 0, 0, 16, 0, 0, 0, (char *)"Set FAT status Clean", (char *)"Set FAT status Clean       ", nullptr});
  OVSELITEM &mi_3489_865 = mdItem({3489, 0, 0, 16, 0, 0, 0, (char *)"Set FAT status Dirty", (char *)"Set FAT status Dirty       ", nullptr});
  OVSELITEM &mi_4435_866 = mdItem({4435, 0, 0, 1, 0, 0, 0, (char *)"Analyse FAT filesystem", (char *)"Analyse FAT filesystem     ", nullptr});
  OVSELITEM &mi_4439_867 = mdItem({4439, 0, 0, 0, 0, 0, 0, (char *)"Reselect whole disk, FDISK", (char *)"Reselect whole disk, FDISK ", nullptr});
  // Separators stand in for the missing submenus: label and serial number, then the boot area, bad
  // sectors, the status flag and the analysis. Nine of the sixteen entries are actual functions
  // besides the way back.
  OVSELITEM *ma_868[] = {
    &mi_3510_858,
    &qrnMenuSeparator,
    &mi_3479_859,
    &mi_3429_860,
    &qrnMenuSeparator,
    &mi_3487_861,
    &mi_3430_862,
    &qrnMenuSeparator,
    &mi_3476_863,
    &qrnMenuSeparator,
    &mi_3488_864,
    &mi_3489_865,
    &qrnMenuSeparator,
    &mi_4435_866,
    &qrnMenuSeparator,
    &mi_4439_867,
  };
  OVSELIST &ml_869 = mdList(ma_868);
  OVPULLDOWN &qrnPdBasicMode_fat = mdPulldown({3010, 1, 'm', (char *)"Menu: [Generic FAT12/FAT16/FAT32 File System]         Enter=menu Esc=commandline", (char *)" Mode=FAT ", &ml_869});
  OVSELITEM &mi_3510_870 = mdItem({3510, 0, 0, 0, 0, 0, 0, (char *)"Allocation map display", (char *)"Allocation map display       ", nullptr});
  OVSELITEM &mi_3439_871 = mdItem({3439, 0, 0, 0, 0, 0, 0, (char *)"Set Standard Volume Label", (char *)"Set Standard Volume Label    ", nullptr});
  OVSELITEM &mi_3429_872 = mdItem({3429, 0, 0, 1, 0, 0, 0, (char *)"Set Volume Serial Number", (char *)"Set Volume Serial Number     ", nullptr});
  // Of the boot rows of the expert HPFS mode two remain, 3448 and 3430. The texts are 29 columns
  // wide here because "Fix Bootsector, no I13X check" sets the width for the whole pulldown.
  OVSELITEM &mi_3448_873 = mdItem({3448, 0, 0, 5, 0, 0, 0, (char *)"Fix Bootsector, no I13X check", (char *)"Fix Bootsector, no I13X check", nullptr});
  OVSELITEM &mi_3430_874 = mdItem({3430, 0, 0, 5, 0, 0, 0, (char *)"Fix HiddenSectors/Geo value", (char *)"Fix HiddenSectors/Geo value  ", nullptr});
  OVSELITEM &mi_3476_875 = mdItem({3476, 0, 0, 1, 0, 0, 0, (char *)"Reset bad sectors", (char *)"Reset bad sectors            ", nullptr});
  OVSELITEM &mi_3452_876 = mdItem({3452, 0, 0, 17, 0, 0, 0, (char *)"Set HPFS status Clean", (char *)"Set HPFS status Clean        ", nullptr});
  OVSELITEM &mi_3453_877 = mdItem({3453, 0, 0, 17, 0, 0, 0, (char *)"Set HPFS status Dirty", (char *)"Set HPFS status Dirty        ", nullptr});
  OVSELITEM &mi_3431_878 = mdItem({3431, 0, 0, 9, 0, 0, 0, (char *)"Display Superblock", (char *)"Display Superblock           ", nullptr});
  OVSELITEM &mi_4435_879 = mdItem({4435, 0, 0, 1, 0, 0, 0, (char *)"Analyse HPFS filesystem", (char *)"Analyse HPFS filesystem      ", nullptr});
  OVSELITEM &mi_4439_880 = mdItem({4439, 0, 0, 0, 0, 0, 0, (char *)"Reselect whole disk, FDISK", (char *)"Reselect whole disk, FDISK   ", nullptr});
  OVSELITEM *ma_881[] = {
    &mi_3510_870,
    &qrnMenuSeparator,
    &mi_3439_871,
    &mi_3429_872,
    &qrnMenuSeparator,
    &mi_3448_873,
    &mi_3430_874,
    &qrnMenuSeparator,
    &mi_3476_875,
    &qrnMenuSeparator,
    &mi_3452_876,
    &mi_3453_877,
    &qrnMenuSeparator,
    &mi_3431_878,
    &mi_4435_879,
    &qrnMenuSeparator,
    &mi_4439_880,
  };
  OVSELIST &ml_882 = mdList(ma_881);
  OVPULLDOWN &qrnPdBasicMode_hpfs = mdPulldown({3010, 1, 'm', (char *)"Menu: [OS/2 and eCS High Performance File System]     Enter=menu Esc=commandline", (char *)" Mode=HPFS ", &ml_882});
  OVSELITEM &mi_3431_883 = mdItem({3431, 0, 0, 9, 0, 0, 0, (char *)"Display Superblock", (char *)"Display Superblock        ", nullptr});
  OVSELITEM &mi_4439_884 = mdItem({4439, 0, 0, 0, 0, 0, 0, (char *)"Reselect whole disk, FDISK", (char *)"Reselect whole disk, FDISK", nullptr});
  OVSELITEM *ma_885[] = {
    &mi_3431_883,
    &qrnMenuSeparator,
    &mi_4439_884,
  };
  OVSELIST &ml_886 = mdList(ma_885);
  OVPULLDOWN &qrnPdBasicMode_apfs = mdPulldown({3010, 1, 'm', (char *)"Menu: [APFS container File System]                    Enter=menu Esc=commandline", (char *)" Mode=APFS ", &ml_886});
  OVSELITEM &mi_3510_887 = mdItem({3510, 0, 0, 0, 0, 0, 0, (char *)"Allocation map display", (char *)"Allocation map display    ", nullptr});
  // Direct row for the label, where the expert mode has a submenu of one entry. Same code 4602, so
  // both reach the same routine.
  OVSELITEM &mi_4602_888 = mdItem({4602, 0, 0, 0, 0, 0, 0, (char *)"Set Standard Volume Label", (char *)"Set Standard Volume Label ", nullptr});
  OVSELITEM &mi_3431_889 = mdItem({3431, 0, 0, 9, 0, 0, 0, (char *)"Display Superblock", (char *)"Display Superblock        ", nullptr});
  OVSELITEM &mi_4439_890 = mdItem({4439, 0, 0, 0, 0, 0, 0, (char *)"Reselect whole disk, FDISK", (char *)"Reselect whole disk, FDISK", nullptr});
  OVSELITEM *ma_891[] = {
    &mi_3510_887,
    &qrnMenuSeparator,
    &mi_4602_888,
    &qrnMenuSeparator,
    &mi_3431_889,
    &qrnMenuSeparator,
    &mi_4439_890,
  };
  OVSELIST &ml_892 = mdList(ma_891);
  OVPULLDOWN &qrnPdBasicMode_hfs = mdPulldown({3010, 1, 'm', (char *)"Menu: [Apple MAC HFS+ journaled File System]          Enter=menu Esc=commandline", (char *)" Mode=HFS ", &ml_892});
  OVSELITEM &mi_3510_893 = mdItem({3510, 0, 0, 0, 0, 0, 0, (char *)"Allocation map display", (char *)"Allocation map display     ", nullptr});
  OVSELITEM &mi_3492_894 = mdItem({3492, 0, 0, 0, 0, 0, 0, (char *)"Set Standard Volume Label", (char *)"Set Standard Volume Label  ", nullptr});
  OVSELITEM &mi_3429_895 = mdItem({3429, 0, 0, 1, 0, 0, 0, (char *)"Set Volume Serial Number", (char *)"Set Volume Serial Number   ", nullptr});
  OVSELITEM &mi_3850_896 = mdItem({3850, 0, 0, 0, 0, 0, 0, (char *)"Fix Standard IBM Bootsector", (char *)"Fix Standard IBM Bootsector", nullptr});
  OVSELITEM &mi_3851_897 = mdItem({3851, 0, 0, 0, 0, 0, 0, (char *)"Fix ArcaOS / eCS Bootsector", (char *)"Fix ArcaOS / eCS Bootsector", nullptr});
  OVSELITEM &mi_3430_898 = mdItem({3430, 0, 0, 5, 0, 0, 0, (char *)"Fix HiddenSectors/Geo value", (char *)"Fix HiddenSectors/Geo value", nullptr});
  // The three JFS states are kept complete, because leaving one out would make a state unreachable
  // for the Basic user. The version and signature rows of the expert submenu are not taken over.
  OVSELITEM &mi_3495_899 = mdItem({3495, 0, 0, 20, 0, 0, 0, (char *)"Set FS Unmounted - Clean", (char *)"Set FS Unmounted - Clean   ", nullptr});
  OVSELITEM &mi_3496_900 = mdItem({3496, 0, 0, 20, 0, 0, 0, (char *)"Set FS Mounted   - Dirty", (char *)"Set FS Mounted   - Dirty   ", nullptr});
  OVSELITEM &mi_3497_901 = mdItem({3497, 0, 0, 8, 0, 0, 0, (char *)"Set FS Mounted   - Clean", (char *)"Set FS Mounted   - Clean   ", nullptr});
  OVSELITEM &mi_3431_902 = mdItem({3431, 0, 0, 9, 0, 0, 0, (char *)"Display Superblock", (char *)"Display Superblock         ", nullptr});
  OVSELITEM &mi_4435_903 = mdItem({4435, 0, 0, 1, 0, 0, 0, (char *)"Analyse JFS filesystem", (char *)"Analyse JFS filesystem     ", nullptr});
  OVSELITEM &mi_4439_904 = mdItem({4439, 0, 0, 0, 0, 0, 0, (char *)"Reselect whole disk, FDISK", (char *)"Reselect whole disk, FDISK ", nullptr});
  OVSELITEM *ma_905[] = {
    &mi_3510_893,
    &qrnMenuSeparator,
    &mi_3492_894,
    &mi_3429_895,
    &qrnMenuSeparator,
    &mi_3850_896,
    &mi_3851_897,
    &mi_3430_898,
    &qrnMenuSeparator,
    &mi_3495_899,
    &mi_3496_900,
    &mi_3497_901,
    &qrnMenuSeparator,
    &mi_3431_902,
    &mi_4435_903,
    &qrnMenuSeparator,
    &mi_4439_904,
  };
  OVSELIST &ml_906 = mdList(ma_905);
  OVPULLDOWN &qrnPdBasicMode_jfs = mdPulldown({3010, 1, 'm', (char *)"Menu: [OS/2 and eCS Journaled File System]            Enter=menu Esc=commandline", (char *)" Mode=JFS ", &ml_906});
  OVSELITEM &mi_3510_907 = mdItem({3510, 0, 0, 0, 0, 0, 0, (char *)"Allocation map display", (char *)"Allocation map display      ", nullptr});
  OVSELITEM &mi_3459_908 = mdItem({3459, 0, 0, 0, 0, 0, 0, (char *)"Set Standard Volume Label", (char *)"Set Standard Volume Label   ", nullptr});
  OVSELITEM &mi_3429_909 = mdItem({3429, 0, 0, 1, 0, 0, 0, (char *)"Set Volume Serial Number", (char *)"Set Volume Serial Number    ", nullptr});
  // The spare copy is the one bootsector repair offered here. The rows that rebuild the sector for
  // a given Windows generation need a decision from the user and are found in the expert submenu
  // alone.
  OVSELITEM &mi_3473_910 = mdItem({3473, 0, 0, 1, 0, 0, 0, (char *)"Fix  Bootsector from SPARE", (char *)"Fix  Bootsector from SPARE  ", nullptr});
  OVSELITEM &mi_3434_911 = mdItem({3434, 0, 0, 10, 0, 0, 0, (char *)"Fix BOOT.INI partition index", (char *)"Fix BOOT.INI partition index", nullptr});
  OVSELITEM &mi_3430_912 = mdItem({3430, 0, 0, 5, 0, 0, 0, (char *)"Fix HiddenSectors/Geo value", (char *)"Fix HiddenSectors/Geo value ", nullptr});
  OVSELITEM &mi_3476_913 = mdItem({3476, 0, 0, 1, 0, 0, 0, (char *)"Reset bad sectors", (char *)"Reset bad sectors           ", nullptr});
  OVSELITEM &mi_3468_914 = mdItem({3468, 0, 0, 15, 0, 0, 0, (char *)"Set FS status Normal", (char *)"Set FS status Normal        ", nullptr});
  OVSELITEM &mi_3469_915 = mdItem({3469, 0, 0, 15, 0, 0, 0, (char *)"Set FS status Dirty", (char *)"Set FS status Dirty         ", nullptr});
  OVSELITEM &mi_4435_916 = mdItem({4435, 0, 0, 1, 0, 0, 0, (char *)"Analyse NTFS filesystem", (char *)"Analyse NTFS filesystem     ", nullptr});
  OVSELITEM &mi_4439_917 = mdItem({4439, 0, 0, 0, 0, 0, 0, (char *)"Reselect whole disk, FDISK", (char *)"Reselect whole disk, FDISK  ", nullptr});
  OVSELITEM *ma_918[] = {
    &mi_3510_907,
    &qrnMenuSeparator,
    &mi_3459_908,
    &mi_3429_909,
    &qrnMenuSeparator,
    &mi_3473_910,
    &mi_3434_911,
    &mi_3430_912,
    &qrnMenuSeparator,
    &mi_3476_913,
    &qrnMenuSeparator,
    &mi_3468_914,
    &mi_3469_915,
    &qrnMenuSeparator,
    &mi_4435_916,
    &qrnMenuSeparator,
    &mi_4439_917,
  };
  OVSELIST &ml_919 = mdList(ma_918);
  OVPULLDOWN &qrnPdBasicMode_ntfs = mdPulldown({3010, 1, 'm', (char *)"Menu: [Windows-NT/W2K/XP/W7/W8 native File System]    Enter=menu Esc=commandline", (char *)" Mode=NTFS ", &ml_919});
  // As in the expert version there is a map but no analysis. The UUID row is missing, as it is in
  // all Basic modes.
  OVSELITEM &mi_3510_920 = mdItem({3510, 0, 0, 0, 0, 0, 0, (char *)"Allocation map display", (char *)"Allocation map display    ", nullptr});
  OVSELITEM &mi_4542_921 = mdItem({4542, 0, 0, 0, 0, 0, 0, (char *)"Set LinuxMnt Volume Label", (char *)"Set LinuxMnt Volume Label ", nullptr});
  OVSELITEM &mi_3431_922 = mdItem({3431, 0, 0, 9, 0, 0, 0, (char *)"Display Superblock", (char *)"Display Superblock        ", nullptr});
  OVSELITEM &mi_4439_923 = mdItem({4439, 0, 0, 0, 0, 0, 0, (char *)"Reselect whole disk, FDISK", (char *)"Reselect whole disk, FDISK", nullptr});
  OVSELITEM *ma_924[] = {
    &mi_3510_920,
    &qrnMenuSeparator,
    &mi_4542_921,
    &qrnMenuSeparator,
    &mi_3431_922,
    &qrnMenuSeparator,
    &mi_4439_923,
  };
  OVSELIST &ml_925 = mdList(ma_924);
  OVPULLDOWN &qrnPdBasicMode_reiser = mdPulldown({3010, 1, 'm', (char *)"Menu: [Linux Reiser journaled File System]            Enter=menu Esc=commandline", (char *)" Mode=REISER ", &ml_925});
  OVSELITEM &mi_4562_926 = mdItem({4562, 0, 0, 0, 0, 0, 0, (char *)"Set LinuxMnt Volume Label", (char *)"Set LinuxMnt Volume Label ", nullptr});
  OVSELITEM &mi_3431_927 = mdItem({3431, 0, 0, 9, 0, 0, 0, (char *)"Display Superblock", (char *)"Display Superblock        ", nullptr});
  OVSELITEM &mi_4439_928 = mdItem({4439, 0, 0, 0, 0, 0, 0, (char *)"Reselect whole disk, FDISK", (char *)"Reselect whole disk, FDISK", nullptr});
  OVSELITEM *ma_929[] = {
    &mi_4562_926,
    &qrnMenuSeparator,
    &mi_3431_927,
    &qrnMenuSeparator,
    &mi_4439_928,
  };
  OVSELIST &ml_930 = mdList(ma_929);
  OVPULLDOWN &qrnPdBasicMode_xfs = mdPulldown({3010, 1, 'm', (char *)"Menu: [XFS journaled File System]                     Enter=menu Esc=commandline", (char *)" Mode=XFS ", &ml_930});
  // With deletion, activation and wiping reserved to the expert, the superblock and the way back
  // are all that remain. APFS has the same two rows, built separately like the expert lists of the
  // two modes.
  OVSELITEM &mi_3431_931 = mdItem({3431, 0, 0, 9, 0, 0, 0, (char *)"Display Superblock", (char *)"Display Superblock        ", nullptr});
  OVSELITEM &mi_4439_932 = mdItem({4439, 0, 0, 0, 0, 0, 0, (char *)"Reselect whole disk, FDISK", (char *)"Reselect whole disk, FDISK", nullptr});
  OVSELITEM *ma_933[] = {
    &mi_3431_931,
    &qrnMenuSeparator,
    &mi_4439_932,
  };
  OVSELIST &ml_934 = mdList(ma_933);
  OVPULLDOWN &qrnPdBasicMode_swap = mdPulldown({3010, 1, 'm', (char *)"Menu: [Linux SWAP partition]                          Enter=menu Esc=commandline", (char *)" Mode=SWAP ", &ml_934});
  OVSELITEM &mi_3432_935 = mdItem({3432, 0, 0, 1, 0, 0, 0, (char *)"Display DUMPFS overview", (char *)"Display DUMPFS overview   ", nullptr});
  OVSELITEM &mi_4439_936 = mdItem({4439, 0, 0, 0, 0, 0, 0, (char *)"Reselect whole disk, FDISK", (char *)"Reselect whole disk, FDISK", nullptr});
  OVSELITEM *ma_937[] = {
    &mi_3432_935,
    &qrnMenuSeparator,
    &mi_4439_936,
  };
  OVSELIST &ml_938 = mdList(ma_937);
  OVPULLDOWN &qrnPdBasicMode_dumpfs = mdPulldown({3010, 1, 'm', (char *)"Menu: [OS/2 debug DUMP partition]                     Enter=menu Esc=commandline", (char *)" Mode=DUMPFS ", &ml_938});
  OVSELITEM &mi_3510_939 = mdItem({3510, 0, 0, 0, 0, 0, 0, (char *)"Allocation map display", (char *)"Allocation map display    ", nullptr});
  OVSELITEM &mi_4479_940 = mdItem({4479, 0, 0, 0, 0, 0, 0, (char *)"Set Standard Volume Label", (char *)"Set Standard Volume Label ", nullptr});
  OVSELITEM &mi_3429_941 = mdItem({3429, 0, 0, 1, 0, 0, 0, (char *)"Set Volume Serial Number", (char *)"Set Volume Serial Number  ", nullptr});
  // The repair from the spare copy is taken over, the one for the checksum, 4497, is not. The
  // codes are the ones of the expert EFAT mode, in the range 1000 above FAT.
  OVSELITEM &mi_4487_942 = mdItem({4487, 0, 0, 1, 0, 0, 0, (char *)"Fix Bootsector from Spare", (char *)"Fix Bootsector from Spare ", nullptr});
  OVSELITEM &mi_3476_943 = mdItem({3476, 0, 0, 1, 0, 0, 0, (char *)"Reset bad sectors", (char *)"Reset bad sectors         ", nullptr});
  OVSELITEM &mi_4488_944 = mdItem({4488, 0, 0, 18, 0, 0, 0, (char *)"Set EFAT status Clean", (char *)"Set EFAT status Clean     ", nullptr});
  OVSELITEM &mi_4489_945 = mdItem({4489, 0, 0, 18, 0, 0, 0, (char *)"Set EFAT status Dirty", (char *)"Set EFAT status Dirty     ", nullptr});
  OVSELITEM &mi_4435_946 = mdItem({4435, 0, 0, 1, 0, 0, 0, (char *)"Analyse EFAT filesystem", (char *)"Analyse EFAT filesystem   ", nullptr});
  OVSELITEM &mi_4439_947 = mdItem({4439, 0, 0, 0, 0, 0, 0, (char *)"Reselect whole disk, FDISK", (char *)"Reselect whole disk, FDISK", nullptr});
  OVSELITEM *ma_948[] = {
    &mi_3510_939,
    &qrnMenuSeparator,
    &mi_4479_940,
    &mi_3429_941,
    &qrnMenuSeparator,
    &mi_4487_942,
    &qrnMenuSeparator,
    &mi_3476_943,
    &qrnMenuSeparator,
    &mi_4488_944,
    &mi_4489_945,
    &qrnMenuSeparator,
    &mi_4435_946,
    &qrnMenuSeparator,
    &mi_4439_947,
  };
  OVSELIST &ml_949 = mdList(ma_948);
  OVPULLDOWN &qrnPdBasicMode_efat = mdPulldown({3010, 1, 'm', (char *)"Menu: [Enhanced-FAT, huge SD/removables]              Enter=menu Esc=commandline", (char *)" Mode=EFAT  ", &ml_949});
  // The shortest pulldown, a single row in a list with N of 1. It must not become empty: an array
  // without entries has no valid type for mdList, and the user would have no menu row to leave the
  // mode.
  OVSELITEM &mi_4439_950 = mdItem({4439, 0, 0, 0, 0, 0, 0, (char *)"Reselect whole disk, FDISK", (char *)"Reselect whole disk, FDISK", nullptr});
  OVSELITEM *ma_951[] = {
    &mi_4439_950,
  };
  OVSELIST &ml_952 = mdList(ma_951);
  OVPULLDOWN &qrnPdBasicMode_aux = mdPulldown({3010, 1, 'm', (char *)"Menu: [Unknown/Unsupported File System]               Enter=menu Esc=commandline", (char *)" Mode=AUX ", &ml_952});


  // Count and pointers go together: 8 is the number of slots including the empty third one, which
  // is the place for the mode pulldown. mdBuild leaves it null, so a pulldown of expertModes has
  // to be put there before the bar is walked. The position between Edit and Actions is fixed by
  // this initialiser.
  menus->expert = {8, 0,
                   {&qrnPdExpert_file, &qrnPdExpert_edit, nullptr, &qrnPdExpert_actions, &qrnPdExpert_image,
                    &qrnPdExpert_display, &qrnPdExpert_scripts, &qrnPdExpert_help},
                   "", "Expert"};
  // Same shape and slot order as the expert bar, with the mode slot third again, so code that sets
  // the mode can use one index for both bars. Adding a pulldown to one bar alone would shift the
  // positions after it.
  menus->basic = {8, 0,
                  {&qrnPdBasic_file, &qrnPdBasic_edit, nullptr, &qrnPdBasic_actions, &qrnPdBasic_image,
                   &qrnPdBasic_display, &qrnPdBasic_scripts, &qrnPdBasic_help},
                  "", "Basic"};

  // The index into this array is the mode, so the order is a contract with the code that picks a
  // pulldown. With fewer initialisers than QRN_MODE_PULLDOWNS the rest would silently be null,
  // with more the compiler stops; raise the constant and extend both arrays in one step.
  OVPULLDOWN *const expertModes[QRN_MODE_PULLDOWNS] = {
    &qrnPdExpertMode_fdisk, &qrnPdExpertMode_ext, &qrnPdExpertMode_fat, &qrnPdExpertMode_hpfs,
    &qrnPdExpertMode_apfs, &qrnPdExpertMode_hfs, &qrnPdExpertMode_jfs, &qrnPdExpertMode_ntfs,
    &qrnPdExpertMode_reiser, &qrnPdExpertMode_xfs, &qrnPdExpertMode_swap, &qrnPdExpertMode_dumpfs,
    &qrnPdExpertMode_efat, &qrnPdExpertMode_aux};
  // Must name the modes in the same order as expertModes, because one index m serves both
  // variants. A swap here would compile and show, say, the HFS menu for an APFS partition in the
  // Basic variant alone, so compare the two arrays name by name after a change.
  OVPULLDOWN *const basicModes[QRN_MODE_PULLDOWNS] = {
    &qrnPdBasicMode_fdisk, &qrnPdBasicMode_ext, &qrnPdBasicMode_fat, &qrnPdBasicMode_hpfs,
    &qrnPdBasicMode_apfs, &qrnPdBasicMode_hfs, &qrnPdBasicMode_jfs, &qrnPdBasicMode_ntfs,
    &qrnPdBasicMode_reiser, &qrnPdBasicMode_xfs, &qrnPdBasicMode_swap, &qrnPdBasicMode_dumpfs,
    &qrnPdBasicMode_efat, &qrnPdBasicMode_aux};

  // The local arrays end with mdBuild, so their pointers move to the record that is returned. A
  // loop is needed because a C++ array can't be assigned as a whole.
  for (ULONG m = 0; m < QRN_MODE_PULLDOWNS; m++)
  {
    menus->expertModes[m] = expertModes[m];
    menus->basicModes[m]  = basicModes[m];
  }

  // Pairs each row that has a base code with the kind of list it gets. All 95 such records are
  // named, 93 on Windows, where the two mount rows fall away. A new mb_ row without a line here
  // compiles but gets no list from this table, so its submenu would stay without entries.
  const QRNMENURUNTIME runTime[] = {
    {&mb_5000_6, QRN_MK_DISKS},
    {&mb_11000_7, QRN_MK_PARTS},
    {&mb_10000_8, QRN_MK_VOLUMES},
    {&mb_12000_10, QRN_MK_FREE_PRI},
    {&mb_13000_11, QRN_MK_FREE_LOG},
    {&mb_36000_12, QRN_MK_PARTS},
    {&mb_35000_13, QRN_MK_VOLUMES},
    {&mb_5600_30, QRN_MK_DISKS_ATTACHED},
  #if !defined(_WIN32)
    {&mb_6050_38, QRN_MK_DISKS},
  #endif
  #if !defined(_WIN32)
    {&mb_6080_39, QRN_MK_DISKS},
  #endif
    {&mb_22000_43, QRN_MK_BMGR},
    {&mb_7000_90, QRN_MK_PALETTES},
    {&mb_7300_91, QRN_MK_SCHEMES},
    {&mb_24000_130, QRN_MK_FREE_WIPE},
    {&mb_34000_137, QRN_MK_PARTS},
    {&mb_26000_149, QRN_MK_FREE_CREATE},
    {&mb_25000_150, QRN_MK_FREE_MOVE},
    {&mb_37000_233, QRN_MK_PARTS_ALL},
    {&mb_5360_234, QRN_MK_DISKS},
    {&mb_28000_235, QRN_MK_PARTS},
    {&mb_29000_236, QRN_MK_PARTS},
    {&mb_5990_255, QRN_MK_DISKS},
    {&mb_6020_256, QRN_MK_DISKS},
    {&mb_5720_257, QRN_MK_DISKS},
    {&mb_5750_258, QRN_MK_DISKS},
    {&mb_5780_259, QRN_MK_DISKS},
    {&mb_5810_260, QRN_MK_DISKS},
    {&mb_5840_261, QRN_MK_DISKS},
    {&mb_27000_262, QRN_MK_PARTS_ALL},
    {&mb_5060_263, QRN_MK_DISKS_ALL},
    {&mb_5030_264, QRN_MK_DISKS_ALL},
    {&mb_41000_307, QRN_MK_DISKS},
    {&mb_21000_336, QRN_MK_FREE_CREATE},
    {&mb_19000_337, QRN_MK_PARTS},
    {&mb_20000_338, QRN_MK_PARTS},
    {&mb_14000_339, QRN_MK_PARTS},
    {&mb_15000_340, QRN_MK_PARTS},
    {&mb_16000_341, QRN_MK_PARTS},
    {&mb_17000_342, QRN_MK_PARTS},
    {&mb_18000_343, QRN_MK_PARTS},
    {&mb_11000_347, QRN_MK_PARTS},
    {&mb_5000_348, QRN_MK_DISKS},
    {&mb_5570_349, QRN_MK_DISKS_ALL},
    {&mb_5210_352, QRN_MK_DISKS_ALL},
    {&mb_5180_353, QRN_MK_DISKS},
    {&mb_5240_354, QRN_MK_DISKS_ALL},
    {&mb_5270_355, QRN_MK_DISKS},
    {&mb_5300_357, QRN_MK_DISKS_ALL},
    {&mb_5330_358, QRN_MK_DISKS},
    {&mb_5900_359, QRN_MK_DISKS},
    {&mb_5690_360, QRN_MK_DISKS},
    {&mb_39000_361, QRN_MK_PARTS},
    {&mb_44000_362, QRN_MK_DISKS},
    {&mb_43000_363, QRN_MK_DISKS},
    {&mb_5660_367, QRN_MK_DISKS_ALL},
    {&mb_5090_368, QRN_MK_DISKS_ALL},
    {&mb_5120_369, QRN_MK_DISKS_ALL},
    {&mb_5150_370, QRN_MK_DISKS_ALL},
    {&mb_5870_374, QRN_MK_DISKS_ALL},
    {&mb_40000_375, QRN_MK_PARTS_LOG},
    {&mb_42000_376, QRN_MK_DISKS},
    {&mb_37000_381, QRN_MK_PARTS_ALL},
    {&mb_30000_382, QRN_MK_PARTS},
    {&mb_31000_383, QRN_MK_PARTS},
    {&mb_5420_384, QRN_MK_DISKS_ALL},
    {&mb_5450_385, QRN_MK_DISKS_ALL},
    {&mb_5480_386, QRN_MK_DISKS_ALL},
    {&mb_5510_387, QRN_MK_DISKS},
    {&mb_5900_388, QRN_MK_DISKS},
    {&mb_5960_389, QRN_MK_DISKS_ALL},
    {&mb_5540_390, QRN_MK_DISKS_ALL},
    {&mb_5930_391, QRN_MK_DISKS_ALL},
    {&mb_38000_392, QRN_MK_FREE_MOVE},
    {&mb_32000_394, QRN_MK_PARTS},
    {&mb_33000_395, QRN_MK_PARTS},
    {&mb_23000_396, QRN_MK_BMGR},
    {&mb_5390_398, QRN_MK_DISKS},
    {&mb_5000_770, QRN_MK_DISKS},
    {&mb_11000_771, QRN_MK_PARTS},
    {&mb_34000_789, QRN_MK_PARTS},
    {&mb_26000_791, QRN_MK_FREE_CREATE},
    {&mb_28000_816, QRN_MK_PARTS},
    {&mb_5990_823, QRN_MK_DISKS},
    {&mb_6020_824, QRN_MK_DISKS},
    {&mb_5750_825, QRN_MK_DISKS},
    {&mb_5780_826, QRN_MK_DISKS},
    {&mb_27000_827, QRN_MK_PARTS_ALL},
    {&mb_5060_828, QRN_MK_DISKS_ALL},
    {&mb_5030_829, QRN_MK_DISKS_ALL},
    {&mb_21000_841, QRN_MK_FREE_CREATE},
    {&mb_19000_842, QRN_MK_PARTS},
    {&mb_5210_844, QRN_MK_DISKS_ALL},
    {&mb_5330_845, QRN_MK_DISKS},
    {&mb_5660_846, QRN_MK_DISKS_ALL},
    {&mb_5090_847, QRN_MK_DISKS_ALL},
  };
  // Computed by the compiler from the array itself, so lines added or guarded out above change the
  // count on their own. The local array can't be handed out because it ends with the function,
  // hence the table of equal size on the heap.
  constexpr ULONG runTimeCount = sizeof(runTime) / sizeof(runTime[0]);
  QRNMENURUNTIME *table        = new QRNMENURUNTIME[runTimeCount];

  // Copies pairs of a record's address and its kind. The addresses mean the very rows that sit in
  // the lists, so plugging a list in through the table takes effect in the menus; a table of
  // copied rows would leave them untouched.
  for (ULONG i = 0; i < runTimeCount; i++)
  {
    table[i] = runTime[i];
  }
  // Set after the table is filled, and together with its length, so a reader of the finished menus
  // never sees one without the other.
  menus->runTime      = table;
  menus->runTimeCount = runTimeCount;
  return menus;
}

// Holds the one set of menus and at the same time tells whether the build has taken place: null
// means not yet. It is set in one place and not reset, so references handed out by qrnMenus stay
// valid for the rest of the run.
QRNMENUS *mdBuilt = nullptr;
}  // namespace

// Gives access to the menus and builds them on the first call; later calls cost a comparison. The
// reference is to the live records and not a copy, so what a caller changes, for instance a link
// or a bar slot, is seen by all the others. Ask qrnMenusBuilt first when merely looking should not
// cause the build.
QRNMENUS &qrnMenus()
{
  if (mdBuilt == nullptr)
  {
    // The pointer is stored only after mdBuild has returned. Should an allocation in it throw,
    // mdBuilt is still null and the next call starts a new build instead of handing out a
    // half-made set.
    mdBuilt = mdBuild();
    // Runs once, between the build and the first use by a caller, so that caller already gets the
    // menus with this step done. Since mdBuilt is set before, a call back into qrnMenus from
    // within would return this same set and not start a second build.
    qrnAttachPendingPulldowns(*mdBuilt);
  }
  return *mdBuilt;
}

// Tells whether the menus exist without making them, which calling qrnMenus to find out would do.
// It turns TRUE as soon as mdBuilt is set, and so already answers TRUE while
// qrnAttachPendingPulldowns is still running.
BOOL qrnMenusBuilt()
{
  return (mdBuilt != nullptr) ? TRUE : FALSE;
}
