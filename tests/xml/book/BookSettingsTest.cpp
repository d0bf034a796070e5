// Book-level settings of an .xlsx book: dates in both systems, colours, R1C1 mode, the 1904
// flag, the template flag, formats and fonts through the styles part, pictures, the locale, and
// the flavour proxy.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "../../common/TestUtil.h"
#include "xml/book/XMLBookImplT.h"
#include "xml/book/XMLBookProxy.h"
#include "xml/styles/Styles.h"

using namespace korvo;

namespace {
using Book = XMLBookImplT<char, excelNormal_tag>;
// The length is given explicitly because the literal contains zero bytes, at which the string
// would otherwise end.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x03\0\0\0\x02", 24);
}  // namespace

TEST(BookDates, PackAndUnpackInBothSystems) {
  Book book;
  struct Case {
    int y, m, d;
    double serial;
  };
  // The 1900 system counts a 29 February 1900 that the calendar never had. 28 February is 31 + 28
  // = 59, the extra day is 60, and 1 March is therefore 61. Both directions must keep this day.
  const Case system1900[] = {{1900, 3, 1, 61}, {2024, 2, 29, 45351}, {1899, 12, 30, 0},
                             {1900, 1, 1, 1}, {1900, 2, 28, 59}, {1900, 2, 29, 60}};
  for (const auto& c : system1900)
    EXPECT_DOUBLE_EQ(book.datePack(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
  // The last date is 9999-12-31 with serial 2958465. A small negative serial is still accepted and
  // gives 0, 0, 0, so a true result does not guarantee a real date.
  const Case unpack1900[] = {{1900, 1, 1, 1}, {1900, 2, 28, 59}, {1900, 2, 29, 60},
                             {1900, 3, 1, 61}, {2024, 2, 29, 45351}, {9999, 12, 31, 2958465},
                             {0, 0, 0, -1.5}};
  for (const auto& c : unpack1900) {
    // The start values are no possible result, so an output that was left unwritten shows up in
    // the comparison below.
    int y = -1, m = -1, d = -1;
    ASSERT_TRUE(book.dateUnpack(c.serial, &y, &m, &d)) << c.serial;
    // The three values are folded into one number, so that 2024-02-29 becomes 20240229 and a
    // single check covers them all.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d) << c.serial;
  }
  int y = 7, m = 7, d = 7, h = 7, mi = 7, s = 7, ms = 7;
  // One past the last serial is refused, and so is a serial too far below zero. On failure the
  // outputs stay as they were, which the 7 shows.
  EXPECT_FALSE(book.dateUnpack(2958466.0, &y, &m, &d));
  EXPECT_FALSE(book.dateUnpack(-657435.0, &y, &m, &d));
  EXPECT_EQ(y, 7);
  // The time becomes the fraction of the day: 6:30:15.250 is 23415.25 of 86400 seconds, about
  // 0.271. The milliseconds must survive the way through a double.
  const double t = book.datePack(2024, 1, 1, 6, 30, 15, 250);
  ASSERT_TRUE(book.dateUnpack(t, &y, &m, &d, &h, &mi, &s, &ms));
  EXPECT_EQ((std::vector<int>{y, m, d, h, mi, s, ms}),
            (std::vector<int>{2024, 1, 1, 6, 30, 15, 250}));
  int onlyMin = -1;
  // Any time output may be null or left out. Here the hour is skipped and the minute is still
  // computed correctly.
  ASSERT_TRUE(book.dateUnpack(t, &y, &m, &d, nullptr, &onlyMin));
  EXPECT_EQ(onlyMin, 30);
  // A date of all zeros adds no days, so only the time remains, and 12 hours give 0.5.
  EXPECT_DOUBLE_EQ(book.datePack(0, 0, 0, 12), 0.5);

  EXPECT_FALSE(book.isDate1904());
  // Setting false on a book that has no date1904 attribute must not create one. Once true has been
  // set, a later false keeps the attribute with the value false, as the end of this test shows.
  book.setDate1904(false);
  EXPECT_FALSE(book.root.get_workbookPr().isset_date1904());
  book.setDate1904(true);
  EXPECT_DOUBLE_EQ(book.datePack(1904, 1, 2), 1.0);
  // Day 0 of this system is 1 January 1904. The same date has serial 45351 in the 1900 system and
  // 43889 here, a difference of 1462 days.
  EXPECT_DOUBLE_EQ(book.datePack(2024, 2, 29), 43889.0);
  ASSERT_TRUE(book.dateUnpack(0.25, &y, &m, &d, &h));
  EXPECT_EQ((std::vector<int>{y, m, d, h}), (std::vector<int>{1904, 1, 1, 6}));
  book.setDate1904(false);
  EXPECT_TRUE(book.root.get_workbookPr().isset_date1904());
  EXPECT_FALSE(book.isDate1904());
}

TEST(BookSettings, ColoursModesAndFlags) {
  Book book;
  EXPECT_EQ(book.colorPack(0x12, 0x34, 0x56), Color(0x123456));
  int r, g, b;
  // Red is the highest of the three bytes and blue the lowest, so the plain value 10 unpacks to 0,
  // 0, 10.
  book.colorUnpack(Color(10), &r, &g, &b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0, 0, 10}));

  EXPECT_FALSE(book.refR1C1());
  book.setRefR1C1(false);
  EXPECT_EQ(book.root.get_calcPr().get_calcId(), 125725u);
  EXPECT_EQ(book.root.get_calcPr().get_refMode(), L"A1");
  book.setRefR1C1(true);
  EXPECT_TRUE(book.refR1C1());

  EXPECT_FALSE(book.isTemplate());
  book.setTemplate(true);
  EXPECT_TRUE(book.isTemplate());
  book.setTemplate(false);
  EXPECT_FALSE(book.isTemplate());
  EXPECT_EQ(book.biffVersion(), 0);
  EXPECT_EQ(book.version(), KORVO_VERSION_NUMBER);

  EXPECT_FALSE(book.rgbMode());
  book.setRgbMode(true);
  EXPECT_TRUE(book.rgbMode());
  // The size is read first because a new book already has formats. Valid indexes end at
  // formatSize() - 1, so formatSize() itself is out of range and gives null with a message.
  const int formats = book.formatSize();
  ASSERT_NE(book.addFormat(), nullptr);
  EXPECT_EQ(book.formatSize(), formats + 1);
  EXPECT_EQ(book.format(book.formatSize()), nullptr);
  EXPECT_STREQ(book.errorMessage(), "index is out of range");
  EXPECT_EQ(book.format(-1), nullptr);
  EXPECT_EQ(book.customNumFormat(3), nullptr);
  EXPECT_STREQ(book.errorMessage(), "custom number format not found");
  // A pattern that is already registered returns its old id, so repeated calls do not use up the
  // limited set of ids.
  const int id = book.addCustomNumFormat("0.000");
  EXPECT_GE(id, 166);
  EXPECT_EQ(book.addCustomNumFormat("0.000"), id);
  EXPECT_STREQ(book.customNumFormat(id), "0.000");
  EXPECT_EQ(book.getStyleID(book.format(0)), 0);
}

