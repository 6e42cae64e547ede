// The script file runner.
#include <cstdarg>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

#include "lib/script/runner.h"
#include "lib/script/statements.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/paths.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/helpmgr.h"

// Runs a script file: the text is read into a list of lines, parsed into a statement tree and
// executed from that tree. OvsNativeRun drives this and ovsReadScript does the reading, where the
// file is checked whole, continued lines are joined and $0 to $9 are replaced before the parser
// sees a line. Errors gather in the run record, which keeps the first one, and are printed at the
// end unless shown before. The step and verbose switches are global, so a run saves and restores
// them, as a host command may start a nested run. The help texts for the command and the language
// are kept and registered here too.
BOOL bSingleStep        = FALSE;
BOOL bVerbose           = FALSE;
BOOL ovs_help_registred = FALSE;
// Tells whether the run that finished last ended through RETURN; a run that is refused or fails
// early leaves it FALSE.
BOOL ovsRunReturned     = FALSE;
BOOL ovsErrorShown      = FALSE;

constexpr ULONG OVS_HELP_ID        = 901200;
constexpr int   OVS_SCRIPT_ERR_CUT = 482;
// Tested before each character or value is added, so a value that starts below the limit is still
// copied whole if the buffer has room.
constexpr ULONG OVS_SUBST_LIMIT    = 512;
constexpr ULONG OVS_SCRIPT_BYTES   = 1024 * 1024;  // a script longer than this is not read
constexpr ULONG OVS_SCRIPT_LINES   = 65536;

// The closing nullptr is required, since ovsRegisterHelp copies up to it. The size limits are
// spelled out in the text and have to be changed together with OVS_SCRIPT_BYTES and
// OVS_SCRIPT_LINES.
const char *ovScriptRunHelp[] =
{
  "#000 OVScript, generic RUN dialog",
  "",
  " Usage: run  script-name  [arguments]  [options]",
  "",
  "   script-name  = native script file, default extension .qrn: a text",
  "                  file of at most 1 MiB and 65536 lines",
  "   arguments    = upto 9 arguments, used in the script as $1 to $9;",
  "                  $0 is the script name, without path and extension",
  "",
  "   -E:c         = Confirm each error: continue the script, or end it",
  "   -E:i         = Ignore errors, continue with the next line",
  "   -E:q         = Quit the script on the first error (default in batch mode)",
  "   -h           = Help on the host variables a script can read",
  "   -p:0 or -p-  = No command echo, no prompting after each command",
  "   -p:1         = Echo each command before executing it",
  "   -p:2         = Prompt after each command",
  "   -p:3         = Echo and prompt (default)",
  "   -q           = Quit the program after the script has run",
  "   -s           = Single step, confirm each line before it is executed",
  "   -v           = Verbose, show each line as it is executed",
  nullptr
};

