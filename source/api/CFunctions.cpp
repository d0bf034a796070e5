// The exported C functions: each is one call of one interface operation on the handle, which is
// the interface pointer itself, with the fixed and converted arguments of its family. They check
// only that the handle is not NULL (KV_CALL) and catch nothing: the operations keep the error
// protocol.
#include "api/CFunctions.h"

extern "C" {

#define KV_C char
#define KV_FN(name) name##A
#include "api/CBook.inc"
#include "api/CSheet.inc"
#include "api/CFormatFont.inc"
#include "api/CFilter.inc"
#undef KV_C
#undef KV_FN

#define KV_C wchar_t
#define KV_FN(name) name##W
#include "api/CBook.inc"
#include "api/CSheet.inc"
#include "api/CFormatFont.inc"
#include "api/CFilter.inc"
#undef KV_C
#undef KV_FN

}  // extern "C"
