// What the C functions share: the handle and enumeration spelling of korvo.h for the definitions,
// and the copying of out-values that the C functions take as int.
//
// The C functions of each family are defined once over KV_C (the character type) and KV_FN (the
// A or W name) in a .inc file that CFunctions.cpp reads once per character type. A definition
// whose signature strays from its declaration in korvo.h fails to compile, because both are
// extern "C".
//
// Every function reaches its object through KV_CALL (or KV_CALL_OR), the one place where a NULL
// handle is answered: the call is not made and the function gives the failure value of its
// result type (NullHandle below), or the value KV_CALL_OR names for the operations whose
// failure value is not the type's. A handle that is not NULL is trusted: a released or foreign
// one cannot be told from a live one.
#pragma once

#include "korvo.h"

#define KV_HANDLE(family) ::korvo::I##family##T<KV_C>*
#define KV_ENUM(name) ::korvo::name

// handle->call, or the failure value of the call's result type for a NULL handle.
#define KV_CALL(handle, call) \
  ((handle) ? (handle)->call : ::korvo::NullHandle<decltype((handle)->call)>::value())
// handle->call, or `failure` for a NULL handle.
#define KV_CALL_OR(handle, failure, call) ((handle) ? (handle)->call : (failure))

namespace korvo {

// What kvBookErrorMessage gives for a NULL book.
inline constexpr const char* kNullBookMessage = "book is null";

// The failure value of a result type, for a NULL handle: false, 0, 0.0, NULL, nothing for void,
// and for an enumeration the value its operations fail with (0 where none is named).
template <class R>
struct NullHandle {
  static R value() { return R(); }
};
template <>
struct NullHandle<void> {
  static void value() {}
};
template <>
struct NullHandle<ErrorType> {
  static ErrorType value() { return ERRORTYPE_NOERROR; }
};
template <>
struct NullHandle<SheetType> {
  static SheetType value() { return SHEETTYPE_OTHER; }
};
template <>
struct NullHandle<PictureType> {
  static PictureType value() { return PICTURETYPE_ERROR; }
};
template <>
struct NullHandle<FilterType> {
  static FilterType value() { return FILTERTYPE_NOTSET; }
};
template <>
struct NullHandle<Color> {
  static Color value() { return COLOR_AUTO; }
};

// Stores the value that an operation left in the C function's own storage into the caller's int,
// when the caller gave one: bool as 1 or 0, an enumeration as its value.
template <class T>
inline void copyOut(int* target, T value) {
  if (target) *target = static_cast<int>(value);
}

}  // namespace korvo
