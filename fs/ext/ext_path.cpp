// EXT names and paths: inode names from the name cache (or made up),
// paths up to the root, the path lookup, the one-line file information,
// the browse list of a directory and the quick search of the inode tables.
#include "fs/ext/ext_dir.h"

#include "lib/firstuse.h"
#include "lib/nametext.h"
#include "lib/abort.h"
#include "lib/files.h"
#include "lib/memory.h"
#include "lib/pathsplit.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/allocdisp.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/progress.h"
#include "store/sizefmt.h"
#include "tools/filesel.h"
#include "tools/namearena.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <vector>

namespace
{
// The names of files beyond the one the cache holds, by inode: each hard
// link listed keeps its own parent and name, numbered from 1 in the info.
struct ExtLink
{
  // Folder the name was found in, which need not be the parent held in ext->names for the same
  // inode.
  ULONG       parent;
  std::string name;
};

// The number in a list entry's info is the vector position plus 1. Names are only appended, or all
// dropped together, so a number handed out keeps its meaning until qrnExtForgetLinks runs.
QrnFirstUse<std::unordered_map<ULONG, std::vector<ExtLink>>> extLinks;

// The cache's names; their blocks go back with the cache.
QrnFirstUse<QrnNameArena> extNames;
}  // namespace

// The copy belongs to the arena: callers store the pointer in ext->names but must not free it
// singly.
char *qrnExtKeepName(const char *name, ULONG len)
{
  return extNames->keep(name, len);
}

// List entries built earlier may still carry link numbers. After this qrnExtLinkName returns FALSE
// for them, and qrnExtFileInfo falls back to the inode's cached name.
void qrnExtForgetLinks()
{
  extLinks->clear();
}

// The table and its strings have different owners: the array goes back through OvFreeMemory, the
// strings through the arena. Setting ext->names to null makes the other functions see that there
// is no cache, so they make names up or collect links instead.
void qrnExtFreeNames()
{
  if (ext->names != nullptr)
  {
    OvFreeMemory(ext->names);
    ext->names = nullptr;
  }
  // Asking made() first avoids creating the arena merely to empty it.
  if (extNames.made())
  {
    extNames->freeAll();
  }
}

// TRUE when the name is a real or fixed one; FALSE when it was made up from the inode's location,
// and then the parent is 0xFFFFFFFF. The name buffer must hold QRN_MAXPATH bytes; parent may be
// null.
BOOL qrnExtResolveInodeName(ULN64 lsn, ULONG index, const S_EXT_INODE *inode, ULONG *parent, char *name)
{
  ULONG n = qrnExtLsnIndex2Inode(lsn, index);
  ULONG p = 0xFFFFFFFF;
  BOOL  known = TRUE;

  switch (n)
  {
    // Parent 1 is a marker rather than a folder to climb to: extInode2Parent ends the walk when it
    // meets it.
    case 8: strcpy(name, "Journal-File");          p = 1; break;
    case 7: strcpy(name, "RESIZE-system-inode-7"); p = 1; break;
    // The root has an empty name and is its own parent. extInode2Parent appends a slash, which
    // gives the leading "/" of a path, and the walk ends because parent and inode are equal.
    case 2: name[0] = 0;                           p = 2; break;
    default:
      // The table has maxInode + 1 entries, so the range test must come before the lookup. A null
      // name means no directory entry has been recorded for the inode.
      if ((ext->names != nullptr) && (n != 0) && (n <= ext->maxInode) && (ext->names[n].name != nullptr))
      {
        OvCopy(name, ext->names[n].name, QRN_MAXPATH);
        p = ext->names[n].parent;
      }
      else if (qrnExtIsDir(inode))
      {
        // Sector 0x1234 and index 3 give "/000000001234-3.DIR".
        snprintf(name, QRN_MAXPATH, "%c%12.12llX-%hX.DIR", '/', (unsigned long long)lsn, (USHORT)index);
        known = FALSE;
      }
      else
      {
        snprintf(name, QRN_MAXPATH, "-ino-%8.8x-at-%12.12llx-%hx-", n, (unsigned long long)lsn, (USHORT)index);
        known = FALSE;
      }
      break;
  }
  if (parent != nullptr)
  {
    *parent = known ? p : 0xFFFFFFFF;
  }
  return known;
}