TEST(BookSettings, FormatsAndFontsAreCopiedAcrossBooks) {
  Book source;
  Book target;
  IFontT<char>* font = source.addFont();
  ASSERT_NE(font, nullptr);
  font->setSize(20);
  font->setBold(true);
  IFormatT<char>* format = source.addFormat();
  ASSERT_NE(format, nullptr);
  format->setFont(font);
  // This id is valid in the source book only. The copy must register the pattern in the target and
  // refer to the id given there, so the check looks up copy->numFormat() in the target.
  format->setNumFormat(source.addCustomNumFormat("0.0%"));
  format->setPatternForegroundColor(Color(0x123456));
  source.setRgbMode(false);
  IFormatT<char>* copy = target.addFormat(format);
  ASSERT_NE(copy, nullptr) << target.errorMessage();
  EXPECT_STREQ(target.customNumFormat(copy->numFormat()), "0.0%");
  ASSERT_NE(copy->font(), nullptr);
  EXPECT_EQ(copy->font()->size(), 20);
  EXPECT_TRUE(copy->font()->bold());
  EXPECT_FALSE(copy->font()->italic());
  // Copying must leave the colour mode of both books as it was, whatever it needs in between.
  EXPECT_FALSE(source.rgbMode());
  EXPECT_FALSE(target.rgbMode());
}

