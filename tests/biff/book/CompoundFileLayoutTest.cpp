// Saving books loaded from compound files laid out as other writers lay them out (tables after
// the data, the directory or mini stream in the middle, every chain scattered, many small
// streams, BIFF5 "Book" streams small and big): the saved file has disjoint chains, every stream
// but the workbook comes back byte for byte, and xlrd reads the same cells.
#include <gtest/gtest.h>

#include "CompoundFileBuilder.h"
#include "FixtureScripts.h"

namespace korvo_test {
namespace {

TEST(CompoundFileLayout, UnusualLayoutsSaveWithDisjointChains) {
  if (!pythonHas("olefile") || !pythonHas("xlrd")) GTEST_SKIP() << "python3-olefile or xlrd is not installed";
  const std::filesystem::path dir = scratchDir("unusual-compound");
  const std::vector<std::string> names = makeFixtures("unusual_compound.py", dir / "in");
  // Six layouts of each source: xlwt's BIFF8 book, and gnumeric's small and large BIFF5 books.
  const bool xlwt = haveOrSkip(pythonHas("xlwt"), "python3-xlwt is missing: no BIFF8 layouts");
  const bool gnumeric = haveOrSkip(haveProgram("ssconvert"), "gnumeric's ssconvert is missing: no BIFF5 layouts");
  EXPECT_EQ(names.size(), (xlwt ? 6u : 0u) + (gnumeric ? 12u : 0u));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string in = (dir / "in" / name).string(), out = (dir / name).string();
    if (!loadAndSave(in, out)) continue;
    CommandResult check = runFixtureScript("check_compound.py", {in, out});
    EXPECT_EQ(check.status, 0) << check.output;
    // Saved again from the saved file: still disjoint and complete.
    const std::string twice = (dir / ("again-" + name)).string();
    if (!loadAndSave(out, twice)) continue;
    check = runFixtureScript("check_compound.py", {in, twice});
    EXPECT_EQ(check.status, 0) << check.output;
  }
}

// The library's own reader sees the same: every kept stream is read back from the fresh layout,
// small ones out of a new mini stream that holds nothing else.
TEST(CompoundFileLayout, SmallStreamsMoveIntoANewMiniStream) {
  const std::string small1 = patternBytes(100, 60), small2 = patternBytes(700, 61), big = patternBytes(6000, 62);
  // A small workbook stream lives in the mini stream of the file read, before the other streams.
  BuiltFile built = buildCompoundFile({{L"Book", patternBytes(1000, 63)}, {L"A", small1}, {L"B", big}, {L"C", small2}});
  XlsReader reader(built.image);
  reader.open();
  auto before = libraryStreams(reader.xls);
  ASSERT_EQ(reader.xls.file().keptStreams().size(), 3u);
  const std::string saved = saveWith(reader.xls, false, before[1]);
  XlsReader again(saved);
  again.open();
  auto after = libraryStreams(again.xls);
  EXPECT_EQ(after[2], small1);
  EXPECT_EQ(after[3], big);
  EXPECT_EQ(after[4], small2);
  const auto& dir = again.xls.file().directory();
  // A (2 mini sectors) then C (11); the workbook's old mini sectors are gone.
  EXPECT_EQ(dir[2].startingSectorLocation, 0u);
  EXPECT_EQ(dir[4].startingSectorLocation, 2u);
  EXPECT_EQ(dir[0].streamSize, 13u * 64);
  // Mini stream right after the workbook (8 sectors), then B, then the miniFAT.
  EXPECT_EQ(dir[0].startingSectorLocation, 8u);
  EXPECT_EQ(dir[3].startingSectorLocation, 10u);
  EXPECT_EQ(again.xls.file().header().miniFatSectorLocation, 22u);
  EXPECT_EQ(again.xls.file().header().numMiniFatSectors, 1u);
  const auto& miniFat = again.xls.file().miniFat();
  ASSERT_EQ(miniFat.size(), 128u);
  EXPECT_EQ(miniFat[1], korvo::ENDOFCHAIN);
  EXPECT_EQ(miniFat[12], korvo::ENDOFCHAIN);
  EXPECT_EQ(miniFat[13], korvo::FREESECT);
}

}  // namespace
}  // namespace korvo_test
