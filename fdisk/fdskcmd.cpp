// The FDISK command interpreter: the mode's FsCommand.  It matches the
// command word against its table, checks the arguments of the partition
// commands, fills the callback record and starts the iterator with the
// callback, or hands the word to the command that owns it.  Words it does
// not know go back to the dispatcher with 222.
#include "fdisk/fdisk.h"
#include "fdisk/fdskdisk.h"
#include "fdisk/fdskcreate.h"
#include "fdisk/fdskedit.h"
#include "fdisk/fdskgenpart.h"
#include "fdisk/fdsklvm.h"
#include "fdisk/fdskmaint.h"
#include "fdisk/fdsksetb.h"

#include "fs/fat/fat_bootrec.h"           // qrnFdskFat2Boot
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/apm_display.h"
#include "partition/cbinfo.h"
#include "partition/diskinfo.h"
#include "partition/gpt_write.h"
#include "partition/identify.h"
#ifdef _WIN32
#include "lib/winhost.h"
#endif
#include "partition/extcontainer.h"
#include "partition/iterate.h"
#include "partition/partarg.h"
#include "partition/parttype.h"
#include "partition/position.h"
#include "store/anchor.h"
#include "store/cmdtext.h"
#include "store/geometry.h"
#include "store/guidtext.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
// Arguments beyond the sixth are not copied into argv, though argc still counts them.
constexpr int FDSK_ARGS = 7;                 // the word and six arguments

// The current command as the commands read it; copies, because a command
// that runs others re-parses the record beneath them.
struct FDSKCMD
{
  // Handlers may read any argv slot without checking argc first, because fdskFetch fills the
  // unused ones with empty strings.
  char      word[QRN_CMD_SIZE];
  int       argc;                            // the word included
  char      argv[FDSK_ARGS][QRN_CMD_SIZE];   // "" beyond argc
  char      args[QRN_CMD_SIZE];              // the text from argument 1 on
  QRNCBINFO cbi;
};

typedef ULONG (*FDSK_CMD_FUNC)(FDSKCMD *c);

constexpr int FDSK_EXACT    = 0;             // the whole word, any case
constexpr int FDSK_AS_TYPED = -1;            // the whole word, case as typed

// One row of the command table. A positive match is the number of leading letters compared, so
// anything may follow them: "cr" with 2 accepts "create" as well.
struct FDSKWORD
{
  const char   *word;
  int           match;                       // FDSK_EXACT, FDSK_AS_TYPED or the letters compared
  FDSK_CMD_FUNC func;
};

// Tells only whether the option is present; its value has to be fetched separately.
BOOL fdskOpt(ULONG code)
{
  return OvaGetOption(OVA_SEL_CURRENT, code) != nullptr;
}

const char *fdskYesNo(BOOL ok)
{
  return ok ? "successful" : "failed";
}

ULONG fdskHelp(FDSKCMD *)
{
  OvShowTxt(const_cast<char **>(fdsk_txt));
  return rc_ok;
}

ULONG fdskAutoShow(FDSKCMD *)   { return qrnFdskCmdAutoShow(); }
ULONG fdskApMap(FDSKCMD *)      { return qrnFdskCmdApMap(); }
ULONG fdskBrowse(FDSKCMD *)     { return qrnFdskCmdBrowse(); }
ULONG fdskAttach(FDSKCMD *)     { return qrnFdskCmdAttach(); }
ULONG fdskDetach(FDSKCMD *)     { return qrnFdskCmdDetach(); }
// The usage text is handled here because it needs the word as typed, which the command itself is
// not given.
ULONG fdskDiskList(FDSKCMD *c)
{
  if (fdskOpt('?'))
  {
    OvPrint("\nShow compact list if all disks, including size\n\n Usage: %s\n\n", c->word);
    return rc_ok;
  }
  return qrnFdskCmdDiskList();
}
ULONG fdskDiskSerial(FDSKCMD *) { return qrnFdskCmdDiskSerial(); }

