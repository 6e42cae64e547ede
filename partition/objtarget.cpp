// Objects as command targets.  An object option's value ends up inside a
// command string that the multi-command runner splits and resolves again,
// so a name is quoted to stay one argument, and a name the quoting cannot
// protect is refused instead of being run.
#include "partition/objtarget.h"

#include "lib/args.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/partarg.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/modecalls.h"
#include "store/store.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
ULONG objLetterType(char letter)
{
  switch (toupper((unsigned char)letter))
  {
    case 'D': return QRNOBJ_DISK;
    case 'P': return QRNOBJ_PARTITION;
    case 'V': return QRNOBJ_VOLUME;
    case 'I': return QRNOBJ_IMAGE;
    default:  return QRNOBJ_NONE;
  }
}

// The option of the first letter given on the current command, NULL when none.
const OVA_OPTION *objFirstGiven(const char *letters, char *letter)
{
  // The order of the letters is the priority: with "dp" and both options given, the 'd' option is
  // returned. *letter is written on a hit alone, so callers set it to 0 first.
  for (const char *l = letters; (l != nullptr) && (*l != 0); l++)
  {
    const OVA_OPTION *opt = OvaGetOption(OVA_SEL_CURRENT, (unsigned char)*l);

    if ((opt != nullptr) && (opt->type != OVA_NOT_GIVEN))
    {
      *letter = *l;
      return opt;
    }
  }
  return nullptr;
}

// The quote that keeps the name one argument; FALSE, with the reason
// printed, when no quote can.
BOOL objQuotable(const char *name, char *quote)
{
  BOOL single = (strchr(name, '\'') != nullptr);
  BOOL dbl    = (strchr(name, '"') != nullptr);

  // Quoting does not protect against the separator, so a name holding it is refused whatever
  // quotes it has.
  if (strchr(name, qrna->separator[0]) != nullptr)
  {
    OvPrint("\nObject name '%s' contains the command separator '%c', it can not be used here\n", name,
            qrna->separator[0]);
    return FALSE;
  }
  // A name is wrapped in the kind of quote it does not contain: dad's.img goes into double quotes,
  // a name without quotes into single ones. With both kinds inside, either wrapper would end too
  // early.
  if (single && dbl)
  {
    OvPrint("\nObject name '%s' contains both kinds of quote, it can not be used here\n", name);
    return FALSE;
  }
  // These marks matter while variables are resolved, when part of the name could be replaced by
  // other text; with resolving off such names pass.
  if ((qrna->resolveVars != 0) && ((strchr(name, '$') != nullptr) || (strstr(name, "{{") != nullptr)))
  {
    OvPrint("\nObject name '%s' contains '$' or '{{', it can not be used here while variables are"
            " resolved ('set var off')\n", name);
    return FALSE;
  }
  *quote = single ? '"' : '\'';
  return TRUE;
}

// fmt holds one %s for the quoted name and %c for the separator where it
// stands; FALSE when the name is refused or does not fit.
BOOL objNamedCommand(char *cmd, ULONG size, const char *fmt, const char *name)
{
  char quoted[QRN_OBJ_CMD_SIZE];
  char quote;
  int  len;

  if (!objQuotable(name, &quote))
  {
    return FALSE;
  }
  // snprintf returns the length it needed, so a result of sizeof(quoted) or more means the closing
  // quote was cut off, and the name is refused.
  len = snprintf(quoted, sizeof(quoted), "%c%s%c", quote, name, quote);
  if ((len < 0) || ((ULONG)len >= sizeof(quoted)))
  {
    return FALSE;
  }
  // The separator is passed for each format; one without a %c, such as "vol %s", ignores the extra
  // argument. On FALSE cmd may hold cut text, which callers must not run.
  len = snprintf(cmd, size, fmt, quoted, qrna->separator[0]);
  return (len >= 0) && ((ULONG)len < size);
}
}

