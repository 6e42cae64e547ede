// Directory listing and the file-tree walk.
//
// Entries are reported with the status of what they name (a link to a
// directory lists as a directory), but the walk descends only into real
// directories, each at most once, so links and bind mounts that lead back
// up the tree cannot make it recurse without end.
#include "lib/dirlist.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>

#include "lib/abort.h"
#include "lib/files.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"

// Lists directories by wildcard and walks file trees, handing matching entries to a callback.
// OvFileTree turns its arguments into one OVTREEWALK, lists the start directory, then recurses if
// asked; both steps read entries through the find-first, find-next and close calls, which share
// this handle. Through the walk a status of 0 means go on, rc_no_more_files ends one listing
// normally, and other values stop all levels. The set of visited directories lives as long as the
// walk and is freed at its end. The last functions supply printing callbacks and build or free the
// pattern lists used as filters.
struct OVFINDHANDLE
{
  DIR  *dir;
  char  dirpart[OV_PATH_SIZE];          // up to and including the last "/"
  char  wildcard[OV_PATH_SIZE];
};

// The text goes through "%s", so a percent sign in a file name is copied and not read as a format.
// Longer input is cut to size - 1 characters and terminated.
static void ovCopyBounded(char *out, const char *in, size_t size)
{
  snprintf(out, size, "%s", in);
}

// Rewrites spec in place, so callers pass a scratch copy. The dir buffer, and name unless null,
// must hold OV_PATH_SIZE bytes. "a\b\*.c" gives dir "a/b/" and name "*.c"; "*.c" gives an empty
// dir, which callers read as the current directory.
void ovGetPath(char *spec, char *dir, char *name)
{
  for (char *s = spec; *s != 0; s++)
  {
    if (*s == '\\')
    {
      *s = '/';
    }
  }
  char *last = strrchr(spec, '/');
  if (last == nullptr)
  {
    dir[0] = 0;
    if (name != nullptr)
    {
      ovCopyBounded(name, spec, OV_PATH_SIZE);
    }
    return;
  }
  size_t n = (size_t)(last - spec) + 1;
  if (n >= OV_PATH_SIZE)
  {
    n = OV_PATH_SIZE - 1;
  }
  memcpy(dir, spec, n);
  dir[n] = 0;
  if (name != nullptr)
  {
    ovCopyBounded(name, last + 1, OV_PATH_SIZE);
  }
}

// Reads on until an entry matches the wildcard; fd is written only from that point, so entries
// passed over leave it as it was.
ULONG OvUnixNextFile(OVFINDHANDLE *handle, OVFINDDATA *fd)
{
  struct dirent *de;

  ENTER();
  if (handle == nullptr)
  {
    RETURN(RC_BAD_FILENAME);
  }
  while ((de = readdir(handle->dir)) != nullptr)
  {
    char        full[OV_PATH_SIZE * 2];
    struct stat st;

    if (OvStrWcmp(de->d_name, handle->wildcard) != 0)
    {
      continue;
    }
    // The attribute bits are only or-ed in below, so bits of the previous entry must be cleared
    // first.
    memset(fd, 0, sizeof(*fd));
    ovCopyBounded(fd->name, de->d_name, sizeof(fd->name));
    // dirpart is empty or ends with "/", so plain joining gives a usable path.
    snprintf(full, sizeof(full), "%s%s", handle->dirpart, de->d_name);
    if (stat(full, &st) != 0)
    {
      // A dangling link (or anything else whose status cannot be had)
      // ends the listing of this directory.
      RETURN(rc_no_more_files);
    }
    fd->crtime = (ULN64)st.st_ctime;
    fd->actime = (ULN64)st.st_atime;
    fd->wrtime = (ULN64)st.st_mtime;
    fd->size   = (ULN64)st.st_size;
    if (S_ISDIR(st.st_mode))
    {
      fd->attr |= OV_FA_DIRECTORY;
    }
    // Only the owner's write bit counts: mode 0444 is read-only, 0644 is not.
    if ((st.st_mode & S_IWUSR) == 0)
    {
      fd->attr |= OV_FA_READONLY;
    }
    RETURN(0);
  }
  RETURN(rc_no_more_files);
}