// Also ends in nullptr. Its topic numbers go on from the #000 of the run help, because both lists
// are registered as one text.
const char *ovScriptSyntaxHelp[] =
{
  "#010 OVScript, parameters and pragmas",
  "",
  " $0 .. $9 are no variables: before a line is parsed each of them is",
  " replaced by its text, so a text assignment must quote them, like",
  " $name = \"$1\"; default values in a pragma are written without quotes.",
  " $0 is the script's base name, $1 .. $9 its arguments.",
  "",
  " ;;defaultparam d=value   value for $d when it is empty or a single '.'",
  " ;;verbose [on|off]       like the RUN option -v",
  " ;;singlestep [on|off]    like the RUN option -s",
  " ;;prompt digit           like the RUN option -p:digit",
  " ;;error i|c|q            like the RUN option -E:i, -E:c or -E:q",
  " ;;help ... ;;endhelp     help text for the run dialogs (comment lines)",
  "",
  "#020 OVScript, layout and control structures",
  "",
  " One statement per line; a line ending in '\\' continues on the next.",
  " A line, also one joined from continued lines, holds at most 511",
  " characters.  A script is a text file of at most 1 MiB and 65536 lines:",
  " one holding NUL or other control bytes (but tab, CR, LF, form feed and",
  " Esc) is refused before any line runs, as is a folder, device or FIFO.",
  " Lines starting with ';' are comments, with ';;' pragmas.  A line that is",
  " no statement is a host command; its result goes into $_rc.",
  " A statement list is a run of lines up to the word that ends it:",
  "",
  "   while $i < 10",
  "     display $i",
  "     $i++",
  "   endwhile",
  "",
  " IF cond / ELSEIF cond (or ELIF, ELSIF) / ELSE / ENDIF",
  " WHILE cond / ENDWHILE [label]",
  " FOR init; cond; iterator / ENDFOR [label]   (parentheses allowed)",
  " DO [label] / UNTIL cond",
  " LOOP / ENDLOOP [label]        EXIT [label] WHEN cond leaves it",
  " BREAK [label] leaves a loop, CONTINUE starts its next pass.",
  " A label is only needed to leave an outer loop from an inner one.",
  "",
  "#040 OVScript, operators and precedence",
  "",
  " One line per level, the first binding tightest:",
  "",
  " ( ) [ ] { } $ @ %    grouping, indexes, variables",
  " ++ --                increment, decrement",
  " ! ~ + -              unary not, complement, sign",
  " * / %                multiply, divide, modulo",
  " + -                  add, subtract",
  " X                    replicate a text",
  " .                    concatenate texts",
  " << >>                shift",
  " == != < > <= >=      numeric compare",
  " === !==              type identity",
  " EQ NE LT GT LE GE    text compare",
  " &                    bitwise and",
  " ^                    bitwise xor",
  " |                    bitwise or",
  " &&                   logical and",
  " ||                   logical or",
  " =                    assignment",
  " ,                    comma",
  " NOT                  logical not, low precedence",
  " AND                  logical and, low precedence",
  " OR                   logical or, low precedence",
  "",
  "#050 OVScript, builtin functions",
  "",
  " abs(n)                    absolute value",
  " b2asc(s)                  s with unprintable characters replaced",
  " b2int(s [,count])         first count characters as little-endian number",
  " b32(n)                    low 32 bits",
  " canceled()                1 when Esc was pressed",
  " chr(n)                    character with code n",
  " confirmed(q [,help])      1 when the user confirms the question",
  " defined(x)                1 when x has a value",
  " dirselect(prompt [,path]) directory chosen by the user",
  " drivefs(d)                filesystem name of a drive",
  " drivelabel(d)             label of a drive",
  " drives([kinds])           drive letters",
  " drivespace(d)             free space in KiB",
  " dump                      show all variables",
  " exists(path)              1 when the file exists",
  " filesaveas(prompt [,wildcard [,path]]) file name to save to",
  " fileselect(prompt [,wildcard [,path]]) file chosen by the user",
  " filext(path, ext)         path with a default extension",
  " fnbase(path)              path without extension",
  " fnfile(path)              file name part of path",
  " fnpath(path)              directory part of path",
  " getcwd()                  current directory",
  " getenv(name)              environment variable",
  " h2asc(s)                  hex digit pairs as characters",
  " h2int(s)                  hex digit pairs as little-endian number",
  " i2dec(n [,width])         decimal text, zero padded",
  " i2hex(n [,width])         hexadecimal text, zero padded",
  " index(s, sub [,pos])      offset of sub in s, -1 when absent",
  " lc(s)                     lower case",
  " left(s, len [,pad])       first len characters, padded",
  " length(s)                 number of characters",
  " makedir(path)             make a directory with its parents",
  " max(n, n ...)             largest number",
  " message(text [,help])     show a message",
  " min(n, n ...)             smallest number",
  " ord(s)                    code of the first character",
  " print(...)                print the arguments and a line feed",
  " prompt(question)          answer of the user",
  " replace(s [,old [,new]])  s with characters replaced",
  " reverse(s)                s",
  " right(s, len [,pad])      last len characters, padded",
  " rindex(s, sub [,pos])     characters after sub, counted from the end",
  " sec2gib(n [,bps])         sectors as GiB",
  " sec2kib(n [,bps])         sectors as KiB",
  " sec2mib(n [,bps])         sectors as MiB",
  " sleep(ms)                 wait",
  " strip(s [,lead [,trail]]) s without leading and trailing characters",
  " substr(s, pos [,len])     part of s",
  " uc(s)                     upper case",
  " undef(variable)           delete a variable",
  "",
  "#060 OVScript, builtin statements",
  "",
  " PRINT [expression]   shows the value; does not change $_rc",
  " RETURN [expression]  ends the script with the value as its result;",
  "                      without an expression the value of $_rc",
  nullptr
};

