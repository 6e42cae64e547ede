// Statements of the script language: line classification, the parser
// that builds statement lists, and their execution.
#include <cctype>
#include <cstring>
#include <strings.h>

#include "lib/script/statements.h"
#include "lib/script/expr.h"
#include "lib/script/substitute.h"
#include "lib/abort.h"
#include "lib/keys.h"                        // ovSigintCount
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"

char sStatementType[64] = "";
char sLineNumber[32]    = "";

constexpr ULONG OVS_DISPLAY_SIZE = 1024;

static const char *const ovsTokenNames[OVS_TK_COUNT] =
{
  "COMMAND      ", "PRAGMA       ", "IF           ", "ELSEIF       ", "ELSE         ",
  "ENDIF        ", "WHILE        ", "ENDWHILE     ", "DO           ", "UNTIL        ",
  "LOOP         ", "EXIT-WHEN    ", "ENDLOOP      ", "FOR          ", "ENDFOR       ",
  "BREAK        ", "CONTINUE     ", "PRINT        ", "RETURN       ", "END-OF-SCRIPT",
};

struct OVSKEYWORD
{
  const char *word;
  ULONG       token;
};

static const OVSKEYWORD ovsKeywords[] =
{
  {"if", OVS_TK_IF},           {"elseif", OVS_TK_ELSEIF},     {"elsif", OVS_TK_ELSEIF},
  {"elif", OVS_TK_ELSEIF},     {"else", OVS_TK_ELSE},         {"endif", OVS_TK_ENDIF},
  {"while", OVS_TK_WHILE},     {"endwhile", OVS_TK_ENDWHILE}, {"do", OVS_TK_DO},
  {"until", OVS_TK_UNTIL},     {"loop", OVS_TK_LOOP},         {"exit", OVS_TK_EXITWHEN},
  {"endloop", OVS_TK_ENDLOOP}, {"for", OVS_TK_FOR},           {"endfor", OVS_TK_ENDFOR},
  {"break", OVS_TK_BREAK},     {"continue", OVS_TK_CONTINUE}, {"end", OVS_TK_EOS},
  {"print", OVS_TK_PRINT},     {"return", OVS_TK_RETURN},
};

// Nesting of statement lists being parsed, against OVS_STMT_NEST_LIMIT.
static ULONG ovsParseDepth = 0;

static BOOL ovsIsWhite(char c)
{
  return (c == ' ') || (c == '\t');
}

static const char *ovsSkipWhite(const char *p)
{
  while (ovsIsWhite(*p))
  {
    p++;
  }
  return p;
}

static const char *ovsWordEnd(const char *p)
{
  while ((*p != 0) && !ovsIsWhite(*p))
  {
    p++;
  }
  return p;
}

static char *ovsDupText(const char *text, size_t len)
{
  char *copy = (char *)OvAllocMemory(len + 1, 1);

  if (copy != nullptr)
  {
    memcpy(copy, text, len);
  }
  return copy;
}

char *ovsToken2String(ULONG token, char *buffer)
{
  if (token < OVS_TK_COUNT)
  {
    strcpy(buffer, ovsTokenNames[token]);
  }
  return buffer;
}

// A keyword is the whole first word, or the part before a ';' in it: a
// command such as "format" or "endian" must stay a command.
static BOOL ovsKeywordIs(const char *first, const char *end, const char *word)
{
  size_t n = strlen(word);

  return (strncasecmp(first, word, n) == 0) && ((first + n == end) || (first[n] == ';'));
}