ULONG fdskCreate(FDSKCMD *)     { return qrnFdskCmdCreate(); }
ULONG fdskFixChs(FDSKCMD *)     { return qrnFdskCmdFixChs(); }
ULONG fdskPlist(FDSKCMD *)      { return qrnFdskCmdPlist(); }
ULONG fdskPclear(FDSKCMD *)     { return qrnFdskCmdPclear(); }
ULONG fdskNtSign(FDSKCMD *)     { return qrnFdskCmdNtSign(); }
ULONG fdskFixExt(FDSKCMD *)     { return qrnFdskCmdFixExt(); }
ULONG fdskAlignExt(FDSKCMD *)   { return qrnFdskCmdAlignExt(); }
ULONG fdskCleanup(FDSKCMD *)    { return qrnFdskCmdCleanup(); }
ULONG fdskNewMbr(FDSKCMD *)     { return qrnFdskCmdNewMbr(); }
ULONG fdskPsave(FDSKCMD *)      { return qrnFdskCmdPsave(); }
ULONG fdskPrestore(FDSKCMD *)   { return qrnFdskCmdPrestore(); }
ULONG fdskGenPart(FDSKCMD *)    { return qrneGenPartScript(); }
ULONG fdskLvmRedo(FDSKCMD *)    { return qrneLvmRedoDlat(); }
ULONG fdskUuidGen(FDSKCMD *)    { return qrnFdskCmdUuidGen(); }
ULONG fdskGpt(FDSKCMD *)        { return qrnFdskCmdGpt(); }
ULONG fdskMbr2Gpt(FDSKCMD *)    { return qrnFdskCmdMbr2Gpt(); }
ULONG fdskGpt2Mbr(FDSKCMD *)    { return qrnFdskCmdGpt2Mbr(); }
ULONG fdskLvmClean(FDSKCMD *)   { return qrnFdskCmdLvmClean(); }
ULONG fdskLvm(FDSKCMD *)        { return qrnFdskCmdLvm(); }
ULONG fdskLvmShow(FDSKCMD *)    { return qrnFdskCmdLvmShow(); }
ULONG fdskVcu(FDSKCMD *)        { return qrnFdskCmdVcu(); }
ULONG fdskBmp(FDSKCMD *)        { return qrnFdskCmdBmp(); }
ULONG fdskQrnIbmgr(FDSKCMD *)   { return qrnFdskCmdQrnIbmgr(); }
ULONG fdskBmFix(FDSKCMD *)      { return qrnFdskCmdBmFix(); }
ULONG fdskSetLetter(FDSKCMD *)  { return qrnFdskCmdSetLetter(); }
ULONG fdskNtWord(FDSKCMD *)     { return qrnFdskCmdNtWord(); }

ULONG fdskDiskWalk(FDSKCMD *c)
{
  // "disk" and "walk" share this handler; the command receives TRUE only for "walk".
  return qrnFdskCmdDiskWalk(strcasecmp(c->word, "walk") == 0);
}

// The partition a PID, letter or "*" text names on a disk; FALSE after the message
// when there is none.  *pid is QRN_ALL_PARTS for "all".
BOOL fdskPartition(const char *which, USHORT disk, USHORT *pid, QRNPARTINFO **p)
{
  *p   = nullptr;
  *pid = qrnParsePartSpec(which, disk, p);
  // For "all" a null record is accepted, so callers must test *pid for QRN_ALL_PARTS before they
  // use *p. A pid of 0, or a single pid without a record, counts as not found.
  if ((*pid == 0) || ((*pid != QRN_ALL_PARTS) && (*p == nullptr)))
  {
    OvPrint("Partition '%s' not found\n", which);
    return FALSE;
  }
  return TRUE;
}

USHORT fdskCurrentDisk()
{
  return qrnParseDiskSpec(".", nullptr);
}

BOOL fdskIsGpt(const QRNPARTINFO *p)
{
  return p->tablenr == QRN_TABLE_GPT;
}

