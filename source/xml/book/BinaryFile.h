// A package part held as its bytes, uninterpreted and written back exactly as read: themes,
// charts, comments, VML drawings, printer settings, images, macro projects and anything unknown.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "xml/book/XFile.h"

namespace korvo {

class BinaryFile : public XFile {
public:
  // Copies `size` bytes from `data`; a size of 0 gives an empty part (`data` may then be null).
  BinaryFile(const char* data, size_t size);
  // Reads the whole file at `path` (handed to the file system as UTF-8; the flag has no effect).
  // Throws kverror "can't open temporary file for reading" when the file cannot be opened or read.
  BinaryFile(std::wstring path, bool utf8);

  // An empty part leaves `target` as it is and writes no file. Otherwise an empty `target`
  // becomes exactly the part's bytes, and a non-empty one names the file that receives them
  // (created or truncated); a file that cannot be written throws kverror.
  void save(std::string& target) override;

  const std::vector<char>& data() const { return data_; }

private:
  std::vector<char> data_;
};

}  // namespace korvo
