// The first pictures of a listing test, placed the same way on a book of either format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo.h"

namespace korvo_test {

// The signature and header chunk of a PNG image of the given size: enough for a picture store.
inline std::string pngHeader(uint32_t width, uint32_t height) {
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) png += char((v >> shift) & 0xFF);
  return png + std::string("\x08\x02\0\0\0\0\0\0\0", 9);
}

// Each picture of the sheet as "id@row,col"; the index past the end finds none.
inline std::vector<std::string> picturesOf(korvo::ISheetT<char>* sheet) {
  std::vector<std::string> out;
  const int n = sheet->pictureSize();
  for (int i = 0; i < n; ++i) {
    int row = -1, col = -1;
    const int id = sheet->getPicture(i, &row, &col, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    out.push_back(std::to_string(id) + "@" + std::to_string(row) + "," + std::to_string(col));
  }
  EXPECT_EQ(sheet->getPicture(n, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
  return out;
}

// Adds pictures 0 and 1 (pngHeader(10, 5) and (11, 6)) to an empty book, places them on sheets
// `a` and `b`, then adds picture 2 (pngHeader(12, 7)) after the sheets were listed and places it on
// `a`; `list` (each picture of a sheet as "id@row,col") must show every placement. Ends with `a`
// listing "0@1,1", "1@5,2", "0@9,3", "2@12,4" and `b` listing "1@2,2".
template <class ListFn>
void placeFirstPictures(korvo::IBookT<char>* book, korvo::ISheetT<char>* a, korvo::ISheetT<char>* b, ListFn list) {
  using List = std::vector<std::string>;
  const std::string p0 = pngHeader(10, 5), p1 = pngHeader(11, 6), p2 = pngHeader(12, 7);
  ASSERT_EQ(book->addPicture2(p0.data(), unsigned(p0.size())), 0);
  ASSERT_EQ(book->addPicture2(p1.data(), unsigned(p1.size())), 1);
  EXPECT_EQ(list(a), List{});

  a->setPicture2(1, 1, 0, 20, 10);
  a->setPicture2(5, 2, 1, 20, 10);
  EXPECT_EQ(list(a), (List{"0@1,1", "1@5,2"}));
  a->setPicture2(9, 3, 0, 20, 10);
  EXPECT_EQ(list(a), (List{"0@1,1", "1@5,2", "0@9,3"}));
  b->setPicture2(2, 2, 1, 20, 10);
  EXPECT_EQ(list(b), (List{"1@2,2"}));

  // A picture added to the book after the sheets were listed is found as well.
  ASSERT_EQ(book->addPicture2(p2.data(), unsigned(p2.size())), 2);
  a->setPicture2(12, 4, 2, 20, 10);
  EXPECT_EQ(list(a), (List{"0@1,1", "1@5,2", "0@9,3", "2@12,4"}));
}

}  // namespace korvo_test
