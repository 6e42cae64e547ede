// The one table of result codes and their texts, and the lines built from it.
#include "store/rctext.h"

#include "lib/print.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/store.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>

// The constant name is spelt from the enumerator itself, so the two cannot drift.
#define RCN(name, text)  {name, #name, text}
// For codes without a constant; the NULL name keeps them out of qrnRcByName.
#define RCX(code, text)  {code, NULL, text}

// Sorted by code.  222 (rc_cmd_unknown) has no text of its own: it reads as unknown.
static const QRNRCTEXT rcTable[] =
{
  RCN(rc_ok,               "No error"),
  RCN(rc_file_not_found,   "File not found"),
  RCN(rc_path_not_found,   "Path not found"),
  RCN(rc_too_many_files,   "Too many open files"),
  RCN(rc_access_denied,    "Access denied"),
  RCN(rc_invalid_handle,   "Invalid (file/disk) handle used (R/O?)"),
  RCX(15,                  "Path has incorrect directory components"),
  RCN(rc_no_more_files,    "No (more) matching files or directories found"),
  RCN(rc_write_protect,    "Drive is write-protected, full or invalid"),
  RCN(rc_not_ready,        "Drive/diskette not ready, or LSN out of range"),
  RCN(rc_crc,              "CRC error%s"),
  RCN(rc_seek,             "Seek error%s"),
  RCN(rc_sector_not_found, "Sector not found%s"),
  RCN(rc_write_fault,      "Write error%s"),
  RCN(rc_read_fault,       "Read error%s"),
  RCN(rc_gen_failure,      "General failure%s"),
  RCN(rc_file_sharing,     "Sharing violation, file is locked"),
  RCN(rc_lock_violation,   "Lock violation"),
  RCN(rc_wrong_disk,       "Wrong disk is in the drive"),
  RCX(50,                  "Request not supported (NET, IFS)"),
  RCX(80,                  "File exists with specified name"),
  RCX(87,                  "Not implemented or invalid API parameter"),
  RCX(96,                  "Invalid master boot record detected"),
  RCX(97,                  "Invalid boot record detected"),
  RCX(98,                  "Partition list overflow, too many partitions"),
  RCX(99,                  "Device in use"),
  RCX(107,                 "Wrong disk is in the drive"),
  RCX(108,                 "Drive locked by another proccess (open files)"),
  RCX(109,                 "Broken pipe"),
  RCX(110,                 "Open failure"),
  RCX(112,                 "Disk is full"),
  RCX(131,                 "Seek error, possible 2GB limit%s"),
  RCX(132,                 "Seek error, no disk or partition selected"),
  RCX(157,                 "Data was discarded"),
  RCN(rc_error,            "Runtime error script or commandline"),
  RCX(201,                 "OV library command ignored, empty"),
  RCN(rc_invalid_file,     "OV library invalid filename"),
  RCN(rc_invalid_path,     "OV library invalid path"),
  RCX(205,                 "OV library access denied"),
  RCX(206,                 "Invalid filename, probably on FAT"),
  RCN(rc_invalid_data,     "Inconsistent structure"),
  RCN(rc_alloc_error,      "Memory allocation error"),
  RCN(rc_syntax_error,     "Syntax error in script or commandline"),
  RCN(rc_invalid_drive,    "OV library invalid drive"),
  RCN(rc_pending,          "Function pending, or not implemented"),
  RCN(rc_failed,           "OV library function failed"),
  RCX(219,                 "Object is Read-Only, or can not be locked"),
  RCN(rc_no_compress,      "OV library, no IMZ compression achieved"),
  RCN(rc_no_initialize,    "OV library, no IMZ compression opened"),
  RCN(rc_aborted,          "Function, confirmation or message aborted"),
  RCN(rc_bad_option_char,  "OV library, option-character out of range"),
  RCN(rc_too_many_args,    "OV library, too many command arguments"),
  RCN(rc_display_change,   "Display mode has changed"),
  RCN(rc_app_quit,         "Invalid external command or parameter"),
  RCN(rc_value_error,      "Specified value is not acceptable"),
  RCN(rc_not_found,        "Searched item not found"),
  RCN(rc_list_empty,       "Sector list is empty"),
  RCN(rc_no_script,        "Script file could not be opened"),
  RCN(rc_no_device,        "No object opened (disk, partition ...)"),
  RCN(rc_psn_limit,        "SN exceeds current limit%s"),
  RCN(rc_st_mismatch,      "Sector-type mismatch"),
  RCN(rc_reboot_req,       "Reboot required for safe operation ..."),
  RCN(rc_user_abort,       "Function aborted by user, possibly incomplete"),
  RCN(rc_no_change,        "Function aborted or skipped, no changes made"),
  RCN(rc_cmd_failed,       "Command completed with serious errors"),
  RCX(253,                 "Invalid path, no wildcards allowed"),
  RCN(rc_cmd_warning,      "Command completed with warnings"),
  RCN(rc_not_a_cmd,        "Not an executable program/batch/script file"),
  RCX(0x2001,              "Physical disk is not accessible (locked)"),
};

