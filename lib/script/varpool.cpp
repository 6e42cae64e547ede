// The variable pool: levels of scalars, arrays and hashes, the language's
// constants and the host variables of the program's provider.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "lib/script/varpool.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"

// Get, set and delete first classify the index as none, number or key, then look the name up
// through ovsFindVariable, which uses sigil and index kind to choose one of a level's three lists.
// The element functions then work on the table of the variable found. Host names and unknown
// constants take another path, through ovsGetHostValue to the provider. The single ovsPool is
// shared by everything here, and ovsInitVariablePool has to open a level before a variable can be
// set. Values are copied on the way in and out, so the pool owns what it holds. An element that
// does not exist reads as undefined with rc_ok.
OVSPOOL ovsPool = {nullptr, nullptr};

struct OVSCONSTANT
{
  const char *name;
  LLONG       value;
};

// The result codes by their script names take the values of the one
// result-code table, so a script compares $_rc with the code a command gave.
static const OVSCONSTANT ovsConstants[] =
{
  {"true",                1},                   {"false",               0},
  {"rc_ok",               rc_ok},               {"rc_file_not_found",   rc_file_not_found},
  {"rc_path_not_found",   rc_path_not_found},   {"rc_too_many_files",   rc_too_many_files},
  {"rc_access_denied",    rc_access_denied},    {"rc_invalid_handle",   rc_invalid_handle},
  {"rc_no_more_files",    rc_no_more_files},    {"rc_write_protect",    rc_write_protect},
  {"rc_not_ready",        rc_not_ready},        {"rc_crc",              rc_crc},
  {"rc_seek",             rc_seek},             {"rc_sector_not_found", rc_sector_not_found},
  {"rc_write_fault",      rc_write_fault},      {"rc_read_fault",       rc_read_fault},
  {"rc_gen_failure",      rc_gen_failure},      {"rc_file_sharing",     rc_file_sharing},
  {"rc_lock_violation",   rc_lock_violation},   {"rc_wrong_disk",       rc_wrong_disk},
  {"rc_error",            rc_error},            {"rc_invalid_file",     rc_invalid_file},
  {"rc_invalid_path",     rc_invalid_path},     {"rc_invalid_data",     rc_invalid_data},
  {"rc_alloc_error",      rc_alloc_error},      {"rc_syntax_error",     rc_syntax_error},
  {"rc_invalid_drive",    rc_invalid_drive},    {"rc_pending",          rc_pending},
  {"rc_failed",           rc_failed},           {"rc_cmd_unknown",      rc_cmd_unknown},
  {"rc_no_compress",      rc_no_compress},      {"rc_no_initialize",    rc_no_initialize},
  {"rc_aborted",          rc_aborted},          {"rc_bad_option_char",  rc_bad_option_char},
  {"rc_too_many_args",    rc_too_many_args},    {"rc_display_change",   rc_display_change},
  {"rc_not_a_cmd",        rc_not_a_cmd},        {"rc_app_quit",         rc_app_quit},
};

// What an index value selects.
enum OVSINDEX { OVS_IDX_NONE, OVS_IDX_NUMBER, OVS_IDX_KEY };

// A text wins over a number: a value with str set is a hash key, so "5" given as text selects a
// hash and the number 5 an array. A null pointer and an undefined value both mean that there is no
// index.
static OVSINDEX ovsIndexKind(const OVSVALUE *index)
{
  if (index == nullptr)
  {
    return OVS_IDX_NONE;
  }
  if (index->str != nullptr)
  {
    return OVS_IDX_KEY;
  }
  return (index->defined != 0) ? OVS_IDX_NUMBER : OVS_IDX_NONE;
}

// Host names are read-only; "_rc" is an ordinary variable the runner sets.
static BOOL ovsIsHostName(const char *name)
{
  return (name[0] == '_') && (strcasecmp(name, "_rc") != 0);
}

// Copies len bytes and writes no terminator itself: the extra byte relies on OvAllocMemory handing
// out zeroed memory, as do the records here for fields they leave unset.
static char *ovsDupText(const char *text, ULONG len)
{
  char *copy = (char *)OvAllocMemory((size_t)len + 1, 1);

  if (copy != nullptr)
  {
    memcpy(copy, text, len);
  }
  return copy;
}

