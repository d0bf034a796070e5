#include "xml/book/ZipWriter.h"

#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/TextConv.h"
#include "core/kverror.h"
#include "xml/book/ZipError.h"

namespace korvo {

// One entry's bytes as they go into the archive: deflated, or stored when tiny.
struct ZipEntry {
  std::vector<unsigned char> bytes;
  uint64_t size = 0;
  uint32_t crc = 0;
  uint16_t method = ZIP_CM_STORE;
  size_t position = 0;
  zip_error_t error;
};

namespace {

constexpr size_t kBufferSize = 65536;
constexpr size_t kStoredLimit = 4;
constexpr uint64_t kEntryLimit = 0xFFFFFFFFu;
// Worksheet XML is very repetitive: level 2 packs it within a few percent of the default level
// in a fifth of the time, and compression is the larger part of saving a big book.
constexpr int kLevel = 2;

// Turns an entry's bytes into its archive form as they arrive, so neither the caller's bytes
// nor a file have to be held whole.
class Compressor {
public:
  Compressor() : entry_(new ZipEntry) {
    zip_error_init(&entry_->error);
    // Raw deflate (negative window bits): the ZIP entry carries no zlib header.
    if (deflateInit2(&stream_, kLevel, Z_DEFLATED, -MAX_WBITS, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
      throw kverror("Zlib error");
    started_ = true;
  }
  ~Compressor() {
    if (started_) deflateEnd(&stream_);
    if (entry_) zip_error_fini(&entry_->error);
  }

  void feed(const char* data, size_t size) {
    if (size > kEntryLimit - 1 - entry_->size) throw kverror("part is too large for the archive");
    entry_->crc = static_cast<uint32_t>(crc32_z(entry_->crc, reinterpret_cast<const Bytef*>(data), size));
    // The first bytes are kept as they are until it is clear whether the entry is small
    // enough to be stored.
    if (entry_->size < kStoredLimit) {
      size_t keep = std::min(size, kStoredLimit - static_cast<size_t>(entry_->size));
      held_.append(data, keep);
      entry_->size += keep;
      data += keep;
      size -= keep;
      if (!size) return;
    }
    if (!held_.empty()) {
      std::string first;
      first.swap(held_);
      run(first.data(), first.size(), Z_NO_FLUSH);
    }
    entry_->size += size;
    run(data, size, Z_NO_FLUSH);
  }

  // The finished entry; the compressor is spent.
  ZipEntry* finish() {
    if (entry_->size <= kStoredLimit) {
      entry_->bytes.assign(held_.begin(), held_.end());
      entry_->method = ZIP_CM_STORE;
    } else {
      run(nullptr, 0, Z_FINISH);
      entry_->method = ZIP_CM_DEFLATE;
    }
    return entry_.release();
  }

private:
  void run(const char* data, size_t size, int flush) {
    do {
      // zlib counts in 32 bits; larger inputs go in slices.
      uInt slice = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
      stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
      stream_.avail_in = slice;
      int mode = slice == size ? flush : Z_NO_FLUSH;
      int rc;
      do {
        std::vector<unsigned char>& out = entry_->bytes;
        size_t used = out.size();
        out.resize(used + kBufferSize);
        stream_.next_out = out.data() + used;
        stream_.avail_out = static_cast<uInt>(kBufferSize);
        rc = deflate(&stream_, mode);
        out.resize(out.size() - stream_.avail_out);
        if (rc == Z_STREAM_ERROR) throw kverror("Zlib error");
      } while (stream_.avail_out == 0 || (mode == Z_FINISH && rc != Z_STREAM_END));
      data += slice;
      size -= slice;
    } while (size);
  }

  z_stream stream_{};
  bool started_ = false;
  std::string held_;
  std::unique_ptr<ZipEntry> entry_;
};

// A libzip source that serves an entry already in its archive form. Its statistics name the
// method, sizes and check sum, so libzip copies the bytes into the archive unchanged.
zip_int64_t entrySource(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  ZipEntry* entry = static_cast<ZipEntry*>(userdata);
  switch (command) {
  case ZIP_SOURCE_OPEN:
    entry->position = 0;
    return 0;
  case ZIP_SOURCE_READ: {
    size_t n = std::min<size_t>(length, entry->bytes.size() - entry->position);
    if (n) std::memcpy(data, entry->bytes.data() + entry->position, n);
    entry->position += n;
    return static_cast<zip_int64_t>(n);
  }
  case ZIP_SOURCE_CLOSE:
    return 0;
  case ZIP_SOURCE_STAT: {
    zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &entry->error);
    if (!st) return -1;
    zip_stat_init(st);
    st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                ZIP_STAT_ENCRYPTION_METHOD;
    st->size = entry->size;
    st->comp_size = entry->bytes.size();
    st->comp_method = entry->method;
    st->encryption_method = ZIP_EM_NONE;
    st->crc = entry->crc;
    return sizeof(*st);
  }
  case ZIP_SOURCE_ERROR:
    return zip_error_to_data(&entry->error, data, length);
  case ZIP_SOURCE_FREE:
    zip_error_fini(&entry->error);
    delete entry;
    return 0;
  case ZIP_SOURCE_SUPPORTS:
    return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                          ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
  default:
    zip_error_set(&entry->error, ZIP_ER_OPNOTSUPP, 0);
    return -1;
  }
}

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

// The end-of-central-directory record of an archive with no entries: the signature and
// eighteen zero bytes.
constexpr unsigned char kEmptyArchive[22] = {0x50, 0x4B, 0x05, 0x06};

}  // namespace

ZipWriter::ZipWriter() {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!memory) throwZipError(&error);
  zip_t* archive = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
  if (!archive) {
    zip_source_free(memory);
    throwZipError(&error);
  }
  zip_error_fini(&error);
  // The archive releases its source when it closes; the writer keeps its own reference to
  // read the finished archive back.
  zip_source_keep(memory);
  memory_ = memory;
  archive_ = archive;
}

ZipWriter::ZipWriter(std::wstring path, bool) : path_(toUtf8(path)) {
  int code = 0;
  archive_ = zip_open(path_.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive_) throwZipError(code);
}

ZipWriter::~ZipWriter() {
  if (archive_) zip_discard(archive_);
  if (memory_) zip_source_free(memory_);
  std::free(raw_);
}

void ZipWriter::add(std::wstring name, const char* data, size_t size) {
  if (closed_) throw kverror("archive is closed");
  if (!data && size) throw kverror("Invalid argument");
  Compressor compressor;
  if (size) compressor.feed(data, size);
  addEntry(std::move(name), compressor.finish());
}

void ZipWriter::add(std::wstring name, std::wstring path) {
  if (closed_) throw kverror("archive is closed");
  std::unique_ptr<FILE, FileCloser> file(std::fopen(toUtf8(path).c_str(), "rb"));
  if (!file) throw kverror("can't open file for reading");
  Compressor compressor;
  std::unique_ptr<char[]> buffer(new char[kBufferSize]);
  size_t n;
  while ((n = std::fread(buffer.get(), 1, kBufferSize, file.get())) > 0)
    compressor.feed(buffer.get(), n);
  if (std::ferror(file.get())) throw kverror("can't open file for reading");
  addEntry(std::move(name), compressor.finish());
}

void ZipWriter::addEntry(std::wstring name, ZipEntry* finished) {
  std::unique_ptr<ZipEntry> entry(finished);
  if (name.empty()) throw kverror("entry name is empty");
  // The package path's leading "/" is dropped, whatever the first character is.
  std::string entryName = toUtf8(name.substr(1));
  if (entryName.empty()) throw kverror("entry name is empty");
  uint16_t method = entry->method;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_function_create(entrySource, entry.get(), &error);
  if (!source) throwZipError(&error);
  zip_error_fini(&error);
  entry.release();  // the source owns it now
  zip_int64_t index = zip_file_add(archive_, entryName.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(source);
    throwZipError(archive_);
  }
  // The method must match the source's, or libzip would compress the entry once more.
  if (zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), method, 0) != 0) {
    std::string text = zip_strerror(archive_);
    zip_delete(archive_, static_cast<zip_uint64_t>(index));
    throw kverror(text);
  }
  ++entries_;
}

