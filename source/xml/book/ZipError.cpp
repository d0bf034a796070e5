/*
 * Turns a libzip error object, code, archive or open entry into a kverror; an error object's text
 * is copied before zip_error_fini can free it.
 */
#include "xml/book/ZipError.h"

#include <string>

#include "core/kverror.h"

namespace korvo {

void throwZipError(zip_error_t* error) {
  std::string text = zip_error_strerror(error);
  zip_error_fini(error);
  throw kverror(text);
}

void throwZipError(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  throwZipError(&error);
}

void throwZipError(zip_t* archive) {
  throw kverror(zip_strerror(archive));
}

void throwZipError(zip_file_t* file) {
  throw kverror(zip_file_strerror(file));
}

}  // namespace korvo