// Deletes one partition or everything on one disk. GPT disks go to their own functions; MBR
// partitions run through the qrnFdskDelete callback, either for one boot record or for the whole
// table chain.
ULONG fdskDelete(FDSKCMD *c)
{
  QRNCBINFO   *cbi = &c->cbi;
  QRNPARTINFO *p;
  USHORT       pid;

  // A missing first argument is accepted only with -p, which can name the partition instead.
  if (fdskOpt('?') || ((c->argc < 2) && !fdskOpt('p')))
  {
    OvPrint("\nDelete one partition from the partition-tables\n"
            "\n Usage: %s  pid  [disk]  [-c-] [-d[:nr]] [-L-] [-p:x[,r]]\n\n"
            "   pid     = ID of the partition to delete, or * for all on one disk\n"
            "   disk    = disknumber the partition must be on\n"
            "   -c-     = MBR-style: only reset the type byte to 0x00\n"
            "   -d      = the partition must be on the current disk\n"
            "   -d:nr   = the partition must be on disk 'nr'\n"
            "   -L-     = MBR-style: keep the LVM DLAT entry of a primary, to re-create it\n"
            "   -p:x    = PID of the partition as an option\n"
            "   -p:x,r  = PID relative to the disk\n\n", c->word);
    return rc_ok;
  }
  cbi->Option  = OvaOptionNum(OVA_SEL_CURRENT, 'c', c->word, 1);
  // The disk is read twice with different defaults. Without a disk given, the callback record gets
  // "*", so no particular disk is demanded, while the lookup below uses "." and searches the
  // current disk.
  cbi->disknr  = qrnGetDiskNumber('d', "*", c->argv[2], FALSE);
  cbi->verbose = 1;
  cbi->Related = 1;
  if (!fdskPartition(c->argv[1], qrnGetDiskNumber('d', ".", c->argv[2], FALSE), &pid, &p))
  {
    return rc_not_found;
  }
  if (pid != QRN_ALL_PARTS)
  {
    if (fdskIsGpt(p))
    {
      return qrnGptDeletePartition(p, cbi->disknr);
    }
    return qrnExecOnBootRec(p, cbi->disknr, qrnFdskDelete, cbi);
  }
  // Deleting everything needs one definite disk. "*" as the partition with no disk given leaves
  // QRN_ALL_DISKS here and is refused, so one short command cannot empty every disk.
  if (cbi->disknr == QRN_ALL_DISKS)
  {
    OvPrint("Deleting ALL partitions only supported for a single disk!\n");
    return rc_cmd_failed;
  }
  QRNDISKINFO *d = qrnGetDiskInfo(cbi->disknr);

  if (d == nullptr)
  {
    OvPrint("Disknr is invalid : %u\n", (unsigned)cbi->disknr);
    return rc_value_error;
  }
  // Both the GPT header and its array must be in memory to take the GPT route; otherwise the disk
  // is handled through its MBR tables.
  if ((d->gptHdr != nullptr) && (d->gptArray != nullptr))
  {
    return qrnGptDeleteAll(d);
  }
  cbi->multi = 1;
  return qrnIteratePmbr(qrnFdskDelete, cbi);
}

// Adds an option to the current command for the generic editor's pass.
void fdskAddItem(const char *item)
{
  TRACES(70, "edit option '%s'\n", item);
  (void)OvaSetItem(OVA_SEL_CURRENT, item);
}

// The hex editor is the generic command; on a partition-table sector FDISK
// mode marks the table and puts the cursor on the first entry's type byte.
ULONG fdskEdit(FDSKCMD *c)
{
  ULONG store = qrntGetDefaultStore();

  if (!OvaMutualX(OVA_SEL_CURRENT, FALSE, "ahuP", nullptr, nullptr))
  {
    return rc_pending;
  }
  // A help request, a directory option or a first argument other than "." is passed on unchanged;
  // the additions apply only to the current sector.
  if (fdskOpt('?') || fdskOpt(OVA_OPT_DIR) || ((c->argc > 1) && (strcmp(c->argv[1], ".") != 0)))
  {
    return rc_pending;
  }
  if (fdskOpt('F'))
  {
    ULN64 sn = nav.this_;

    if (!qrnOptionSizeSectors('F', store, 's', nav.this_, &sn))
    {
      return rc_pending;
    }
    // The current position moves before the sector is read, so the type test below looks at the
    // sector the -F option leads to.
    nav.this_ = sn;
  }

  ULONG bps = qrntGetSectorSize(store);
  // At least 512 bytes are allocated, even if the store reports a smaller sector size, so the
  // first byte and the table area exist.
  BYTE *buf = (BYTE *)OvAllocMemory(1, (bps < 512) ? 512 : bps);

  if (buf == nullptr)
  {
    return rc_pending;
  }
  ULONG rc   = qrntReadLsn(store, nav.this_, 1, buf);
  BYTE  type = (rc == rc_ok) ? qrnIdentifySector(nav.this_, 0, buf) : 0;
  // The first byte is saved because the buffer is freed before it is tested.
  BYTE  code = buf[0];

  OvFreeMemory(buf);
  if ((type != 'e') && (type != 'r'))
  {
    return rc_pending;
  }
  // The cursor option is added for every 'e' sector, but for an 'r' sector only if its first byte
  // is neither 0xFA nor 0x33.
  if ((type == 'e') || ((code != 0xFA) && (code != 0x33)))
  {
    char  item[32];
    ULN64 at = OvaOptionNum(OVA_SEL_CURRENT, 'p', c->word, 0);

    // 450 is 0x1BE + 4, the type byte of the first table entry. A nonzero -p from the user is
    // kept; -p:0 counts as not given.
    snprintf(item, sizeof(item), "-p:%u", (unsigned)((at != 0) ? at : 450));
    fdskAddItem(item);
  }
  if (!fdskOpt('M') && !fdskOpt('m'))
  {
    // The marked range is the four 16-byte entries: it starts at 0x1BE (446) and its 64 bytes end
    // just before the signature at 510. A mark set by the user, with either option, is left as it
    // is.
    fdskAddItem("-M:0x1be");
    fdskAddItem("-m:64");
    if (!fdskOpt('v'))
    {
      fdskAddItem("-v:0");
    }
  }
  return rc_pending;
}