TEST(BookSettings, CopyFailsWhenItsCustomNumberFormatCannotBeRegistered) {
  Book source;
  Book target;
  IFormatT<char>* format = source.addFormat();
  ASSERT_NE(format, nullptr);
  // The filling loop puts only digits between the quotes, so this pattern cannot already be in the
  // target and the copy needs an id of its own.
  format->setNumFormat(source.addCustomNumFormat("0.0000\"kg\""));
  // Every custom number format id of the target is taken.
  for (int i = 0;; ++i) {
    // The quoted counter makes every pattern different; for i = 41 it is 0.00"41". A return value
    // of 0 means that no id is left, and the check on i keeps the loop from running forever.
    if (target.addCustomNumFormat(("0." + std::string(size_t(i % 40) + 1, '0') + "\"" +
                                   std::to_string(i) + "\"").c_str()) == 0)
      break;
    ASSERT_LT(i, 1000);
  }
  const int formats = target.formatSize();
  const bool sourceRgb = source.rgbMode();
  const bool targetRgb = target.rgbMode();
  EXPECT_EQ(target.addFormat(format), nullptr);
  EXPECT_STREQ(target.errorMessage(), "maximum number of custom formats is exceeded");
  // The failed copy must leave no half-made format behind, and the colour modes of both books must
  // be back at their earlier values.
  EXPECT_EQ(target.formatSize(), formats);
  EXPECT_EQ(source.rgbMode(), sourceRgb);
  EXPECT_EQ(target.rgbMode(), targetRgb);
}

TEST(BookPictures, AddedByMagicNumberAndNumberedPerExtension) {
  Book book;
  // Four bytes are too few to be recognised, even though they are the start of a PNG. The next
  // case changes only the fourth byte, so more than the first three must be compared.
  EXPECT_EQ(book.addPicture2(kPng.data(), 4), -1);
  EXPECT_STREQ(book.errorMessage(), "unknown picture format");
  const std::string notPng = std::string("\x89PNx", 4) + kPng.substr(4);
  EXPECT_EQ(book.addPicture2(notPng.data(), unsigned(notPng.size())), -1);
  EXPECT_EQ(book.addPicture2(kPng.data(), unsigned(kPng.size())), 0);
  const std::string jpegBytes("\xFF\xD8\xFF\xE0\0\x02\xFF\xC0\0\x11\x08\0\x05\0\x07\0", 16);
  EXPECT_EQ(book.addPicture2(jpegBytes.data(), unsigned(jpegBytes.size())), 1);
  // The same bytes are added a second time and get an index and a part of their own: equal
  // pictures are not merged. The index runs over all pictures, while the number in the name runs
  // per extension.
  EXPECT_EQ(book.addPicture2(kPng.data(), unsigned(kPng.size())), 2);
  EXPECT_EQ(book.pictures()[1].imagePath(), L"/xl/media/image1.jpg");
  EXPECT_EQ(book.pictures()[1].width(), 7u);
  EXPECT_EQ(book.pictures()[1].height(), 5u);
  EXPECT_EQ(book.pictures()[2].imagePath(), L"/xl/media/image2.png");
  EXPECT_EQ(book.picIndex(L"/xl/media/image2.png"), 2);
  // picIndex compares paths with case, so a caller has to pass the path exactly as imagePath()
  // returned it.
  EXPECT_EQ(book.picIndex(L"/xl/media/IMAGE2.png"), -1);
  EXPECT_EQ(book.contentTypes()->contentType(L"/xl/media/image1.jpg"), L"image/jpeg");
  // A damaged header adds nothing at all, not even the part.
  const std::string badGif("GIF89a\0\0\0\0\0\0\0\0", 14);
  EXPECT_EQ(book.addPicture2(badGif.data(), unsigned(badGif.size())), -1);
  EXPECT_STREQ(book.errorMessage(), "gif picture is corrupted");
  EXPECT_EQ(book.template getXml<XFile>(L"/xl/media/image1.gif"), nullptr);
  // The failed picture must not leave a default content type for gif either, and the number of
  // pictures stays at three.
  EXPECT_EQ(book.contentTypes()->contentType(L"/x.gif"), L"");
  EXPECT_EQ(book.pictureSize(), 3);
  EXPECT_EQ(book.addPicture("/nonexistent.png"), -1);
  EXPECT_STREQ(book.errorMessage(), "can't open file");
}

