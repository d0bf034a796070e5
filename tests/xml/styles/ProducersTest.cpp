// Styles parts written by openpyxl, xlsxwriter, gnumeric and LibreOffice: they load in both
// flavours, every format and font reports what openpyxl reads from the same part, and a part
// saved unchanged is the part as read (less what saving drops on purpose).
#include "StylesTestUtil.h"

#include <fstream>
#include <map>
#include <sstream>

using namespace korvo;
using namespace korvo_styles_test;
namespace fs = std::filesystem;

namespace {

// The producers' parts, made once per test process (ctest runs each test in a process of its own,
// in parallel, so each makes them in a folder of its own); empty when the script failed.
const std::vector<std::string>& producers(fs::path& dir) {
  // Declared before names because the initialiser of names assigns it; function-local statics are
  // initialised in the order they are reached.
  static fs::path folder;
  // The lambda runs on the first call only. Later calls return the same list, so the script is not
  // started again, and an empty result is kept as well.
  static std::vector<std::string> names = [] {
    using namespace korvo_test;
    std::vector<std::string> list;
    if (!pythonHas("openpyxl") || !pythonHas("xlsxwriter")) return list;
    folder = scratchDir("styles_producers_" + testName());
    // The script gets the target folder as its argument and prints one producer name per line;
    // each name is also a subfolder there.
    CommandResult r = runCommand(std::string(KORVO_PYTHON) + " " +
                                 shellQuote(sourcePath("xml/styles/make_styles_parts.py").string()) + " " +
                                 shellQuote(folder.string()));
    if (r.status != 0) return list;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) list.push_back(line);
    return list;
  }();
  dir = folder;
  return names;
}

// Descriptions separate their fields with spaces, so a space within a value would look like a new
// field. "Times New Roman" becomes "Times_New_Roman".
std::string spaced(std::string text) {
  for (char& c : text)
    if (c == ' ') c = '_';
  return text;
}

// Takes a getter and not a colour, because the same property has to be read twice, once per mode.
// The text is palette/rgb, for example "-1/-1" when neither mode finds a colour. The object is
// left in palette mode whatever it was in before.
template <class S, class Get>
std::string colourPair(S& styles, Get get) {
  styles.setRgbMode(false);
  int palette = static_cast<int>(get());
  styles.setRgbMode(true);
  int rgb = static_cast<int>(get());
  styles.setRgbMode(false);
  return std::to_string(palette) + "/" + std::to_string(rgb);
}

// One format as make_styles_parts.py describes it.
template <class S, class F>
std::string describeFormat(S& styles, F* f) {
  // The result is compared as one string with a line of expected.txt, so field names, order and
  // spacing must match what the script writes.
  std::ostringstream out;
  int id = f->numFormat();
  out << "numFmt=";
  // Ids below 164 are printed as numbers, the others by their code: id 14 gives "numFmt=14", and
  // id 166 with the code 0.0 gives "numFmt=code:0.0". A missing code is printed as a marker, since
  // a null pointer cannot be converted to text.
  if (id < 164) out << id;
  else out << "code:" << (f->customNumFormat() ? spaced(narrow(f->customNumFormat())) : std::string("<null>"));
  // The font appears as its index, which can be compared with the file; a pointer could not.
  out << " font=" << styles.fontIndex(f->font()) << " alignH=" << f->alignH() << " alignV=" << f->alignV()
      << " wrap=" << f->wrap() << " rotation=" << f->rotation() << " indent=" << f->indent()
      << " shrink=" << f->shrinkToFit() << " locked=" << f->locked() << " hidden=" << f->hidden();
  // colourPair calls the lambda before this statement ends, so capturing f by reference is enough.
  out << " left=" << f->borderLeft() << " leftColor=" << colourPair(styles, [&] { return f->borderLeftColor(); });
  out << " right=" << f->borderRight() << " rightColor=" << colourPair(styles, [&] { return f->borderRightColor(); });
  out << " top=" << f->borderTop() << " topColor=" << colourPair(styles, [&] { return f->borderTopColor(); });
  out << " bottom=" << f->borderBottom() << " bottomColor=" << colourPair(styles, [&] { return f->borderBottomColor(); });
  out << " diag=" << f->borderDiagonalStyle() << " diagColor=" << colourPair(styles, [&] { return f->borderDiagonalColor(); });
  out << " diagonal=" << f->borderDiagonal() << " pattern=" << f->fillPattern();
  out << " fg=" << colourPair(styles, [&] { return f->patternForegroundColor(); });
  out << " bg=" << colourPair(styles, [&] { return f->patternBackgroundColor(); });
  return out.str();
}