// Upper-cases the OS name, then runs the FAT boot record callback on one partition or on all of
// them. The closing message reports the outcome even when the partition was not found.
ULONG fdskFat2Os(FDSKCMD *c)
{
  QRNCBINFO   *cbi = &c->cbi;
  QRNPARTINFO *p;
  USHORT       pid;
  ULONG        rc  = rc_ok;

  if ((c->argc < 2) || fdskOpt('?'))
  {
    OvPrint("\nUpdate bootcode in FAT boot record for specific OS\n");
    OvPrint("\n Usage: %s  pid  [disk [boot-OS]]\n\n", c->word);
    OvPrint("  pid       = ID of partition to delete\n");
    OvPrint("  disk      = disknumber for extra verification\n");
    OvPrint("  boot-OS   = OS2 | NT | IBMDOS | PCDOS | MSDOS\n");
    return rc_ok;
  }
  if (c->argc > 3)
  {
    size_t i = 0;

    // The bound leaves room for the terminator, so an overlong name is cut. The cast matters
    // because toupper is undefined for negative char values.
    for (; (c->argv[3][i] != 0) && (i + 1 < sizeof(cbi->string)); i++)
    {
      cbi->string[i] = (char)toupper((unsigned char)c->argv[3][i]);
    }
    cbi->string[i] = 0;
  }
  else
  {
    strcpy(cbi->string, "OS/2");
  }
  cbi->disknr  = qrnGetDiskNumber('d', "*", c->argv[2], FALSE);
  cbi->verbose = 1;
  // Both routes below use this same record, so the flag applies to a single partition as well as
  // to all.
  cbi->bootRec = 1;
  if (fdskPartition(c->argv[1], qrnGetDiskNumber('d', ".", c->argv[2], FALSE), &pid, &p))
  {
    rc = (pid == QRN_ALL_PARTS) ? qrnIteratePart(qrnFdskFat2Boot, cbi)
                                : qrnExecOnBootRec(p, cbi->disknr, qrnFdskFat2Boot, cbi);
  }
  else
  {
    rc = rc_not_found;
  }
  OvPrint("\nChange to bootable FAT for operating system '%s' %s\n", cbi->string, fdskYesNo(rc == rc_ok));
  return rc;
}

// The new type as text: the argument, else the -t option.
void fdskNewTypeText(FDSKCMD *c, BOOL gpt, char *text, size_t size)
{
  const char *given = nullptr;
  OVA_OPTION *t     = OvaGetOption(OVA_SEL_CURRENT, 't');

  text[0] = 0;
  // The third argument wins over -t, so an option given along with it is ignored. If neither is
  // present the text stays empty, which fdskSetType rejects.
  if (c->argc >= 4)
  {
    given = c->argv[3];
  }
  else if ((t != nullptr) && (t->type == OVA_STRING))
  {
    given = t->value.string;
  }
  else if ((t != nullptr) && (t->type == OVA_NUMBER))
  {
    // A numeric option is turned back into text in the style of the table: 7 becomes "0x07" for
    // MBR, and 0xEF00 becomes "EF00" for GPT.
    snprintf(text, size, gpt ? "%4.4llX" : "0x%2.2llX", (unsigned long long)t->value.number);
    return;
  }
  if (given != nullptr)
  {
    // A GPT text of 36 or more characters is taken as a GUID: the first 36 are kept and put in
    // braces, so a plain 36-character GUID becomes 38 characters. Shorter texts pass unchanged.
    snprintf(text, size, (gpt && (strlen(given) > 35)) ? "{%.36s}" : "%s", given);
  }
}