// Prepends the inode's component to path; TRUE while the walk may go on up.
static BOOL extInode2Parent(ULONG inode, char *path, ULONG *parent)
{
  S_EXT_INODE rec;
  USHORT      index;
  ULN64       lsn = qrnExtInode2LsnIndex(inode, &index);
  char        part[QRN_MAXPATH + 4];
  BOOL        more;
  // The lower of the configured limit and the buffer size bounds the path, its terminating NUL
  // included.
  ULONG       max = (qrna->maxPath < QRN_MAXPATH) ? qrna->maxPath : QRN_MAXPATH;

  *parent = 0xFFFFFFFF;
  if ((lsn == QRN_NO_LSN) || (qrnExtGetInodeRecord(lsn, index, &rec) != rc_ok))
  {
    return FALSE;
  }
  (void)qrnExtResolveInodeName(lsn, index, &rec, parent, part);
  if (qrnExtIsDir(&rec))
  {
    // The slash goes on here because components are added from the leaf upwards: a folder's text
    // has to end where the part already in path begins.
    strcat(part, "/");
    more = TRUE;
  }
  else if ((path != nullptr) && (path[0] != 0))
  {
    // A file as a directory of something: show where it is, go no further.
    snprintf(part, sizeof(part), "%c%12.12llX-%hX.DIR%c", '/', (unsigned long long)lsn, index, '/');
    more = FALSE;
  }
  else
  {
    more = TRUE;
  }
  if ((*parent == 0xFFFFFFFF) || (*parent == 0))
  {
    // No known parent: the path stays unanchored. The parent, still 0xFFFFFFFF or 0, differs from
    // the inode, which makes qrnExtFindRootInode return FALSE.
    more = FALSE;
  }
  else if (*parent == 1)
  {
    *parent = inode;
    // Handing the inode back as its own parent lets the caller's parent == at test succeed, so a
    // special inode counts as fully resolved although it lies in no folder.
    more    = FALSE;
  }
  else if (*parent == inode)
  {
    more = FALSE;
  }
  if (path != nullptr)
  {
    size_t have = strlen(path);
    char   work[QRN_MAXPATH * 2 + 8];

    // Three attempts, each shorter: the real name, the location as a name, then "x/". The reserves
    // of 30 and 10 keep room for later levels. With a limit of 260 and 200 bytes in path, a
    // component of 29 bytes still fits (259), while one of 30 is replaced by the location form.
    if (strlen(part) + have + 30 < max)
    {
      snprintf(work, sizeof(work), "%s%s", part, path);
      OvCopy(path, work, (int)max);
    }
    else
    {
      snprintf(part, sizeof(part), "%12.12llX-%hX.DIR%c", (unsigned long long)lsn, index, '/');
      if (strlen(part) + have + 10 < max)
      {
        snprintf(work, sizeof(work), "%s%s", part, path);
        OvCopy(path, work, (int)max);
      }
      else
      {
        TRACES(70, "Path component '%s' discarded due to length limit\n", part);
        // With no room even for "x/" the path stays as it is, and only the parent moves on.
        if (have + 2 < max)
        {
          snprintf(work, sizeof(work), "x/%s", path);
          OvCopy(path, work, (int)max);
        }
      }
    }
  }
  return more;
}

// Climbs from the inode to the root, building the path from its end. For file 12 "a.txt" in folder
// 11 "docs" the path grows from "a.txt" to "docs/a.txt" to "/docs/a.txt", and root receives 2.
// TRUE means the walk ended at an inode that is its own parent, or was cut short by the call limit
// or an abort. Both path and root may be null.
BOOL qrnExtFindRootInode(ULONG inode, char *path, ULONG *root)
{
  ULONG at     = inode;
  ULONG parent = 0xFFFFFFFF;
  ULONG calls  = 0;
  BOOL  more;

  if (path != nullptr)
  {
    path[0] = 0;
  }
  // The call limit also ends a chain of parents that loops; every level
  // takes two bytes at least, so no path that fits is cut by it.
  do
  {
    more = extInode2Parent(at, path, &parent);
    if (more)
    {
      at = parent;
    }
  } while (more && (++calls < QRN_MAXPATH) && !OvAbort());
  if (root != nullptr)
  {
    *root = parent;
  }
  return (parent == at) || more;
}

