// The shared-string table across its record boundary: books whose table puts a rich string's runs
// and a phonetic block at every offset around the end of its first record (the originals cut the
// phonetic block at any byte, as some writers do) load, save and load again, and the saved table
// has no field cut by a record boundary, as the strict readers require.
#include <gtest/gtest.h>

#include "FixtureScripts.h"
#include "PoiOpens.h"
#include "TestUtil.h"

using namespace korvo_test;

namespace {

// The texts of A1:A4 in sst_boundaries.py's books, the padding's length given.
std::vector<std::string> texts(int padding) {
  return {std::string(size_t(padding), 'p'), "rich text runs", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "after"};
}

std::vector<std::string> firstColumn(korvo::IBookT<char>* book) {
  std::vector<std::string> out;
  korvo::ISheetT<char>* sheet = book->getSheet(0);
  if (!sheet) return out;
  for (int row = 0; row < 4; ++row) {
    const char* s = sheet->readStr(row, 0);
    out.push_back(s ? s : "(none)");
  }
  return out;
}

int paddingOf(const std::string& name) { return std::stoi(name.substr(4, 4)); }

TEST(SstBoundaryTest, FieldsAroundTheRecordEndComeBackWholeForEveryReader) {
  const std::filesystem::path dir = scratchDir("sst_boundaries");
  const std::vector<std::string> names = makeFixtures("sst_boundaries.py", dir / "in");
  ASSERT_GE(names.size(), 90u);
  std::filesystem::create_directories(dir / "out");
  std::vector<std::string> originals, saved;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string in = (dir / "in" / name).string(), out = (dir / "out" / name).string();
    BookPtr<char> book, again;
    if (!loadSaveLoad(in, out, book, again)) continue;
    EXPECT_EQ(firstColumn(book.get()), texts(paddingOf(name)));
    EXPECT_EQ(firstColumn(again.get()), texts(paddingOf(name)));
    originals.push_back(in);
    saved.push_back(out);
  }

  // No field of the saved tables is cut, and xlrd reads the texts and runs; the same check
  // finds the cut phonetic fields of the originals, so the sweep reaches them.
  auto quoted = [](const std::vector<std::string>& paths) {
    std::vector<std::string> args{"--check"};
    args.insert(args.end(), paths.begin(), paths.end());
    return args;
  };
  const CommandResult check = runFixtureScript("sst_boundaries.py", quoted(saved));
  EXPECT_EQ(check.status, 0) << check.output;
  const CommandResult before = runFixtureScript("sst_boundaries.py", quoted(originals));
  EXPECT_NE(before.output.find("phonetic field cut"), std::string::npos) << before.output;

  if (!poiAvailable()) GTEST_SKIP() << "POI or java is not available";
  std::vector<std::string> all = saved;
  all.insert(all.end(), originals.begin(), originals.end());
  std::map<std::string, std::map<std::string, std::string>> poiTexts;
  const std::map<std::string, std::string> verdicts = poiOpens(all, &poiTexts);
  size_t refusedOriginals = 0;
  for (const std::string& path : originals) refusedOriginals += verdicts.count(path) && verdicts.at(path) != "ok";
  EXPECT_GT(refusedOriginals, 0u) << "POI opens every original: the sweep no longer shows the fault";
  for (size_t i = 0; i < saved.size(); ++i) {
    SCOPED_TRACE(saved[i]);
    ASSERT_TRUE(verdicts.count(saved[i]));
    EXPECT_EQ(verdicts.at(saved[i]), "ok");
    const std::vector<std::string> want = texts(paddingOf(std::filesystem::path(saved[i]).filename().string()));
    std::map<std::string, std::string>& got = poiTexts[saved[i]];
    for (int row = 0; row < 4; ++row) EXPECT_EQ(got["Strings!" + std::to_string(row) + ",0"], want[row]) << row;
  }
}

}  // namespace