// The RUN usage and the syntax help as one text of the help manager.
static void ovsRegisterHelp()
{
  // Sized for both lists with both end marks, one entry more than is filled, since the end mark of
  // the first list is not copied. It is static, so the list handed over stays valid after the
  // return.
  static const char *all[sizeof(ovScriptRunHelp) / sizeof(ovScriptRunHelp[0]) +
                         sizeof(ovScriptSyntaxHelp) / sizeof(ovScriptSyntaxHelp[0])];

  ENTER();
  if (!ovs_help_registred)
  {
    size_t n = 0;

    for (const char **line = ovScriptRunHelp; *line != nullptr; line++)
    {
      all[n++] = *line;
    }
    for (const char **line = ovScriptSyntaxHelp; *line != nullptr; line++)
    {
      all[n++] = *line;
    }
    all[n] = nullptr;
    // The flag is set by success alone, so a failed registration is tried again on the next call.
    ovs_help_registred = (ovwRegisterHelpText(OVS_HELP_ID, "ovscript", "OVScript, the native script language",
                                              (char **)all) == rc_ok) ? TRUE : FALSE;
  }
  VRETURN();
}

// Hands over ovsRegisterHelp as a callback; the help list is not built until that callback runs.
void OvsScriptInit()
{
  ENTER();
  (void)ovwAddHelpSetup(ovsRegisterHelp);
  VRETURN();
}

// Keeps the first error of a run and drops later ones. This needs run->error to start out empty,
// which the zeroed record in OvsNativeRun provides.
void OvsScriptError(OVSRUN *run, ULONG lineNr, const char *fmt, ...)
{
  char    message[512];
  va_list args;

  if ((run == nullptr) || (run->error[0] != 0))
  {
    return;
  }
  va_start(args, fmt);
  vsnprintf(message, sizeof(message), fmt, args);
  va_end(args);
  // The message part is cut by the precision, and snprintf bounds the whole, so the line number at
  // the front survives a long message.
  snprintf(run->error, sizeof(run->error), "Line %u, script error: %.*s", lineNr, OVS_SCRIPT_ERR_CUT,
           message);
}

// Copies text to out with $0 to $9 replaced. With "abc" as parameter 1, "say $1!" becomes "say
// abc!" and "$12" becomes "abc2", as one digit is taken. A missing parameter is replaced by
// nothing. Inserted text is not scanned again, so a "$2" inside a value stays as it is.
ULONG ovsSubstituteParams(const char *text, char **params, ULONG count, ULONG size, char *out)
{
  ULONG length = 0;

  ENTER();
  while ((*text != 0) && (length < OVS_SUBST_LIMIT))
  {
    if ((text[0] == '$') && (text[1] >= '0') && (text[1] <= '9'))
    {
      ULONG d = (ULONG)(text[1] - '0');

      text += 2;
      if ((d < count) && (params[d] != nullptr))
      {
        ULONG len = (ULONG)strlen(params[d]);

        // Equality is refused too, which leaves a byte for the terminator. A value that does not
        // fit ends the line there; no part of it is copied.
        if (length + len >= size)
        {
          break;                                  // the value does not fit any more
        }
        memcpy(out + length, params[d], len);
        length += len;
      }
    }
    else
    {
      if (length + 1 >= size)
      {
        break;
      }
      out[length++] = *text++;
    }
  }
  out[length] = 0;
  RETURN(rc_ok);
}

