// FAT12, FAT16 and FAT32 volumes of the real-disk corpus in every
// container: a search and save without a lookup table gives back mcopy's
// tree (40-level paths, Greek, Cyrillic and CJK folder names that the
// display shows as '*', long names whose slots cross the clusters of a
// fragmented directory, files dated 2107 and 0 in a later cluster of the
// root, an empty file), and the table, its check and the search see every
// entry.
#include "tests/fs/fat/corpus_rows.h"

namespace
{
class FatCorpus : public ::testing::TestWithParam<fatcorpus::Row>
{
};

TEST_P(FatCorpus, SavesTheWholeTreeAndSeesEveryEntry)
{
  fatcorpus::checkRow(GetParam(), "", 0);
}

INSTANTIATE_TEST_SUITE_P(Corpus, FatCorpus, ::testing::ValuesIn(fatcorpus::rows({"fat12", "fat16", "fat32"})),
                         fatcorpus::rowName);
}