// Resolves the partition first, because its table style decides how the new type is read. GPT
// types end up as a binary GUID, MBR types as one byte, and nothing is started until the type has
// passed its checks.
ULONG fdskSetType(FDSKCMD *c)
{
  QRNCBINFO   *cbi = &c->cbi;
  QRNPARTINFO *p;
  USHORT       pid;
  char         text[QRN_CMD_SIZE];

  if ((c->argc < 3) || fdskOpt('?'))
  {
    OvPrint("Change type of a primary/logical MBR partition, or a GPT one\n\n");
    OvPrint(" Usage: %s pid  disk | *   newtype [oldtype]  |  -t:type  [-e]\n\n", c->word);
    OvPrint("   pid      = ID of the partition to change\n"
            "   disk     = disknumber the partition must be on, or * for any\n"
            "   newtype  = new type, a number or a symbolic value\n"
            "   oldtype  = type the partition must have now (MBR only)\n"
            "   -t:type  = new type given as an option\n"
            "   -e       = allow an extended-container type (05/0f) as new or old type\n\n");
    OvPrint("Symbolic values are the same as for the 'cr' command: FAT, NTFS ...\n\n");
    OvPrint("To change the type of an MBR extended container (0x05 / 0x0f),\n"
            "use the 'fixext' command, or force it using the '-e' option.\n");
    return rc_ok;
  }
  if (!fdskPartition(c->argv[1], qrnGetDiskNumber('d', ".", c->argv[2], FALSE), &pid, &p))
  {
    return rc_not_found;
  }
  if (pid == QRN_ALL_PARTS)
  {
    OvPrint("Only a single partition can be changed at a time!\n");
    return rc_cmd_failed;
  }
  fdskNewTypeText(c, fdskIsGpt(p), text, sizeof(text));
  cbi->verbose = 1;
  cbi->disknr  = qrnGetDiskNumber('d', "*", c->argv[2], FALSE);
  if (fdskIsGpt(p))
  {
    char guid[QRN_CMD_SIZE];

    // The conversion works on a copy, so the error message can still show the text as entered. The
    // result must also convert to a binary GUID, or the command stops before any change.
    snprintf(guid, sizeof(guid), "%s", text);
    if ((text[0] == 0) || (strlen(guid) > 39) || !qrnParseGptType(guid) ||
        (qrnUidStringToBinary(guid, cbi->typeGuid, TRUE) != rc_ok))
    {
      OvPrint("\n GPT partition type '%s' is unknown/invalid!", text);
      return rc_value_error;
    }
    cbi->entry  = p->partnr;
    cbi->disknr = p->disknr;                 // '*' names any disk, the entry lives on this one
    return qrnGptSetType(p, cbi);
  }
  // Unknown text is turned away before it is parsed, which gives it a different message from a
  // type that parses to 0.
  if ((text[0] != 0) && !qrnPartTypeKnown(text))
  {
    OvPrint("New MBR partition-type '%s' is not a number or a known type name, nothing changed\n", text);
    return rc_value_error;
  }
  cbi->ntype = (text[0] != 0) ? qrnParsePartType(text, nullptr) : 0;
  // Type 0 marks a table entry as unused, so storing it would make the partition vanish from the
  // table; an empty text ends here too.
  if (cbi->ntype == 0)
  {
    OvPrint("New MBR partition-type '%s' is not valid\n", text);
    return rc_value_error;
  }
  // 0 stands for no old type given. A fifth word, such as the 6 in "sett 2 1 7 6", names the type
  // the partition must have now.
  cbi->typeSel = (c->argc >= 5) ? qrnParsePartType(c->argv[4], nullptr) : 0;
  // The old type is checked as well as the new one: turning a container into a plain partition
  // would cut off the logicals behind it. -e lifts both checks.
  if (!fdskOpt('e') && (qrnIsExtendedType(cbi->ntype) || qrnIsExtendedType(cbi->typeSel)))
  {
    OvPrint("\nNew or old partition-type should not specify an extended container (05/0f).\n"
            "Use the 'fixext' command to change them instead, or use the '-e' option to\n"
            "force this non-standard value to be set for a regular partition\n");
    return rc_value_error;
  }
  snprintf(cbi->string, sizeof(cbi->string), "%s", text);
  return qrnExecOnBootRec(p, cbi->disknr, qrnFdskSetType, cbi);
}