void ZipWriter::close() {
  if (closed_) return;
  closed_ = true;
  zip_t* archive = archive_;
  if (zip_close(archive) != 0) {
    std::string text = zip_strerror(archive);
    archive_ = nullptr;
    zip_discard(archive);
    throw kverror(text);
  }
  archive_ = nullptr;
  if (!entries_) {
    writeEmptyArchive();
    return;
  }
  if (!memory_) return;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(memory_, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
    throwZipError(zip_source_error(memory_));
  if (zip_source_open(memory_) != 0) throwZipError(zip_source_error(memory_));
  char* block = static_cast<char*>(std::malloc(st.size ? st.size : 1));
  zip_int64_t got = block ? zip_source_read(memory_, block, st.size) : -1;
  zip_source_close(memory_);
  if (got != static_cast<zip_int64_t>(st.size)) {
    std::free(block);
    if (!block) throw kverror("Zip Memory Allocation Failure");
    throwZipError(zip_source_error(memory_));
  }
  raw_ = block;
  rawSize_ = st.size;
}

void ZipWriter::writeEmptyArchive() {
  if (memory_) {
    raw_ = static_cast<char*>(std::malloc(sizeof kEmptyArchive));
    if (!raw_) throw kverror("Zip Memory Allocation Failure");
    std::memcpy(raw_, kEmptyArchive, sizeof kEmptyArchive);
    rawSize_ = sizeof kEmptyArchive;
    return;
  }
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path_.c_str(), "wb"));
  if (!file || std::fwrite(kEmptyArchive, 1, sizeof kEmptyArchive, file.get()) != sizeof kEmptyArchive ||
      std::fclose(file.release()) != 0)
    throwZipError(ZIP_ER_WRITE);
}

void ZipWriter::getRaw(const char** data, unsigned int* size) {
  *data = nullptr;
  *size = 0;
  if (!raw_) return;
  if (rawSize_ > 0xFFFFFFFFu) throw kverror("archive is too large for memory");
  *data = raw_;
  *size = static_cast<unsigned int>(rawSize_);
  raw_ = nullptr;
  rawSize_ = 0;
}

}  // namespace korvo