template <class S, class F>
std::string describeFont(S& styles, F* f) {
  // The "is" field packs the presence flags into one run of digits in the order written below. If
  // only isSize and isName are true, it reads "is=10000001".
  std::ostringstream out;
  out << "size=" << f->size() << " bold=" << f->bold() << " italic=" << f->italic() << " strike=" << f->strikeOut()
      << " underline=" << f->underline() << " script=" << f->script()
      << " color=" << colourPair(styles, [&] { return f->color(); }) << " name=" << spaced(narrow(f->name()))
      << " is=" << f->isSize() << f->isItalic() << f->isStrikeOut() << f->isColor() << f->isBold() << f->isScript()
      << f->isUnderline() << f->isName();
  return out.str();
}

// Runs `body` over the styles part of each producer's file, loaded; skips when there are none.
template <class K, class Body>
void forEachProducerPart(Body body) {
  fs::path dir;
  const auto& names = producers(dir);
  // The skip macro marks the test as skipped and returns from this helper only. The callers do
  // nothing afterwards, so no check runs without data.
  if (names.empty()) GTEST_SKIP() << "openpyxl or xlsxwriter is missing";
  for (const std::string& producer : names) {
    SCOPED_TRACE(producer);
    // The script writes a separate file for the strict flavour, because the two flavours use
    // different namespaces.
    fs::path file = dir / producer / (K::strict ? "styles-strict.xml" : "styles.xml");
    std::string bytes = korvo_test::readFile(file);
    // A new object for each producer, so changes the body makes do not reach the next one.
    typename K::Styles styles(bytes.data(), bytes.size(), true);
    body(dir, producer, file, bytes, styles);
    // A failed ASSERT inside the body leaves only the body, so the loop has to look for it and
    // stop here.
    if (testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace

template <class K>
class ProducersTest : public ::testing::Test {};
TYPED_TEST_SUITE(ProducersTest, Flavours);

TYPED_TEST(ProducersTest, FormatsAndFontsReportWhatTheFileHolds) {
  forEachProducerPart<TypeParam>([&](const fs::path& dir, const std::string& producer, const fs::path& /*file*/,
                                     const std::string& /*bytes*/, typename TypeParam::Styles& styles) {
    // Maps a key such as "xf 12" or "font 3" to the description that follows it on the line.
    std::map<std::string, std::string> expected;
    std::ifstream lines(dir / producer / "expected.txt");
    int formats = 0, fonts = 0;
    for (std::string line; std::getline(lines, line);) {
      // Finds the second space. For "xf 12 numFmt=0" the spaces are at 2 and 5, so the key is "xf
      // 12" and the description starts at 6.
      size_t key = line.find(' ', line.find(' ') + 1);
      expected[line.substr(0, key)] = line.substr(key + 1);
      (line.rfind("xf ", 0) == 0 ? formats : fonts)++;
    }
    // The loops below run to the expected counts, so a shorter list has to stop the test here,
    // before an index goes out of range.
    ASSERT_EQ(styles.formatSize(), formats);
    ASSERT_EQ(styles.fontSize(), fonts);
    // The map yields an empty string for a key it lacks, so a gap in the expected lines shows up
    // as a mismatch.
    for (int i = 0; i < formats; ++i)
      EXPECT_EQ(describeFormat(styles, styles.format(i)), expected["xf " + std::to_string(i)]) << "format " << i;
    for (int i = 0; i < fonts; ++i)
      EXPECT_EQ(describeFont(styles, styles.font(i)), expected["font " + std::to_string(i)]) << "font " << i;
  });
}

TYPED_TEST(ProducersTest, UnchangedPartsSaveAsRead) {
  forEachProducerPart<TypeParam>([&](const fs::path& /*dir*/, const std::string& producer, const fs::path& file,
                                     const std::string& /*bytes*/, typename TypeParam::Styles& styles) {
    // Reading every property changes nothing.
    for (int i = 0; i < styles.formatSize(); ++i) describeFormat(styles, styles.format(i));
    for (int i = 0; i < styles.fontSize(); ++i) describeFont(styles, styles.font(i));
    // The folder name holds both test and producer, so outputs do not overwrite each other.
    fs::path out = korvo_test::scratchDir(testName() + "_" + producer) / "styles.xml";
    korvo_test::writeFile(out, saved(styles));
    // The script compares the two files and reports through its exit status; its output becomes
    // the failure message. Comparing bytes would also fail on what saving drops on purpose.
    korvo_test::CommandResult r = korvo_test::runCommand(
        std::string(KORVO_PYTHON) + " " + korvo_test::shellQuote(korvo_test::sourcePath("xml/styles/make_styles_parts.py").string()) +
        " --same " + korvo_test::shellQuote(file.string()) + " " + korvo_test::shellQuote(out.string()));
    EXPECT_EQ(r.status, 0) << r.output;
  });
}

TYPED_TEST(ProducersTest, ChangedPartsStayValid) {
  using C = typename TypeParam::Char;
  forEachProducerPart<TypeParam>([&](const fs::path& /*dir*/, const std::string& producer, const fs::path& /*file*/,
                                     const std::string& bytes, typename TypeParam::Styles& styles) {
    // Change every loaded format; formats sharing entries must keep what they had.
    std::vector<std::string> before;
    // Taken before the first change, as the reference for formats that the loop has not reached
    // yet.
    for (int i = 0; i < styles.formatSize(); ++i) before.push_back(describeFormat(styles, styles.format(i)));
    int code = styles.addCustomNumFormat(text<C>("0.0000").c_str());
    // Format 0 is left as loaded. The check after the reload needs at least two formats, because
    // with one this loop would never assign the new code.
    for (int i = 1; i < styles.formatSize(); ++i) {
      auto* f = styles.format(i);
      f->setBorderBottom(BORDERSTYLE_MEDIUMDASHED);
      f->setPatternBackgroundColor(static_cast<Color>(22));
      if (i == styles.formatSize() - 1) f->setNumFormat(code);
      std::string now = describeFormat(styles, styles.format(i));
      for (int j = 1; j < i; ++j) before[j] = describeFormat(styles, styles.format(j));
      // Formats after i have not been changed yet, so they must still match their first
      // description. A setter that edited a shared border or fill in place would show up here.
      for (int j = i + 1; j < styles.formatSize(); ++j)
        EXPECT_EQ(describeFormat(styles, styles.format(j)), before[j]) << "changing format " << i << " changed " << j;
    }
    styles.addFont(nullptr)->setBold(true);
    std::string xml = saved(styles);
    bool skipped = false;
    std::string complaint = validate<TypeParam>(xml, testName() + "_" + producer, skipped);
    // A producer's part may carry what the schema does not know; the library must add no fault of
    // its own: when the part validates as produced, the changed part validates too.
    bool originalSkipped = false;
    if (validate<TypeParam>(bytes, testName() + "_" + producer + "_orig", originalSkipped).empty())
      EXPECT_EQ(complaint, "");
    else
      std::cout << producer << ": the part does not validate as produced\n";
    // Reloading shows that the new number format survives the save on the last format, the only
    // one that was given it.
    typename TypeParam::Styles again(xml.data(), xml.size(), true);
    EXPECT_EQ(again.formatSize(), styles.formatSize());
    EXPECT_EQ(again.format(again.formatSize() - 1)->numFormat(), code);
  });
}
