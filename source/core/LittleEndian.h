// The one little-endian codec of the .xls layers: the compound file, the record stream and the
// drawing records all store their numbers least significant byte first. Values are assembled
// byte by byte, so the code does not depend on the host's order or on alignment; compilers turn
// each of these into a single load or store.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

// The field reads and writes of the record layer are a few instructions each and are called
// from very large record readers, where the compiler would otherwise stop inlining them.
#if defined(__GNUC__)
#define KORVO_XLS_INLINE inline __attribute__((always_inline))
#else
#define KORVO_XLS_INLINE inline
#endif

namespace korvo {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;

namespace le {

// The value of type T (an unsigned integer or double) stored at p.
template <class T>
KORVO_XLS_INLINE T get(const void* at) {
  const unsigned char* p = static_cast<const unsigned char*>(at);
  if constexpr (std::is_same<T, double>::value) {
    // Doubles travel as the bits of a 64-bit integer.
    const u64 bits = get<u64>(p);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  } else {
    static_assert(std::is_unsigned<T>::value, "little-endian values are unsigned integers or doubles");
    if constexpr (sizeof(T) == 1) {
      return p[0];
    } else if constexpr (sizeof(T) == 2) {
      return static_cast<T>(p[0] | (p[1] << 8));
    } else if constexpr (sizeof(T) == 4) {
      return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
    } else {
      return u64(get<u32>(p)) | u64(get<u32>(p + 4)) << 32;
    }
  }
}

// Stores v at p, least significant byte first.
template <class T>
KORVO_XLS_INLINE void put(void* at, T v) {
  unsigned char* p = static_cast<unsigned char*>(at);
  if constexpr (std::is_same<T, double>::value) {
    u64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    put<u64>(p, bits);
  } else {
    static_assert(std::is_unsigned<T>::value, "little-endian values are unsigned integers or doubles");
    for (size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
  }
}

// Appends v to out, least significant byte first.
template <class T>
inline void append(std::string& out, T v) {
  char b[sizeof(T)];
  put<T>(b, v);
  out.append(b, sizeof(T));
}

}  // namespace le
}  // namespace korvo
