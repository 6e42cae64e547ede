// Parsing of symbolic sector numbers and numeric arguments.
#include "partition/snnumber.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/store.h"
#include "store/uicalls.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// Decimal digits after the first character; FALSE when there are none.
BOOL qrnLeadingDecimal(const char *text, ULN64 *n)
{
  ULN64 v = 0;

  // Leaves n untouched when there is no digit, so a caller must test the result before using n.
  if (!isdigit((unsigned char)*text))
  {
    return FALSE;
  }
  // Stops at the first character that is not a digit; "12,k" gives 12 and the rest is not looked
  // at.
  while (isdigit((unsigned char)*text))
  {
    v = v * 10 + (ULN64)(*text++ - '0');
  }
  *n = v;
  return TRUE;
}

// SN-list entry n counted from 0, or the default past the count.
ULN64 qrnListEntry(ULN64 n, ULN64 def)
{
  // Element 0 is the count, so the entry counted from 0 sits one element further on. With three
  // entries, 0 to 2 are found and 3 gives the default, as does a list that was not allocated.
  if ((qrna->snlist != nullptr) && (n < qrna->snlist[0]))
  {
    return qrna->snlist[n + 1];
  }
  return def;
}
}

ULN64 qrnApplyNumberUnit(ULN64 value, char unit, ULONG store)
{
  ULN64 bps = qrntGetSectorSize(store);
  ULN64 mib;

  ENTER();
  // An unknown sector size counts as 512, which also keeps the divisions below from dividing by
  // zero.
  if (bps == 0)
  {
    bps = 512;
  }
  // Sectors per MiB: 2048 for 512-byte sectors, 256 for 4096. The larger units shift this by 10
  // bits per step, so "1,g" at 512 bytes is 2048 << 10 = 2097152 sectors.
  mib = (1ULL << 20) / bps;
  switch (tolower((unsigned char)unit))
  {
    // Multiplies before dividing, as a sector may be larger than 1 KiB: 8 KiB at 4096 bytes is 2
    // sectors. A partial sector is dropped, so 3 KiB there is 0.
    case 'k': value = value * 1024 / bps;                       break;
    case 'm': value = value * mib;                              break;
    case 'g': value = value * (mib << 10);                      break;
    case 't': value = value * (mib << 20);                      break;
    case 'p': value = value * (mib << 30);                      break;
    case 'e': value = value * (mib << 40);                      break;
    case 'h': value = value * qrntGeoSectors(store);            break;
    // The cast widens the sectors-per-cylinder product to 64 bits before it is formed.
    case 'c': value = value * ((ULN64)qrntGeoSectors(store) * qrntGeoHeads(store)); break;
    // A blank, which callers preset for "no unit", or an unlisted letter leaves the value a plain
    // sector count.
    default:                                                    break;
  }
  RETN64(value);
}

ULN64 qrnGetMcsNumber(const char *spec, ULN64 def)
{
  char unit = ' ';
  ULN64 value;

  ENTER();
  if ((spec == nullptr) || (*spec == 0))
  {
    RETN64(def);
  }
  // The unit is preset to a blank, so a number without one passes through qrnApplyNumberUnit
  // unchanged.
  value = OvaParseNumber(spec, QRN_RCLASS_MCS, &unit);
  RETN64(qrnApplyNumberUnit(value, unit, qrntGetDefaultStore()));
}

