// Pictures of the .xls book: the store of the drawing group filled through the book, written
// among the globals, read back, kept byte for byte from files LibreOffice writes, and read by
// independent programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BiffRecords.h"
#include "BookTestUtil.h"
#include "TestUtil.h"
#include "XlsTestSupport.h"

using namespace korvo;
using namespace korvo_test;

namespace {

namespace fs = std::filesystem;

std::string pngBytes(u32 width, u32 height, size_t extra) {
  std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (u32 v : {width, height})
    for (int i = 3; i >= 0; --i) s.push_back(char((v >> (8 * i)) & 0xFF));
  s += std::string("\x08\x06\0\0\0", 5);
  for (size_t i = 0; i < extra; ++i) s.push_back(char(i * 31 + 7));
  return s;
}

struct Picture {
  const char* what;
  std::string bytes;
  PictureType type;
  std::string stored;
};

std::vector<Picture> pictures() {
  std::string info("\x28\0\0\0\x03\0\0\0\x02\0\0\0\x01\0\x18\0", 16);
  info += std::string(24, '\0') + std::string(24, '\x55');
  const std::string jpeg("\xFF\xD8\xFF\xE0\x00\x04JF\xFF\xC0\x00\x0B\x08\x00\x02\x00\x03\x01\xFF\xD9", 20);
  // An EMF header record (type 1, " EMF" at 40) and a placeable WMF before a memory metafile's
  // header (type 1, 9 header words): the kinds are told by checked headers.
  const std::string emf = std::string("\x01\x00\x00\x00\x6C\0\0\0", 8) + std::string(32, 'e') + " EMF" +
                          std::string(64, 'e');
  const std::string wmf = std::string("\xD7\xCD\xC6\x9A", 4) + std::string(18, 'h') +
                          std::string("\x01\x00\x09\x00\x00\x03", 6) + std::string(34, 'w');
  return {
      {"PNG", pngBytes(3, 2, 30), PICTURETYPE_PNG, pngBytes(3, 2, 30)},
      {"JPEG", jpeg, PICTURETYPE_JPEG, jpeg},
      {"BMP", "BM" + std::string(12, '\x01') + info, PICTURETYPE_DIB, info},
      {"EMF", emf, PICTURETYPE_EMF, emf},
      {"WMF", wmf, PICTURETYPE_WMF, wmf.substr(22)},
  };
}

std::string saved(IBookT<char>* book) {
  const char* data = nullptr;
  unsigned size = 0;
  EXPECT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
  return std::string(data, size);
}

// The drawing group's data (0x00EB and its Continue records) in a saved book's globals.
std::string drawingGroupData(const std::vector<Record>& records) {
  std::string out;
  bool in = false;
  for (const Record& r : globals(records)) {
    if (r.id == 0x00EB) {
      in = true;
      out += r.data;
    } else if (in && r.id == 0x003C) {
      out += r.data;
    } else if (in) {
      break;
    }
  }
  return out;
}

template <class C>
void checkPictures(IBookT<C>* book, const std::vector<Picture>& all, const char* when) {
  ASSERT_EQ(book->pictureSize(), int(all.size())) << when;
  for (size_t i = 0; i < all.size(); ++i) {
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_EQ(book->getPicture(int(i), &data, &size), all[i].type) << all[i].what << " " << when;
    EXPECT_STREQ(book->errorMessage(), "ok");
    EXPECT_EQ(std::string(data, size), all[i].stored) << all[i].what << " " << when;
  }
}

// An .xls file LibreOffice made from an .xlsx with two pictures (one larger than a BIFF
// record), made once per test process; empty when LibreOffice or xlsxwriter is missing.
const std::string& libreOfficePictures() {
  static std::string bytes = [] {
    if (!haveProgram("soffice") || !pythonHas("xlsxwriter")) return std::string();
    auto dir = scratchDir(std::string("book_pictures_lo_") +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    if (runCommand(std::string(KORVO_PYTHON) + " " +
                   shellQuote(sourcePath("biff/book/fixtures/make_picture_book.py").string()) + " " +
                   shellQuote(dir.string())).status != 0)
      return std::string();
    runCommand("cd " + shellQuote(dir.string()) + " && timeout 300 soffice -env:UserInstallation=file://" +
               (dir / "profile").string() + " --headless --convert-to 'xls:MS Excel 97' --outdir . pictures.xlsx" +
               " >/dev/null 2>&1");
    return readFile(dir / "pictures.xls");
  }();
  return bytes;
}

}  // namespace

// A new book with one picture writes the block, the store and the split-menu colours, and no
// property table, just before the shared strings.
TEST(BookPicturesTest, OnePictureInANewBookWritesTheDrawingGroup) {
  auto book = newBook();
  const std::string png = pngBytes(5, 4, 10);
  ASSERT_EQ(book->addPicture2(png.data(), unsigned(png.size())), 0);
  EXPECT_STREQ(book->errorMessage(), "ok");
  const std::vector<Record> records = globals(savedRecords(book.get()));
  size_t at = 0;
  while (at < records.size() && records[at].id != 0x00EB) ++at;
  ASSERT_LT(at + 1, records.size());
  EXPECT_EQ(records[at + 1].id, 0x00FC);  // the SST follows
  EXPECT_EQ(records[at - 1].id, 0x01C1);  // after RecalcId (no header/footer pictures here)
  const std::string& d = records[at].data;
  const u32 blip = u32(25 + png.size());
  const std::string expected =
      "0f00" "00f0" + hex(std::string{char(8 + 32 + 8 + 44 + blip + 24 - 8), 0, 0, 0}) +
      "0000" "06f0" "18000000" "03040000" "02000000" "03000000" "01000000" "01000000" "03000000" +
      "2f00" "01f0" + hex(std::string{char(44 + blip), 0, 0, 0}) +
      "6200" "07f0" + hex(std::string{char(36 + blip), 0, 0, 0}) + "0606" + hex(d.substr(8 + 32 + 8 + 10, 16)) +
      "ff00" + hex(std::string{char(blip), 0, 0, 0}) + "00000000" "00000000" "00000000" +
      "006e" "1ef0" + hex(std::string{char(blip - 8), 0, 0, 0}) + hex(d.substr(8 + 32 + 8 + 44 + 8, 16)) + "ff" +
      hex(png) + "4000" "1ef1" "10000000" "0d000008" "0c000008" "17000008" "f7000010";
  EXPECT_EQ(hex(d), expected);
}

TEST(BookPicturesTest, PicturesOfEveryKindSurviveSaveAndLoad) {
  const std::vector<Picture> all = pictures();
  auto book = newBook();
  book->addSheet("S")->writeNum(0, 0, 1);
  for (size_t i = 0; i < all.size(); ++i)
    EXPECT_EQ(book->addPicture2(all[i].bytes.data(), unsigned(all[i].bytes.size())), int(i)) << all[i].what;
  checkPictures(book.get(), all, "added");
  const std::string file = saved(book.get());

  auto back = newBook();
  ASSERT_TRUE(back->loadRaw(file.data(), unsigned(file.size()))) << back->errorMessage();
  checkPictures(back.get(), all, "loaded");
  // Written again unchanged, the drawing group is the same bytes.
  EXPECT_EQ(drawingGroupData(savedRecords(back.get())), drawingGroupData(workbookRecords(file)));

  // The wide book stores and returns the same.
  auto wide = newWideBook();
  ASSERT_TRUE(wide->loadRaw(file.data(), unsigned(file.size()))) << wide->errorMessage();
  checkPictures(wide.get(), all, "wide");
  EXPECT_EQ(wide->addPicture2(all[0].bytes.data(), unsigned(all[0].bytes.size())), int(all.size()));
}

TEST(BookPicturesTest, RefusalsFollowTheErrorProtocol) {
  auto book = newBook();
  const char* data = nullptr;
  unsigned size = 0;
  EXPECT_EQ(book->pictureSize(), 0);
  EXPECT_EQ(book->getPicture(0, &data, &size), PICTURETYPE_ERROR);
  EXPECT_STREQ(book->errorMessage(), "index is out of range");
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case refused[] = {{"four bytes", std::string("\x89PNG", 4)}, {"GIF", "GIF89a\x01\x00"},
                          {"partial PNG signature", std::string("\x89PN\x00\x00\x00", 6)},
                          {"null", std::string()}};
  for (const Case& c : refused) {
    EXPECT_EQ(book->addPicture2(c.bytes.empty() ? nullptr : c.bytes.data(), unsigned(c.bytes.size())), -1) << c.what;
    EXPECT_STREQ(book->errorMessage(), "unknown picture format") << c.what;
  }
  EXPECT_EQ(book->pictureSize(), 0);
  // Refused pictures leave no drawing group behind.
  book->addSheet("S");
  EXPECT_EQ(drawingGroupData(savedRecords(book.get())), "");
  const std::string png = pngBytes(1, 1, 4);
  ASSERT_EQ(book->addPicture2(png.data(), unsigned(png.size())), 0);
  EXPECT_EQ(book->getPicture(-1, &data, &size), PICTURETYPE_ERROR);
  EXPECT_STREQ(book->errorMessage(), "index is out of range");
  EXPECT_EQ(book->getPicture(1, &data, &size), PICTURETYPE_ERROR);
  EXPECT_STREQ(book->errorMessage(), "index is out of range");

  // Sheets reference pictures by 1-based number.
  auto* impl = static_cast<BookImplT<char>*>(book.get());
  impl->addPicRef(1);
  EXPECT_EQ(messageOf([&] { impl->addPicRef(2); }), "pictureId is out of range");
}

TEST(BookPicturesTest, PicturesComeFromFiles) {
  const fs::path dir = scratchDir("book_pictures_files");
  const std::string png = pngBytes(8, 6, 50);
  writeFile(dir / "p\xC3\xA9.png", png);
  auto book = newBook();
  EXPECT_EQ(book->addPicture((dir / "p\xC3\xA9.png").string().c_str()), 0);
  EXPECT_EQ(book->addPicture((dir / "missing.png").string().c_str()), -1);
  EXPECT_STREQ(book->errorMessage(), "can't open file");
  EXPECT_EQ(book->addPicture(nullptr), -1);
  writeFile(dir / "text.txt", "not a picture at all");
  EXPECT_EQ(book->addPicture((dir / "text.txt").string().c_str()), -1);
  EXPECT_STREQ(book->errorMessage(), "unknown picture format");
  EXPECT_EQ(book->pictureSize(), 1);

  auto wide = newWideBook();
  // The wide name reaches the same file through its UTF-8 form.
  const std::string narrowDir = dir.string();
  const std::wstring widePath = std::wstring(narrowDir.begin(), narrowDir.end()) + L"/p\u00E9.png";
  EXPECT_EQ(wide->addPicture(widePath.c_str()), 0);
  const char* data = nullptr;
  unsigned size = 0;
  EXPECT_EQ(wide->getPicture(0, &data, &size), PICTURETYPE_PNG);
  EXPECT_EQ(std::string(data, size), png);
}

// A load starts from no drawing group: a file without one leaves none behind, and a comment's
// drawing group is then built with the default layout and lengths.
TEST(BookPicturesTest, ALoadForgetsThePreviousDrawingGroup) {
  auto withPicture = newBook();
  withPicture->addSheet("S");
  const std::string png = pngBytes(2, 2, 2);
  withPicture->addPicture2(png.data(), unsigned(png.size()));
  const std::string first = saved(withPicture.get());
  auto plain = newBook();
  plain->addSheet("S");
  const std::string second = saved(plain.get());

  auto book = newBook();
  ASSERT_TRUE(book->loadRaw(first.data(), unsigned(first.size())));
  EXPECT_EQ(book->pictureSize(), 1);
  ASSERT_TRUE(book->loadRaw(second.data(), unsigned(second.size())));
  EXPECT_EQ(book->pictureSize(), 0);
  EXPECT_EQ(drawingGroupData(savedRecords(book.get())), "");

  static_cast<BookImplT<char>*>(book.get())->initMsoDrawingGroup();
  const std::string group = drawingGroupData(savedRecords(book.get()));
  ASSERT_EQ(group.size(), 8u + 32 + 26 + 24);
  EXPECT_EQ(getU32(group, 4), group.size() - 8);
  EXPECT_EQ(getU16(group, 8 + 32 + 2), 0xF00B);
  EXPECT_EQ(getU16(group, 8 + 32 + 26 + 2), 0xF11E);
}

// A book with pictures in its store but none on a sheet is a valid file for other readers.
TEST(BookPicturesTest, IndependentReadersOpenABookWithStoredPictures) {
  auto book = newBook();
  book->addSheet("Data")->writeStr(0, 0, "hello");
  for (const Picture& p : pictures()) book->addPicture2(p.bytes.data(), unsigned(p.bytes.size()));
  // A picture larger than a record too.
  const std::string big = pngBytes(100, 100, 30000);
  book->addPicture2(big.data(), unsigned(big.size()));
  const fs::path dir = scratchDir("book_pictures_readers");
  const std::string path = (dir / "pictures.xls").string();
  ASSERT_TRUE(book->save(path.c_str())) << book->errorMessage();

  if (!pythonHas("xlrd") || !pythonHas("olefile")) GTEST_SKIP() << "python3-xlrd or python3-olefile is missing";
  const CommandResult r = runPython(
      "import sys, olefile, xlrd\n"
      "assert olefile.isOleFile(sys.argv[1])\n"
      "ole = olefile.OleFileIO(sys.argv[1])\n"
      "print(ole.exists('Workbook'))\n"
      "b = xlrd.open_workbook(sys.argv[1])\n"
      "print(b.sheet_by_index(0).cell_value(0, 0))\n",
      shellQuote(path));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "True\nhello\n");

