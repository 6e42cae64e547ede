// Statements of the native script language: each logical line is
// classified by its first word, the lines become a tree of statement lists
// (checked for structure and expression syntax before anything runs), and
// the tree is executed with host command lines going to the executor.
#pragma once

#include "lib/script/runner.h"

// Statement tokens; the number is the order of their 13-character names.
enum : ULONG
{
  OVS_TK_COMMAND = 0,
  OVS_TK_PRAGMA,
  OVS_TK_IF,
  OVS_TK_ELSEIF,
  OVS_TK_ELSE,
  OVS_TK_ENDIF,
  OVS_TK_WHILE,
  OVS_TK_ENDWHILE,
  OVS_TK_DO,
  OVS_TK_UNTIL,
  OVS_TK_LOOP,
  OVS_TK_EXITWHEN,
  OVS_TK_ENDLOOP,
  OVS_TK_FOR,
  OVS_TK_ENDFOR,
  OVS_TK_BREAK,
  OVS_TK_CONTINUE,
  OVS_TK_PRINT,
  OVS_TK_RETURN,
  OVS_TK_EOS,
  OVS_TK_COUNT
};

constexpr ULONG OVS_TOKEN_NAME_SIZE = 14;      // 13 characters and the terminator

// Statement structures may nest this deep; a deeper script is refused, so
// that parsing and running it cannot exhaust the stack.
constexpr ULONG OVS_STMT_NEST_LIMIT = 256;

// One statement.  For IF the true and false lists take the places of
// expr2 and expr3 (an ELSEIF becomes a nested IF as the false list).
struct OVSSTMT
{
  ULONG     type;             // OVS_TK_...
  char     *expr1;            // owned expression texts, used per type
  union { char *expr2; OVSSTMT *trueList;  };
  union { char *expr3; OVSSTMT *falseList; };
  char     *label;            // owned loop label, or NULL
  OVSSTMT  *body;             // the statements inside a loop
  OVSLINE  *line;             // where the statement starts
  OVSSTMT  *next;             // next statement of the same list
};

// What the step dialog shows.
extern char sStatementType[64];
extern char sLineNumber[32];

// Classifies a line; the second word is handed out (allocated) when word
// is not NULL, *rest points into the line where the statement's text goes on.
ULONG ovsGetLineToken(const OVSLINE *line, char **word, const char **rest);

// Parses statements from *line until a list-ending token, appending to
// *list; *line is left at the line that ended it, *ending gets its token
// and, with label not NULL, *label an ENDWHILE/ENDLOOP/ENDFOR label.
ULONG ovsParseStl(OVSRUN *run, OVSLINE **line, ULONG *ending, char **label, OVSSTMT **list);

// The branches of one IF, from the line after its condition.
ULONG ovsParseIfStmt(OVSRUN *run, OVSLINE **line, OVSSTMT *stmt);

// Checks one expression at *cursor (syntax only) ended by term (0: the end
// of the line or a comment) and stores its text in *text.
ULONG ovsGetExpr(OVSRUN *run, const OVSLINE *line, char term, const char **cursor, char **text);

// Runs a list; bit OVS_RC_RETURN is set when a RETURN ended it.
ULONG ovsRunStl(OVSRUN *run, OVSSTMT *list);

// One COMMAND or PRAGMA statement.
ULONG ovsRunCommand(OVSRUN *run, OVSSTMT *stmt);

// Evaluates a statement's expression with effects; the outputs (each
// optional) get its truth, number and text (the text is the caller's to
// free with OvFreeMemory).  A failure leaves its message in run->error and
// marks the run failed (run may be NULL).
ULONG ovsRunExpr(OVSRUN *run, const OVSLINE *line, const char *expr, const char *step, BOOL *truth,
                 LLONG *number, char **text);

// The token's 13-character name into buffer (OVS_TOKEN_NAME_SIZE bytes).
char *ovsToken2String(ULONG token, char *buffer);

// Frees the list with everything it holds and empties the head.
void  ovsFreeListTree(OVSSTMT **list);

// The text after a pragma word's first blank and any further blanks.
const char *ovsPragmaParam(const char *line);
