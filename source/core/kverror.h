// The library's one exception type: internal checks throw it with a message, and the public
// boundary (Guard.h) turns it into the book's message and the operation's failure value.
#pragma once

#include <exception>
#include <string>

namespace korvo {

class kverror : public std::exception {
public:
  explicit kverror(const std::string& message) : message_(message) {}
  const char* what() const noexcept override { return message_.c_str(); }

private:
  std::string message_;
};

}  // namespace korvo
