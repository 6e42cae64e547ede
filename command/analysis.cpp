// The canned analyses QRNDISK, QRNFAST and CHKPART and their commands.
// Each points the log at a result file, runs its script through the
// multi-command runner and puts the log back as it was.
#include "command/analysis.h"

#include "command/command.h"
#include "command/gencmds.h"
#include "command/generic.h"
#include "command/platforms.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/files.h"
#include "lib/logfile.h"
#include "lib/optvalue.h"
#include "lib/paths.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/partarg.h"
#include "store/anchor.h"
#include "store/uicalls.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Size every base name buffer must have, as anBaseName copies with this limit whatever buffer it
// is handed. anDiskRun adds 16 bytes for ".sk" and the disk number, at most 8 characters
// (".sk65535").
constexpr int AN_BASE_SIZE = 256;
constexpr int AN_FS_SIZE   = 32;                // filesystem names keep 31 characters
constexpr int AN_WAIT_LEAD = 21;                // blanks before the closing line

// Words pasted into a composed command unquoted: the precision, geometry,
// superblock kind and filesystem name.
BOOL anPlainWord(const char *what, const char *text)
{
  // An empty text passes, since the loop never runs; the callers put a default or "." in its place
  // afterwards.
  for (const char *c = text; *c != 0; c++)
  {
    // The cast matters: isalnum on a negative char is undefined. A blank or a quote is refused
    // here because it would split or unbalance the command the word is pasted into.
    if (!isalnum((unsigned char)*c) && (*c != '?') && (*c != '.'))
    {
      OvPrint("The %s '%s' may hold only letters, digits, '?' and '.'\n", what, text);
      return FALSE;
    }
  }
  return TRUE;
}

// The full name of a script in the program's own folder or the -dir
// folder, one nobody else could have put there; FALSE when there is none.
BOOL anFindScript(const char *name, char *full, size_t size)
{
  const char *dirs[2];
  int         ndirs = 0;

  // The option only tells that a folder was given; the path itself comes from qrna->dirPath. It is
  // entered first, so a script there wins over one of the same name beside the program.
  if (OvaGetOption(OVA_SEL_FIRST, OVA_OPT_DIR) != nullptr)
  {
    dirs[ndirs++] = qrna->dirPath;
  }
  if (QrnExecutableDir[0] != 0)
  {
    dirs[ndirs++] = QrnExecutableDir;
  }
  for (int d = 0; d < ndirs; d++)
  {
    // A candidate must fit whole, and must hold neither quotes nor the command separator, because
    // the callers paste it between single quotes into a multi-command line. The trust check comes
    // last, on a complete name. A candidate that fails any test just moves the search on to the
    // next folder.
    if ((snprintf(full, size, "%s/%s", dirs[d], name) < (int)size) &&
        (strpbrk(full, "\"'") == nullptr) && (strchr(full, qrna->separator[0]) == nullptr) &&
        qrnTrustedScript(full))
    {
      return TRUE;
    }
  }
  // The message is the same whether the script is absent, not trusted or has an unusable path.
  OvPrint("Quarn script file : '%s' not found\n", name);
  return FALSE;
}

// Creates the result log with its header line; FALSE when it cannot be.
BOOL anCreateLog(const char *fname, const char *header)
{
  // The file is created and closed again before the run; anRunLogged then reopens it by name to
  // append, which keeps the header at the top.
  FILE *fp = OvCreateResultFile(fname);

  if (fp == nullptr)
  {
    return FALSE;
  }
  fputs(header, fp);
  // The header may still sit in the stream's buffer, so a write error such as a full disk can
  // first show up in fclose.
  return (fclose(fp) == 0);
}

