#include "biff/drawing/MsoDrawingGroup.h"

#include <algorithm>

#include "api/kverror.h"

namespace korvo {

namespace {
constexpr u16 kMsoDrawingGroupId = 0x00EB;
}

template <class C>
u64 MsoDrawingGroup<C>::read(Xls& xls) {
  u16 id = 0, length = 0;
  xls.readInt16(&id);
  if (id != kMsoDrawingGroupId) throw kverror("MsoDrawingGroup: unexpected record");
  xls.readInt16(&length);
  checkNotEnded(xls, "MsoDrawingGroup");
  return readBody(xls, length);
}

template <class C>
u64 MsoDrawingGroup<C>::readBody(Xls& xls, u16 length) {
  u16 remaining = length;
  // Inside the drawing group a further MsoDrawingGroup record carries the data on wherever a
  // Continue record could, even in the middle of a store entry or a field.
  const DrawingGroupContinues also(xls);
  const u64 n = container.read(xls, remaining);
  absent = false;
  return n;
}

template <class C>
u64 MsoDrawingGroup<C>::write(Xls& xls) {
  if (absent) return 0;
  const u64 size = container.size();
  u16 remaining = static_cast<u16>(std::min<u64>(size, kMaxRecordData));
  xls.write(kMsoDrawingGroupId, remaining);
  ContinueWriter continues(xls);
  const u64 n = container.write(xls, remaining);
  // A record declared with more bytes than it got, or given more than it declared, would
  // corrupt every record after it.
  if (n != size || remaining > kMaxRecordData) throw kverror(recordError("MsoDrawingGroup"));
  if (continues.opened()) {
    continues.finish(remaining);
  } else if (remaining != 0) {
    throw kverror(recordError("MsoDrawingGroup"));
  }
  return n;
}

template <class C>
void MsoDrawingGroup<C>::reset() {
  container.reset();
  absent = true;
}

template class MsoDrawingGroup<char>;
template class MsoDrawingGroup<wchar_t>;

}  // namespace korvo
