#include "xml/book/ZipReader.h"

#include <sys/stat.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <cwctype>
#include <memory>
#include <unordered_set>

#include "core/FileUtil.h"
#include "core/TextConv.h"
#include "core/kverror.h"
#include "xml/book/ZipError.h"

namespace korvo {

namespace {

constexpr size_t kBufferSize = 65536;
constexpr uint64_t kRecordedSizeLimit = 0xFFFFFFFFu;
constexpr const char* kBadSize = "incorrect file size in archive";

// Deflate cannot expand one compressed byte into more than 1,032 bytes, and the entries of a
// sound archive do not share their compressed bytes, so a whole archive of deflated or stored
// entries never inflates to more than about 1,032 times its own size. The allowance adds a
// margin, and the fixed part lets small archives hold the odd highly compressed bzip2 entry.
constexpr uint64_t kInflationRatio = 1100;
constexpr uint64_t kInflationAllowance = 64ull << 20;

constexpr const char* kBomb = "archive inflates beyond its plausible size";

// libzip takes every end-of-directory signature among an archive's last 65,557 bytes (the end
// record with the longest comment) as a candidate and walks the whole directory of each, so a
// small file packed with signatures would take minutes to open. A sound archive has one, or a
// few when it ends with archives stored inside it.
constexpr size_t kEndRecordWindow = 65557;
constexpr int kEndRecordLimit = 4;

void checkEndRecords(const char* tail, size_t size) {
  static const char kSignature[4] = {'P', 'K', 5, 6};
  int found = 0;
  for (const char* at = tail; size >= 4 && at <= tail + size - 4; ++at) {
    at = static_cast<const char*>(std::memchr(at, 'P', static_cast<size_t>(tail + size - 3 - at)));
    if (!at) break;
    if (std::memcmp(at, kSignature, 4) == 0 && ++found > kEndRecordLimit)
      throw kverror("archive has too many end records");
  }
}

// A package path names a part; one that does not is refused with the whole archive, since
// later steps use it as a key of the part map and write it back into the next package. A
// trailing "/" (a folder entry, written by some tools) is accepted.
bool isUsablePath(const std::wstring& path) {
  if (path.size() < 2) return false;
  for (wchar_t c : path)
    if (c < 0x20 || c == 0x7F) return false;
  size_t start = 1;
  while (start < path.size()) {
    size_t end = path.find(L'/', start);
    if (end == std::wstring::npos) end = path.size();
    std::wstring segment = path.substr(start, end - start);
    if (segment.empty() || segment == L"." || segment == L"..") return false;
    start = end + 1;
  }
  return true;
}

// The path with every character lower-cased as the part map's ordering (sicmp2) does, so two
// paths that map to one part fold to one key.
std::wstring folded(const std::wstring& path) {
  std::wstring key(path);
  for (wchar_t& c : key) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return key;
}

struct FileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

uint64_t inflationBudget(uint64_t archiveSize) {
  uint64_t limit = UINT64_MAX - kInflationAllowance;
  return (archiveSize > limit / kInflationRatio ? limit : archiveSize * kInflationRatio) +
         kInflationAllowance;
}

}  // namespace

ZipReader::ZipReader(std::wstring path, bool) {
  std::string file = toUtf8(path);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_file_create(file.c_str(), 0, -1, &error);
  if (!source) throwZipError(&error);
  zip_error_fini(&error);
  struct stat info;
  if (::stat(file.c_str(), &info) != 0) {
    zip_source_free(source);
    zip_error_init_with_code(&error, ZIP_ER_OPEN);
    error.sys_err = errno;
    throwZipError(&error);
  }
  try {
    std::string tail(std::min<uint64_t>(static_cast<uint64_t>(info.st_size), kEndRecordWindow), '\0');
    if (FILE* in = std::fopen(file.c_str(), "rb")) {
      if (std::fseek(in, -static_cast<long>(tail.size()), SEEK_END) == 0)
        tail.resize(std::fread(&tail[0], 1, tail.size(), in));
      std::fclose(in);
    }
    checkEndRecords(tail.data(), tail.size());
  } catch (...) {
    zip_source_free(source);
    throw;
  }
  open(source, static_cast<uint64_t>(info.st_size));
}

ZipReader::ZipReader(const char* data, unsigned int size) {
  zip_error_t error;
  zip_error_init(&error);
  if (data) {
    size_t window = std::min<size_t>(size, kEndRecordWindow);
    checkEndRecords(data + size - window, window);
  }
  zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
  if (!source) throwZipError(&error);
  zip_error_fini(&error);
  open(source, size);
}

ZipReader::~ZipReader() {
  if (archive_) zip_discard(archive_);
}

void ZipReader::open(zip_source_t* source, uint64_t archiveSize) {
  zip_error_t error;
  zip_error_init(&error);
  // Without ZIP_CHECKCONS libzip takes the central directory's sizes and does not hold the
  // local headers against them, so archives whose local headers disagree still read.
  archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (!archive_) {
    zip_source_free(source);
    // Reading the directory, libzip reports a 32-bit size field that holds the ZIP64 marker
    // without the ZIP64 field that should carry the real value as a missing entry.
    if (zip_error_code_zip(&error) == ZIP_ER_NOENT) {
      zip_error_fini(&error);
      throw kverror(kBadSize);
    }
    throwZipError(&error);
  }
  zip_error_fini(&error);
  budget_ = inflationBudget(archiveSize);
  try {
    readNames();
  } catch (...) {
    zip_discard(archive_);
    archive_ = nullptr;
    throw;
  }
}

void ZipReader::readNames() {
  zip_int64_t count = zip_get_num_entries(archive_, 0);
  if (count < 0) throwZipError(archive_);
  std::unordered_set<std::wstring> seen;
  names_.reserve(static_cast<size_t>(count));
  for (zip_int64_t i = 0; i < count; ++i) {
    // libzip hands out names flagged as UTF-8 and valid UTF-8 as they are, and converts
    // names it takes for code page 437 into UTF-8.
    const char* raw = zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0);
    if (!raw) throwZipError(archive_);
    std::wstring path;
    try {
      path = toWide(raw);
    } catch (const std::exception&) {
      throw kverror("invalid entry name in archive");
    }
    // "\\" is the separator of some writers, and every package path begins with "/".
    FileUtil::normalize(path);
    if (!isUsablePath(path)) throw kverror("invalid entry name in archive");
    if (!seen.insert(folded(path)).second)
      throw kverror("duplicate entry name in archive: " + toUtf8(path));
    names_.push_back(std::move(path));
  }
}