// The sources are tried in the order arg, -p, -v, -i. The result is read from the default store
// after the command has run, not from the command's return code; with no source nothing runs and
// the result describes what was already open.
BOOL qrnSelectPartVol(const char *arg, const char *extra)
{
  char       cmd[QRN_OBJ_CMD_SIZE] = "";
  BOOL       given = (arg != nullptr) && (arg[0] != 0);
  QRNFSINFO *sinf;
  BOOL       ok = TRUE;

  ENTER();
  if (!OvaMutualX(OVA_SEL_CURRENT, given, "pvi", "if 'part' or 'vol' is specified!\n", nullptr))
  {
    BRETURN(FALSE);
  }
  if (given)
  {
    // "a:" and "B:" lead to the vol command, any other arg, "C:" included, to the part command.
    BOOL volume = (isalpha((unsigned char)arg[0]) && (arg[1] == ':') &&
                   ((toupper((unsigned char)arg[0]) == 'A') || (toupper((unsigned char)arg[0]) == 'B')));

    ok = objNamedCommand(cmd, sizeof(cmd), volume ? "vol  %s" : "part %s", arg);
  }
  else if (OvaGetOption(OVA_SEL_CURRENT, 'p') != nullptr)
  {
    const OVA_OPTION *opt = OvaGetOption(OVA_SEL_CURRENT, 'p');

    if (opt->type == OVA_STRING)
    {
      ok = objNamedCommand(cmd, sizeof(cmd), "part %s", opt->value.string);
    }
    else
    {
      snprintf(cmd, sizeof(cmd), "part %llu", (unsigned long long)opt->value.number);
    }
    // Unit 'r' marks a number relative to the disk's first partition. The suffix, as in "part
    // 2,r", is added when the disk of -d, or else the current one, has a first partition;
    // otherwise the number goes out without it.
    if (ok && (opt->unit == 'r'))
    {
      USHORT       disk = qrnGetDiskNumber('d', ".", nullptr, FALSE);
      QRNDISKINFO *d    = qrnGetDiskInfo(disk);

      if ((d != nullptr) && (d->firstpart != 0))
      {
        OvCopy(cmd + strlen(cmd), ",r", (int)(sizeof(cmd) - strlen(cmd)));
      }
    }
  }
  else if (OvaGetOption(OVA_SEL_CURRENT, 'v') != nullptr)
  {
    ok = objNamedCommand(cmd, sizeof(cmd), "vol %s", OvaOptionStr(OVA_SEL_CURRENT, 'v', nullptr, "C:"));
  }
  else if (OvaGetOption(OVA_SEL_CURRENT, 'i') != nullptr)
  {
    const char *image = OvaOptionStr(OVA_SEL_CURRENT, 'i', nullptr, "");

    if (image[0] != 0)
    {
      ok = objNamedCommand(cmd, sizeof(cmd), "im %s", image);
    }
    else
    {
      OvCopy(cmd, "im", sizeof(cmd));
    }
  }
  if (!ok)
  {
    BRETURN(FALSE);
  }
  if (cmd[0] != 0)
  {
    // The 2 counts the joining blank and the terminating zero: a command of 500 characters and an
    // extra of 10 just fill the 512 bytes.
    if ((extra != nullptr) && (extra[0] != 0) && (strlen(cmd) + strlen(extra) + 2 <= sizeof(cmd)))
    {
      strcat(cmd, " ");
      strcat(cmd, extra);
    }
    TRACES(30, "open: '%s'", cmd);
    (void)qrntMultiCommand(cmd, 0, TRUE, FALSE, TRUE);
  }
  sinf = &sti[qrntGetDefaultStore()].Fsi;
  // An empty drive text means none, like a blank or "--".
  BRETURN((sinf->partid != 0) ||
          ((sinf->drive[0] != 0) && (sinf->drive[0] != ' ') && (sinf->drive[0] != '-')));
}

ULONG qrnGetObjectType(ULONG store, const char *letters)
{
  // The range test keeps a bad store number from indexing past sti. The options then override this
  // type, but one set to "off" is passed over, whereas objFirstGiven takes any option that is
  // given.
  ULONG type = (store < QRNT_STORES) ? sti[store].Fsi.object : QRNOBJ_NONE;

  ENTER();
  for (const char *l = letters; (l != nullptr) && (*l != 0); l++)
  {
    if (OvaOptionYes(OVA_SEL_CURRENT, (unsigned char)*l))
    {
      type = objLetterType(*l);
      break;
    }
  }
  RETURN(type);
}