// The first name seen for an inode goes to the cache and gets link 0; a further name of a file
// gets a number from extLinks. Listing the same entry again gives the same info, so entries can be
// compared by their pair.
ULONG qrnExtEntryInfo(ULONG dir, ULONG inode, const char *name, ULONG len, BOOL isDir, ULONG index)
{
  ULONG info = EXT_INFO_INODE | (index & EXT_INFO_INDEX);

  // The root and the special inodes keep their fixed names.
  if ((inode <= 2) || (inode == 7) || (inode == 8) || (inode > ext->maxInode) || (len == 0))
  {
    return info;
  }
  if (ext->names != nullptr)
  {
    QRNEXTINAME &cached = ext->names[inode];

    if (cached.name == nullptr)
    {
      // The parent is set only once the name is held, so an entry without a name never looks
      // usable. Without memory the slot stays empty and a later entry can fill it.
      if ((cached.name = qrnExtKeepName(name, len)) != nullptr)
      {
        cached.parent = dir;
      }
      return info;
    }
    if ((cached.parent == dir) && (strlen(cached.name) == len) && (memcmp(cached.name, name, len) == 0))
    {
      return info;
    }
  }
  // A folder met under another name, or while there is no cache, keeps the plain pair: it takes no
  // link number.
  if (isDir)
  {
    return info;
  }
  // Without a cache yet the entry keeps its name here: the cache built
  // later may name the file after another of its links.
  std::vector<ExtLink> &names = (*extLinks)[inode];
  ULONG                 link  = 0;

  // A name already kept is found again by folder and exact bytes, so repeated listings do not use
  // up numbers.
  for (size_t i = 0; (i < names.size()) && (link == 0); i++)
  {
    if ((names[i].parent == dir) && (names[i].name.size() == len) && (memcmp(names[i].name.data(), name, len) == 0))
    {
      link = (ULONG)i + 1;
    }
  }
  // The info has nine bits for the link, so at most 511 names are kept for an inode. Beyond that
  // link stays 0 and the entry stands for the cached name.
  if ((link == 0) && (names.size() < EXT_INFO_LINK_MAX))
  {
    names.push_back({dir, std::string(name, len)});
    link = (ULONG)names.size();
  }
  // Index 5 and link 3 give 0x8000 | 0xC0 | 5 = 0x80C5. qrnExtInfoLink shifts that to 0x203, and
  // its mask drops the inode mark, leaving 3.
  return info | (link << EXT_INFO_LINK_SHIFT);
}

// FALSE, with parent and name untouched, for link 0 and for a number no longer kept; the caller
// then uses the cached name. The lookup uses find so that asking adds no empty entry to the map.
BOOL qrnExtLinkName(ULONG inode, ULONG link, ULONG *parent, char *name)
{
  auto found = extLinks->find(inode);

  if ((link == 0) || (found == extLinks->end()) || (link > found->second.size()))
  {
    return FALSE;
  }
  const ExtLink &l = found->second[link - 1];

  *parent = l.parent;
  OvCopy(name, l.name.c_str(), QRN_MAXPATH);
  return TRUE;
}

