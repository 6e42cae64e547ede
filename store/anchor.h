// The global mode anchor: the handler table of the current analysis mode,
// the figures that mode publishes and the run-time settings of the program.
//
// It lives in the store layer, the lowest application layer, because every
// application layer reads it.  There is one static instance for the whole
// run, reached through qrna.  The table sits at the very start so that a
// mode can be dropped by emptying one block.
#pragma once

#include "lib/ovtypes.h"
#include "lib/anchor.h"          // OVWHANDLE
#include "store/store.h"         // QRNFSINFO

struct S_SPACE;                  // one chunk of a sector space
struct QRNAREALIST;              // named list of sector areas
struct OVSELIST;                 // selection list of the window system

// The one shape of every mode handler.  Arguments a slot does not use are 0.
// Results: 0 success, 217 not handled (the caller takes its generic path),
// 222 not a command of this mode (command slot only), else a result code.
typedef ULONG (*QRN_FS_FUNC)(ULN64 sn, ULN64 info, char *text, void *data);

// Mode numbers (fsMode)
enum : ULONG
{
  QRNFS_AUX    = 0,
  QRNFS_FDISK  = 1,
  QRNFS_EXT    = 2,
  QRNFS_FAT    = 3,
  QRNFS_HPFS   = 4,
  QRNFS_APFS   = 5,
  QRNFS_HFS    = 6,
  QRNFS_JFS    = 7,
  QRNFS_NTFS   = 8,
  QRNFS_REISER = 9,
  QRNFS_XFS    = 10,
  QRNFS_SWAP   = 11,
  QRNFS_DUMPFS = 12,
  QRNFS_EFAT   = 13,
};

// Dirty status
enum : ULONG
{
  QRN_DIRTY_CLEAN   = 0,
  QRN_DIRTY_UNKNOWN = 1,
  QRN_DIRTY_DIRTY   = 2,
};

constexpr ULONG QRN_FS_SLOTS     = 27;       // handler slots 0..26
constexpr ULONG QRN_SELISTS      = 16;       // selection lists kept for the windowed application
constexpr ULONG QRN_MAXPATH      = 512;
constexpr ULONG QRN_SN_ENTRIES   = 4000000;  // sector-list capacity tried first
constexpr ULONG QRN_SN_FALLBACK  = 250000;   // and the one taken when that fails

// The handler table of the current mode, slots in this order.  Slots 0..24
// are filled by the mode's Init, 25 and 26 by a module's area
// initialisation for the FDISK allocation map.  An empty slot is NULL, the
// default, so a module's one static const record of this type names only
// the slots it fills; its Init copies it in.  Every caller tests a slot
// before calling it.
struct QRNFSHANDLERS
{
  QRN_FS_FUNC FsCommand         = nullptr;  //  0  0, 0, command text, 0
  QRN_FS_FUNC FsClose           = nullptr;  //  1  0, 0, 0, 0; ends in qrnCloseFileSystem
  QRN_FS_FUNC FsIdent           = nullptr;  //  2  LSN, sninfo, char *type out, sector data
  QRN_FS_FUNC FsStype           = nullptr;  //  3  0, 0, char *type in/out, char *text out
  QRN_FS_FUNC FsDisplay         = nullptr;  //  4  PSN, 0, char *type, sector data
  QRN_FS_FUNC FsAllocated       = nullptr;  //  5  LSN, 0, 0, 0 -> non-zero when in use
  QRN_FS_FUNC FsSetAlloc        = nullptr;  //  6  LSN, 0, set value, 0
  QRN_FS_FUNC FsFileInfo        = nullptr;  //  7  LSN, sninfo, select text, char *lead in/out
  QRN_FS_FUNC FsGetAllocSpace   = nullptr;  //  8  LSN, sninfo, text, QRNISPACE *out
  QRN_FS_FUNC FsWriteMetaSpace  = nullptr;  //  9  0, 0, 0, QRNISPACE *
  QRN_FS_FUNC FsFindPath        = nullptr;  // 10  loud, 0, path, QRNFINDINFO *out
  QRN_FS_FUNC FsUpdateFileName  = nullptr;  // 11  LSN, 0, current name, new name
  QRN_FS_FUNC FsSetAltBrecLabel = nullptr;  // 12  0, 0, label, 0
  QRN_FS_FUNC FsMakeBrowseList  = nullptr;  // 13  LSN, sninfo, text, 0
  QRN_FS_FUNC FsSltBuild        = nullptr;  // 14  0, 0, 0, module record
  QRN_FS_FUNC FsNpBuild         = nullptr;  // 15  0, 0, 0, 0
  QRN_FS_FUNC FsDispError       = nullptr;  // 16  error flags, 0, lead text, 0
  QRN_FS_FUNC FsDisplayLsnInfo  = nullptr;  // 17  LSN, sninfo, 0, 0
  QRN_FS_FUNC FsIterator        = nullptr;  // 18  depth, type letter, text, QRNFINDINFO *
  QRN_FS_FUNC FsFileSaveAs      = nullptr;  // 19  LSN, sninfo, destination path, QRNRECOVOPTS *
  QRN_FS_FUNC FsResizeFS        = nullptr;  // 20  new size, 0, 0, QRNPARTINFO *
  QRN_FS_FUNC FsAllocMap        = nullptr;  // 21  0, 0, option text ("@" short form), 0
  QRN_FS_FUNC FsCl2Lsn          = nullptr;  // 22  cluster or block, 0, 0, 0
  QRN_FS_FUNC FsLsn2Cl          = nullptr;  // 23  LSN, 0, 0, 0
  QRN_FS_FUNC FsLsnIterator     = nullptr;  // 24  LSN, 0, 0, u64 *state
  QRN_FS_FUNC FsAreaClose       = nullptr;  // 25  0, 0, 0, 0; also clears 25 and 26
  QRN_FS_FUNC FsAreaAllocated   = nullptr;  // 26  LSN, 0, 0, 0
};
static_assert(sizeof(QRNFSHANDLERS) == QRN_FS_SLOTS * sizeof(QRN_FS_FUNC));

