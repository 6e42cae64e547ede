// Substitution of $-expressions and {{ ... }} expressions into command
// lines, and the display form that shows the values of a line's variables.
#include <cstdio>
#include <cstring>

#include "lib/script/substitute.h"
#include "lib/script/expr.h"
#include "lib/script/varpool.h"
#include "lib/args.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"

constexpr ULONG OVS_MESSAGE_SIZE = 142;     // what callers give for the error text
constexpr ULONG OVS_PIECE_SIZE   = 512;     // one reference of the display form

static BOOL ovsSubBlank(char c)
{
  return (c == ' ') || (c == '\t') || (c == '\n') || (c == '\r') || (c == '\f') || (c == '\v');
}

static BOOL ovsSubNameStart(char c)
{
  return ((c >= 'a') && (c <= 'z')) || ((c >= 'A') && (c <= 'Z')) || (c == '_');
}

// Appends len characters to the work buffer; FALSE when they do not fit.
static BOOL ovsSubAppend(char *work, ULONG size, ULONG *used, const char *text, size_t len)
{
  if ((size_t)*used + len + 1 > size)
  {
    return FALSE;
  }
  memcpy(work + *used, text, len);
  *used += (ULONG)len;
  work[*used] = 0;
  return TRUE;
}

ULONG ovsResolveExpressions(const char *ref, ULONG lineNr, ULONG syntaxCheck, char *text,
                            ULONG size, char *message)
{
  OVSEVAL     ctx;
  char       *work;
  ULONG       used    = 0;
  ULONG       rc      = rc_ok;
  BOOL        execute = FALSE;
  BOOL        debug;
  const char *p       = text;

  ENTER();
  if (message != nullptr)
  {
    message[0] = 0;
  }
  if ((size == 0) || ((work = (char *)OvAllocMemory(size, 1)) == nullptr))
  {
    RETURN(rc_alloc_error);
  }
  if (text[0] == 0)
  {
    OvFreeMemory(work);
    RETURN(rc_ok);
  }
  memset(&ctx, 0, sizeof(ctx));
  ctx.ref    = ref;
  ctx.origin = text;                        // ref may lie before what we can read
  ctx.line   = lineNr;
  debug      = OvaOptionYes(OVA_SEL_FIRST, OVA_OPT_DEBUG);

  for (;;)
  {
    const char *q = strpbrk(p, "${");
    const char *start;
    const char *cursor;
    const char *brace;
    const char *after;
    ULONG       len;
    BOOL        braces;
    char       *value;

    if (q == nullptr)
    {
      const char *r = p;

      if (!ovsSubAppend(work, size, &used, p, strlen(p)))
      {
        OvsExprError(&ctx, p, "Resolved string too large!\n");
        rc = rc_invalid_data;
        break;
      }
      if (debug && (*p != 0))
      {
        OvPrint("LITTERAL  '%s'\n", p);
      }
      while (ovsSubBlank(*r))
      {
        r++;
      }
      if ((*r != 0) && (*r != ';'))
      {
        execute = TRUE;
      }
      break;
    }
    if (q > p)
    {
      BOOL blanks = TRUE;

      if (!ovsSubAppend(work, size, &used, p, (size_t)(q - p)))
      {
        OvsExprError(&ctx, p, "Resolved string too large!\n");
        rc = rc_invalid_data;
        break;
      }
      if (debug)
      {
        OvPrint("LITTERAL  '%*.*s'\n", (int)(q - p), (int)(q - p), p);
      }
      for (const char *b = p; b < q; b++)
      {
        blanks = blanks && ovsSubBlank(*b);
      }
      if (!blanks || (p != text))
      {
        execute = TRUE;                     // blanks between two expressions count
      }
    }
    if (((q[0] == '$') && !ovsSubNameStart(q[1])) || ((q[0] == '{') && (q[1] != '{')))
    {
      if (!ovsSubAppend(work, size, &used, q, 1))
      {
        OvsExprError(&ctx, q, "Resolved string too large!\n");
        rc = rc_invalid_data;
        break;
      }
      if ((q[0] == '$') && (q[1] == '$'))
      {
        if (debug)
        {
          OvPrint("ESCAPED$  '%c'\n", q[1]);
        }
        p = q + 2;
      }
      else
      {
        if (debug)
        {
          OvPrint("LITTERAL  '%c'\n", q[0]);
        }
        p = q + 1;
      }
      continue;
    }

    braces = (q[0] == '{');
    start  = braces ? q + 2 : q;
    if (braces)
    {
      execute = TRUE;
    }
    cursor = start;
    if ((rc = ovsEvaluateExprFrom(ref, text, lineNr, syntaxCheck != 0, &cursor, &ctx)) != rc_ok)
    {
      break;
    }
    brace = cursor;
    if (ovsNextToken(&brace, &len) == OVT_RBRACE)
    {
      if (brace[1] != '}')
      {
        OvsExprError(&ctx, brace, "Missing 2nd bracket from '%s'\n", "}}");
        rc = rc_syntax_error;
      }
      cursor = brace + 2;
    }
    else if (braces)
    {
      OvsExprError(&ctx, brace, "Missing '%s' or missing operator\n", "}}");
      rc = rc_syntax_error;
    }
    if (rc != rc_ok)
    {
      break;
    }
    while ((cursor > start) && ovsSubBlank(cursor[-1]))
    {
      cursor--;                             // the blanks after it stay text
    }
    if ((value = ovsVal2Str(&ctx.value, 0, "d")) == nullptr)
    {
      OvsExprError(&ctx, start, "Memory allocation error\n");
      rc = rc_alloc_error;
      break;
    }
    if (!ovsSubAppend(work, size, &used, value, ctx.value.len))
    {
      OvsExprError(&ctx, start, "Resolved string too large!\n");
      rc = rc_invalid_data;
      break;
    }
    if (ctx.kind == OVS_KIND_EXPR)
    {
      execute = TRUE;
    }
    ovsVal2Zero(&ctx.value);
    after = cursor;
    p     = after;
  }
  ovsVal2Zero(&ctx.value);

  if (rc != rc_ok)
  {
    if ((message != nullptr) && (ctx.error[0] != 0))
    {
      OvCopy(message, ctx.error, OVS_MESSAGE_SIZE);
    }
  }
  else if (!syntaxCheck)
  {
    memcpy(text, work, (size_t)used + 1);
    rc = execute ? rc_pending : rc_ok;
  }
  OvFreeMemory(work);
  RETURN(rc);
}

