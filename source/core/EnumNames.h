// The SpreadsheetML words of the public enumerations, one table per enumeration, so that the
// .xlsx side maps each value one to one onto its word and back, with the table's fallback for a
// word it does not know. The two bit-flag sets (EnhancedProtection, IgnoredError) map each bit
// onto the name of its attribute.
#pragma once

#include <cstddef>
#include <string_view>

#include "korvo/enum.h"

namespace korvo {

struct EnumWord {
  int value;
  const char* word;
};

struct EnumWordTable {
  const EnumWord* entries;
  size_t size;
  int fallback;  // the value of a word the table does not know
};

// The table of enumeration E; defined for AlignH, AlignV, BorderStyle, FillPattern, Script,
// Underline, ErrorType, Position, SheetState, EnhancedProtection, IgnoredError, Operator and
// FilterType.
template <class E>
const EnumWordTable& enumWords();
template <>
const EnumWordTable& enumWords<AlignH>();
template <>
const EnumWordTable& enumWords<AlignV>();
template <>
const EnumWordTable& enumWords<BorderStyle>();
template <>
const EnumWordTable& enumWords<FillPattern>();
template <>
const EnumWordTable& enumWords<Script>();
template <>
const EnumWordTable& enumWords<Underline>();
template <>
const EnumWordTable& enumWords<ErrorType>();
template <>
const EnumWordTable& enumWords<Position>();
template <>
const EnumWordTable& enumWords<SheetState>();
template <>
const EnumWordTable& enumWords<EnhancedProtection>();
template <>
const EnumWordTable& enumWords<IgnoredError>();
template <>
const EnumWordTable& enumWords<Operator>();
template <>
const EnumWordTable& enumWords<FilterType>();

// The word of `value`, or null for a value that has none (such as UNDERLINE_NONE, which is
// written as no element at all, or a value outside the enumeration).
template <class E>
const char* enumWord(E value) {
  const EnumWordTable& table = enumWords<E>();
  for (size_t i = 0; i < table.size; ++i)
    if (table.entries[i].value == static_cast<int>(value)) return table.entries[i].word;
  return nullptr;
}

// Looks the word up, with case; true and the value in `out` when the table knows it.
template <class E, class C>
bool findEnumValue(std::basic_string_view<C> word, E& out) {
  const EnumWordTable& table = enumWords<E>();
  for (size_t i = 0; i < table.size; ++i) {
    const std::string_view known(table.entries[i].word);
    if (known.size() != word.size()) continue;
    size_t k = 0;
    while (k < known.size() && static_cast<unsigned char>(known[k]) == word[k]) ++k;
    if (k == known.size()) {
      out = static_cast<E>(table.entries[i].value);
      return true;
    }
  }
  return false;
}

// The value of the word, or the table's fallback for a word it does not know.
template <class E, class C>
E enumValue(std::basic_string_view<C> word) {
  E value = static_cast<E>(enumWords<E>().fallback);
  findEnumValue(word, value);
  return value;
}

template <class E>
E enumValue(const char* word) {
  return enumValue<E>(std::string_view(word ? word : ""));
}

template <class E>
E enumValue(const wchar_t* word) {
  return enumValue<E>(std::wstring_view(word ? word : L""));
}

}  // namespace korvo
