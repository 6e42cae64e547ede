// The navigation, object and image families of the generic command set,
// the SET built-in and the host-variable provider, with the small helpers
// they share for reading the current command.
#pragma once

#include "command/generic.h"
#include "lib/args.h"
#include "lib/ovtypes.h"
#include "lib/script/ovsvalue.h"
#include "store/cmdtext.h"         // qrnGenQuotableName

// Colour entries of the ansi table the commands use.
constexpr int QRNG_BRIGHT_GREEN   = 10;
constexpr int QRNG_BRIGHT_RED     = 12;
constexpr int QRNG_BRIGHT_MAGENTA = 13;

// Path separator of this build, and the other one, which paths have
// turned into it.
#if defined(_WIN32)
constexpr char QRNG_PATHSEP  = '\\';
constexpr char QRNG_OTHERSEP = '/';
#else
constexpr char QRNG_PATHSEP  = '/';
constexpr char QRNG_OTHERSEP = '\\';
#endif

// Arguments and options of the current command.
inline const char *qrnGenArg(int n) { return OvaGetArgv(OVA_SEL_CURRENT, n); }
inline int         qrnGenArgc()     { return OvaGetArgc(OVA_SEL_CURRENT); }
inline BOOL        qrnGenOption(ULONG code) { return OvaGetOption(OVA_SEL_CURRENT, code) != nullptr; }

// The family bodies; the family handlers of generic.h call them.
ULONG qrnNavCommand(ULONG code, const char *word);   // lsn, psn, chs, gb, gf, next, trans, show, raw, cs, cv, findpath, fi, cl, cl2s, s2cl
ULONG qrnObjCommand(ULONG code, const char *word);   // base, map, part, pt, disk, walk, fs, fdisk, vol, dev, sto, close, media, memstat, lock, unlock, eject, bps, scl, geo, query
ULONG qrnImgCommand(ULONG code, const char *word);   // im, imz, vdi, raw2imz, imz2raw, imzinfo, sim, image, wrim, restore, svexpand, svgrab, imgrab

// Usage of a command whose -? is not handled in its own body.
struct QRNGUSAGE
{
  ULONG       code;
  const char *title;
  const char *usage;             // the command word is its "%s"
};

// Shows the title and usage of code from a table of count entries; FALSE
// when the table has none for it.
BOOL  qrnGenUsage(const QRNGUSAGE *table, size_t count, ULONG code, const char *word);

// The title of a named message, printed in line mode where no box shows
// it, so that the output says what kind of message follows.
void  qrnGenMessageTitle(const char *title);

// The value of a script constant of the program (rc_value_error ...);
// FALSE for a name that is none of them.
BOOL  qrnHostConstant(const char *name, LLONG *value);

// The host-variable provider the script language calls back into, and the
// help text of the host variables.
ULONG qrnGetVariable(const char *name, LLONG index, OVSVALUE *value);
extern const char *hostvarhelp[];