// Points the log at the result file, runs the command and puts the earlier
// log back (or none).
ULONG anRunLogged(const char *fname, char *command)
{
  char  before[OV_LOGNAME_SIZE] = "";
  char *open = OvQueryLogName();
  ULONG rc;

  if (open != nullptr)
  {
    // Copied before the log is switched, so that putting it back does not depend on what the
    // returned pointer refers to later. An empty copy stands for "no log was open" and becomes
    // nullptr when the log is restored.
    OvCopy(before, open, sizeof(before));
  }
  // Without the result log the command is not run at all; the earlier log is put back first, as
  // the failed switch may have left none open.
  if (!OvAppendToCheckedLogFile(fname, FALSE))
  {
    (void)OvAppendToLogFile((before[0] != 0) ? before : nullptr, FALSE);
    return rc_write_protect;
  }
  // The result is held in rc so that the earlier log comes back after a failed command too.
  rc = qrnMultiCommand(command, 0, TRUE, FALSE, TRUE);
  (void)OvAppendToLogFile((before[0] != 0) ? before : nullptr, FALSE);
  return rc;
}

// The base name given, without its extension, or the default.
BOOL anBaseName(const char *given, const char *def, char *base)
{
  // Null and empty both mean "not given". The default is copied unchecked, as it comes from the
  // program and not from the user.
  if ((given == nullptr) || (given[0] == 0))
  {
    OvCopy(base, def, AN_BASE_SIZE);
    return TRUE;
  }
  // Checked before use because the name ends up both in a file name and between double quotes in
  // the command. With "disk1.txt" given, base becomes "disk1" and the log for disk 2 "disk1.sk2".
  if (!qrnSafeUserText("base name", given))
  {
    return FALSE;
  }
  OvCopy(base, given, AN_BASE_SIZE);
  (void)OvStripExtension(base);
  return TRUE;
}

// Keeps the script's positional parameters in place: with no cylinder count, 255 heads and 63
// sectors the words are ". 255 63", where an empty word would shift the heads into the cylinder
// position.
const char *anOrDot(const char *text)
{
  return ((text == nullptr) || (text[0] == 0)) ? "." : text;
}

// The disk analyses share everything but their texts and script.
struct ANDISKKIND
{
  const char *name;               // "QRNDISK"
  const char *title;              // "FULL"
  const char *script;
};

// Runs one disk analysis. The script is looked up and the command composed before the log is
// created, so a failure in either leaves an earlier result file untouched. params must be empty or
// end in a blank, as the quoted base name follows it directly.
ULONG anDiskRun(const ANDISKKIND &k, USHORT disk, const char *base, const char *params)
{
  char  script[OV_PATH_SIZE];
  char  fname[AN_BASE_SIZE + 16];
  char  header[96];
  char  cmd[QRN_CMD_SIZE];
  char  sep = qrna->separator[0];
  ULONG rc;

  ENTER();
  if (!anFindScript(k.script, script, sizeof(script)))
  {
    RETURN(rc_no_script);
  }
  // A command cut short could lose its closing quote or parameters, so one that does not fit is
  // refused and never run.
  if (snprintf(cmd, sizeof(cmd), "about -Q -P-%crunscript -B -p- -E:i '%s' %hu %s\"%s\"", sep, script, disk, params,
               base) >= (int)sizeof(cmd))
  {
    RETURN(qrnCommandTooLong());
  }
  // The disk number is in the extension, so one base name serves a range of disks: base "x" gives
  // x.sk1, x.sk2 and so on.
  snprintf(fname, sizeof(fname), "%s.sk%hu", base, disk);
  snprintf(header, sizeof(header), "Quarn %s disk analysis for disk: %hu\n\n", k.title, disk);
  if (!anCreateLog(fname, header))
  {
    OvPrint("\n%s analysis result logfile '%s%s%s' cannot be created!\n"
            "The drive/path could be invalid, write-protected or full ...\n", k.name, ansi[QRNG_BRIGHT_RED], fname,
            ansi[OV_ANSI_RESET]);
    RETURN(rc_write_protect);
  }
  rc = anRunLogged(fname, cmd);
  OvPrint("%s procedure : finished for disk: %hu\n", k.name, disk);
  RETURN(rc);
}

const ANDISKKIND anFull = {"QRNDISK", "FULL", "qrndproc.qrn"};
const ANDISKKIND anFast = {"QRNFAST", "FAST", "qrndfast.qrn"};