ULN64 qrnGetSymbolicSN(const char *spec, ULN64 def)
{
  ULN64 sn = def;
  ULN64 n;

  ENTER();
  TRACES(30, "spec '%s', default 0x%llx\n", spec ? spec : "(null)", (unsigned long long)def);
  if ((spec == nullptr) || (*spec == 0))
  {
    sn = def;
  }
  else if (strcmp(spec, ".") == 0)
  {
    sn = nav.this_;
  }
  else if (strcmp(spec, "$") == 0)
  {
    sn = 0;
  }
  else if ((spec[0] == '+') || (spec[0] == '-') || (spec[0] == '.'))
  {
    // A sign or dot without digits keeps the default set at the top. The same first character thus
    // means an offset or list index only when a digit follows.
    if (qrnLeadingDecimal(spec + 1, &n))
    {
      switch (spec[0])
      {
        case '+': sn = nav.this_ + n;                     break;
        // Going back stops at sector 0 instead of wrapping: from sector 5, "-8" gives 0.
        case '-': sn = (n < nav.this_) ? nav.this_ - n : 0; break;
        default:  sn = qrnListEntry(n, def);              break;
      }
    }
  }
  else if (strcasecmp(spec, "this") == 0)
  {
    sn = nav.this_;
  }
  else if (strcasecmp(spec, "down") == 0)
  {
    sn = nav.down;
  }
  else if (strcasecmp(spec, "up") == 0)
  {
    sn = nav.up;
  }
  else if ((strcasecmp(spec, "xtra") == 0) || (strcasecmp(spec, "extra") == 0))
  {
    sn = nav.xtra;
  }
  else
  {
    // Reached only after the names above have been ruled out; this is the branch whose input
    // qrnSymbolicSNValid checks digit by digit.
    sn = qrnGetMcsNumber(spec, def);
  }
  RETN64(sn);
}

BOOL qrnSymbolicSNValid(const char *spec)
{
  ULN64 n;

  // These are the names qrnGetSymbolicSN compares with; a name added there has to be added here
  // too, or it is refused as a number.
  if ((spec == nullptr) || (*spec == 0) || (strcmp(spec, ".") == 0) || (strcmp(spec, "$") == 0) ||
      (strcasecmp(spec, "this") == 0) || (strcasecmp(spec, "down") == 0) || (strcasecmp(spec, "up") == 0) ||
      (strcasecmp(spec, "xtra") == 0) || (strcasecmp(spec, "extra") == 0))
  {
    return TRUE;
  }
  if ((spec[0] == '+') || (spec[0] == '-') || (spec[0] == '.'))
  {
    // A bare sign is accepted because qrnGetSymbolicSN reads it as the default. An index past the
    // end of the list also passes, for the same reason.
    return (spec[1] == 0) || qrnLeadingDecimal(spec + 1, &n);
  }
  size_t      len    = strcspn(spec, ",");
  const char *digits = spec;
  // The length must exceed 2 so that at least one digit follows the prefix; a lone "0x" keeps its
  // 'x' and fails the digit check below.
  if ((len > 2) && (spec[0] == '0') && (strchr("xXoOnNtT", spec[1]) != nullptr))
  {
    digits += 2;
    len    -= 2;
  }
  if (len == 0)
  {
    return FALSE;
  }
  for (size_t i = 0; i < len; i++)
  {
    if (!isxdigit((unsigned char)digits[i]))
    {
      return FALSE;
    }
  }
  // After the comma at most one character may follow: "10,k" and "10," pass, "10,kb" does not.
  return (digits[len] == 0) || (strlen(digits + len + 1) <= 1);
}

ULN64 qrnGetSymbolicSize(const char *spec, ULN64 def, ULONG store, ULN64 base)
{
  ULN64 size = def;
  ULN64 n;
  char  unit = ' ';

  ENTER();
  if ((spec == nullptr) || (*spec == 0))
  {
    size = def;
  }
  else if ((strcmp(spec, ".") == 0) || (strcasecmp(spec, "this") == 0))
  {
    // Both ends count: with base 100 and the current sector at 149 the size is 50.
    size = nav.this_ - base + 1;
  }
  else if ((strcmp(spec, "$") == 0) || (strcasecmp(spec, "all") == 0) ||
           (strcasecmp(spec, "end") == 0))
  {
    // Everything from base to the end of the store: 1000 sectors with base 100 give 900.
    size = qrntGetLogicalSize(store) - base;
  }
  else if ((spec[0] == '.') && qrnLeadingDecimal(spec + 1, &n))
  {
    // The list entry's number itself is taken as the size, not a distance from base.
    size = qrnListEntry(n, def);
  }
  else
  {
    n = OvaParseNumber(spec, QRN_RCLASS_MCS, &unit);
    size = qrnApplyNumberUnit(n, unit, store);
  }
  RETN64(size);
}

