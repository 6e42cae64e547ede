// The expression evaluator of the script language.
//
// Integer arithmetic runs in unsigned 64 bits and is cast back, so that
// overflow, negation of the most negative number and shifts of negative
// values wrap instead of being undefined.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "lib/script/expr.h"
#include "lib/script/builtins.h"
#include "lib/script/varpool.h"
#include "lib/args.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"

typedef ULONG (*OVSLEVELFN)(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value);

static BOOL ovsIsBlank(char c)
{
  return (c == ' ') || (c == '\t') || (c == '\n') || (c == '\r') || (c == '\f') || (c == '\v');
}

static BOOL ovsIsNameStart(char c)
{
  return isalpha((unsigned char)c) || (c == '_');
}

static BOOL ovsIsNameChar(char c)
{
  return isalnum((unsigned char)c) || (c == '_');
}

static const char *ovsSkipBlanks(const char *p)
{
  while (ovsIsBlank(*p))
  {
    p++;
  }
  return p;
}

static void ovsValClear(OVSVALUE *value)
{
  ovsVal2Zero(value);
  value->defined = 0;
}

void OvsExprError(OVSEVAL *ctx, const char *pos, const char *fmt, ...)
{
  char        message[512];
  const char *from;
  const char *lastLf = nullptr;
  ULONG       line;
  long        column;
  va_list     args;

  if ((ctx == nullptr) || (ctx->error[0] != 0))
  {
    return;
  }
  va_start(args, fmt);
  vsnprintf(message, sizeof(message), fmt, args);
  va_end(args);

  // ref may lie before the text the caller owns; only the part from origin
  // on is read.
  line = ctx->line;
  from = ((ctx->origin != nullptr) && ((uintptr_t)ctx->origin > (uintptr_t)ctx->ref)) ? ctx->origin : ctx->ref;
  for (const char *p = from; (p != nullptr) && ((uintptr_t)p < (uintptr_t)pos); p++)
  {
    if (*p == '\n')
    {
      line++;
      lastLf = p;
    }
  }
  column = (lastLf != nullptr) ? (long)(pos - lastLf)
                               : (long)((uintptr_t)pos - (uintptr_t)ctx->ref) + 1;
  snprintf(ctx->error, sizeof(ctx->error), "Line %u, ERROR near column %d: %.*s", line, (int)column,
           93, message);
  if (ctx->kind != OVS_KIND_NONE)
  {
    ctx->kind = OVS_KIND_SYNTAX;
  }
}

OVSTOKEN ovsNextToken(const char **cursor, ULONG *length)
{
  const char *p = ovsSkipBlanks(*cursor);
  OVSTOKEN    t;
  ULONG       n = 1;

  *cursor = p;
  switch (p[0])
  {
    case 0:
      t = OVT_END;
      n = 0;
      break;

    case '!':
      if ((p[1] == '=') && (p[2] == '='))   { t = OVT_NOTIDENT; n = 3; }
      else if (p[1] == '=')                 { t = OVT_NUMNE;    n = 2; }
      else                                    t = OVT_LOGNOT;
      break;

    case '&':
      if (p[1] == '&')                      { t = OVT_LOGAND;   n = 2; }
      else                                    t = OVT_BITAND;
      break;

    case '+':
      if (p[1] == '+')                      { t = OVT_INCR;     n = 2; }
      else                                    t = OVT_PLUS;
      break;

    case '-':
      if (p[1] == '-')                      { t = OVT_DECR;     n = 2; }
      else if (isalpha((unsigned char)p[1])) { t = OVT_NONE;    n = 0; }  // an option such as -v
      else                                    t = OVT_MINUS;
      break;

    case '<':
      if (p[1] == '=')                      { t = OVT_NUMLE;    n = 2; }
      else if (p[1] == '<')                 { t = OVT_SHL;      n = 2; }
      else                                    t = OVT_NUMLT;
      break;

    case '=':
      if ((p[1] == '=') && (p[2] == '='))   { t = OVT_IDENT;    n = 3; }
      else if (p[1] == '=')                 { t = OVT_NUMEQ;    n = 2; }
      else                                    t = OVT_ASSIGN;
      break;

    case '>':
      if (p[1] == '=')                      { t = OVT_NUMGE;    n = 2; }
      else if (p[1] == '>')                 { t = OVT_SHR;      n = 2; }
      else                                    t = OVT_NUMGT;
      break;

    case '|':
      if (p[1] == '|')                      { t = OVT_LOGOR;    n = 2; }
      else                                    t = OVT_BITOR;
      break;

    case '^':  t = OVT_XOR;    break;
    case '*':  t = OVT_MUL;    break;
    case '/':  t = OVT_DIV;    break;
    case '%':  t = OVT_MOD;    break;
    case '.':  t = OVT_CONCAT; break;
    case ',':  t = OVT_COMMA;  break;
    case '?':  t = OVT_QUEST;  break;
    case ':':  t = OVT_COLON;  break;
    case '(':  t = OVT_LPAREN; break;
    case ')':  t = OVT_RPAREN; break;
    case '[':  t = OVT_LBRACK; break;
    case ']':  t = OVT_RBRACK; break;
    case '{':  t = OVT_LBRACE; break;
    case '}':  t = OVT_RBRACE; break;
    case '$':  t = OVT_DOLLAR; break;
    case '@':  t = OVT_AT;     break;
    case '\'': t = OVT_SQUOTE; break;
    case '"':  t = OVT_DQUOTE; break;
    case '~':  t = OVT_TILDE;  break;

    default:
      // Letter operators are upper case and match also as the start of a
      // longer word.
      if (strncmp(p, "AND", 3) == 0)      { t = OVT_PAND;  n = 3; }
      else if (strncmp(p, "OR", 2) == 0)  { t = OVT_POR;   n = 2; }
      else if (strncmp(p, "NOT", 3) == 0) { t = OVT_PNOT;  n = 3; }
      else if (strncmp(p, "EQ", 2) == 0)  { t = OVT_STREQ; n = 2; }
      else if (strncmp(p, "NE", 2) == 0)  { t = OVT_STRNE; n = 2; }
      else if (strncmp(p, "LT", 2) == 0)  { t = OVT_STRLT; n = 2; }
      else if (strncmp(p, "GT", 2) == 0)  { t = OVT_STRGT; n = 2; }
      else if (strncmp(p, "LE", 2) == 0)  { t = OVT_STRLE; n = 2; }
      else if (strncmp(p, "GE", 2) == 0)  { t = OVT_STRGE; n = 2; }
      else if (p[0] == 'X')               { t = OVT_REPLIC; }
      else if (ovsIsNameChar(p[0]))       { t = OVT_WORD;  n = 0; }
      else                                { t = OVT_NONE;  n = 0; }
      break;
  }
  *length = n;
  return t;
}

