// Compound files made by independent writers open, and every stream reads back byte for byte as
// python3-olefile reads it; saved again, they keep every stream.
#include <gtest/gtest.h>

#include "XlsTestSupport.h"

namespace korvo_test {
namespace {

struct Writer {
  const char* file;
  const char* what;
  bool (*available)();
};

void PrintTo(const Writer& w, std::ostream* os) { *os << w.file; }

bool haveXlwt() { return pythonHas("xlwt"); }
bool haveSoffice() { return haveProgram("soffice"); }
bool haveSsconvert() { return haveProgram("ssconvert"); }

class IndependentWriter : public ::testing::TestWithParam<Writer> {};

TEST_P(IndependentWriter, EveryStreamReadsAsOlefileReadsIt) {
  if (!haveOlefile()) GTEST_SKIP() << "python3-olefile is not installed";
  const Writer& w = GetParam();
  KORVO_FIXTURE_OR_SKIP(image, w.file, w.available(), w.what);

  XlsReader reader(image);
  reader.open();
  std::map<u32, std::string> ours = libraryStreams(reader.xls);
  std::map<u32, std::string> theirs = oleStreams(image, std::string("read-") + w.file);
  ASSERT_FALSE(theirs.empty());
  EXPECT_EQ(ours.size(), theirs.size());
  for (const auto& [sid, bytes] : theirs) {
    ASSERT_TRUE(ours.count(sid)) << "stream " << sid << " missing";
    EXPECT_EQ(ours[sid], bytes) << "stream " << sid << " differs";
  }
  // The workbook stream starts with a globals BOF.
  const std::string& wb = ours[reader.xls.file().workbookEntry()];
  ASSERT_GE(wb.size(), 4u);
  EXPECT_EQ(getU16(wb, 0), 0x0809);
}

TEST_P(IndependentWriter, SavedAgainKeepsEveryStream) {
  if (!haveOlefile()) GTEST_SKIP() << "python3-olefile is not installed";
  const Writer& w = GetParam();
  KORVO_FIXTURE_OR_SKIP(image, w.file, w.available(), w.what);

  XlsReader reader(image);
  reader.open();
  std::map<u32, std::string> before = libraryStreams(reader.xls);
  const u32 wbEntry = reader.xls.file().workbookEntry();
  std::string workbook = before[wbEntry];

  std::string saved = saveWith(reader.xls, false, workbook);
  // Saved twice from the same load: the same image.
  EXPECT_EQ(saveWith(reader.xls, false, workbook), saved);

  std::map<u32, std::string> after = oleStreams(saved, std::string("save-") + w.file);
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [sid, bytes] : before) {
    if (sid == wbEntry) {
      // The workbook stream never goes into the mini stream: it is padded to 4096 bytes.
      std::string padded = bytes;
      if (padded.size() < 4096) padded.resize(4096, '\0');
      EXPECT_EQ(after[sid], padded);
    } else {
      EXPECT_EQ(after[sid], bytes) << "stream " << sid << " differs";
    }
  }

  // And this library reads its own output the same way.
  XlsReader again(saved);
  again.open();
  std::map<u32, std::string> reread = libraryStreams(again.xls);
  EXPECT_EQ(reread, after);
  // The workbook stream now starts the file, whatever size it had.
  EXPECT_EQ(again.xls.file().directory()[wbEntry].startingSectorLocation, 0u);
}

INSTANTIATE_TEST_SUITE_P(Writers, IndependentWriter,
                         ::testing::Values(Writer{"xlwt.xls", "python3-xlwt", haveXlwt},
                                           Writer{"xlwt-big.xls", "python3-xlwt", haveXlwt},
                                           Writer{"libreoffice.xls", "soffice", haveSoffice},
                                           Writer{"gnumeric.xls", "ssconvert", haveSsconvert}),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           name = name.substr(0, name.find('.'));
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace korvo_test