std::wstring ZipReader::name(size_t i) const {
  if (i >= names_.size()) throw kverror("index is out of range");
  return names_[i];
}

uint64_t ZipReader::declaredSize(size_t i) const {
  if (i >= names_.size()) return 0;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive_, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return 0;
  return st.size;
}

uint64_t ZipReader::recordedSize(size_t i) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive_, i, 0, &st) != 0) throwZipError(archive_);
  if (!(st.valid & ZIP_STAT_SIZE) || st.size >= kRecordedSizeLimit) throw kverror(kBadSize);
  return st.size;
}

template <class Sink>
void ZipReader::extract(size_t i, uint64_t recorded, Sink&& sink) {
  std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive_, i, 0));
  if (!file) throwZipError(archive_);
  std::unique_ptr<char[]> buffer(new char[kBufferSize]);
  uint64_t total = 0;
  for (;;) {
    // libzip checks the entry's check sum and length only when a read reaches the end of the
    // data, so the loop always reads until a read returns nothing.
    zip_int64_t n = zip_fread(file.get(), buffer.get(), kBufferSize);
    if (n < 0) throwZipError(file.get());
    if (n == 0) break;
    uint64_t got = static_cast<uint64_t>(n);
    if (got > recorded - total) throw kverror(kBadSize);
    if (got > budget_) throw kverror(kBomb);
    budget_ -= got;
    total += got;
    sink(buffer.get(), static_cast<size_t>(got));
  }
  if (total != recorded) throw kverror(kBadSize);
}

void ZipReader::data(size_t i, const char** data, size_t* size) {
  *data = nullptr;
  *size = 0;
  if (i >= names_.size()) return;
  uint64_t recorded = recordedSize(i);
  // The block grows with what the entry really produces, never beyond its recorded size
  // rounded up to whole kilobytes (below 4 GiB, so it fits size_t): a false size costs no
  // more memory than the data does.
  size_t limit = static_cast<size_t>((recorded + 1023) / 1024 * 1024);
  struct Block {
    char* bytes = nullptr;
    size_t used = 0;
    size_t capacity = 0;
    ~Block() { std::free(bytes); }
  } block;
  extract(i, recorded, [&](const char* bytes, size_t n) {
    if (block.used + n > block.capacity) {
      size_t wanted = block.capacity ? block.capacity * 2 : kBufferSize;
      if (wanted < block.used + n) wanted = block.used + n;
      if (wanted > limit) wanted = limit;
      char* grown = static_cast<char*>(std::realloc(block.bytes, wanted));
      if (!grown) throw kverror("Zip Memory Allocation Failure");
      block.bytes = grown;
      block.capacity = wanted;
    }
    std::memcpy(block.bytes + block.used, bytes, n);
    block.used += n;
  });
  if (block.used == 0) return;
  *data = block.bytes;
  *size = block.used;
  block.bytes = nullptr;
}

void ZipReader::data(size_t i, std::wstring path) {
  if (i >= names_.size()) return;
  uint64_t recorded = recordedSize(i);
  std::string target = toUtf8(path);
  FILE* file = nullptr;
  try {
    extract(i, recorded, [&](const char* bytes, size_t n) {
      if (!file) {
        // The file is made only once the entry has been found readable and producing data,
        // so an entry refused up front leaves an existing file as it was.
        std::remove(target.c_str());
        file = std::fopen(target.c_str(), "wb");
        if (!file) throw kverror("can't create file " + target);
      }
      if (std::fwrite(bytes, 1, n, file) != n) throw kverror("can't write file " + target);
    });
    if (!file) {
      // An empty entry still gives an empty file.
      std::remove(target.c_str());
      file = std::fopen(target.c_str(), "wb");
      if (!file) throw kverror("can't create file " + target);
    }
    FILE* done = file;
    file = nullptr;
    if (std::fclose(done) != 0) {
      std::remove(target.c_str());
      throw kverror("can't write file " + target);
    }
  } catch (...) {
    if (file) {
      std::fclose(file);
      std::remove(target.c_str());
    }
    throw;
  }
}

}  // namespace korvo