// Constants whose code has no text of its own here.
static const QRNRCTEXT rcNoText[] =
{
  RCN(rc_cmd_unknown,      NULL),
};

#undef RCN
#undef RCX

// Binary search over the half-open range lo..hi, so an entry added out of order can make codes
// unfindable. Bits outside RC_CODE_MASK, such as the quit bit, are dropped first. NULL means the
// code has no text, as for rc_cmd_unknown.
const QRNRCTEXT *qrnRcEntry(ULONG code)
{
  size_t lo = 0;
  size_t hi = sizeof(rcTable) / sizeof(rcTable[0]);

  code &= RC_CODE_MASK;
  while (lo < hi)
  {
    size_t mid = (lo + hi) / 2;
    if (rcTable[mid].code == code)
    {
      return &rcTable[mid];
    }
    if (rcTable[mid].code < code)
    {
      lo = mid + 1;
    }
    else
    {
      hi = mid;
    }
  }
  return NULL;
}

// Looks a constant's name up without regard to case, first among the codes with texts, then among
// those without. On FALSE *code is left untouched.
BOOL qrnRcByName(const char *name, ULONG *code)
{
  ENTER();
  for (const QRNRCTEXT &e : rcTable)
  {
    // Entries made with RCX have no name, and strcasecmp must not be given NULL.
    if ((e.constant != NULL) && (strcasecmp(e.constant, name) == 0))
    {
      *code = e.code;
      BRETURN(TRUE);
    }
  }
  for (const QRNRCTEXT &e : rcNoText)
  {
    // No NULL check here, so each entry of rcNoText needs a name.
    if (strcasecmp(e.constant, name) == 0)
    {
      *code = e.code;
      BRETURN(TRUE);
    }
  }
  BRETURN(FALSE);
}

// Both settings must be non-zero: a progress value alone does not switch to standard-output
// messages.
BOOL qrnGuiStdOut()
{
  return (qrna->stdoutProgress != 0) && (qrna->lineMode != 0);
}

