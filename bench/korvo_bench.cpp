// Times writing and reading a large workbook through the public interfaces and reports the memory
// the loaded book holds. Built twice: korvo_bench_xls (.xls) and korvo_bench_xlsx (.xlsx, with
// KORVO_BENCH_XLSX defined).
//
//   korvo_bench_xls[x] [--rows N] [--cols N] [--file PATH] [--numbers] [write|read|both]
//
// The sheet has N rows (default 65536, the BIFF8 limit, for .xls; 100000 for .xlsx) of 10
// columns (--cols, at most 256): even columns numbers, odd columns strings that are all
// distinct, so the shared string table is as large as it gets. With --numbers every cell is a
// number, which measures the resident cost of one loaded numeric cell alone. "read" of a book
// another program wrote (bench/other_writers.sh) checks the same values.
// "both" (the default) writes, then reads in a fresh process, so the resident memory of the read
// is not inflated by what the write phase left in the allocator.
//
// Output lines are "key value" pairs, easy to read by eye and by compare_xls.sh.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "korvo.h"

using namespace korvo;

namespace {

// Set by --cols.
int kCols = 10;

// What differs between the two formats.
struct Format {
  const char* program;
  const char* defaultFile;
  int defaultRows;
  int maxRows;
  IBookT<char>* (*create)();
};
#ifdef KORVO_BENCH_XLSX
const Format kFormat{"korvo_bench_xlsx", "korvo_bench.xlsx", 100000, 1048576, [] { return kvCreateXMLBookA(); }};
#else
const Format kFormat{"korvo_bench_xls", "korvo_bench.xls", 65536, 65536, [] { return kvCreateBookA(); }};
#endif
// Set by --numbers: every column holds numbers.
bool numbersOnly = false;

bool isNumberColumn(int col) { return numbersOnly || col % 2 == 0; }

double seconds() {
  using clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

// Current resident set in bytes (VmRSS), from /proc/self/status; 0 when unreadable.
long long residentBytes() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, 6, "VmRSS:") == 0) return std::atoll(line.c_str() + 6) * 1024;
  return 0;
}

long long peakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<long long>(usage.ru_maxrss) * 1024;
}

// The text of string cell (row, col); distinct for every cell.
void cellText(char* buffer, size_t size, int row, int col) {
  std::snprintf(buffer, size, "text %d/%d", row, col);
}

double cellNumber(int row, int col) { return row * 10.0 + col + 0.25; }

int writeBook(const char* path, int rows) {
  const double start = seconds();
  IBookT<char>* book = kFormat.create();
  if (!book) { std::fprintf(stderr, "no book\n"); return 1; }
  ISheetT<char>* sheet = book->addSheet("Data");
  if (!sheet) { std::fprintf(stderr, "addSheet: %s\n", book->errorMessage()); return 1; }
  char text[64];
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < kCols; ++col) {
      bool ok;
      if (isNumberColumn(col)) {
        ok = sheet->writeNum(row, col, cellNumber(row, col));
      } else {
        cellText(text, sizeof text, row, col);
        ok = sheet->writeStr(row, col, text);
      }
      if (!ok) {
        std::fprintf(stderr, "write %d,%d: %s\n", row, col, book->errorMessage());
        return 1;
      }
    }
  const double filled = seconds();
  if (!book->save(path)) { std::fprintf(stderr, "save: %s\n", book->errorMessage()); return 1; }
  const double saved = seconds();
  book->release();
  const double released = seconds();
  std::printf("write_fill_s %.3f\nwrite_save_s %.3f\nwrite_release_s %.3f\nwrite_s %.3f\n",
              filled - start, saved - filled, released - saved, released - start);
  std::printf("write_peak_rss_bytes %lld\n", peakResidentBytes());
  return 0;
}

