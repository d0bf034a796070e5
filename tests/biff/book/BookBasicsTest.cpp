// The .xls book as a new object: its defaults and how it writes them, the locale, settings,
// dates, colours, formats, fonts and custom number formats.
#include <clocale>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "BookTestUtil.h"

using namespace korvo;
using namespace korvo_test;

TEST(BookNewTest, HoldsTheDefaultsAndWritesThemInOrder) {
  auto book = newBook();
  ASSERT_TRUE(book);
  EXPECT_EQ(book->sheetCount(), 0);
  EXPECT_EQ(book->formatSize(), 21);
  EXPECT_EQ(book->fontSize(), 5);
  EXPECT_EQ(book->biffVersion(), 0x0600);
  EXPECT_STREQ(book->errorMessage(), "ok");

  const std::vector<Record> records = savedRecords(book.get());
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(ids(records).back(), 0x000A);
  const std::vector<uint16_t> all = ids(records);
  // The order of the first five records is part of the check, not just their presence.
  const std::vector<uint16_t> head(all.begin(), all.begin() + 5);
  EXPECT_EQ(head, (std::vector<uint16_t>{0x0809, 0x00E1, 0x00C1, 0x00E2, 0x005C}));
  EXPECT_EQ(records[4].data.size(), 112u);

  std::vector<Record> xfs, styles;
  int fonts = 0;
  for (const Record& r : records) {
    if (r.id == 0x00E0) xfs.push_back(r);
    if (r.id == 0x0293) styles.push_back(r);
    if (r.id == 0x0031) ++fonts;
    EXPECT_NE(r.id, 0x0092) << "a new book writes no palette";
    EXPECT_NE(r.id, 0x00EB) << "a new book writes no drawing group";
    EXPECT_NE(r.id, 0x0085) << "a new book has no sheets";
  }
  EXPECT_EQ(fonts, 5);
  ASSERT_EQ(xfs.size(), 21u);
  // XF records carry no index of their own: their place in the stream is the index, which is why
  // they are collected in order.
  EXPECT_EQ(u16At(xfs[15].data, 4), 0x0001);  // the one cell format
  EXPECT_EQ(u32At(xfs[20].data, 6), 0u);      // XF 20 has no attribute flags
  EXPECT_EQ(u32At(xfs[16].data, 6), 0xF8000020u);
  ASSERT_EQ(styles.size(), 6u);
  // Each Style record starts with the index of its XF, and the high bit 0x8000 marks a built-in
  // style. The first is thus 0x8000 | 16 = 0x8010, and the third points back to XF 0.
  const uint16_t styleXfs[6] = {16, 17, 0, 18, 19, 20};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(u16At(styles[size_t(i)].data, 0), 0x8000 | styleXfs[i]) << i;

  // The shared string table is there, empty.
  bool sst = false;
  // Both leading counts must be zero. The flag starts as false, so a missing table fails as well
  // as a filled one.
  for (const Record& r : records)
    if (r.id == 0x00FC) sst = u32At(r.data, 0) == 0 && u32At(r.data, 4) == 0;
  EXPECT_TRUE(sst);
}

TEST(BookNewTest, TemplateAndPaletteRecordsAppearWhenAskedFor) {
  auto book = newBook();
  book->setTemplate(true);
  EXPECT_TRUE(book->isTemplate());
  std::vector<Record> records = savedRecords(book.get());
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records[1].id, 0x0060);
  // The record has no content; being there, right after the first record, is the whole message.
  EXPECT_TRUE(records[1].data.empty());

  // The colour 1, 2, 3 needs a palette slot of its own, and a changed palette has to be written.
  // Saving the same book twice also shows that a save leaves it usable.
  EXPECT_NE(book->colorPack(1, 2, 3), Color(0x7FFF));
  records = savedRecords(book.get());
  int palettes = 0;
  for (const Record& r : records) palettes += r.id == 0x0092;
  EXPECT_EQ(palettes, 1);
}

