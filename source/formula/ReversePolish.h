// Formula text to reverse Polish: the first of the two steps that compile formula text for an
// .xls book. The infix text becomes a list of tokens in evaluation order, each function call
// carrying its argument count and each single-cell argument that the function takes by
// reference marked. The byte encoder (MakeFormula) turns the list into parsed-expression bytes;
// the decoder (GetFormula) produces the same kind of list from bytes and prints it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvo {

class FuncMap;

// One element of a constant array ({1,2;"a",TRUE}).
struct ArrayValue {
  enum class Type { Empty, Number, String, Bool, Error };
  Type type = Type::Empty;
  double number = 0;    // Number
  std::wstring text;    // String: the characters; Error: the error text ("#N/A")
  bool boolean = false; // Bool
};

struct RpnToken {
  enum class Kind {
    Number,    // text: the number as written
    String,    // text: the characters, without quotes, inner quotes single
    Bool,      // text: "TRUE" or "FALSE"
    Error,     // text: the error constant, "#DIV/0!"
    Ref,       // text: cell, area, whole columns or rows; sheet: sheet or First:Last, unquoted
    Name,      // text: the defined name as written
    Array,     // rows x cols values
    Missing,   // an argument left out
    Marker,    // text printed as it stands (the decoder's "?", "ERR", "#REF!A1" ...)
    Operator,  // text: "+" "-" "*" "/" "^" "&" "=" "<>" "<" ">" "<=" ">=" "uMinus" "uPlus"
               // "uPercent", and the reference operators ":" (range), " " (intersection),
               // "," (union)
    Paren,     // a parenthesised sub-expression ends here
    Func,      // text: upper-case function name; count: number of arguments
  };
  Kind kind = Kind::Marker;
  std::wstring text;
  std::wstring sheet;
  int count = 0;
  bool refClass = false;  // a single-cell reference passed where a reference is wanted
  size_t rows = 0, cols = 0;
  std::vector<ArrayValue> values;  // row by row
};

using Rpn = std::vector<RpnToken>;

namespace ReversePolish {

// Removes every blank outside double-quoted text and apostrophe-quoted names.
void removeSpaces(std::wstring& text);
// True when the text is one name of the formula language (letters of any script, digits, '_',
// '.', '\\'; not starting with a digit or '.') that reads as no cell and no boolean: what a
// defined name must be.
bool isNameWord(const std::wstring& name);
// The sheet part that a reference text has at `at` ("Sheet1!A1:B2", "'a!b'!$A$1", "'Bob''s'!A1",
// "First:Last!A1"), read as formula text reads it, never at the first '!' alone: its length, the
// '!' included, with the sheet text unquoted in `sheet` ("First:Last" for a range of sheets);
// 0 when none starts there.
size_t sheetPrefix(const std::wstring& text, size_t at, std::wstring& sheet);
// Whether the text starts with a sheet part naming the one sheet `sheet`, letter case ignored.
// It copies nothing: it is asked of every defined name whenever the names of a sheet are listed.
bool sheetPrefixNames(const std::wstring& text, const std::wstring& sheet);
// A sheet-qualified reference split into its sheet (unquoted) and the rest after the '!';
// false, nothing changed, when the text does not start with a sheet part.
bool splitSheetRef(const std::wstring& text, std::wstring& sheet, std::wstring& ref);
// The printed text of an operand token (number, string with its quotes, reference with sheet ...).
std::wstring operandText(const RpnToken& token);
// One word of the readable reverse-Polish form: A1R for a marked reference, SUM2F for a call,
// ptgRange / ptgIsect / ptgUnion for the reference operators, MISS for a left-out argument.
std::wstring word(const RpnToken& token);
// The readable form of a whole list: its words joined by single blanks.
std::wstring toText(const Rpn& rpn);

}  // namespace ReversePolish

// Compiles formula text (with or without a leading '=') into reverse Polish. Function names are
// matched in any case; arguments are separated by ',' or ';'. Throws kverror with a message
// when the text is not a formula; nothing is returned then.
Rpn toReversePolish(const std::wstring& text, const FuncMap& funcMap);

}  // namespace korvo