// The value of a reference in the display form's colours, into piece.
static ULONG ovsShowValue(ULONG rc, OVSVALUE *value, char *piece, size_t size)
{
  if (rc == rc_ok)
  {
    if (value->str != nullptr)
    {
      snprintf(piece, size, "%s{='%s%s%s'}%s", ansi[14], ansi[13], value->str, ansi[14], ansi[OV_ANSI_RESET]);
    }
    else
    {
      snprintf(piece, size, "%s{=%s%lld%s}%s", ansi[14], ansi[3], (long long)value->num, ansi[14],
               ansi[OV_ANSI_RESET]);
    }
  }
  else if (rc == RC_BAD_FILENAME)
  {
    snprintf(piece, size, "%s{=[]}%s", ansi[14], ansi[OV_ANSI_RESET]);
  }
  else
  {
    snprintf(piece, size, "%s{=?}%s", ansi[14], ansi[OV_ANSI_RESET]);
  }
  return (ULONG)strlen(piece);
}

ULONG ovsResolveVariables(const char *text, char *out, ULONG size)
{
  char        piece[OVS_PIECE_SIZE];
  char        name[OVS_NAME_SIZE];
  OVSEVAL     ctx;
  OVSVALUE    index;
  OVSVALUE    value;
  const char *p    = text;
  ULONG       used = 0;
  ULONG       rc   = rc_ok;

  ENTER();
  if (size == 0)
  {
    RETURN(rc_invalid_data);
  }
  out[0] = 0;
  for (;;)
  {
    const char *q = strchr(p, '$');
    const char *r;
    size_t      len;

    if (q == nullptr)
    {
      if (!ovsSubAppend(out, size, &used, p, strlen(p)))
      {
        RETURN(rc_invalid_data);
      }
      break;
    }
    if (!ovsSubAppend(out, size, &used, p, (size_t)(q - p)))
    {
      RETURN(rc_invalid_data);
    }
    if (!ovsSubNameStart(q[1]))
    {
      if (!ovsSubAppend(out, size, &used, "$", 1))
      {
        RETURN(rc_invalid_data);
      }
      p = q + ((q[1] == '$') ? 2 : 1);
      continue;
    }

    memset(&ctx, 0, sizeof(ctx));
    ctx.ref    = text;
    ctx.origin = text;
    ctx.skip   = TRUE;                      // index expressions without effects
    ctx.comma  = TRUE;
    r  = q + 1;
    rc = ovsParseIdentifier(&ctx, &r, name, &index);
    if (rc != rc_ok)
    {
      ovsVal2Zero(&index);
      if (*r == 0)
      {
        // The index is still open at the end of the line: nothing is left
        // to continue at, so the mark ends the line.
        if (!ovsSubAppend(out, size, &used, "{=!}", 4))
        {
          RETURN(rc_invalid_data);
        }
        break;
      }
      len = (size_t)snprintf(piece, sizeof(piece), "%c{=!}", *r);
      if (!ovsSubAppend(out, size, &used, piece, len))
      {
        RETURN(rc_invalid_data);
      }
      p = r + 1;
      continue;
    }
    while ((r > q + 1) && ovsSubBlank(r[-1]))
    {
      r--;
    }
    {
      BOOL  hasIndex = (index.str != nullptr) || (index.defined != 0);
      ULONG show;

      rc  = ovsGetVariable('$', name, hasIndex ? &index : nullptr, &value);
      len = (size_t)snprintf(piece, sizeof(piece), "%.*s", (int)(r - q), q);
      if (len >= sizeof(piece))
      {
        len = sizeof(piece) - 1;
      }
      show = ovsShowValue(rc, &value, piece + len, sizeof(piece) - len);
      len += show;
      if (len >= sizeof(piece))
      {
        len = sizeof(piece) - 1;            // reference and value cut to one piece
      }
      ovsVal2Zero(&value);
      ovsVal2Zero(&index);
    }
    if (!ovsSubAppend(out, size, &used, piece, len))
    {
      RETURN(rc_invalid_data);
    }
    p = r;
  }
  RETURN(rc);
}
