/*
 * Translates cell error codes to text and back by scanning one table of seven rows; a miss gives
 * null, an empty string or -1.
 */
#include "core/ErrorValues.h"

#include "korvo/enum.h"

namespace korvo {

const EnumWord kErrorValues[7] = {
    {ERRORTYPE_NULL, "#NULL!"}, {ERRORTYPE_DIV0, "#DIV/0!"}, {ERRORTYPE_VALUE, "#VALUE!"},
    {ERRORTYPE_REF, "#REF!"},   {ERRORTYPE_NAME, "#NAME?"},  {ERRORTYPE_NUM, "#NUM!"},
    {ERRORTYPE_NA, "#N/A"},
};

const char* errorValueText(int code) {
  for (const EnumWord& e : kErrorValues)
    if (e.value == code) return e.word;
  return nullptr;
}

std::wstring errorValueWide(int code) {
  const char* text = errorValueText(code);
  return text ? std::wstring(text, text + std::char_traits<char>::length(text)) : std::wstring();
}

int errorValueCode(const std::wstring& text) {
  for (const EnumWord& e : kErrorValues) {
    size_t i = 0;
    while (e.word[i] && i < text.size() && text[i] == wchar_t(e.word[i])) ++i;
    // Both sides must be used up: "#NUM" leaves '!' over in the word and "#N/A!" leaves it over in
    // the text, so neither matches.
    if (!e.word[i] && i == text.size()) return e.value;
  }
  return -1;
}

}  // namespace korvo