// A result of 0 does not promise an entry: a directory that cannot be opened also gives 0, with a
// null handle, so callers test both. On a non-null handle fd holds the first match, and the caller
// must end with OvFindClose.
ULONG OvFindFirstFile(const char *spec, OVFINDHANDLE **handle, OVFINDDATA *fd)
{
  char  work[OV_PATH_SIZE];
  ULONG rc;

  ENTER();
  *handle = nullptr;
  OVFINDHANDLE *h = (OVFINDHANDLE *)OvAllocMemory(1, sizeof(OVFINDHANDLE));
  if (h == nullptr)
  {
    RETURN(0);
  }
  ovCopyBounded(work, spec, sizeof(work));
  ovGetPath(work, h->dirpart, h->wildcard);
  h->dir = opendir(h->dirpart[0] ? h->dirpart : ".");
  if (h->dir == nullptr)
  {
    TRACES(70, "cannot open '%s'\n", h->dirpart);
    OvFreeMemory(h);
    RETURN(0);
  }
  // The first match is fetched here; if there is none, the handle is released at once and the
  // caller has nothing to close.
  rc = OvUnixNextFile(h, fd);
  if (rc != 0)
  {
    closedir(h->dir);
    OvFreeMemory(h);
  }
  else
  {
    *handle = h;
  }
  RETURN(rc);
}

ULONG OvFindNextFile(OVFINDHANDLE *handle, OVFINDDATA *fd)
{
  if (handle == nullptr)
  {
    return RC_BAD_FILENAME;
  }
  return OvUnixNextFile(handle, fd);
}

// The handle is freed even when closedir fails, so it must not be used again whatever the result.
ULONG OvFindClose(OVFINDHANDLE *handle)
{
  if (handle == nullptr)
  {
    return RC_BAD_FILENAME;
  }
  int r = closedir(handle->dir);
  OvFreeMemory(handle);
  return (r == 0) ? 0 : OvRcFromErrno();
}

// ------------------------------------------------------------------- walk

// Directories entered so far, as (device, inode) in an open-addressing set.
struct OVVISITED
{
  ULN64 *keys;                          // pairs; device 0 inode 0 marks a free slot
  // Zero before the first add, then a power of two, since slot indexes are formed with the mask
  // slots - 1.
  size_t slots;
  size_t used;
};

// Returns the slot holding the pair or, if it is absent, the free slot where it belongs; the
// caller compares to learn which. Probing is linear and wraps, from 255 to 0 in a table of 256. It
// ends because ovVisitedAdd keeps at least half the slots free, and it needs a table that is
// already allocated.
static size_t ovVisitedSlot(const OVVISITED *v, ULN64 dev, ULN64 ino)
{
  size_t i = (size_t)((dev * 0x9E3779B97F4A7C15ULL) ^ (ino * 0xC2B2AE3D27D4EB4FULL)) &
             (v->slots - 1);
  while (v->keys[2 * i] != 0 || v->keys[2 * i + 1] != 0)
  {
    if (v->keys[2 * i] == dev && v->keys[2 * i + 1] == ino)
    {
      break;
    }
    i = (i + 1) & (v->slots - 1);
  }
  return i;
}

// TRUE when the pair was new and is now recorded; FALSE when seen before or
// when memory runs out (then the directory is not entered).
static BOOL ovVisitedAdd(OVVISITED *v, ULN64 dev, ULN64 ino)
{
  dev += 1;                             // keeps (0, 0) free as the empty mark
  // Keeps the table at most half full: 256 slots take 128 pairs, and the next call doubles them to
  // 512. The empty set, with 0 slots, gets its first table here too.
  if ((v->used + 1) * 2 > v->slots)
  {
    size_t  slots = v->slots ? v->slots * 2 : 256;
    // A zero pair means a free slot, so this memory has to arrive zero-filled.
    ULN64  *keys  = (ULN64 *)OvAllocMemory(slots * 2, sizeof(ULN64));
    if (keys == nullptr)
    {
      return FALSE;
    }
    OVVISITED grown = {keys, slots, 0};
    for (size_t i = 0; i < v->slots; i++)
    {
      if (v->keys[2 * i] != 0 || v->keys[2 * i + 1] != 0)
      {
        // The mask has changed, so each pair is placed anew. Stored device numbers already carry
        // the added 1 and must not get it again.
        size_t j = ovVisitedSlot(&grown, v->keys[2 * i], v->keys[2 * i + 1]);
        keys[2 * j]     = v->keys[2 * i];
        keys[2 * j + 1] = v->keys[2 * i + 1];
        grown.used++;
      }
    }
    OvFreeMemory(v->keys);
    *v = grown;
  }
  size_t i = ovVisitedSlot(v, dev, ino);
  if (v->keys[2 * i] == dev && v->keys[2 * i + 1] == ino)
  {
    return FALSE;
  }
  v->keys[2 * i]     = dev;
  v->keys[2 * i + 1] = ino;
  v->used++;
  return TRUE;
}