ULONG ovsGetLineToken(const OVSLINE *line, char **word, const char **rest)
{
  const char *first;
  const char *firstEnd;
  const char *second;
  const char *secondEnd;
  const char *after;
  ULONG       token = OVS_TK_COMMAND;
  const char *label = nullptr;
  size_t      labelLen = 0;

  if (word != nullptr)
  {
    *word = nullptr;
  }
  if ((line == nullptr) || (line->text == nullptr))
  {
    *rest = "";
    return OVS_TK_EOS;
  }
  first     = ovsSkipWhite(line->text);
  firstEnd  = ovsWordEnd(first);
  second    = ovsSkipWhite(firstEnd);
  secondEnd = ovsWordEnd(second);
  after     = second;                            // the rest for most keywords
  if (second != secondEnd)
  {
    label    = second;
    labelLen = (size_t)(secondEnd - second);
  }

  if ((first[0] == ';') && (first[1] == ';'))
  {
    token = OVS_TK_PRAGMA;
  }
  else
  {
    const char *paren = (const char *)memchr(first, '(', (size_t)(firstEnd - first));

    for (const OVSKEYWORD &k : ovsKeywords)
    {
      if (ovsKeywordIs(first, firstEnd, k.word))
      {
        token = k.token;
        break;
      }
      // "print(1, 2)" and "while(" are statements as with a blank before the
      // "(": the shell must never get them.
      if ((paren != nullptr) && ovsKeywordIs(first, paren, k.word))
      {
        token     = k.token;
        firstEnd  = paren;
        second    = paren;
        secondEnd = ovsWordEnd(second);
        after     = second;
        label     = second;
        labelLen  = (size_t)(secondEnd - second);
        break;
      }
    }
  }
  switch (token)
  {
    case OVS_TK_EXITWHEN:
    {
      const char *when = second;

      if ((labelLen == 4) && (strncasecmp(second, "when", 4) == 0))
      {
        label = nullptr;
      }
      else
      {
        when = ovsSkipWhite(secondEnd);
      }
      if (strncasecmp(when, "when", 4) == 0)
      {
        after = ovsSkipWhite(when + 4);
      }
      else
      {
        token = OVS_TK_COMMAND;                  // a plain EXIT is a host command
      }
      break;
    }

    case OVS_TK_ENDWHILE:
    case OVS_TK_ENDLOOP:
    case OVS_TK_ENDFOR:
    case OVS_TK_BREAK:
      after = ovsSkipWhite(secondEnd);
      break;

    default:
      break;
  }
  if ((word != nullptr) && (label != nullptr) && (token != OVS_TK_COMMAND))
  {
    *word = ovsDupText(label, labelLen);
  }
  *rest = after;
  return token;
}

void ovsFreeListTree(OVSSTMT **list)
{
  while (*list != nullptr)
  {
    OVSSTMT *stmt = *list;

    *list = stmt->next;
    OvFreeMemory(stmt->expr1);
    if (stmt->type == OVS_TK_IF)
    {
      ovsFreeListTree(&stmt->trueList);
      ovsFreeListTree(&stmt->falseList);
    }
    else
    {
      OvFreeMemory(stmt->expr2);
      OvFreeMemory(stmt->expr3);
    }
    OvFreeMemory(stmt->label);
    ovsFreeListTree(&stmt->body);
    OvFreeMemory(stmt);
  }
}

ULONG ovsGetExpr(OVSRUN *run, const OVSLINE *line, char term, const char **cursor, char **text)
{
  const char *start = ovsSkipWhite(*cursor);
  const char *q     = start;
  OVSEVAL     ctx;
  ULONG       rc;

  ENTER();
  rc = ovsEvaluateExpr(line->text, line->nr, TRUE, &q, &ctx);
  ovsVal2Zero(&ctx.value);
  if ((rc != rc_ok) && (rc != rc_alloc_error))
  {
    rc = rc_syntax_error;                        // whatever the evaluator found, the script is wrong
  }
  if (rc == rc_ok)
  {
    if (term == 0)
    {
      if ((*q != 0) && (*q != ';'))
      {
        OvsExprError(&ctx, q, "Missing operator, or garbage in: '%s'", start);
        rc = rc_syntax_error;
      }
    }
    else if (*q == term)
    {
      q++;
    }
    else
    {
      OvsExprError(&ctx, q, "Missing '%c' in: '%s'", term, start);
      rc = rc_syntax_error;
    }
  }
  if (ctx.error[0] != 0)
  {
    OvCopy(run->error, ctx.error, (int)sizeof(run->error));
  }
  else if (rc != rc_ok)
  {
    OvsScriptError(run, line->nr, "Invalid expression: '%s'", start);
  }
  if (rc == rc_ok)
  {
    if ((*text = ovsDupText(start, (size_t)(q - start))) == nullptr)
    {
      rc = rc_alloc_error;
    }
    *cursor = q;
  }
  RETURN(rc);
}

