// The contract of formats and fonts over both books: the ranges each setter takes, what it
// refuses with which message (changing nothing, "ok" after the next success), and what other
// programs read of what was saved. Where the file formats differ (the indent's range) the
// fixture's isXls() says so here.
#include <climits>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ContractTable.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Style of cell A1 of the first sheet, as the independent reader of the file's format reports
// it: "indent=N numfmt=TEXT font=NAME,SIZE,RRGGBB fill=RRGGBB border=RRGGBB" (colours as the
// reader resolves them through its palette; "-" when it gives none).
std::string readersStyleOfA1(const std::string& file) {
  const char* script =
      "import sys\n"
      "f = sys.argv[1]\n"
      "def hexof(rgb):\n"
      "    return '%02X%02X%02X' % tuple(rgb) if rgb else '-'\n"
      "if f.endswith('.xls'):\n"
      "    import xlrd\n"
      "    b = xlrd.open_workbook(f, formatting_info=True)\n"
      "    s = b.sheet_by_index(0)\n"
      "    xf = b.xf_list[s.cell_xf_index(0, 0)]\n"
      "    font = b.font_list[xf.font_index]\n"
      "    cm = b.colour_map\n"
      "    print('indent=%d numfmt=%s font=%s,%d,%s fill=%s border=%s' % (xf.alignment.indent_level,\n"
      "          b.format_map[xf.format_key].format_str, font.name, font.height // 20,\n"
      "          hexof(cm.get(font.colour_index)), hexof(cm.get(xf.background.pattern_colour_index)),\n"
      "          hexof(cm.get(xf.border.top_colour_index))))\n"
      "else:\n"
      "    import openpyxl\n"
      "    from openpyxl.styles.colors import COLOR_INDEX\n"
      "    c = openpyxl.load_workbook(f).worksheets[0]['A1']\n"
      "    def col(x):\n"
      "        if x is None: return '-'\n"
      "        if x.type == 'rgb': return x.rgb[2:]\n"
      "        if x.type == 'indexed' and x.indexed < len(COLOR_INDEX): return COLOR_INDEX[x.indexed][2:]\n"
      "        return '-'\n"
      "    print('indent=%d numfmt=%s font=%s,%d,%s fill=%s border=%s' % (int(c.alignment.indent or 0),\n"
      "          c.number_format, c.font.name, int(c.font.sz), col(c.font.color), col(c.fill.fgColor),\n"
      "          col(c.border.top.color if c.border.top else None)))\n";
  CommandResult r = runPython(script, shellQuote(file));
  return r.status == 0 ? r.output : "reader failed: " + r.output;
}

}  // namespace

template <class Format>
class ContractFormat : public BothBooksContract<Format> {
protected:
  using Base = BothBooksContract<Format>;
  using Base::book_;
  using Base::isXls;

  static int maxIndent() { return isXls() ? 15 : 250; }
  static std::string indentMessage() {
    return isXls() ? "indent must be in range 0-15" : "indent must be in range 0-250";
  }

  // Everything a refused setter could touch, as one text.
  static std::string describe(IFormatT<char>* f, IFontT<char>* t) {
    std::ostringstream out;
    out << "indent=" << f->indent() << " numfmt=" << f->numFormat() << " rotation=" << f->rotation()
        << " colours=" << f->borderLeftColor() << "," << f->borderRightColor() << "," << f->borderTopColor()
        << "," << f->borderBottomColor() << "," << f->borderDiagonalColor() << ","
        << f->patternForegroundColor() << "," << f->patternBackgroundColor() << " font=" << t->size()
        << "," << t->color() << "," << (t->name() ? t->name() : "(null)");
    return out.str();
  }
  std::string snapshot(IFormatT<char>* f, IFontT<char>* t) {
    std::string text = describe(f, t);
    text += " formats=" + std::to_string(book_->formatSize()) + " fonts=" + std::to_string(book_->fontSize());
    for (int id = 164; id < 172; ++id) text += book_->customNumFormat(id) ? "+" : "-";
    for (int index = 8; index < 64; ++index) {  // the .xls palette a refused colorPack must not touch
      int r = 0, g = 0, b = 0;
      book_->colorUnpack(Color(index), &r, &g, &b);
      text += " " + std::to_string((r << 16) | (g << 8) | b);
    }
    return text;
  }
};
TYPED_TEST_SUITE(ContractFormat, ContractFormats, ContractFormatNames);