// The token after the position, without moving; *after is past it.
static OVSTOKEN ovsPeekToken(const char *pos, const char **after)
{
  ULONG    len;
  OVSTOKEN t = ovsNextToken(&pos, &len);

  *after = pos + len;
  return t;
}

static void ovsTraceValue(const OVSVALUE *value)
{
  if (value->str != nullptr)
  {
    OvPrint(" = '%-.*s'\n", 60, value->str);
  }
  else
  {
    OvPrint(" = %lld\n", (long long)value->num);
  }
}

// name, with its index as written in messages and traces.
static void ovsRefText(const char *name, const OVSVALUE *index, char *out, size_t size)
{
  if ((index == nullptr) || ((index->str == nullptr) && (index->defined == 0)))
  {
    snprintf(out, size, "%s", name);
  }
  else if (index->str != nullptr)
  {
    snprintf(out, size, "%s{'%s'}", name, index->str);
  }
  else
  {
    snprintf(out, size, "%s[%lld]", name, (long long)index->num);
  }
}

// A trace line of a variable: the word, the reference and its value.  Kept
// out of the level functions, whose frames recursion multiplies.
static void __attribute__((noinline)) ovsTraceRef(const char *word, const char *name,
                                                  const OVSVALUE *index, const OVSVALUE *value)
{
  char refText[600];

  ovsRefText(name, index, refText, sizeof(refText));
  OvPrint("%s%s", word, refText);
  ovsTraceValue(value);
}

// ---------------------------------------------------------------- top level

ULONG ovsEvaluateExprFrom(const char *ref, const char *origin, ULONG line, BOOL skip,
                          const char **cursor, OVSEVAL *ctx)
{
  const char *start = *cursor;
  const char *end   = start;
  ULONG       rc;

  ENTER();
  ctx->ref      = ref;
  ctx->origin   = origin;
  ctx->line     = line;
  ctx->skip     = skip;
  ctx->debug    = OvaOptionYes(OVA_SEL_FIRST, OVA_OPT_DEBUG);
  ctx->pedantic = OvaOptionYes(OVA_SEL_FIRST, 'p');
  ctx->comma    = TRUE;
  ctx->depth    = 0;
  ctx->kind     = OVS_KIND_NONE;
  ctx->error[0] = 0;
  memset(&ctx->value, 0, sizeof(ctx->value));

  rc  = ovsEvalExpression(ctx, TRUE, start, &end, &ctx->value);
  end = ovsSkipBlanks(end);
  *cursor     = end;
  ctx->parsed = (ULONG)((uintptr_t)end - (uintptr_t)ref);
  if (rc != rc_ok)
  {
    ovsValClear(&ctx->value);
    if (ctx->debug)
    {
      if (ctx->kind == OVS_KIND_NONE)
      {
        OvPrint("No assignment/expression found, continue with: '%.20s'\n", end);
      }
      else if (ctx->error[0] != 0)
      {
        OvPrint("%s\n", ctx->error);
      }
      else
      {
        OvPrint("\nUnexpected error %u evaluating: '%s'\n", rc, start);
      }
    }
    else if (rc == rc_alloc_error)
    {
      OvsExprError(ctx, end, "Memory allocation error\n");
    }
  }
  if (ctx->debug && (ctx->kind != OVS_KIND_NONE))
  {
    static const char *kinds[] = {"", "Assignment", "Expression", "Syntax error"};

    OvPrint("Parsed from position %d to %d, found an : %s\n", (int)((uintptr_t)start - (uintptr_t)ref),
            (int)ctx->parsed, kinds[(ctx->kind <= OVS_KIND_SYNTAX) ? ctx->kind : OVS_KIND_SYNTAX]);
  }
  RETURN(rc);
}

ULONG ovsEvaluateExpr(const char *ref, ULONG line, BOOL skip, const char **cursor, OVSEVAL *ctx)
{
  ENTER();
  RETURN(ovsEvaluateExprFrom(ref, ref, line, skip, cursor, ctx));
}

// ----------------------------------------------------------- lazy levels

