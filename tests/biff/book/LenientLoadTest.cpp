// Details of real files that every other reader tolerates: fixed-layout records longer than
// their layout (a 16-byte CalcDelta, an 18-byte Number, a 22-byte XF, ...). The book loads with
// the cells the other readers show, saves, and the saved book opens in them again.
#include <gtest/gtest.h>

#include "FixtureScripts.h"

namespace korvo_test {
namespace {

TEST(LenientLoad, RecordsLongerThanTheirLayoutLoadAndSave) {
  if (!pythonHas("xlwt") || !pythonHas("xlrd")) GTEST_SKIP() << "python3-xlwt or xlrd is not installed";
  const std::filesystem::path dir = scratchDir("lenient-long-records");
  const std::vector<std::string> names = makeFixtures("long_records.py", dir / "in");
  ASSERT_EQ(names.size(), 1u);
  const std::string in = (dir / "in" / names[0]).string(), out = (dir / names[0]).string();
  // The fixture is one the other readers open.
  CommandResult before = runFixtureScript("readers_agree.py", {in, in + ".json", (dir / "work-in").string()});
  ASSERT_EQ(before.status, 0) << before.output;

  auto book = newBook();
  ASSERT_TRUE(book->load(in.c_str())) << book->errorMessage();
  ASSERT_EQ(book->sheetCount(), 2);
  korvo::ISheetT<char>* sheet = book->getSheet(0);
  EXPECT_STREQ(sheet->readStr(1, 0), "first");
  EXPECT_EQ(sheet->readNum(1, 1), 1.5);
  EXPECT_EQ(sheet->readNum(2, 1), 42);
  EXPECT_EQ(sheet->readNum(3, 1), -0.25);
  EXPECT_STREQ(book->getSheet(1)->readStr(0, 0), "after");
  ASSERT_TRUE(book->save(out.c_str())) << book->errorMessage();

  CommandResult after = runFixtureScript("readers_agree.py", {out, in + ".json", (dir / "work-out").string()});
  EXPECT_EQ(after.status, 0) << after.output;
  auto again = newBook();
  ASSERT_TRUE(again->load(out.c_str())) << again->errorMessage();
  EXPECT_EQ(again->getSheet(0)->readNum(3, 1), -0.25);
}

}  // namespace
}  // namespace korvo_test