// The edges of every range, kept through save and reload and read alike by the independent
// readers.
TYPED_TEST(ContractFormat, ValuesAtTheEdgesOfTheirRangesAreKeptAndReadAlike) {
  const std::string longCode = std::string(249, '0') + ".00\\%";  // 255 characters
  struct Case {
    std::string what;
    int indent;
    int numFormat;  // -1: the long custom code
    int size;
    std::string expected;  // what the reader reports
  };
  const std::string custom = longCode;
  std::vector<Case> cases = {
      {"smallest", 0, 0, 1, "indent=0 numfmt=General font=Arial,1,FF0000 fill=FFFF00 border=0000FF"},
      {"largest", this->maxIndent(), 4, 409,
       "indent=" + std::to_string(this->maxIndent()) + " numfmt=#,##0.00 font=Arial,409,FF0000 fill=FFFF00 border=0000FF"},
      {"custom code of 255 characters", 3, -1, 14,
       "indent=3 numfmt=" + std::string(249, '0') + ".00\\% font=Arial,14,FF0000 fill=FFFF00 border=0000FF"},
  };
  std::vector<std::string> files;
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    this->book_.reset(TypeParam::create());
    this->sheet_ = this->book_->addSheet("S");
    IFormatT<char>* f = this->book_->addFormat();
    IFontT<char>* t = this->book_->addFont();
    ASSERT_TRUE(f && t);
    ASSERT_TRUE(t->setName("Arial"));
    const std::vector<std::function<void()>> setters = {
        [&] { f->setIndent(c.indent); },
        [&] { f->setNumFormat(c.numFormat >= 0 ? c.numFormat : this->book_->addCustomNumFormat(custom.c_str())); },
        [&] { t->setSize(c.size); },
        [&] { t->setColor(Color(10)); },
        [&] { f->setFillPattern(FILLPATTERN_SOLID); },
        [&] { f->setPatternForegroundColor(Color(13)); },
        [&] { f->setBorderTop(BORDERSTYLE_THIN); },
        [&] { f->setBorderTopColor(Color(12)); },
    };
    for (size_t i = 0; i < setters.size(); ++i) {
      setters[i]();
      EXPECT_EQ(this->message(), "ok") << "setter " << i;
    }
    ASSERT_TRUE(f->setFont(t));
    ASSERT_TRUE(this->sheet_->writeNum(0, 0, 1234.5, f));
    const std::string before = this->describe(f, t);
    files.push_back(this->saveAndReload(std::to_string(files.size())));
    IFormatT<char>* loaded = this->sheet_->cellFormat(0, 0);
    ASSERT_NE(loaded, nullptr) << this->message();
    EXPECT_EQ(this->describe(loaded, loaded->font()), before);
    if (c.numFormat < 0) {
      EXPECT_STREQ(this->book_->customNumFormat(loaded->numFormat()), custom.c_str());
    }
    expected.push_back(c.expected + "\n");
  }
  if (!readersAvailable()) GTEST_SKIP() << "openpyxl or xlrd is missing";
  EXPECT_EQ(filesReadersRefuse(files), "");
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(readersStyleOfA1(files[i]), expected[i]) << cases[i].what;
}