// OR, AND, || and &&: the right operand is always parsed, and evaluated
// with skip when the left one decides.
static ULONG ovsLazyLevel(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value,
                          OVSLEVELFN next, OVSTOKEN op, BOOL isOr, const char *trace)
{
  const char *p = text;
  const char *after;
  ULONG       rc;

  if ((rc = next(ctx, text, &p, value)) == rc_ok)
  {
    while (ovsPeekToken(p, &after) == op)
    {
      OVSVALUE right   = {};
      BOOL     saved   = ctx->skip;
      LLONG    left    = ovsVal2Bool(value);
      BOOL     decided = isOr ? (left != 0) : (left == 0);
      LLONG    result;

      if (decided)
      {
        ctx->skip = TRUE;
      }
      rc        = next(ctx, after, &p, &right);
      ctx->skip = saved;
      if (rc != rc_ok)
      {
        ovsValClear(&right);
        break;
      }
      if (saved || decided)
      {
        result = left;
        if (ctx->debug)
        {
          OvPrint("%s, lazy\n", trace);
        }
      }
      else
      {
        LLONG r = ovsVal2Bool(&right);

        result = isOr ? (left || r) : (left && r);
        if (ctx->debug)
        {
          OvPrint("%s\n", trace);
        }
      }
      ovsValClear(&right);
      ovsValSetNum(value, result);
    }
  }
  if (rc != rc_ok)
  {
    ovsValClear(value);
  }
  *cursor = p;
  return rc;
}

ULONG ovsEvalExpression(OVSEVAL *ctx, BOOL comma, const char *text, const char **cursor,
                        OVSVALUE *value)
{
  BOOL  saved = ctx->comma;
  ULONG rc;

  ENTER();
  if (ctx->depth >= OVS_NEST_LIMIT)
  {
    *cursor = text;
    memset(value, 0, sizeof(*value));
    OvsExprError(ctx, text, "Expression nested too deeply: '%s'", text);
    RETURN(rc_syntax_error);
  }
  ctx->depth++;
  ctx->comma = comma;
  rc = ovsLazyLevel(ctx, text, cursor, value, ovsEvalPerlLogAnd, OVT_POR, TRUE, "PERLOR");
  ctx->comma = saved;
  ctx->depth--;
  RETURN(rc);
}

ULONG ovsEvalPerlLogAnd(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value)
{
  ENTER();
  RETURN(ovsLazyLevel(ctx, text, cursor, value, ovsEvalPerlLogNot, OVT_PAND, FALSE, "PERLAND"));
}

ULONG ovsEvalPerlLogNot(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value)
{
  const char *after;
  ULONG       rc;

  ENTER();
  if (ovsPeekToken(text, &after) == OVT_PNOT)
  {
    if (ctx->depth >= OVS_NEST_LIMIT)
    {
      *cursor = text;
      memset(value, 0, sizeof(*value));
      OvsExprError(ctx, text, "Expression nested too deeply: '%s'", text);
      RETURN(rc_syntax_error);
    }
    ctx->depth++;
    rc = ovsEvalPerlLogNot(ctx, after, cursor, value);
    ctx->depth--;
    if (rc == rc_ok)
    {
      LLONG n = ovsVal2Num(value);

      if (ctx->debug)
      {
        OvPrint("PERLNOT\n");
      }
      ovsValSetNum(value, n == 0);
    }
    RETURN(rc);
  }
  RETURN(ovsEvalCommaOperator(ctx, text, cursor, value));
}

ULONG ovsEvalCommaOperator(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value)
{
  const char *p = text;
  const char *after;
  ULONG       rc;

  ENTER();
  rc = ovsEvalAssignment(ctx, text, &p, value);
  while ((rc == rc_ok) && ctx->comma && (ovsPeekToken(p, &after) == OVT_COMMA))
  {
    if (ctx->debug)
    {
      OvPrint("COMMA\n");
    }
    ovsValClear(value);
    rc = ovsEvalAssignment(ctx, after, &p, value);
  }
  *cursor = p;
  RETURN(rc);
}

// ------------------------------------------------------------ assignment

ULONG ovsEvalAssignment(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value)
{
  char        name[OVS_NAME_SIZE];
  OVSVALUE    index    = {};
  const char *p        = text;
  const char *q;
  const char *after;
  ULONG       len;
  ULONG       rc;
  char        sigil;
  BOOL        isAssign = FALSE;
  BOOL        hasIndex;

  ENTER();
  ovsNextToken(&p, &len);
  sigil = *p;
  if ((sigil == '$') || (sigil == '@') || (sigil == '%'))
  {
    // A look ahead for "name[index] =": the index is parsed without effects
    // and what it reported is forgotten, as level 5 parses it again.
    BOOL  savedSkip = ctx->skip;
    BOOL  hadError  = (ctx->error[0] != 0);
    ULONG savedKind = ctx->kind;

    q         = p + 1;
    ctx->skip = TRUE;
    rc        = ovsParseIdentifier(ctx, &q, name, &index);
    ctx->skip = savedSkip;
    isAssign  = (rc == rc_ok) && (ovsPeekToken(q, &after) == OVT_ASSIGN);
    ovsValClear(&index);
    if (!hadError)
    {
      ctx->error[0] = 0;
    }
    ctx->kind = savedKind;
  }
  if (!isAssign)
  {
    RETURN(ovsEvalNumLogOr(ctx, text, cursor, value));
  }
  if (ctx->kind == OVS_KIND_NONE)
  {
    ctx->kind = OVS_KIND_ASSIGN;
  }
  if (sigil != '$')
  {
    *cursor = p;
    OvsExprError(ctx, p, "Direct %s assignment not supported (%c%s)", (sigil == '@') ? "array" : "hash",
                 sigil, name);
    RETURN(rc_syntax_error);
  }
  q        = p + 1;
  hasIndex = FALSE;
  while (ovsIsNameChar(*q))
  {
    q++;
  }
  if ((*q == '[') || (*q == '{'))
  {
    hasIndex = TRUE;
    q        = p + 1;
    if (ovsParseIdentifier(ctx, &q, name, &index) != rc_ok)
    {
      ovsValClear(&index);
      *cursor = q;
      RETURN(rc_syntax_error);
    }
  }
  ovsPeekToken(q, &after);                  // the "=" found above
  if ((rc = ovsEvalAssignment(ctx, after, cursor, value)) != rc_ok)
  {
    ovsValClear(&index);
    RETURN(rc);
  }
  if (ctx->debug)
  {
    ovsTraceRef("ASSIGN    $", name, hasIndex ? &index : nullptr, value);
  }
  if (!ctx->skip)
  {
    rc = ovsSetVariable('$', name, hasIndex ? &index : nullptr, value);
    if (rc == RC_READ_ONLY_OBJECT)
    {
      OvsExprError(ctx, p, "Variable '%s' is read-only!", name);
    }
  }
  ovsValClear(&index);
  if (rc != rc_ok)
  {
    ovsValClear(value);
  }
  RETURN(rc);
}

