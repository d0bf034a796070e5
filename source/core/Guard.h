// The error protocol of every public operation, in one place: the message becomes "ok" before the
// work runs (the work may replace it by a "warning: ..." text), and whatever the work throws
// becomes the message while the operation returns its failure value. Nothing leaves.
#pragma once

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace korvo {

// Text stored for an allocation failure. libstdc++'s own what() differs; the .xlsx proxy
// compares against this literal to decide that retrying in the other flavour is pointless.
inline constexpr const char* kBadAllocation = "bad allocation";
inline constexpr const char* kGeneralFailure = "general failure";
inline constexpr const char* kOk = "ok";

// Makes the message "ok". Most calls find it "ok" already (the previous call succeeded): testing
// first spares the string assignment on every call of the value operations.
inline void setOk(std::string& message) {
  if (message.size() != 2 || message[0] != 'o' || message[1] != 'k') message = kOk;
}

// Runs `work` and returns its result, or `failValue` with the message set from the exception.
template <class R, class Work>
R guarded(std::string& message, R failValue, Work&& work) noexcept {
  try {
    setOk(message);
    return std::forward<Work>(work)();
  } catch (const std::bad_alloc&) {
    message = kBadAllocation;
  } catch (const std::exception& e) {
    try { message = e.what(); } catch (...) { message = kBadAllocation; }
  } catch (...) {
    message = kGeneralFailure;
  }
  return failValue;
}

// The same for operations without a result.
template <class Work>
void guardedVoid(std::string& message, Work&& work) noexcept {
  guarded(message, 0, [&] { std::forward<Work>(work)(); return 0; });
}

}  // namespace korvo