// Settings and state of one walk. The filter, callback and user pointers are borrowed from the
// caller; only the visited table belongs to the walk.
struct OVTREEWALK
{
  BOOL              recurse, parent, dirs, files, include, abortable;
  // An entry must have all the attrNeed bits and none of the attrRefuse bits.
  ULONG             attrNeed, attrRefuse;
  char            **filter;
  OV_TREE_CALLBACK  callback;
  void             *user;
  // Set only for a recursive walk, which applies the same pattern in each subdirectory.
  char              wildcard[OV_PATH_SIZE];
  OVVISITED         visited;
};

// Entry already reported by the callback with a result that ends the walk.
static constexpr ULONG OV_WALK_ENDED = 0xFFFFFFFF;

// A null pointer or an empty string ends the list, so patterns after an empty one are not tried.
// They are compared with the full cleaned path, not the bare entry name.
static BOOL ovFilterMatches(char **filter, const char *fullname)
{
  for (int i = 0; filter[i] != nullptr && filter[i][0] != 0; i++)
  {
    if (OvStrWicmp(fullname, filter[i]) == 0)
    {
      return TRUE;
    }
  }
  return FALSE;
}

// The next entry of a walk's listing, unless the user has asked to stop.
static ULONG ovWalkNext(const OVTREEWALK *w, OVFINDHANDLE *h, OVFINDDATA *fd)
{
  // The abort test is polled before each further entry, and only if the walk was started with
  // option A.
  if (w->abortable && OvAbort())
  {
    return rc_aborted;
  }
  return OvFindNextFile(h, fd);
}

// Ends a walk's listing; running out of entries is its normal end.
static ULONG ovWalkClose(OVFINDHANDLE *h, ULONG rc)
{
  if (h != nullptr)
  {
    (void)OvFindClose(h);
  }
  // Callback errors and rc_aborted pass through unchanged, so they also stop the levels above.
  return (rc == rc_no_more_files) ? 0 : rc;
}

// The entries of one directory that match the pattern's wildcard.
static ULONG ovListDirectory(OVTREEWALK *w, const char *spec)
{
  OVFINDHANDLE *h;
  OVFINDDATA    fd;
  char          dir[OV_PATH_SIZE], work[OV_PATH_SIZE];
  ULONG         rc;

  ENTER();
  ovCopyBounded(work, spec, sizeof(work));
  ovGetPath(work, dir, nullptr);
  rc = OvFindFirstFile(spec, &h, &fd);
  // A null handle with status 0 is a directory that could not be opened; it counts as empty and
  // the walk goes on.
  while (rc == 0 && h != nullptr)
  {
    BOOL isDir = (fd.attr & OV_FA_DIRECTORY) != 0;
    BOOL want  = TRUE;

    if (strcmp(fd.name, ".") == 0)
    {
      want = FALSE;
    }
    else if (strcmp(fd.name, "..") == 0 && (!w->parent || strcmp(dir, "/") == 0))
    {
      // The parent entry needs option P, and is left out at the root, which is its own parent.
      want = FALSE;
    }
    else if ((fd.attr & w->attrNeed) != w->attrNeed || (fd.attr & w->attrRefuse) != 0)
    {
      want = FALSE;
    }
    else if (isDir ? !w->dirs : !w->files)
    {
      want = FALSE;
    }
    if (want)
    {
      char  full[OV_PATH_SIZE * 2], clean[OV_PATH_SIZE * 2];
      ULONG kind;

      snprintf(full, sizeof(full), "%s%s", dir, fd.name);
      // A path that is too long is skipped rather than cut, as a cut path would name something
      // else.
      kind = (strlen(full) < OV_PATH_SIZE) ? OvTrueNameDir(full, FALSE, clean) : rc_file_not_found;
      if (kind == 0 || kind == 80)
      {
        if (w->filter == nullptr || ovFilterMatches(w->filter, clean) == w->include)
        {
          rc = w->callback(clean, &fd, w->user);
          if (rc != 0)
          {
            // ovWalkClose would turn rc_no_more_files into 0 and the walk would go on, so a
            // callback's use of it to stop is carried upwards under another value.
            rc = (rc == rc_no_more_files) ? OV_WALK_ENDED : rc;
            if (rc == OV_WALK_ENDED || rc != 0)
            {
              break;
            }
          }
        }
      }
    }
    rc = ovWalkNext(w, h, &fd);
  }
  RETURN(ovWalkClose(h, rc));
}