ULONG ovsEvalNumLogOr(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value)
{
  ENTER();
  RETURN(ovsLazyLevel(ctx, text, cursor, value, ovsEvalNumLogAnd, OVT_LOGOR, TRUE, "LOGOR"));
}

ULONG ovsEvalNumLogAnd(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value)
{
  ENTER();
  RETURN(ovsLazyLevel(ctx, text, cursor, value, ovsEvalNumBitOr, OVT_LOGAND, FALSE, "LOGAND"));
}

// ----------------------------------------------------------- binary levels

// Combines left and right (both owned; right is freed by the caller) into
// left.  start is the level's first operand, for messages.
typedef ULONG (*OVSCOMBINE)(OVSEVAL *ctx, OVSTOKEN op, const char *start, OVSVALUE *left,
                            OVSVALUE *right);

static ULONG ovsBinaryLevel(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value,
                            OVSLEVELFN next, const OVSTOKEN *ops, OVSCOMBINE combine)
{
  const char *start = ovsSkipBlanks(text);
  const char *p     = text;
  const char *after;
  ULONG       rc;

  if ((rc = next(ctx, text, &p, value)) == rc_ok)
  {
    for (;;)
    {
      OVSTOKEN t = ovsPeekToken(p, &after);
      OVSVALUE right = {};
      BOOL     mine  = FALSE;

      for (const OVSTOKEN *o = ops; *o != OVT_END; o++)
      {
        mine = mine || (*o == t);
      }
      if (!mine)
      {
        break;
      }
      rc = next(ctx, after, &p, &right);
      if (rc == rc_ok)
      {
        rc = combine(ctx, t, start, value, &right);
      }
      ovsValClear(&right);
      if (rc != rc_ok)
      {
        break;
      }
    }
  }
  if (rc != rc_ok)
  {
    ovsValClear(value);
  }
  *cursor = p;
  return rc;
}

static void ovsTraceWord(OVSEVAL *ctx, const char *word)
{
  if (ctx->debug)
  {
    OvPrint("%s\n", word);
  }
}

static void ovsTraceCompare(OVSEVAL *ctx, const char *word, LLONG result)
{
  if (ctx->debug)
  {
    OvPrint("%s : %llu\n", word, (unsigned long long)result);
  }
}

static ULONG ovsCombineBits(OVSEVAL *ctx, OVSTOKEN op, const char *, OVSVALUE *left, OVSVALUE *right)
{
  ULN64 l = (ULN64)ovsVal2Num(left);
  ULN64 r = (ULN64)ovsVal2Num(right);
  ULN64 n;

  switch (op)
  {
    case OVT_BITOR: n = l | r; ovsTraceWord(ctx, "BITOR");  break;
    case OVT_XOR:   n = l ^ r; ovsTraceWord(ctx, "BITXOR"); break;
    default:        n = l & r; ovsTraceWord(ctx, "BITAND"); break;
  }
  ovsValSetNum(left, (LLONG)n);
  return rc_ok;
}

ULONG ovsEvalNumBitOr(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value)
{
  static const OVSTOKEN ops[] = {OVT_BITOR, OVT_END};

  ENTER();
  RETURN(ovsBinaryLevel(ctx, text, cursor, value, ovsEvalNumBitXor, ops, ovsCombineBits));
}

ULONG ovsEvalNumBitXor(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value)
{
  static const OVSTOKEN ops[] = {OVT_XOR, OVT_END};

  ENTER();
  RETURN(ovsBinaryLevel(ctx, text, cursor, value, ovsEvalNumBitAnd, ops, ovsCombineBits));
}

ULONG ovsEvalNumBitAnd(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value)
{
  static const OVSTOKEN ops[] = {OVT_BITAND, OVT_END};

  ENTER();
  RETURN(ovsBinaryLevel(ctx, text, cursor, value, ovsEvalStrCompare, ops, ovsCombineBits));
}

static ULONG ovsCombineStrCompare(OVSEVAL *ctx, OVSTOKEN op, const char *start, OVSVALUE *left,
                                  OVSVALUE *right)
{
  LLONG result;
  int   c;

  if ((ovsVal2Str(left, 0, "d") == nullptr) || (ovsVal2Str(right, 0, "d") == nullptr))
  {
    OvsExprError(ctx, start, "Memory allocation error in '%s'", start);
    return rc_alloc_error;
  }
  c = memcmp(left->str, right->str, (left->len < right->len) ? left->len : right->len);
  if (c == 0)
  {
    c = (left->len < right->len) ? -1 : (left->len > right->len) ? 1 : 0;
  }
  switch (op)
  {
    case OVT_STREQ: result = (c == 0); ovsTraceCompare(ctx, "STREQ", result); break;
    case OVT_STRNE: result = (c != 0); ovsTraceCompare(ctx, "STRNE", result); break;
    case OVT_STRLT: result = (c < 0);  ovsTraceCompare(ctx, "STRLT", result); break;
    case OVT_STRGT: result = (c > 0);  ovsTraceCompare(ctx, "STRGT", result); break;
    case OVT_STRLE: result = (c <= 0); ovsTraceCompare(ctx, "STRLE", result); break;
    default:        result = (c >= 0); ovsTraceCompare(ctx, "STRGE", result); break;
  }
  ovsValSetNum(left, result);
  return rc_ok;
}