  if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is missing";
  runCommand("cd " + shellQuote(dir.string()) + " && timeout 300 soffice -env:UserInstallation=file://" +
             (dir / "profile").string() + " --headless --convert-to csv --outdir . pictures.xls >/dev/null 2>&1");
  EXPECT_EQ(readFile(dir / "pictures.csv"), "hello\n");
}

// LibreOffice's drawing group, with a picture longer than one record, comes back byte for byte,
// Continue boundaries included; a picture added to it is there after a reload and LibreOffice
// still opens the file.
TEST(BookPicturesTest, LibreOfficeDrawingGroupComesBackByteForByte) {
  const std::string& file = libreOfficePictures();
  if (file.empty()) GTEST_SKIP() << "LibreOffice or python3-xlsxwriter is not available";
  auto book = newBook();
  ASSERT_TRUE(book->loadRaw(file.data(), unsigned(file.size()))) << book->errorMessage();
  ASSERT_EQ(book->pictureSize(), 2);
  const char* data = nullptr;
  unsigned size = 0;
  EXPECT_EQ(book->getPicture(1, &data, &size), PICTURETYPE_PNG);
  EXPECT_GT(size, 8224u);

  const std::vector<Record> original = globals(workbookRecords(file));
  const std::vector<Record> back = globals(savedRecords(book.get()));
  auto groupRecords = [](const std::vector<Record>& records) {
    std::vector<Record> out;
    for (size_t i = 0; i < records.size(); ++i) {
      if (records[i].id != 0x00EB) continue;
      for (size_t j = i; j < records.size() && (j == i || records[j].id == 0x003C); ++j) out.push_back(records[j]);
      break;
    }
    return out;
  };
  const std::vector<Record> a = groupRecords(original), b = groupRecords(back);
  ASSERT_GE(a.size(), 2u);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].id, b[i].id) << i;
    EXPECT_TRUE(a[i].data == b[i].data) << "record " << i << " of the drawing group differs";
  }

  const std::string png = pngBytes(4, 4, 9000);
  EXPECT_EQ(book->addPicture2(png.data(), unsigned(png.size())), 2);
  const std::string changed = saved(book.get());
  auto again = newBook();
  ASSERT_TRUE(again->loadRaw(changed.data(), unsigned(changed.size()))) << again->errorMessage();
  ASSERT_EQ(again->pictureSize(), 3);
  EXPECT_EQ(again->getPicture(2, &data, &size), PICTURETYPE_PNG);
  EXPECT_EQ(std::string(data, size), png);

  const fs::path dir = scratchDir("book_pictures_lo_back");
  writeFile(dir / "back.xls", changed);
  runCommand("cd " + shellQuote(dir.string()) + " && timeout 300 soffice -env:UserInstallation=file://" +
             (dir / "profile").string() + " --headless --convert-to csv --outdir . back.xls >/dev/null 2>&1");
  EXPECT_EQ(readFile(dir / "back.csv"), "with pictures\n42\n");
}