// Pre-order over the subdirectories of dir ("/"-terminated): a directory's
// matching entries, then its own subdirectories.
static ULONG ovRecurseDirectories(OVTREEWALK *w, const char *dir)
{
  OVFINDHANDLE *h;
  OVFINDDATA    fd;
  char          spec[OV_PATH_SIZE * 2];
  ULONG         rc;

  ENTER();
  // Lists everything, not just the walk's pattern: with "*.c" a folder named "src" must still be
  // found and entered.
  snprintf(spec, sizeof(spec), "%s*", dir);
  rc = OvFindFirstFile(spec, &h, &fd);
  while (rc == 0 && h != nullptr)
  {
    if ((fd.attr & OV_FA_DIRECTORY) && strcmp(fd.name, ".") != 0 && strcmp(fd.name, "..") != 0)
    {
      // Building sub and reusing spec does not disturb the running listing, which keeps its own
      // copy of the pattern. This level's handle stays open during the recursion, so open handles
      // grow with depth.
      char        sub[OV_PATH_SIZE * 2];
      ULN64       dev = 0, ino = 0;
      int         n = snprintf(sub, sizeof(sub), "%s%s/", dir, fd.name);

      // A folder whose path with the wildcard does not fit is not walked.
      if ((n > 0) && ((size_t)n < sizeof(sub)) &&
          (snprintf(spec, sizeof(spec), "%s%s", sub, w->wildcard) < (int)OV_PATH_SIZE) &&
          ovDirIdentity(sub, FALSE, &dev, &ino) && ovVisitedAdd(&w->visited, dev, ino))
      {
        rc = ovListDirectory(w, spec);
        if (rc == 0)
        {
          rc = ovRecurseDirectories(w, sub);
        }
        if (rc != 0)
        {
          break;
        }
      }
    }
    rc = ovWalkNext(w, h, &fd);
  }
  RETURN(ovWalkClose(h, rc));
}

// Each letter needs its own sign: "+d-r" demands directories and refuses read-only entries, while
// in "+rh" the h is ignored. Unknown letters set nothing.
static void ovReadAttrMask(const char *mask, ULONG *need, ULONG *refuse)
{
  *need = *refuse = 0;
  for (const char *s = mask ? mask : ""; s[0] != 0; s++)
  {
    if ((s[0] == '+' || s[0] == '-') && s[1] != 0)
    {
      ULONG bit = 0;
      switch (s[1] | 0x20)
      {
        case 'a': bit = OV_FA_ARCHIVE;   break;
        case 'd': bit = OV_FA_DIRECTORY; break;
        case 'h': bit = OV_FA_HIDDEN;    break;
        case 'r': bit = OV_FA_READONLY;  break;
        case 's': bit = OV_FA_SYSTEM;    break;
        default:  break;
      }
      if (bit != 0)
      {
        *(s[0] == '+' ? need : refuse) |= bit;
        // Steps over the letter only when it was known, so in "+-r" the minus is still read as a
        // sign.
        s++;
      }
    }
  }
}

