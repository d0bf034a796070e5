// Reading an .xlsx package: a ZIP archive opened from a file or from the caller's memory block,
// whose entries are listed by package path and extracted into memory or into a file.
//
// Every size the archive declares is checked against what really comes out of it: an entry is
// inflated into memory that grows with the bytes actually produced, must produce exactly its
// declared size, and the whole archive may not inflate beyond what its compressed bytes can
// plausibly hold (a guard against zip bombs, overlapping entries included).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct zip;
struct zip_source;

namespace korvo {

class ZipReader {
public:
  // Opens the archive file at `path` read-only (handed to the file system as UTF-8; the flag
  // has no effect). Throws kverror with libzip's description when the file cannot be opened or
  // is not a ZIP archive, and kverror when an entry name is unusable as a package path (see
  // name()).
  ZipReader(std::wstring path, bool utf8);
  // Opens the archive held in the caller's block of `size` bytes, neither copied nor owned: the
  // block must stay valid and unchanged for the reader's whole life. Throws as above.
  ZipReader(const char* data, unsigned int size);
  ~ZipReader();

  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // The number of entries in the central directory.
  size_t size() const { return names_.size(); }

  // The package path of entry `i`: its name read as UTF-8, every "\" turned into "/", and a
  // leading "/" added when missing ("xl\\workbook.xml" gives "/xl/workbook.xml"). Opening has
  // refused names that are not UTF-8, hold control characters, empty, "." or ".." segments, or
  // repeat another entry's path without regard to case. An index not below size() throws
  // kverror "index is out of range".
  std::wstring name(size_t i) const;

  // The uncompressed size that entry `i` declares, for planning work only (it is checked when
  // the entry is extracted): 0 when the index has no entry or the size does not read.
  uint64_t declaredSize(size_t i) const;

  // Extracts entry `i` into a new block allocated with malloc, which the caller owns and
  // releases with free. An index without an entry and an empty entry give a null block and the
  // size 0. Throws kverror "incorrect file size in archive" for a recorded size of 0xFFFFFFFF
  // or more and for data longer or shorter than recorded, and kverror with libzip's
  // description for damaged data or a wrong check sum; nothing is handed out then.
  void data(size_t i, const char** data, size_t* size);

  // Extracts entry `i` into the file at `path` (UTF-8 for the file system), created or
  // replaced. The entry's own name never takes part in the file name. An index without an
  // entry leaves the file untouched. Throws as the memory form, and kverror when the file
  // cannot be written; a file left incomplete by a failure is removed.
  void data(size_t i, std::wstring path);

private:
  void open(zip_source* source, uint64_t archiveSize);
  void readNames();
  // The uncompressed size that entry `i` (below size()) records; kverror when it cannot be
  // trusted.
  uint64_t recordedSize(size_t i);
  // Streams entry `i` to `sink` in 65,536-byte steps, enforcing its recorded size and the
  // archive's inflation limit.
  template <class Sink>
  void extract(size_t i, uint64_t recorded, Sink&& sink);

  zip* archive_ = nullptr;
  std::vector<std::wstring> names_;
  // Bytes that extractions from this archive may still produce.
  uint64_t budget_ = 0;
};

}  // namespace korvo