// Damaged drawing groups in a file end the load with the record's message and leave a new book.
TEST(BookPicturesTest, DamagedDrawingGroupsFailTheLoad) {
  auto source = newBook();
  source->addSheet("S");
  const std::string png = pngBytes(2, 2, 40);
  source->addPicture2(png.data(), unsigned(png.size()));
  const std::string good = saved(source.get());

  // The workbook stream with the drawing group's data replaced.
  auto rebuilt = [&](const std::function<void(std::string&)>& damage) {
    std::string stream;
    for (const Record& r : workbookRecords(good)) {
      std::string data = r.data;
      if (r.id == 0x00EB) damage(data);
      stream.push_back(char(r.id & 0xFF));
      stream.push_back(char(r.id >> 8));
      stream.push_back(char(data.size() & 0xFF));
      stream.push_back(char(data.size() >> 8));
      stream += data;
    }
    return newFile(stream);
  };
  // Offsets in the group: container 0, block 8, store 40, entry 48, picture 92.
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    const char* message;
  };
  const Case cases[] = {
      {"container type", [](std::string& d) { putU16(d, 2, 0xF002); }, "error in record OfficeArtDggContainer"},
      {"cluster count", [](std::string& d) { putU32(d, 8 + 8 + 4, 0x40000000); }, "error in record OfficeArtFDGGBlock"},
      {"entry version", [](std::string& d) { d[48] = 0x63; }, "error in record OfficeArtFBSE #1"},
      {"picture length", [](std::string& d) { putU32(d, 92 + 4, 0xFFFFFF00u); }, "error in record OfficeArtBlip"},
      {"picture instance", [](std::string& d) { putU16(d, 92, 0x0770); }, "error in record OfficeArtBlipPNG"},
      {"record cut inside the entry", [](std::string& d) { d.resize(60); }, "readWithContinueRecords: CONTINUE record not found"},
  };
  for (const Case& c : cases) {
    const std::string image = rebuilt(c.damage);
    auto book = newBook();
    EXPECT_FALSE(book->loadRaw(image.data(), unsigned(image.size()))) << c.what;
    EXPECT_STREQ(book->errorMessage(), c.message) << c.what;
    EXPECT_EQ(book->sheetCount(), 0) << c.what;
    EXPECT_EQ(book->pictureSize(), 0) << c.what;
  }
}

