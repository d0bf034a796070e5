// The table of worksheet and macro-sheet functions that formulas of .xls books may call: name,
// BIFF8 function index, which arguments are taken by reference, and the fixed argument count.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace korvo {

class FuncMap {
public:
  struct FI {
    uint16_t code;     // function index written into PtgFunc / PtgFuncVar
    uint32_t refMask;  // bit i set: argument i is taken by reference
    uint8_t nArgs;     // fixed argument count; 0 for none or a variable count
  };

  // Fills the table; nothing is added or removed afterwards.
  FuncMap();

  // Function index of an upper-case name; 255 when the table has no such name.
  uint16_t code(const std::wstring& name) const;
  // Function index and reference mask; (255, 0) when the table has no such name.
  std::pair<uint16_t, uint32_t> codeRef(const std::wstring& name) const;
  // Name of a function index ("?" when unknown); *nArgs receives its fixed count (0 when unknown).
  std::wstring name(uint16_t code, int* nArgs = nullptr) const;
  // The entry of an upper-case name, or null.
  const FI* find(const std::wstring& name) const;

  size_t size() const { return map_.size(); }

private:
  std::map<std::wstring, FI> map_;
};

}  // namespace korvo