// One physical line into buf (OVS_LINE_MAX + 1): cut at CR or LF, blanks
// stripped at both ends.  FALSE at end of file.  A longer line sets *tooLong
// and is read to its end: its tail must never become a line of its own.
static BOOL ovsReadPhysical(FILE *fp, char *buf, BOOL *tooLong)
{
  char *start;
  char *end;

  if (fgets(buf, (int)OVS_LINE_MAX + 1, fp) == nullptr)
  {
    return FALSE;
  }
  // A full buffer without a line end means that more may follow. For a line of exactly
  // OVS_LINE_MAX characters the loop just takes its line feed and the flag is not touched; one
  // further character sets it.
  if ((strlen(buf) == OVS_LINE_MAX) && (strpbrk(buf, "\r\n") == nullptr))
  {
    int c;

    while (((c = fgetc(fp)) != EOF) && (c != '\n') && (c != '\r'))
    {
      *tooLong = TRUE;
    }
  }
  buf[strcspn(buf, "\r\n")] = 0;
  // Spaces are stripped here, tabs are not.
  for (start = buf; *start == ' '; start++)
  {
  }
  end = start + strlen(start);
  while ((end > start) && (end[-1] == ' '))
  {
    end--;
  }
  *end = 0;
  if (start != buf)
  {
    // The ranges overlap, hence memmove; the added 1 takes the terminator along.
    memmove(buf, start, (size_t)(end - start) + 1);
  }
  return TRUE;
}