TEST(BookLocale, Utf8ModesAndTheCLibrary) {
  // A null name only asks for the current locale. The answer is copied because a later setlocale
  // call may overwrite the string it points to.
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  {
    // The inner block ends the life of both books before the last check, since the old locale is
    // put back by their destruction.
    Book book;
    // The suffix sets the list separator to a comma; the plain name below brings back the
    // semicolon. The styles part has its own UTF-8 flag, which has to follow the book in both
    // directions.
    EXPECT_TRUE(book.setLocale("UTF-8.comma"));
    EXPECT_TRUE(book.utf8Mode());
    EXPECT_EQ(book.listSep(), ',');
    EXPECT_TRUE(book.setLocale("UTF-8"));
    EXPECT_EQ(book.listSep(), ';');
    EXPECT_TRUE(book.styles()->utf8Mode());
    // A refused name changes nothing: the book and its styles stay in UTF-8.
    EXPECT_FALSE(book.setLocale("no-such-locale"));
    EXPECT_STREQ(book.errorMessage(), "setlocale error");
    EXPECT_TRUE(book.utf8Mode());
    EXPECT_EQ(book.listSep(), ';');
    EXPECT_TRUE(book.styles()->utf8Mode());
    EXPECT_TRUE(book.setLocale("C"));
    EXPECT_FALSE(book.utf8Mode());
    EXPECT_FALSE(book.styles()->utf8Mode());
    XMLBookImplT<wchar_t, excelNormal_tag> wide;
    EXPECT_FALSE(wide.setLocale("UTF-8.comma"));  // handed to the C library, which refuses it
    EXPECT_FALSE(wide.utf8Mode());
  }
  // Destruction puts back the locale in force before the books first changed it.
  EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
}

TEST(BookProxy, RetriesOnceInTheOtherFlavour) {
  XMLBookProxy<char> proxy;
  EXPECT_TRUE(proxy.isNormalMode());
  // The sheet and the 1904 flag mark this book. After a failed load both must be gone, which shows
  // that the proxy holds a new book and not the old one.
  ASSERT_NE(proxy.addSheet("S"), nullptr);
  proxy.setDate1904(true);
  // Files that cannot be opened or read: no retry, and a new book of the same flavour.
  const std::string dir = korvo_test::scratchDir("proxy-unreadable");
  for (const std::string& path : {std::string("/nonexistent/book.xlsx"), dir}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(proxy.load(path.c_str()));
    EXPECT_FALSE(proxy.loadSheet(path.c_str(), 0));
    EXPECT_FALSE(proxy.loadPartially(path.c_str(), 0, 1, 2));
    EXPECT_STRNE(proxy.errorMessage(), "ok");
    EXPECT_TRUE(proxy.isNormalMode());
    EXPECT_EQ(proxy.sheetCount(), 0);
    EXPECT_FALSE(proxy.isDate1904());
    // The marks are set again so that the next path also starts from a book with content.
    ASSERT_NE(proxy.addSheet("S"), nullptr);
    proxy.setDate1904(true);
  }
  // A file that was read and failed on its content is tried in the other flavour; when both
  // fail, the book is a new one of the flavour it had.
  const std::string junk = dir + "/junk.xlsx";
  korvo_test::writeFile(junk, "not a package");
  EXPECT_FALSE(proxy.load(junk.c_str()));
  EXPECT_STRNE(proxy.errorMessage(), "ok");
  EXPECT_TRUE(proxy.isNormalMode());
  EXPECT_EQ(proxy.sheetCount(), 0);
  // The same rule is checked from the strict side: after both attempts fail the proxy is strict
  // again and does not stay in the flavour it tried last.
  proxy.switchToStrictMode();
  EXPECT_FALSE(proxy.loadRaw("nope", 4));
  EXPECT_FALSE(proxy.isNormalMode());
  EXPECT_STRNE(proxy.errorMessage(), "ok");
  const char* data = nullptr;
  unsigned size = 0;
  XMLBookProxy<char> fresh;
  ASSERT_TRUE(fresh.saveRaw(&data, &size));
  // The saved bytes are copied into a string, so the loads below do not depend on the buffer
  // handed out by the other book.
  const std::string package(data, size);
  EXPECT_TRUE(proxy.loadRaw(package.data(), unsigned(package.size())));  // strict, then back
  EXPECT_TRUE(proxy.isNormalMode());
  // The proxy is now in the normal flavour, so this load fits at the first attempt and the mode
  // does not change.
  EXPECT_TRUE(proxy.loadRaw(package.data(), unsigned(package.size())));
  EXPECT_TRUE(proxy.isNormalMode());
}