// The filesystem script of a partition from its filesystem name.
const char *anFsFromName(const char *fs)
{
  char first  = (char)toupper((unsigned char)fs[0]);
  // The second letter is read only when there is a first one, so an empty name stays within its
  // terminator and ends up as "AUX".
  char second = (first != 0) ? (char)toupper((unsigned char)fs[1]) : 0;

  // Only E and H need the second letter: "EFAT" gives EFAT but "ext4" EXT, and "HFS" gives HFS but
  // "HPFS" HPFS. The result becomes part of a script name, so a new one needs a script to match,
  // as "AUX" needs qrnaux.qrn.
  switch (first)
  {
    case 'A': return "HFS";
    case 'E': return (second == 'F') ? "EFAT" : "EXT";
    case 'F': return "FAT";
    case 'H': return (second == 'F') ? "HFS" : "HPFS";
    case 'J': return "JFS";
    case 'N': return "NTFS";
    case 'R': return "RSR";
    case 'S': return "SWAP";
    case 'X': return "XFS";
    default:  return "AUX";
  }
}

void anFinished(const char *title, const char *name)
{
  // Waits for the user unless in batch mode or when the screen option is given and switched off;
  // leaving that option out counts as on.
  BOOL wait = !qrna->batch && !((OvaGetOption(OVA_SEL_CURRENT, OVA_OPT_SCREEN) != nullptr) &&
                                !OvaOptionYes(OVA_SEL_CURRENT, OVA_OPT_SCREEN));

  (void)OvNamedMessage(wait, 0, title, "%*s%s procedure finished.\n", AN_WAIT_LEAD, "", name);
}

// Fills buffer with the option's text, or with def when the option is absent or has no string
// form, and returns buffer. def must not be the same memory as buffer.
const char *anOptionText(ULONG code, const char *def, char *buffer, ULONG size)
{
  if (!qrnGenOption(code) || (OvaOptionAsString(OVA_SEL_CURRENT, code, size, buffer) == nullptr))
  {
    OvCopy(buffer, def, size);
  }
  return buffer;
}

void anDiskUsage(BOOL full, const char *word)
{
  // The same platform letter the run functions put into their default base names.
  char letter = qrnThisPlatform.letter;

  if (full)
  {
    OvPrint("\nCollect information to aid in disk repair and other recovery situations.\n"
            "Includes a backup of partitioning information and a generic overview.\n");
    OvPrint("Output will be in QRNDISK%c.* files (overwriting old ones).\n", letter);
    OvPrint("\nUsage: %s  disk  [A | C | M | B  [? | #cyl [#head [#sect]]]] [-b:file] [-s:FS]\n\n", word);
    OvPrint("    disk   = Disk number to analyse, '.' for current or '*' for all disks\n"
            "    A      = Search ALL sectors for lost partitions and superblocks (slow)\n"
            "    B      = Search on Both cylinder and MiB boundaries\n"
            "    C      = Search on Cylinder boundaries only (default)\n"
            "    M      = Search on MiB boundaries only\n"
            "    ?      = Calculate the number of cylinders from the disk size\n"
            "    #cyl   = Number of cylinders of the geometry to use\n"
            "    #head  = Number of heads of the geometry to use\n"
            "    #sect  = Number of sectors per track of the geometry to use\n"
            "    -!     = Use the interactive dialog to specify the options\n"
            "    -b:Name= Base filename for the output files\n"
            "    -s:FS  = Superblock type to search: REISER, EXT, XFS, HFS, NTFS, HPFS, JFS\n");
  }
  else
  {
    OvPrint("\nCollect information to aid in disk partitioning and other recovery situations.\n"
            "Includes a backup of partitioning information and a generic overview.\n");
    OvPrint("Output will be in QRNFAST%c.* files (overwriting old ones).\n", letter);
    OvPrint("\nUsage: %s  disk  [-b:file]\n\n", word);
    OvPrint("    disk   = Disk number to analyse, '.' for current or '*' for all disks\n"
            "    -!     = Use the interactive dialog to specify the options\n"
            "    -b:Name= Base filename for the output files\n");
  }
}

