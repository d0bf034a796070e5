// Keeps a copy of every .xls book the library saves to a file while a test program runs, so that
// saved_books_open_in_poi (tests/CMakeLists.txt) can have Apache POI open all of them once the
// suite has run, whatever the tests did to the files afterwards (a test that damages a saved
// book on purpose, or removes its folder, does not change the copy).
//
// The test programs are linked with -Wl,--wrap=rename, so the library's call of rename(3) comes
// here. The library saves a file by writing it under a fresh name ".korvo-..." beside the target
// and renaming it over the target (source/core/SafeSave.cpp); that rename, and only that one,
// marks a file the library wrote. A book whose bytes start with the compound-file signature is a
// .xls book, whatever its name; an .xlsx package is left alone.
//
// The copies go to <build>/tests/saved-books/<hash>.xls (equal books once), and each save adds a
// line "<hash>.xls<TAB><the path saved to>" to saved-books/index.txt, which names a refused book's
// origin.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int __real_rename(const char* from, const char* to);

namespace {

bool savedByTheLibrary(const char* from) {
  const char* slash = std::strrchr(from, '/');
  return std::strncmp(slash ? slash + 1 : from, ".korvo-", 7) == 0;
}

std::string fnv1a(const std::string& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

void keepCopy(const char* path) {
  static const char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.compare(0, 8, kSignature, 8) != 0) return;
  const std::filesystem::path dir = std::filesystem::path(KORVO_TEST_BINARY_DIR) / "saved-books";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::string name = fnv1a(bytes) + "-" + std::to_string(bytes.size()) + ".xls";
  const std::filesystem::path copy = dir / name;
  if (!std::filesystem::exists(copy, ec)) {
    // Written under a name of this process's own and renamed, so that a copy is whole or absent.
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path part =
        dir / (".part-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    {
      std::ofstream out(part, std::ios::binary);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    __real_rename(part.c_str(), copy.c_str());
  }
  // One write with O_APPEND: lines of programs that run side by side do not mix.
  const std::string line = name + "\t" + std::filesystem::absolute(path, ec).string() + "\n";
  const int fd = ::open((dir / "index.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
  if (fd < 0) return;
  const ssize_t written = ::write(fd, line.data(), line.size());
  (void)written;
  ::close(fd);
}

}  // namespace

extern "C" int __wrap_rename(const char* from, const char* to) {
  const int rc = __real_rename(from, to);
  if (rc == 0 && savedByTheLibrary(from)) {
    try {
      keepCopy(to);
    } catch (...) {
      // A copy that cannot be made is a book the check does not see, never a failed save.
    }
  }
  return rc;
}
