// libFuzzer target over the XML layer of .xlsx parts. The first byte chooses the root class
// (worksheet, styles, workbook, shared strings, table, drawing, content types, relationships, in
// either conformance class), the rest is the part's text. A part must parse or be refused with a
// status; a parsed part must write, and what it writes must parse again and write the same text.
// Seeds: tests/xml/core/make_fuzz_seeds.py OUTDIR (real parts, each behind its selector byte).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "xml/generated/DmlStrict.h"
#include "xml/generated/DmlTransitional.h"
#include "xml/generated/OpcContentTypes.h"
#include "xml/generated/OpcRelationships.h"
#include "xml/generated/SmlStrict.h"
#include "xml/generated/SmlTransitional.h"

namespace {

using namespace korvo;

template <class Root>
void roundTrip(const char* data, size_t size) {
  Root root;
  if (!root.unmarshal(data, size).ok()) return;
  std::string first;
  // Whatever parsed was XML text already, so it always writes.
  if (!root.marshal(first).ok()) std::abort();
  Root again;
  if (!again.unmarshal(first.data(), first.size()).ok()) std::abort();
  std::string second;
  if (!again.marshal(second).ok() || second != first) std::abort();
  Root copy(again);
  std::string third;
  if (!copy.marshal(third).ok() || third != first) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1) return 0;
  const char* data = reinterpret_cast<const char*>(bytes) + 1;
  size_t n = size - 1;
  switch (bytes[0] % 16) {
    case 0: roundTrip<sheet::c_worksheet>(data, n); break;
    case 1: roundTrip<styles::c_styleSheet>(data, n); break;
    case 2: roundTrip<workbook::c_workbook>(data, n); break;
    case 3: roundTrip<sharedStringTable::c_sst>(data, n); break;
    case 4: roundTrip<table::c_table>(data, n); break;
    case 5: roundTrip<drawing::c_wsDr>(data, n); break;
    case 6: roundTrip<contentypes::c_Types>(data, n); break;
    case 7: roundTrip<relationships::c_Relationships>(data, n); break;
    case 8: roundTrip<strict::c_worksheet>(data, n); break;
    case 9: roundTrip<strict::c_styleSheet>(data, n); break;
    case 10: roundTrip<strict::c_workbook>(data, n); break;
    case 11: roundTrip<strict::c_sst>(data, n); break;
    case 12: roundTrip<strict::c_table>(data, n); break;
    case 13: roundTrip<strictdrawing::c_wsDr>(data, n); break;
    case 14: roundTrip<sheet::c_comments>(data, n); break;
    case 15: roundTrip<strict::c_comments>(data, n); break;
    default: roundTrip<sheet::c_worksheet>(data, n); break;
  }
  return 0;
}