// Handles both disk commands: it opens the dialog, shows the usage, or runs the analysis over a
// range of disks. The dialog is tried first, but -? keeps it from opening.
ULONG anDiskCommand(BOOL full, const char *word)
{
  const char *name = full ? "QRNDISK" : "QRNFAST";
  char        base[AN_BASE_SIZE];
  char        superFs[AN_FS_SIZE] = "ANY";
  USHORT      first;
  // Zero marks an invalid disk specification: last is tested for it after parsing.
  USHORT      last = 0;
  ULONG       rc   = rc_ok;

  ENTER();
  // The dialog opens for a missing disk argument or -!, but only where prompting is allowed;
  // otherwise the command goes on with what it was given.
  if ((qrnGenArgc() < 2 || qrnGenOption('!')) && qrna->promptMode && !qrnGenOption('?'))
  {
    char dialogBase[AN_BASE_SIZE];

    snprintf(dialogBase, sizeof(dialogBase), "%s%c", name, qrnThisPlatform.letter);
    first = qrnParseDiskSpec(qrnGenArg(1), nullptr);
    // A buffer of its own, because dialogBase is the default here and cannot be source and target
    // of the same copy.
    char given[AN_BASE_SIZE];

    (void)anOptionText('b', dialogBase, given, sizeof(given));
    OvCopy(dialogBase, given, sizeof(dialogBase));
    RETURN(full ? qrntUi.qrnDiskDialog(first, dialogBase) : qrntUi.qrnFastDialog(first, dialogBase));
  }
  if (qrnGenOption('?'))
  {
    anDiskUsage(full, word);
    RETURN(rc_ok);
  }
  (void)anOptionText('b', "", base, sizeof(base));
  (void)anOptionText('s', "ANY", superFs, sizeof(superFs));
  first = qrnParseDiskSpec(qrnGenArg(1), &last);
  if (last == 0)
  {
    OvPrint("Disknr is invalid : %u\n", first);
    RETURN(rc_value_error);
  }
  // Stops at the first disk whose analysis fails. An inaccessible disk is skipped and leaves rc
  // alone, so the disks after it still get their turn.
  for (USHORT disk = first; (disk <= last) && (rc == rc_ok); disk++)
  {
    if (!qrnDiskAccessible(disk))
    {
      OvPrint("\nSkipping analysis : %s for disk: %hu (of %hu) Disk is inaccessible\n", name, disk,
              (USHORT)(last - first + 1));
      continue;
    }
    // The figure after "of" is the size of the range, not the last disk number: disks 2 to 4 give
    // 3.
    OvPrint("\nStarting analysis : %s for disk: %hu (of %u)\n", name, disk, (ULONG)(last - first + 1));
    rc = full ? qrnRunQrnDiskAnalysis(disk, qrnGenArg(2), qrnGenArg(3), qrnGenArg(4), qrnGenArg(5), superFs, base)
              : qrnRunQrnFastAnalysis(disk, base);
    OvCancelAbort();
  }
  if (rc == rc_ok)
  {
    anFinished(full ? " NOTE: Full disk analysis finished " : " NOTE: Fast disk analysis finished ", name);
  }
  RETURN(rc);
}

