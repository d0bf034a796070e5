// Every fixture the tests make, damaged in fixed, seeded ways (cut short, bytes flipped, a record
// length zeroed or maxed, one package entry damaged inside an intact archive): each load ends in
// a message or a book that reads and saves what loads again, never in a crash, a hang or a
// runaway allocation.
// Under AddressSanitizer (the clang build of the fuzz tests) a bad read or write on the way fails
// the run as well.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BookPtr.h"
#include "ReplacedNew.h"
#include "SavesAgain.h"
#include "TestUtil.h"
#include "korvo.h"
#include "xml/book/ZipReader.h"
#include "xml/book/ZipWriter.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// A load of a file of a few kilobytes that asks for more than this in one request, or in all,
// is a runaway allocation.
constexpr size_t kLargestRequest = size_t(256) << 20;
constexpr size_t kMostInAll = size_t(1) << 30;
// A load, read and save of one damaged fixture that takes longer than this is a hang.
constexpr double kSlowestSeconds = 20;

std::atomic<size_t> requested{0};
std::atomic<bool> runaway{false};

void countRequest(size_t size) {
  const size_t total = requested.fetch_add(size, std::memory_order_relaxed) + size;
  if (size > kLargestRequest || total > kMostInAll) {
    runaway = true;
    throw std::bad_alloc();
  }
}

// A small linear congruential generator: the same damage on every run.
struct Rng {
  uint64_t state;
  uint32_t next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33);
  }
  size_t below(size_t n) { return n ? next() % n : 0; }
};

// The seed of a fixture's damage: FNV-1a of its name, the same on every platform.
uint64_t seedOf(const std::string& name) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (char c : name) h = (h ^ uint8_t(c)) * 0x100000001b3ull;
  return h;
}

struct Fixture {
  std::string name;
  std::string bytes;
  bool xls;
};

// Runs the fixture scripts of the other test folders into `dir` and returns what they made:
// independent writers' books (xlwt, LibreOffice, gnumeric, openpyxl, xlsxwriter), books with
// the details other readers tolerate, and one book of each format written here.
std::vector<Fixture> makeFixtures(const std::filesystem::path& dir) {
  const std::string python = KORVO_PYTHON;
  const std::string out = shellQuote(dir.string());
  const char* scripts[] = {"biff/book/fixtures/long_records.py", "biff/book/fixtures/biff5_books.py",
                           "xlsx/make_packages.py", "xlsx/fixtures/lenient_packages.py"};
  runCommand("bash " + shellQuote(sourcePath("biff/book/fixtures/make_compound_fixtures.sh").string()) + " " + out);
  for (const char* script : scripts) runCommand(python + " " + shellQuote(sourcePath(script).string()) + " " + out);

  std::vector<Fixture> fixtures;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".xls" && ext != ".xlsx") continue;
    fixtures.push_back({entry.path().filename().string(), readFile(entry.path()), ext == ".xls"});
  }
  for (bool xls : {true, false}) {
    BookPtr<char> book(xls ? kvCreateBookA() : kvCreateXMLBookA());
    ISheetT<char>* sheet = book->addSheet("Made");
    sheet->writeStr(0, 0, "text");
    sheet->writeNum(1, 0, 2.5);
    sheet->writeFormula(2, 0, "SUM(A2:A2)*2");
    sheet->writeBool(3, 1, true);
    sheet->setMerge(4, 5, 0, 1);
    book->addSheet("Second")->writeStr(0, 0, std::string(300, 'x').c_str());
    const char* data = nullptr;
    unsigned size = 0;
    if (book->saveRaw(&data, &size)) fixtures.push_back({xls ? "made.xls" : "made.xlsx", std::string(data, size), xls});
  }
  return fixtures;
}

// Offsets of what looks like BIFF record headers: a walk from the first BIFF8 BOF over the
// lengths, as far as the records run on in the file's bytes.
std::vector<size_t> recordHeaders(const std::string& file) {
  std::vector<size_t> at;
  size_t pos = file.find(std::string("\x09\x08\x10\x00\x00\x06", 6));
  while (pos != std::string::npos && pos + 4 <= file.size() && at.size() < 4096) {
    at.push_back(pos);
    pos += 4 + (uint8_t(file[pos + 2]) | uint8_t(file[pos + 3]) << 8);
  }
  return at;
}