namespace
{
// The entry of name in the directory: an exact match first, else the
// first one that differs in case only.  0 when there is none; the name
// as the entry holds it goes to found.
ULONG extSearchDir(ULONG dir, const char *name, BOOL loud, std::string *found)
{
  S_EXT_INODE rec;
  QRNISPACE   data  = {};
  ULONG       exact = 0;
  ULONG       fold  = 0;
  size_t      len   = strlen(name);

  if ((qrnExtReadInode(dir, &rec) != rc_ok) || !qrnExtIsDir(&rec) ||
      (qrnExtInodeData2Space(&rec, &data, nullptr, nullptr) != rc_ok))
  {
    // data starts zeroed, so the pointer is defined even when the inode could not be read.
    OvFreeMemory(data.space);
    return 0;
  }
  if (loud && (data.chunks != 0))
  {
    OvPrint("\nDirblock, 1st LSN : 0x%8.8llX", (unsigned long long)data.space[0].start);
  }
  (void)qrnExtWalkDirInode(dir, rec, data, [&](const QRNEXTDIRENT &d) {
    // Names in entries are not NUL-terminated: the lengths must agree before any bytes are
    // compared, and the comparisons stay within len.
    if ((d.nameLen == len) && (len != 0))
    {
      if (memcmp(d.entry->name, name, len) == 0)
      {
        exact = d.entry->inode;
        found->assign(d.entry->name, len);
        return FALSE;
      }
      // Only the first case-insensitive hit is kept, and the walk goes on, since an exact match
      // may follow and overwrites found. Searching "readme" among "README", "ReadMe" and "readme"
      // yields the last.
      if ((fold == 0) && (strncasecmp(d.entry->name, name, len) == 0))
      {
        fold = d.entry->inode;
        found->assign(d.entry->name, len);
      }
    }
    return TRUE;
  });
  OvFreeMemory(data.space);
  return (exact != 0) ? exact : fold;
}
}  // namespace

// Walks the path from the root inode, one folder search per component. The result is preset to the
// root, so on a later failure out still describes the root; callers must go by the return code. A
// null or empty path yields the root.
ULONG qrnExtFindPath(ULN64 loud, ULN64, char *path, void *out)
{
  QRNFINDINFO *find = static_cast<QRNFINDINFO *>(out);
  const char  *p    = (path != nullptr) ? path : "";
  ULONG        dir  = 2;
  ULONG        from = 0;           // the directory holding dir's entry
  std::string  entry;
  USHORT       index;
  ULN64        lsn  = qrnExtInode2LsnIndex(2, &index);

  ENTER();
  if (loud)
  {
    OvPrint("RootDir  Inode nr : 0x%8.8X   find path: '%s'\n", 2, OvShown(p));
  }
  if (lsn == QRN_NO_LSN)
  {
    RETURN(rc_path_not_found);
  }
  find->sn   = lsn;
  find->info = 0x8000 | index;
  if (OvIsPathSeparator(*p))
  {
    p++;
  }

  char  part[QRN_MAXPATH];
  ULONG rc = rc_ok;

  // Separators alone at the end stand for the folder before them.
  while (OvPathSearchNext(&p, part, sizeof(part), &rc))
  {
    if (loud)
    {
      lsn = qrnExtInode2LsnIndex(dir, &index);
      OvPrint("Directory Inode @ : 0x%8.8llX^%hX", (unsigned long long)lsn, index);
    }
    // entry receives the name as stored on disk, not as typed. qrnExtEntryInfo compares exact
    // bytes, so a path given in another case still matches the cached name.
    ULONG found = extSearchDir(dir, part, (BOOL)loud, &entry);

    if (found == 0)
    {
      if (loud)
      {
        OvPrint(" - Search failed  for '%s'\n", OvShown(part));
      }
      RETURN(rc_path_not_found);
    }
    if (loud)
    {
      OvPrint(" - Inode %8.8X for '%s'\n", found, OvShown(part));
    }
    // from trails dir by one level. For "/docs/a.txt" it ends as the inode of "docs" while dir is
    // that of the file; it stays 0 when no component was searched.
    from = dir;
    dir  = found;
  }
  if ((rc != rc_ok) || OvAbort())
  {
    RETURN((rc != rc_ok) ? rc : rc_user_abort);
  }
  S_EXT_INODE rec;

  if ((lsn = qrnExtInode2LsnIndex(dir, &index)) == QRN_NO_LSN)
  {
    RETURN(rc_path_not_found);
  }
  if ((rc = qrnExtGetInodeRecord(lsn, index, &rec)) != rc_ok)
  {
    RETURN(rc);
  }
  find->sn   = lsn;
  find->info = (from == 0) ? (EXT_INFO_INODE | index)
                           : qrnExtEntryInfo(from, dir, entry.data(), (ULONG)entry.size(), qrnExtIsDir(&rec), index);
  find->flag = 1;
  find->size = qrnExtInodeSize(&rec);
  RETURN(rc_ok);
}

