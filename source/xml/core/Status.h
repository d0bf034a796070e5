// Result of reading or writing an XML part: an error code and a readable description, which the
// part objects turn into the kverror text.
#pragma once

#include <string>

#include "api/kverror.h"

namespace korvo {
namespace xml {

enum class Errc {
  ok = 0,
  malformed,          // not well-formed XML (the parser's own message follows)
  refused,            // DTD, entity declaration or external entity
  unexpectedRoot,     // root element of another name or namespace (e.g. the other flavour)
  unexpectedElement,  // an element of the schema's namespaces where the schema has none
  unexpectedText,     // text inside element-only content
  badValue,           // an attribute value that its schema type does not allow
  duplicateElement,   // a second element where the schema allows one
  tooDeep,            // nesting beyond the reader's limit
  tooManyNamespaces,  // more namespace declarations in scope than the reader's limit
  io,                 // a file could not be read or written
  badCharacter        // a text that XML 1.0 cannot carry
};

// Short description of a code, e.g. "unexpected element".
const char* errorDescription(Errc code);

struct Status {
  Errc code = Errc::ok;
  std::string message;  // the description with the details (element, value, line and column)

  bool ok() const { return code == Errc::ok; }
};

// Throws kverror with the description when the status is a failure (what a part object does
// with the result of unmarshal and marshal).
inline void check(const Status& status) {
  if (!status.ok()) throw kverror(status.message);
}

}  // namespace xml
}  // namespace korvo
