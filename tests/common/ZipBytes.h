// The bytes of a closed in-memory zip archive, as a string the test owns.
#pragma once

#include <cstdlib>
#include <string>

#include "xml/book/ZipWriter.h"

namespace korvo_test {

// Takes the writer's raw block (handed over once, allocated with malloc) and frees it.
inline std::string archiveBytes(korvo::ZipWriter& writer) {
  const char* data = nullptr;
  unsigned int size = 0;
  writer.getRaw(&data, &size);
  std::string archive(data, size);
  std::free(const_cast<char*>(data));
  return archive;
}

}  // namespace korvo_test