// lead selects the mode: ":" prints the path without an allocation check, "!" checks but prints
// nothing, other text is printed before the line, and null or empty prints nothing. When nothing
// is printed, the description replaces the text in select, which then needs QRN_MAXPATH bytes. A
// lead that is not null receives the path and needs the same size.
ULONG qrnExtFileInfo(ULN64 lsn, ULN64 info, char *select, void *leadArg)
{
  char       *lead   = static_cast<char *>(leadArg);
  BOOL        terse  = (lead != nullptr) && (strcmp(lead, ":") == 0);
  BOOL        quiet  = (lead != nullptr) && (strcmp(lead, "!") == 0);
  BOOL        output = (lead != nullptr) && (lead[0] != 0) && !quiet;
  QrnFileSelection sel;
  ULN64       size    = 0;
  ULN64       total   = 0;
  ULN64       failing = 0;
  ULN64       first   = 0;
  ULONG       verdict = 0;
  S_EXT_INODE rec;
  ULONG       rc;
  ULONG       n = qrnExtLsnIndex2Inode(lsn, info);

  ENTER();
  if ((n <= 1) || ((info & 0x8000) == 0) || (n > ext->maxInode))
  {
    RETURN(rc_pending);
  }
  if ((rc = qrnExtGetInodeRecord(lsn, qrnExtInfoIndex(info), &rec)) != rc_ok)
  {
    RETURN(rc);
  }
  (void)sel.parse(select);
  BOOL isDir = qrnExtIsDir(&rec);

  if (!terse)
  {
    verdict = qrnExtInodeCheckAlloc(&rec, quiet ? "s" : "", &size, &total, &failing, &first, n);
  }
  else
  {
    size = qrnExtInodeSize(&rec);
    // Terse mode works out no allocation figures, so the criteria that would test them are
    // dropped.
    sel.clear(QRN_FSEL_CRITERIA);
  }
  if (!sel.entry(isDir))
  {
    RETURN(rc_st_mismatch);
  }
  char  path[QRN_MAXPATH];
  char  name[QRN_MAXPATH];
  ULONG from;

  if (ext->names == nullptr)
  {
    // A path of real names rather than made-up ones, as a save will use it.
    (void)qrnExtNpBuild(0, 0, nullptr, nullptr);
  }
  if (qrnExtLinkName(n, qrnExtInfoLink(info), &from, name))
  {
    // A second name of the file: its own folder and name, not the cached one's.
    (void)qrnExtFindRootInode(from, path, nullptr);
    // The strict comparison leaves the byte for the terminating NUL.
    if (strlen(path) + strlen(name) < sizeof(path))
    {
      strcat(path, name);
    }
  }
  else
  {
    (void)qrnExtFindRootInode(n, path, nullptr);
  }
  if (!sel.name(path))
  {
    // The path is handed back on a name mismatch too, so the caller can tell which file was passed
    // over.
    if (lead != nullptr)
    {
      OvCopy(lead, path, QRN_MAXPATH);
    }
    RETURN(rc_st_mismatch);
  }
  char  column[32] = "";
  ULONG pct        = 100;

  if (!terse)
  {
    // Each form of this column is 11 characters wide, which keeps the sizes and paths after it
    // aligned.
    if (first != 0)
    {
      snprintf(column, sizeof(column), "%10llX ", (unsigned long long)first);
    }
    else if ((verdict != 0) && (failing != 0))
    {
      strcpy(column, "           ");   // the map could not be walked: no place to show
    }
    else
    {
      strcpy(column, (size != 0) ? "    inline " : "     empty ");
      // Nothing was mapped, so there is no failing block to report: the percentage takes the
      // colour of a good file.
      verdict = 0;
    }
    pct = qrnAllocationReliability(total, failing);
  }
  BOOL selected = sel.criteria(pct, total, (LLONG)rec.i_mtime, TRUE);
  char text[QRN_MAXPATH] = "";

  if (!terse)
  {
    char part[64] = "";

    if (!quiet)
    {
      snprintf(text, sizeof(text), "%s%c %s%3u%%%s ", ansi[OV_ANSI_RESET], isDir ? 'D' : 'f',
               ansi[(verdict != 0) ? 12 : 10], pct, ansi[OV_ANSI_RESET]);
    }
    else
    {
      // The six blanks take the width of the percentage, as in " 100% ", so both modes line up.
      snprintf(text, sizeof(text), "%s%c%s      ", ansi[OV_ANSI_RESET], isDir ? 'D' : 'f', ansi[OV_ANSI_RESET]);
    }
    strcat(text, column);
    // Inline data is a few bytes in the inode, shown as bytes at any size.
    if ((total != 0) || ((size > 60) && !qrnExtInodeInline(&rec)))
    {
      (void)qrntrS4XiB(part, "", (ULONG)((total > 0xFFFFFFFFULL) ? 0xFFFFFFFFULL : total), qrnExtBps(), " ");
    }
    else
    {
      // Reached with no blocks counted and either inline data or a size of at most 60, what
      // i_block can hold, as for a short symbolic link. A size of 42 reads "  42   B ".
      snprintf(part, sizeof(part), "%4llu   B ", (unsigned long long)size);
    }
    strcat(text, part);
    part[0] = 0;
    (void)qrntrS4XiB(part, "", 0, 1, " ");
    strcat(text, part);
  }
  if (output && selected)
  {
    char shown[2 * QRN_MAXPATH];

    OvPrint("%s%s%s%s%s\n", terse ? "" : lead, text, ansi[14], OvShownText(shown, sizeof(shown), path),
            ansi[OV_ANSI_RESET]);
  }
  else if (!output && (select != nullptr) && selected)
  {
    // The extra time field lies at 0x88, past the end of a 128-byte inode, so for those volumes 0
    // is passed instead.
    char time[128];
    char dot[64] = "";

    (void)OvStripAnsiCodes(text);
    (void)qrnExtTime2str(rec.i_mtime, (ext->inodeSize > 128) ? rec.i_mtime_extra : 0, time);
    snprintf(select, QRN_MAXPATH, "%.300s %.64s%.32s", text, time, qrntrUllDot20(dot, "", size, ""));
  }
  // This must follow the printing, which still needs the caller's prefix in lead.
  if (lead != nullptr)
  {
    OvCopy(lead, path, QRN_MAXPATH);
  }
  RETURN(selected ? rc_ok : rc_st_mismatch);
}