// A stored value: a copy that is always defined.
static OVSVALUE *ovsNewStoredValue(const OVSVALUE *value)
{
  OVSVALUE *stored = (OVSVALUE *)OvAllocMemory(1, sizeof(OVSVALUE));

  if (stored == nullptr)
  {
    return nullptr;
  }
  if (ovsValCopy(stored, value) != rc_ok)
  {
    OvFreeMemory(stored);
    return nullptr;
  }
  // An undefined number becomes a defined 0, so a variable that was given an undefined value reads
  // as 0 afterwards. A text stays as copied.
  if (stored->str == nullptr)
  {
    if (stored->defined == 0)
    {
      stored->num = 0;
    }
    stored->defined = 1;
  }
  return stored;
}

static void ovsFreeValue(OVSVALUE *value)
{
  if (value != nullptr)
  {
    ovsVal2Zero(value);
    OvFreeMemory(value);
  }
}

// Declared ahead because the two free functions call each other: a variable owns an element table,
// and the elements of a hash are variables again. Hash elements have no table of their own, so the
// recursion ends there.
static void ovsFreeVar(OVSVAR *var);

static void ovsFreeElems(OVSELEMS *e)
{
  if (e == nullptr)
  {
    return;
  }
  if (e->slot != nullptr)
  {
    // Slots never assigned or removed are null, which ovsFreeValue ignores.
    for (ULONG i = 0; i < e->count; i++)
    {
      ovsFreeValue(e->slot[i]);
    }
    OvFreeMemory(e->slot);
  }
  if (e->elem != nullptr)
  {
    for (ULONG i = 0; i < e->count; i++)
    {
      ovsFreeVar(e->elem[i]);
    }
    OvFreeMemory(e->elem);
  }
  OvFreeMemory(e->bucket);
  OvFreeMemory(e);
}

static void ovsFreeVar(OVSVAR *var)
{
  if (var != nullptr)
  {
    OvFreeMemory(var->name);
    ovsFreeValue(var->value);
    ovsFreeElems(var->elements);
    OvFreeMemory(var);
  }
}

// A pointer table of at least need entries; the old entries move over.
static ULONG ovsGrowTable(void **table, ULONG *alloc, ULONG need)
{
  ULONG  room;
  void **grown;

  if (need <= *alloc)
  {
    return rc_ok;
  }
  if (need > OVS_ARRAY_LIMIT)
  {
    return rc_alloc_error;
  }
  // Room doubles from 8, so a need of 20 goes 8, 16, 32. Above half the limit the next step is the
  // limit itself, and as need was checked against that limit the loop ends.
  room = (*alloc < 8) ? 8 : *alloc;
  while (room < need)
  {
    room = (room > OVS_ARRAY_LIMIT / 2) ? OVS_ARRAY_LIMIT : room * 2;
  }
  if ((grown = (void **)OvAllocMemory(room, sizeof(void *))) == nullptr)
  {
    return rc_alloc_error;
  }
  if (*table != nullptr)
  {
    // Only the old entries are copied. The rest of the new table stays zero, which the array
    // functions read as never assigned.
    memcpy(grown, *table, (size_t)*alloc * sizeof(void *));
    OvFreeMemory(*table);
  }
  *table = grown;
  *alloc = room;
  return rc_ok;
}

static ULONG ovsGrowArray(OVSELEMS *e, ULONG need)
{
  // The table goes through a void pointer because the address of slot has another type than
  // ovsGrowTable takes. On failure the pointer is unchanged, so writing it back does no harm.
  void  *table = e->slot;
  ULONG  rc    = ovsGrowTable(&table, &e->alloc, need);

  e->slot = (OVSVALUE **)table;
  return rc;
}

// FNV-1a over the bytes of the key. The cast to BYTE keeps characters from 0x80 up from being
// sign-extended before the exclusive or.
static ULONG ovsKeyHash(const char *key, ULONG len)
{
  ULONG h = 2166136261u;

  for (ULONG i = 0; i < len; i++)
  {
    h = (h ^ (BYTE)key[i]) * 16777619u;
  }
  return h;
}

static BOOL ovsKeyIs(const OVSVAR *elem, const char *key, ULONG keylen)
{
  // The lengths are compared first, so memcmp stays inside the stored name and "ab" does not match
  // the start of "abc".
  return (strlen(elem->name) == keylen) && (memcmp(elem->name, key, keylen) == 0);
}

