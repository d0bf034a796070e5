// The property every damaged file that loads must keep: a book that loads saves, and the bytes
// it saves load again into a new book of the same format. A book that loads and then refuses its
// own save, or saves what it cannot read back, has lost the user's data all the same.
#pragma once

#include <string>

#include "BookPtr.h"
#include "korvo.h"

namespace korvo_test {

// Loads `size` bytes that a book saved into a new book of the format `xls` names. Returns what
// went wrong, empty when they loaded.
inline std::string loadsAgain(const char* data, unsigned size, bool xls) {
  BookPtr<char> again(xls ? kvCreateBookA() : kvCreateXMLBookA());
  if (!again) return "no book to load the saved bytes into";
  if (!again->loadRaw(data, size)) return std::string("saves what does not load again: ") + again->errorMessage();
  return std::string();
}

// Saves the loaded `book` to memory and loads the bytes again (loadsAgain). Returns what went
// wrong, empty when nothing did.
inline std::string savesAndLoadsAgain(korvo::IBookT<char>& book, bool xls) {
  const char* data = nullptr;
  unsigned size = 0;
  if (!book.saveRaw(&data, &size)) return std::string("loads but does not save: ") + book.errorMessage();
  return loadsAgain(data, size, xls);
}

}  // namespace korvo_test
