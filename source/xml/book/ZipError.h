// The one way the ZIP layer reports libzip's failures: a kverror whose text is libzip's own
// description of the error (with the system's reason where libzip has one).
#pragma once

#include <zip.h>

namespace korvo {

[[noreturn]] void throwZipError(zip_error_t* error);
[[noreturn]] void throwZipError(int code);
[[noreturn]] void throwZipError(zip_t* archive);
[[noreturn]] void throwZipError(zip_file_t* file);

}  // namespace korvo