ULONG ovsEvalStrCompare(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value)
{
  static const OVSTOKEN ops[] = {OVT_STREQ, OVT_STRNE, OVT_STRLT, OVT_STRGT, OVT_STRLE, OVT_STRGE, OVT_END};

  ENTER();
  RETURN(ovsBinaryLevel(ctx, text, cursor, value, ovsEvalTypeIdentity, ops, ovsCombineStrCompare));
}

static ULONG ovsCombineIdentity(OVSEVAL *ctx, OVSTOKEN op, const char *, OVSVALUE *left, OVSVALUE *right)
{
  BOOL same;

  if ((left->str != nullptr) && (right->str != nullptr))
  {
    same = (left->len == right->len) && (memcmp(left->str, right->str, left->len) == 0);
  }
  else if ((left->str == nullptr) && (right->str == nullptr))
  {
    same = (left->num == right->num);
  }
  else
  {
    same = FALSE;                           // a text and a number are never identical
  }
  if (op == OVT_IDENT)
  {
    ovsTraceCompare(ctx, "IDEQ", same);
    ovsValSetNum(left, same);
  }
  else
  {
    ovsTraceCompare(ctx, "IDNE", !same);
    ovsValSetNum(left, !same);
  }
  return rc_ok;
}

ULONG ovsEvalTypeIdentity(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value)
{
  static const OVSTOKEN ops[] = {OVT_IDENT, OVT_NOTIDENT, OVT_END};

  ENTER();
  RETURN(ovsBinaryLevel(ctx, text, cursor, value, ovsEvalNumCompare, ops, ovsCombineIdentity));
}

static ULONG ovsCombineNumCompare(OVSEVAL *ctx, OVSTOKEN op, const char *, OVSVALUE *left,
                                  OVSVALUE *right)
{
  LLONG l = ovsVal2Num(left);
  LLONG r = ovsVal2Num(right);
  LLONG result;

  switch (op)
  {
    case OVT_NUMLT: result = (l < r);  ovsTraceCompare(ctx, "NUMLT", result); break;
    case OVT_NUMGT: result = (l > r);  ovsTraceCompare(ctx, "NUMGT", result); break;
    case OVT_NUMEQ: result = (l == r); ovsTraceCompare(ctx, "NUMEQ", result); break;
    case OVT_NUMLE: result = (l <= r); ovsTraceCompare(ctx, "NUMLE", result); break;
    case OVT_NUMNE: result = (l != r); ovsTraceCompare(ctx, "NUMNE", result); break;
    default:        result = (l >= r); ovsTraceCompare(ctx, "NUMGE", result); break;
  }
  ovsValSetNum(left, result);
  return rc_ok;
}

ULONG ovsEvalNumCompare(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value)
{
  static const OVSTOKEN ops[] = {OVT_NUMEQ, OVT_NUMNE, OVT_NUMLT, OVT_NUMGT, OVT_NUMLE, OVT_NUMGE, OVT_END};

  ENTER();
  RETURN(ovsBinaryLevel(ctx, text, cursor, value, ovsEvalNumBitShift, ops, ovsCombineNumCompare));
}

static ULONG ovsCombineShift(OVSEVAL *ctx, OVSTOKEN op, const char *start, OVSVALUE *left,
                             OVSVALUE *right)
{
  ULN64 l     = (ULN64)ovsVal2Num(left);
  LLONG count = ovsVal2Num(right);
  ULONG dist;
  ULN64 n;

  if (count > 64)
  {
    OvsExprError(ctx, start, "Shift exceeds 64 bits '%s'", start);
    return rc_invalid_data;
  }
  dist = (ULONG)((ULN64)count & 63);
  if (op == OVT_SHL)
  {
    ovsTraceWord(ctx, "SHIFTLEFT");
    n = l << dist;
  }
  else
  {
    ovsTraceWord(ctx, "SHIFTRIGHT");
    n = ((LLONG)l < 0) ? ~(~l >> dist) : (l >> dist);
  }
  ovsValSetNum(left, (LLONG)n);
  return rc_ok;
}

ULONG ovsEvalNumBitShift(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value)
{
  static const OVSTOKEN ops[] = {OVT_SHL, OVT_SHR, OVT_END};

  ENTER();
  RETURN(ovsBinaryLevel(ctx, text, cursor, value, ovsEvalStrConcat, ops, ovsCombineShift));
}

static ULONG ovsCombineConcat(OVSEVAL *ctx, OVSTOKEN, const char *start, OVSVALUE *left, OVSVALUE *right)
{
  ovsTraceWord(ctx, "CONCAT");
  if ((ovsVal2Str(left, 0, "d") == nullptr) || (ovsVal2Str(right, 0, "d") == nullptr) ||
      (ovsValAppend(left, right->str, right->len) != rc_ok))
  {
    OvsExprError(ctx, start, "Memory allocation error in '%s'", start);
    return rc_alloc_error;
  }
  return rc_ok;
}

ULONG ovsEvalStrConcat(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value)
{
  static const OVSTOKEN ops[] = {OVT_CONCAT, OVT_END};

  ENTER();
  RETURN(ovsBinaryLevel(ctx, text, cursor, value, ovsEvalStrReplic, ops, ovsCombineConcat));
}

