/*
 * Collects a sheet's protection records in any order and writes them back in a fixed one. The
 * first record and those following it that checkBegin accepts go through readOne, which raises a
 * presence flag and fills the matching member; write goes by those flags.
 */
#include "biff/sheet/SheetProtection.h"

#include "biff/sheet/RecordRun.h"

namespace korvo {

long SheetProtection::readOne(Xls& xls, u16 id, u16 size) {
  switch (id) {
    case Protect::kId: hasProtect_ = true; return protect_.read(xls, size);
    case ScenarioProtect::kId: hasScenarioProtect_ = true; return scenarioProtect_.read(xls, size);
    case ObjProtect::kId: hasObjProtect_ = true; return objProtect_.read(xls, size);
    case Password::kId: hasPassword_ = true; return password_.read(xls, size);
    // Another identifier reads nothing and adds 0 to the count.
    default: return 0;
  }
}

long SheetProtection::read(Xls& xls, u16 id, u16 size) {
  const long n = readOne(xls, id, size);
  return n + readRecordRun(xls, checkBegin, [&](u16 next, u16 length) { return readOne(xls, next, length); });
}

long SheetProtection::write(Xls& xls) const {
  long n = 0;
  if (hasProtect_) n += protect_.write(xls);
  if (hasScenarioProtect_) n += scenarioProtect_.write(xls);
  if (hasObjProtect_) n += objProtect_.write(xls);
  if (hasPassword_) n += password_.write(xls);
  return n;
}

}  // namespace korvo