// Reads one logical line. At the end of the file it returns rc_ok with *text NULL; otherwise on
// success the caller owns *text. *nr is the number of the first physical line, while *physical
// counts those consumed: with *physical at 4 and a statement spread over three lines, *nr is 5 and
// *physical becomes 7.
ULONG ovsReadLine(FILE *fp, ULONG *physical, ULONG *nr, char **text)
{
  char   part[OVS_LINE_MAX + 1];
  char  *joined;
  size_t len;

  BOOL   tooLong = FALSE;

  ENTER();
  *text = nullptr;
  *nr   = *physical + 1;
  if (!ovsReadPhysical(fp, part, &tooLong))
  {
    RETURN(rc_ok);
  }
  (*physical)++;
  len = strlen(part);
  if ((joined = (char *)OvAllocMemory(len + 1, 1)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  memcpy(joined, part, len + 1);
  // Trailing blanks are already gone, so a backslash followed by spaces still continues the line.
  // Leading blanks of the next part are gone as well, but a blank before the backslash stays: "a
  // \" and "  b" join to "a b".
  while ((len != 0) && (joined[len - 1] == '\\'))
  {
    size_t more;
    char  *bigger;

    joined[--len] = 0;
    if (!ovsReadPhysical(fp, part, &tooLong))
    {
      break;                                      // the file ended inside a continuation
    }
    (*physical)++;
    more = strlen(part);
    if (len + more > OVS_LINE_MAX)
    {
      // Joining goes on after this, so the remaining continuation lines are consumed as part of
      // the refused statement.
      tooLong = TRUE;                             // joined, the line is as long as a refused one
    }
    if ((bigger = (char *)OvAllocMemory(len + more + 1, 1)) == nullptr)
    {
      OvFreeMemory(joined);
      RETURN(rc_alloc_error);
    }
    memcpy(bigger, joined, len);
    memcpy(bigger + len, part, more + 1);
    OvFreeMemory(joined);
    joined = bigger;
    len   += more;
  }
  if (tooLong)
  {
    OvFreeMemory(joined);
    RETURN(rc_value_error);
  }
  *text = joined;
  RETURN(rc_ok);
}

// Moves the head on before freeing a record, because the link lies inside it; *lines is NULL
// afterwards.
void ovsFreeSource(OVSLINE **lines)
{
  ENTER();
  while (*lines != nullptr)
  {
    OVSLINE *line = *lines;

    *lines = line->next;
    OvFreeMemory(line->text);
    OvFreeMemory(line);
  }
  VRETURN();
}

// Compares the beginning of the line without regard to case; what follows the word is not looked
// at.
static BOOL ovsIsPragma(const char *line, const char *word)
{
  return strncasecmp(line, word, strlen(word)) == 0;
}

// ";;defaultparam d=value": only for a parameter that is still empty or ".".
static void ovsDefaultParam(const char *line, char **params, BOOL *allocated)
{
  const char *param = ovsPragmaParam(line);
  const char *value;
  char       *copy;
  size_t      len;
  ULONG       d;

  if ((param[0] < '0') || (param[0] > '9') || (param[1] == 0))
  {
    return;                                       // no separator and no value: nothing to use
  }
  d     = (ULONG)(param[0] - '0');
  // Skips the digit and one separator, whatever character that is. The test above made sure that
  // the separator exists, so this points at worst to the terminator.
  value = param + 2;
  if (bVerbose)
  {
    OvPrint("RUN def  $%u value : '%s'\n", d, value);
  }
  // An argument given by the user wins over the default. A single "." counts as not given, which
  // lets a user skip one argument and still pass a later one.
  if ((params[d] != nullptr) && (params[d][0] != 0) && (strcmp(params[d], ".") != 0))
  {
    return;
  }
  // The value ends at a ";" and loses trailing spaces: "1=abc ; note" sets $1 to "abc".
  len = strcspn(value, ";");
  while ((len != 0) && (value[len - 1] == ' '))
  {
    len--;
  }
  if ((copy = (char *)OvAllocMemory(len + 1, 1)) == nullptr)
  {
    return;
  }
  memcpy(copy, value, len);
  // Just storage from an earlier default may be freed. The other entries point to the command's
  // arguments or, for $0, to a buffer of the caller.
  if (allocated[d])
  {
    OvFreeMemory(params[d]);
  }
  params[d]    = copy;
  allocated[d] = TRUE;
}

// Every line of a script that is no statement goes to the host's shell, so
// only a text file is read: a regular file within the bounds, without NUL and
// without control bytes other than tab, CR, LF, form feed and Esc (colour
// sequences in texts).  Checked whole before any line is parsed; the stream
// is left at its start.
static ULONG ovsCheckScriptText(FILE *fp, const char *script)
{
  struct stat st;
  BYTE        chunk[16384];
  size_t      got;
  ULN64       bytes = 0;
  ULONG       lines = 0;

  // Asks about the open stream rather than the path, so the answer concerns the very file that is
  // read afterwards.
  if (fstat(fileno(fp), &st) != 0)
  {
    OvPrint("OVs native script : '%s' can not be read\n", script);
    return rc_no_script;
  }
  if (S_ISDIR(st.st_mode))
  {
    OvPrint("OVs native script : '%s' is a folder, not a script\n", script);
    return rc_no_script;
  }
  if (!S_ISREG(st.st_mode))
  {
    OvPrint("OVs native script : '%s' is no regular file (a device or FIFO), not a script\n", script);
    return rc_no_script;
  }
  while ((got = fread(chunk, 1, sizeof(chunk), fp)) != 0)
  {
    for (size_t i = 0; i < got; i++)
    {
      BYTE c = chunk[i];

      if (c == '\n')
      {
        lines++;
      }
      else if (((c < 0x20) && (c != '\t') && (c != '\r') && (c != '\f') && (c != 0x1b)) || (c == 0x7f))
      {
        // bytes still counts the earlier chunks alone, so adding i gives the offset in the file.
        OvPrint("OVs native script : '%s' is not a text script (byte 0x%02x at offset %llu)\n", script, c,
                (unsigned long long)(bytes + i));
        return rc_no_script;
      }
    }
    bytes += got;
    // Tested after each chunk, so a huge file is given up soon after it passes a limit. Reaching a
    // limit exactly is accepted, and a last line without a line feed is not counted.
    if ((bytes > OVS_SCRIPT_BYTES) || (lines > OVS_SCRIPT_LINES))
    {
      OvPrint("OVs native script : '%s' is longer than %u bytes or %u lines, not run\n", script,
              (unsigned)OVS_SCRIPT_BYTES, (unsigned)OVS_SCRIPT_LINES);
      return rc_value_error;
    }
  }
  // fread returns 0 at the end and on an error alike; ferror tells them apart. The rewind is
  // needed because ovsReadScript reads the same stream again from its start.
  if (ferror(fp) || (fseek(fp, 0, SEEK_SET) != 0))
  {
    OvPrint("OVs native script : '%s' can not be read\n", script);
    return rc_no_script;
  }
  return rc_ok;
}

// Fills run->lines with substituted lines, closed by a record without text as end mark. params[0]
// must point to OVS_PARAM0_SIZE writable bytes on entry. Entries of params flagged in allocated
// belong to the caller afterwards; the lines are to be freed with ovsFreeSource, also after an
// error.
ULONG ovsReadScript(OVSRUN *run, const char *script, char **params, BOOL *allocated, char *found)
{
  FILE     *fp;
  OVSLINE **tail = &run->lines;
  ULONG     physical = 0;
  char     *subst = nullptr;
  size_t    substSize = 0;
  ULONG     readRc = rc_ok;

  ENTER();
  if ((fp = OvFindAndOpenFile(script, "PATH", found)) == nullptr)
  {
    OvPrint("OVs native script : '%s' not found\n", script);
    RETURN(rc_invalid_file);
  }
  if ((readRc = ovsCheckScriptText(fp, script)) != rc_ok)
  {
    fclose(fp);
    RETURN(readRc);
  }
  if (bVerbose)
  {
    OvPrint("\nRUN native script : '%s'\n", found);
  }
  OvCopy(params[0], OvGetBaseName(found), (int)OVS_PARAM0_SIZE);
  OvStripExtension(params[0]);
  for (ULONG i = 1; i < OVS_PARAM_COUNT; i++)
  {
    // $1 is argument 2 of the command, as the script name comes before it. The strings are
    // borrowed, so allocated stays FALSE for them.
    params[i] = (char *)OvaGetArgv(OVA_SEL_CURRENT, (int)i + 1);
  }
  if (!OvAbort())
  {
    for (;;)
    {
      OVSLINE *line;
      char    *text = nullptr;
      ULONG    nr   = 0;
      size_t   need;

      if ((line = (OVSLINE *)OvAllocMemory(1, sizeof(OVSLINE))) == nullptr)
      {
        break;
      }
      *tail = line;
      // The record is linked before it is filled. Leaving the loop at a later step therefore loses
      // no memory, and a record still without text can serve as the end mark.
      tail  = &line->next;
      ULONG got = ovsReadLine(fp, &physical, &nr, &text);

      if (got == rc_value_error)
      {
        // refused like a typed line that is too long, never split
        OvsScriptError(run, nr, "line longer than %u characters, the script is not run", (unsigned)OVS_LINE_MAX);
        readRc = rc_value_error;
      }
      if ((got != rc_ok) || (text == nullptr))
      {
        // This record keeps its NULL text and so becomes the end mark; its number lets a message
        // about the end name a line.
        line->nr = nr;                            // the end of the script
        break;
      }
      line->nr = nr;
      // Room for the text twice and 512 more: a line of 100 characters asks for 712 bytes. The
      // buffer is reused and replaced just when a longer line needs more.
      need     = 2 * strlen(text) + 512;
      if (need > substSize)
      {
        OvFreeMemory(subst);
        substSize = 0;
        if ((subst = (char *)OvAllocMemory(need, 1)) == nullptr)
        {
          OvFreeMemory(text);
          break;
        }
        substSize = need;
      }
      (void)ovsSubstituteParams(text, params, OVS_PARAM_COUNT, (ULONG)substSize, subst);
      OvFreeMemory(text);
      // The line gets a copy of its own, because subst is overwritten by the next line.
      if ((line->text = (char *)OvAllocMemory(strlen(subst) + 1, 1)) == nullptr)
      {
        break;
      }
      strcpy(line->text, subst);
      if (ovsIsPragma(line->text, ";;defaultparam"))
      {
        ovsDefaultParam(line->text, params, allocated);
      }
      if (OvAbort())
      {
        break;
      }
    }
  }
  OvFreeMemory(subst);
  fclose(fp);
  {
    // Reading may have stopped early: the list must still end with an end mark.
    OVSLINE *last = nullptr;

    for (OVSLINE *l = run->lines; l != nullptr; l = l->next)
    {
      last = l;
    }
    // A last record without text already is the end mark; an empty list or one ending in a real
    // line gets a new one.
    if ((last == nullptr) || (last->text != nullptr))
    {
      OVSLINE *end = (OVSLINE *)OvAllocMemory(1, sizeof(OVSLINE));

      if (end != nullptr)
      {
        end->nr = physical + 1;
        *((last == nullptr) ? &run->lines : &last->next) = end;
      }
    }
  }
  RETURN(readRc);
}

// TRUE means that the file was found and opened, even if it is empty; then *rexx and description
// are not touched. rexx, description and fullpath may be NULL, otherwise the two texts need
// OV_PATH_SIZE bytes each.
BOOL OvsValidateScript(const char *name, BOOL *rexx, char *description, char *fullpath)
{
  char  found[OV_PATH_SIZE] = "";
  char  line[OVS_LINE_MAX + 1];
  FILE *fp;

  ENTER();
  if ((fp = OvFindAndOpenFile(name, "PATH", found)) == nullptr)
  {
    BRETURN(FALSE);
  }
  if (fullpath != nullptr)
  {
    OvCopy(fullpath, found, (int)OV_PATH_SIZE);
  }
  if (fgets(line, sizeof(line), fp) != nullptr)
  {
    if (rexx != nullptr)
    {
      *rexx = (strncmp(line, "/*", 2) == 0) ? TRUE : FALSE;
    }
    if (description != nullptr)
    {
      description[0] = 0;
      // The description comes from the second line, from its first to its last "~", with the
      // tildes as line separators.
      if (fgets(line, sizeof(line), fp) != nullptr)
      {
        char *first = strchr(line, '~');
        char *last  = strrchr(line, '~');

        if (first != nullptr)
        {
          // last is not NULL here, since a first "~" was found. Writing behind it stays in the
          // buffer, at worst on the terminator.
          last[1] = 0;
          OvRepl(first, '~', '\n');
          OvCopy(description, first, (int)OV_PATH_SIZE);
        }
      }
    }
  }
  fclose(fp);
  BRETURN(TRUE);
}

// Scripts run scripts through host commands; one that runs itself would
// otherwise go on until the stack is gone.
static ULONG ovsRunDepth = 0;

// Runs a script and returns its result. The steps depend on their order: the variable level must
// exist before statements run, parameters must be settled before parsing, and the cleanup at the
// end is shared by success and failure. Without a script name or an executor it shows the usage
// and returns rc_ok.
ULONG OvsNativeRun(const char *script, OVS_COMMAND_FUNC executor)
{
  ULONG    rc          = rc_ok;
  BOOL     saveStep    = bSingleStep;
  BOOL     saveVerbose = bVerbose;
  OVSRUN   run         = {};
  OVSSTMT *tree        = nullptr;
  char     param0[OVS_PARAM0_SIZE] = "";
  char    *params[OVS_PARAM_COUNT]    = {param0};
  BOOL     allocated[OVS_PARAM_COUNT] = {};
  char     found[OV_PATH_SIZE] = "";
  BOOL     returned = FALSE;

  ENTER();
  ovsRunReturned = FALSE;
  if ((executor == nullptr) || (script == nullptr))
  {
    OvShowTxt((char **)ovScriptRunHelp);
    OvPrint("\n");
    RETURN(rc_ok);
  }
  // Tested before anything is changed, so this return has nothing to undo.
  if (ovsRunDepth >= OVS_RUN_NESTING)
  {
    OvPrint("\nOVs native script : '%s' not run, scripts are nested %u deep already\n", script,
            (unsigned)ovsRunDepth);
    RETURN(rc_cmd_failed);
  }
  ovsRunDepth++;
  bSingleStep  = OvaOptionYes(OVA_SEL_CURRENT, 's');
  bVerbose     = OvaOptionYes(OVA_SEL_CURRENT, 'v');
  // Without -p the script both echoes and prompts.
  run.prompt   = (ULONG)OvaOptionNum(OVA_SEL_CURRENT, 'p', nullptr, OVS_PROMPT_ECHO | OVS_PROMPT_ASK);
  // The batch option is looked up in the first argument set, not in that of this command.
  run.strategy = OvaErrorStrategy('E', OvaOptionYes(OVA_SEL_FIRST, 'b'));
  run.command  = executor;

  // The script gets a variable level of its own, removed again at the end. If that fails, the
  // switches and the depth are put back here, as the common cleanup is not reached.
  if ((rc = ovsAddVarPoolLevel()) != rc_ok)
  {
    bSingleStep = saveStep;
    bVerbose    = saveVerbose;
    ovsRunDepth--;
    RETURN(rc);
  }
  rc = ovsReadScript(&run, script, params, allocated, found);
  // The lines hold the parameter texts by now, so the copies can go. This is done before rc is
  // looked at, because defaults may have been set even when reading failed.
  for (ULONG i = 0; i < OVS_PARAM_COUNT; i++)
  {
    if (allocated[i])
    {
      OvFreeMemory(params[i]);
    }
  }
  if (rc == rc_ok)
  {
    OVSLINE *line   = run.lines;
    ULONG    ending = OVS_TK_EOS;

    rc = ovsParseStl(&run, &line, &ending, nullptr, &tree);
    // The parser stops at a word that ends a list. At the top level just the end of the file may
    // do that; a stray ENDWHILE, for example, is reported with the line where parsing stopped.
    if ((rc == rc_ok) && (ending != OVS_TK_EOS))
    {
      char name[OVS_TOKEN_NAME_SIZE];

      OvsScriptError(&run, line->nr, "Unexpected program end: '%s', expected end of file",
                     ovsToken2String(ending, name));
      rc = rc_syntax_error;
    }
    if (rc == rc_ok)
    {
      rc = ovsRunStl(&run, tree);
      // RETURN is signalled by a flag bit inside rc. It is removed here, and what remains is the
      // script's result, so $_rc is not consulted.
      if (rc & OVS_RC_RETURN)
      {
        rc &= ~OVS_RC_RETURN;
        returned = TRUE;
      }
      else if (!run.evalFailed)
      {
        OVSVALUE value = {};

        // The last command's result; a script that ran none keeps its own
        // (a quit request among them).
        if (ovsGetVariable('$', "_rc", nullptr, &value) == rc_ok)
        {
          // Replaces the code part by $_rc and keeps the bits of rc outside RC_CODE_MASK.
          rc = (rc & ~RC_CODE_MASK) | (ULONG)ovsVal2Num(&value);
        }
        ovsVal2Zero(&value);
      }
      // A label still set after the whole tree has run was matched by no enclosing loop. The label
      // "*" is exempt.
      if ((rc == rc_ok) && (run.breakLine != 0) && (run.breakLabel != nullptr) &&
          (strcmp(run.breakLabel, "*") != 0))
      {
        OvsScriptError(&run, run.breakLine, "BREAK or EXIT-WHEN target label: '%s' was not found",
                       run.breakLabel);
        rc = rc_syntax_error;
      }
    }
    // Done after a failed parse as well, for whatever part of the tree was built.
    ovsFreeListTree(&tree);
  }
  // Printed for a failing result alone, and not again when it was shown during the run.
  if ((ovRcCode(rc) != 0) && (run.error[0] != 0) && !run.errorShown)
  {
    OvPrint("\n%s\n", run.error);
  }
  ovsFreeSource(&run.lines);
  ovsDelVarPoolLevel();
  bSingleStep = saveStep;
  bVerbose    = saveVerbose;
  ovsRunDepth--;
  // Set last and from a local, because runs nested in this one have written the global in the
  // meantime.
  ovsRunReturned = returned;
  RETURN(rc);
}
