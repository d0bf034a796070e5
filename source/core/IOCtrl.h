// Checked little-endian writes of fixed-width integers to a byte stream.
#pragma once

#include <ostream>
#include <type_traits>

#include "core/kverror.h"

namespace korvo {

class IOCtrl {
public:
  IOCtrl() = delete;

  // Writes the value's bytes, least significant first, to any output stream (the record and
  // compound-file writers use read-write streams) and returns their number. Throws
  // "stream error, perhaps it's too small writing buffer" when the stream is no longer good.
  template <class T>
  static long write(std::ostream& stream, T value) {
    static_assert(std::is_unsigned<T>::value, "IOCtrl writes unsigned integers");
    char bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    stream.write(bytes, sizeof(T));
    if (!stream.good()) throw kverror("stream error, perhaps it's too small writing buffer");
    return static_cast<long>(sizeof(T));
  }
};

}  // namespace korvo