ULONG qrnGetBufferSize(ULONG def, ULONG limit)
{
  OVA_OPTION *opt = OvaGetOption(OVA_SEL_CURRENT, 'b');
  ULN64       size = def;

  ENTER();
  if (opt != nullptr)
  {
    if (opt->type == OVA_NUMBER)
    {
      size = opt->value.number;
    }
    else
    {
      // An option without a numeric value means one track.
      size = qrntGeoSectors(qrntGetDefaultStore());
    }
  }
  // Compared while still 64 bits wide, so a huge value is limited here rather than cut to a small
  // one by the cast on return.
  if (size > limit)
  {
    OvPrint("\nBuffer size for '-b' option limited to %u sectors\n", (unsigned)limit);
    size = limit;
  }
  RETURN((ULONG)size);
}

USHORT qrnGetMixedString(const char *argument, const char *descr, BOOL promptAlways,
                         BOOL upperOptions, char *out)
{
  // The position in this string is the pattern kind used from here on: 0 ASCII, 1 hex, 2 Unicode,
  // 3 mixed. The switch below depends on this order.
  const char *letters = upperOptions ? "AHUM" : "ahum";
  char        text[OV_PROMPT_SIZE] = "";
  char        mixed[OV_PROMPT_SIZE + 4];
  USHORT      length = 0;
  BOOL        haveArg = (argument != nullptr) && (*argument != 0);
  int         which = -1;

  ENTER();
  if (!OvaMutualX(OVA_SEL_CURRENT, haveArg, letters, "if a value is specified!", nullptr))
  {
    RETURN(0);
  }
  if (haveArg)
  {
    RETURN(OvFormatMixedStr(argument, out));
  }
  for (int i = 0; i < 4; i++)
  {
    if (OvaGetOption(OVA_SEL_CURRENT, (ULONG)(BYTE)letters[i]) != nullptr)
    {
      which = i;
      break;
    }
  }
  // With no option given, the mixed kind is chosen; its text is still empty, so the prompt below
  // appears.
  if ((which < 0) && promptAlways)
  {
    which = 3;
  }
  if (which >= 0)
  {
    OVA_OPTION *opt = OvaGetOption(OVA_SEL_CURRENT, (ULONG)(BYTE)letters[which]);
    BOOL        ask;

    if ((opt != nullptr) && (opt->type == OVA_STRING))
    {
      OvCopy(text, opt->value.string, sizeof(text));
    }
    else if ((opt != nullptr) && (opt->type == OVA_NUMBER))
    {
      ULN64 v = opt->value.number;

      // The option parser has already turned the digits into a number, so they are written back as
      // hex, zero-padded to 1, 2, 4 or 8 whole bytes: 0x123 becomes "0123", 0x12345 becomes
      // "00012345".
      if (which == 1)
      {
        snprintf(text, sizeof(text), (v < 0x100) ? "%2.2llx" : (v < 0x10000) ? "%4.4llx" :
                 (v < 0x100000000ULL) ? "%8.8llx" : "%16.16llx", (unsigned long long)v);
      }
      else
      {
        snprintf(text, sizeof(text), "%llu", (unsigned long long)v);
      }
    }
    // 'P' asks even when the option brought a text, which is then in the prompt's buffer
    // beforehand.
    ask = (text[0] == 0) || (OvaGetOption(OVA_SEL_CURRENT, 'P') != nullptr);
    switch (which)
    {
      case 0:
        if (ask)
        {
          (void)OvPrompt(5503, sizeof(text) - 1, text, "ASCII %s string", descr);
        }
        // Plain ASCII bypasses the mixed-string formatter, so quotes in it stay ordinary
        // characters. No terminator is copied; the returned length marks the end.
        length = (USHORT)strlen(text);
        memcpy(out, text, length);
        break;
      case 1:
        if (ask)
        {
          (void)OvPrompt(5504, sizeof(text) - 1, text, "HEX %s string", descr);
        }
        // The added quotes select how the formatter reads the text: single for hex here, double
        // for Unicode below. The extra bytes in the buffer leave room for them.
        snprintf(mixed, sizeof(mixed), "'%s'", text);
        length = OvFormatMixedStr(mixed, out);
        break;
      case 2:
        if (ask)
        {
          (void)OvPrompt(5505, sizeof(text) - 1, text, "UNICODE %s string", descr);
        }
        snprintf(mixed, sizeof(mixed), "\"%s\"", text);
        length = OvFormatMixedStr(mixed, out);
        break;
      default:
        if (ask)
        {
          (void)OvPrompt(5507, sizeof(text) - 1, text, "ASCII/mixed %s string", descr);
        }
        length = OvFormatMixedStr(text, out);
        break;
    }
  }
  RETURN(length);
}