// The settings cannot fail, and each leaves "ok" rather than the message of the call before.
TEST(BookNewTest, SettingsLeaveOk) {
  auto book = newBook();
  // The book has no sheets, so this call fails and plants a message that the settings below must
  // replace.
  book->getSheet(3);
  EXPECT_STREQ(book->errorMessage(), "index is out of range");
  book->setDate1904(true);
  book->setTemplate(true);
  EXPECT_TRUE(book->isDate1904());
  EXPECT_TRUE(book->isTemplate());
  EXPECT_GT(book->version(), 0);
  EXPECT_EQ(book->biffVersion(), 0x0600);
  EXPECT_EQ(book->activeSheet(), 0);
  EXPECT_STREQ(book->errorMessage(), "ok");
}

TEST(BookLocaleTest, Utf8NamesAreTheBooksOwnOnTheNarrowBook) {
  {
    auto book = newBook();
    // The separator and the UTF-8 mode are read from the implementation class behind the
    // interface.
    auto* impl = static_cast<BookImplT<char>*>(book.get());
    // setlocale with a null name only asks. The answer is copied into a string because a later
    // setlocale call may overwrite the C library's buffer.
    const std::string afterConstruction = std::setlocale(LC_CTYPE, nullptr);
    // The ending ".comma" picks the list separator, and plain "UTF-8" goes back to the semicolon.
    // Neither name reaches the C library, so the locale of the process stays as it was.
    EXPECT_TRUE(book->setLocale("UTF-8.comma"));
    EXPECT_EQ(impl->listSep(), L',');
    EXPECT_TRUE(impl->utf8Mode());
    EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), afterConstruction);
    EXPECT_TRUE(book->setLocale("UTF-8"));
    EXPECT_EQ(impl->listSep(), L';');

    // A refused name changes nothing: the book stays in UTF-8 with its separator.
    ASSERT_TRUE(book->setLocale("UTF-8.comma"));
    EXPECT_FALSE(book->setLocale("xx_NOPE.nothing"));
    EXPECT_STREQ(book->errorMessage(), "setlocale error");
    EXPECT_EQ(impl->listSep(), L',');
    EXPECT_TRUE(impl->utf8Mode());
    // A null name is refused with its own message and, like an unknown name, leaves the mode
    // alone.
    EXPECT_FALSE(book->setLocale(nullptr));
    EXPECT_STREQ(book->errorMessage(), "locale name is null");
    EXPECT_TRUE(impl->utf8Mode());
  }
  {
    auto wide = newWideBook();
    // The wide book hands every name to the C library, which has no locale of this name.
    EXPECT_FALSE(wide->setLocale("UTF-8.comma"));
    // The C standard requires the "C" locale, so this name works on every platform.
    EXPECT_TRUE(wide->setLocale("C"));
    EXPECT_STREQ(wide->errorMessage(), "ok");
  }
  // Releasing a book restores the locale that was current before it first changed it.
  std::setlocale(LC_CTYPE, "C");
  {
    // The book must be gone before the last check, hence the inner scope: its release is what puts
    // the locale back.
    auto book = newBook();
    const std::string beforeCall = std::setlocale(LC_CTYPE, nullptr);
    EXPECT_TRUE(book->setLocale("POSIX"));
    EXPECT_NE(beforeCall, "POSIX");
  }
  EXPECT_NE(std::string(std::setlocale(LC_CTYPE, nullptr)), "POSIX");
}

// ---- dates ----