// STARTABLE and SETACCESS.
ULONG fdskStatus(FDSKCMD *c)
{
  QRNCBINFO   *cbi       = &c->cbi;
  // Three letters are enough to tell the two commands apart, since the table sends only words
  // starting with "start" or "seta" here.
  BOOL         startable = (strncasecmp(c->word, "sta", 3) == 0);
  QRNPARTINFO *p;
  USHORT       pid;

  if (c->argc < 2)
  {
    OvPrint("\n Usage: %s  part [%s | multiple-primaries]\n", c->word, startable ? "clear" : "hidden | visible");
    return rc_ok;
  }
  if (!fdskPartition(c->argv[1], fdskCurrentDisk(), &pid, &p))
  {
    return rc_not_found;
  }
  if (pid == QRN_ALL_PARTS)
  {
    OvPrint("%s on all partitions not supported\n", c->word);
    return rc_cmd_failed;
  }
  cbi->Flag = startable;
  // Only primaries can be made startable; the test comes before any sector is read for the change.
  if (startable && !p->primary)
  {
    OvPrint("\nSetting a logical partition STARTABLE (ACTIVE) is not supported\n");
    return rc_cmd_failed;
  }
  cbi->verbose  = 1;
  // Only an argument starting with M puts the partition in the record; otherwise the field is
  // null, so the callback can tell the multiple-primaries request from a normal one.
  cbi->partInfo = ((c->argv[2][0] == 'M') || (c->argv[2][0] == 'm')) ? p : nullptr;
  if (startable)
  {
    cbi->clearFlag = (c->argv[2][0] == 'C') || (c->argv[2][0] == 'c');
  }
  else
  {
    BYTE type = p->partent.PartitionType;

    // Hiding works through the type byte, so types that qrnPartTypeHidable rejects are refused for
    // "visible" as well as "hidden".
    if (!qrnPartTypeHidable(type))
    {
      char descr[QRN_PTYPE_TEXT_LEN + 8];

      (void)qrnPartTypeDescription(type, descr);
      OvPrint("%s not supported on type %2.2x = %s\n", c->word, type, descr);
      return rc_cmd_failed;
    }
    // Only an argument starting with H asks for hiding; without an argument, or with any other
    // word, Option is FALSE.
    cbi->Option = (c->argv[2][0] == 'H') || (c->argv[2][0] == 'h');
  }
  return qrnExecOnBootRec(p, p->disknr, qrnFdskSetStatus, cbi);
}

ULONG fdskPt(FDSKCMD *c)
{
  QRNPARTINFO *p;
  USHORT       pid;
  ULONG        rc = rc_ok;

  if ((c->argc < 2) || fdskOpt('?'))
  {
    OvPrint("\nDisplay partition table sector, and optional bootsector plus\n"
            "related LVM-information, for the specified partition(s)\n\n"
            " Usage: %s  pid | driveletter | *  [-related]  [-d[:nr]]\n", c->word);
    OvPrint("\n From there, quick navigation between some related sectors\n"
            " can be done using single-letter commands as shown below:\n\n"
            "   MBR/EBR table  --d-->  next MBR/EBR table\n"
            "        |   ^\n"
            "        x   u\n"
            "        v   |\n"
            "   bootsector     --x-->  LVM signature / DLAT sector\n");
    return rc_ok;
  }
  // The lookup covers all disks, so a pid or drive letter need not belong to the current disk. The
  // disk choice further down matters only for "*".
  if (!fdskPartition(c->argv[1], QRN_ALL_DISKS, &pid, &p))
  {
    return rc_not_found;
  }
  if (pid != QRN_ALL_PARTS)
  {
    return qrnFdskPtableRelated(p);
  }
  // Without a disk argument or -d, every disk is included.
  USHORT disk  = ((c->argc > 2) || fdskOpt('d')) ? qrnGetDiskNumber('d', ".", c->argv[2], fdskOpt('r'))
                                                  : QRN_ALL_DISKS;
  USHORT parts = qrnPartitions();

  // Pids are numbered from 1. The user can stop between partitions, and the result returned is
  // that of the last partition shown.
  for (pid = 1; (pid <= parts) && !OvAbort(); pid++)
  {
    p = qrnGetPartInfo(pid);
    if ((p != nullptr) && ((disk == QRN_ALL_DISKS) || (p->disknr == disk)))
    {
      rc = qrnFdskPtableRelated(p);
    }
  }
  return rc;
}

ULONG fdskSetName(FDSKCMD *c)
{
  QRNPARTINFO *p;
  USHORT       pid;

  if (c->argc < 2)
  {
    OvPrint("\n Usage: %s  pid   [BMGR name]\n", c->word);
    return rc_ok;
  }
  c->cbi.verbose = 1;
  if (!fdskPartition(c->argv[1], fdskCurrentDisk(), &pid, &p))
  {
    return rc_not_found;
  }
  if (pid == QRN_ALL_PARTS)
  {
    OvPrint("%s on all partitions not supported\n", c->word);
    return rc_cmd_failed;
  }
  if (p->primary)
  {
    // With no name typed the argument is an empty string and not null, so this removes the name
    // and never asks qrnFdskSetPriBm to wipe the whole menu entry.
    return qrnFdskSetPriBm(p, c->argv[2], FALSE);
  }
  return qrnFdskSetLogBm(p, c->argv[2], FALSE);
}

