// Pictures for the sheet picture tests: real PNG files of any size, made here, and a small
// baseline JPEG.
#pragma once

#include <zlib.h>

#include <string>

namespace korvo_test {

// A 12 x 10 baseline JPEG.
inline const char* const kJpegHex =
    "ffd8ffe000104a46494600010200000100010000ffdb004300080606070605080707070909080a0c140d0c0b0b0c1912130f141d1a1f1e1d"
    "1a1c1c20242e2720222c231c1c2837292c30313434341f27393d38323c2e333432ffdb0043010909090c0b0c180d0d1832211c2132323232"
    "32323232323232323232323232323232323232323232323232323232323232323232323232323232323232323232ffc0001108000a000c03"
    "012200021101031101ffc4001f0000010501010101010100000000000000000102030405060708090a0bffc400b510000201030302040305"
    "0504040000017d01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a2526272829"
    "2a3435363738393a434445464748494a535455565758595a636465666768696a737475767778797a838485868788898a9293949596979899"
    "9aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9"
    "faffc4001f0100030101010101010101010000000000000102030405060708090a0bffc400b5110002010204040304070504040001027700"
    "0102031104052131061241510761711322328108144291a1b1c109233352f0156272d10a162434e125f11718191a262728292a3536373839"
    "3a434445464748494a535455565758595a636465666768696a737475767778797a82838485868788898a92939495969798999aa2a3a4a5a6"
    "a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae2e3e4e5e6e7e8e9eaf2f3f4f5f6f7f8f9faffda000c030100"
    "02110311003f00e5b4df0974fddfe95d441e12fdd0fddfe95d3e9a89c7c8bf957510227943e55fcab9f179a56e633e1ece711eccffd9";

// Takes two digits at a time, so "ffd8" becomes the bytes FF D8. The bound i + 1 < size() drops an
// odd last digit and gives an empty result for empty text; a pair that does not start like a hex
// number makes std::stoi throw.
inline std::string unhexText(const std::string& h) {
  std::string out;
  for (size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(char(std::stoi(h.substr(i, 2), nullptr, 16)));
  return out;
}

// A real PNG of width x height pixels.
inline std::string png(unsigned width, unsigned height) {
  // PNG integers are stored most significant byte first, so 12 is appended as 00 00 00 0C.
  auto be32 = [](std::string& s, unsigned v) {
    for (int i = 3; i >= 0; --i) s.push_back(char((v >> (8 * i)) & 0xFF));
  };
  auto chunk = [&](const std::string& kind, const std::string& data) {
    std::string c;
    be32(c, unsigned(data.size()));
    const std::string body = kind + data;
    // The += puts the body into c before be32 appends the checksum behind it. The CRC covers the
    // chunk type and data but not the length field.
    be32(c += body, unsigned(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    return c;
  };
  std::string ihdr;
  be32(ihdr, width);
  be32(ihdr, height);
  // Bit depth 8 and colour type 2 (RGB), then zeros. The explicit length keeps the NUL bytes, at
  // which the string would otherwise end.
  ihdr += std::string("\x08\x02\0\0\0", 5);
  std::string rows;
  for (unsigned y = 0; y < height; ++y) {
    // Each row starts with filter type 0 (none), making it 1 + 3 * width bytes: a 2 x 2 picture
    // has 14 bytes before compression.
    rows.push_back('\0');
    for (unsigned x = 0; x < width * 3; ++x) rows.push_back(char((x * 5 + y * 3) & 0xFF));
  }
  // n goes in as the worst-case capacity and comes back from compress as the length used, to which
  // packed is then cut.
  uLongf n = compressBound(uLong(rows.size()));
  std::string packed(n, '\0');
  compress(reinterpret_cast<Bytef*>(&packed[0]), &n, reinterpret_cast<const Bytef*>(rows.data()), uLong(rows.size()));
  packed.resize(n);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", packed) + chunk("IEND", "");
}

}  // namespace korvo_test