// Analyses one partition, or every partition when the specification is "*" or left out.
ULONG anCheckCommand(const char *word)
{
  const char  *spec = (qrnGenArgc() > 1) ? qrnGenArg(1) : "*";
  QRNPARTINFO *p    = nullptr;
  USHORT       pid;
  ULONG        rc   = rc_ok;
  char         letter = qrnThisPlatform.letter;

  ENTER();
  // A '?' anywhere in the first argument asks for help. This relies on qrnGenArg giving a string,
  // not null, for an argument that was not typed.
  if ((strchr(qrnGenArg(1), '?') != nullptr) || qrnGenOption('?'))
  {
    OvPrint("\nCollect information to aid in filesystem and other recovery situations.\n"
            "Uses a specific 'qrnXXXX' script for filesystems: FAT, HPFS, NTFS, JFS.\n");
    OvPrint("Output will be in QRN%cXXXX.?nn files (overwriting old ones).\n", letter);
    OvPrint("\nUsage: %s  * | part  [filesystem]\n\n", word);
    OvPrint("    *      = Analyse ALL partitions on all disks\n"
            "    part   = Partition-ID for one partition to analyse\n"
            "    FAT    = Use the FAT  analysis script, qrnfat.qrn\n"
            "    NTFS   = Use the NTFS analysis script, qrnntfs.qrn\n"
            "    HPFS   = Use the HPFS analysis script, qrnhpfs.qrn\n"
            "    JFS    = Use the JFS  analysis script, qrnjfs.qrn\n");
    RETURN(rc_ok);
  }
  pid = qrnParsePartSpec(spec, qrnGetDiskNumber('d', ".", nullptr, FALSE), &p);
  if (pid == 0)
  {
    OvPrint("Partition '%s' not found\n", spec);
    RETURN(rc_not_found);
  }
  if (pid == QRN_ALL_PARTS)
  {
    USHORT count = qrnPartitions();

    // A single filesystem name cannot go with all partitions: each one picks its script from its
    // own filesystem.
    if (qrnGenArg(2)[0] != 0)
    {
      OvPrint("Specifying a filesystem ('%s') invalid with '%s'\n", qrnGenArg(2), spec);
      RETURN(rc_value_error);
    }
    // Unlike the disk loop, this one goes on after a failure, so one bad partition does not keep
    // the others from being analysed; rc ends up as the result of the last one. The empty name
    // makes each run derive its own filesystem.
    for (USHORT id = 1; id <= count; id++)
    {
      OvPrint("\nStarting analysis : CHKPART for partition: %hu (of %u)\n", id, (ULONG)count);
      rc = qrnRunChkPartAnalysis(id, "");
      OvCancelAbort();
    }
  }
  else
  {
    rc = qrnRunChkPartAnalysis(pid, qrnGenArg(2));
  }
  if (rc == rc_ok)
  {
    anFinished(" NOTE: Filesystem analysis finished ", "QRNCHECK");
  }
  RETURN(rc);
}
}

// baseName may be null or empty for a derived name; the other texts may be empty but not null, as
// they are read without a test.
ULONG qrnRunQrnDiskAnalysis(USHORT disk, const char *precision, const char *cyls, const char *heads,
                            const char *sects, const char *superFs, const char *baseName)
{
  char base[AN_BASE_SIZE];
  char params[QRN_CMD_SIZE];

  ENTER();
  // These words go into the command unquoted, so all of them are checked before anything is
  // composed.
  if (!anPlainWord("search precision", precision) || !anPlainWord("cylinder count", cyls) ||
      !anPlainWord("head count", heads) || !anPlainWord("sector count", sects) ||
      !anPlainWord("superblock type", superFs))
  {
    RETURN(rc_value_error);
  }
  if ((baseName != nullptr) && (baseName[0] != 0))
  {
    if (!anBaseName(baseName, "", base))
    {
      RETURN(rc_value_error);
    }
  }
  else if ((precision[0] == 'A') || (precision[0] == 'a'))
  {
    // Only the first letter of the precision counts, in either case. This name wins over the one
    // made from the heads.
    snprintf(base, sizeof(base), "QRND%call", qrnThisPlatform.letter);
  }
  else if ((heads[0] != 0) && (strcmp(heads, ".") != 0))
  {
    // Runs with different head counts get logs of their own: 255 heads end the name in "255" and
    // 64 in "064". A "?" is no number, so strtol gives 0 and the name ends in "000".
    snprintf(base, sizeof(base), "QRND%c%3.3ld", qrnThisPlatform.letter, strtol(heads, nullptr, 10));
  }
  else
  {
    snprintf(base, sizeof(base), "QRNDISK%c", qrnThisPlatform.letter);
  }
  // With nothing given this is "cylinder . . . ANY ". The closing blank separates the last word
  // from the base name that anDiskRun appends.
  snprintf(params, sizeof(params), "%s %s %s %s %s ", (precision[0] != 0) ? precision : "cylinder", anOrDot(cyls),
           anOrDot(heads), anOrDot(sects), (superFs[0] != 0) ? superFs : "ANY");
  RETURN(anDiskRun(anFull, disk, base, params));
}