static ULONG ovsMissing(OVSRUN *run, const OVSLINE *at, ULONG expected, const OVSSTMT *opener)
{
  char want[OVS_TOKEN_NAME_SIZE];
  char open[OVS_TOKEN_NAME_SIZE];

  OvsScriptError(run, (at != nullptr) ? at->nr : opener->line->nr, "Missing '%s' for '%s' on line %u",
                 ovsToken2String(expected, want), ovsToken2String(opener->type, open),
                 opener->line->nr);
  return rc_syntax_error;
}

static OVSLINE *ovsNextLine(OVSLINE *line)
{
  return (line != nullptr) ? line->next : nullptr;
}

// A loop body up to its ending line, which must carry the expected token;
// *line is left after it.
static ULONG ovsParseBody(OVSRUN *run, OVSLINE **line, OVSSTMT *stmt, ULONG expected, BOOL labelled)
{
  ULONG ending = OVS_TK_EOS;
  ULONG rc;

  rc = ovsParseStl(run, line, &ending, labelled ? &stmt->label : nullptr, &stmt->body);
  if ((rc == rc_ok) && (ending != expected))
  {
    rc = ovsMissing(run, *line, expected, stmt);
  }
  return rc;
}

ULONG ovsParseIfStmt(OVSRUN *run, OVSLINE **line, OVSSTMT *stmt)
{
  OVSSTMT *current = stmt;
  ULONG    ending  = OVS_TK_EOS;
  ULONG    chain   = 0;                         // ELSEIFs: they nest at run time, so they count
  ULONG    rc;

  ENTER();
  for (;;)
  {
    if ((rc = ovsParseStl(run, line, &ending, nullptr, &current->trueList)) != rc_ok)
    {
      break;
    }
    if (ending == OVS_TK_ENDIF)
    {
      *line = ovsNextLine(*line);
      break;
    }
    if (ending == OVS_TK_ELSE)
    {
      *line = ovsNextLine(*line);
      if ((rc = ovsParseStl(run, line, &ending, nullptr, &current->falseList)) != rc_ok)
      {
        break;
      }
      if (ending != OVS_TK_ENDIF)
      {
        rc = ovsMissing(run, *line, OVS_TK_ENDIF, current);
        break;
      }
      *line = ovsNextLine(*line);
      break;
    }
    if (ending == OVS_TK_ELSEIF)
    {
      OVSSTMT    *elseif;
      const char *rest;

      chain++;
      if (++ovsParseDepth > OVS_STMT_NEST_LIMIT)
      {
        OvsScriptError(run, (*line)->nr, "Statements nested deeper than %u levels", OVS_STMT_NEST_LIMIT);
        rc = rc_syntax_error;
        break;
      }
      if ((elseif = (OVSSTMT *)OvAllocMemory(1, sizeof(OVSSTMT))) == nullptr)
      {
        rc = rc_alloc_error;
        break;
      }
      elseif->type       = OVS_TK_IF;
      elseif->line       = *line;
      current->falseList = elseif;
      (void)ovsGetLineToken(*line, nullptr, &rest);
      if ((rc = ovsGetExpr(run, *line, 0, &rest, &elseif->expr1)) != rc_ok)
      {
        break;
      }
      *line   = ovsNextLine(*line);
      current = elseif;
      continue;
    }
    rc = ovsMissing(run, *line, OVS_TK_ENDIF, current);
    break;
  }
  ovsParseDepth -= chain;
  RETURN(rc);
}

