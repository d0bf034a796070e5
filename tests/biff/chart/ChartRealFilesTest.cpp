// Chart substreams written by real writers (LibreOffice, gnumeric rewriting LibreOffice's books,
// and Apache POI), made by fixtures/make_charts.py: read into the model and written back, whole
// and block by block, and the books with the model's substreams read by POI; then damaged in
// every record.
#include <iostream>
#include <map>
#include <set>
#include <memory>
#include <sstream>

#include "../book/BookTestUtil.h"
#include "BiffRecords.h"
#include "ChartTestUtil.h"
#include "TestUtil.h"
#include "biff/chart/ChartSheetContent.h"

using namespace korvo;
using namespace korvo::chart;
using korvo_test::chartBytes;
using korvo_test::damageEveryRecord;
using korvo_test::readChart;
using korvo_test::toHex;

namespace {

struct Substream {
  std::string name;
  std::string bytes;
};

class RealCharts : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    substreams_ = new std::vector<Substream>();
    books_ = new std::vector<std::filesystem::path>();
    if (!korvo_test::haveProgram("soffice") || !korvo_test::pythonHas("openpyxl") ||
        !korvo_test::pythonHas("olefile"))
      return;
    // Made once per build tree, under a lock: the test cases run as parallel processes.
    // The folder's name changes with the set of books make_charts.py writes.
    const auto dir = std::filesystem::path(KORVO_TEST_BINARY_DIR) / "fixture-cache" / "charts-2";
    if (!std::filesystem::exists(dir / "complete")) {
      std::filesystem::create_directories(dir.parent_path());
      const std::string make =
          std::string(KORVO_PYTHON) + " " +
          korvo_test::shellQuote(korvo_test::sourcePath("biff/chart/fixtures/make_charts.py").string()) + " " +
          korvo_test::shellQuote(dir.string()) + " " +
          korvo_test::shellQuote(korvo_test::poiAvailable() ? korvo_test::poiClassPath() : "") + " > " +
          korvo_test::shellQuote((dir / "names").string());
      const std::string once = "if [ ! -e " + korvo_test::shellQuote((dir / "complete").string()) + " ]; then mkdir -p " +
                               korvo_test::shellQuote(dir.string()) + " && " + make + " && touch " +
                               korvo_test::shellQuote((dir / "complete").string()) + "; fi";
      korvo_test::runCommand("flock " + korvo_test::shellQuote(dir.string() + ".lock") + " bash -c " +
                             korvo_test::shellQuote(once) + " >/dev/null 2>&1");
    }
    std::istringstream names(korvo_test::readFile(dir / "names"));
    for (std::string name; names >> name;) {
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xls") == 0) {
        books_->push_back(dir / name);
      } else {
        substreams_->push_back({name, korvo_test::readFile(dir / name)});
      }
    }
  }
  static void TearDownTestSuite() {
    delete substreams_;
    substreams_ = nullptr;
    delete books_;
    books_ = nullptr;
  }
  void SetUp() override {
    if (substreams_->empty()) GTEST_SKIP() << "LibreOffice, openpyxl or olefile missing";
  }
  static std::vector<Substream>* substreams_;
  static std::vector<std::filesystem::path>* books_;
};

std::vector<Substream>* RealCharts::substreams_ = nullptr;
std::vector<std::filesystem::path>* RealCharts::books_ = nullptr;

// What reading a substream into the model gives: "identical" when it writes back the same
// bytes, else the message.
std::string roundTrip(const std::string& bytes) {
  korvo_test::TestBook<char> book;
  ChartSheetContent<char> content(&book);
  long n = 0;
  std::string message = readChart(content, bytes, &n);
  if (!message.empty()) return message;
  if (n != long(bytes.size())) return "read " + std::to_string(n) + " of " + std::to_string(bytes.size()) + " bytes";
  return chartBytes(content) == bytes ? "identical" : "written back differently";
}

TEST_F(RealCharts, EverySubstreamWritesBackIdenticalOrNamesTheRecordItLacks) {
  // These writers leave out records the grammar requires: LibreOffice the chart's Scl and
  // PlotGrowth, gnumeric the axis group's Pos, CrtLink and the series data's Dimensions (and a
  // scatter chart's AreaFormat), POI the chart sheet's PrintSize. Such substreams end in the
  // message of the first missing record (in a book they stay raw).
  const std::set<std::string> missing = {"Scl: unexpected record", "PlotGrowth: unexpected record",
                                         "PrintSize: unexpected record",
                                         "Pos: unexpected record", "CrtLink: unexpected record",
                                         "Dimensions: unexpected record", "AreaFormat: unexpected record",
                                         "PieFormat: unexpected record"};
  std::map<std::string, int> tally;
  for (const Substream& s : *substreams_) {
    const std::string result = roundTrip(s.bytes);
    std::cout << "  " << s.name << ": " << result << "\n";
    ++tally[result];
    EXPECT_TRUE(result == "identical" || missing.count(result)) << s.name << ": " << result;
  }
  for (const auto& t : tally) std::cout << "  " << t.second << " x " << t.first << "\n";
}

