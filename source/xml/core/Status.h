// Result of reading or writing an XML part: an error code and a readable description, which the
// part objects turn into the kverror text.
#pragma once

#include <string>

#include "core/kverror.h"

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

// A failed read or write of a part's XML: the status's message and code. Only whoever holds
// the part knows its name: the book puts it in front (messageInPart).
class Error : public kverror {
public:
  Error(Errc code, const std::string& message) : kverror(message), code_(code) {}
  Errc code() const { return code_; }

private:
  Errc code_;
};

// Throws Error with the description when the status is a failure (what a part object does
// with the result of unmarshal and marshal).
inline void check(const Status& status) {
  if (!status.ok()) throw Error(status.code, status.message);
}

// The message of `error` headed by the name of the part it is in, e.g.
// "xl/worksheets/sheet2.xml: mismatched tag (line 4, column 17)": the name says that the part is
// XML, so XML that is not well-formed is told by the parser's words alone.
std::string messageInPart(const std::string& part, const Error& error);

// Whether `message` tells of a root element of another name or namespace, in a part named or
// not: a package of the other flavour.
bool isUnexpectedRoot(const std::string& message);

}  // namespace xml
}  // namespace korvo