ULONG qrnRunQrnFastAnalysis(USHORT disk, const char *baseName)
{
  char base[AN_BASE_SIZE];
  char def[16];

  ENTER();
  snprintf(def, sizeof(def), "QRNFAST%c", qrnThisPlatform.letter);
  if (!anBaseName(baseName, def, base))
  {
    RETURN(rc_value_error);
  }
  RETURN(anDiskRun(anFast, disk, base, ""));
}

// Analyses one partition with the script for fsName, or for the partition's own filesystem when
// fsName is null or empty. Only that second case needs the partition's information.
ULONG qrnRunChkPartAnalysis(USHORT pid, const char *fsName)
{
  QRNPARTINFO *p = qrnGetPartInfo(pid);
  char         fs[AN_FS_SIZE];
  char         name[AN_FS_SIZE + 8];
  char         script[OV_PATH_SIZE];
  char         fname[AN_FS_SIZE + 16];
  char         header[80];
  char         cmd[QRN_CMD_SIZE];
  char         sep    = qrna->separator[0];
  char         letter = qrnThisPlatform.letter;

  ENTER();
  if ((fsName != nullptr) && (fsName[0] != 0))
  {
    OvCopy(fs, fsName, sizeof(fs));
  }
  else if (p != nullptr)
  {
    OvCopy(fs, anFsFromName(p->fsform), sizeof(fs));
  }
  else
  {
    OvPrint("Partition-ID %hu is not a valid partition-number.\n", pid);
    RETURN(rc_ok);
  }
  // Besides protecting the command, this keeps '/' out of the name, so the script name built from
  // it cannot lead out of the folders that are searched.
  if (!anPlainWord("filesystem name", fs))
  {
    RETURN(rc_value_error);
  }
  // Script names are in lower case: "NTFS" has to become "ntfs" to give qrnntfs.qrn. The output
  // files carry the lower-case name too.
  for (char *c = fs; *c != 0; c++)
  {
    *c = (char)tolower((unsigned char)*c);
  }
  snprintf(name, sizeof(name), "qrn%s.qrn", fs);
  if (!anFindScript(name, script, sizeof(script)))
  {
    RETURN(rc_no_script);
  }
  // Several commands in one line, in an order that matters: the partition is selected before its
  // script runs and before the two image commands save its boot sector and the area after it.
  // Partition 5 with "ntfs" gives images ending in "ntfs.b05" and "ntfs.i05"; numbers above 99
  // simply take more digits.
  if (snprintf(cmd, sizeof(cmd),
               "about -Q -P-%cpart -B -Q -g ;select partition%crunscript -B -Q -p:1 -E:i '%s' %hu ;may take long ... "
               "%cimage -B -Q QRN%c%s.b%2.2hu 0 1   ;bootsector %cimage -B -Q QRN%c%s.i%2.2hu 1 600 -z ;LDR area",
               sep, sep, script, pid, sep, letter, fs, pid, sep, letter, fs, pid) >= (int)sizeof(cmd))
  {
    RETURN(qrnCommandTooLong());
  }
  // Shares its stem and number with the two images, so the results of one partition sort together:
  // ".p05" beside ".b05" and ".i05".
  snprintf(fname, sizeof(fname), "QRN%c%s.p%2.2hu", letter, fs, pid);
  snprintf(header, sizeof(header), "Quarn CHKPART analysis for partition: %hu\n\n", pid);
  if (!anCreateLog(fname, header))
  {
    OvPrint("ChkPart result logfile '%s' cannot be created\n", fname);
    RETURN(rc_file_not_found);
  }
  ULONG rc = anRunLogged(fname, cmd);

  OvPrint("Finished analysis : CHKPART for partition: %hu\n", pid);
  RETURN(rc);
}

ULONG qrnGenAnalysisCommand(ULONG code, const char *word)
{
  switch (code)
  {
    case QRNG_QRNCHECK: return anCheckCommand(word);
    case QRNG_QRNDISK:  return anDiskCommand(TRUE, word);
    // Every code but the two above runs the fast analysis, so a new analysis command needs a case
    // of its own.
    default:            return anDiskCommand(FALSE, word);
  }
}