ULONG ovsParseStl(OVSRUN *run, OVSLINE **line, ULONG *ending, char **label, OVSSTMT **list)
{
  OVSSTMT **tail = list;
  ULONG     rc   = rc_ok;

  ENTER();
  *ending = OVS_TK_EOS;
  if (label != nullptr)
  {
    *label = nullptr;
  }
  while (*tail != nullptr)
  {
    tail = &(*tail)->next;
  }
  if (++ovsParseDepth > OVS_STMT_NEST_LIMIT)
  {
    OvsScriptError(run, (*line != nullptr) ? (*line)->nr : 0, "Statements nested deeper than %u levels",
                   OVS_STMT_NEST_LIMIT);
    ovsParseDepth--;
    RETURN(rc_syntax_error);
  }
  while ((rc == rc_ok) && (*line != nullptr) && ((*line)->text != nullptr))
  {
    char       *word = nullptr;
    const char *rest;
    ULONG       token = ovsGetLineToken(*line, &word, &rest);
    OVSSTMT    *stmt;

    switch (token)
    {
      case OVS_TK_ELSEIF: case OVS_TK_ELSE:  case OVS_TK_ENDIF: case OVS_TK_ENDWHILE:
      case OVS_TK_UNTIL:  case OVS_TK_ENDLOOP: case OVS_TK_ENDFOR: case OVS_TK_EOS:
        *ending = token;
        if ((label != nullptr) &&
            ((token == OVS_TK_ENDWHILE) || (token == OVS_TK_ENDLOOP) || (token == OVS_TK_ENDFOR)))
        {
          *label = word;
          word   = nullptr;
        }
        OvFreeMemory(word);
        ovsParseDepth--;
        RETURN(rc_ok);

      default:
        break;
    }
    if ((stmt = (OVSSTMT *)OvAllocMemory(1, sizeof(OVSSTMT))) == nullptr)
    {
      OvFreeMemory(word);
      rc = rc_alloc_error;
      break;
    }
    stmt->type = token;
    stmt->line = *line;
    *tail      = stmt;
    tail       = &stmt->next;

    switch (token)
    {
      case OVS_TK_IF:
        if ((rc = ovsGetExpr(run, *line, 0, &rest, &stmt->expr1)) == rc_ok)
        {
          *line = (*line)->next;
          rc    = ovsParseIfStmt(run, line, stmt);
        }
        break;

      case OVS_TK_WHILE:
        if ((rc = ovsGetExpr(run, *line, 0, &rest, &stmt->expr2)) == rc_ok)
        {
          *line = (*line)->next;
          if ((rc = ovsParseBody(run, line, stmt, OVS_TK_ENDWHILE, TRUE)) == rc_ok)
          {
            *line = (*line)->next;
          }
        }
        break;

      case OVS_TK_DO:
        stmt->label = word;
        word        = nullptr;
        *line       = (*line)->next;
        if ((rc = ovsParseBody(run, line, stmt, OVS_TK_UNTIL, FALSE)) == rc_ok)
        {
          const char *cond;

          (void)ovsGetLineToken(*line, nullptr, &cond);
          if ((rc = ovsGetExpr(run, *line, 0, &cond, &stmt->expr2)) == rc_ok)
          {
            *line = (*line)->next;
          }
        }
        break;

      case OVS_TK_LOOP:
        *line = (*line)->next;
        if ((rc = ovsParseBody(run, line, stmt, OVS_TK_ENDLOOP, TRUE)) == rc_ok)
        {
          *line = (*line)->next;
        }
        break;

      case OVS_TK_EXITWHEN:
        stmt->label = word;
        word        = nullptr;
        if ((rc = ovsGetExpr(run, *line, 0, &rest, &stmt->expr2)) == rc_ok)
        {
          *line = (*line)->next;
        }
        break;

      case OVS_TK_FOR:
      {
        BOOL paren = (*rest == '(');

        if (paren)
        {
          rest++;
        }
        if (((rc = ovsGetExpr(run, *line, ';', &rest, &stmt->expr1)) == rc_ok) &&
            ((rc = ovsGetExpr(run, *line, ';', &rest, &stmt->expr2)) == rc_ok) &&
            ((rc = ovsGetExpr(run, *line, paren ? ')' : 0, &rest, &stmt->expr3)) == rc_ok))
        {
          *line = (*line)->next;
          if ((rc = ovsParseBody(run, line, stmt, OVS_TK_ENDFOR, TRUE)) == rc_ok)
          {
            *line = (*line)->next;
          }
        }
        break;
      }

      case OVS_TK_BREAK:
        stmt->label = word;
        word        = nullptr;
        *line       = (*line)->next;
        break;

      case OVS_TK_PRINT:
      case OVS_TK_RETURN:
        if ((*rest != 0) && (*rest != ';'))
        {
          rc = ovsGetExpr(run, *line, 0, &rest, &stmt->expr1);
        }
        else
        {
          const char *dflt = (token == OVS_TK_PRINT) ? "''" : "$_rc";
          if ((stmt->expr1 = ovsDupText(dflt, strlen(dflt))) == nullptr)
          {
            rc = rc_alloc_error;
          }
        }
        if (rc == rc_ok)
        {
          *line = (*line)->next;
        }
        break;

      default:                                   // COMMAND, PRAGMA, CONTINUE
        *line = (*line)->next;
        break;
    }
    OvFreeMemory(word);
  }
  ovsParseDepth--;
  RETURN(rc);
}

