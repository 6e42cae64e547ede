// Disk and partition records: the global arrays, their accessors, the
// save-file prefix of a partition record and the script variables.
#include "partition/diskinfo.h"

#include "lib/memory.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "store/diskcalls.h"
#include "store/store.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#if !defined(_WIN32)
#include <sys/mman.h>
#endif

// Holds the in-memory model of disks, partitions and free areas, looks records up by number and
// releases them before a re-read. qrnPartitionableDisks and qrnPartitions start a read while the
// disk array is null; the other lookups use what is loaded. Disk records own chains of further
// records, while the partitions sit in one block that qrnAllocPartRecords hands out and
// qrnFreeDiskInfo clears for reuse. The prefix functions convert a partition record to and from a
// fixed byte layout. A table of named getters serves the script variables, and a start-up
// initialiser hooks the accessors into the store layer.
QRNDISKINFO *qrnDiskInfo = nullptr;
// Also the highest valid disk number: disks are numbered from 1 and index the array directly, so
// slot 0 is never handed out.
USHORT       qrnDisks    = 0;
// Indexed by PID - 1, unlike the disk array: PID 1 is element 0.
QRNPARTINFO *qrnPartInfo = nullptr;

// The records block is taken once per run and handed out again at every
// re-read: a fresh allocation of its 1001 records would be zeroed whole each
// time, where only the few records a model used need it.
static QRNPARTINFO *diPartBlock = nullptr;
USHORT       qrnNrPart   = 0;

USHORT qrnPartitionableDisks()
{
  // A null array means "not read yet". The result of the read is ignored, so after a failure the
  // count is whatever the read left, and the next call tries again if the array is still null.
  if (qrnDiskInfo == nullptr)
  {
    (void)qrnReadDiskInfo(0);
  }
  return qrnDisks;
}

USHORT qrnPartitions()
{
  if (qrnDiskInfo == nullptr)
  {
    (void)qrnReadDiskInfo(0);
  }
  return qrnNrPart;
}

QRNDISKINFO *qrnGetDiskInfo(USHORT disk)
{
  // Does not start a read: before the model is loaded every number gives null, as do 0 and numbers
  // above the count.
  if ((qrnDiskInfo != nullptr) && (disk >= 1) && (disk <= qrnDisks))
  {
    return &qrnDiskInfo[disk];
  }
  return nullptr;
}

QRNPARTINFO *qrnGetPartInfo(USHORT pid)
{
  // PID 0 must be refused here, because the subtraction below would otherwise address the element
  // before the array.
  if ((qrnPartInfo != nullptr) && (pid >= 1) && (pid <= qrnNrPart))
  {
    return &qrnPartInfo[pid - 1];
  }
  return nullptr;
}

BOOL qrnDiskAccessible(USHORT disk)
{
  QRNDISKINFO *d = qrnGetDiskInfo(disk);

  // An unknown disk counts as not accessible, so callers need no range check of their own.
  return (d != nullptr) && (d->accessError == 0);
}

USHORT qrnAccessibleDisks()
{
  USHORT count = 0;

  for (USHORT disk = 1; (qrnDiskInfo != nullptr) && (disk <= qrnDisks); disk++)
  {
    if (qrnDiskInfo[disk].accessError == 0)
    {
      count++;
    }
  }
  return count;
}

// Free areas have no array of their own, so the chains of all disks are searched in disk order and
// the first area with this id is returned.
QRNPARTINFO *qrnGetFreeInfo(USHORT fid)
{
  for (USHORT disk = 1; (qrnDiskInfo != nullptr) && (disk <= qrnDisks); disk++)
  {
    for (QRNPARTINFO *f = qrnDiskInfo[disk].freeHead; f != nullptr; f = f->next)
    {
      if (f->id == fid)
      {
        return f;
      }
    }
  }
  return nullptr;
}