// Replaces the current list with the entries of one folder. The folder comes from the list pair,
// so a pair that leads to a file is refused with rc_invalid_data before the old list is cleared.
ULONG qrnExtMakeBrowseList(ULN64 lsn, ULN64 info, char *, void *)
{
  S_EXT_INODE rec;
  QRNISPACE   data = {};
  ULONG       n    = qrnExtLsnIndex2Inode(lsn, info);
  ULONG       rc;

  ENTER();
  if ((n == 0) && (lsn == 0))
  {
    n = 2;        // the root, as a list that starts from nothing asks for it
  }
  if ((rc = qrnExtReadInode(n, &rec)) != rc_ok)
  {
    RETURN(rc);
  }
  if (!qrnExtIsDir(&rec))
  {
    RETURN(rc_invalid_data);
  }
  if ((rc = qrnExtInodeData2Space(&rec, &data, nullptr, nullptr)) != rc_ok)
  {
    OvFreeMemory(data.space);
    RETURN(rc);
  }
  (void)qrnInitList(0, "-f -P", "-d");
  ULONG added = 0;

  rc = qrnExtWalkDirInode(n, rec, data, [&](const QRNEXTDIRENT &d) {
    USHORT index;
    ULN64  at;

    if ((d.nameLen < 2) && (d.entry->name[0] == '.'))
    {
      return TRUE;
    }
    BOOL parent = (d.nameLen == 2) && (d.entry->name[0] == '.') && (d.entry->name[1] == '.');

    // The root's ".." leads back to the root itself, so it is left out.
    if (parent && (n == 2))
    {
      return TRUE;
    }
    // The mark is set only when ".." will be the first list entry, which is what added == 0 tells
    // here.
    if (parent && (added == 0) && (qrna->sninfo != nullptr))
    {
      TRACES(70, "List marked as 1ST_PARENT\n");
      qrna->sninfo[0] |= QRN_SNF_1ST_PARENT;
    }
    if ((at = qrnExtInode2LsnIndex(d.entry->inode, &index)) == QRN_NO_LSN)
    {
      return TRUE;
    }
    ULONG entry = EXT_INFO_INODE | index;

    // ".." keeps the plain pair: passing it to qrnExtEntryInfo could store ".." in the cache as
    // the parent folder's name.
    if (!parent)
    {
      // File type 2 is a directory in ext entries.
      BOOL        isDir = (d.entry->file_type == 2);
      S_EXT_INODE child;

      if ((d.entry->file_type == 0) && (qrnExtGetInodeRecord(at, index, &child) == rc_ok))
      {
        isDir = qrnExtIsDir(&child);      // no type in the entries of old volumes
      }
      entry = qrnExtEntryInfo(n, d.entry->inode, d.entry->name, d.nameLen, isDir, index);
    }
    if ((rc = qrnAdd2List(at, entry)) != rc_ok)
    {
      return FALSE;
    }
    added++;
    return TRUE;
  });
  OvFreeMemory(data.space);
  RETURN(rc);
}