// ----------------------------------------------------------------- running

// Shows a statement's line before it runs: 0 run it, 1 skip it (declined
// in single-step mode), 225 abort.
static ULONG __attribute__((noinline)) ovsShowStep(const OVSLINE *line, const char *text, const char *step)
{
  char        display[OVS_DISPLAY_SIZE];
  const char *p = ovsSkipWhite(text);

  if ((*p == 0) || (*p == ';'))
  {
    return 0;
  }
  display[0] = 0;
  (void)ovsResolveVariables(text, display, sizeof(display));
  if (bVerbose)
  {
    if (step == nullptr)
    {
      OvPrint("%sLine%4u : %s%s\n", ansi[0], line->nr, ansi[OV_ANSI_RESET], display);
    }
    else
    {
      OvPrint("%s%4.4s%4u : %s%s\n", ansi[0], step, line->nr, ansi[OV_ANSI_RESET], display);
    }
    OvStripAnsiCodes(display);
  }
  if (bSingleStep)
  {
    if (step != nullptr)
    {
      OvCopy(sStatementType, step, (int)sizeof(sStatementType));
    }
    snprintf(sLineNumber, sizeof(sLineNumber), "%6d", (int)line->nr);
    if (!OvConfirm(0, "%-120s\n\n%18.18sExecute this script line ?\n", display, ""))
    {
      return OvAbort() ? (ULONG)rc_aborted : 1;
    }
  }
  return 0;
}

ULONG ovsRunExpr(OVSRUN *run, const OVSLINE *line, const char *expr, const char *step, BOOL *truth,
                 LLONG *number, char **text)
{
  OVSEVAL     ctx;
  const char *cursor = expr;
  ULONG       rc;

  ENTER();
  if (bVerbose || bSingleStep)
  {
    ULONG shown = ovsShowStep(line, expr, step);

    if (shown != 0)
    {
      RETURN((shown == rc_aborted) ? rc_aborted : rc_ok);
    }
  }
  if ((rc = ovsEvaluateExpr(expr, line->nr, FALSE, &cursor, &ctx)) != rc_ok)
  {
    // The script ends with this error: its message is what the user sees.
    if (run != nullptr)
    {
      if (ctx.error[0] != 0)
      {
        OvCopy(run->error, ctx.error, (int)sizeof(run->error));
      }
      run->evalFailed = TRUE;
    }
    ovsVal2Zero(&ctx.value);
    RETURN(rc);
  }
  if (text != nullptr)
  {
    const char *s = ovsVal2Str(&ctx.value, 0, nullptr);

    if ((s == nullptr) || ((*text = ovsDupText(s, ctx.value.len)) == nullptr))
    {
      ovsVal2Zero(&ctx.value);
      RETURN(rc_alloc_error);
    }
    if (bSingleStep)
    {
      (void)OvNamedMessage(TRUE, 0, " Single-step STRING display ",
                           "Evaluated string at line : %6u\nString evaluates to      : '%s'\n\n%s\n",
                           line->nr, *text, expr);
    }
  }
  if (number != nullptr)
  {
    *number = ovsValPeekNum(&ctx.value);
    if (bSingleStep)
    {
      (void)OvNamedMessage(TRUE, 0, " Single-step NUMBER display ",
                           "Evaluated numeric at line : %6u\nNumber evaluates to       : %lld\n\n%s\n",
                           line->nr, (long long)*number, expr);
    }
  }
  if (truth != nullptr)
  {
    *truth = (ovsVal2Bool(&ctx.value) != 0) ? TRUE : FALSE;
    if (bSingleStep)
    {
      (void)OvNamedMessage(TRUE, 0, " Single-step CONDITION display ",
                           "Evaluated condition at line : %6u\nCondition evaluates to      :  %s\n\n%s\n",
                           line->nr, *truth ? "TRUE" : "FALSE", expr);
    }
  }
  ovsVal2Zero(&ctx.value);
  RETURN(rc_ok);
}