TEST(BookDateTest, SerialNumbersFollowTheSpreadsheetConvention) {
  auto book = newBook();
  // Serial 60 belongs to 29 February 1900, a day the calendar never had, so 28 February is 59 and
  // 1 March is 61. The last row, 1462, is the distance between the 1900 and 1904 systems.
  struct Case {
    int y, m, d;
    double serial;
  } cases[] = {{1900, 1, 1, 1},    {1900, 2, 28, 59},  {1900, 3, 1, 61},       {2000, 1, 1, 36526},
               {1899, 12, 30, 0},  {9999, 12, 31, 2958465}, {1904, 1, 1, 1462}};
  for (const Case& c : cases) EXPECT_EQ(book->datePack(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
  int y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  ASSERT_TRUE(book->dateUnpack(60, &y, &m, &d));
  EXPECT_EQ(y * 10000 + m * 100 + d, 19000229);
  // A serial below 1 is a time without a date: year, month and day come back as 0, and half a day
  // is 12 hours. datePack with a zero date gives the same 0.5 back.
  ASSERT_TRUE(book->dateUnpack(0.5, &y, &m, &d, &h, &mi, &s, &ms));
  EXPECT_EQ(y + m + d, 0);
  EXPECT_EQ(h, 12);
  EXPECT_EQ(book->datePack(0, 0, 0, 12), 0.5);
  // datePack does not refuse these parts but returns a plain day count, which lies below the range
  // dateUnpack accepts.
  EXPECT_EQ(book->datePack(0, 0, 1), -693990);
  // A time on the last day is still in range; the range ends just before 2958466, the day after
  // 9999-12-31.
  ASSERT_TRUE(book->dateUnpack(2958465.5, &y, &m, &d, &h));
  EXPECT_EQ(y * 10000 + m * 100 + d, 99991231);
  EXPECT_EQ(h, 12);
  // Plants another message, so the text checked below must come from dateUnpack itself.
  book->getSheet(0);
  EXPECT_FALSE(book->dateUnpack(2958466, &y, &m, &d));
  EXPECT_FALSE(book->dateUnpack(-657435, &y, &m, &d));
  EXPECT_STREQ(book->errorMessage(), "serial number is outside the range of dates");
  // A negative serial inside the range succeeds in the 1900 system, but it has no date or time:
  // all seven parts are set to 0.
  ASSERT_TRUE(book->dateUnpack(-5, &y, &m, &d, &h, &mi, &s, &ms));
  EXPECT_EQ(y + m + d + h + mi + s + ms, 0);

  book->setDate1904(true);
  // 36526 in the 1900 system less 1462 is 35064.
  EXPECT_EQ(book->datePack(2000, 1, 1), 35064);
  ASSERT_TRUE(book->dateUnpack(0, &y, &m, &d));
  EXPECT_EQ(y * 10000 + m * 100 + d, 19040101) << "serial 0 of the 1904 system is a date";
}

TEST(BookDateTest, EveryDateFrom1900To9999PacksAndUnpacksInBothSystems) {
  auto book = newBook();
  // Entry 0 is a filler, so the month number is the index; February's leap day is added in the
  // loop.
  static const int days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (bool is1904 : {false, true}) {
    book->setDate1904(is1904);
    // The four years 1900 to 1903 have 4 * 365 = 1460 days, as 1900 is no leap year. Taking 1462
    // from 1 would give -1461: the extra day is the 29 February 1900 that only the 1900 system
    // counts.
    double expected = is1904 ? -1460 : 1;  // serial of 1900-01-01
    int failures = 0;
    // The failure limit is looked at once a year, so a broken year is still reported in full
    // before the loop stops.
    for (int y = 1900; y <= 9999 && failures < 5; ++y) {
      const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
      for (int m = 1; m <= 12; ++m) {
        const int last = days[m] + (m == 2 && leap ? 1 : 0);
        for (int d = 1; d <= last; ++d) {
          const double serial = book->datePack(y, m, d);
          // After 28 February the expected serial is 60; this step moves it to 61 before the
          // comparison.
          if (!is1904 && y == 1900 && m == 3 && d == 1) expected += 1;  // 60 is 29 Feb 1900
          int yy = 0, mm = 0, dd = 0;
          const bool unpacked = book->dateUnpack(serial, &yy, &mm, &dd);
          if (serial != expected || !unpacked || yy != y || mm != m || dd != d) {
            ADD_FAILURE() << (is1904 ? "1904 " : "1900 ") << y << "-" << m << "-" << d << " -> " << serial
                          << " -> " << yy << "-" << mm << "-" << dd;
            ++failures;
          }
          // The expected serial is counted on by itself and not taken from datePack, so one wrong
          // date does not shift the dates after it.
          expected += 1;
        }
      }
    }
  }
}

TEST(BookDateTest, TimesRoundToTheMillisecondAndCarryIntoTheNextDay) {
  auto book = newBook();
  int y, m, d, h, mi, s, ms;
  const double serial = book->datePack(2020, 5, 17, 13, 45, 30, 250);
  ASSERT_TRUE(book->dateUnpack(serial, &y, &m, &d, &h, &mi, &s, &ms));
  // Comparing all seven parts as one vector makes a failure print the whole date and time.
  EXPECT_EQ(std::vector<int>({y, m, d, h, mi, s, ms}), std::vector<int>({2020, 5, 17, 13, 45, 30, 250}));
  // 23:59:59.9996 rounds up to midnight of the next day.
  ASSERT_TRUE(book->dateUnpack(book->datePack(2020, 12, 31) + 0.9999999954, &y, &m, &d, &h, &mi, &s, &ms));
  // 59.9996 seconds round to 60.000, and the carry runs through minute, hour, day and month into
  // the year.
  EXPECT_EQ(std::vector<int>({y, m, d, h, mi, s, ms}), std::vector<int>({2021, 1, 1, 0, 0, 0, 0}));
  // Only the pointers asked for are written.
  int hourOnly = -1;
  // The fraction 0.75 is 18 hours. The pointers left out after the hour must not be written
  // through.
  ASSERT_TRUE(book->dateUnpack(36526.75, &y, &m, &d, &hourOnly));
  EXPECT_EQ(hourOnly, 18);
}

// ---- colours ----

TEST(BookColorTest, PackUsesThePaletteAndUnpackReadsIt) {
  auto book = newBook();
  const Color red = book->colorPack(255, 0, 0);
  EXPECT_STREQ(book->errorMessage(), "ok");
  EXPECT_EQ(book->colorPack(255, 0, 0), red) << "an equal colour reuses its slot";
  int r = -1, g = -1, b = -1;
  book->colorUnpack(red, &r, &g, &b);
  EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({255, 0, 0}));
  // A colour outside the palette so far gets a slot with its exact values, not the nearest colour
  // already there.
  const Color odd = book->colorPack(1, 2, 3);
  book->colorUnpack(odd, &r, &g, &b);
  EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({1, 2, 3}));

  // An unlikely value, to show that a refused index leaves the caller's variables untouched.
  r = -7;
  book->colorUnpack(Color(200), &r, &g, &b);
  EXPECT_STRNE(book->errorMessage(), "ok");
  EXPECT_EQ(r, -7);
}

