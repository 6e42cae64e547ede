// The FAT format dialog, which turns the format request FORMAT worked out
// into a complete format command, and the fixboot boot-code pick list.
#include <cstdio>
#include <cstring>

#include "fs/fat/fat_fmtinfo.h"
#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/trace.h"
#include "lib/window/dialog.h"
#include "lib/window/defproc.h"
#include "lib/window/listdlg.h"
#include "lib/window/selist.h"
#include "partition/allocdisp.h"
#include "ui/dlgconv.h"
#include "ui/fatfmtdlg.h"
#include "ui/windowed.h"

namespace
{
constexpr ULONG  FF_HELP      = 3846;
constexpr ULONG  FF_AGAIN     = 99;          // shown again with the new type's choices
// The three ids are consecutive in the order of the type cells, and qrnFatFmtWinProc tests for the
// range 822 to 824.
constexpr USHORT FF_TYPE_ID   = 822;         // ids of the 12, 16 and 32-bit radios
// The offset keeps letters apart from the separator's value 0: 'M' is 77, so its item has the
// value 277.
constexpr ULONG  FF_ITEM_BASE = 200;         // item value: 200 + letter

struct FFBOOT
{
  char        letter;
  const char *text;
  const char *desc;
};
// The order matters: ffLists takes the first six entries for FAT12 and FAT16 and entry 7 for
// FAT32, while the fixboot list shows all nine. A letter of 0 makes a separator.
const FFBOOT ffBoot[] = {
  {'I', "IBM  or  PC-DOS", "IBM or PC-DOS, using IBMBIO.COM + IBMDOS.COM  boot files"},
  {'M', "Classic  MS-DOS", "MS-DOS from Microsoft, using IO.SYS/MSDOS.SYS boot files"},
  {'O', "OS/2 or  eComStation", "OS/2 style, using OS2KRNL, OS2LDR and OS2BOOT boot files"},
  {'V', "OS/2 boot to OS2LDR.SEK", "OS/2 style, booting the OS2LDR.SEK loader for bootable USB"},
  {'N', "Windows  NT/2000/XP", "Windows-NT style, using NTLDR boot file  (on FAT16 only)"},
  {'W', "Windows  95/98 FAT16", "Windows-9x style, using IO.SYS/MSDOS.SYS (on FAT16 only)"},
  {0, "", ""},
  {'9', "Windows  98/ME FAT32", "Windows-9x style, using WINBOOT.SYS      (on FAT32 only)"},
  {'2', "Copy FAT32 Spares", "Copy from spare-bootsector at sector 6/7 (on FAT32 only)"},
};
constexpr ULONG FF_BOOTS = sizeof(ffBoot) / sizeof(ffBoot[0]);

OVSELITEM  ffItems[FF_BOOTS];
OVSELITEM *ffFix[FF_BOOTS];
OVSELITEM *ff16[6];
OVSELITEM *ff32[1];
OVSELIST   ffFixList, ff16List, ff32List;

// The list is cleared first, which puts the selection back on entry 0; a letter must be selected
// after this.
void ffList(OVSELIST *list, OVSELITEM **items, ULONG count)
{
  *list       = OVSELIST{};
  list->count = list->asize = list->vsize = list->tsize = count;
  list->items = items;
}

void ffLists()
{
  for (ULONG i = 0; i < FF_BOOTS; i++)
  {
    OVSELITEM  *it   = &ffItems[i];
    const char *at   = (ffBoot[i].letter != 0) ? strchr(ffBoot[i].text, ffBoot[i].letter) : nullptr;

    *it       = OVSELITEM{};
    it->value = (ffBoot[i].letter != 0) ? FF_ITEM_BASE + (ULONG)(unsigned char)ffBoot[i].letter : 0;
    it->flags = (ffBoot[i].letter != 0) ? 0 : OVSEL_SEPARATOR;
    // The position of the letter in the text, counted from 1, or 0 when the text lacks it: 'M' in
    // "Classic  MS-DOS" gives 10, 'V' gives 0.
    it->index = (at != nullptr) ? (BYTE)(at - ffBoot[i].text + 1) : 0;
    it->text  = (char *)ffBoot[i].text;
    it->desc  = (char *)ffBoot[i].desc;
    ffFix[i]  = it;
  }
  for (ULONG i = 0; i < 6; i++)
  {
    // The lists hold pointers to the same items, so an entry changed in ffItems changes in each
    // list that shows it.
    ff16[i] = &ffItems[i];
  }
  ff32[0] = &ffItems[7];
  ffList(&ffFixList, ffFix, FF_BOOTS);
  ffList(&ff16List, ff16, 6);
  ffList(&ff32List, ff32, 1);
}

// A letter the list does not hold leaves the selection alone, so the same letter can be offered to
// both the FAT16 and the FAT32 list. The separator can not match, as its value is below
// FF_ITEM_BASE.
void ffSelectLetter(OVSELIST *list, char letter)
{
  for (ULONG i = 0; i < list->count; i++)
  {
    if (list->items[i]->value == FF_ITEM_BASE + (ULONG)(unsigned char)letter)
    {
      list->selected = i;
      return;
    }
  }
}

char ffSelectedLetter(const OVSELIST *list)
{
  if ((list == nullptr) || (list->selected >= list->count) || (list->items[list->selected]->value < FF_ITEM_BASE))
  {
    return 0;
  }
  return (char)(list->items[list->selected]->value - FF_ITEM_BASE);
}

// The seven cluster cells run parallel to ffClustSectors, and the three type cells follow 12, 16,
// 32; loops here index both by offset from the first.
enum : USHORT { FF_C512, FF_C1K, FF_C2K, FF_C4K, FF_C8K, FF_C16K, FF_C32K, FF_F12, FF_F16, FF_F32, FF_LONG, FF_CELLS };
const USHORT ffClustSectors[7] = {1, 2, 4, 8, 16, 32, 64};

BOOL ffCell[FF_CELLS];
char ffDesc[80];
// The fields live outside the dialog, so what was typed is still there when it is shown again.
char ffRoot[9], ffLabel[33], ffSerial[9], ffOffset[3];

OVWIDGET      ffWidgets[22];
OVWIDGETGROUP ffGroup = {22, FF_HELP, QRN_DLG_BASEID, nullptr, nullptr, ffWidgets};

// The positions in ffWidgets are fixed: other functions reach the boot list as 4, the cluster
// radios from 5, the type radios from 12 and the root entries as 15.
void ffSetup()
{
  static const char *const clusters[7] = {"512 bytes", "  1 KiB  ", "  2 KiB  ", "  4 KiB  ",
                                          "  8 KiB  ", " 16 KiB  ", " 32 KiB  "};
  static const char *const types[3]    = {"12-bit FAT", "16-bit FAT", "32-bit FAT"};
  OVWIDGET *w = ffWidgets;

  qrnWgStatic(&w[0], 0, 0, 15, "FORMAT object:");
  qrnWgStatic(&w[1], 0, 17, 50, ffDesc);
  qrnWgStatic(&w[2], 2, 0, 14, "Cluster size");
  qrnWgStatic(&w[3], 2, 20, 24, "Use boot-code based on:");
  qrnWgList(&w[4], 2, 44, 23, 1, "", &ff16List);
  for (int16_t i = 0; i < 7; i++)
  {
    qrnWgRadio(&w[5 + i], (int16_t)(4 + i), 0, 14, clusters[i], &ffCell[FF_C512 + i], 1);
  }
  for (int16_t i = 0; i < 3; i++)
  {
    qrnWgRadio(&w[12 + i], (int16_t)(4 + i), 20, 18, types[i], &ffCell[FF_F12 + i], 5);
    // Set after qrnWgRadio, which clears the id; without it the window procedure would not notice
    // a change of type.
    w[12 + i].id = (USHORT)(FF_TYPE_ID + i);
  }
  qrnWgEntry(&w[15], 5, 53, 14, "Root entries", ffRoot, 8);
  qrnWgEntry(&w[16], 9, 19, 14, "Volume Label", ffLabel, 11);
  qrnWgEntry(&w[17], 9, 36, 14, "SerialNumber", ffSerial, 8);
  qrnWgEntry(&w[18], 9, 53, 14, "Fat-1 offset", ffOffset, 2);
  qrnWgCheck(&w[19], 12, 0, 66, "Use LONG format, initialize all clusters to ZERO contents", &ffCell[FF_LONG], 3);
  qrnWgButton(&w[20], 14, 19, 8, " OK ", 1);
  qrnWgButton(&w[21], 14, 41, 8, "Cancel", 2);
}
}