// Finds the free area that follows a partition, by id and only on that partition's own disk. Null
// means the PID is unknown or no area qualifies.
QRNPARTINFO *qrnGetFreeAfter(USHORT pid)
{
  QRNPARTINFO *p = qrnGetPartInfo(pid);
  QRNDISKINFO *d;

  ENTER();
  if ((p != nullptr) && ((d = qrnGetDiskInfo(p->disknr)) != nullptr))
  {
    for (QRNPARTINFO *f = d->freeHead; f != nullptr; f = f->next)
    {
      // The sum is computed as int, so PID 0xFFFF looks for 0x10000 and cannot wrap round to match
      // id 0.
      if (f->id == pid + 1)
      {
        RETPTR(f);
      }
    }
    // Behind the last partition of a disk the area's id need not be the next number. With pid and
    // lastpart both 5 and areas 3 and 7 in the chain, the search for 6 fails and this one returns
    // 7.
    if (pid == d->lastpart)
    {
      for (QRNPARTINFO *f = d->freeHead; f != nullptr; f = f->next)
      {
        if (f->id > pid)
        {
          RETPTR(f);
        }
      }
    }
  }
  RETPTR((QRNPARTINFO *)nullptr);
}

// Releases the whole model and leaves both arrays null and both counts zero. Every record pointer
// obtained earlier is stale afterwards, including those from qrnGetPartInfo, whose memory is
// cleared and used again.
void qrnFreeDiskInfo()
{
  ENTER();
  // A store's open partition points into the records freed here; the
  // re-read that follows looks it up again by its PID.
  for (ULONG store = 0; store < QRNT_STORES; store++)
  {
    sti[store].Fsi.p = nullptr;
  }
  if (qrnDiskInfo != nullptr)
  {
    for (USHORT disk = 1; disk <= qrnDisks; disk++)
    {
      QRNDISKINFO *d = &qrnDiskInfo[disk];
      QRNPARTINFO *r;
      ULONG        hops;

      // Both chains are built by the program itself, but a bound keeps a
      // damaged link from turning the release into a hang.
      for (r = d->ebrHead, hops = 0; (r != nullptr) && (hops < 0x10000); hops++)
      {
        // The link has to be read before the record that holds it is released.
        QRNPARTINFO *nextEbr = r->ebrLink;
        OvFreeMemory(r);
        r = nextEbr;
      }
      d->ebrHead = nullptr;
      for (r = d->freeHead, hops = 0; (r != nullptr) && (hops < 0x10000); hops++)
      {
        QRNPARTINFO *nextArea = r->next;
        OvFreeMemory(r);
        r = nextArea;
      }
      d->freeHead = nullptr;
      OvFreeMemory(d->gptHdr);
      d->gptHdr = nullptr;
      OvFreeMemory(d->gptArray);
      d->gptArray = nullptr;
    }
    // The array goes last, since the chain heads and GPT buffers freed above are reachable only
    // through it.
    OvFreeMemory(qrnDiskInfo);
  }
  // Null is also the signal that makes the next qrnPartitionableDisks or qrnPartitions call read
  // the disks again.
  qrnDiskInfo = nullptr;
  qrnDisks = 0;
  if (qrnPartInfo != nullptr)
  {
    for (USHORT pid = 1; pid <= qrnNrPart; pid++)
    {
      // Must come before the clearing below, which would wipe the only pointer kept here to the
      // buffer.
      OvFreeMemory(qrnPartInfo[pid - 1].bootsec);
      qrnPartInfo[pid - 1].bootsec = nullptr;
    }
    // The run-long block is cleared, never freed, because diPartBlock still refers to it. An array
    // from elsewhere is freed normally.
    if (qrnPartInfo == diPartBlock)
    {
      // records are written up to the slot after the last one counted
      ULONG used = ((ULONG)qrnNrPart < QRN_PART_SLOTS) ? (ULONG)qrnNrPart + 1 : QRN_PART_SLOTS;

      // With 3 partitions, 4 records are cleared; the limit keeps a full table from clearing past
      // the block. The count must therefore still be intact here and is reset only afterwards.
      memset(qrnPartInfo, 0, (size_t)used * sizeof(QRNPARTINFO));
    }
    else
    {
      OvFreeMemory(qrnPartInfo);
    }
  }
  qrnPartInfo = nullptr;
  qrnNrPart = 0;
  VRETURN();
}

