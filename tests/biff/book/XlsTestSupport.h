// Helpers of the compound-file and record-stream tests: files in memory, the streams of a file
// as this library reads them and as python3-olefile reads them, and the cached fixtures made by
// independent writers.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "TestUtil.h"
#include "biff/stream/Xls.h"
#include "CompoundFileImage.h"

namespace korvo_test {

using korvo::u8;
using korvo::u16;
using korvo::u32;
using korvo::Xls;

// An Xls reading a file image held in memory; the stream lives as long as the object.
struct XlsReader {
  std::stringstream stream;
  Xls xls;

  explicit XlsReader(const std::string& image)
      : stream(image, std::ios::in | std::ios::out | std::ios::binary) {}
  // reset, measure and open, as the book does on load.
  void open() {
    openImage(xls, stream);
  }
};

// Every byte the workbook stream's chain delivers, cut to the stream's recorded size.
inline std::string readWorkbook(Xls& xls) {
  std::string out;
  char buf[1000];
  while (!xls.eof()) {
    long got = xls.read(buf, sizeof buf);
    out.append(buf, static_cast<size_t>(got));
    if (got == 0) break;
  }
  if (out.size() > xls.size()) out.resize(xls.size());
  return out;
}

// Streams by directory index as this library holds them after a load: the workbook through
// the cursor, the kept streams, and the small streams out of the kept mini stream.
inline std::map<u32, std::string> libraryStreams(Xls& xls) {
  std::map<u32, std::string> streams;
  streams[xls.file().workbookEntry()] = readWorkbook(xls);
  xls.readSections();
  const auto& dir = xls.file().directory();
  const std::string& miniStream = xls.file().keptStreams().count(0) ? xls.file().keptStreams().at(0) : std::string();
  for (u32 i = 0; i < dir.size(); ++i) {
    if (dir[i].type != 2 || i == xls.file().workbookEntry()) continue;
    if (xls.file().keptStreams().count(i)) {
      streams[i] = xls.file().keptStreams().at(i);
      continue;
    }
    std::string bytes;
    u32 size = static_cast<u32>(dir[i].streamSize);
    for (u32 m = dir[i].startingSectorLocation; bytes.size() < size && m < xls.file().miniFat().size();
         m = xls.file().miniFat()[m])
      bytes += miniStream.substr(size_t(m) * 64, 64);
    bytes.resize(size);
    streams[i] = bytes;
  }
  return streams;
}

// Streams by directory index as python3-olefile reads them; empty when it cannot open the file
// (the failure is recorded in the test).
inline std::map<u32, std::string> oleStreams(const std::string& image, const std::string& name) {
  std::map<u32, std::string> streams;
  std::filesystem::path dir = scratchDir("ole-" + name);
  writeFile(dir / "file.xls", image);
  CommandResult r = runCommand(std::string(KORVO_PYTHON) + " " +
                               shellQuote(sourcePath("biff/book/fixtures/ole_streams.py").string()) + " " +
                               shellQuote((dir / "file.xls").string()) + " " + shellQuote((dir / "out").string()));
  EXPECT_EQ(r.status, 0) << "olefile could not read " << name;
  std::istringstream lines(r.output);
  u32 sid;
  size_t size;
  std::string path;
  while (lines >> sid >> size >> path) streams[sid] = readFile(dir / "out" / (std::to_string(sid) + ".bin"));
  return streams;
}

inline bool haveOlefile() { return pythonHas("olefile"); }

// Writes a compound file around the given workbook bytes with an Xls prepared by the caller
// (reset(true) for a new file, reset(false) after a load); returns the image.
inline std::string saveWith(Xls& xls, bool newFile, const std::string& workbook) {
  xls.reset(newFile);
  std::stringstream out(std::ios::in | std::ios::out | std::ios::binary);
  xls.setStreamPtr(&out);
  xls.writeHeader();
  if (!workbook.empty()) xls.write(workbook.data(), static_cast<long>(workbook.size()));
  xls.close();
  return out.str();
}

inline std::string newFile(const std::string& workbook) {
  Xls xls;
  return saveWith(xls, true, workbook);
}

// The folder `name` of the build tree's fixture cache, filled once per build tree by the shell
// script at `script` (relative to the tests' source folder), under a lock: the test cases of one
// program run as parallel processes.
inline std::filesystem::path cachedFixtures(const std::string& name, const std::string& script) {
  std::filesystem::path d = std::filesystem::path(KORVO_TEST_BINARY_DIR) / "fixture-cache" / name;
  if (!std::filesystem::exists(d / "complete")) {
    std::filesystem::create_directories(d.parent_path());
    std::string inner = "if [ ! -e " + shellQuote((d / "complete").string()) + " ]; then KORVO_PYTHON=" +
                        shellQuote(KORVO_PYTHON) + " bash " + shellQuote(sourcePath(script).string()) + " " +
                        shellQuote(d.string()) + " && touch " + shellQuote((d / "complete").string()) + "; fi";
    runCommand("flock " + shellQuote(d.string() + ".lock") + " bash -c " + shellQuote(inner) + " >/dev/null 2>&1");
  }
  return d;
}

// The fixtures made by LibreOffice, gnumeric and xlwt.
inline std::filesystem::path fixtureDir() {
  return cachedFixtures("compound", "biff/book/fixtures/make_compound_fixtures.sh");
}

// A fixture's image; skips the test when its writer is not installed, fails when it is but the
// file is missing.
#define KORVO_FIXTURE_OR_SKIP(image, file, available, what)                                \
  std::string image;                                                                        \
  do {                                                                                      \
    std::filesystem::path fixturePath_ = ::korvo_test::fixtureDir() / (file);               \
    if (!std::filesystem::exists(fixturePath_)) {                                           \
      if (!(available)) GTEST_SKIP() << (what) << " is not installed";                      \
      FAIL() << "fixture " << (file) << " was not made";                                    \
    }                                                                                       \
    image = ::korvo_test::readFile(fixturePath_);                                           \
  } while (0)

// A u16/u32 at a byte offset of an image, and patching one.
inline u32 getU32(const std::string& s, size_t at) {
  return u32(u8(s[at])) | u32(u8(s[at + 1])) << 8 | u32(u8(s[at + 2])) << 16 | u32(u8(s[at + 3])) << 24;
}
inline u16 getU16(const std::string& s, size_t at) { return u16(u8(s[at]) | u8(s[at + 1]) << 8); }
inline void putU32(std::string& s, size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}
inline void putU16(std::string& s, size_t at, u16 v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}

// The message of what `work` throws, "no error" when it throws nothing.
inline std::string messageOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

}  // namespace korvo_test
