// The variable pool: scalars, arrays and hashes in a stack of levels, the
// language's constants, and host variables (names starting with "_")
// through the provider the program registers.
//
// The global level is opened at start-up; each script run opens one more.
// Reads search every level from the innermost outwards, changes touch the
// innermost level only.  Scalars, arrays and hashes are three name spaces;
// names match case-insensitively, hash keys exactly.
#pragma once

#include "lib/script/ovsvalue.h"

// Host-variable provider: (name without sigil, index: -1 none, -2 constant,
// 0.. an element; value to fill) -> 0, 218 unknown, 206 wrong form.
typedef ULONG (*OVS_HOSTVAR_FUNC)(const char *name, LLONG index, OVSVALUE *value);

// Element table of an array or hash variable.  An array keeps one value
// pointer per index (NULL: never assigned, or removed), so that indexing
// costs no walk.  A hash keeps its elements in creation order with an
// open-addressed index of their keys; listings go newest first.
struct OVSVAR;
struct OVSELEMS
{
  ULONG      count;          // array: slots (highest index + 1); hash: keys
  ULONG      alloc;          // room in slot / elem
  OVSVALUE **slot;           // array values by index
  OVSVAR   **elem;           // hash elements, oldest first
  ULONG     *bucket;         // hash index: element number + 1, 0 empty
  ULONG      buckets;        // power of two, or 0
};

// A variable, or an element of a hash.
struct OVSVAR
{
  char      *name;           // owned: the variable's name, or a hash element's key
  OVSVALUE  *value;          // scalar or element value; NULL for arrays and hashes
  OVSELEMS  *elements;       // array or hash elements; NULL for scalars and elements
  OVSVAR    *next;           // next variable of the same list
};

// One pool level.
struct OVSLEVEL
{
  OVSVAR    *scalars;
  OVSVAR    *arrays;
  OVSVAR    *hashes;
  OVSLEVEL  *next;           // the level outside this one
};

struct OVSPOOL
{
  OVSLEVEL         *local;          // innermost level first
  OVS_HOSTVAR_FUNC  host_callback;
};

extern OVSPOOL ovsPool;

// Highest array index + 1 the pool will store; beyond it 208.
constexpr ULONG OVS_ARRAY_LIMIT = 0x1000000;

// Keeps the provider and opens the global level; 0 or 208.
ULONG ovsInitVariablePool(OVS_HOSTVAR_FUNC provider);
// Forgets the provider and closes all levels.
void  ovsTermVariablePool();

ULONG ovsAddVarPoolLevel();
void  ovsDelVarPoolLevel();
ULONG ovsGetVarPoolLevel();                // number of levels

// sigil '$', '@' or '%'; index NULL or undefined when none was written,
// else a text (hash key) or a number (array index).  The output is a fresh
// copy owned by the caller.
ULONG ovsGetVariable(char sigil, const char *name, const OVSVALUE *index, OVSVALUE *value);
ULONG ovsSetVariable(char sigil, const char *name, const OVSVALUE *index, const OVSVALUE *value);
ULONG ovsDelVariable(char sigil, const char *name, const OVSVALUE *index);

// The language's constants, then the provider's (index -2); 200 without one.
ULONG ovsGetConstant(const char *word, OVSVALUE *value);

// The search behind get, set and delete: the variable, and the list it
// belongs to (where a new one would be added).
BOOL  ovsFindVariable(char sigil, BOOL innermost, const char *name, const OVSVALUE *index,
                      OVSVAR **var, OVSVAR ***list);

// Element access of one array or hash variable.
ULONG ovsGetArrayValue(OVSVAR *var, LLONG index, OVSVALUE *value);
ULONG ovsGetHashValue(OVSVAR *var, const char *key, ULONG keylen, OVSVALUE *value);
ULONG ovsSetArrayValue(OVSVAR *var, LLONG index, const OVSVALUE *value);
ULONG ovsSetHashValue(OVSVAR *var, const char *key, ULONG keylen, const OVSVALUE *value);

void  ovsDelVarPoolList(OVSVAR **list);    // frees a whole list
void  ovsDelVarPoolElem(OVSVAR **list);    // frees the first record of a list

void  ovsDumpVarPool();
void  ovsDumpVarPoolList(OVSVAR *list, char sigil);
void  ovsDumpVarValue(const char *name, const OVSVALUE *value);