// Builds the message in three steps: a prefix with the code, the text with the disk position where
// the text asks for it, and a suffix for the quit bit. The buffer must hold QRN_RCSTRING_SIZE
// bytes and is also the return value. Standard-output mode gets a plain prefix without colour or
// store description.
char *qrnGetRcString(ULONG code, char *buffer)
{
  const int        savedErrno = errno;     // before anything below can change it
  const ULONG      store = qrntGetDefaultStore();
  const QRNRCTEXT *entry;
  const char      *text;
  char             position[512];
  char             work[512];
  size_t           len;
  BOOL             stdMode = qrnGuiStdOut();

  ENTER();
  // A store linked to nothing has no sector and no size worth naming.
  const BOOL linked = (qrntQueryStoreType(store, NULL, NULL) != QRNST_UNUSED);
  // Stays empty for an unlinked store, so "CRC error%s" then reads just "CRC error".
  position[0] = 0;
  if (linked)
  {
    snprintf(position, sizeof(position), " at Lsn:0x0%llx = PSN:0x0%llx",
             (unsigned long long)qrntPsn2LSN(store, qrntLastPsn(store)),
             (unsigned long long)qrntLastPsn(store));
  }
  if (stdMode)
  {
    snprintf(buffer, QRN_RCSTRING_SIZE, "Message%5hd : ", (short)(code & RC_CODE_MASK));
  }
  else
  {
    // The code appears in decimal and in hex: 109 is followed by 006D.
    snprintf(buffer, QRN_RCSTRING_SIZE, "\nMsg: %s%-5hd%s = %04X : ", ansi[12],
             (short)(code & RC_CODE_MASK), ansi[OV_ANSI_RESET], code & RC_CODE_MASK);
    if (linked)
    {
      // Adds a second line with the store's description from its eleventh character on. It lands
      // in position, so only texts with a %s show it. The work buffer is borrowed here and has to
      // be free again before the message text is put into it below.
      len = strlen(position);
      snprintf(position + len, sizeof(position) - len, "\n%20s%s", "",
               qrntStoreDescription1(store, work) + 10);
    }
  }
  // This code stands for a failed system call, so its text comes from the errno saved on entry and
  // not from the table.
  if ((code & RC_CODE_MASK) == RC_SYSTEM_ERROR)
  {
    text = strerror(savedErrno);
    snprintf(work, sizeof(work), "%s", text);
  }
  else
  {
    entry = qrnRcEntry(code);
    text  = (entry != NULL) ? entry->text : "Unknown error%s";
    // Here the table text itself is the format. A text containing %s may therefore hold just that
    // one conversion, and a literal percent sign in it would have to be doubled. Texts without %s
    // are copied as they are.
    if (strstr(text, "%s") != NULL)
    {
      snprintf(work, sizeof(work), text, position);
    }
    else
    {
      snprintf(work, sizeof(work), "%s", text);
    }
  }
  // Appends behind the prefix; the remaining length limits the write, so a long message is cut and
  // not overrun.
  len = strlen(buffer);
  snprintf(buffer + len, QRN_RCSTRING_SIZE - len, "%s%s", work,
           (code & RC_QUIT_BIT) ? " (and QUITing)" : "");
#if defined(__APPLE__)
  // The empty strings padded to 20 characters only indent the two hint lines.
  if ((code == RC_READ_ONLY_OBJECT) || (code == rc_invalid_handle))
  {
    len = strlen(buffer);
    snprintf(buffer + len, QRN_RCSTRING_SIZE - len,
             "\n%20.20sTo write to a disk, its volumes must be UNMOUNTED!  Use the menu:\n"
             "%20.20sFile->Device and Volume management -> Unmount volumes from a disk", "", "");
  }
#endif
  RETPTR(buffer);
}

// Prints the message for a code, and nothing at all for success.
void qrnExplainRC(ULONG code)
{
  char line[QRN_RCSTRING_SIZE];

  ENTER();
  // The quit bit is ignored here, so a request to quit without an error stays silent too.
  if ((code & ~RC_QUIT_BIT) == 0)
  {
    VRETURN();
  }
  (void)qrnGetRcString(code, line);
  // In standard-output mode the message goes out twice, here for the front end and below through
  // the print function. The flush hands it over at once, even when standard output is a pipe.
  if (qrnGuiStdOut())
  {
    puts(line);
    fflush(stdout);
  }
  OvPrint("%s\n", line);
  // Leaves an empty line after the message.
  OvPrint("\n");
  VRETURN();
}

// Sends a text through the print function in either mode, and in standard-output mode to standard
// output as well, in that order reversed: standard output comes first. A newline is added to both,
// so the text should not end in one.
void qrnGuiStdMessage(const char *text)
{
  ENTER();
  if (qrnGuiStdOut())
  {
    printf("%s\n", text);
    fflush(stdout);
  }
  OvPrint("%s\n", text);
  VRETURN();
}