ULN64 qrnGetUllDot20(const char *text)
{
  ULN64 value = 0;

  while (*text == ' ')
  {
    text++;
  }
  for (; *text; text++)
  {
    // Dots are skipped wherever they stand: "1.234.567" gives 1234567. Other characters end the
    // number, and text without digits gives 0.
    if (*text == '.')
    {
      continue;
    }
    if (!isdigit((unsigned char)*text))
    {
      break;
    }
    value = value * 10 + (ULN64)(*text - '0');
  }
  return value;
}

ULONG qrnGetChsStyle(char option, ULN64 set, BOOL noDialog)
{
  OVA_OPTION *opt = OvaGetOption(set, (ULONG)(BYTE)option);
  ULONG       style = qrna->chsStyle;
  BOOL        dialog = FALSE;
  BOOL        reset  = FALSE;

  ENTER();
  if (opt != nullptr)
  {
    switch (opt->type)
    {
      case OVA_NUMBER:
        style = (ULONG)opt->value.number;
        break;
      case OVA_STRING:
        switch (opt->value.string[0])
        {
          case 'M': case 'm': style = QRN_CHS_MICROSOFT;  break;
          case 'P': case 'p': style = QRN_CHS_POWERQUEST; break;
          case '!': case '?': dialog = reset = TRUE;      break;
          default:            style = QRN_CHS_IBM;        break;
        }
        break;
      default:
        dialog = TRUE;
        break;
    }
  }
  // With noDialog set, an option that would ask leaves the anchor's style in force.
  if (dialog && !noDialog)
  {
    ULONG chosen = style;

    // Only an explicit '!' or '?' asks again after "make this default".
    if (qrntUi.chsStyleDialog(reset, &chosen) != rc_no_change)
    {
      char item[16];

      style = chosen;
      // Puts the choice on the current command as a -c value, so a later lookup of that option
      // there finds the style instead of asking again.
      snprintf(item, sizeof(item), "-c:%u", (unsigned)style);
      (void)OvaSetItem(OVA_SEL_CURRENT, item);
    }
  }
  RETURN(style);
}

