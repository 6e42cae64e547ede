// Status lines after each command.
#include "command/statusline.h"

#include "lib/print.h"
#include "lib/trace.h"
#include "store/geometry.h"
#include "store/mediamap.h"
#include "store/readdisplay.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/slt.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <strings.h>

// Builds the two lines from the default store's file system info, the shared nav sectors and the
// command's result. slMediumText chooses the label for the drive text and its column width;
// qrnOvPrintStatusLine prints the store line in pieces, then the result line in one call. The nav
// fields are only read here.
constexpr USHORT SL_INFO_META = 0x8000;    // sninfo: directory or metadata sector

// "Disk : n PartId pp = " for a disk of the media map, else what kind of
// name the drive text is; the width the drive text gets after it.
static int slMediumText(const QRNFSINFO *fsi, char *text, size_t size)
{
  const char *drive = fsi->drive;

  if (fsi->disknr != 0)
  {
    snprintf(text, size, "%sDisk : %s%u%s PartId %2.2hu = ",
             qrnMediaTypeDescr(qrnDid2DiskType(fsi->disknr)), ansi[11], (unsigned)fsi->disknr,
             ansi[OV_ANSI_RESET], fsi->partid);
    return 2;
  }
  if ((strlen(drive) == 2) && (drive[1] == ':'))
  {
    snprintf(text, size, "Volume : ");
  }
  else if (strncasecmp(drive, "/dev/", 5) == 0)
  {
    snprintf(text, size, "Device : ");
  }
  else if ((drive[0] == ' ') || (drive[0] == '-'))
  {
    snprintf(text, size, "Unused : ");
  }
  else
  {
    snprintf(text, size, "Image  : ");
  }
  // A minimum width, not a limit: the caller pads with %-*s, so "C:" fills 18 columns while a
  // longer image path still prints in full. The disk form returns 2 because its own label already
  // takes up that room.
  return 18;
}

void qrnOvPrintStatusLine(ULONG rc)
{
  static const char letters[] = "SAB";
  ULONG             store     = qrntGetDefaultStore();
  // A store number out of range falls back to the info of store 0 to keep the index valid, while
  // the letter printed for it becomes '?'.
  QRNFSINFO        *fsi       = &sti[(store < QRNT_STORES) ? store : 0].Fsi;
  char              ro[16]    = "";
  char              medium[128];
  char              lead[192];
  char              stamp[32] = "";
  char              slt[128]  = "";
  char              result[96];
  char              navText[512] = "";
  time_t            now       = time(NULL);
  struct tm         local;
  int               width;

  ENTER();
  TRACES(30, "rc %u\n", rc);
  (void)qrntGetReadOnly(store, ro);
  width = slMediumText(fsi, medium, sizeof(medium));
  int shown = snprintf(lead, sizeof(lead), "%s Store %s%c%s : %s", ro, ansi[10],
                       (store < QRNT_STORES) ? letters[store] : '?', ansi[OV_ANSI_RESET], medium);
  (void)shown;                      // a long medium text is cut on the status line
  OvPrint("\n%s%s%-*s%s   mode=%s%-5.5s%s", lead, ansi[10], width, fsi->drive, ansi[OV_ANSI_RESET], ansi[13],
          fsi->mode, ansi[OV_ANSI_RESET]);
  if (nav.thisInfo & SL_INFO_META)
  {
    // Four columns of hex and a blank take the same five columns as the spaces in the other
    // branch, so the time stamp stays in place.
    OvPrint("%s%4hx %s", ansi[11], (USHORT)(nav.thisInfo & 0x7FFF), ansi[OV_ANSI_RESET]);
  }
  else
  {
    OvPrint("     ");
  }
  if (localtime_r(&now, &local) != NULL)
  {
    strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S ", &local);
  }
  if (qrnSlTableStatus(NULL) != rc_pending)
  {
    qrnSlTableStatusString(slt);
  }
  OvPrint("%s %s\n", stamp, slt);

  if (rc != 0)
  {
    // The low 16 bits are shown signed and in hex: 254 gives "254   = 0xFE", 0xFFFF gives "-1    =
    // 0xFFFF". This form and the success text both fill 14 visible columns, which keeps the
    // navigation fields aligned.
    snprintf(result, sizeof(result), "%s%-6hd%s= 0x%-4X", ansi[12], (short)(USHORT)rc, ansi[OV_ANSI_RESET],
             (unsigned)(USHORT)rc);
  }
  else
  {
    snprintf(result, sizeof(result), "%s0%s      <Enter>", ansi[10], ansi[OV_ANSI_RESET]);
  }
  if (nav.down == QRNT_NO_LIMIT)
  {
    // strcpy writes from the start of navText, so the down field has to come before the others.
    strcpy(navText, "SLT-NextPg   ");
  }
  else
  {
    (void)qrntrX10(navText, "", nav.down, ansi[10], "   ");
  }
  (void)qrntrX10(navText, "up=", nav.up, ansi[11], "  ");
  (void)qrntrX10(navText, "this=", nav.this_, ansi[13], (nav.thisInfo & SL_INFO_META) ? "^ " : "  ");
  (void)qrntrX10(navText, "Base=", qrntLSN2Psn(store, 0), ansi[2], "  ");
  (void)qrntrX10(navText, "Xtra=", nav.xtra, ansi[14], "\n");
  OvPrint("RC:%s : %s", result, navText);
  VRETURN();
}