// Every bad kind of argument of the format and font setters and of addCustomNumFormat: the same
// failure and message on both books, nothing changed, "ok" after the next success.
TYPED_TEST(ContractFormat, OutOfRangeArgumentsAreRefusedAndChangeNothing) {
  IFormatT<char>* f = this->book_->addFormat();
  IFontT<char>* t = this->book_->addFont();
  ASSERT_TRUE(f && t);
  f->setIndent(2);
  f->setNumFormat(4);
  t->setSize(12);
  t->setColor(Color(10));
  f->setBorderColor(Color(12));
  ASSERT_EQ(this->message(), "ok");
  const int custom = this->book_->addCustomNumFormat("0.000");
  ASSERT_GE(custom, 164);

  const std::string indentMsg = this->indentMessage();
  const std::string idMsg = "number format must be in range 0-65535";
  const std::string sizeMsg = "font size must be in range 1-409";
  const std::string colorMsg = "color is out of range";
  auto v = [](std::function<void()> call) { return [call] { call(); return true; }; };
  std::vector<Refusal> rows = {
      {"setIndent(-1)", v([&] { f->setIndent(-1); }), indentMsg},
      {"setIndent(max + 1)", v([&] { f->setIndent(this->maxIndent() + 1); }), indentMsg},
      {"setIndent(300)", v([&] { f->setIndent(300); }), indentMsg},
      {"setIndent(INT_MIN)", v([&] { f->setIndent(INT_MIN); }), indentMsg},
      {"setIndent(INT_MAX)", v([&] { f->setIndent(INT_MAX); }), indentMsg},
      {"setNumFormat(-1)", v([&] { f->setNumFormat(-1); }), idMsg},
      {"setNumFormat(65536)", v([&] { f->setNumFormat(65536); }), idMsg},
      {"setNumFormat(INT_MIN)", v([&] { f->setNumFormat(INT_MIN); }), idMsg},
      {"setNumFormat(INT_MAX)", v([&] { f->setNumFormat(INT_MAX); }), idMsg},
      {"setNumFormat(unregistered custom id)", v([&] { f->setNumFormat(custom + 7); }),
       "custom number format not found"},
      {"setNumFormat(65535, unregistered)", v([&] { f->setNumFormat(65535); }), "custom number format not found"},
      {"font setSize(0)", v([&] { t->setSize(0); }), sizeMsg},
      {"font setSize(-5)", v([&] { t->setSize(-5); }), sizeMsg},
      {"font setSize(410)", v([&] { t->setSize(410); }), sizeMsg},
      {"font setSize(INT_MIN)", v([&] { t->setSize(INT_MIN); }), sizeMsg},
      {"font setSize(INT_MAX)", v([&] { t->setSize(INT_MAX); }), sizeMsg},
      {"addCustomNumFormat(null)", [&] { return this->book_->addCustomNumFormat(nullptr) == 0; },
       "custom number format is null"},
      {"addCustomNumFormat(256 characters)",
       [&] { return this->book_->addCustomNumFormat(std::string(256, '0').c_str()) == 0; }, "string is too long"},
      {"addCustomNumFormat(256 two-byte characters)",
       [&] {
         std::string code;
         for (int i = 0; i < 256; ++i) code += "\xc3\xa9";  // U+00E9
         return this->book_->addCustomNumFormat(code.c_str()) == 0;
       },
       "string is too long"},
      {"addCustomNumFormat(40,000 characters)",
       [&] { return this->book_->addCustomNumFormat(std::string(40000, '#').c_str()) == 0; }, "string is too long"},
  };
  if (this->isXls()) rows.push_back({"setIndent(16)", v([&] { f->setIndent(16); }), indentMsg});
  const Color packFailure = this->isXls() ? COLOR_AUTO : Color(-1);
  for (auto rgb : {std::vector<int>{-1, 0, 0}, {256, 0, 0}, {0, 300, 0}, {0, 0, INT_MIN}, {INT_MAX, 0, 0}})
    rows.push_back({"colorPack(" + std::to_string(rgb[0]) + "," + std::to_string(rgb[1]) + "," + std::to_string(rgb[2]) + ")",
                    [this, rgb, packFailure] { return this->book_->colorPack(rgb[0], rgb[1], rgb[2]) == packFailure; },
                    "color components must be in range 0-255"});
  // Palette mode (every .xls book, a new .xlsx book): only 0-65 and COLOR_AUTO.
  const int badColors[] = {-1, 66, 127, 0x7FFE, 0x8000, 0xBDD7EE, INT_MAX, INT_MIN};
  const struct {
    const char* name;
    void (IFormatT<char>::*set)(Color);
  } colorSetters[] = {
      {"setBorderColor", &IFormatT<char>::setBorderColor},
      {"setBorderLeftColor", &IFormatT<char>::setBorderLeftColor},
      {"setBorderRightColor", &IFormatT<char>::setBorderRightColor},
      {"setBorderTopColor", &IFormatT<char>::setBorderTopColor},
      {"setBorderBottomColor", &IFormatT<char>::setBorderBottomColor},
      {"setBorderDiagonalColor", &IFormatT<char>::setBorderDiagonalColor},
      {"setPatternForegroundColor", &IFormatT<char>::setPatternForegroundColor},
      {"setPatternBackgroundColor", &IFormatT<char>::setPatternBackgroundColor},
  };
  for (int bad : badColors) {
    for (const auto& s : colorSetters)
      rows.push_back({std::string(s.name) + "(" + std::to_string(bad) + ")",
                      v([f, s, bad] { (f->*s.set)(Color(bad)); }), colorMsg});
    rows.push_back({"font setColor(" + std::to_string(bad) + ")", v([t, bad] { t->setColor(Color(bad)); }), colorMsg});
  }
  this->expectRefusals(rows, [&] { return this->snapshot(f, t); }, [&] { f->setWrap(true); });

  // colorPack's value is the one RGB colour the palette-mode .xlsx book used to write as an
  // absurd index: on .xls it is a palette index and taken.
  const Color packed = this->book_->colorPack(0xBD, 0xD7, 0xEE);
  f->setPatternForegroundColor(packed);
  EXPECT_EQ(this->message(), this->isXls() ? "ok" : colorMsg);
  if (this->isXls()) {
    EXPECT_EQ(f->patternForegroundColor(), packed);
  }
}