// ---- formats, fonts, number formats ----

TEST(BookFormatsTest, CustomNumberFormatsTakeTheSmallestFreeId) {
  auto book = newBook();
  EXPECT_EQ(book->addCustomNumFormat("0.000"), 164);
  EXPECT_EQ(book->addCustomNumFormat("0.0000"), 165);
  // Plants a message. Adding a text the book already has returns its old id, 164, and does not
  // take a new one.
  book->getSheet(9);
  EXPECT_EQ(book->addCustomNumFormat("0.000"), 164);
  EXPECT_STREQ(book->errorMessage(), "index is out of range") << "a known text leaves the message";
  EXPECT_STREQ(book->customNumFormat(165), "0.0000");
  EXPECT_EQ(book->customNumFormat(170), nullptr);
  EXPECT_STREQ(book->errorMessage(), "custom number format not found");

  // Each text is different, since a repeated one would return an old id and use up nothing. The
  // ids run from 166 to 166 + 226 = 392, which with the two above makes 229 formats, the most a
  // book takes.
  for (int i = 0; i < 227; ++i) EXPECT_EQ(book->addCustomNumFormat(("0 \"" + std::to_string(i) + "\"").c_str()), 166 + i);
  // 0 is the failure value here, for a full table as for a null text.
  EXPECT_EQ(book->addCustomNumFormat("one too many"), 0);
  EXPECT_STREQ(book->errorMessage(), "maximum number of custom formats is exceeded");
  EXPECT_EQ(book->addCustomNumFormat(nullptr), 0);
}