// The cluster, boot-code and offset choices that fit the selected FAT type.
void qrnFatFmtSetControls(QRNFATFMTINFO *info)
{
  USHORT minimum = ffCell[FF_F12] ? info->MinClust12 : ffCell[FF_F16] ? info->MinClust16 : info->SectorUnits;
  BOOL   fat32   = !ffCell[FF_F12] && !ffCell[FF_F16];

  // This raises the default in the caller's request itself, not in a copy.
  if (fat32 && (info->DefaultClust < info->SectorUnits))
  {
    info->DefaultClust = info->SectorUnits;
  }
  qrnWgShow(&ffWidgets[15], !fat32);
  // A radio is offered only when its size is not below the type's minimum.
  const USHORT below[7] = {2, 3, 5, 9, 17, 33, 65};
  for (USHORT i = 0; i < 7; i++)
  {
    // With a minimum of 4 sectors, 4 is not below 2 or 3 but is below 5, so 512 bytes and 1 KiB
    // are hidden and the choice starts at 2 KiB.
    qrnWgShow(&ffWidgets[5 + i], (minimum < below[i]) ? TRUE : FALSE);
  }
  // A requested size wins but is raised to the minimum; a ClustSize of 0 means none was requested,
  // and then FAT32 takes its default and the other types their minimum.
  USHORT size = (info->ClustSize != 0) ? ((info->ClustSize < minimum) ? minimum : info->ClustSize)
                : fat32                ? info->DefaultClust
                                       : minimum;
  // Sizes between two steps round up, so 3 sectors select the 4-sector radio; everything above 32
  // selects 64.
  USHORT pick = (size <= 1) ? 0 : (size == 2) ? 1 : (size <= 4) ? 2 : (size <= 8) ? 3 : (size <= 16) ? 4 : (size <= 32) ? 5 : 6;
  for (USHORT i = 0; i < 7; i++)
  {
    ffCell[FF_C512 + i] = (i == pick) ? TRUE : FALSE;
  }
  // The field is hexadecimal, so "20" stands for 32. An offset typed earlier is replaced each time
  // this function runs.
  snprintf(ffOffset, sizeof(ffOffset), "%s", fat32 ? "20" : "01");
  ffWidgets[4].lb.list = fat32 ? &ff32List : &ff16List;
}

