// Writing an .xlsx package: a new ZIP archive in a file or in memory, whose entries are added
// from memory or from files and written in the order of the calls.
//
// Each entry is compressed when it is added (deflate at zlib's default level; entries of at
// most 4 bytes are stored), so the caller's bytes or file are needed only during that call
// and the writer keeps nothing but the compressed form until close() lays out the archive.
#pragma once

#include <cstddef>
#include <string>

struct zip;
struct zip_source;

namespace korvo {

struct ZipEntry;

class ZipWriter {
public:
  // Creates a new archive in the writer's own memory.
  ZipWriter();
  // Creates a new archive file at `path` (UTF-8 for the file system; the flag has no effect).
  // The file is written when the archive is closed, replacing any file there.
  ZipWriter(std::wstring path, bool utf8);
  ~ZipWriter();

  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Adds one entry holding the `size` bytes at `data`, read during this call only. The entry
  // is named `name` without its first character ("/xl/workbook.xml" becomes
  // "xl/workbook.xml"). Throws kverror for a name that is then empty or already in the
  // archive, for a part of 4 GiB or more, after close(), and with libzip's description for
  // anything libzip refuses.
  void add(std::wstring name, const char* data, size_t size);
  // The same with the entry's bytes read from the file at `path` during this call; kverror
  // "can't open file for reading" when it cannot be read.
  void add(std::wstring name, std::wstring path);

  // Writes the archive with its central directory. Throws kverror with libzip's description
  // when the archive cannot be written; the writer is then closed as far as it goes, with no
  // archive made. A second call does nothing.
  void close();

  // For a writer made in memory, after close(): `data` receives the archive's block (allocated
  // with malloc, released by the caller with free) and `size` its length; the writer forgets
  // the block. Before close(), for a file writer, or once handed over: a null block and 0.
  // Throws kverror when the archive is 4 GiB or more, which `size` cannot express.
  void getRaw(const char** data, unsigned int* size);

private:
  // Files an entry that has been put in its archive form (taking it over, whatever happens).
  void addEntry(std::wstring name, ZipEntry* finished);
  // Writes the archive of no entries, which libzip leaves unwritten.
  void writeEmptyArchive();

  zip* archive_ = nullptr;
  zip_source* memory_ = nullptr;  // the memory form's target, null for a file
  std::string path_;              // the file form's target
  size_t entries_ = 0;
  bool closed_ = false;
  char* raw_ = nullptr;           // the memory form's archive after close, until handed over
  size_t rawSize_ = 0;
};

}  // namespace korvo
