/* The C interface of korvo: every operation of the six interfaces as a function kv<Family><Op>A
 * (narrow UTF-8 text) and kv<Family><Op>W (wide UTF-32 text), plus the eight factories.
 *
 * A handle is the interface pointer itself, so C functions and C++ interface calls may be mixed
 * on one object. C sees the handles as opaque pointer types (BookHandle, SheetHandle, ...); C++
 * sees the interface pointers (korvo::IBookT<char>* for the A functions, and so on).
 *
 * Rules shared by all families: bool parameters and results are int (a result is 1 or 0, a
 * parameter is true when it is not 0, except where a function says "greater than 0"); texts
 * returned belong to the library; kvBookErrorMessage tells why the last call on an object of the
 * book failed. The C functions validate nothing and keep no state. */
#ifndef KORVO_H
#define KORVO_H

#include <stddef.h>

#include "korvo/enum.h"

/* The C functions are the library's only exported symbols. */
#define KORVO_API __attribute__((visibility("default")))

#ifdef __cplusplus
#include "korvo.hpp"
#define KORVO_HANDLE(family) korvo::I##family##T<KORVO_CHAR>*
#define KORVO_ENUM(name) korvo::name
extern "C" {
#else
#include <stdbool.h>
typedef struct BookHandle_* BookHandle;
typedef struct SheetHandle_* SheetHandle;
typedef struct FormatHandle_* FormatHandle;
typedef struct FontHandle_* FontHandle;
typedef struct AutoFilterHandle_* AutoFilterHandle;
typedef struct FilterColumnHandle_* FilterColumnHandle;
#define KORVO_HANDLE(family) family##Handle
#define KORVO_ENUM(name) name
#endif

/* The declarations of each family are written once over KORVO_CHAR and KORVO_FN and read
 * twice: once for char (A) and once for wchar_t (W). */
#define KORVO_CHAR char
#define KORVO_FN(name) name##A
#include "korvo/c/BookFunctions.h"
#include "korvo/c/SheetFunctions.h"
#include "korvo/c/FormatFunctions.h"
#include "korvo/c/FontFunctions.h"
#include "korvo/c/AutoFilterFunctions.h"
#include "korvo/c/FilterColumnFunctions.h"
#undef KORVO_CHAR
#undef KORVO_FN

#define KORVO_CHAR wchar_t
#define KORVO_FN(name) name##W
#include "korvo/c/BookFunctions.h"
#include "korvo/c/SheetFunctions.h"
#include "korvo/c/FormatFunctions.h"
#include "korvo/c/FontFunctions.h"
#include "korvo/c/AutoFilterFunctions.h"
#include "korvo/c/FilterColumnFunctions.h"
#undef KORVO_CHAR
#undef KORVO_FN

#ifdef __cplusplus
}
#endif

#undef KORVO_HANDLE
#undef KORVO_ENUM

#endif /* KORVO_H */