// A click on a type radio recomputes the choices and ends the dialog with FF_AGAIN, so that
// qrnFatFormatDialog shows it again with the right widgets. This relies on ffCell already holding
// the new type when the message arrives.
ULONG qrnFatFmtWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  if ((msg == WM_COMMAND) && ((uintptr_t)mp2 == 8))
  {
    USHORT id = (USHORT)(uintptr_t)mp1;

    if ((id >= FF_TYPE_ID) && (id < FF_TYPE_ID + 3))
    {
      QRNFATFMTINFO *info = (QRNFATFMTINFO *)ovwQueryWindowPtr(hwnd, OVW_DLG_DATA);

      if (info != nullptr)
      {
        qrnFatFmtSetControls(info);
      }
      (void)ovwDismissDlg(hwnd, FF_AGAIN);
    }
    return 0;                                  // the other radios need nothing more
  }
  return ovwDefDlgProc(hwnd, msg, mp1, mp2);
}

// The request fills the static fields, the dialog edits them, and the fields are turned into a
// format command. The result is 2 when cancelled or when the dialog could not be opened, else that
// of the command.
ULONG qrnFatFormatDialog(QRNFATFMTINFO *info)
{
  char      text[512];
  QRNDLGCMD cmd;
  ULONG     rc;

  ENTER();
  qrnDlgBegin();
  ffLists();
  ffSetup();
  ffGroup.winproc = qrnFatFmtWinProc;
  char *d = qrnDriveDescription(text);
  snprintf(ffDesc, sizeof(ffDesc), "%s", (d != nullptr) ? d : "");
  // Types the request does not allow lose their radio. This has to follow ffSetup, which makes
  // every widget visible again.
  qrnWgShow(&ffWidgets[12], (info->Allowed & 0x0C) ? TRUE : FALSE);
  qrnWgShow(&ffWidgets[13], (info->Allowed & 0x10) ? TRUE : FALSE);
  qrnWgShow(&ffWidgets[14], (info->Allowed & 0x20) ? TRUE : FALSE);
  ffCell[FF_LONG] = info->Long;
  ffCell[FF_F12]  = (info->Bits == 12) ? TRUE : FALSE;
  ffCell[FF_F16]  = (info->Bits == 16) ? TRUE : FALSE;
  // Any width other than 12 or 16 selects FAT32, so exactly one type is on.
  ffCell[FF_F32]  = (!ffCell[FF_F12] && !ffCell[FF_F16]) ? TRUE : FALSE;
  // Needs the type cells set above, and must run before the offset is filled in below, since it
  // overwrites that field with the type's default.
  qrnFatFmtSetControls(info);
  snprintf(ffLabel, sizeof(ffLabel), "%.11s", info->Label);
  snprintf(ffSerial, sizeof(ffSerial), "%8.8x", (unsigned)info->Serial);
  snprintf(ffRoot, sizeof(ffRoot), "%hu", info->RootEntries);
  snprintf(ffOffset, sizeof(ffOffset), "%2.2x", (unsigned)(info->Offset & 0xFF));
  ffSelectLetter(&ff16List, info->OsLetter[0]);
  ffSelectLetter(&ff32List, info->OsLetter[0]);
  for (;;)
  {
    // A change of type only repeats this inner loop; the texts are not filled from the request
    // again.
    do
    {
      rc = ovwWidgetDialog(OVW_DESKTOP, ovwa->desktop, info, " Specify FAT/FAT32 formatting options ",
                           WD_HCENTER | WD_VCENTER | WD_MOVEABLE, (USHORT)(QRN_DLG_BASEID + 16), &ffGroup);
    } while (rc == FF_AGAIN);
    if ((rc == OVW_DLG_CANCEL) || (rc == OVW_RC_BADHANDLE))
    {
      qrnDlgEnd();
      RETURN(2);
    }
    char label[33], serial[9], root[9], offset[3];
    // Enough for the worst case, 32 quotes that each take two characters, so the result of
    // qrnDlgEscape can be ignored.
    char escaped[2 * sizeof(label)];

    qrnDlgStrip(ffLabel, label, sizeof(label));
    qrnDlgStrip(ffSerial, serial, sizeof(serial));
    qrnDlgStrip(ffRoot, root, sizeof(root));
    qrnDlgStrip(ffOffset, offset, sizeof(offset));
    // The label's quotes are escaped; what would still split or substitute the command is refused.
    if (!qrnDlgTextFits(label, 0, FALSE) || !qrnDlgTextFits(serial, ' ', FALSE) ||
        !qrnDlgTextFits(root, ' ', FALSE) || !qrnDlgTextFits(offset, ' ', FALSE))
    {
      qrnDlgTextRefused(FF_HELP, "label or number", label);
      continue;
    }
    (void)qrnDlgEscape(label, '\'', FALSE, escaped, sizeof(escaped));
    BOOL   fat32 = ffCell[FF_F32] || (!ffCell[FF_F12] && !ffCell[FF_F16]);
    USHORT clust = 1;
    for (USHORT i = 0; i < 7; i++)
    {
      if (ffCell[FF_C512 + i])
      {
        clust = ffClustSectors[i];
      }
    }
    // Long format, 4 KiB clusters, label DATA, offset 20, boot code 9 and FAT32, with no serial
    // number and no -V, give: format -l -c:8 -v:'DATA' -a:0x20 -o:'9' -f:32.
    qrnDlgCmdStart(&cmd, "format%s%s -c:%hu", ffCell[FF_LONG] ? " -l" : "",
                   (OvaGetOption(OVA_SEL_CURRENT, 'V') != nullptr) ? " -V" : "", clust);
    if (label[0] != 0)
    {
      qrnDlgCmdAdd(&cmd, " -v:'%s'", escaped);
    }
    // An empty field, or one that does not start with a hex digit, leaves the option out; the root
    // entries and offset below work alike.
    if (qrnDlgIsHex(serial[0]))
    {
      qrnDlgCmdAdd(&cmd, " -s:0x%s", serial);
    }
    if (!fat32 && qrnDlgIsDigit(root[0]))
    {
      qrnDlgCmdAdd(&cmd, " -r:%s", root);
    }
    if (qrnDlgIsHex(offset[0]))
    {
      qrnDlgCmdAdd(&cmd, " -a:0x%s", offset);
    }
    char letter = ffSelectedLetter(ffWidgets[4].lb.list);
    if (letter != 0)
    {
      qrnDlgCmdAdd(&cmd, " -o:'%c'", letter);
    }
    qrnDlgCmdAdd(&cmd, " -f:%s", ffCell[FF_F12] ? "12" : ffCell[FF_F16] ? "16" : "32");
    break;
  }
  // A command that outgrew the buffer is not caught earlier; qrnDlgRun reports it and returns
  // rc_cmd_failed.
  rc = qrnDlgRun(&cmd);
  qrnDlgEnd();
  RETURN(rc);
}

ULONG qrnFatFixBootDialog(char letter)
{
  OVRECT pos = {25, 6, 0, 0};
  ULONG  rc  = rc_ok;

  ENTER();
  qrnDlgBegin();
  ffLists();
  ffSelectLetter(&ffFixList, letter);
  ULONG chosen = ovwListBox(OVW_DESKTOP, ovwa->desktop, &pos, " Select BOOTCODE type ", nullptr, 5405,
                            OVW_LB_MOVEABLE, 0, 0, &ffFixList);
  // Only results in the letter range run a command: 277 gives "fixboot M". Any other result runs
  // nothing and returns rc_ok.
  if ((chosen > FF_ITEM_BASE) && (chosen < FF_ITEM_BASE + 256))
  {
    QRNDLGCMD cmd;

    qrnDlgCmdStart(&cmd, "fixboot %c", (char)(chosen - FF_ITEM_BASE));
    rc = qrnDlgRun(&cmd);
  }
  qrnDlgEnd();
  RETURN(rc);
}