// Path search result and directory-walk parameters (FsFindPath, FsIterator).
struct QRNFINDINFO
{
  ULN64        sn;           // search: directory sector holding the entry; walk: directory to walk
  ULN64        info;         // entry info with bit 15 set; 0 for the root
  ULN64        flag;         // 1 after a successful search; walk: 1 counts sectors, else entries
  ULN64        reserved;
  ULN64        size;         // file size of the found entry
  ULONG        chunks;       // accumulated sector space of an all-directories walk
  S_SPACE     *space;
  QRN_FS_FUNC  callback;     // per entry: (sector, info | 0x8000, type letter, this record)
};

// Kept between the file-recovery commands and the browse dialog; the
// filesystem modules' FsFileSaveAs receives the whole record.
struct QRNRECOVOPTS
{
  ULN64        unique;       // prefix every file name with its sector number
  ULN64        discardPath;  // every file straight into the destination
  ULN64        name83;       // force 8.3 names and paths
  ULN64        noAllocCheck; // skip the allocation check
  ULN64        recurse;      // recover whole directory trees
  const char  *selection;    // file-selection text, empty at start
  const char  *newName;      // replacement name, empty at start
  char        *savedPath;    // 512-byte work buffer: the name used last
};

// The description of the last find that the modules keep (HPFS also its
// kind), and the NTFS root.
struct QRNFSPRIVATE
{
  USHORT       findKind;     // kind of the cached find result, 0 none
  char         findDesc[512];
  ULN64        ntfsRootLsn;
};

// The program's shared sector buffers, allocated by the start-up (NULL in a
// program that does not run it), and the texts that name the program.
// Every layer reads them, so they live with the anchor.
constexpr ULONG QRN_READ_SECTORS = 512;      // rbuf
constexpr ULONG QRN_BREC_SECTORS = 128;      // brec
constexpr ULONG QRN_SECTOR_BYTES = 512;

extern BYTE *rbuf;                           // QRN_READ_SECTORS sectors
extern BYTE *brec;                           // QRN_BREC_SECTORS sectors, qrna->boot

extern const char QrnPlatformText[];         // "Quarn Linux" on this build
extern const char QrnVersion[];              // "1.0"
extern const char QrnVersionDate[];          // "1.0 2026-12-27"
extern const char QrnNotice[];               // the notice of the start-up banner

// Buffers the anchor points at from the start.
extern char qrnSeparatorText[16];        // "#" initially
extern char qrnRecoverWork[QRN_MAXPATH]; // recoverOptions.savedPath

struct QRNANCHOR : QRNFSHANDLERS
{
  // Figures the current mode publishes
  ULONG        sltSizeHint   = 0;     // initial SLT capacity hint (at least 4096 are used)
  ULN64        rootSn        = 1;     // where the boot record's 'down' link leads
  ULN64        minSize       = 0;     // minimum size for resizing ($_fsminsize)
  ULN64        lastAllocated = 0;     // highest allocated sector
  ULN64        maxSize       = 0;     // maximum size for expanding ($_fsmaxsize)
  ULN64        freeSectors   = 0;     // unallocated sectors ($_fsfree)
  ULN64        smartUse      = 0;     // sectors counted as in use for smart copies

  ULONG        DirtyStatus   = QRN_DIRTY_UNKNOWN;
  ULONG        fsMode        = QRNFS_AUX;
  const char **modeHelp      = nullptr;  // NULL-terminated command help lines
  void        *modeRecord    = nullptr;  // module state record, handed to FsSltBuild
  const char  *modeTypes     = nullptr;  // the mode's own sector-type letters
  const char  *baseTypes     = nullptr;  // letters shared by all modes
  BYTE        *boot          = nullptr;  // boot-record buffer brec