// A one-shot start-up command ends the program after the boot-manager
// setup, unless -Q- keeps it running.
ULONG fdskSetBoot(FDSKCMD *)
{
  ULONG       rc = setbCommand();
  OVA_OPTION *q  = OvaGetOption(OVA_SEL_CURRENT, 'Q');

  // The result is stored before the quit bit is merged in, so retc holds the plain command result.
  qrna->retc = rc;
  // Only a numeric Q option of 0 prevents quitting; Q with any other value does not, and without
  // autoQuit the option has no effect.
  if (qrna->autoQuit && !((q != nullptr) && (q->type == OVA_NUMBER) && (q->value.number == 0)))
  {
    rc |= RC_QUIT_BIT;
  }
  return rc;
}

// Catches file system commands typed in the wrong mode. It returns rc_ok, so the explanation is
// the whole answer and the word is not treated as unknown.
ULONG fdskFsOnly(FDSKCMD *c)
{
  if (fdskOpt('?'))
  {
    OvPrint("\nThe '%s' command is specific to one or more of the supported filesystems\n\n"
            " Usage: %s  (in the mode of that filesystem, see its '?' list)\n\n", c->word, c->word);
    return rc_ok;
  }
  OvPrint("\nThe '%s' command is NOT supported in FDISK mode.\n\n"
          "It is specific to one or more of the supported filesystems\n"
          "like HPFS, NTFS, FAT etc. Opening a partition or volume with\n"
          "one of these filesystems present will automatically activate\n"
          "an FS-specific mode, and make these commands available.\n", c->word);
  return rc_ok;
}

// In the order the words are tested; the first match wins.
const FDSKWORD fdskWords[] =
{
  {"?",          FDSK_AS_TYPED, fdskHelp},
  {"autoshow",   FDSK_EXACT,    fdskAutoShow},
  {"apm",        3,             fdskApMap},
  {"uuidgen",    7,             fdskUuidGen},
  {"bmp",        3,             fdskBmp},
  {"browse",     FDSK_EXACT,    fdskBrowse},
  {"qrnibmgr",   FDSK_EXACT,    fdskQrnIbmgr},
  {"bmfix",      5,             fdskBmFix},
  {"w2kbm",      5,             fdskBmFix},
  {"cr",         2,             fdskCreate},
  {"delete",     6,             fdskDelete},
  {"edit",       FDSK_EXACT,    fdskEdit},
  {"setlet",     6,             fdskSetLetter},
  {"fat2os",     FDSK_EXACT,    fdskFat2Os},
  {"dos2os",     FDSK_EXACT,    fdskFat2Os},
  {"sett",       4,             fdskSetType},
  {"fixchs",     6,             fdskFixChs},
  {"pl",         2,             fdskPlist},
  {"pcl",        3,             fdskPclear},
  {"psa",        3,             fdskPsave},
  {"pre",        3,             fdskPrestore},
  {"genpart",    FDSK_EXACT,    fdskGenPart},
  {"gpt",        FDSK_EXACT,    fdskGpt},
  {"gpt2mbr",    FDSK_EXACT,    fdskGpt2Mbr},
  {"mbr2gpt",    FDSK_EXACT,    fdskMbr2Gpt},
  {"lvmclean",   8,             fdskLvmClean},
  {"lvmredo",    FDSK_EXACT,    fdskLvmRedo},
  {"lvmshow",    FDSK_EXACT,    fdskLvmShow},
  {"lvm",        3,             fdskLvm},
  {"attach",     6,             fdskAttach},
  {"virt",       4,             fdskAttach},
  {"detach",     6,             fdskDetach},
  {"vcu",        3,             fdskVcu},
  {"ntsign",     FDSK_EXACT,    fdskNtSign},
  {"nt",         2,             fdskNtWord},
  {"disklist",   FDSK_EXACT,    fdskDiskList},
  {"diskserial", FDSK_EXACT,    fdskDiskSerial},
  {"disk",       FDSK_EXACT,    fdskDiskWalk},
  {"walk",       FDSK_EXACT,    fdskDiskWalk},
  {"fixext",     FDSK_EXACT,    fdskFixExt},
  {"alignext",   FDSK_EXACT,    fdskAlignExt},
  {"cleanup",    7,             fdskCleanup},
  {"newmbr",     FDSK_EXACT,    fdskNewMbr},
  {"pt",         FDSK_EXACT,    fdskPt},
  {"seta",       4,             fdskStatus},
  {"start",      5,             fdskStatus},
  {"setb",       4,             fdskSetBoot},
  {"setn",       4,             fdskSetName},
  {"delfind",    FDSK_EXACT,    fdskFsOnly},
  {"filefind",   FDSK_EXACT,    fdskFsOnly},
  {"fixboot",    FDSK_EXACT,    fdskFsOnly},
  {"bootini",    FDSK_EXACT,    fdskFsOnly},
  {"dirty",      FDSK_EXACT,    fdskFsOnly},
  {"path",       FDSK_EXACT,    fdskFsOnly},
  {"ca",         FDSK_EXACT,    fdskFsOnly},
  {"cl",         FDSK_EXACT,    fdskFsOnly},
  {"bl",         FDSK_EXACT,    fdskFsOnly},
  {"super",      FDSK_EXACT,    fdskFsOnly},
};