// Every byte of a small drawing group set to each of a few values: the load succeeds or fails
// with a message, and a book that loaded saves (or refuses to) through the protocol as well.
TEST(BookPicturesTest, EveryDamagedByteEndsInTheProtocol) {
  auto source = newBook();
  source->addSheet("S");
  const std::string png = pngBytes(2, 2, 12);
  source->addPicture2(png.data(), unsigned(png.size()));
  static_cast<BookImplT<char>*>(source.get())->initMsoDrawingGroup();
  const std::vector<Record> records = workbookRecords(saved(source.get()));
  size_t group = 0;
  while (records[group].id != 0x00EB) ++group;
  const size_t length = records[group].data.size();
  int failures = 0;
  for (size_t at = 0; at < length; ++at) {
    for (unsigned char value : {0x00, 0x7F, 0xFF}) {
      std::string stream;
      for (size_t i = 0; i < records.size(); ++i) {
        std::string data = records[i].data;
        if (i == group) data[at] = char(value);
        stream += std::string{char(records[i].id & 0xFF), char(records[i].id >> 8), char(data.size() & 0xFF),
                              char(data.size() >> 8)} + data;
      }
      const std::string image = newFile(stream);
      auto book = newBook();
      if (!book->loadRaw(image.data(), unsigned(image.size()))) {
        EXPECT_STRNE(book->errorMessage(), "ok");
        ++failures;
        continue;
      }
      const char* out = nullptr;
      unsigned size = 0;
      if (!book->saveRaw(&out, &size)) {
        EXPECT_STRNE(book->errorMessage(), "ok");
      }
    }
  }
  EXPECT_GT(failures, 0);
}