// Every block of every substream that the model can read on its own, from the record that
// starts it: read, written back, compared with the bytes it consumed.
template <class Block>
void blocksRoundTrip(const std::vector<Substream>& substreams, u16 id, const char* kind, int* read, int* failed) {
  for (const Substream& s : substreams) {
    size_t at = 0;
    for (const auto& r : korvo_test::splitRecords(s.bytes)) {
      if (r.first == id) {
        Block block;
        long n = 0;
        if (readChart(block, s.bytes.substr(at), &n).empty()) {
          ++*read;
          EXPECT_EQ(toHex(chartBytes(block)), toHex(s.bytes.substr(at, size_t(n)))) << s.name << " " << kind << " at " << at;
        } else {
          ++*failed;
        }
      }
      at += 4 + r.second.size();
    }
  }
}

// The page-setup run of a chart sheet as a block of its own.
struct PageSetupRun {
  MemPool pool;
  PageSetup<char> pageSetup{&pool};
  long read(Xls& xls) { return pageSetup.read(xls, false); }
  long write(Xls& xls) const { return pageSetup.write(xls); }
};

TEST_F(RealCharts, EveryBlockTheModelReadsWritesBackIdentical) {
  struct Count {
    const char* kind;
    int read = 0, failed = 0;
  };
  Count counts[] = {{"FrameBlock"}, {"AttachedLabel"}, {"SeriesFormat"}, {"SSBlock"}, {"Crt"},
                    {"AxisBlock"}, {"LD"}, {"DFTText"}, {"AxisParentBlock"}, {"page setup"}, {"Window"},
                    {"drawing"}};
  const auto& all = *substreams_;
  blocksRoundTrip<FrameBlock>(all, 0x1032, "FrameBlock", &counts[0].read, &counts[0].failed);
  blocksRoundTrip<AttachedLabel>(all, 0x1025, "AttachedLabel", &counts[1].read, &counts[1].failed);
  blocksRoundTrip<SeriesFormat>(all, 0x1003, "SeriesFormat", &counts[2].read, &counts[2].failed);
  blocksRoundTrip<SSBlock>(all, 0x1006, "SSBlock", &counts[3].read, &counts[3].failed);
  blocksRoundTrip<Crt>(all, 0x1014, "Crt", &counts[4].read, &counts[4].failed);
  blocksRoundTrip<AxisBlock>(all, 0x101D, "AxisBlock", &counts[5].read, &counts[5].failed);
  blocksRoundTrip<LD>(all, 0x1015, "LD", &counts[6].read, &counts[6].failed);
  blocksRoundTrip<DFTText>(all, 0x1024, "DFTText", &counts[7].read, &counts[7].failed);
  blocksRoundTrip<AxisParentBlock>(all, 0x1041, "AxisParentBlock", &counts[8].read, &counts[8].failed);
  blocksRoundTrip<PageSetupRun>(all, 0x0014, "page setup", &counts[9].read, &counts[9].failed);
  blocksRoundTrip<Window>(all, 0x023E, "Window", &counts[10].read, &counts[10].failed);
  blocksRoundTrip<ChartObjects>(all, 0x00EC, "drawing", &counts[11].read, &counts[11].failed);
  for (const Count& c : counts) {
    std::cout << "  " << c.kind << ": " << c.read << " read and written back, " << c.failed << " refused\n";
  }
  // Frames, labels, series and axes of both writers are read, and the page setups. (None of
  // these writers gives its chart substreams a window or a drawing.)
  for (int i : {0, 1, 2, 3, 5, 9}) EXPECT_GT(counts[i].read, 0) << counts[i].kind;
  // The sheet's and the drawing layer's classes refuse none of them.
  for (int i : {9, 10, 11}) EXPECT_EQ(counts[i].failed, 0) << counts[i].kind;
}

// The chart substreams the model refuses travel through a book as before: raw, unchanged.
TEST_F(RealCharts, BooksKeepTheirChartSubstreamsThroughALoadAndASave) {
  const auto dir = korvo_test::scratchDir("biff_chart_real_saved");
  for (const auto& path : *books_) {
    auto book = korvo_test::newBook();
    const auto saved = dir / path.filename();
    ASSERT_TRUE(book->load(path.string().c_str())) << path << ": " << book->errorMessage();
    ASSERT_TRUE(book->save(saved.string().c_str())) << path << ": " << book->errorMessage();
    const auto before = korvo_test::chartSubstreamsOf(path, dir);
    const auto after = korvo_test::chartSubstreamsOf(saved, dir);
    EXPECT_FALSE(before.empty()) << path;
    EXPECT_TRUE(before == after) << path;
  }
}

// Reads the block that starts `bytes` into the model; true with what the model writes of it and
// the bytes it consumed.
template <class Block>
bool blockThroughModel(const std::string& bytes, std::string* written, long* consumed) {
  Block block;
  if (!readChart(block, bytes, consumed).empty()) return false;
  *written = chartBytes(block);
  return true;
}

