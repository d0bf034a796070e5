// What the C functions share: the handle and enumeration spelling of korvo.h for the definitions,
// and the copying of out-values that the C functions take as int.
//
// The C functions of each family are defined once over KV_C (the character type) and KV_FN (the
// A or W name) in a .inc file that CFunctions.cpp reads once per character type. A definition
// whose signature strays from its declaration in korvo.h fails to compile, because both are
// extern "C".
#pragma once

#include "korvo.h"

#define KV_HANDLE(family) ::korvo::I##family##T<KV_C>*
#define KV_ENUM(name) ::korvo::name

namespace korvo {

// Stores the value that an operation left in the C function's own storage into the caller's int,
// when the caller gave one: bool as 1 or 0, an enumeration as its value.
template <class T>
inline void copyOut(int* target, T value) {
  if (target) *target = static_cast<int>(value);
}

}  // namespace korvo