int readBook(const char* path, int rows) {
  const long long before = residentBytes();
  const double start = seconds();
  IBookT<char>* book = kFormat.create();
  if (!book) { std::fprintf(stderr, "no book\n"); return 1; }
  if (!book->load(path)) { std::fprintf(stderr, "load: %s\n", book->errorMessage()); return 1; }
  const double loaded = seconds();
  ISheetT<char>* sheet = book->getSheet(0);
  if (!sheet) { std::fprintf(stderr, "getSheet: %s\n", book->errorMessage()); return 1; }
  // Every cell is read into a checksum, so the timing cannot drop work; the values are checked
  // against what was written in a second, untimed pass.
  long long cells = 0, wrong = 0;
  double numbers = 0;
  size_t textBytes = 0;
  const int firstRow = sheet->firstRow(), lastRow = sheet->lastRow();
  const int firstCol = sheet->firstCol(), lastCol = sheet->lastCol();
  for (int row = firstRow; row < lastRow; ++row)
    for (int col = firstCol; col < lastCol; ++col) {
      const CellType type = sheet->cellType(row, col);
      if (type == CELLTYPE_NUMBER) {
        numbers += sheet->readNum(row, col);
      } else if (type == CELLTYPE_STRING) {
        const char* value = sheet->readStr(row, col);
        textBytes += value ? std::strlen(value) : 0;
      } else {
        ++wrong;
      }
      ++cells;
    }
  const double read = seconds();
  const long long after = residentBytes();
  char text[64];
  for (int row = firstRow; row < lastRow; ++row)
    for (int col = firstCol; col < lastCol; ++col) {
      if (isNumberColumn(col)) {
        wrong += sheet->readNum(row, col) != cellNumber(row, col);
      } else {
        const char* value = sheet->readStr(row, col);
        cellText(text, sizeof text, row, col);
        wrong += !value || std::strcmp(value, text) != 0;
      }
    }
  std::printf("read_checksum %.17g %zu\n", numbers, textBytes);
  book->release();
  const double released = seconds();
  if (cells != static_cast<long long>(rows) * kCols || wrong) {
    std::fprintf(stderr, "read %lld cells, %lld wrong (expected %lld)\n", cells, wrong,
                 static_cast<long long>(rows) * kCols);
    return 1;
  }
  std::printf("read_load_s %.3f\nread_cells_s %.3f\nread_release_s %.3f\nread_s %.3f\n",
              loaded - start, read - loaded, released - read, read - start);
  std::printf("read_cells %lld\nread_rss_before_bytes %lld\nread_rss_after_bytes %lld\n", cells,
              before, after);
  std::printf("read_bytes_per_cell %.1f\nread_peak_rss_bytes %lld\n",
              static_cast<double>(after - before) / static_cast<double>(cells),
              peakResidentBytes());
  return 0;
}

int usage() {
  std::fprintf(stderr, "usage: %s [--rows N] [--cols N] [--file PATH] [--numbers] [write|read|both]\n",
               kFormat.program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int rows = kFormat.defaultRows;
  std::string path = kFormat.defaultFile;
  std::string mode = "both";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--rows" && i + 1 < argc) {
      rows = std::atoi(argv[++i]);
      if (rows < 1 || rows > kFormat.maxRows) return usage();
    } else if (arg == "--cols" && i + 1 < argc) {
      kCols = std::atoi(argv[++i]);
      if (kCols < 1 || kCols > 256) return usage();
    } else if (arg == "--file" && i + 1 < argc) {
      path = argv[++i];
    } else if (arg == "--numbers") {
      numbersOnly = true;
    } else if (arg == "write" || arg == "read" || arg == "both") {
      mode = arg;
    } else {
      return usage();
    }
  }
  std::printf("rows %d\ncols %d\nnumbers_only %d\nfile %s\n", rows, kCols, numbersOnly ? 1 : 0,
              path.c_str());
  std::fflush(stdout);
  if (mode == "write") return writeBook(path.c_str(), rows);
  if (mode == "read") return readBook(path.c_str(), rows);
  if (int failed = writeBook(path.c_str(), rows)) return failed;
  std::fflush(stdout);
  // The read runs in a fresh image of this program: fork alone would inherit the write's heap.
  const pid_t child = fork();
  if (child < 0) return readBook(path.c_str(), rows);
  if (child == 0) {
    const std::string rowText = std::to_string(rows), colText = std::to_string(kCols);
    if (numbersOnly)
      execl("/proc/self/exe", argv[0], "--rows", rowText.c_str(), "--cols", colText.c_str(), "--file",
            path.c_str(), "--numbers", "read", static_cast<char*>(nullptr));
    else
      execl("/proc/self/exe", argv[0], "--rows", rowText.c_str(), "--cols", colText.c_str(), "--file",
            path.c_str(), "read", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