ULONG OvFileTree(const char *spec, const char *options, const char *attrs, char **filter,
                 OV_TREE_CALLBACK callback, void *user)
{
  char       prepared[OV_PATH_SIZE];
  char       dir[OV_PATH_SIZE];
  OVTREEWALK w = {};
  ULONG      rc;

  ENTER();
  TRACES(30, "spec: '%s' options: '%s' attrs: '%s'\n", spec, options, attrs ? attrs : "");
  ovCopyBounded(prepared, spec ? spec : "", sizeof(prepared));
  for (char *s = prepared; *s != 0; s++)
  {
    if (*s == '\\')
    {
      *s = '/';
    }
  }
  size_t len = strlen(prepared);
  // An empty spec becomes "." and a bare drive such as "C:" becomes "C:.".
  if (len == 0 || (len == 2 && prepared[1] == ':'))
  {
    strcat(prepared, ".");
  }
  if (strpbrk(prepared, "*?") == nullptr)
  {
    char clean[OV_PATH_SIZE];
    (void)OvTrueNameDir(prepared, FALSE, clean);
    ovCopyBounded(prepared, clean, sizeof(prepared));
  }
  len = strlen(prepared);
  if (len > 0 && prepared[len - 1] == '/' && len + 1 < sizeof(prepared))
  {
    strcat(prepared, "*");
  }
  for (const char *o = options ? options : ""; *o != 0; o++)
  {
    switch (*o | 0x20)
    {
      case 's': w.recurse   = TRUE; break;
      case 'p': w.parent    = TRUE; break;
      case 'd': w.dirs      = TRUE; break;
      case 'f': w.files     = TRUE; break;
      case 'i': w.include   = TRUE; break;
      case 'a': w.abortable = TRUE; break;
      default: break;
    }
  }
  // Kept apart from the switch because B overrides the rule that D wins: "DF" reports directories
  // only, "DFB" both kinds, and so does a string with none of the three.
  BOOL both = (options != nullptr && strpbrk(options, "bB") != nullptr);
  if (w.dirs)
  {
    w.files = FALSE;                              // D wins over F
  }
  if (both || (!w.dirs && !w.files))
  {
    w.dirs = w.files = TRUE;
  }
  ovReadAttrMask(attrs, &w.attrNeed, &w.attrRefuse);
  w.filter   = filter;
  w.callback = callback;
  w.user     = user;

  // Needed besides the test in ovWalkNext, which runs only after a first entry has been handled.
  if (w.abortable && OvAbort())
  {
    RETURN(rc_aborted);
  }
  rc = ovListDirectory(&w, prepared);
  if (rc == 0 && w.recurse)
  {
    ULN64 dev = 0, ino = 0;
    char  work[OV_PATH_SIZE];

    ovCopyBounded(work, prepared, sizeof(work));
    ovGetPath(work, dir, w.wildcard);
    // Records the start directory, following it if it is a link, so that a path leading back to it
    // is not walked a second time.
    if (ovDirIdentity(dir[0] ? dir : ".", TRUE, &dev, &ino))
    {
      (void)ovVisitedAdd(&w.visited, dev, ino);
    }
    rc = ovRecurseDirectories(&w, dir);
  }
  OvFreeMemory(w.visited.keys);
  if (rc == OV_WALK_ENDED)
  {
    rc = 0;                                       // the callback ended it as a success
  }
  RETURN(rc);
}

// ------------------------------------------------------------- callbacks

static void ovUtcStamp(ULN64 t, const char *fmt, char *out, size_t size)
{
  time_t    tt = (time_t)t;
  struct tm tm;
  gmtime_r(&tt, &tm);
  strftime(out, size, fmt, &tm);
}

// Takes the signature of a walk callback; returning 0 keeps the walk going. The time is printed in
// UTC.
ULONG ovFileTreeOneFile(const char *fullname, OVFINDDATA *fd, void *)
{
  char stamp[32], attr[8], line[OV_PATH_SIZE + 64];

  ovUtcStamp(fd->wrtime, "%Y-%m-%d %H:%M:%S", stamp, sizeof(stamp));
  ovFileAttr2String(fd->attr, attr);
  snprintf(line, sizeof(line), "%s %10llu  %s", stamp, (unsigned long long)fd->size, attr);
  OvPrint("%s  %s\n", line, fullname);
  return 0;
}

ULONG ovFileTreeNoPath(const char *, OVFINDDATA *fd, void *)
{
  OvPrint("  %s\n", fd->name);
  return 0;
}

// --------------------------------------------------------------- filters

char **ovWildcard2Filter(char *base, const char *wildcards, char **filter, int size)
{
  // A single pattern needs no filter: it joins base, and the listing itself does the matching.
  if (strchr(wildcards, ';') == nullptr)
  {
    strcat(base, wildcards);
    return nullptr;
  }
  int         n = 0;
  const char *s = wildcards;
  // One slot is kept for the closing null, so a size of 8 takes 7 patterns and the rest are
  // dropped.
  while (n < size - 1 && *s != 0)
  {
    const char *end = strchr(s, ';');
    size_t      len = end ? (size_t)(end - s) : strlen(s);
    char       *f   = (char *)OvAllocMemory(1, len + 1);
    if (f == nullptr)
    {
      break;
    }
    // Copies no terminator; the extra byte allocated above has to be zero already.
    memcpy(f, s, len);
    filter[n++] = f;
    s += len;
    if (*s == ';')
    {
      s++;
    }
  }
  filter[n] = nullptr;
  // The listing must now yield every entry, as the filter decides: for "*.c;*.h" base ends in "*"
  // and the filter holds both patterns. base needs room for what is appended.
  strcat(base, "*");
  return filter;
}

// Clears each freed slot, so a second call does nothing. ovWildcard2Filter leaves the array
// untouched for a single pattern, so the caller's array must start with a null for this to be
// valid then.
void ovFreeFilter(char **filter, int size)
{
  for (int i = 0; i < size && filter[i] != nullptr; i++)
  {
    OvFreeMemory(filter[i]);
    filter[i] = nullptr;
  }
}