static ULONG ovsCombineReplic(OVSEVAL *ctx, OVSTOKEN, const char *start, OVSVALUE *left, OVSVALUE *right)
{
  LLONG  count = ovsVal2Num(right);
  ULONG  total;
  ULONG  size;
  char  *text;

  ovsTraceWord(ctx, "REPLIC");
  if (ovsVal2Str(left, 0, "d") == nullptr)
  {
    OvsExprError(ctx, start, "Memory allocation error in '%s'", start);
    return rc_alloc_error;
  }
  if ((count <= 0) || (left->len == 0))
  {
    count = 0;
  }
  else if ((ULN64)count > OVS_TEXT_MAX / left->len)
  {
    OvsExprError(ctx, start, "Memory allocation error in '%s'", start);
    return rc_alloc_error;                  // beyond any text we keep
  }
  total = (ULONG)count * left->len;
  size  = ovsTextSize(total);
  if ((text = (char *)OvAllocMemory(size, 1)) == nullptr)
  {
    OvsExprError(ctx, start, "Memory allocation error in '%s'", start);
    return rc_alloc_error;
  }
  for (ULONG i = 0; i < (ULONG)count; i++)
  {
    memcpy(text + (size_t)i * left->len, left->str, left->len);
  }
  ovsVal2Zero(left);
  left->str  = text;
  left->size = size;
  left->len  = total;
  return rc_ok;
}

ULONG ovsEvalStrReplic(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value)
{
  static const OVSTOKEN ops[] = {OVT_REPLIC, OVT_END};

  ENTER();
  RETURN(ovsBinaryLevel(ctx, text, cursor, value, ovsEvalNumPlusMin, ops, ovsCombineReplic));
}

static ULONG ovsCombinePlusMin(OVSEVAL *ctx, OVSTOKEN op, const char *, OVSVALUE *left, OVSVALUE *right)
{
  ULN64 l = (ULN64)ovsVal2Num(left);
  ULN64 r = (ULN64)ovsVal2Num(right);

  if (op == OVT_PLUS)
  {
    ovsTraceWord(ctx, "ADD");
    ovsValSetNum(left, (LLONG)(l + r));
  }
  else
  {
    ovsTraceWord(ctx, "SUBTRACT");
    ovsValSetNum(left, (LLONG)(l - r));
  }
  return rc_ok;
}

ULONG ovsEvalNumPlusMin(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value)
{
  static const OVSTOKEN ops[] = {OVT_PLUS, OVT_MINUS, OVT_END};

  ENTER();
  RETURN(ovsBinaryLevel(ctx, text, cursor, value, ovsEvalNumMulDiv, ops, ovsCombinePlusMin));
}

static ULONG ovsCombineMulDiv(OVSEVAL *ctx, OVSTOKEN op, const char *start, OVSVALUE *left,
                              OVSVALUE *right)
{
  LLONG l = ovsVal2Num(left);
  LLONG r = ovsVal2Num(right);
  LLONG n;

  if (op == OVT_MUL)
  {
    ovsTraceWord(ctx, "MULTIPLY");
    ovsValSetNum(left, (LLONG)((ULN64)l * (ULN64)r));
    return rc_ok;
  }
  ovsTraceWord(ctx, (op == OVT_DIV) ? "DIVIDE" : "MODULO");
  if (r == 0)
  {
    if (ctx->skip)
    {
      return rc_ok;                         // the left value stays
    }
    OvsExprError(ctx, start, "Divide by zero in '%s'", start);
    return rc_invalid_data;
  }
  if ((r == -1) && (l == INT64_MIN))
  {
    n = (op == OVT_DIV) ? INT64_MIN : 0;    // the one quotient that does not fit
  }
  else
  {
    n = (op == OVT_DIV) ? (l / r) : (l % r);
  }
  ovsValSetNum(left, n);
  return rc_ok;
}

ULONG ovsEvalNumMulDiv(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value)
{
  static const OVSTOKEN ops[] = {OVT_MUL, OVT_DIV, OVT_MOD, OVT_END};

  ENTER();
  RETURN(ovsBinaryLevel(ctx, text, cursor, value, ovsEvalUnaryExpr, ops, ovsCombineMulDiv));
}

// ------------------------------------------------------------------ unary

ULONG ovsEvalUnaryExpr(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value)
{
  const char *after;
  OVSTOKEN    t = ovsPeekToken(text, &after);
  ULONG       rc;
  ULN64       n;

  ENTER();
  if ((t != OVT_MINUS) && (t != OVT_PLUS) && (t != OVT_LOGNOT) && (t != OVT_TILDE))
  {
    RETURN(ovsEvalAtomicExpr(ctx, text, cursor, value));
  }
  if (ctx->depth >= OVS_NEST_LIMIT)
  {
    *cursor = text;
    memset(value, 0, sizeof(*value));
    OvsExprError(ctx, text, "Expression nested too deeply: '%s'", text);
    RETURN(rc_syntax_error);
  }
  ctx->depth++;
  rc = ovsEvalUnaryExpr(ctx, after, cursor, value);
  ctx->depth--;
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  n = (ULN64)ovsVal2Num(value);
  switch (t)
  {
    case OVT_MINUS:  ovsTraceWord(ctx, "NEGATIVE");   n = 0 - n;      break;
    case OVT_PLUS:   ovsTraceWord(ctx, "POSITIVE");                   break;
    case OVT_LOGNOT: ovsTraceWord(ctx, "LOGNOT");     n = (n == 0);   break;
    default:         ovsTraceWord(ctx, "COMPLEMENT"); n = ~n;         break;
  }
  ovsValSetNum(value, (LLONG)n);
  RETURN(rc_ok);
}

// ------------------------------------------------------------------ atoms