// An assignment to $_rc itself keeps the value it assigned.
static BOOL ovsAssignsRc(const char *line)
{
  const char *equal = strchr(line, '=');

  if (equal == nullptr)
  {
    return FALSE;
  }
  for (const char *p = line; p + 4 <= equal; p++)
  {
    if (strncasecmp(p, "$_rc", 4) == 0)
    {
      return TRUE;
    }
  }
  return FALSE;
}

const char *ovsPragmaParam(const char *line)
{
  const char *p = strchr(line, ' ');

  if (p == nullptr)
  {
    return "";
  }
  while (*p == ' ')
  {
    p++;
  }
  return p;
}

static BOOL ovsPragmaIs(const char *line, const char *word)
{
  return strncasecmp(line, word, strlen(word)) == 0;
}

static void ovsRunPragma(OVSRUN *run, const char *line)
{
  const char *param = ovsPragmaParam(line);

  ENTER();
  if (ovsPragmaIs(line, ";;defaultparam") || ovsPragmaIs(line, ";;help") || ovsPragmaIs(line, ";;endhelp"))
  {
    VRETURN();                                   // taken while reading, or text for the dialogs
  }
  if (ovsPragmaIs(line, ";;verbose"))
  {
    BOOL was = bVerbose;

    bVerbose = OvaParseBool(param);
    if (was || bVerbose)
    {
      OvPrint("RUN set verbose   : %s\n", bVerbose ? "ON" : "OFF");
    }
  }
  else if (ovsPragmaIs(line, ";;singlestep"))
  {
    bSingleStep = OvaParseBool(param);
    if (bVerbose)
    {
      OvPrint("RUN set singlestep: %s\n", bSingleStep ? "ON" : "OFF");
    }
  }
  else if (ovsPragmaIs(line, ";;prompt"))
  {
    if ((param[0] >= '0') && (param[0] <= '9'))
    {
      run->prompt = (ULONG)(param[0] - '0');
      if (bVerbose)
      {
        OvPrint("RUN set prompting : %u\n", run->prompt);
      }
    }
  }
  else if (ovsPragmaIs(line, ";;error"))
  {
    char c = (char)tolower((unsigned char)param[0]);

    if ((c == 'i') || (c == 'c') || (c == 'q'))
    {
      run->strategy = c;
      if (bVerbose)
      {
        OvPrint("RUN set error mode: '%c'\n", c);
      }
    }
  }
  else if (bVerbose)
  {
    OvPrint("RUN warning Pragma: '%s' unknown!\n", line);
  }
  VRETURN();
}

