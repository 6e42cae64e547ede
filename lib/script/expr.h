// The expression evaluator: recursive descent with one function per
// precedence level, parsing and computing in one pass.  With the context's
// skip flag everything is parsed and computed but nothing with an effect
// outside the value happens; that serves the syntax check and the operand a
// lazy operator does not need.
#pragma once

#include "lib/script/ovsvalue.h"

constexpr ULONG OVS_ERROR_SIZE = 160;   // "Line %u, ERROR near column %d: " and 93 characters
constexpr ULONG OVS_NAME_SIZE  = 128;   // 127 characters of a name or word are kept

// What an evaluation found.
enum : ULONG
{
  OVS_KIND_NONE   = 0,
  OVS_KIND_ASSIGN = 1,
  OVS_KIND_EXPR   = 2,
  OVS_KIND_SYNTAX = 3,
};

// Context of one top-level evaluation; nested parts of it share it.
struct OVSEVAL
{
  const char *ref;                  // error positions count from here
  ULONG       line;                 // line number of ref
  BOOL        skip;                 // evaluate without effects
  BOOL        debug;                // one trace word per operation (-debug)
  OVSVALUE    value;                // the result, freed by the caller
  ULONG       kind;                 // OVS_KIND_...
  ULONG       parsed;               // characters from ref to where evaluation stopped
  char        error[OVS_ERROR_SIZE];// the first error message
  BOOL        pedantic;             // -p: reading an unknown variable is an error
  BOOL        comma;                // the comma operator is allowed at this depth
  const char *origin;               // line feeds are counted from here (not before it)
  ULONG       depth;                // nesting of sub-expressions and prefix operators
};

// Deeper nesting is refused, so that a hostile line cannot exhaust the stack.
constexpr ULONG OVS_NEST_LIMIT = 200;

// Operator tokens.
enum OVSTOKEN
{
  OVT_END,                          // end of the text
  OVT_NONE,                         // a character that is no operator
  OVT_WORD,                         // a letter, digit or "_" that starts no operator
  OVT_NOTIDENT, OVT_NUMNE, OVT_LOGNOT,
  OVT_LOGAND, OVT_BITAND,
  OVT_INCR, OVT_PLUS, OVT_DECR, OVT_MINUS,
  OVT_NUMLE, OVT_SHL, OVT_NUMLT,
  OVT_IDENT, OVT_NUMEQ, OVT_ASSIGN,
  OVT_NUMGE, OVT_SHR, OVT_NUMGT,
  OVT_PAND, OVT_POR, OVT_PNOT,
  OVT_STREQ, OVT_STRNE, OVT_STRLT, OVT_STRGT, OVT_STRLE, OVT_STRGE,
  OVT_REPLIC,
  OVT_LOGOR, OVT_BITOR,
  OVT_XOR, OVT_MUL, OVT_DIV, OVT_MOD, OVT_CONCAT, OVT_COMMA, OVT_QUEST, OVT_COLON,
  OVT_LPAREN, OVT_RPAREN, OVT_LBRACK, OVT_RBRACK, OVT_LBRACE, OVT_RBRACE,
  OVT_DOLLAR, OVT_AT, OVT_SQUOTE, OVT_DQUOTE, OVT_TILDE,
};

// Evaluates one expression (commas allowed) from *cursor; *cursor ends after
// it and its trailing white space.  The result is in ctx->value.
ULONG ovsEvaluateExpr(const char *ref, ULONG line, BOOL skip, const char **cursor, OVSEVAL *ctx);

// The same, for a ref that may lie before readable memory: line feeds are
// only looked for from origin on (origin is where the text really starts).
ULONG ovsEvaluateExprFrom(const char *ref, const char *origin, ULONG line, BOOL skip,
                          const char **cursor, OVSEVAL *ctx);

// The lowest level, also for parentheses, indexes, branches and arguments.
ULONG ovsEvalExpression(OVSEVAL *ctx, BOOL comma, const char *text, const char **cursor,
                        OVSVALUE *value);

// The levels, lowest precedence first.
ULONG ovsEvalPerlLogAnd(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value);
ULONG ovsEvalPerlLogNot(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value);
ULONG ovsEvalCommaOperator(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value);
ULONG ovsEvalAssignment(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value);
ULONG ovsEvalNumLogOr(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value);
ULONG ovsEvalNumLogAnd(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value);
ULONG ovsEvalNumBitOr(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value);
ULONG ovsEvalNumBitXor(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value);
ULONG ovsEvalNumBitAnd(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value);
ULONG ovsEvalStrCompare(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value);
ULONG ovsEvalTypeIdentity(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value);
ULONG ovsEvalNumCompare(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value);
ULONG ovsEvalNumBitShift(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value);
ULONG ovsEvalStrConcat(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value);
ULONG ovsEvalStrReplic(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value);
ULONG ovsEvalNumPlusMin(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value);
ULONG ovsEvalNumMulDiv(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value);
ULONG ovsEvalUnaryExpr(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value);
ULONG ovsEvalAtomicExpr(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value);
ULONG ovsEvalConstant(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value);

// Skips white space (*cursor moves), then tells the token there and its length.
OVSTOKEN ovsNextToken(const char **cursor, ULONG *length);

// A name (letter or "_", then letters, digits, "_") at *cursor into name
// (OVS_NAME_SIZE), and, with index not NULL, an optional [number] or {key}
// right after it.  0; 218 when no name starts there; else the index's error
// (reported), with *cursor where the parse stopped.
ULONG ovsParseIdentifier(OVSEVAL *ctx, const char **cursor, char *name, OVSVALUE *index);

// Records the first error of an evaluation with its line and column.
void  OvsExprError(OVSEVAL *ctx, const char *pos, const char *fmt, ...) __attribute__((format(gnu_printf, 3, 4)));