// In RGB mode an .xlsx book takes 0xRRGGBB and refuses what is no RGB value; the .xls book's
// colours stay palette indexes whatever the flag says.
TYPED_TEST(ContractFormat, RgbModeTakesRgbValuesOnXlsxAndChangesNothingOnXls) {
  IFormatT<char>* f = this->book_->addFormat();
  IFontT<char>* t = this->book_->addFont();
  ASSERT_TRUE(f && t);
  this->book_->setRgbMode(true);
  EXPECT_TRUE(this->book_->rgbMode());
  const Color packed = this->book_->colorPack(0xBD, 0xD7, 0xEE);
  f->setPatternForegroundColor(packed);
  t->setColor(packed);
  EXPECT_EQ(this->message(), "ok");
  EXPECT_EQ(f->patternForegroundColor(), packed);
  EXPECT_EQ(t->color(), packed);
  if (this->isXls()) {
    EXPECT_GE(int(packed), 8);  // a palette index, as in palette mode
    EXPECT_LE(int(packed), 63);
    f->setPatternForegroundColor(Color(0xBDD7EE));
    EXPECT_EQ(this->message(), "color is out of range");
  } else {
    EXPECT_EQ(int(packed), 0xBDD7EE);
    std::vector<Refusal> rows;
    for (int bad : {-1, 0x1000000, INT_MAX, INT_MIN}) {
      rows.push_back({"fill " + std::to_string(bad), [f, bad] { f->setPatternForegroundColor(Color(bad)); return true; },
                      "color is out of range"});
      rows.push_back({"font " + std::to_string(bad), [t, bad] { t->setColor(Color(bad)); return true; },
                      "color is out of range"});
    }
    this->expectRefusals(rows, [&] { return this->snapshot(f, t); }, [&] { t->setColor(Color(0x102030)); });
  }
  this->book_->setRgbMode(false);
  const std::string file = this->saveAndReload();
  if (!readersAvailable()) GTEST_SKIP() << "openpyxl or xlrd is missing";
  EXPECT_EQ(filesReadersRefuse({file}), "");
}

// A new font is the book's default font in name and size, in what the getters say and in what
// the file says (before, the .xlsx file held a font without either, which other programs showed
// in another font and size).
TYPED_TEST(ContractFormat, NewFontCarriesTheDefaultFontsNameAndSize) {
  int size = 0;
  const std::string builtIn = this->book_->defaultFont(&size);
  const struct {
    const char* setDefault;
    int setSize;
    std::string name;
    int size;
  } cases[] = {{nullptr, 0, builtIn, size}, {"Verdana", 9, "Verdana", 9}};
  std::vector<std::string> files, expected;
  for (const auto& c : cases) {
    this->book_.reset(TypeParam::create());
    this->sheet_ = this->book_->addSheet("S");
    if (c.setDefault) this->book_->setDefaultFont(c.setDefault, c.setSize);
    IFontT<char>* bold = this->book_->addFont();
    ASSERT_NE(bold, nullptr);
    bold->setBold(true);
    EXPECT_EQ(std::string(bold->name()), c.name);
    EXPECT_EQ(bold->size(), c.size);
    IFormatT<char>* f = this->book_->addFormat();
    ASSERT_TRUE(f && f->setFont(bold));
    ASSERT_TRUE(this->sheet_->writeStr(0, 0, "Total", f));
    files.push_back(this->saveAndReload(c.name));
    IFontT<char>* loaded = this->sheet_->cellFormat(0, 0)->font();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(std::string(loaded->name()), c.name);
    EXPECT_EQ(loaded->size(), c.size);
    EXPECT_TRUE(loaded->bold());
    expected.push_back("font=" + c.name + "," + std::to_string(c.size));
  }
  if (!readersAvailable()) GTEST_SKIP() << "openpyxl or xlrd is missing";
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string seen = readersStyleOfA1(files[i]);
    EXPECT_NE(seen.find(expected[i] + ","), std::string::npos) << seen;
  }
}