// Element number of the key, or -1.
static long ovsHashFind(const OVSELEMS *e, const char *key, ULONG keylen)
{
  // Before the first ovsHashReserve there is no bucket table, and buckets - 1 would wrap to a mask
  // of all ones.
  if (e->buckets == 0)
  {
    return -1;
  }
  // Linear probing: start at the bucket of the hash and step by one, wrapping through the mask,
  // which needs a power of two. Only a match or an empty bucket ends the loop, so it depends on
  // ovsHashReserve keeping free buckets. Single elements are never removed, so no gap can cut a
  // probe run short.
  for (ULONG b = ovsKeyHash(key, keylen) & (e->buckets - 1);; b = (b + 1) & (e->buckets - 1))
  {
    ULONG n = e->bucket[b];

    if (n == 0)
    {
      return -1;
    }
    if (ovsKeyIs(e->elem[n - 1], key, keylen))
    {
      return (long)(n - 1);
    }
  }
}

// Enters an element in the first free bucket of its probe run. The element must already stand in
// elem with its name, and a free bucket must exist; neither is checked here, nor is a duplicate
// key.
static void ovsHashInsert(OVSELEMS *e, ULONG number)
{
  const char *key = e->elem[number]->name;
  ULONG       len = (ULONG)strlen(key);
  ULONG       b   = ovsKeyHash(key, len) & (e->buckets - 1);

  while (e->bucket[b] != 0)
  {
    b = (b + 1) & (e->buckets - 1);
  }
  e->bucket[b] = number + 1;
}

// Keeps the key index at most half full.
static ULONG ovsHashReserve(OVSELEMS *e, ULONG need)
{
  void  *table = e->elem;
  ULONG  rc;

  if ((rc = ovsGrowTable(&table, &e->alloc, need)) != rc_ok)
  {
    return rc;
  }
  e->elem = (OVSVAR **)table;
  // With 16 buckets eight keys fit; the ninth needs 18, so the index doubles to 32.
  if (need * 2 > e->buckets)
  {
    ULONG  buckets = (e->buckets == 0) ? 16 : e->buckets;
    ULONG *bucket;

    while (need * 2 > buckets)
    {
      buckets *= 2;
    }
    if ((bucket = (ULONG *)OvAllocMemory(buckets, sizeof(ULONG))) == nullptr)
    {
      return rc_alloc_error;
    }
    // The old index is given up only once the new one exists, so a failed allocation leaves the
    // hash searchable. All elements are entered anew because their bucket depends on the mask.
    OvFreeMemory(e->bucket);
    e->bucket  = bucket;
    e->buckets = buckets;
    for (ULONG i = 0; i < e->count; i++)
    {
      ovsHashInsert(e, i);
    }
  }
  return rc_ok;
}

// The new variable has no value and is in no list yet. An attached element table is still neutral:
// it becomes an array or a hash when slot or elem is first allocated.
static OVSVAR *ovsNewVar(const char *name, BOOL withElements)
{
  OVSVAR *var = (OVSVAR *)OvAllocMemory(1, sizeof(OVSVAR));

  if (var == nullptr)
  {
    return nullptr;
  }
  if ((var->name = ovsDupText(name, (ULONG)strlen(name))) == nullptr)
  {
    OvFreeMemory(var);
    return nullptr;
  }
  if (withElements && ((var->elements = (OVSELEMS *)OvAllocMemory(1, sizeof(OVSELEMS))) == nullptr))
  {
    ovsFreeVar(var);
    return nullptr;
  }
  return var;
}

// '%' and '@' fix the list whatever the index is. With '$' the index decides, so $x, $x[1] and
// $x{'k'} are looked up among scalars, arrays and hashes and can be three unrelated variables.
static OVSVAR **ovsLevelList(OVSLEVEL *level, char sigil, OVSINDEX kind)
{
  if (sigil == '%')
  {
    return &level->hashes;
  }
  if (sigil == '@')
  {
    return &level->arrays;
  }
  switch (kind)
  {
    case OVS_IDX_KEY:    return &level->hashes;
    case OVS_IDX_NUMBER: return &level->arrays;
    default:             return &level->scalars;
  }
}

ULONG ovsInitVariablePool(OVS_HOSTVAR_FUNC provider)
{
  ENTER();
  ovsPool.host_callback = provider;
  // A further call while a level is open only exchanges the provider; the variables stay.
  if (ovsPool.local == nullptr)
  {
    RETURN(ovsAddVarPoolLevel());
  }
  RETURN(rc_ok);
}