ULONG qrnGetGotoLsnValue(const char *title, ULN64 *sn)
{
  // Static, so the dialog's check boxes keep the user's last choice between calls.
  static BOOL  hexDefault = TRUE;
  static BOOL  fromCluster = FALSE;
  static ULONG modeSeen = 0xFFFFFFFF;
  ULONG        mode = qrna->fsMode;
  BOOL         clusterMode = (mode == QRNFS_EXT) || (mode == QRNFS_FAT) || (mode == QRNFS_HFS) ||
                             (mode == QRNFS_JFS) || (mode == QRNFS_NTFS) || (mode == QRNFS_XFS) ||
                             (mode == QRNFS_EFAT);
  ULONG        store = qrntGetDefaultStore();
  ULONG        cyls  = qrntGeoCylinders(store);
  ULONG        heads = qrntGeoHeads(store);
  ULONG        secs  = qrntGeoSectors(store);
  char         range[80];
  char         message[256];
  char         entry[64];

  ENTER();
  // The cluster choice is preset again only when the mode changes; modeSeen starts at a value
  // meant to match no mode, so the first call presets it too.
  if (mode != modeSeen)
  {
    fromCluster = clusterMode && (qrna->FsCl2Lsn != nullptr);
    modeSeen = mode;
  }
  snprintf(range, sizeof(range), "'C H S' values: 0..%5u 0..%3u 1..%2u",
           (unsigned)(cyls ? cyls - 1 : 0), (unsigned)(heads ? heads - 1 : 0), (unsigned)secs);
  snprintf(message, sizeof(message), "Specify a single sector (or %s) number to go to%s%s",
           clusterMode ? "block/cluster" : "MCS-style",
           (mode == QRNFS_FDISK) ? ",\nor three decimal " : "", (mode == QRNFS_FDISK) ? range : "");
  for (;;)
  {
    ULN64 value = *sn;
    ULONG rc;

    entry[0] = 0;
    rc = qrntUi.promptOptDialog(title, message, 5518, 49, entry,
                            "Default single number format is HEXADECIMAL (MCS-number style)", &hexDefault,
                            clusterMode ? "Convert value from CLUSTER to sector number" : nullptr,
                            clusterMode ? &fromCluster : nullptr,
                            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (rc != rc_ok)
    {
      RETURN(rc);                          // a cancel is no number to go to
    }
    // A blank marks a C H S triple. Values not typed keep 0 0 1, so "5 " means cylinder 5, head 0,
    // sector 1.
    if (strchr(entry, ' ') != nullptr)
    {
      unsigned long c = 0, h = 0, s = 1;

      (void)sscanf(entry, "%lu %lu %lu", &c, &h, &s);
      // Sectors count from 1 and run up to secs inclusive, while cylinders and heads count from 0.
      if ((c >= cyls) || (h >= heads) || (s < 1) || (s > secs))
      {
        (void)OvNamedMessage(!OvBatchMode(), 0, " ERROR: Invalid CHS values ",
                             "CHS out of range, valid range is \n\n%s", range);
        continue;
      }
      value = qrntPsn2LSN(store, qrntChs2Psn(store, (ULONG)c, (ULONG)h, (ULONG)s));
    }
    else
    {
      char text[sizeof(entry) + 4];

      // Only an entry starting with a hex digit and lacking its own prefix gets the default base:
      // "100" becomes "0x100" (256) or "0t100". Forms such as "+5" or "." go through unchanged.
      if (isxdigit((unsigned char)entry[0]) && (strncasecmp(entry, "0x", 2) != 0) &&
          (strncasecmp(entry, "0t", 2) != 0))
      {
        snprintf(text, sizeof(text), "%s%s", hexDefault ? "0x" : "0t", entry);
      }
      else
      {
        OvCopy(text, entry, sizeof(text));
      }
      value = qrnGetSymbolicSN(text, *sn);
      // A number with a unit after a comma is already converted to sectors and must not be
      // translated as a cluster. The pointer is tested again because the box can be ticked in a
      // cluster mode that has no translation function.
      if (fromCluster && (strchr(entry, ',') == nullptr) && (qrna->FsCl2Lsn != nullptr))
      {
        value = qrna->FsCl2Lsn(value, 0, nullptr, nullptr);
      }
    }
    *sn = value;
    // The last valid sector is the logical size minus 1; anything beyond it is reported and asked
    // for again.
    if (value >= qrntGetLogicalSize(store))
    {
      (void)OvNamedMessage(!OvBatchMode(), 0, " ERROR: Invalid sectornumber ",
                           "LSN out of range: 0x%llx", (unsigned long long)value);
      continue;
    }
    break;
  }
  RETURN(rc_ok);
}