TEST(BookFormatsTest, FormatsAndFontsByIndex) {
  auto book = newBook();
  EXPECT_EQ(book->format(-1), nullptr);
  EXPECT_STREQ(book->errorMessage(), "index is out of range");
  // Indexes start at 0, so the size itself is the first one out of range.
  EXPECT_EQ(book->font(book->fontSize()), nullptr);
  EXPECT_STREQ(book->errorMessage(), "index is out of range");

  IFormatT<char>* f = book->addFormat();
  ASSERT_NE(f, nullptr);
  // A new format goes to the end of the list, and asking for it by index gives the same object,
  // not a copy.
  EXPECT_EQ(book->format(book->formatSize() - 1), f);
  EXPECT_TRUE(f->locked());
  IFontT<char>* font = book->addFont();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(book->fontSize(), 6);
  // The new font starts with the name of the default font, which is read just below.
  EXPECT_STREQ(font->name(), "Arial");

  int size = 0;
  EXPECT_STREQ(book->defaultFont(&size), "Arial");
  EXPECT_EQ(size, 10);
  book->setDefaultFont("Calibri", 11);
  EXPECT_STREQ(book->defaultFont(&size), "Calibri");
  EXPECT_EQ(size, 11);
}

TEST(BookFormatsTest, CopiesFormatsAcrossBooksWithTheirFontAndNumberFormat) {
  // Font indexes and number format ids mean something only within one book, so a copy has to carry
  // over what they stand for and find new places for it in the target.
  auto source = newBook();
  auto target = newBook();
  IFormatT<char>* f = source->addFormat();
  IFontT<char>* font = source->addFont();
  font->setBold(true);
  font->setColor(Color(10));
  font->setName("Courier New");
  ASSERT_TRUE(f->setFont(font));
  f->setNumFormat(source->addCustomNumFormat("0.000"));
  f->setAlignH(ALIGNH_CENTER);
  f->setBorderLeft(BORDERSTYLE_THICK);
  f->setBorderLeftColor(Color(12));
  f->setFillPattern(FILLPATTERN_SOLID);
  f->setPatternForegroundColor(Color(13));
  // Switched on after the colours are set, so they were stored as palette indexes. The copy must
  // deliver those same indexes in spite of the mode, and leave the mode on.
  source->setRgbMode(true);

  target->addCustomNumFormat("#,##0.0");  // takes 164: the copy's text gets another id
  IFormatT<char>* copy = target->addFormat(f);
  ASSERT_NE(copy, nullptr) << target->errorMessage();
  EXPECT_TRUE(source->rgbMode()) << "the source's mode comes back";
  EXPECT_EQ(copy->numFormat(), 165);
  EXPECT_STREQ(target->customNumFormat(165), "0.000");
  EXPECT_EQ(copy->alignH(), ALIGNH_CENTER);
  EXPECT_EQ(copy->borderLeft(), BORDERSTYLE_THICK);
  EXPECT_EQ(copy->borderLeftColor(), Color(12));
  EXPECT_EQ(copy->fillPattern(), FILLPATTERN_SOLID);
  EXPECT_EQ(copy->patternForegroundColor(), Color(13));
  IFontT<char>* copiedFont = copy->font();
  ASSERT_NE(copiedFont, nullptr);
  // The copy must not point at the source's font, which belongs to another book.
  EXPECT_NE(copiedFont, font);
  EXPECT_TRUE(copiedFont->bold());
  EXPECT_EQ(copiedFont->color(), Color(10));
  EXPECT_STREQ(copiedFont->name(), "Courier New");
  // Five default fonts and the one copied: the font is added once.
  EXPECT_EQ(target->fontSize(), 6);
}

