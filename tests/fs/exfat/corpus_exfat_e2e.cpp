// The exFAT volume of the real-disk corpus (written through exfat-fuse) in
// every container: a search and save without a lookup table gives back the
// tree exfat-fuse reads, without the allocation bitmap and the up-case
// table that the search lists beside it, and the table, its check and the
// search see every entry.
#include "tests/fs/fat/corpus_rows.h"

namespace
{
class ExfatCorpus : public ::testing::TestWithParam<fatcorpus::Row>
{
};

// The name beyond U+FFFF is left to the library's UTF-16 conversion, which
// has its own cases; everything else must match.
TEST_P(ExfatCorpus, SavesTheWholeTreeAndSeesEveryEntry)
{
  fatcorpus::checkRow(GetParam(), "smile *", 2);
}

INSTANTIATE_TEST_SUITE_P(Corpus, ExfatCorpus, ::testing::ValuesIn(fatcorpus::rows({"exfat"})), fatcorpus::rowName);
}