// One damaged copy of `bytes`.
std::string damage(const std::string& bytes, Rng& rng, const std::vector<size_t>& headers) {
  std::string s = bytes;
  switch (rng.next() % 4) {
    case 0:  // cut short
      s.resize(rng.below(s.size()));
      break;
    case 1:  // a few bytes flipped
      for (int n = 1 + int(rng.below(8)); n > 0 && !s.empty(); --n) s[rng.below(s.size())] ^= char(1 + rng.below(255));
      break;
    case 2: {  // a record length (or any 16-bit field) zeroed or maxed
      size_t at = headers.empty() ? rng.below(s.size()) : headers[rng.below(headers.size())] + 2;
      const char value = rng.next() % 2 ? '\0' : '\xFF';
      for (size_t i = at; i < at + 2 && i < s.size(); ++i) s[i] = value;
      break;
    }
    default: {  // a 32-bit field somewhere zeroed or maxed (sector numbers, sizes, offsets)
      size_t at = rng.below(s.size()) & ~size_t(3);
      const char value = rng.next() % 2 ? '\0' : '\xFF';
      for (size_t i = at; i < at + 4 && i < s.size(); ++i) s[i] = value;
      break;
    }
  }
  return s;
}

// A copy of the package with one entry damaged inside it, so that the damage reaches the XML
// readers rather than the archive's check sums.
std::string damageEntry(const std::string& package, Rng& rng) {
  ZipReader in(package.data(), unsigned(package.size()));
  const size_t victim = rng.below(in.size());
  ZipWriter out;
  for (size_t i = 0; i < in.size(); ++i) {
    const char* data = nullptr;
    size_t size = 0;
    in.data(i, &data, &size);
    std::string bytes(data ? data : "", size);
    std::free(const_cast<char*>(data));
    if (i == victim) {
      switch (rng.next() % 3) {
        case 0: bytes.resize(rng.below(bytes.size())); break;
        case 1:
          for (int n = 1 + int(rng.below(4)); n > 0 && !bytes.empty(); --n) bytes[rng.below(bytes.size())] = "<>\"&/=x1-\xff\0"[rng.below(11)];
          break;
        default: {  // a number turned huge or negative
          size_t quote = bytes.find("=\"", rng.below(bytes.size()));
          if (quote != std::string::npos) bytes.insert(quote + 2, rng.next() % 2 ? "99999999999999999999" : "-");
          break;
        }
      }
    }
    out.add(in.name(i), bytes.data(), bytes.size());
  }
  out.close();
  const char* data = nullptr;
  unsigned size = 0;
  out.getRaw(&data, &size);  // the block is ours now
  std::string archive(data, size);
  std::free(const_cast<char*>(data));
  return archive;
}

// Loads the damaged bytes; a load that works must read every cell and save, and what it saves
// must load again. Returns a text naming what went wrong, empty when nothing did.
std::string tryDamaged(bool xls, const std::string& bytes) {
  requested = 0;
  runaway = false;
  const auto start = std::chrono::steady_clock::now();
  std::string failure;
  {
    allocationHook = &countRequest;
    BookPtr<char> book(xls ? kvCreateBookA() : kvCreateXMLBookA());
    if (book && book->loadRaw(bytes.data(), unsigned(bytes.size()))) {
      for (int i = 0; i < book->sheetCount(); ++i) {
        ISheetT<char>* sheet = book->getSheet(i);
        if (!sheet) continue;
        for (int row = sheet->firstRow(); row < sheet->lastRow() && row < 2000; ++row)
          for (int col = sheet->firstCol(); col < sheet->lastCol() && col < 300; ++col)
            if (sheet->cellType(row, col) == CELLTYPE_STRING) sheet->readStr(row, col);
      }
      failure = savesAndLoadsAgain(*book, xls);
    } else if (book && std::strcmp(book->errorMessage(), "ok") == 0) {
      failure = "a failed load left the message \"ok\"";
    }
    allocationHook = nullptr;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (runaway) failure = "runaway allocation";
  if (seconds > kSlowestSeconds) failure = "took " + std::to_string(seconds) + " s";
  return failure;
}

TEST(FixtureMutation, DamagedFixturesFailWithAMessageOrLoad) {
  const std::filesystem::path dir = scratchDir("fixture-mutation");
  const std::vector<Fixture> fixtures = makeFixtures(dir);
  ASSERT_GE(fixtures.size(), 2u);
  constexpr int kVariants = 40;
  int tried = 0;
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    Rng rng{seedOf(f.name)};
    const std::vector<size_t> headers = f.xls ? recordHeaders(f.bytes) : std::vector<size_t>();
    for (int v = 0; v < kVariants; ++v) {
      std::string damaged;
      if (!f.xls && v % 2 == 1) {
        try {
          damaged = damageEntry(f.bytes, rng);
        } catch (const std::exception&) {
          continue;  // a fixture this archive layer cannot rewrite
        }
      } else {
        damaged = damage(f.bytes, rng, headers);
      }
      const std::string failure = tryDamaged(f.xls, damaged);
      ++tried;
      if (!failure.empty()) {
        const std::filesystem::path kept = dir / ("failed-" + std::to_string(v) + "-" + f.name);
        writeFile(kept, damaged);
        ADD_FAILURE() << "variant " << v << ": " << failure << " (kept as " << kept << ")";
      }
    }
  }
  EXPECT_GT(tried, 0);
}

}  // namespace
