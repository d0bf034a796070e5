// The rule for the text of a new defined name, one for both kinds of book, so that a name one
// book takes never makes the other's file one that spreadsheet programs refuse.
#pragma once

#include <string>

namespace korvo {

// Throws kverror unless `name` can be written as a new defined name: "space symbol isn't
// allowed" for a blank; "incorrect name" for an empty name, one longer than 255 UTF-16 units,
// one that is no word of the formula language (a digit or punctuation first, punctuation or
// another blank inside: "1abc", "a+b", "x!y"), or one that reads as a reference or a boolean
// in either notation ("A1", "XFD1", "R1C1", "R", "C2", "TRUE"). Names loaded from files are not
// held to it.
void checkDefinedName(const std::wstring& name);

}  // namespace korvo
