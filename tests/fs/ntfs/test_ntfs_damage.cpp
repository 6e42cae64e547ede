// Damage patched into volumes mkntfs made: each check refuses with
// rc_invalid_data and says once what failed and where.
#include "fs/ntfs/ntfs_damage.h"

#include "fs/ntfs/ntfs_cmd.h"
#include "fs/ntfs/ntfs_save.h"
#include "lib/print.h"
#include "tests/fs/ntfs/ntimage.h"

#include <cstring>
#include <filesystem>
#include <functional>

namespace
{
using ntimg::Volume;
using qrntest::shellQuote;

// A volume of one small file (record 64), or of enough files for the root
// to hold its entries in INDX records; none: the fixture whose frag.bin has
// its attribute list outside the record.
std::string makeVolume(int files)
{
  if (files == 0)
  {
    // The command runs after a cd into the temporary folder, where a relative fixture path would
    // no longer lead to the file.
    std::string from = std::filesystem::absolute(ntimg::fixture("n.img")).string();

    return "cp --sparse=always " + shellQuote(from) + " \"$IMG\"";
  }
  // 3000 bytes do not fit in a 1024-byte record, so each file's data is non-resident and takes one
  // 4096-byte cluster. A failed copy ends the shell with 1, which the Volume constructor reports.
  return "truncate -s 16M \"$IMG\" && mkntfs -F -Q -q -c 4096 \"$IMG\" >/dev/null 2>&1 && for i in $(seq 1 " +
         std::to_string(files) +
         "); do head -c 3000 /dev/urandom >f$i.bin && ntfscp \"$IMG\" f$i.bin f$i.bin >/dev/null || exit 1; done";
}

// Record n read, changed by edit and written back through the module.
void patchRecord(ULN64 n, const std::function<void(BYTE *)> &edit)
{
  BYTE *rec = ntimg::record(n);

  ASSERT_NE(rec, nullptr);
  // A failing ASSERT inside edit leaves the lambda alone; the record is still written back
  // afterwards.
  edit(rec);
  // Written with fresh fixups, so that the edited field is the sole damage and the record does not
  // fail earlier as torn.
  ASSERT_EQ(qrnNtfsFixWriteMft(qrnNtfsMft2Lsn(n), rec), rc_ok);
  OvFreeMemory(rec);
  qrnNtfsForgetRecords();
}

// The pointer returned leads into rec and ends with it, so callers must be done with it before
// they free the record.
BYTE *attrOf(BYTE *rec, ULONG type, const char *name = nullptr)
{
  S_MFTATTR *a = nullptr;

  EXPECT_EQ(qrnNtfsGetMftAttrRef(rec, type, NTFS_ID_ANY, name, &a), rc_ok) << std::hex << type;
  return (BYTE *)a;
}

// Offset of the attribute in record n.
ULONG attrOffset(ULN64 n, ULONG type)
{
  BYTE *rec = ntimg::record(n);
  ULONG off = (ULONG)(attrOf(rec, type) - rec);

  OvFreeMemory(rec);
  return off;
}

// The first entry of the root's index root value.
BYTE *rootEntry(BYTE *rec)
{
  S_RESIDENT *r   = (S_RESIDENT *)attrOf(rec, NTFS_A_INDXROOT);
  BYTE       *val = (BYTE *)r + r->ValueOffset;

  // The value starts with a 16-byte header, followed by the node header, whose first field gives
  // the entries' offset from itself. With 16 there, the first entry is at 16 + 16 = 0x20.
  return val + 16 + qrnLe32(val + 16);
}

// Offset of the end entry of an INDX record.
ULONG lastEntry(const BYTE *indx)
{
  // EntryOffset counts from the node header at 24: 40 puts the first entry at 64. The walk goes by
  // entry lengths to the end flag, so it needs a record with sound entries.
  ULONG e = 24 + ((const S_DIRINDX *)indx)->EntryOffset;

  while ((((const S_INDXENTRY *)(indx + e))->Flags & NTFS_IE_LAST) == 0)
  {
    e += ((const S_INDXENTRY *)(indx + e))->Length;
  }
  return e;
}

// Upper case and no leading zeros, as the messages print numbers: 64 gives 0x40. The longest
// result, 18 characters and the final zero, fits the buffer.
std::string hex(ULN64 v)
{
  char text[24];

  snprintf(text, sizeof(text), "0x%llX", (unsigned long long)v);
  return text;
}

// One kind of damage. On a fresh volume patch runs first, then line builds the expected message,
// then call must fail twice; line and call may rely on what patch has left behind.
struct DamageCase
{
  const char                        *label;
  int                                files;
  std::function<void()>              patch;
  std::function<ULONG()>             call;
  std::function<std::string()>       line;   // computed on the patched volume
};

ULONG browse(ULN64 mft)
{
  return qrnNtfsMakeBrowseList(qrnNtfsMft2Lsn(mft), 0, nullptr, nullptr);
}

TEST(NtfsDamage, EachCheckNamesItsPlaceOnce)
{
  // The middle part shared by most messages: the first sector of the MFT record concerned.
  auto             at = [](ULN64 mft) { return " at sector " + hex(qrnNtfsMft2Lsn(mft)) + ": "; };
  qrntest::TempDir into;
  // Set by the patch of the attribute list case and captured by reference, so its call and line
  // see the number found there.
  ULN64            frag = 0;
  auto             save = [&into](ULN64 mft) {
    // A new string for each call, as the function takes a writable buffer.
    std::string path = into.path();

    return qrnNtfsFileSaveAs(qrnNtfsMft2Lsn(mft), 0, path.data(), nullptr);
  };
  const DamageCase cases[] = {
    {"a file browsed as a directory", 1, [] {}, [] { return browse(64); },
     [&] { return "NTFS record 0x40" + at(64) + "the record has no index root, it is no directory"; }},
    {"an index root shorter than its headers", 1,
     [] { patchRecord(5, [](BYTE *rec) { ((S_RESIDENT *)attrOf(rec, NTFS_A_INDXROOT))->ValueLength = 16; }); },
     [] { return browse(5); },
     [&] { return "NTFS index root of record 0x5, 16 bytes" + at(5) + "the index root is shorter than its headers"; }},
    {"an index entry longer than its node", 1,
     [] { patchRecord(5, [](BYTE *rec) { ((S_INDXENTRY *)rootEntry(rec))->Length = 0xFFF0; }); },
     [] { return browse(5); },
     [&] {
       return "NTFS index root of record 0x5, entry at offset 0x20" + at(5) +
              "the index entry does not lie inside its node";
     }},
    {"an INDX record whose last entry leads back to itself", 40,
     [] {
       // The root's INDX record with VCN 0. Forty files are enough to make the root directory use
       // one.
       ULN64 lsn  = qrnNtfsBtree2Lsn(5, 0);
       BYTE *indx = nullptr;

       ASSERT_EQ(qrnNtfsReadFixIndx(lsn, &indx), rc_ok);
       S_DIRINDX   *x    = (S_DIRINDX *)indx;
       ULONG        e    = lastEntry(indx);
       S_INDXENTRY *last = (S_INDXENTRY *)(indx + e);

       // 16 bytes are a bare end entry without a sub-node, which the next steps turn into one that
       // has it.
       ASSERT_EQ(last->Length, 16u);
       // Eight more bytes hold the sub-node's VCN, in the last 8 of the 24.
       last->Length = 24;
       last->Flags  = NTFS_IE_LAST | NTFS_IE_SUBNODE;
       memset(indx + e + 16, 0, 8);                     // sub-node VCN 0: this record
       // The node's used size grows along, or the longer end entry would reach past it and the
       // check for entries outside their node could answer first.
       x->EntryUsed = x->EntryUsed + 8;
       // qrntWriteLsn writes plain sectors, so the fixups must be put back into the buffer before
       // it.
       ASSERT_EQ(qrnNtfsUnfixStructure(indx), rc_ok);
       ASSERT_EQ(qrntWriteLsn(1, lsn, ntfs->DirRecSize, indx), rc_ok);
       OvFreeMemory(indx);
       // Drops records kept from earlier reads, so the browse sees the changed node.
       qrnNtfsForgetRecords();
     },
     [] { return browse(5); },
     [] {
       BYTE *indx = nullptr;
       ULN64 lsn  = qrnNtfsBtree2Lsn(5, 0);

       EXPECT_EQ(qrnNtfsReadFixIndx(lsn, &indx), rc_ok);
       // The patch lengthened the end entry but did not move it, so the walk finds the same offset
       // as before.
       ULONG e = lastEntry(indx);

       OvFreeMemory(indx);
       return "NTFS index node VCN 0x0 of record 0x5, entry at offset " + hex(e) + " at sector " + hex(lsn) +
              ": the sub-node is already on the path from the index root";
     }},
    {"a runlist that starts past its attribute", 1,
     [] {
       patchRecord(64, [](BYTE *rec) {
         S_NONRES *nr = (S_NONRES *)attrOf(rec, NTFS_A_DATA);

         ASSERT_NE(nr->NonResident, 0);
         // An offset equal to the length points at the first byte behind the attribute, the
         // smallest value that has to be refused.
         nr->RunOffset = (USHORT)nr->Length;
       });
     },
     [&] { return save(64); },
     [&] {
       return "NTFS record 0x40, attribute 0x80 at offset " + hex(attrOffset(64, NTFS_A_DATA)) + at(64) +
              "the runlist starts past the attribute's end";
     }},
    {"an attribute list entry shorter than its header", 0,
     [&] {
       QRNISPACE s = {};
       BYTE      sector[512];

       // Looked up in the fixture, of which this volume is an exact copy, so the record number is
       // the same.
       frag = ntimg::mftOf(ntimg::fixture("n.img"), "frag.bin");
       ASSERT_EQ(qrnNtfsMftLsn2Alloc(qrnNtfsMft2Lsn(frag), NTFS_A_LIST, NTFS_ID_ANY, nullptr, &s), rc_ok);
       // Proves that the list lies outside the record, so that its entries can be changed in a
       // sector of its own.
       ASSERT_NE(s.chunks, 0u);
       ASSERT_EQ(qrntReadLsn(1, s.space[0].start, 1, sector), rc_ok);
       // The length of an entry is the word at offset 4. An entry's fixed header is 26 bytes, so 8
       // is too short.
       sector[4] = 8;                                   // entry 0's length
       sector[5] = 0;
       ASSERT_EQ(qrntWriteLsn(1, s.space[0].start, 1, sector), rc_ok);
       OvFreeMemory(s.space);
       qrnNtfsForgetRecords();
     },
     [&] { return save(frag); },
     [&] {
       return "NTFS record " + hex(frag) + ", attribute list entry 0 at list offset 0x0" + at(frag) +
              "the attribute list entry's length is out of range";
     }},
    {"$BadClus without its $Bad stream", 1,
     [] {
       patchRecord(8, [](BYTE *rec) {
         // The name is stored as UTF-16, two bytes a character, so byte 2 is the B: $Bad turns
         // into $Xad, and a search for $Bad finds nothing.
         S_MFTATTR *a = (S_MFTATTR *)attrOf(rec, NTFS_A_DATA, "$Bad");

         ((BYTE *)a + a->NameOffset)[2] = 'X';
       });
     },
     [] { return qrnNtfsResetBadClus(); },
     [&] { return "NTFS record 0x8" + at(8) + "the $BadClus record has no non-resident $Bad stream"; }},
    {"a volume information value too short", 1,
     [] { patchRecord(3, [](BYTE *rec) { ((S_RESIDENT *)attrOf(rec, NTFS_A_VOLINFO))->ValueLength = 8; }); },
     [] {
       USHORT flags = 0;

       return qrnNtfsGetSetVolumeInfo(&flags, 0, nullptr, FALSE, nullptr, 0);
     },
     [&] {
       return "NTFS record 0x3, attribute 0x70 at offset " + hex(attrOffset(3, NTFS_A_VOLINFO)) + at(3) +
              "the volume information value is not resident, short or outside the record";
     }},
    {"a volume name value past the record", 1,
     [] { patchRecord(3, [](BYTE *rec) { ((S_RESIDENT *)attrOf(rec, NTFS_A_VOLNAME))->ValueLength = 0x400; }); },
     [] {
       USHORT flags = 0;
       char   label[NTFS_LABEL_TEXT];

       return qrnNtfsGetSetVolumeInfo(&flags, 0, label, FALSE, nullptr, 0);
     },
     [&] {
       return "NTFS record 0x3, attribute 0x60 at offset " + hex(attrOffset(3, NTFS_A_VOLNAME)) + at(3) +
              "the volume name value is not resident or outside the record";
     }},
    {"a journal with no sound restart page", 1,
     [] {
       QRNISPACE s = {};
       BYTE      sector[512];

       ASSERT_EQ(qrnNtfsMftLsn2Alloc(qrnNtfsMft2Lsn(2), NTFS_A_DATA, NTFS_ID_ANY, nullptr, &s), rc_ok);
       ASSERT_NE(s.chunks, 0u);
       // The journal has two restart pages, at sectors 0 and 4096 / 512 = 8. Both must go, since
       // one sound page would be enough to read the state.
       for (ULN64 page : {0ULL, 4096ULL / 512})
       {
         ASSERT_EQ(qrntReadLsn(1, s.space[0].start + page, 1, sector), rc_ok);
         // Overwrites the signature in the first four bytes of the page.
         memcpy(sector, "XXXX", 4);
         ASSERT_EQ(qrntWriteLsn(1, s.space[0].start + page, 1, sector), rc_ok);
       }
       OvFreeMemory(s.space);
     },
     [] {
       USHORT flags = 0;

       return qrnNtfsGetSetLogStatus(&flags, 0);
     },
     [&] { return "NTFS record 0x2" + at(2) + "no restart page is sound and the journal is not reset"; }},
    {"a record whose fixup table starts in its header", 1, [] {},
     [] {
       // Here the damage exists in memory alone. The write has to be refused before it reaches the
       // volume, so the second call reads a sound record again.
       BYTE *rec = ntimg::record(64);

       ((S_MSHEAD *)rec)->FixupOffset = 0x20;
       ULONG rc = qrnNtfsFixWriteMft(qrnNtfsMft2Lsn(64), rec);

       OvFreeMemory(rec);
       return rc;
     },
     [&] {
       return "NTFS record 0x40, fixup table at offset 0x20" + at(64) +
              "the fixup table starts inside the record header";
     }},
  };

  // Without colour codes the captured text can be compared character for character.
  OvSetAnsiMode(OV_ANSI_OFF);
  for (const DamageCase &c : cases)
  {
    SCOPED_TRACE(c.label);
    Volume v("d.img", makeVolume(c.files));

    c.patch();
    // A message is printed once and then remembered. Forgetting here keeps an earlier case or the
    // set-up from silencing this one.
    OvForgetWarnings();
    // Built before the capture starts, because it may read records itself and their output must
    // not mix with that of the call.
    std::string line = c.line() + "\n";
    std::string twice;
    {
      qrntest::PrintCapture out;

      EXPECT_EQ(c.call(), (ULONG)rc_invalid_data);
      EXPECT_EQ(c.call(), (ULONG)rc_invalid_data);
      twice = out.text();
    }
    // Two calls, one line: the second still returns the error but does not print the message
    // again.
    EXPECT_EQ(twice, line);
  }
}
// A file whose runs cannot be read is no resident file and nothing of it is
// known to be sound: each form of its information line says so, and the
// printed line, a command's answer about the file, fails as the save does.
TEST(NtfsDamage, UnreadableRunsListAsNothingSound)
{
  // The text passed in as lead selects the form: a plain lead prints the line, an empty one or "!"
  // hands the columns back in the selection buffer and prints nothing.
  struct Form
  {
    const char *lead;
    ULONG       rc;
    const char *printed;     // the start of the line printed
    const char *selection;   // the start of the columns a browse receives
  };
  // The printed line fails with rc_invalid_data, while the two browse forms return rc_ok so that a
  // listing can go on. With "!" the percentage is left blank.
  const Form forms[] = {
    {"Rec : ", rc_invalid_data, "Rec : F   0%             4.0 KiB  0.0 KiB/f1.bin\n", ""},
    {"", rc_ok, "", "F   0%             4.0 KiB  0.0 KiB "},
    {"!", rc_ok, "", "F                  4.0 KiB  0.0 KiB "},
  };

  OvSetAnsiMode(OV_ANSI_OFF);
  Volume v("d.img", makeVolume(1));

  // The same damage as in the runlist case above: the runs cannot be read, though the record
  // itself is sound.
  patchRecord(64, [](BYTE *rec) {
    S_NONRES *nr = (S_NONRES *)attrOf(rec, NTFS_A_DATA);

    ASSERT_NE(nr->NonResident, 0);
    nr->RunOffset = (USHORT)nr->Length;
  });
  for (const Form &f : forms)
  {
    SCOPED_TRACE(std::string("lead '") + f.lead + "'");
    char                  sel[QRN_MAXPATH] = "";
    char                  lead[QRN_MAXPATH];
    qrntest::PrintCapture out;

    // The buffer works both ways: it brings the lead in and comes back with the file's path, so it
    // is filled anew for each form.
    snprintf(lead, sizeof(lead), "%s", f.lead);
    EXPECT_EQ(qrnNtfsFileInfo(qrnNtfsMft2Lsn(64), 0, sel, lead), f.rc);
    EXPECT_EQ(out.text(), f.printed);
    // Compares just as many characters as the form names, leaving the columns behind them open.
    EXPECT_EQ(std::string(sel).substr(0, strlen(f.selection)), f.selection);
    EXPECT_EQ(std::string(lead), "/f1.bin");
  }
}
}
