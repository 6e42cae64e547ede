// The shared label and UUID commands of the filesystem modules.
#include "tools/sbfields.h"

#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/labelask.h"
#include "lib/strings.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/guidtext.h"
#include "store/store.h"

#include "partition/diskinfo.h"
#include "store/uicalls.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

// Changes a UUID or a label in the caller's buffer and then calls the caller's write to store it.
// Because the buffer changes first, both commands save the old bytes and put them back when the
// write fails. The UUID command chooses between batch, dialog and line mode itself, while the
// label command leaves the asking to OvLabelAsk. A change that is declined ends in rc_no_change.
constexpr ULONG QRN_UUID_HELP  = 5143;
constexpr ULONG QRN_LABEL_HELP = 5144;

// The same swap flag goes to the conversion in uuidStore, so a value is shown in the byte order it
// is entered in.
static const char *uuidText(const QRNUUIDCMD *u)
{
  return u->swap ? qrnFsUuidValueString(u->uuid) : qrnFsUuidValueNoSwap(u->uuid);
}

// The new value is converted only now, so a failed conversion leaves the
// buffer as it was read.
static ULONG uuidStore(const QRNUUIDCMD *u, const char *braced)
{
  BYTE  old[16];
  ULONG rc;

  memcpy(old, u->uuid, sizeof(old));
  if ((rc = qrnUidStringToBinary(braced, u->uuid, u->swap)) == rc_ok)
  {
    rc = u->write();
  }
  // Covers a failed write as well, when the new value is already in the buffer.
  if (rc != rc_ok)
  {
    memcpy(u->uuid, old, sizeof(old));
  }
  return rc;
}

ULONG qrnUuidCommand(const QRNUUIDCMD *u)
{
  int         argc = OvaGetArgc(OVA_SEL_CURRENT);
  const char *arg  = (argc > 1) ? OvaGetArgv(OVA_SEL_CURRENT, 1) : "";
  char        braced[64];
  ULONG       rc = rc_ok;

  ENTER();
  if (OvaGetOption(OVA_SEL_CURRENT, '?') != nullptr)
  {
    OvPrint("\nUsage: %s  [UUID] | [-u:UUID]\n\n"
            "      UUID : UUID string value, 5 groups separated by hyphens, no brackets\n"
            "   -u:UUID : 36 character UUID value: 12345678-abcd-0123-4567-0123456789ab\n", u->word);
    RETURN(rc_ok);
  }
  if (!OvaMutualX(OVA_SEL_CURRENT, argc > 1, "u", "if a UUID parameter is specified!", nullptr))
  {
    RETURN(rc_ok);
  }
  if (argc <= 1)
  {
    // The option is read only when no positional value was given.
    arg = OvaOptionStr(OVA_SEL_CURRENT, 'u', u->word, "");
  }
  // A UUID of 36 characters becomes 38 with its braces. The cut at 40 keeps an overlong value
  // overlong: 50 characters arrive as 40, not as a well-formed 36.
  snprintf(braced, sizeof(braced), "{%.40s}", arg);
  // Batch has nobody to ask, so there even an empty value must pass the check. Otherwise an empty
  // one goes on to the dialog or just shows the current UUID.
  if ((arg[0] != 0) || qrna->batch)
  {
    if (!qrnUidStringIsValid(braced))
    {
      OvPrint("\nInvalid UUID value: '%s'\n", arg);
      OvPrint("\nVolume UUID now   : %s\n", uuidText(u));
      RETURN(rc_value_error);
    }
  }
  if (qrna->batch)
  {
    rc = uuidStore(u, braced);
  }
  else if (ovwa->desktop != 0)
  {
    BYTE old[16];

    // The editor works directly on the caller's buffer, so the old value has to be saved before it
    // opens.
    memcpy(old, u->uuid, sizeof(old));
    ULONG edited = qrntUi.guidUuidEditor(u->title, "Write Back", u->pid, QRN_UUID_HELP, braced, u->swap, u->uuid);

    if (edited != rc_ok)
    {
      // Every editor result other than success or a value error counts as no change.
      rc = (edited == rc_value_error) ? rc_value_error : rc_no_change;
    }
    else if ((rc = u->write()) != rc_ok)
    {
      memcpy(u->uuid, old, sizeof(old));
    }
  }
  else if (arg[0] != 0)
  {
    // Line mode without a value has nothing to ask about: it only shows.
    rc = OvConfirm(QRN_UUID_HELP, "Write UUID %s on PID %hu ? [Y/N] : ", braced, u->pid) ? uuidStore(u, braced)
                                                                                         : rc_no_change;
  }
  // Reads the buffer again, so after a failed write this shows the restored UUID.
  OvPrint("\nVolume UUID now   : %s\n", uuidText(u));
  RETURN(rc);
}

ULONG qrnSbLabelCommand(const QRNSBLABEL *l)
{
  char label[64] = "";
  char old[64];
  ULONG rc;

  ENTER();
  if (OvaGetOption(OVA_SEL_CURRENT, '?') != nullptr)
  {
    OvPrint("\nSet volume label in superblock (%u-character, Linux FS-name)\n", l->length);
    OvPrint("\nUsage: %s  [label]\n\n   label  : new volume label, maximum %u characters\n"
            "   -!-    = do not prompt for new value, just set it\n", l->word, l->length);
    RETURN(rc_ok);
  }
  if (OvaGetArgc(OVA_SEL_CURRENT) > 1)
  {
    OvCopy(label, OvaGetArgv(OVA_SEL_CURRENT, 1), sizeof(label));
  }
  else
  {
    // The superblock's own label: the partition record's copy is cut to 11
    // characters and made printable, and a bare image has none, so a batch
    // run without an argument would write a cut or an empty label.
    memcpy(label, l->field, std::min<size_t>(l->length, sizeof(label) - 1));
    // A label that fills its field has no NUL of its own there.
    label[std::min<size_t>(l->length, sizeof(label) - 1)] = 0;
  }
  // Limits an argument to the field: with a length of 16, the NUL at index 16 drops the rest.
  label[(l->length < sizeof(label)) ? l->length : sizeof(label) - 1] = 0;
  char  store[512];
  ULONG answer = OvLabelAsk(qrna->batch, qrntStoreDescription1(qrntGetDefaultStore(), store), QRN_LABEL_HELP,
                            " Set volume label in superblock ", "Volume label in superblock", "superblock",
                            l->length, label);

  if (answer != rc_ok)
  {
    RETURN(rc_no_change);               // declined or cancelled: nothing written
  }
  memcpy(old, l->field, l->length);
  // Clears the tail of a longer old label; without it, DATA over BACKUP01 would read DATAUP01.
  memset(l->field, 0, l->length);
  // A label of full length is stored without a NUL, a shorter one is followed by the zeros set
  // above.
  memcpy(l->field, label, strnlen(label, l->length));
  if ((rc = l->write()) != rc_ok)
  {
    memcpy(l->field, old, l->length);
  }
  RETURN(rc);
}