ULONG ovsRunCommand(OVSRUN *run, OVSSTMT *stmt)
{
  const char *line = ovsSkipWhite(stmt->line->text);
  ULONG       rc   = rc_ok;

  ENTER();
  if ((line[0] == 0) || ((line[0] == ';') && (line[1] != ';')))
  {
    RETURN(rc_ok);
  }
  if (line[0] == ';')
  {
    ovsRunPragma(run, line);
  }
  else
  {
    char cmd[OVS_CMD_SIZE];

    OvCopy(cmd, line, (int)sizeof(cmd));
    ovsErrorShown = FALSE;
    rc = run->command(cmd, stmt->line->nr, (run->prompt & OVS_PROMPT_ECHO) ? TRUE : FALSE,
                      (run->prompt & OVS_PROMPT_ASK) ? TRUE : FALSE, TRUE);
    if (rc != rc_ok)
    {
      OvCopy(run->error, cmd, (int)sizeof(run->error));
      run->errorShown = ovsErrorShown;
    }
    if (rc == RC_QUIT_BIT)
    {
      RETURN(rc);
    }
  }
  if (!ovsAssignsRc(line))
  {
    OVSVALUE value = {};

    ovsValSetNum(&value, (LLONG)rc);
    (void)ovsSetVariable('$', "_rc", nullptr, &value);
  }
  if (rc != rc_ok)
  {
    char name[OVS_TOKEN_NAME_SIZE];

    switch (run->strategy)
    {
      case 'q':
        RETURN(rc);

      case 'c':
        if (!OvConfirm(0, "ERROR %u at line number : %6u\n%s\nStatement type is %s\n\n%s\n\n"
                          "Ignore the error and continue with next line of the script ? [Y/N]\n",
                       rc & ~RC_QUIT_BIT, stmt->line->nr, run->error, ovsToken2String(stmt->type, name),
                       stmt->line->text))
        {
          RETURN(rc);
        }
        break;

      default:
        break;
    }
  }
  RETURN(rc_ok);
}

// After a pass of a loop: TRUE when a pending break ends it.  The loop takes
// a break without label or with its own; another label stays pending for
// the loops around it.
static BOOL ovsLoopBreaks(OVSRUN *run, const OVSSTMT *loop)
{
  if (run->breakLine == 0)
  {
    return FALSE;
  }
  if ((run->breakLabel == nullptr) ||
      ((loop->label != nullptr) && (strcasecmp(loop->label, run->breakLabel) == 0)))
  {
    run->breakLine  = 0;
    run->breakLabel = nullptr;
  }
  return TRUE;
}

static void ovsSetBreak(OVSRUN *run, const OVSSTMT *stmt, const char *what)
{
  run->stop       = TRUE;
  run->breakLine  = stmt->line->nr;
  run->breakLabel = stmt->label;
  if (bVerbose)
  {
    OvPrint("%s at line %3u\n", what, stmt->line->nr);
  }
}

// Before every pass of a loop: an Esc (outside batch mode) or an interrupt
// (Ctrl-C, also in batch mode) ends an endless loop; TRUE with the result
// set to the abort code then.
static BOOL ovsLoopStopped(OVSRUN *run, const OVSSTMT *loop, ULONG *rc)
{
  BOOL interrupted = (ovSigintCount != 0);

  if (!interrupted && !OvAbort())
  {
    return FALSE;
  }
  ovSigintCount = 0;
  OvPrint("\nScript loop at line %u stopped by %s\n", loop->line->nr, interrupted ? "an interrupt (Ctrl-C)" : "<Esc>");
  *rc              = rc_user_abort;
  run->evalFailed  = TRUE;                       // the abort is the run's result, not $_rc
  return TRUE;
}

