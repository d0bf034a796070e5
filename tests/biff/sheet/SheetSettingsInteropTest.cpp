// The print, view, link and protection records of .xls sheets against independent programs:
// books that xlwt and LibreOffice wrote keep these records byte for byte through a load and a
// save, one edit shows in xlrd as that edit alone, and what the library writes is what xlrd and
// LibreOffice read.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "../book/BookTestUtil.h"
#include "TestUtil.h"

using namespace korvo;
using namespace korvo_test;

namespace {

const std::string kScript = "biff/sheet/sheet_settings_interop.py";

// Every argument is shell-quoted on its own, so a path with spaces reaches the script as one
// argument. The first argument is the script's mode: make, xlrd or lo.
CommandResult runScript(const std::vector<std::string>& args) {
  std::string command = std::string(KORVO_PYTHON) + " " + shellQuote(sourcePath(kScript).string());
  for (const std::string& a : args) command += " " + shellQuote(a);
  return runCommand(command);
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// A failing script is recorded as a non-fatal failure, so the caller still gets whatever lines
// were printed and goes on to compare them.
std::vector<std::string> xlrdDump(const std::string& path) {
  CommandResult r = runScript({"xlrd", path});
  EXPECT_EQ(r.status, 0) << path;
  return lines(r.output);
}

// The records of each sheet substream (after the globals), by sheet.
std::vector<std::vector<Record>> sheetRecords(const std::string& image) {
  std::vector<std::vector<Record>> sheets;
  const std::vector<Record> all = workbookRecords(image);
  // Starts at the first record behind the globals, so the BOF of the globals is not taken for a
  // sheet.
  size_t i = globals(all).size();
  int depth = 0;
  for (; i < all.size(); ++i) {
    // Only a BOF (0x0809) met at depth 0 opens a new sheet. A substream nested in a sheet stays
    // with that sheet: BOF, BOF, EOF, EOF takes the depth through 1, 2, 1, 0 and yields one entry.
    // The BOF and EOF records themselves are kept in the list.
    if (all[i].id == 0x0809 && depth++ == 0) sheets.emplace_back();
    if (!sheets.empty()) sheets.back().push_back(all[i]);
    if (all[i].id == 0x000A) --depth;
  }
  return sheets;
}

// The records the sheet models for print, view, links, protection and features.
const std::set<uint16_t> kModelled = {0x001B, 0x001A, 0x0014, 0x0015, 0x0083, 0x0084, 0x0026, 0x0027, 0x0028,
                                      0x0029, 0x004D, 0x00A1, 0x0012, 0x0013, 0x0063, 0x00DD, 0x0041, 0x001D,
                                      0x00A0, 0x0862, 0x00EF, 0x01B8, 0x0867, 0x0868, 0x0871, 0x0872};

// Groups bodies by record id, so two sheets compare equal even when different record types stand
// in another order. Records that share an id keep their order in the sheet, and repeats are kept.
std::map<uint16_t, std::vector<std::string>> modelledBodies(const std::vector<Record>& sheet) {
  std::map<uint16_t, std::vector<std::string>> out;
  for (const Record& r : sheet) {
    // A page-break record without breaks says nothing and is not written back.
    const bool emptyBreaks = (r.id == 0x001A || r.id == 0x001B) && r.data == std::string(2, '\0');
    if (kModelled.count(r.id) && !emptyBreaks) out[r.id].push_back(r.data);
  }
  return out;
}

// Copies the image by its length, because it holds zero bytes and must not depend on the book's
// buffer afterwards. A failed save is recorded and gives whatever data was set, or an empty string
// for a null pointer.
std::string saved(IBookT<char>* book) {
  const char* data = nullptr;
  unsigned size = 0;
  EXPECT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
  return data ? std::string(data, size) : std::string();
}

// The script prints the names of the books it made, split here at white space, so a name must not
// contain any. Their order matters: the edit test takes the first one as its source.
std::vector<std::string> fixtures(const std::filesystem::path& dir) {
  CommandResult made = runScript({"make", dir.string()});
  EXPECT_EQ(made.status, 0) << made.output;
  std::vector<std::string> names;
  std::istringstream in(made.output);
  for (std::string name; in >> name;) names.push_back((dir / name).string());
  return names;
}

bool haveReaders() { return pythonHas("xlrd") && pythonHas("xlwt") && pythonHas("openpyxl"); }

TEST(SheetSettingsInterop, RecordsOfOtherProgramsComeBackByteForByte) {
  if (!haveReaders()) GTEST_SKIP() << "Debian's python3 with xlrd, xlwt and openpyxl is missing";
  const auto dir = scratchDir("SheetSettingsInteropKeep");
  const std::vector<std::string> files = fixtures(dir);
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    auto book = newBook();
    ASSERT_TRUE(book->load(file.c_str())) << book->errorMessage();
    const std::string out = saved(book.get());
    // The copy gets a name of its own, because the fixture is read again below for both
    // comparisons.
    const std::string outPath = file + ".ours.xls";
    writeFile(outPath, out);

    const auto before = sheetRecords(readFile(file));
    const auto after = sheetRecords(out);
    // Fatal on a mismatch, since the loop indexes both lists with the same sheet number.
    ASSERT_EQ(before.size(), after.size());
    for (size_t s = 0; s < before.size(); ++s) {
      const auto in = modelledBodies(before[s]);
      const auto back = modelledBodies(after[s]);
      // Walks the ids of the source only: each must come back with equal bodies, while a modelled
      // record that only the saved book has is not noticed here. The comparison of the dumps below
      // covers what xlrd shows of such additions.
      for (const auto& [id, bodies] : in) {
        auto found = back.find(id);
        ASSERT_NE(found, back.end()) << "sheet " << s << " record " << std::hex << id;
        EXPECT_EQ(found->second, bodies) << "sheet " << s << " record " << std::hex << id;
      }
    }
    EXPECT_EQ(xlrdDump(outPath), xlrdDump(file));
  }
}

// One edit of each family: xlrd sees it, and nothing else changes.
TEST(SheetSettingsInterop, OneEditShowsAsThatEditAlone) {
  if (!haveReaders()) GTEST_SKIP() << "Debian's python3 with xlrd, xlwt and openpyxl is missing";
  const auto dir = scratchDir("SheetSettingsInteropEdit");
  const std::vector<std::string> files = fixtures(dir);
  ASSERT_FALSE(files.empty());
  const std::string source = files[0];  // xlwt's book: Setup, Hidden, Plain
  // The baseline is the untouched fixture, not a saved copy of it, so a change caused by loading
  // and saving alone would also show up in each case.
  const std::vector<std::string> base = xlrdDump(source);
  struct Case {
    const char* what;
    std::function<void(IBookT<char>*)> edit;
    std::vector<std::string> changed;  // the lines of the edited dump that are new
  };
  // Each case names the dump lines that must be new. Ranges go in as first row, last row, first
  // column, last column, both ends included. The print area comes back with exclusive ends: rows 0
  // to 9 and columns 0 to 3 on sheet 2 read as (2, 3, 0, 10, 0, 4). A web link is split at the #,
  // so its fragment is a separate field.
  const Case cases[] = {
      {"zoom", [](IBookT<char>* b) { b->getSheet(0)->setZoom(150); }, {" scl 150 window 0 0 1 1"}},
      {"panes", [](IBookT<char>* b) { b->getSheet(2)->split(4, 3); }, {" panes 1 4 3 4 3"}},
      {"page break", [](IBookT<char>* b) { b->getSheet(2)->setHorPageBreak(7); }, {" breaks [(7, 0, 255)] []"}},
      {"visibility", [](IBookT<char>* b) { b->getSheet(1)->setHidden(SHEETSTATE_VISIBLE); }, {"sheet Hidden visibility 0"}},
      {"link", [](IBookT<char>* b) { b->getSheet(2)->addHyperlink("http://example.com/x#top", 2, 2, 2, 2); },
       {" link 2 2 2 2 url 'http://example.com/x' 'top'"}},
      {"link into the book", [](IBookT<char>* b) { b->getSheet(2)->addHyperlink("Setup!A1", 0, 1, 0, 0); },
       {" link 0 1 0 0 workbook None 'Setup!A1'"}},
      {"print area", [](IBookT<char>* b) { b->getSheet(2)->setPrintArea(0, 9, 0, 3); },
       {"name Print_Area 2 [(2, 3, 0, 10, 0, 4)]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh load for each case keeps edits from adding up.
    auto book = newBook();
    ASSERT_TRUE(book->load(source.c_str())) << book->errorMessage();
    c.edit(book.get());
    // The edits drop their return values, so this message is what reveals a refused one.
    ASSERT_EQ(std::string(book->errorMessage()), "ok");
    const std::string path = (dir / (std::string(c.what) + ".xls")).string();
    writeFile(path, saved(book.get()));
    const std::vector<std::string> after = xlrdDump(path);
    // Lines are compared by presence, not by position or count. A line that merely moved, or that
    // lost one of several equal copies, is in neither list.
    std::vector<std::string> added, removed;
    for (const std::string& l : after)
      if (std::find(base.begin(), base.end(), l) == base.end()) added.push_back(l);
    for (const std::string& l : base)
      if (std::find(after.begin(), after.end(), l) == after.end()) removed.push_back(l);
    EXPECT_EQ(added, c.changed);
    // An upper bound, since a new zoom replaces a line while a new link or name may only add one.
    EXPECT_LE(removed.size(), c.changed.size()) << "only the edited line went";
  }
}

// A book of one sheet with every kind of print, view, link and protection setting, and a
// second sheet the links point into.
void writeBookOfSettings(const std::string& path) {
  auto book = newBook();
  ISheetT<char>* a = book->addSheet("Print");
  ISheetT<char>* b = book->addSheet("Target");
  ASSERT_TRUE(a && b);
  // Column A holds 0 to 29, so the print area of rows 0 to 19 and the page break at 10 lie within
  // filled rows. Its first value is also the 0 that the CSV test expects in front of "web".
  for (int r = 0; r < 30; ++r) a->writeNum(r, 0, r);
  b->writeStr(2, 1, "here");
  a->writeStr(0, 1, "web");
  a->writeStr(1, 1, "inside");
  a->setLandscape(true);
  a->setPaper(Paper(9));
  a->setMarginLeft(0.3);
  a->setMarginRight(0.4);
  a->setMarginTop(1.1);
  a->setMarginBottom(0.9);
  ASSERT_TRUE(a->setHeader("&CHeader text", 0.2));
  ASSERT_TRUE(a->setFooter("&RFooter text", 0.25));
  a->setHorPageBreak(10);
  a->setVerPageBreak(2);
  // Two rows and one column stay in the upper left panes, so the lower right pane begins at B3,
  // the cell the LibreOffice test looks for.
  a->split(2, 1);
  a->setZoom(80);
  a->setTabColor(Color(10));  // red in the default palette
  a->addHyperlink("http://example.com/a#frag", 0, 0, 1, 1);
  // Points at the cell of the second sheet that holds "here": row 2, column 1 counted from zero.
  a->addHyperlink("Target!B3", 1, 1, 1, 1);
  a->setPrintArea(0, 19, 0, 3);
  a->setProtect(true, "pw", ENHANCEDPROTECTION_DEFAULT);
  ASSERT_TRUE(book->save(path.c_str())) << book->errorMessage();

}

// A book built through the interface, read by LibreOffice (converted to .xlsx, read by
// openpyxl).
TEST(SheetSettingsInterop, LibreOfficeReadsWhatTheBookWrites) {
  if (!haveReaders() || !haveProgram("soffice")) GTEST_SKIP() << "LibreOffice or openpyxl is missing";
  const auto dir = scratchDir("SheetSettingsInteropLo");
  const std::string path = (dir / "ours.xls").string();
  writeBookOfSettings(path);
  CommandResult r = runScript({"lo", path, dir.string()});
  ASSERT_EQ(r.status, 0);
  const std::vector<std::string> got = lines(r.output);
  ASSERT_GE(got.size(), 9u) << r.output;
  // These lines mirror the calls in writeBookOfSettings, so a change there needs one here. The
  // view line, for example, joins split(2, 1), zoom 80 and palette red as FFFF0000, with the alpha
  // byte first.
  const std::vector<std::string> expected = {
      "sheet Print visible",
      " setup landscape 9 100 1 1",
      " margins 0.3 0.4 1.1 0.9 0.2 0.25",
      " header 'Header text' 'Footer text'",
      " breaks [10] [2]",
      " view B3 80 FFFF0000",
      " protection True",
      " link B1 'http://example.com/a' 'frag'",
      " link B2 None 'Target!B3'",
  };
  // Looks for each line anywhere in the dump, so the order and further lines, such as those of the
  // second sheet, do not matter. The whole output is printed with a miss.
  for (const std::string& line : expected)
    EXPECT_NE(std::find(got.begin(), got.end(), line), got.end()) << line << "\n" << r.output;
}

TEST(SheetSettingsInterop, GnumericOpensWhatTheBookWrites) {
  if (!haveProgram("ssconvert")) GTEST_SKIP() << "gnumeric's ssconvert is missing";
  const auto dir = scratchDir("SheetSettingsInteropGnumeric");
  const std::string path = (dir / "ours.xls").string();
  writeBookOfSettings(path);
  const std::string csv = (dir / "ours.csv").string();
  // Error output is merged into the captured text, because the check below searches it for
  // complaints even when the exit status is 0.
  CommandResult r = runCommand("ssconvert " + shellQuote(path) + " " + shellQuote(csv) + " 2>&1");
  EXPECT_EQ(r.status, 0) << r.output;
  // The missing first letter lets one search match both "Error" and "error".
  EXPECT_EQ(r.output.find("rror"), std::string::npos) << r.output;
  // Six characters are the whole first row: the number 0 in A1, "web" in B1 and the line end.
  EXPECT_EQ(readFile(csv).substr(0, 6), "0,web\n");
}

}  // namespace
