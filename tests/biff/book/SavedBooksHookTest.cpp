// The copies saved_books_open_in_poi judges (tests/common/SavedBooks.cpp): a book the library saves
// is copied aside, under the name the index gives for the path it was saved to; a file renamed
// by anyone else is not.
#include <gtest/gtest.h>

#include <cstdio>

#include "BookTestUtil.h"
#include "TestUtil.h"

using namespace korvo_test;

namespace {

// The copy the index names for `path` (the last save to it), or an empty path.
std::filesystem::path copyOf(const std::filesystem::path& path) {
  const std::filesystem::path dir = std::filesystem::path(KORVO_TEST_BINARY_DIR) / "saved-books";
  std::istringstream index(readFile(dir / "index.txt"));
  std::filesystem::path copy;
  for (std::string line; std::getline(index, line);) {
    const size_t tab = line.find('\t');
    if (tab != std::string::npos && line.substr(tab + 1) == path.string()) copy = dir / line.substr(0, tab);
  }
  return copy;
}

TEST(SavedBooksHook, ASavedBookIsCopiedAsSavedAndNothingElseIs) {
  const std::filesystem::path dir = std::filesystem::absolute(scratchDir("saved_books_hook"));
  auto book = newBook();
  book->addSheet("Hook")->writeNum(0, 0, 1.5);
  const std::filesystem::path saved = dir / "hook.xls";
  ASSERT_TRUE(book->save(saved.c_str())) << book->errorMessage();
  const std::filesystem::path copy = copyOf(saved);
  ASSERT_FALSE(copy.empty()) << "the library's save did not reach the hook: is --wrap=rename still linked?";
  const std::string bytes = readFile(saved);
  EXPECT_EQ(readFile(copy), bytes);

  // The same bytes renamed into place by the test itself are not the library's save.
  writeFile(dir / "by-hand.tmp", bytes);
  ASSERT_EQ(std::rename((dir / "by-hand.tmp").c_str(), (dir / "by-hand.xls").c_str()), 0);
  EXPECT_TRUE(copyOf(dir / "by-hand.xls").empty());
}

}  // namespace