BOOL qrnGetObjectValue(ULONG store, const char *letters, ULONG *type)
{
  const OVA_OPTION *opt;
  char              letter = 0;

  ENTER();
  *type = (store < QRNT_STORES) ? sti[store].Fsi.object : QRNOBJ_NONE;
  if (*type == QRNOBJ_NONE)
  {
    *type = sti[qrntGetDefaultStore()].Fsi.object;
  }
  // By now *type holds the type of the store or the default store, and it stays valid when FALSE
  // is returned. An option without a value also ends in FALSE, but with *type already taken from
  // its letter.
  if ((opt = objFirstGiven(letters, &letter)) == nullptr)
  {
    BRETURN(FALSE);
  }
  *type = objLetterType(letter);
  if (*type == QRNOBJ_NONE)
  {
    BRETURN(FALSE);
  }
  BRETURN(((opt->type == OVA_STRING) && (opt->value.string != nullptr) && (opt->value.string[0] != 0)) ||
          ((opt->type == OVA_NUMBER) && (opt->value.number != 0)));
}

ULONG qrnGetObjectOpenCmd(const char *letters, char *cmd)
{
  const OVA_OPTION *opt;
  char              letter = 0;
  char              up;

  ENTER();
  // Emptied first, because rc_ok with an empty cmd is how the caller learns that no option was
  // given.
  cmd[0] = 0;
  if ((letters == nullptr) || (letters[0] == 0))
  {
    RETURN(rc_ok);
  }
  if (!OvaMutualX(OVA_SEL_CURRENT, FALSE, letters, "", nullptr))
  {
    RETURN(rc_value_error);
  }
  if ((opt = objFirstGiven(letters, &letter)) == nullptr)
  {
    RETURN(rc_ok);
  }
  up = (char)toupper((unsigned char)letter);
  if (opt->type == OVA_NO_VAL)
  {
    RETURN(rc_no_change);
  }
  if (opt->type == OVA_STRING)
  {
    const char *name = (opt->value.string != nullptr) ? opt->value.string : "";
    // A text for D finds no format and ends in rc_value_error, as disks are opened by number. With
    // '#' as separator, P with the text C: gives: part -Q -q -a- 'C:'#loc -echo- @
    const char *fmt  = (up == 'I') ? "im   -Q -B -R- %s"
                     : (up == 'P') ? "part -Q -q -a- %s%calloc -echo- @"
                     : (up == 'V') ? "vol  -Q    -a- %s%calloc -echo- @" : nullptr;

    if ((fmt == nullptr) || (name[0] == 0) || !objNamedCommand(cmd, QRN_OBJ_CMD_SIZE, fmt, name))
    {
      // objNamedCommand may have left a cut command here, and qrnSetObjectCurrent prints cmd in
      // its messages.
      cmd[0] = 0;
      RETURN(rc_value_error);
    }
  }
  else if ((opt->type == OVA_NUMBER) && (opt->value.number != 0) && ((up == 'D') || (up == 'P')))
  {
    if (up == 'D')
    {
      snprintf(cmd, QRN_OBJ_CMD_SIZE, "disk -Q -q %llu", (unsigned long long)opt->value.number);
    }
    else
    {
      snprintf(cmd, QRN_OBJ_CMD_SIZE, "part -Q -q -a- %llu%calloc -echo- @",
               (unsigned long long)opt->value.number, qrna->separator[0]);
    }
  }
  else
  {
    RETURN(rc_value_error);
  }
  TRACES(30, "open command: '%s'", cmd);
  RETURN(rc_ok);
}

ULONG qrnSetObjectCurrent(const char *letters, BOOL verbose)
{
  char  cmd[QRN_OBJ_CMD_SIZE];
  ULONG rc;

  ENTER();
  rc = qrnGetObjectOpenCmd(letters, cmd);
  if (rc == rc_no_change)
  {
    rc = rc_ok;                                // the object already open is meant
  }
  else if ((rc == rc_ok) && (cmd[0] != 0))
  {
    rc = qrntMultiCommand(cmd, 0, verbose, FALSE, verbose);
  }
  if (verbose && (rc != rc_ok))
  {
    if (rc == rc_invalid_data)
    {
      OvPrint("\nOpened object '%s' has no valid contents (yet)\n", cmd);
    }
    else
    {
      OvPrint("\nOpening the object using '%s' ended with a warning/error!\n", cmd);
    }
  }
  RETURN(rc);
}