TEST(BookPictureTest, ANewBookHasAnEmptyPictureStore) {
  auto book = newBook();
  EXPECT_EQ(book->pictureSize(), 0);
  // A PNG signature and its IHDR chunk: a signature alone is no picture.
  const char png[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0";
  // These 16 bytes are the 8 of the signature, the chunk's length and its name, and they end
  // before the width and height.
  EXPECT_EQ(book->addPicture2(png, 16), -1);
  EXPECT_STREQ(book->errorMessage(), "unknown picture format");
  // The data holds NUL bytes, so its length comes from sizeof and not from a string function. The
  // result is the picture's index, 0 for the first.
  EXPECT_EQ(book->addPicture2(png, sizeof png), 0);
  EXPECT_EQ(book->pictureSize(), 1);
  EXPECT_EQ(book->addPicture("missing.png"), -1);
  EXPECT_STREQ(book->errorMessage(), "can't open file");
  const char* data = nullptr;
  unsigned size = 0;
  // With one picture stored, index 1 is already past the end.
  EXPECT_EQ(book->getPicture(1, &data, &size), PICTURETYPE_ERROR);
  EXPECT_STREQ(book->errorMessage(), "index is out of range");
}

TEST(BookNewTest, ClearMakesANewBookAgain) {
  auto book = newBook();
  // Sheet, format and number format each change one of the counts or ids checked after clear, so a
  // part that is not reset shows up.
  book->addSheet("S")->writeNum(0, 0, 1);
  book->addFormat();
  book->addCustomNumFormat("0.0");
  static_cast<BookImplT<char>*>(book.get())->clear();
  EXPECT_EQ(book->sheetCount(), 0);
  EXPECT_EQ(book->formatSize(), 21);
  EXPECT_EQ(book->fontSize(), 5);
  EXPECT_EQ(book->customNumFormat(164), nullptr);
}

TEST(BookWideTest, TheWideBookTakesAndGivesWideTexts) {
  auto book = newWideBook();
  EXPECT_EQ(book->addCustomNumFormat(L"0.0\x20AC"), 164);
  EXPECT_EQ(std::wstring(book->customNumFormat(164)), L"0.0\x20AC");
  int size = 0;
  EXPECT_EQ(std::wstring(book->defaultFont(&size)), L"Arial");
  // 31 characters are kept whole even when some lie beyond the 16-bit range.
  std::wstring name(29, L'x');
  // 29 + 2 makes 31 characters, but U+1F600 takes two units in UTF-16, 32 in all. The limit must
  // count characters, or the name would lose its end; only the added y is cut.
  name += L"\x1F600\x4E2D";
  ISheetT<wchar_t>* sheet = book->addSheet((name + L"y").c_str());
  ASSERT_NE(sheet, nullptr);
  // The cut is only a warning: the sheet is made all the same.
  EXPECT_STREQ(book->errorMessage(), "warning: sheet's name is cut to 31 characters");
  EXPECT_EQ(std::wstring(sheet->name()), name);
  const char* data = nullptr;
  unsigned bytes = 0;
  // Saving and loading in memory shows that the wide texts survive in the file and not just in the
  // object.
  ASSERT_TRUE(book->saveRaw(&data, &bytes));
  auto back = newWideBook();
  ASSERT_TRUE(back->loadRaw(data, bytes)) << back->errorMessage();
  EXPECT_EQ(std::wstring(back->getSheet(0)->name()), name);
  EXPECT_EQ(std::wstring(back->customNumFormat(164)), L"0.0\x20AC");
}