// Lists allocated inodes from first on (0 starts at 1). filter holds the wanted type letters, so
// "Df" takes both folders and files, and must not be null; part may be null or empty to accept any
// name.
ULONG qrnExtQuickFindInodes(BOOL verbose, ULONG first, const char *filter, const char *part)
{
  ULONG rc    = rc_ok;
  ULONG count = 0;

  ENTER();
  (void)qrnInitList(0, "-f -P", "-d");
  qrnProgressInit(0, ext->maxInode, 0, " Inode:", "searched", verbose ? 5 : 53, 1);
  // The n != 0 test ends the loop should n wrap after 0xFFFFFFFF, where n <= maxInode alone could
  // stay true for good.
  for (ULONG n = (first != 0) ? first : 1; (n != 0) && (n <= ext->maxInode); n++)
  {
    if (((n & 0xFF) == 0) && OvAbort())
    {
      break;
    }
    if (((n & 0xFF) == 0))
    {
      qrnProgressShow(n, 0, count, "Found:");
    }
    // Only a clear "allocated" answer of 1 goes on, which also spares reading the table for free
    // inodes.
    if (qrnExtInoBitmapCache(n) != 1)
    {
      continue;
    }
    S_EXT_INODE rec;
    USHORT      index;
    ULN64       lsn = qrnExtInode2LsnIndex(n, &index);

    if ((lsn == 0) || (lsn == QRN_NO_LSN))
    {
      continue;
    }
    // An unreadable record ends the search and its code is returned; inodes added before it stay
    // in the list.
    if ((rc = qrnExtGetInodeRecord(lsn, index, &rec)) != rc_ok)
    {
      break;
    }
    char type = qrnExtIsDir(&rec) ? 'D' : 'f';
    char name[QRN_MAXPATH];

    if (strchr(filter, type) == nullptr)
    {
      continue;
    }
    (void)qrnExtResolveInodeName(lsn, index, &rec, nullptr, name);
    // The match is case-sensitive and covers the inode's own name, which may be a made-up one, not
    // its path.
    if ((part != nullptr) && (part[0] != 0) && (strstr(name, part) == nullptr))
    {
      continue;
    }
    if (qrnAdd2List(lsn, 0x8000 | index) != rc_ok)
    {
      break;
    }
    if (verbose)
    {
      char lead[QRN_MAXPATH];
      // This small buffer serves as input only: the lead is neither empty nor "!", so
      // qrnExtFileInfo prints and does not write to select.
      char sel[] = "*%100";

      snprintf(lead, sizeof(lead), ".%5.5u = %12.12llX^%hx : ", count, (unsigned long long)lsn, index);
      (void)qrnExtFileInfo(lsn, 0x8000 | index, sel, lead);
    }
    // Counting after the line is shown makes the number printed the entry's position in the list,
    // starting at 0.
    count++;
  }
  qrnProgressTerm();
  (void)qrnProgressElapsed("Elapsed time      : ", "");
  OvPrint(", found %llu Inodes\n", (unsigned long long)count);
  RETURN(rc);
}