// A format of an .xlsx book copied into an .xls book takes its RGB colours into the palette
// (before: font 0x123456, fill 0xABCDEF and a border colour became 0x7FFF, 64 and 64 with
// "ok"), whether the .xlsx book is in RGB mode or not; when the palette is full, the nearest
// colour. xlrd, reading the palette of the file, sees the colours.
TEST(ContractFormatCopy, RgbColoursOfAnXlsxFormatTakeTheirPlaceInTheXlsPalette) {
  BookPtr<char> xlsx(kvCreateXMLBookA());
  xlsx->setRgbMode(true);
  IFormatT<char>* source = xlsx->addFormat();
  IFontT<char>* sourceFont = xlsx->addFont();
  ASSERT_TRUE(source && sourceFont);
  sourceFont->setColor(Color(0x123456));
  ASSERT_TRUE(source->setFont(sourceFont));
  source->setFillPattern(FILLPATTERN_SOLID);
  source->setPatternForegroundColor(Color(0xABCDEF));
  source->setBorderTop(BORDERSTYLE_THIN);
  source->setBorderTopColor(Color(0x13579B));
  ASSERT_EQ(std::string(xlsx->errorMessage()), "ok");

  struct Case {
    const char* what;
    bool sourceRgbMode;
    bool fullPalette;
  } cases[] = {{"source in RGB mode", true, false}, {"source in palette mode", false, false},
               {"full palette: the nearest colours", true, true}};
  std::vector<std::string> files;
  const std::filesystem::path dir = scratchDir("ContractFormatCopy.Rgb");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xlsx->setRgbMode(c.sourceRgbMode);
    BookPtr<char> xls(kvCreateBookA());
    ISheetT<char>* sheet = xls->addSheet("S");
    if (c.fullPalette) {  // 56 greys take every slot
      for (int i = 0; i < 56; ++i) ASSERT_NE(xls->colorPack(i * 4, i * 4, i * 4), COLOR_AUTO) << i;
    }
    IFormatT<char>* copy = xls->addFormat(source);
    ASSERT_NE(copy, nullptr) << xls->errorMessage();
    EXPECT_EQ(std::string(xls->errorMessage()), "ok");
    EXPECT_EQ(xlsx->rgbMode(), c.sourceRgbMode) << "the source's mode is given back";
    auto rgbOf = [&](Color index) {
      int r = -1, g = -1, b = -1;
      xls->colorUnpack(index, &r, &g, &b);
      return (r << 16) | (g << 8) | b;
    };
    const int font = rgbOf(copy->font()->color()), fill = rgbOf(copy->patternForegroundColor()),
              border = rgbOf(copy->borderTopColor());
    if (c.fullPalette) {
      // The greys nearest to each colour.
      EXPECT_EQ(font, 0x343434);
      EXPECT_EQ(fill, 0xCCCCCC);
      EXPECT_EQ(border, 0x585858);
    } else {
      EXPECT_EQ(font, 0x123456);
      EXPECT_EQ(fill, 0xABCDEF);
      EXPECT_EQ(border, 0x13579B);
    }
    ASSERT_TRUE(sheet->writeNum(0, 0, 1, copy));
    files.push_back((dir / (std::to_string(files.size()) + ".xls")).string());
    ASSERT_TRUE(xls->save(files.back().c_str())) << xls->errorMessage();
  }
  if (!readersAvailable()) GTEST_SKIP() << "openpyxl or xlrd is missing";
  EXPECT_NE(readersStyleOfA1(files[0]).find("font=Calibri,11,123456 fill=ABCDEF border=13579B"), std::string::npos)
      << readersStyleOfA1(files[0]);
  EXPECT_EQ(readersStyleOfA1(files[1]), readersStyleOfA1(files[0]));
  EXPECT_NE(readersStyleOfA1(files[2]).find("font=Calibri,11,343434 fill=CCCCCC border=585858"), std::string::npos)
      << readersStyleOfA1(files[2]);
}

