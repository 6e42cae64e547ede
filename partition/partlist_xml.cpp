// The disk overview in RDF/XML (part -xml), read by installers.  The file
// declares no encoding, so it is read as UTF-8: every text taken from a
// disk is converted, escaped and stripped of control characters, so that a
// crafted label can neither break the file nor add elements to it.
#include "partition/partlist.h"
#include "partition/partlist_int.h"

#include "lib/args.h"
#include "lib/files.h"
#include "lib/paths.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/gpt_read.h"
#include "partition/partuuid.h"
#include "store/anchor.h"
#include "store/guidtext.h"
#include "store/geometry.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
// Code page 437, bytes 0x80..0xFF, as Unicode code points.
const USHORT qrnCp437High[128] =
{
  0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
  0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
  0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
  0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
  0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
  0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
  0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
  0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Length of the UTF-8 sequence at s that XML 1.0 accepts as a character;
// 0 when it is not one (bad structure, overlong, surrogate, U+FFFE/FFFF,
// beyond U+10FFFF).
size_t qrnUtf8Length(const BYTE *s)
{
  ULONG  cp;
  size_t n;

  // A single byte passes here even when it is a control character; qrnXmlValueText drops those
  // before it asks for a length. Callers also stop at the terminator themselves, since a zero byte
  // would count as length 1.
  if (s[0] < 0x80)
  {
    return 1;
  }
  // The lead byte gives the length and the top bits of the code point, and each following byte
  // adds six. For C3 A9, n is 2 and cp starts as 3; then 3 * 64 + 0x29 gives 0xE9.
  if ((s[0] & 0xE0) == 0xC0)
  {
    n = 2, cp = s[0] & 0x1F;
  }
  else if ((s[0] & 0xF0) == 0xE0)
  {
    n = 3, cp = s[0] & 0x0F;
  }
  else if ((s[0] & 0xF8) == 0xF0)
  {
    n = 4, cp = s[0] & 0x07;
  }
  else
  {
    return 0;
  }
  for (size_t i = 1; i < n; i++)
  {
    if ((s[i] & 0xC0) != 0x80)         // also stops at the terminator
    {
      return 0;
    }
    cp = (cp << 6) | (s[i] & 0x3F);
  }
  // Rejects values that a shorter form could hold: C0 AF decodes to 0x2F, below the 0x80 that two
  // bytes must reach. ED A0 80 decodes to 0xD800 and fails as a surrogate.
  if (((n == 2) && (cp < 0x80)) || ((n == 3) && (cp < 0x800)) || ((n == 4) && (cp < 0x10000)) ||
      (cp > 0x10FFFF) || ((cp >= 0xD800) && (cp <= 0xDFFF)) || (cp == 0xFFFE) || (cp == 0xFFFF))
  {
    return 0;
  }
  return n;
}

BOOL qrnIsUtf8(const BYTE *s)
{
  // One bad sequence decides for the whole text, so a label is not read partly as UTF-8 and partly
  // as code page 437. Plain ASCII passes, and an empty text does too.
  while (*s != 0)
  {
    size_t n = qrnUtf8Length(s);

    if (n == 0)
    {
      return FALSE;
    }
    s += n;
  }
  return TRUE;
}

size_t qrnUtf8Encode(ULONG cp, char *out)
{
  // Writes one to four bytes and no terminator, so out needs room for four. Surrogates are not
  // checked here; qrnGptNameUtf8 replaces them beforehand, and the code page table has none.
  if (cp < 0x80)
  {
    out[0] = (char)cp;
    return 1;
  }
  if (cp < 0x800)
  {
    out[0] = (char)(0xC0 | (cp >> 6));
    out[1] = (char)(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp >= 0x10000)
  {
    out[0] = (char)(0xF0 | (cp >> 18));
    out[1] = (char)(0x80 | ((cp >> 12) & 0x3F));
    out[2] = (char)(0x80 | ((cp >> 6) & 0x3F));
    out[3] = (char)(0x80 | (cp & 0x3F));
    return 4;
  }
  // What remains is 0x800 to 0xFFFF. U+2591 becomes E2 96 91: 2 from the top four bits, 0x16 from
  // the middle six and 0x11 from the last six.
  out[0] = (char)(0xE0 | (cp >> 12));
  out[1] = (char)(0x80 | ((cp >> 6) & 0x3F));
  out[2] = (char)(0x80 | (cp & 0x3F));
  return 3;
}
}

// A GPT entry's name (UTF-16LE) as UTF-8, straight from the entry; an
// unpaired surrogate becomes U+FFFD.  Record texts are narrowed to one
// byte a character and would lose everything beyond Latin-1.
static char *qrnGptNameUtf8(const BYTE *entry, char *out, size_t size)
{
  const BYTE *name = ((const S_GPTENTRY *)entry)->PartitionName;
  size_t      at   = 0;

  // A name that fills the entry has no terminating zero, so the loop is bounded by the number of
  // 16-bit units as well as by a zero unit.
  for (ULONG i = 0; i < QRN_GPT_NAMELEN; i++)
  {
    // Putting the unit together from single bytes fixes the little-endian order and needs no
    // alignment of the entry.
    ULONG cp = (ULONG)name[2 * i] | ((ULONG)name[2 * i + 1] << 8);
    char  piece[4];
    size_t n;

    if (cp == 0)
    {
      break;
    }
    // A high surrogate is joined with its partner only if one can still follow inside the name.
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the extra i++ skips the second
    // half.
    if ((cp >= 0xD800) && (cp <= 0xDBFF) && (i + 1 < QRN_GPT_NAMELEN))
    {
      ULONG lo = (ULONG)name[2 * i + 2] | ((ULONG)name[2 * i + 3] << 8);

      if ((lo >= 0xDC00) && (lo <= 0xDFFF))
      {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
        i++;
      }
    }
    // A joined pair is now above 0xFFFF, so only a half without its partner is still in this
    // range.
    if ((cp >= 0xD800) && (cp <= 0xDFFF))
    {
      cp = 0xFFFD;
    }
    n = qrnUtf8Encode(cp, piece);
    // The extra 1 keeps room for the terminator. Ending here, instead of trying shorter characters
    // further on, makes the result a true beginning of the name.
    if (at + n + 1 > size)
    {
      break;
    }
    memcpy(out + at, piece, n);
    at += n;
  }
  if (size != 0)
  {
    out[at] = 0;
  }
  return out;
}

char *qrnXmlValueText(char *out, size_t size, const char *in)
{
  const BYTE *s    = (const BYTE *)in;
  // Decided once, before the loop, because the meaning of a high byte depends on the whole text.
  BOOL        utf8 = qrnIsUtf8(s);
  size_t      at   = 0;

  if (size == 0)
  {
    return out;
  }
  while (*s != 0)
  {
    char        piece[8];
    const char *text = piece;
    size_t      n    = 0;

    // Tabs and line ends are dropped as well, so the value stays on one line of the file.
    if ((*s < 0x20) || (*s == 0x7F))
    {
      s++;
      continue;
    }
    switch (*s)
    {
      case '&':  text = "&amp;";  break;
      case '<':  text = "&lt;";   break;
      case '>':  text = "&gt;";   break;
      case '"':  text = "&quot;"; break;
      case '\'': text = "&apos;"; break;
      default:
        if (*s < 0x80)
        {
          piece[n++] = (char)*s;
        }
        else if (utf8)
        {
          size_t len = qrnUtf8Length(s);

          memcpy(piece, s, len);
          n  = len;
          // Advances to the last byte of the sequence only; the s++ at the end of the loop, shared
          // with the single-byte cases, takes the final step.
          s += len - 1;
        }
        else
        {
          // The table starts at byte 0x80, hence the subtraction. Byte 0x81 finds 0x00FC and is
          // written as C3 BC.
          n = qrnUtf8Encode(qrnCp437High[*s - 0x80], piece);
        }
        // The length is measured with strlen afterwards, the same way for entities and characters,
        // so the piece needs its terminator.
        piece[n] = 0;
        break;
    }
    n = strlen(text);
    if (at + n + 1 > size)
    {
      break;                           // never half a character or half an entity
    }
    memcpy(out + at, text, n);
    at += n;
    s++;
  }
  out[at] = 0;
  return out;
}

// --- the overview --------------------------------------------------------------

namespace
{
// Six is the length of the longest entities used, those for the two quote characters. A code page
// character takes at most three bytes and fits within the same limit.
constexpr size_t QRN_XML_VALUE = 6 * 128 + 1;   // a 128-byte text, every byte an entity

// The prefix is needed in two forms because element names are written as given while attribute
// values must be escaped. prefix only points to the caller's text, which has to outlive this
// structure.
struct QRNXMLOUT
{
  FILE       *fp;
  const char *prefix;      // X, as given (the element names use it)
  char        xprefix[QRN_XML_VALUE];  // X escaped, for attribute values
};

void qrnXmlWrite(QRNXMLOUT *o, const char *fmt, ...) __attribute__((format(gnu_printf, 2, 3)));
void qrnXmlWrite(QRNXMLOUT *o, const char *fmt, ...)
{
  va_list args;

  va_start(args, fmt);
  vfprintf(o->fp, fmt, args);
  va_end(args);
  if (o->fp == stdout)
  {
    fflush(stdout);                    // keep the order with the screen lines
  }
}

// One attribute line of a partition element, the value taken as it is:
// only numbers and fixed words pass through here.
void qrnXmlAttrRaw(QRNXMLOUT *o, const char *name, const char *value)
{
  // Nothing is escaped here, so text from a disk has to come through qrnXmlAttrText. The line is
  // one attribute inside an open element, which qrnXmlPartElement begins and closes.
  qrnXmlWrite(o, "         %sdisks:%s=\"%s\"\n", o->prefix, name, value);
}

// An attribute whose value comes from a disk.
void qrnXmlAttrText(QRNXMLOUT *o, const char *name, const char *value)
{
  char text[QRN_XML_VALUE];

  qrnXmlAttrRaw(o, name, qrnXmlValueText(text, sizeof(text), value));
}

void qrnXmlAttrNum(QRNXMLOUT *o, const char *name, ULONG value)
{
  char text[16];

  snprintf(text, sizeof(text), "%u", value);
  qrnXmlAttrRaw(o, name, text);
}

const char *qrnYesNo(BOOL yes)
{
  return yes ? "yes" : "no";
}

char *qrnXmlStripped(char *out, const char *in, size_t size)
{
  char copy[QRN_PART_NAME_MAX + 1];

  // The precision limits how far in is read, so a fixed-size field is not read past its last byte
  // even without a terminator. It also copies the text before stripping; out must hold the copy's
  // 64 bytes.
  snprintf(copy, sizeof(copy), "%.*s", (int)(size - 1), in);
  (void)OvStrip(out, copy, ' ', ' ');
  return out;
}

void qrnXmlPartElement(QRNXMLOUT *o, const QRNPARTINFO *p)
{
  // Sizes and status come from the anchor, not from p, so the partition must have been opened by
  // qrnPlOpenForFigures just before this call; otherwise the element would carry another
  // partition's figures.
  const QRNDISKINFO *d    = qrnGetDiskInfo(p->disknr);
  USHORT             bps  = p->bpsector ? p->bpsector : 512;
  // Sectors per MiB, the divisor of all sizes below: 2048 for 512-byte sectors and 256 for
  // 4096-byte ones. The divisions round down, so a partition under 1 MiB is given as 0.
  ULONG              M    = 1048576 / bps;
  ULONG              low  = (ULONG)p->flags;
  ULONG              high = (ULONG)(p->flags >> 32);
  // When the open left no maximum, the present size stands in for it.
  ULN64              maxs = (qrna->maxSize != 0) ? qrna->maxSize : p->sectors;
  char               text[QRN_PART_NAME_MAX + 1];
  char               value[64];
  BOOL               resize = FALSE;

  if (M == 0)
  {
    M = 1;                             // sectors above 1 MiB
  }
  qrnXmlWrite(o, "    <RDF:Description RDF:about=\"urn:%s:part%02hu\"\n", o->xprefix, p->id);
  snprintf(value, sizeof(value), "%hu", p->id);
  qrnXmlAttrRaw(o, "number", value);
  snprintf(value, sizeof(value), "%hu", p->disknr);
  qrnXmlAttrRaw(o, "disknr", value);
  qrnXmlAttrText(o, "diskstyle", (d != nullptr) ? d->pstyle : "");
  qrnXmlAttrText(o, "letter", p->drive);
  snprintf(value, sizeof(value), "%s %2.2hhx", p->primary ? "primary" : "logical", p->partent.PartitionType);
  qrnXmlAttrRaw(o, "type", value);
  qrnXmlAttrText(o, "descr", p->descr);
  if ((p->partent.Status != 0) && p->primary)
  {
    qrnXmlAttrRaw(o, "bootstatus", "BIOS active");
  }
  else
  {
    qrnXmlAttrRaw(o, "bootstatus", (p->blabel[0] != 0) ? "BMGR startable" : "");
  }
  qrnXmlAttrRaw(o, "removable", ((d != nullptr) && (d->removable != 0)) ? "yes" : "no");
  qrnXmlAttrText(o, "related", p->creatr);
  // The number follows the position in the tables: a primary with partnr 0 gets 1, and a logical
  // partition with tablenr 1 gets 5, after the four primary slots. A missing disk record or EBR
  // chain falls back to partnr + 1.
  if (p->primary || (d == nullptr) || (d->ebrHead == nullptr))
  {
    snprintf(text, sizeof(text), "%8.8s%hu", (d != nullptr) ? d->unixdev : "", (USHORT)(p->partnr + 1));
  }
  else
  {
    snprintf(text, sizeof(text), "%8.8s%hu", d->unixdev, (USHORT)(p->tablenr + 4));
  }
  qrnXmlAttrText(o, "device", text);
  qrnXmlAttrText(o, "label", qrnXmlStripped(text, p->label, sizeof(p->label)));
  if (p->uuidPresent != 0)
  {
    char uuid[QRN_UID_TEXTLEN + 1];

    qrnXmlAttrRaw(o, "uuid", qrnPartUuidText(uuid, p));
  }
  if (p->lvminfo != 0)
  {
    char field[21];

    qrnXmlAttrText(o, "lvmvolume", qrnXmlStripped(text, qrnPartField20(field, p->lvmvolume), sizeof(field)));
    qrnXmlAttrText(o, "lvmpart", qrnXmlStripped(text, qrnPartField20(field, p->lvmpart), sizeof(field)));
    qrnXmlAttrRaw(o, "installable", p->lvminstal ? "true" : "false");
  }
  else if (p->tablenr == QRN_TABLE_GPT)
  {
    ULONG entries = 0;
    ULONG esize   = 0;
    // One UTF-16 unit becomes at most three UTF-8 bytes and a pair four, so four bytes per unit
    // hold the longest name with its terminator.
    char  name[4 * QRN_GPT_NAMELEN + 1];

    // The raw entry is used only when the array was kept, its shape is valid and the index lies
    // within it. These tests must come before the offset partnr * esize is formed; otherwise the
    // shorter name from the record serves.
    if ((d != nullptr) && (d->gptArray != nullptr) && qrnGptArrayShape(d->gptHdr, &entries, &esize) &&
        (p->partnr < entries))
    {
      (void)qrnGptNameUtf8(d->gptArray + (size_t)p->partnr * esize, name, sizeof(name));
    }
    else
    {
      (void)qrnPartName(p, name, sizeof(name));
    }
    qrnXmlAttrText(o, "gptpart", name);
  }
  snprintf(value, sizeof(value), "%8.8x", low);
  qrnXmlAttrRaw(o, "flags1", value);
  snprintf(value, sizeof(value), "%8.8x", high);
  qrnXmlAttrRaw(o, "flags2", value);
  // Each answer is "yes" as soon as one bit of its mask is set. The masks apply to the upper or
  // lower half of the flags, so high and low must not be exchanged; cleanup looks at both.
  qrnXmlAttrRaw(o, "fixpbr", qrnYesNo((high & 0xC0) != 0));
  qrnXmlAttrRaw(o, "fixchs", qrnYesNo((low & 0xF0) != 0));
  qrnXmlAttrRaw(o, "lvmcrcseq", qrnYesNo((high & 0x6200) != 0));
  qrnXmlAttrRaw(o, "cleanup", qrnYesNo(((low & 0x10080000) != 0) || ((high & 0x200000) != 0)));
  qrnXmlAttrRaw(o, "beyondenddisk", qrnYesNo((low & 0x1000000) != 0));
  qrnXmlAttrRaw(o, "dlatinsidepart", qrnYesNo((high & 0x20000000) != 0));
  qrnXmlAttrRaw(o, "wastedextcont", qrnYesNo((high & 0x800000) != 0));
  qrnXmlAttrNum(o, "cylinder", qrnPartBeginCyl(p));
  qrnXmlAttrNum(o, "minsize", (ULONG)(qrna->minSize / M));
  qrnXmlAttrNum(o, "maxsize", (ULONG)(maxs / M));
  qrnXmlAttrNum(o, "size", (ULONG)(p->sectors / M));
  // The attribute is omitted when the anchor reports no free sectors, so a reader must allow for
  // its absence.
  if (qrna->freeSectors != 0)
  {
    qrnXmlAttrNum(o, "free", (ULONG)(qrna->freeSectors / M));
  }
  if ((strncasecmp(p->fsform, "FAT", 3) == 0) || (strncasecmp(p->fsform, "NTFS", 4) == 0) ||
      (strncasecmp(p->fsform, "HPFS", 4) == 0))
  {
    // The first test keeps the unsigned subtraction from wrapping on a partition smaller than a
    // cylinder. With 100000 sectors and cylinders of 16065, a minimum of 80000 lies below 83935
    // and gives true, while 90000 gives false; a minimum of 0 means no figure and also gives
    // false.
    resize = (p->sectors > p->cylsize) && (qrna->minSize != 0) && (qrna->minSize < p->sectors - p->cylsize);
  }
  qrnXmlAttrRaw(o, "resize", resize ? "true" : "false");
  qrnXmlAttrRaw(o, "status", qrnPlStatusWord(FALSE));
  (void)qrnXmlValueText(value, sizeof(value), qrnXmlStripped(text, p->fsform, sizeof(p->fsform)));
  // This line closes the element, so any further attribute has to be written before it.
  qrnXmlWrite(o, "         %sdisks:filesystem=\"%s\"/>\n", o->prefix, value);
}

BOOL qrnXmlWanted(const QRNPARTINFO *p, USHORT disk)
{
  // A record with a disk number outside the model is refused even when all disks are asked for.
  return (p->disknr >= 1) && (p->disknr <= qrnDisks) && ((disk == 0xFFFF) || (p->disknr == disk));
}
}

ULONG qrnShowPartXmlList(USHORT disk)
{
  QRNXMLOUT o;
  BOOL      toStdout = qrnPlNegated(OVA_OPT_FILE);
  BOOL      extra    = qrnPlOn('x');
  ULONG     store    = qrntGetDefaultStore();
  char      filter[256];
  char      prefix[64];
  char      name[QRN_MAXPATH];
  char      url[QRN_MAXPATH];
  char      xurl[6 * QRN_MAXPATH];

  ENTER();
  // Without -x the filter is "*", which also accepts partitions without a format, so the overview
  // then covers each wanted partition.
  qrnPlText('x', "*", filter, sizeof(filter));
  qrnPlText(OVA_OPT_LABEL, "qrn", prefix, sizeof(prefix));
  o.fp     = stdout;
  o.prefix = prefix;
  (void)qrnXmlValueText(o.xprefix, sizeof(o.xprefix), prefix);
  if (!toStdout)
  {
    char def[80];

    snprintf(def, sizeof(def), "%sdisks", prefix);
    // Four bytes of the buffer are held back for the extension, a dot and "rdf", which is dealt
    // with by the next call.
    qrnPlText(OVA_OPT_FILE, def, name, sizeof(name) - 4);
    (void)OvOutputFname(name, "rdf");
    o.fp = OvOpenOutputFile(name, "w");
    if (o.fp == nullptr)
    {
      // The error is fetched before OvPrint, which could change errno. Nothing has been written
      // and the default store is still untouched, so this return has nothing to undo.
      ULONG rc = OvRcFromErrno();

      OvPrint("Error opening  file  : '%s' for write\n", name);
      RETURN(rc);
    }
  }
  if (qrnPlGiven(OVA_OPT_URL))
  {
    qrnPlText(OVA_OPT_URL, "", url, sizeof(url));
  }
  else
  {
    // The default namespace contains the prefix, so it is escaped in the same way as a URL given
    // by the user before it goes into the attribute.
    snprintf(url, sizeof(url), "http://%s.example.org/installer/disks#", prefix);
  }
  (void)qrnXmlValueText(xurl, sizeof(xurl), url);
  OvPrint("\nGenerating Quarn XML overview to: '%s', please wait ...\n", toStdout ? "STDOUT" : name);
  qrnXmlWrite(&o, "<?xml version=\"1.0\"?>\n");
  qrnXmlWrite(&o, "<RDF:RDF xmlns:RDF=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"\n");
  qrnXmlWrite(&o, "         xmlns:%sdisks=\"%s\">\n", prefix, xurl);
  if (extra)
  {
    (void)qrntSetDefaultStore(0);
  }
  for (USHORT pid = 1; pid <= qrnNrPart; pid++)
  {
    QRNPARTINFO *p = qrnGetPartInfo(pid);
    USHORT       parts;

    if ((p == nullptr) || !qrnXmlWanted(p, disk))
    {
      continue;
    }
    OvPrint("Adding partition %.2hu, %-8.8s", pid, p->fsform);
    qrnSizeBps(" size: ", (ULONG)p->sectors, (USHORT)qrntGetSectorSize(qrntGetDefaultStore()), "\n");
    if (qrnPlFilterMatch(filter, p->fsform))
    {
      // The count is taken before the open and compared after it, and p is fetched again, because
      // the open may replace the records. After a rebuild the loop ends, but the list and closing
      // tags are still written and the file stays well formed.
      parts = qrnNrPart;
      qrnPlOpenForFigures(pid);
      if ((qrnNrPart != parts) || ((p = qrnGetPartInfo(pid)) == nullptr))
      {
        break;                         // the disks were read again: the records are gone
      }
      qrnXmlPartElement(&o, p);
    }
  }
  qrnXmlWrite(&o, "    <RDF:Seq RDF:about=\"urn:%s:disklist\">\n", o.xprefix);
  // The second pass repeats the tests of the first, so partitions the filter left out are not
  // referenced. References are formed from pid and elements from p->id, and they match only as
  // long as both are the same number.
  for (USHORT pid = 1; pid <= qrnNrPart; pid++)
  {
    QRNPARTINFO *p = qrnGetPartInfo(pid);

    if ((p != nullptr) && qrnXmlWanted(p, disk) && qrnPlFilterMatch(filter, p->fsform))
    {
      qrnXmlWrite(&o, "        <RDF:li RDF:resource=\"urn:%s:part%02hu\"/>\n", o.xprefix, pid);
    }
  }
  qrnXmlWrite(&o, "    </RDF:Seq>\n");
  qrnXmlWrite(&o, "</RDF:RDF>\n");
  // Reached after the early exit from the loop too, so the user's default store is put back in
  // either case.
  if (extra)
  {
    (void)qrntRestoreDefaultStore(store);
  }
  if (toStdout)
  {
    // Standard output belongs to the whole program, so it is flushed and left open, unlike the
    // file below.
    fflush(stdout);
  }
  else
  {
    // The error flag must be read before fclose, after which the stream may not be used. fclose
    // stands first in the test so that it is called in any case; it writes the last buffered data
    // and can itself be what fails.
    BOOL failed = (ferror(o.fp) != 0);

    if ((fclose(o.fp) != 0) || failed)
    {
      OvPrint("Error writing  file  : '%s'\n", name);   // a full disk must not pass for a finished file
      RETURN(rc_write_fault);
    }
  }
  OvPrint("Quarn XML overview ready.\n\n");
  RETURN(rc_ok);
}