ULONG ovsParseIdentifier(OVSEVAL *ctx, const char **cursor, char *name, OVSVALUE *index)
{
  const char *start = *cursor;
  const char *p     = start;
  const char *q;
  ULONG       len   = 0;
  ULONG       rc;

  ENTER();
  name[0] = 0;
  if (index != nullptr)
  {
    memset(index, 0, sizeof(*index));
  }
  if (!ovsIsNameStart(*p))
  {
    RETURN(rc_failed);
  }
  while (ovsIsNameChar(*p))
  {
    if (len < OVS_NAME_SIZE - 1)
    {
      name[len++] = *p;
    }
    p++;
  }
  name[len] = 0;
  if ((index != nullptr) && ((*p == '[') || (*p == '{')))
  {
    char     close     = (*p == '[') ? ']' : '}';
    OVSTOKEN closeTok  = (*p == '[') ? OVT_RBRACK : OVT_RBRACE;
    ULONG    savedKind = ctx->kind;

    rc        = ovsEvalExpression(ctx, TRUE, p + 1, &q, index);
    ctx->kind = savedKind;                  // an index is part of its reference
    if (rc == rc_ok)
    {
      const char *after;

      if (ovsPeekToken(q, &after) != closeTok)
      {
        q = ovsSkipBlanks(q);
        OvsExprError(ctx, q, "Missing '%c' in array variable: '%s'", close, start);
        rc = rc_syntax_error;
      }
      else
      {
        q = after;
        if (close == ']')
        {
          ovsVal2Num(index);
        }
        else if (ovsVal2Str(index, 0, "d") == nullptr)
        {
          OvsExprError(ctx, q, "Memory allocation error in var '%s{}'", name);
          rc = rc_alloc_error;
        }
      }
    }
    if (rc != rc_ok)
    {
      ovsValClear(index);
      *cursor = q;
      RETURN(rc);
    }
    p = q;
  }
  *cursor = p;
  RETURN(rc_ok);
}

static void __attribute__((noinline)) ovsMissingError(OVSEVAL *ctx, const char *pos, const char *name,
                                                      const OVSVALUE *index)
{
  char refText[600];

  ovsRefText(name, index, refText, sizeof(refText));
  OvsExprError(ctx, pos, "Variable '%s' does not exist", refText);
}

// A $, @ or % reference at text (the sigil), with a pre-increment or
// decrement already taken when preOp is OVT_INCR or OVT_DECR.
static ULONG ovsEvalReference(OVSEVAL *ctx, const char *text, OVSTOKEN preOp, const char **cursor,
                              OVSVALUE *value)
{
  char        name[OVS_NAME_SIZE];
  OVSVALUE    index = {};
  OVSVALUE    next  = {};
  const char *p     = text + 1;
  const char *after;
  char        sigil = text[0];
  BOOL        hasIndex;
  OVSTOKEN    postOp;
  ULONG       rc;

  rc = ovsParseIdentifier(ctx, &p, name, &index);
  if (rc != rc_ok)
  {
    if (rc == rc_failed)
    {
      OvsExprError(ctx, text, "Invalid variable name: '%s'", text);
    }
    ovsValClear(&index);
    *cursor = p;
    return rc_syntax_error;
  }
  hasIndex = (index.str != nullptr) || (index.defined != 0);
  if (ctx->kind == OVS_KIND_NONE)
  {
    ctx->kind = OVS_KIND_EXPR;
  }
  rc = ovsGetVariable(sigil, name, hasIndex ? &index : nullptr, value);
  if (rc == RC_BAD_FILENAME)
  {
    OvsExprError(ctx, text, hasIndex ? "Variable '%s' is a scalar, not an array"
                                     : "Variable '%s' is an array, not a scalar", name);
  }
  else if (rc == rc_failed)
  {
    if (ctx->pedantic && !ctx->skip)
    {
      ovsMissingError(ctx, text, name, hasIndex ? &index : nullptr);
    }
    else
    {
      memset(value, 0, sizeof(*value));     // undefined
      rc = rc_ok;
    }
  }
  if (rc != rc_ok)
  {
    ovsValClear(&index);
    ovsValClear(value);
    *cursor = p;
    return rc;
  }
  if (ctx->debug)
  {
    char word[] = "LOADVAR   $";

    word[10] = sigil;
    ovsTraceRef(word, name, hasIndex ? &index : nullptr, value);
  }

  postOp = ovsPeekToken(p, &after);
  if ((postOp == OVT_INCR) || (postOp == OVT_DECR))
  {
    p = after;
  }
  else
  {
    postOp = OVT_END;
  }
  if ((preOp != OVT_END) || (postOp != OVT_END))
  {
    OVSTOKEN op = (preOp != OVT_END) ? preOp : postOp;

    if ((preOp != OVT_END) && (postOp != OVT_END))
    {
      OvsExprError(ctx, text, "Double incr/decr on same variable: '%s'", text);
      rc = rc_syntax_error;
    }
    else if (sigil != '$')
    {
      OvsExprError(ctx, text, "Auto incr/decr on array or hash variable: '%s'", text);
      rc = rc_syntax_error;
    }
    else
    {
      ULN64 n = (ULN64)ovsValPeekNum(value);

      ovsTraceWord(ctx, (op == OVT_INCR) ? "INCR" : "DECR");
      ovsValSetNum(&next, (LLONG)((op == OVT_INCR) ? n + 1 : n - 1));
      if (!ctx->skip)
      {
        rc = ovsSetVariable('$', name, hasIndex ? &index : nullptr, &next);
      }
      if ((rc == rc_ok) && (preOp != OVT_END))
      {
        ovsValMove(value, &next);
      }
      ctx->kind = OVS_KIND_ASSIGN;
    }
    ovsValClear(&next);
  }
  ovsValClear(&index);
  if (rc != rc_ok)
  {
    ovsValClear(value);
  }
  *cursor = p;
  return rc;
}

