// Text forms of attribute values: the one place where numbers and booleans of XML parts are
// written and parsed. Numbers use the "C" conventions through std::to_chars/from_chars, so the
// process locale is neither read nor changed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "xml/core/Element.h"
#include "xml/core/Schema.h"

namespace korvo {
namespace xml {

// The shortest text in the "C" conventions that reads back as exactly the value ("0.1", not
// "0.10000000000000001"), "INF", "-INF" and "NaN" for the special values, as xsd:double spells them.
std::string formatDouble(double value);
// Decimal text of integers.
std::string formatInt(int64_t value);
std::string formatUInt(uint64_t value);
// "true" or "false".
const char* formatBool(bool value);

// Parsers of XML value text; surrounding XML white space is ignored. They return false for any
// text that is not entirely a value of the type (a sign on an unsigned, overflow, trailing junk).
// Numbers follow xsd:double: decimal digits with an optional sign, point and exponent, or
// "INF", "-INF", "NaN"; hexadecimal forms, "inf", "nan", "infinity" and junk around the number
// are refused whatever strtod would make of them. The wide form is the same grammar (a cell
// value whose text held an escape reads through it).
bool parseDouble(std::string_view text, double& value);
bool parseDouble(const std::wstring& text, double& value);
bool parseInt64(std::string_view text, int64_t& value);
bool parseUInt64(std::string_view text, uint64_t& value);
// "true", "1" -> true; "false", "0" -> false.
bool parseBool(std::string_view text, bool& value);

// True for an even number of hexadecimal digits.
bool isHexBinary(const std::wstring& text);
// Position + 1 of a text in an enumeration, 0 when it is not listed.
int enumIndex(const EnumInfo& info, const std::wstring& text);
int enumIndex(const EnumInfo& info, std::string_view text);

// Parses the UTF-8 text of an attribute into its value slot (the caller marks it present).
// Returns false when the text is not a valid value of the attribute.
bool parseAttrValue(const AttrInfo& attr, std::string_view text, Value& value);
// Appends the text of a value.
void formatAttrValue(const AttrInfo& attr, const Value& value, std::string& out);

// Wide form of an ASCII text (number texts).
std::wstring wideText(const std::string& ascii);

// UTF-8 of wide text; code points that are not Unicode scalar values become U+FFFD (the writer
// checks texts before it writes them, this form is for messages).
std::string toUtf8Text(const std::wstring& text);

}  // namespace xml
}  // namespace korvo