// The other way: an .xls format whose colours colorPack placed in its palette keeps them in an
// .xlsx book of either mode (an index alone would name another colour there).
TEST(ContractFormatCopy, PaletteColoursOfAnXlsFormatKeepTheirColourInAnXlsxBook) {
  BookPtr<char> xls(kvCreateBookA());
  IFormatT<char>* source = xls->addFormat();
  IFontT<char>* sourceFont = xls->addFont();
  ASSERT_TRUE(source && sourceFont);
  sourceFont->setColor(xls->colorPack(0x12, 0x34, 0x56));
  ASSERT_TRUE(source->setFont(sourceFont));
  source->setFillPattern(FILLPATTERN_SOLID);
  source->setPatternForegroundColor(xls->colorPack(0xAB, 0xCD, 0xEF));
  source->setBorderTop(BORDERSTYLE_THIN);
  source->setBorderTopColor(Color(12));  // an unchanged palette entry: blue
  ASSERT_EQ(std::string(xls->errorMessage()), "ok");

  std::vector<std::string> files;
  const std::filesystem::path dir = scratchDir("ContractFormatCopy.Palette");
  for (bool rgbMode : {false, true}) {
    SCOPED_TRACE(rgbMode ? "RGB mode" : "palette mode");
    BookPtr<char> xlsx(kvCreateXMLBookA());
    xlsx->setRgbMode(rgbMode);
    ISheetT<char>* sheet = xlsx->addSheet("S");
    IFormatT<char>* copy = xlsx->addFormat(source);
    ASSERT_NE(copy, nullptr) << xlsx->errorMessage();
    EXPECT_EQ(xlsx->rgbMode(), rgbMode);
    ASSERT_TRUE(sheet->writeNum(0, 0, 1, copy));
    files.push_back((dir / (std::to_string(files.size()) + ".xlsx")).string());
    ASSERT_TRUE(xlsx->save(files.back().c_str())) << xlsx->errorMessage();
    xlsx->setRgbMode(true);
    EXPECT_EQ(int(copy->font()->color()), 0x123456);
    EXPECT_EQ(int(copy->patternForegroundColor()), 0xABCDEF);
    EXPECT_EQ(int(copy->borderTopColor()), 0x0000FF);
  }
  if (!readersAvailable()) GTEST_SKIP() << "openpyxl or xlrd is missing";
  for (const std::string& file : files)
    EXPECT_NE(readersStyleOfA1(file).find("font=Arial,10,123456 fill=ABCDEF border=0000FF"), std::string::npos)
        << readersStyleOfA1(file);
}

// A number format code over 255 characters is refused on both books (before, the .xls book
// took 40,000 characters, saved "ok" and could not load the file again); one of 255 is kept,
// and the saved book loads again.
TYPED_TEST(ContractFormat, LongNumberFormatIsRefusedAndASavedBookLoadsAgain) {
  EXPECT_EQ(this->book_->addCustomNumFormat(std::string(40000, '0').c_str()), 0);
  EXPECT_EQ(this->message(), "string is too long");
  const std::string code = std::string(250, '0') + ".0000";
  const int id = this->book_->addCustomNumFormat(code.c_str());
  ASSERT_GE(id, 164) << this->message();
  IFormatT<char>* f = this->book_->addFormat();
  f->setNumFormat(id);
  ASSERT_TRUE(this->sheet_->writeNum(0, 0, 2.5, f));
  const std::string file = this->saveAndReload();
  EXPECT_STREQ(this->book_->customNumFormat(this->sheet_->cellFormat(0, 0)->numFormat()), code.c_str());
  if (!readersAvailable()) GTEST_SKIP() << "openpyxl or xlrd is missing";
  EXPECT_EQ(filesReadersRefuse({file}), "");
  EXPECT_NE(readersStyleOfA1(file).find("numfmt=" + code + " "), std::string::npos);
}