// Hands out the same zero-filled block on every call, or null when memory is short; a later call
// then tries again. It does no clearing itself, so qrnFreeDiskInfo has to run between two models.
QRNPARTINFO *qrnAllocPartRecords()
{
  if (diPartBlock == nullptr)
  {
#if defined(_WIN32) || defined(__SANITIZE_ADDRESS__)
    diPartBlock = (QRNPARTINFO *)OvAllocMemory(QRN_PART_SLOTS, sizeof(QRNPARTINFO));
    (void)ovMemoryKeptForRun(diPartBlock, "partition records");
#else
    // A mapping of its own: from the allocator, the block's header page was
    // written at every start, also when the records stay unused.
    void *p = mmap(nullptr, (size_t)QRN_PART_SLOTS * sizeof(QRNPARTINFO), PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

    // mmap reports failure as MAP_FAILED, not as null, so it is translated for the callers and for
    // the test above.
    diPartBlock = (p == MAP_FAILED) ? nullptr : (QRNPARTINFO *)p;
#endif
  }
  return diPartBlock;
}

BYTE qrnStandinPartType(const QRNPARTINFO *p)
{
  return (p != nullptr) ? p->partent.PartitionType : 0;
}

// The text returned lies inside the record, so it lasts only as long as the record does.
const char *qrnStandinPartDrive(const QRNPARTINFO *p)
{
  return (p != nullptr) ? p->drive : "";
}

const char *qrnStandinDiskName(const QRNDISKINFO *d)
{
  return (d != nullptr) ? d->lvmname : "";
}

// ------------------------------------------------------- save-file prefix

namespace
{
// The put helpers store the lowest byte first whatever the host's byte order: 0x1234 becomes 34
// 12.
void qrnPut16(BYTE *at, USHORT v)
{
  at[0] = (BYTE)v;
  at[1] = (BYTE)(v >> 8);
}

void qrnPut32(BYTE *at, ULONG v)
{
  for (int i = 0; i < 4; i++)
  {
    at[i] = (BYTE)(v >> (8 * i));
  }
}

void qrnPut64(BYTE *at, ULN64 v)
{
  for (int i = 0; i < 8; i++)
  {
    at[i] = (BYTE)(v >> (8 * i));
  }
}

ULN64 qrnGet64(const BYTE *at)
{
  ULN64 v = 0;

  // Starts at the highest byte, so that at[0] ends up in the lowest eight bits.
  for (int i = 7; i >= 0; i--)
  {
    v = (v << 8) | at[i];
  }
  return v;
}

constexpr ULONG QRN_PREFIX_DEVNAME = 56;     // characters of unixdev kept in the file
}

// Writes each field at a fixed offset instead of copying the struct, so the layout does not depend
// on padding or pointer size. Offsets must stay in step with qrnPartPrefixRead, and out must hold
// QRN_PART_PREFIX bytes.
void qrnPartPrefixWrite(const QRNPARTINFO *p, BYTE *out)
{
  memset(out, 0, QRN_PART_PREFIX);
  qrnPut16(out + 0, p->id);
  qrnPut16(out + 2, p->diskpart);
  qrnPut32(out + 4, p->pitype);
  memcpy(out + 8, &p->partent, sizeof(S_PARTENTRY));   // byte record already
  // bytes 24..55 stay zero: pointers mean nothing outside this run
  qrnPut64(out + 56, p->partPsn);
  qrnPut64(out + 64, p->basePsn);
  qrnPut64(out + 72, p->lastPsn);
  qrnPut64(out + 80, p->sectors);
  qrnPut64(out + 88, p->expandSize);
  qrnPut32(out + 96, p->cylsize);
  qrnPut16(out + 100, p->scluster);
  qrnPut16(out + 102, p->bpsector);
  qrnPut16(out + 104, p->disknr);
  qrnPut16(out + 106, p->tablenr);
  qrnPut16(out + 108, p->partnr);
  qrnPut16(out + 110, p->unixnr);
  // A name of 56 characters or more is cut and stored without a terminator.
  memcpy(out + 112, p->unixdev, strnlen(p->unixdev, QRN_PREFIX_DEVNAME));   // rest stays zero
}

void qrnPartPrefixRead(const BYTE *in, QRNPARTINFO *p)
{
  p->id       = qrnLe16(in + 0);
  p->diskpart = qrnLe16(in + 2);
  p->pitype   = qrnLe32(in + 4);
  memcpy(&p->partent, in + 8, sizeof(S_PARTENTRY));
  // Pointers are not restored from the file, and an old value is overwritten without being freed.
  // Fields outside the prefix keep what the caller had in them.
  p->ebrLink    = nullptr;
  p->next       = nullptr;
  p->freeAfter  = nullptr;
  p->bootsec    = nullptr;
  p->partPsn    = qrnGet64(in + 56);
  p->basePsn    = qrnGet64(in + 64);
  p->lastPsn    = qrnGet64(in + 72);
  p->sectors    = qrnGet64(in + 80);
  p->expandSize = qrnGet64(in + 88);
  p->cylsize    = qrnLe32(in + 96);
  p->scluster   = qrnLe16(in + 100);
  p->bpsector   = qrnLe16(in + 102);
  p->disknr     = qrnLe16(in + 104);
  p->tablenr    = qrnLe16(in + 106);
  p->partnr     = qrnLe16(in + 108);
  p->unixnr     = qrnLe16(in + 110);
  // Cleared first so that no remains of a longer earlier name survive behind the copied bytes.
  memset(p->unixdev, 0, sizeof(p->unixdev));
  memcpy(p->unixdev, in + 112, QRN_PREFIX_DEVNAME);
}

// ------------------------------------------------------- script variables

namespace
{
enum QRNVARKIND { QRN_VAR_DISK, QRN_VAR_PART, QRN_VAR_FREE };

// The getter receives an untyped record and casts it unchecked, so a table entry's kind must match
// the record type its getter expects.
typedef void (*QRN_VAR_FUNC)(const void *record, QRNHOSTVALUE *value);

struct QRNVARDEF
{
  const char  *name;         // without the '$'
  QRNVARKIND   kind;
  QRN_VAR_FUNC get;
};

void qrnVarNum(QRNHOSTVALUE *v, LLONG n)
{
  v->isText = FALSE;
  v->number = n;
}

// Accepts a field that fills its whole array without a terminator; size bounds the scan, and text
// too long for the value is cut.
void qrnVarText(QRNHOSTVALUE *v, const char *text, size_t size)
{
  char copy[sizeof(v->text)];
  size_t len = strnlen(text, size);     // LVM names may use their whole field

  if (len >= sizeof(copy))
  {
    len = sizeof(copy) - 1;
  }
  memcpy(copy, text, len);
  copy[len] = 0;
  v->isText = TRUE;
  v->number = 0;
  // The local copy gives OvStrip a terminated source that is separate from its destination.
  OvStrip(v->text, copy, ' ', ' ');
}

#define D(r) static_cast<const QRNDISKINFO *>(r)
#define P(r) static_cast<const QRNPARTINFO *>(r)
// Lambdas without captures convert to plain function pointers, which is what lets them sit in the
// table. Every number is cast to signed 64 bits.
#define DNUM(nm, expr)  {nm, QRN_VAR_DISK, [](const void *r, QRNHOSTVALUE *v) { qrnVarNum(v, (LLONG)(expr)); }}
// The sizeof is right only for array members; a pointer member would yield the pointer's size and
// cut the text.
#define DTXT(nm, fld)   {nm, QRN_VAR_DISK, [](const void *r, QRNHOSTVALUE *v) { qrnVarText(v, D(r)->fld, sizeof(D(r)->fld)); }}
#define PNUM(nm, k, expr) {nm, k, [](const void *r, QRNHOSTVALUE *v) { qrnVarNum(v, (LLONG)(expr)); }}
#define PTXT(nm, k, fld)  {nm, k, [](const void *r, QRNHOSTVALUE *v) { qrnVarText(v, P(r)->fld, sizeof(P(r)->fld)); }}

const QRNVARDEF qrnVarTable[] =
{
  DNUM("_d_access",    D(r)->accessError == 0),
  DNUM("_d_cylsize",   D(r)->cylsize),
  DNUM("_d_disknr",    D(r)->disknr),
  DNUM("_d_firstpart", D(r)->firstpart),
  DNUM("_d_lastpart",  D(r)->lastpart),
  DNUM("_d_flags",     D(r)->flags),
  DNUM("_d_frareas",   D(r)->frareas),
  DNUM("_d_frsects",   D(r)->frsects),
  DNUM("_d_lvmparts",  D(r)->lvmparts),
  DNUM("_d_ntsig",     D(r)->ntsig),
  DNUM("_d_parts",     D(r)->parts),
  DNUM("_d_primaries", D(r)->primaries),
  DNUM("_d_geobps",    D(r)->bpsector),
  DNUM("_d_geocyls",   D(r)->geocyls),
  DNUM("_d_geohead",   D(r)->geohead),
  DNUM("_d_geosect",   D(r)->geosect),
  DNUM("_d_largeflop", (D(r)->flags & QRN_DF_LARGEFLOP) != 0),
  DNUM("_d_cryptdisk", (D(r)->flags & QRN_DF_CRYPTDISK) != 0),
  DNUM("_d_removable", D(r)->removable != 0),
  DNUM("_d_size",      D(r)->sectors),
  DTXT("_d_creatr",    creatr),
  DTXT("_d_drive",     drive),
  DTXT("_d_fsform",    fsform),
  DTXT("_d_label",     label),
  DTXT("_d_lvmname",   lvmname),
  DTXT("_d_pstyle",    pstyle),
  DTXT("_d_unixdev",   unixdev),

  PNUM("_p_active",    QRN_VAR_PART, (P(r)->partent.Status & 0x80) != 0),
  PNUM("_p_basepsn",   QRN_VAR_PART, P(r)->basePsn),
  PNUM("_p_lastpsn",   QRN_VAR_PART, P(r)->lastPsn),
  PNUM("_p_partpsn",   QRN_VAR_PART, P(r)->partPsn),
  PNUM("_p_size",      QRN_VAR_PART, P(r)->sectors),
  PNUM("_p_checksum",  QRN_VAR_PART, P(r)->checksum),
  PNUM("_p_cluster",   QRN_VAR_PART, P(r)->scluster),
  PNUM("_p_cylsize",   QRN_VAR_PART, P(r)->cylsize),
  PNUM("_p_disknr",    QRN_VAR_PART, P(r)->disknr),
  PNUM("_p_diskpart",  QRN_VAR_PART, P(r)->diskpart),
  PNUM("_p_flags",     QRN_VAR_PART, P(r)->flags),
  PNUM("_p_unixnr",    QRN_VAR_PART, P(r)->unixnr),
  PNUM("_p_geobps",    QRN_VAR_PART, P(r)->bpsector),
  PNUM("_p_geocyls",   QRN_VAR_PART, P(r)->geocyls),
  PNUM("_p_geohead",   QRN_VAR_PART, P(r)->geohead),
  PNUM("_p_geosect",   QRN_VAR_PART, P(r)->geosect),
  PNUM("_p_lvminfo",   QRN_VAR_PART, P(r)->lvminfo != 0),
  PNUM("_p_lvminstal", QRN_VAR_PART, P(r)->lvminstal != 0),
  PNUM("_p_lvmonmenu", QRN_VAR_PART, P(r)->lvmonmenu != 0),
  PNUM("_p_primary",   QRN_VAR_PART, P(r)->primary != 0),
  PNUM("_p_tableslot", QRN_VAR_PART, P(r)->partnr),
  PNUM("_p_type",      QRN_VAR_PART, P(r)->partent.PartitionType),
  PTXT("_p_bmname",    QRN_VAR_PART, bmname),
  PTXT("_p_creatr",    QRN_VAR_PART, creatr),
  PTXT("_p_descr",     QRN_VAR_PART, descr),
  PTXT("_p_drive",     QRN_VAR_PART, drive),
  PTXT("_p_fsform",    QRN_VAR_PART, fsform),
  PTXT("_p_label",     QRN_VAR_PART, label),
  PTXT("_p_lvmpart",   QRN_VAR_PART, lvmpart),
  PTXT("_p_lvmvolume", QRN_VAR_PART, lvmvolume),
  PTXT("_p_unixdev",   QRN_VAR_PART, unixdev),
  {"_p_lvmletter", QRN_VAR_PART, [](const void *r, QRNHOSTVALUE *v)
    {
      // An unset drive letter reads as "-", so a script gets a visible character and not an empty
      // text.
      char letter[2] = {P(r)->lvmletter ? P(r)->lvmletter : '-', 0};
      qrnVarText(v, letter, sizeof(letter));
    }},

  PNUM("_f_basepsn",   QRN_VAR_FREE, P(r)->basePsn),
  PNUM("_f_cylsize",   QRN_VAR_FREE, P(r)->cylsize),
  PNUM("_f_disknr",    QRN_VAR_FREE, P(r)->disknr),
  PNUM("_f_geobps",    QRN_VAR_FREE, P(r)->bpsector),
  PNUM("_f_geocyls",   QRN_VAR_FREE, P(r)->geocyls),
  PNUM("_f_geohead",   QRN_VAR_FREE, P(r)->geohead),
  PNUM("_f_geosect",   QRN_VAR_FREE, P(r)->geosect),
  PNUM("_f_lastpsn",   QRN_VAR_FREE, P(r)->lastPsn),
  PNUM("_f_size",      QRN_VAR_FREE, P(r)->sectors),
  PNUM("_f_type",      QRN_VAR_FREE, P(r)->partent.PartitionType),
  PTXT("_f_descr",     QRN_VAR_FREE, descr),
};

#undef D
#undef P
#undef DNUM
#undef DTXT
#undef PNUM
#undef PTXT
}

// Looks up a script variable, ignoring case and with or without the '$'. rc_pending means the name
// is not in the table; rc_not_found means the name is known but no record has this index. The
// value is written only on rc_ok.
ULONG qrnDiskModelVariable(const char *name, LLONG index, QRNHOSTVALUE *value)
{
  ENTER();
  if (*name == '$')
  {
    name++;
  }
  for (const QRNVARDEF &def : qrnVarTable)
  {
    if (strcasecmp(name, def.name) == 0)
    {
      const void *record = nullptr;

      // Tested before the narrowing casts: index 65537 would otherwise become 1 and silently
      // return the first record's value.
      if ((index >= 0) && (index <= 0xFFFF))
      {
        switch (def.kind)
        {
          case QRN_VAR_DISK: record = qrnGetDiskInfo((USHORT)index); break;
          case QRN_VAR_PART: record = qrnGetPartInfo((USHORT)index); break;
          // The index is the area's own id here, not its position in a chain.
          case QRN_VAR_FREE: record = qrnGetFreeInfo((USHORT)index); break;
        }
      }
      if (record == nullptr)
      {
        RETURN(rc_not_found);
      }
      def.get(record, value);
      RETURN(rc_ok);
    }
  }
  RETURN(rc_pending);
}

// The store shows a few fields of the records it holds pointers to.
static const bool qrnDiskInfoRegistered = [] {
  // Runs during static initialisation, without an explicit call. The hooks can be called before
  // any disk is read; the lookups then return null, which the three field getters accept.
  qrntDisks.diskInfo  = qrnGetDiskInfo;
  qrntDisks.partInfo  = qrnGetPartInfo;
  qrntDisks.partType  = qrnStandinPartType;
  qrntDisks.partDrive = qrnStandinPartDrive;
  qrntDisks.diskName  = qrnStandinDiskName;
  return true;
}();