// Returns the first row that matches, so longer words must stand before shorter ones that also
// match them: "lvmclean" and "lvmshow" before "lvm" with its 3 letters, and "ntsign" before "nt"
// with 2. Moving "nt" up would make "ntsign" unreachable.
const FDSKWORD *fdskLookup(const char *word)
{
  for (const FDSKWORD &w : fdskWords)
  {
    BOOL hit;

    switch (w.match)
    {
      case FDSK_AS_TYPED: hit = (strcmp(word, w.word) == 0);     break;
      case FDSK_EXACT:    hit = (strcasecmp(word, w.word) == 0); break;
      // Only the first w.match letters are compared, so a typed word shorter than that fails:
      // "delet" does not match the 6 letters of "delete", while "deleted" does.
      default:            hit = (strncasecmp(word, w.word, (size_t)w.match) == 0); break;
    }
    if (hit)
    {
      return &w;
    }
  }
  return nullptr;
}

void fdskFetch(FDSKCMD *c)
{
  snprintf(c->word, sizeof(c->word), "%s", OvaGetArgv(OVA_SEL_CURRENT, 0));
  c->argc = OvaGetArgc(OVA_SEL_CURRENT);
  // Each text is cut to its buffer if needed, and slots past the last argument become empty.
  for (int i = 0; i < FDSK_ARGS; i++)
  {
    snprintf(c->argv[i], sizeof(c->argv[i]), "%s", (i < c->argc) ? OvaGetArgv(OVA_SEL_CURRENT, i) : "");
  }
  if ((c->argc < 2) || (OvaGetArgString(OVA_SEL_CURRENT, 1, 0, sizeof(c->args), c->args) == nullptr))
  {
    c->args[0] = 0;
  }
}
}

// Changing drive letters on Windows 2000 and later can confuse the
// system's own assignments: those commands ask first there.
static BOOL fdskLettersConfirmed(FDSKCMD *c)
{
#ifdef _WIN32
  // "setlet" asks only when it has an argument and is not a help request. The two-letter test for
  // "nt" covers "ntsign" too, and asks whatever the arguments are.
  BOOL letters = (strncasecmp(c->word, "setlet", 6) == 0 && c->argc > 1 && !fdskOpt('?')) ||
                 (strncasecmp(c->word, "nt", 2) == 0);
  return letters ? qrnFdskWarningW2KXP(c->word) : TRUE;
#else
  (void)c;
  return TRUE;
#endif
}

// Entry point of the mode. The words come from the parsed command record, not from the text
// parameter, which is only traced. A known word returns its handler's result, and a refused drive
// letter warning returns rc_aborted without running the handler.
ULONG qrnFdskCommand(ULN64, ULN64, char *text, void *)
{
  // This value stands only if the allocation fails; each branch below replaces it.
  ULONG    rc = rc_alloc_error;
  // The record holds nine buffers of QRN_CMD_SIZE, so it is allocated on the heap for each call. A
  // handler that runs another command thus gets a separate record for the inner one.
  FDSKCMD *c  = (FDSKCMD *)OvAllocMemory(1, sizeof(FDSKCMD));

  ENTER();
  TRACES(30, "command '%s'\n", (text != nullptr) ? text : "");
  // Must be paired with the qrnFdskAutoShowEnd call at the end. There is no return in between, so
  // the pair stays balanced even when memory runs out or the word is unknown.
  qrnFdskAutoShowStart();
  if (c != nullptr)
  {
    fdskFetch(c);
    qrnPrepareCbInfo(&c->cbi);

    const FDSKWORD *w = fdskLookup(c->word);

    if (w == nullptr)
    {
      rc = RC_CMD_UNKNOWN;
    }
    else if (!fdskLettersConfirmed(c))
    {
      rc = rc_aborted;
    }
    else
    {
      rc = w->func(c);
    }
    // The record is gone once the handler returns, so a handler must not leave a pointer into it
    // behind.
    OvFreeMemory(c);
  }
  RETURN(qrnFdskAutoShowEnd(rc));
}