ULONG ovsEvalConstant(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value)
{
  const char *end;
  LLONG       n;
  BOOL        digits;
  BOOL        overflow;
  BOOL        prefixed;

  ENTER();
  ovsScanNumber(text, FALSE, &end, &n, &digits, &overflow, &prefixed);
  if (!digits)
  {
    *cursor = text;
    OvsExprError(ctx, text, "Invalid number format: '%s'", text);
    RETURN(rc_syntax_error);
  }
  *cursor = end;
  if (overflow)
  {
    OvsExprError(ctx, text, "Overflow in number: '%s'", text);
    RETURN(rc_invalid_data);
  }
  if (ctx->kind == OVS_KIND_NONE)
  {
    ctx->kind = OVS_KIND_EXPR;
  }
  if (ctx->debug)
  {
    OvPrint("LOADNUM   %lld\n", (long long)n);
  }
  ovsValSetNum(value, n);
  RETURN(rc_ok);
}

ULONG ovsEvalAtomicExpr(OVSEVAL *ctx, const char *text, const char **cursor, OVSVALUE *value)
{
  const char *p = ovsSkipBlanks(text);
  const char *q;
  const char *after;
  ULONG       rc;

  ENTER();
  memset(value, 0, sizeof(*value));
  switch (*p)
  {
    case '(':
    {
      rc = ovsEvalExpression(ctx, TRUE, p + 1, &q, value);
      if (rc == rc_ok)
      {
        if (ovsPeekToken(q, &after) != OVT_RPAREN)
        {
          OvsExprError(ctx, ovsSkipBlanks(q), "Missing ')' in expression: '%s'", p);
          rc = rc_syntax_error;
        }
        else
        {
          q = after;
        }
      }
      if (rc != rc_ok)
      {
        ovsValClear(value);
        *cursor = q;
        RETURN(rc);
      }
      if (ctx->kind == OVS_KIND_NONE)
      {
        ctx->kind = OVS_KIND_EXPR;
      }
      if (ovsPeekToken(q, &after) == OVT_QUEST)
      {
        OVSVALUE first  = {};
        OVSVALUE second = {};
        BOOL     saved  = ctx->skip;
        LLONG    truth  = ovsVal2Bool(value);

        ovsValClear(value);
        ctx->skip = saved || !truth;
        rc        = ovsEvalExpression(ctx, TRUE, after, &q, &first);
        ctx->skip = saved;
        if (rc == rc_ok)
        {
          if (ovsPeekToken(q, &after) != OVT_COLON)
          {
            OvsExprError(ctx, ovsSkipBlanks(q), "Missing ':' in ternary expr: '%s'", p);
            rc = rc_syntax_error;
          }
          else
          {
            ctx->skip = saved || truth;
            rc        = ovsEvalExpression(ctx, TRUE, after, &q, &second);
            ctx->skip = saved;
          }
        }
        if (rc == rc_ok)
        {
          ovsTraceWord(ctx, truth ? "DISCARD   top" : "DISCARD   top-1");
          ovsValMove(value, truth ? &first : &second);
        }
        ovsValClear(&first);
        ovsValClear(&second);
      }
      *cursor = q;
      RETURN(rc);
    }

    case '\'':
    case '"':
    {
      const char *end = strchr(p + 1, *p);

      if (end == nullptr)
      {
        *cursor = p;
        OvsExprError(ctx, p, "%s quoted string not terminated\n", (*p == '"') ? "Double" : "Single");
        RETURN(rc_syntax_error);
      }
      *cursor = end + 1;
      if (ovsValSetText(value, p + 1, (ULONG)(end - p - 1)) != rc_ok)
      {
        OvsExprError(ctx, p, "Memory allocation error for '%s'", p);
        RETURN(rc_alloc_error);
      }
      if (ctx->kind == OVS_KIND_NONE)
      {
        ctx->kind = OVS_KIND_EXPR;
      }
      if (ctx->debug)
      {
        OvPrint("LOADSTR   '%s'\n", value->str);
      }
      RETURN(rc_ok);
    }

    case '$':
    case '@':
    case '%':
      RETURN(ovsEvalReference(ctx, p, OVT_END, cursor, value));

    default:
      break;
  }
  if (isdigit((unsigned char)*p))
  {
    RETURN(ovsEvalConstant(ctx, p, cursor, value));
  }
  if (((p[0] == '+') && (p[1] == '+')) || ((p[0] == '-') && (p[1] == '-')))
  {
    OVSTOKEN op = (p[0] == '+') ? OVT_INCR : OVT_DECR;
    char     sigil;

    q     = ovsSkipBlanks(p + 2);
    sigil = *q;
    if ((sigil != '$') && (sigil != '@') && (sigil != '%'))
    {
      *cursor = q;
      OvsExprError(ctx, p, "Variable expected for auto incr/decr: '%s'", p);
      RETURN(rc_syntax_error);
    }
    RETURN(ovsEvalReference(ctx, q, op, cursor, value));
  }

  // A word: a constant, else a built-in function.
  {
    char  word[OVS_NAME_SIZE];
    ULONG len = 0;

    for (q = p; ovsIsNameChar(*q); q++)
    {
      if (len < OVS_NAME_SIZE - 1)
      {
        word[len++] = *q;
      }
    }
    word[len] = 0;
    if ((len != 0) && (ovsGetConstant(word, value) == rc_ok))
    {
      LLONG n = ovsVal2Num(value);

      if (ctx->kind == OVS_KIND_NONE)
      {
        ctx->kind = OVS_KIND_EXPR;
      }
      if (ctx->debug)
      {
        OvPrint("CONSTANT  %lld\n", (long long)n);
      }
      *cursor = q;
      RETURN(rc_ok);
    }
    ovsValClear(value);
    RETURN(ovsEvalBuiltinFunction(ctx, p, cursor, value));
  }
}