static ULONG ovsRunStmt(OVSRUN *run, OVSSTMT *stmt)
{
  ULONG rc    = rc_ok;
  BOOL  truth = FALSE;

  switch (stmt->type)
  {
    case OVS_TK_IF:
      if ((rc = ovsRunExpr(run, stmt->line, stmt->expr1, "Condition-IF", &truth, nullptr, nullptr)) == rc_ok)
      {
        rc = ovsRunStl(run, truth ? stmt->trueList : stmt->falseList);
      }
      break;

    case OVS_TK_WHILE:
      for (;;)
      {
        if (ovsLoopStopped(run, stmt, &rc))
        {
          break;
        }
        truth = FALSE;
        if (((rc = ovsRunExpr(run, stmt->line, stmt->expr2, "Condition-WHILE", &truth, nullptr, nullptr)) != rc_ok) ||
            !truth)
        {
          break;
        }
        rc        = ovsRunStl(run, stmt->body);
        run->stop = FALSE;
        if ((rc != rc_ok) || ovsLoopBreaks(run, stmt))
        {
          break;
        }
      }
      break;

    case OVS_TK_DO:
      for (;;)
      {
        if (ovsLoopStopped(run, stmt, &rc))
        {
          break;
        }
        rc        = ovsRunStl(run, stmt->body);
        run->stop = FALSE;
        if ((rc != rc_ok) || ovsLoopBreaks(run, stmt))
        {
          break;
        }
        truth = FALSE;
        if (((rc = ovsRunExpr(run, stmt->line, stmt->expr2, "Condition-DO", &truth, nullptr, nullptr)) != rc_ok) ||
            truth)
        {
          break;
        }
      }
      break;

    case OVS_TK_LOOP:
      for (;;)
      {
        if (ovsLoopStopped(run, stmt, &rc))
        {
          break;
        }
        rc        = ovsRunStl(run, stmt->body);
        run->stop = FALSE;
        if ((rc != rc_ok) || ovsLoopBreaks(run, stmt))
        {
          break;
        }
      }
      break;

    case OVS_TK_FOR:
      if ((rc = ovsRunExpr(run, stmt->line, stmt->expr1, "Initialize-FOR", nullptr, nullptr, nullptr)) != rc_ok)
      {
        break;
      }
      for (;;)
      {
        if (ovsLoopStopped(run, stmt, &rc))
        {
          break;
        }
        truth = FALSE;
        if (((rc = ovsRunExpr(run, stmt->line, stmt->expr2, "Condition-FOR", &truth, nullptr, nullptr)) != rc_ok) ||
            !truth)
        {
          break;
        }
        if ((rc = ovsRunStl(run, stmt->body)) != rc_ok)
        {
          run->stop = FALSE;
          break;
        }
        // The iterator runs after every pass, also one that BREAK ended.
        rc        = ovsRunExpr(run, stmt->line, stmt->expr3, "Iterator-FOR", nullptr, nullptr, nullptr);
        run->stop = FALSE;
        if ((rc != rc_ok) || ovsLoopBreaks(run, stmt))
        {
          break;
        }
      }
      break;

    case OVS_TK_EXITWHEN:
      if (((rc = ovsRunExpr(run, stmt->line, stmt->expr2, "Condition-EXIT-WHEN", &truth, nullptr, nullptr)) == rc_ok) &&
          truth)
      {
        ovsSetBreak(run, stmt, "EXIT WHEN");
      }
      break;

    case OVS_TK_BREAK:
      ovsSetBreak(run, stmt, "BREAK");
      break;

    case OVS_TK_CONTINUE:
      run->stop = TRUE;
      if (bVerbose)
      {
        OvPrint("CONTINUE at line %3u\n", stmt->line->nr);
      }
      break;

    case OVS_TK_PRINT:
    {
      char *text = nullptr;

      if ((rc = ovsRunExpr(run, stmt->line, stmt->expr1, "Expression-PRINT", nullptr, nullptr, &text)) == rc_ok)
      {
        OvPrint("%s\n", (text != nullptr) ? text : "");
      }
      OvFreeMemory(text);
      break;
    }

    case OVS_TK_RETURN:
    {
      LLONG number = 0;

      if ((rc = ovsRunExpr(run, stmt->line, stmt->expr1, "Expression-RETURN", nullptr, &number, nullptr)) == rc_ok)
      {
        rc = (ULONG)number | OVS_RC_RETURN;
      }
      break;
    }

    default:                                     // COMMAND, PRAGMA
      rc = ovsRunCommand(run, stmt);
      break;
  }
  return rc;
}

ULONG ovsRunStl(OVSRUN *run, OVSSTMT *list)
{
  ENTER();
  for (OVSSTMT *stmt = list; (stmt != nullptr) && !run->stop; stmt = stmt->next)
  {
    ULONG rc;

    ovsToken2String(stmt->type, sStatementType);
    if (bVerbose || bSingleStep)
    {
      ULONG shown = ovsShowStep(stmt->line, stmt->line->text, nullptr);

      if (shown == rc_aborted)
      {
        RETURN(rc_aborted);
      }
      if (shown != 0)
      {
        continue;
      }
    }
    if ((rc = ovsRunStmt(run, stmt)) != rc_ok)
    {
      RETURN(rc);
    }
  }
  RETURN(rc_ok);
}