// A substream with everything the model reads replaced by what the model writes: the whole
// substream when it reads whole, else each block it reads (a series with its ranges, a frame, an
// axis, a label, a series format). Counts what was replaced.
std::string throughModel(const std::string& bytes, int* whole, int* blocks) {
  {
    korvo_test::TestBook<char> book;
    ChartSheetContent<char> content(&book);
    long n = 0;
    if (readChart(content, bytes, &n).empty() && n == long(bytes.size())) {
      ++*whole;
      return chartBytes(content);
    }
  }
  using Reader = bool (*)(const std::string&, std::string*, long*);
  const std::map<u16, Reader> readers = {
      {0x1003, blockThroughModel<SeriesFormat>}, {0x1032, blockThroughModel<FrameBlock>},
      {0x101D, blockThroughModel<AxisBlock>},    {0x1025, blockThroughModel<AttachedLabel>},
      {0x1006, blockThroughModel<SSBlock>},
  };
  std::string out;
  size_t at = 0, next = 0;  // `next`: where the bytes not replaced yet start
  for (const auto& r : korvo_test::splitRecords(bytes)) {
    const size_t size = 4 + r.second.size();
    const auto reader = readers.find(r.first);
    std::string written;
    long n = 0;
    if (at >= next) {
      if (reader != readers.end() && reader->second(bytes.substr(at), &written, &n)) {
        out += written;
        ++*blocks;
        next = at + size_t(n);
      } else {
        out += bytes.substr(at, size);
        next = at + size;
      }
    }
    at += size;
  }
  return out;
}

// Each book with what the model writes in place of what it reads of its chart substreams: Apache
// POI then finds the same charts, series and ranges in it as in the original, and its record
// dumper parses every record.
TEST_F(RealCharts, PoiReadsTheBooksAfterAModelRoundTrip) {
  if (!korvo_test::poiAvailable()) GTEST_SKIP() << "Apache POI or Java missing";
  const auto dir = korvo_test::scratchDir("biff_chart_real_poi");
  std::vector<std::filesystem::path> patched;
  int whole = 0, blocks = 0;
  for (const auto& path : *books_) {
    const auto model = dir / (path.stem().string() + "-model");
    std::filesystem::create_directories(model);
    const auto substreams = korvo_test::chartSubstreamsOf(path, dir);
    const int wholeBefore = whole, blocksBefore = blocks;
    for (size_t i = 0; i < substreams.size(); ++i) {
      korvo_test::writeFile(model / (std::to_string(i) + ".bin"), throughModel(substreams[i], &whole, &blocks));
    }
    patched.push_back(dir / path.filename());
    const auto r = korvo_test::runPython(
        "import sys; sys.path.insert(0, sys.argv[1]); import make_charts\n"
        "make_charts.replace_chart_substreams(sys.argv[2], sys.argv[3], sys.argv[4])\n",
        korvo_test::shellQuote(korvo_test::sourcePath("biff/chart/fixtures").string()) + " " +
            korvo_test::shellQuote(path.string()) + " " + korvo_test::shellQuote(patched.back().string()) + " " +
            korvo_test::shellQuote(model.string()));
    ASSERT_EQ(r.status, 0) << path << ": " << r.output;
    std::cout << "  " << path.filename().string() << ": " << substreams.size() << " chart substreams, "
              << whole - wholeBefore << " written whole by the model, " << blocks - blocksBefore
              << " blocks written by it in the others\n";
    EXPECT_EQ(korvo_test::poiBiffViewer(patched.back()), 0) << patched.back();
  }
  EXPECT_GT(whole + blocks, 0);
  const auto before = korvo_test::poiCharts("ChartPoiRealBefore", *books_);
  const auto after = korvo_test::poiCharts("ChartPoiRealAfter", patched);
  ASSERT_EQ(before.status, 0) << before.output;
  ASSERT_EQ(after.status, 0) << after.output;
  EXPECT_EQ(after.output, before.output);
  // POI finds a chart in every book: each file name is followed by a chart.
  for (const auto& path : patched) {
    const size_t name = after.output.find(path.filename().string() + "\n");
    ASSERT_NE(name, std::string::npos) << path;
    const size_t next = name + path.filename().string().size() + 1;
    EXPECT_NE(after.output.find(" chart, ", next), std::string::npos) << path;
    EXPECT_LT(after.output.find(" chart, ", next), after.output.find(".xls\n", next)) << path << " has no chart for POI";
  }
}

TEST_F(RealCharts, DamagedSubstreamsEndInAMessage) {
  for (const Substream& s : *substreams_) damageEveryRecord(s.name, s.bytes);
}

TEST(ChartHostile, DamagedDefaultSubstreamEndsInAMessage) {
  korvo_test::TestBook<char> book;
  ChartSheetContent<char> content(&book);
  damageEveryRecord("default chart sheet", chartBytes(content));
}

}  // namespace