void ovsTermVariablePool()
{
  ENTER();
  ovsPool.host_callback = nullptr;
  while (ovsPool.local != nullptr)
  {
    ovsDelVarPoolLevel();
  }
  VRETURN();
}

ULONG ovsAddVarPoolLevel()
{
  OVSLEVEL *level;

  ENTER();
  if ((level = (OVSLEVEL *)OvAllocMemory(1, sizeof(OVSLEVEL))) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  level->next   = ovsPool.local;
  ovsPool.local = level;
  RETURN(rc_ok);
}

void ovsDelVarPoolLevel()
{
  OVSLEVEL *level = ovsPool.local;

  ENTER();
  if (level != nullptr)
  {
    // The level is unhooked before its lists are freed, so ovsPool never leads to a half-freed
    // level.
    ovsPool.local = level->next;
    ovsDelVarPoolList(&level->scalars);
    ovsDelVarPoolList(&level->arrays);
    ovsDelVarPoolList(&level->hashes);
    OvFreeMemory(level);
  }
  VRETURN();
}

ULONG ovsGetVarPoolLevel()
{
  ULONG levels = 0;

  ENTER();
  for (OVSLEVEL *level = ovsPool.local; level != nullptr; level = level->next)
  {
    levels++;
  }
  RETURN(levels);
}

// Takes the address of a link, which need not be the head of a list: given the next field of a
// preceding variable it removes one from the middle, as ovsDelVariable does. An empty list is left
// alone.
void ovsDelVarPoolElem(OVSVAR **list)
{
  OVSVAR *first = *list;

  ENTER();
  if (first != nullptr)
  {
    *list = first->next;
    ovsFreeVar(first);
  }
  VRETURN();
}

void ovsDelVarPoolList(OVSVAR **list)
{
  ENTER();
  while (*list != nullptr)
  {
    ovsDelVarPoolElem(list);
  }
  VRETURN();
}

// The first match wins, so an inner variable hides outer ones of the same name. On success list is
// the one holding the variable. On failure it is still set, to the innermost level's list, where
// ovsSetVariable links a new variable; it is null only when no level is open.
BOOL ovsFindVariable(char sigil, BOOL innermost, const char *name, const OVSVALUE *index,
                     OVSVAR **var, OVSVAR ***list)
{
  OVSINDEX kind = ovsIndexKind(index);

  ENTER();
  *var  = nullptr;
  *list = (ovsPool.local != nullptr) ? ovsLevelList(ovsPool.local, sigil, kind) : nullptr;
  for (OVSLEVEL *level = ovsPool.local; level != nullptr; level = level->next)
  {
    OVSVAR **head = ovsLevelList(level, sigil, kind);

    for (OVSVAR *v = *head; v != nullptr; v = v->next)
    {
      if (strcasecmp(v->name, name) == 0)
      {
        *var  = v;
        *list = head;
        BRETURN(TRUE);
      }
    }
    if (innermost)
    {
      break;
    }
  }
  BRETURN(FALSE);
}

ULONG ovsGetArrayValue(OVSVAR *var, LLONG index, OVSVALUE *value)
{
  OVSELEMS *e = var->elements;

  ENTER();
  // The output is cleared without releasing what it held, so a caller must not pass a value that
  // still owns a text.
  memset(value, 0, sizeof(*value));
  // A table with elem set is a hash, reached for instance by '%' with a numeric index. The sign is
  // tested before the unsigned comparison.
  if ((e == nullptr) || (e->elem != nullptr) || (index < 0) || ((ULN64)index >= e->count) ||
      (e->slot[index] == nullptr))
  {
    RETURN(rc_ok);                          // no such element: undefined
  }
  RETURN(ovsValCopy(value, e->slot[index]));
}

ULONG ovsGetHashValue(OVSVAR *var, const char *key, ULONG keylen, OVSVALUE *value)
{
  OVSELEMS *e = var->elements;
  long      n;

  ENTER();
  memset(value, 0, sizeof(*value));
  if ((e == nullptr) || (e->slot != nullptr) || ((n = ovsHashFind(e, key, keylen)) < 0))
  {
    RETURN(rc_ok);
  }
  RETURN(ovsValCopy(value, e->elem[n]->value));
}

ULONG ovsSetArrayValue(OVSVAR *var, LLONG index, const OVSVALUE *value)
{
  OVSELEMS *e = var->elements;
  OVSVALUE *stored;
  ULONG     rc;

  ENTER();
  if ((e == nullptr) || (e->elem != nullptr))
  {
    RETURN(rc_syntax_error);                // a hash, not an array
  }
  // A negative index stores no value and only makes sure there is a slot: an empty array goes to a
  // count of 1 with slot 0 unassigned, a filled one stays as it is.
  if (index < 0)
  {
    if (e->count == 0)
    {
      if ((rc = ovsGrowArray(e, 1)) != rc_ok)
      {
        RETURN(rc);
      }
      e->count = 1;
    }
    RETURN(rc_ok);
  }
  // Checked before the index is narrowed to ULONG, so that the cast and the + 1 below cannot lose
  // bits or wrap.
  if ((ULN64)index >= OVS_ARRAY_LIMIT)
  {
    RETURN(rc_alloc_error);
  }
  if ((rc = ovsGrowArray(e, (ULONG)index + 1)) != rc_ok)
  {
    RETURN(rc);
  }
  // The copy is made before the old value is freed: a failed allocation keeps the old value, and
  // value may even be the element being replaced.
  if ((stored = ovsNewStoredValue(value)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  // Storing index 9 in an array of 3 sets count to 10 and leaves slots 3 to 8 null, which read as
  // undefined.
  if ((ULONG)index >= e->count)
  {
    e->count = (ULONG)index + 1;
  }
  ovsFreeValue(e->slot[index]);
  e->slot[index] = stored;
  RETURN(rc_ok);
}

ULONG ovsSetHashValue(OVSVAR *var, const char *key, ULONG keylen, const OVSVALUE *value)
{
  OVSELEMS *e = var->elements;
  OVSVALUE *stored;
  OVSVAR   *elem;
  long      n;
  ULONG     rc;

  ENTER();
  if ((e == nullptr) || (e->slot != nullptr))
  {
    RETURN(rc_syntax_error);                // an array, not a hash
  }
  if ((stored = ovsNewStoredValue(value)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  // A known key keeps its element and its place in the creation order; only the value is
  // exchanged.
  if ((n = ovsHashFind(e, key, keylen)) >= 0)
  {
    ovsFreeValue(e->elem[n]->value);
    e->elem[n]->value = stored;
    RETURN(rc_ok);
  }
  if (((rc = ovsHashReserve(e, e->count + 1)) != rc_ok) ||
      ((elem = (OVSVAR *)OvAllocMemory(1, sizeof(OVSVAR))) == nullptr))
  {
    ovsFreeValue(stored);
    RETURN(rc_alloc_error);
  }
  if ((elem->name = ovsDupText(key, keylen)) == nullptr)
  {
    OvFreeMemory(elem);
    ovsFreeValue(stored);
    RETURN(rc_alloc_error);
  }
  elem->value       = stored;
  // The order matters: ovsHashInsert reads the name through elem, so the element must be in place
  // first. count rises last, so the rebuild in ovsHashReserve above met only finished elements.
  e->elem[e->count] = elem;
  ovsHashInsert(e, e->count);
  e->count++;
  RETURN(rc_ok);
}

// The provider's value, copied into storage of our own.
static ULONG ovsGetHostValue(const char *name, LLONG index, OVSVALUE *value)
{
  OVSVALUE filled = {};
  ULONG    rc;

  if (ovsPool.host_callback == nullptr)
  {
    // Without a provider an unknown constant gives rc_error, an unknown host variable rc_failed.
    return (index == -2) ? rc_error : rc_failed;
  }
  rc = ovsPool.host_callback(name, index, &filled);
  if (rc == rc_ok)
  {
    rc = ovsValCopy(value, &filled);
  }
  // A non-zero size marks a text that was allocated for this value and is released here, also when
  // the provider or the copy failed. A text with size 0 is left alone.
  if ((filled.size != 0) && (filled.str != nullptr))
  {
    OvFreeMemory(filled.str);
  }
  return rc;
}

ULONG ovsGetVariable(char sigil, const char *name, const OVSVALUE *index, OVSVALUE *value)
{
  OVSINDEX  kind = ovsIndexKind(index);
  OVSVAR   *var;
  OVSVAR  **list;

  ENTER();
  memset(value, 0, sizeof(*value));
  if (ovsIsHostName(name))
  {
    // Names starting with _ovs are answered here and never reach the provider. _ovslevel is one
    // less than the number of open levels, so it is 0 while only the global level exists.
    if (strncasecmp(name, "_ovs", 4) == 0)
    {
      if (strcasecmp(name, "_ovslevel") != 0)
      {
        RETURN(rc_failed);
      }
      ovsValSetNum(value, (LLONG)ovsGetVarPoolLevel() - 1);
      RETURN(rc_ok);
    }
    RETURN(ovsGetHostValue(name, (kind == OVS_IDX_NONE) ? -1 : ovsValPeekNum(index), value));
  }
  if (!ovsFindVariable(sigil, FALSE, name, index, &var, &list))
  {
    RETURN(rc_failed);
  }
  switch (kind)
  {
    case OVS_IDX_KEY:
      RETURN(ovsGetHashValue(var, index->str, index->len, value));

    case OVS_IDX_NUMBER:
      RETURN(ovsGetArrayValue(var, index->num, value));

    default:
      // An array or hash read without an index gives its count. For an array that is the highest
      // index + 1, so one with only index 4 assigned gives 5.
      if (var->elements != nullptr)
      {
        ovsValSetNum(value, var->elements->count);
        RETURN(rc_ok);
      }
      RETURN(ovsValCopy(value, var->value));
  }
}

// Stores into an existing variable by the index kind.
static ULONG ovsStoreInto(OVSVAR *var, OVSINDEX kind, const OVSVALUE *index, const OVSVALUE *value)
{
  OVSVALUE *stored;

  switch (kind)
  {
    case OVS_IDX_KEY:
      return ovsSetHashValue(var, index->str, index->len, value);

    case OVS_IDX_NUMBER:
      return ovsSetArrayValue(var, index->num, value);

    default:
      if (var->elements != nullptr)
      {
        return rc_syntax_error;             // a whole array or hash takes no value
      }
      if ((stored = ovsNewStoredValue(value)) == nullptr)
      {
        return rc_alloc_error;
      }
      ovsFreeValue(var->value);
      var->value = stored;
      return rc_ok;
  }
}

ULONG ovsSetVariable(char sigil, const char *name, const OVSVALUE *index, const OVSVALUE *value)
{
  OVSINDEX  kind = ovsIndexKind(index);
  OVSVAR   *var;
  OVSVAR  **list;
  ULONG     rc;

  ENTER();
  if (ovsIsHostName(name))
  {
    RETURN(RC_READ_ONLY_OBJECT);
  }
  if (ovsFindVariable(sigil, TRUE, name, index, &var, &list))
  {
    RETURN(ovsStoreInto(var, kind, index, value));
  }
  // Only '$' creates a variable; with '@' or '%' it must already exist at the innermost level.
  if ((sigil == '@') || (sigil == '%') || (list == nullptr))
  {
    RETURN(rc_failed);
  }
  if ((var = ovsNewVar(name, kind != OVS_IDX_NONE)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  if (kind == OVS_IDX_NUMBER)
  {
    rc = ovsGrowArray(var->elements, 1);    // marks it an array even for index -1
  }
  else if (kind == OVS_IDX_KEY)
  {
    rc = ovsHashReserve(var->elements, 1);
  }
  else
  {
    rc = rc_ok;
  }
  // The variable is linked in, at the front of the list, only after its first value is stored. A
  // failure therefore leaves the pool as it was, and var can simply be freed.
  if ((rc == rc_ok) && ((rc = ovsStoreInto(var, kind, index, value)) == rc_ok))
  {
    var->next = *list;
    *list     = var;
    RETURN(rc_ok);
  }
  ovsFreeVar(var);
  RETURN(rc);
}

ULONG ovsDelVariable(char sigil, const char *name, const OVSVALUE *index)
{
  OVSINDEX  kind = ovsIndexKind(index);
  OVSVAR   *var;
  OVSVAR  **list;
  OVSELEMS *e;
  LLONG     n;

  ENTER();
  // Wider than ovsIsHostName: _rc can be set but not deleted.
  if (name[0] == '_')
  {
    RETURN(RC_READ_ONLY_OBJECT);
  }
  if (!ovsFindVariable(sigil, TRUE, name, index, &var, &list))
  {
    RETURN(rc_ok);                          // outer levels are never touched from inside
  }
  switch (kind)
  {
    case OVS_IDX_KEY:
      RETURN(rc_failed);                    // hash elements cannot be deleted

    case OVS_IDX_NUMBER:
      e = var->elements;
      n = index->num;
      if ((e == nullptr) || (e->slot == nullptr) || (n < 0))
      {
        RETURN(rc_ok);
      }
      if ((ULN64)n >= OVS_ARRAY_LIMIT)
      {
        RETURN(rc_alloc_error);
      }
      // Deleting beyond the end lengthens the array: index 9 of an array of 3 makes count 10, with
      // the new slots null.
      if ((ULONG)n >= e->count)
      {
        if (ovsGrowArray(e, (ULONG)n + 1) != rc_ok)
        {
          RETURN(rc_alloc_error);
        }
        e->count = (ULONG)n + 1;
      }
      // The slot is emptied, not closed up: higher indexes keep their values and count does not
      // shrink.
      ovsFreeValue(e->slot[n]);
      e->slot[n] = nullptr;
      RETURN(rc_ok);

    default:
      // Moves from link to link until one points at var, which ovsDelVarPoolElem can then unhook.
      // The search has just found var in this list, so the walk ends.
      while (*list != var)
      {
        list = &(*list)->next;
      }
      ovsDelVarPoolElem(list);
      RETURN(rc_ok);
  }
}

ULONG ovsGetConstant(const char *word, OVSVALUE *value)
{
  ENTER();
  memset(value, 0, sizeof(*value));
  // The language's own words come first, so a provider cannot redefine them. Case is ignored.
  for (const OVSCONSTANT &c : ovsConstants)
  {
    if (strcasecmp(c.name, word) == 0)
    {
      ovsValSetNum(value, c.value);
      RETURN(rc_ok);
    }
  }
  RETURN(ovsGetHostValue(word, -2, value));
}

void ovsDumpVarValue(const char *name, const OVSVALUE *value)
{
  ENTER();
  if (value->str != nullptr)
  {
    OvPrint(" $%-40s : '%s'\n", name, value->str);
  }
  else
  {
    char number[64];

    // A number is shown both ways: 10 prints as 0x000000000000000a = 10.
    snprintf(number, sizeof(number), "0x%16.16llx = %lld", (unsigned long long)value->num,
             (long long)value->num);
    OvPrint(" $%-40s : %s\n", name, number);
  }
  VRETURN();
}

void ovsDumpVarPoolList(OVSVAR *list, char sigil)
{
  char part[600];

  ENTER();
  for (OVSVAR *var = list; var != nullptr; var = var->next)
  {
    OVSELEMS *e = var->elements;

    if (sigil == '$')
    {
      // The value needs no null check, because a scalar enters its list only after a value was
      // stored. snprintf cuts names too long for part.
      snprintf(part, sizeof(part), "%-30s <SCALAR>", var->name);
      ovsDumpVarValue(part, var->value);
      continue;
    }
    OvPrint(" %c%-30s <%s>\n", sigil, var->name, (sigil == '@') ? "ARRAY" : "HASH");
    if (e == nullptr)
    {
      continue;
    }
    if (e->slot != nullptr)
    {
      for (ULONG i = 0; i < e->count; i++)
      {
        // Unassigned and removed slots are left out, so the listed indexes can have gaps.
        if (e->slot[i] != nullptr)
        {
          snprintf(part, sizeof(part), "%s[%u]", var->name, i);
          ovsDumpVarValue(part, e->slot[i]);
        }
      }
    }
    else if (e->elem != nullptr)
    {
      for (ULONG i = e->count; i-- > 0;)  // newest first
      {
        snprintf(part, sizeof(part), "%s{'%s'}", var->name, e->elem[i]->name);
        ovsDumpVarValue(part, e->elem[i]->value);
      }
    }
  }
  VRETURN();
}

void ovsDumpVarPool()
{
  long number = (long)ovsGetVarPoolLevel();

  ENTER();
  for (OVSLEVEL *level = ovsPool.local; level != nullptr; level = level->next)
  {
    // Counts down from the number of levels: with three open the innermost prints as 2 and the
    // global one as 0, the numbering of _ovslevel.
    OvPrint("\nVariable dump for pool level: %ld\n", --number);
    ovsDumpVarPoolList(level->scalars, '$');
    ovsDumpVarPoolList(level->arrays, '@');
    ovsDumpVarPoolList(level->hashes, '%');
  }
  VRETURN();
}
