// The image file format: RAW sectors, or an IMZ file of a 512-byte header
// and a stream of blocks, one per writer buffer; multi-file sets; the
// header probes every image reader starts with.
#pragma once

#include "lib/ondisk.h"
#include "lib/ovtypes.h"

// IMZ header, offset 0 of every file of a set (little-endian):
//   0 16 magic        16 432 text, CR LF lines and 0x1A, zero filled
// 448  4 sequence     452  4 first sector (low)  456 4 flags
// 460  4 sectors to the end of the image (low)   464 4 bytes per buffer
// 468  4 base PSN (low)  472 4 logical size (low) 476 4 bytes per sector (0: 512)
// 480  4 first (high)    484 4 sectors (high)     488 4 base (high)
// 492  4 size (high)     496 16 zero
#pragma pack(push, 1)
struct QRNIMZHEADER
{
  char  magic[16];
  char  text[432];
  ULONG sequence;
  ULONG firstLo;
  ULONG flags;
  ULONG sectorsLo;
  ULONG bufBytes;
  ULONG baseLo;
  ULONG sizeLo;
  ULONG bps;
  ULONG firstHi;
  ULONG sectorsHi;
  ULONG baseHi;
  ULONG sizeHi;
  BYTE  zero[16];
};
#pragma pack(pop)
static_assert(sizeof(QRNIMZHEADER) == 512);

constexpr char   QRN_IMZ_MAGIC[]  = "QuarnImageFile #";
constexpr ULONG  QRN_IMZ_MAGICLEN = 16;
constexpr char   QRN_IMZ_SIG16[]  = "Tpack#";     // 2-byte lengths follow
constexpr char   QRN_IMZ_SIG32[]  = "Tpk32#";     // 4-byte lengths follow
constexpr ULONG  QRN_IMZ_SIGLEN   = 6;
constexpr ULONG  QRN_IMZ_MAXBUF   = 0x200000;     // the buffers of this program
constexpr ULONG  QRN_IMZ_BIGBUF   = 0x1000000;    // largest buffer a restore adopts

// Block codes
constexpr USHORT QRN_IMZ_PLAIN    = 0x0000;
constexpr USHORT QRN_IMZ_PLAINCRC = 0x0010;
constexpr USHORT QRN_IMZ_LZW      = 0x000C;
constexpr USHORT QRN_IMZ_LZWCRC   = 0x001C;
constexpr USHORT QRN_IMZ_CRCBIT   = 0x0010;
constexpr USHORT QRN_IMZ_RLE2     = 0xFB00;       // + byte value, full buffer, nothing follows
constexpr USHORT QRN_IMZ_RLE8     = 0xFC00;       // + byte value, length and CRC
constexpr USHORT QRN_IMZ_RLE4     = 0xFF00;       // + byte value, length
constexpr USHORT QRN_IMZ_SMART4   = 0xEEEE;
constexpr USHORT QRN_IMZ_SMART2   = 0xEEFB;
constexpr USHORT QRN_IMZ_SMART8   = 0xEEFC;
constexpr USHORT QRN_IMZ_NEXTFILE = 0xEFEF;
constexpr ULONG  QRN_IMZ_SMARTCRC = 0xDEAFFACE;

// Writer flags
constexpr ULONG QRN_IMG_VERBOSE  = 0x02;
constexpr ULONG QRN_IMG_COMPRESS = 0x10;
constexpr ULONG QRN_IMG_SMART    = 0x20;
constexpr ULONG QRN_IMG_RAW      = 0x40;
constexpr ULONG QRN_IMG_MEDIA    = 0x80;
constexpr ULONG QRN_IMG_APPEND   = 0x100;
constexpr ULONG QRN_IMG_NOPROG   = 0x200;
constexpr ULONG QRN_IMG_NOCRC    = 0x400;
constexpr ULONG QRN_IMG_INDEX    = 0x800;
constexpr ULONG QRN_IMG_LONGRLE  = 0x10000;

// Header flag of an image whose writing did not finish (aborted, failed or
// cut off): set in the first file's header when it is written and cleared
// only when the whole image is complete.  Such images, and RAW ones, also
// carry the name suffix below.
constexpr ULONG QRN_IMZ_INCOMPLETE = 0x80000000;
constexpr char  QRN_IMG_INCOMPLETE_SUFFIX[] = ".incomplete";

// Restore flags
constexpr ULONG QRN_RST_TEST     = 0x01;
constexpr ULONG QRN_RST_VERBOSE  = 0x02;
constexpr ULONG QRN_RST_COMPARE  = 0x04;
constexpr ULONG QRN_RST_HEADER   = 0x100;
constexpr ULONG QRN_RST_EXACT    = 0x200;   // the count is the image's own size: ending early is damage

inline BOOL qrnImzCodeHasCrc(USHORT code)
{
  return (code == QRN_IMZ_PLAINCRC) || (code == QRN_IMZ_LZWCRC) || ((code & 0xFF00) == QRN_IMZ_RLE8) ||
         (code == QRN_IMZ_SMART8);
}

// The 2-byte forms stand for a full buffer and carry no length.
inline BOOL qrnImzCodeIsShort(USHORT code)
{
  return (code == QRN_IMZ_SMART2) || ((code & 0xFF00) == QRN_IMZ_RLE2);
}

inline BOOL qrnImzCodeIsData(USHORT code)
{
  return (code == QRN_IMZ_PLAIN) || (code == QRN_IMZ_PLAINCRC) || (code == QRN_IMZ_LZW) ||
         (code == QRN_IMZ_LZWCRC);
}

inline void qrnImzPut32(BYTE *p, ULONG v)
{
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
  p[2] = (BYTE)(v >> 16);
  p[3] = (BYTE)(v >> 24);
}

// Text of a block code for listings; one buffer the next call overwrites.
const char *qrnImageCode2String(USHORT code);

// Name of file seq (from 2) of the set whose first file is name: its
// extension of up to three characters replaced by the number.
void  qrnImagePartName(const char *name, ULONG seq, char *out, size_t size);

// Header values a reader relies on are sane: a sector size that is a power
// of two from 512 to 4096 (0 counts as 512) and a buffer that is a whole
// number of sectors, at most 16 MiB.
BOOL  qrnImzHeaderValid(const QRNIMZHEADER *h);

// TRUE when the image file is marked incomplete: by its name suffix, or an
// IMZ header with the incomplete flag.
BOOL  qrnImageIncomplete(const char *name);

// A read or write error of an image run, handled by the error strategy:
// TRUE to go on.  text names the error, question (with %s for the text)
// asks when the strategy is to confirm, verb ("saving", "restoring")
// goes into the note the progress resumes with.
BOOL  qrnImageErrorGoOn(const char *text, const char *question, const char *verb, ULONG fileNo);

// Number of files of the set, the open file first; total bytes of all.
ULONG qrnMultipleImgInfo(const char *name, ULONG handle, ULN64 *totalBytes);

// TRUE for an IMZ image (see the format above).  Any out may be NULL.
// kind: 'r' for a whole-disk image of FDISK mode, else 'H'.
BOOL  qrnGetImzImageInfo(const char *name, ULONG handle, ULONG fill, ULN64 *totalBytes, ULONG *files,
                         ULN64 *first, ULN64 *sectors, ULONG *bufBytes, ULONG *bps, char *kind);
BOOL  qrnImageTypeIsImz(const char *name, ULONG fill, ULN64 *totalBytes, ULONG *files, ULN64 *first,
                        ULN64 *sectors, ULONG *bufBytes, ULONG *bps, char *kind);
