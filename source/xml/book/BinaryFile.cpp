#include "xml/book/BinaryFile.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "core/TextConv.h"
#include "core/kverror.h"

namespace korvo {

namespace {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

}  // namespace

BinaryFile::BinaryFile(const char* data, size_t size) {
  if (size) data_.assign(data, data + size);
}

BinaryFile::BinaryFile(std::wstring path, bool) {
  const char* failure = "can't open temporary file for reading";
  FilePtr file(std::fopen(toUtf8(path).c_str(), "rb"));
  if (!file) throw kverror(failure);
  // Only a regular file has a length to size the part by; a folder opens too, and reports a
  // meaningless one.
  struct stat info;
  if (::fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) throw kverror(failure);
  data_.resize(static_cast<size_t>(info.st_size));
  size_t got = data_.empty() ? 0 : std::fread(data_.data(), 1, data_.size(), file.get());
  if (std::ferror(file.get())) throw kverror(failure);
  // A file that shrank since its length was taken keeps only what was really read.
  data_.resize(got);
}

void BinaryFile::save(std::string& target) {
  if (data_.empty()) return;
  if (target.empty()) {
    target.assign(data_.data(), data_.size());
    return;
  }
  // A part that silently failed to reach its file would let a stale staging file stand in for
  // it in the archive, so failures to write are reported.
  FilePtr file(std::fopen(target.c_str(), "wb"));
  if (!file) throw kverror("can't open temporary file for writing");
  bool written = std::fwrite(data_.data(), 1, data_.size(), file.get()) == data_.size();
  if (std::fclose(file.release()) != 0 || !written)
    throw kverror("can't write temporary file");
}

}  // namespace korvo