  // Sector list; element 0 of snlist is the count, element 0 of sninfo the flags
  ULONG        snSize        = 0;
  ULN64       *snlist        = nullptr;
  USHORT      *sninfo        = nullptr;
  ULN64        listDirSn     = 0;     // directory whose contents the list holds, 0 none
  ULN64        listDirInfo   = 0;
  char         browseTitle[512] = "Unknown";
  char         snCompact[32] = "-w";
  char         snVerbose[32] = "-d";
  char         snMode[32]    = "";
  char         snModeCmd[128] = "";

  char         dirPath[QRN_MAXPATH] = ".";   // -dir, destination of written files
  QRNRECOVOPTS recoverOptions = {0, 0, 0, 0, 1, "", "", qrnRecoverWork};

  ULONG        dirChunks     = 0;     // all directory areas of the mode (dirAreas)
  S_SPACE     *dirAreas      = nullptr;

  QRNFSPRIVATE fsPrivate     = {};
  QRNAREALIST *cloneBadAreas = nullptr;  // bad sectors met by the last clone
  QRNFSINFO   *fsInfo        = nullptr;  // the default store's mode information (SINF)
  char         skipFs[128]   = "";       // upper case, each name followed by a blank

  // Disk model
  ULN64        lvmPresent    = 0;
  ULONG        lvmMatch      = 0;
  USHORT       winCandidates = 0;

  ULN64        snListUpdate  = 1;
  ULONG        qrn_number    = 0;     // numeric outcome of the last command

  // Boot manager and geometry
  USHORT       bmgrDisk      = 0;
  USHORT       bmgrTimeout   = 15;
  ULONG        i13xStatus    = 0;
  ULN64        mbrI13x       = 0;

  USHORT       autoPid       = 1;

  // Run-time settings
  ULN64        batch         = 0;
  ULN64        promptMode    = 1;
  ULONG        Verbosity     = 1;
  ULONG        eStrategy     = 'c';   // 'c' confirm, 'i' ignore, 'q' quit
  ULONG        readAttempts  = 1;
  ULONG        chsStyle      = 0;
  ULONG        retc          = 0;     // last result without the quit bit; the exit code
  ULN64        explainRc     = 1;
  USHORT       displayWidth  = 80;
  USHORT       displayLines  = 22;
  ULN64        bigCylinders  = 0;     // a logical geometry exceeds 65535 cylinders
  ULN64        ignoreLockErr = 0;
  ULN64        autoQuit      = 0;
  ULN64        readOnly      = 0;
  ULN64        sltCheck      = 1;
  ULN64        lineMode      = 0;
  ULONG        warnLevel     = 0;
  ULN64        statusTimer   = 0;
  ULONG        stdoutProgress = 0;
  ULN64        stdoutBar     = 0;
  ULN64        pteHex        = 1;
  ULN64        pteChs        = 0;
  ULN64        geoCalc       = 1;
  ULN64        gptAuto       = 1;
  ULN64        floppy        = 0;
  ULN64        logAuto       = 0;
  ULN64        resolveVars   = 1;
  ULN64        pt0Show       = 0;

  // Windowed application
  OVWHANDLE    sbufWindow    = 0;     // output window, receiver of WM_STATUS
  OVWHANDLE    menuTarget    = 0;     // gets the menu command at the end of a work level
  OVWHANDLE    entryWindow   = 0;     // command entry field
  ULN64        uiStatusLine  = 1;     // entry-field and dialog commands print the status line
  ULN64        expertUi      = 0;
  ULN64        autoMenu      = 0;
  ULN64        autodrop      = 1;
  ULN64        delaydrop     = 0;
  ULN64        rightmove     = 0;
  ULONG        menuLetter    = 0;
  ULONG        worklevel     = 0;     // nesting of multi-commands

  ULONG        alignment     = 0;     // 0 auto, 1 cylinder, 2048 MiB, else sectors
  ULONG        dumpBytes     = 256;
  USHORT       findLength    = 0;
  ULONG        maxPath       = QRN_MAXPATH;

  OVSELIST    *selists[QRN_SELISTS] = {};

  USHORT       margin        = 0;     // 0 automatic
  char        *separator     = qrnSeparatorText;  // first character is the command separator
  char        *exeDir        = nullptr;
  char        *exeName       = nullptr;
};

extern QRNANCHOR  qrn_anchor;
extern QRNANCHOR *qrna;

// Start of the handler table; slots are numbered as in QRNFSHANDLERS.
inline QRNFSHANDLERS *qrnHandlerTable() { return static_cast<QRNFSHANDLERS *>(qrna); }

// Empties every slot of the handler table.
inline void qrnEmptyHandlerTable() { *qrnHandlerTable() = QRNFSHANDLERS{}; }

// Usable display width: the margin setting, else the stored screen width.
ULONG qrnGetDisplayMargin();
