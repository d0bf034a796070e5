// The protection of a sheet: Protect (0x0012), ScenarioProtect (0x00DD), ObjProtect (0x0063)
// and Password (0x0013), each written only when the sheet has it.
#pragma once

#include "core/ExcelUtil.h"
#include "biff/stream/FixedRecord.h"
#include "biff/sheet/Protect.h"

namespace korvo {

KORVO_VALUE_RECORD(ScenarioProtect, u16, 0x00DD, fScenProtect, 0)
KORVO_VALUE_RECORD(ObjProtect, u16, 0x0063, fLockObj, 0)

class SheetProtection {
public:
  static bool checkBegin(u16 id) {
    return id == Protect::kId || id == ScenarioProtect::kId || id == ObjProtect::kId || id == Password::kId;
  }

  bool protect() const { return hasProtect_ && protect_.value() != 0; }
  // Marks the sheet protected or not; a password (null keeps the one there is) is stored as
  // its 16-bit hash.
  template <class C>
  void setProtect(bool on, const C* password) {
    hasProtect_ = true;
    protect_.setValue(on ? 1 : 0);
    if (!password) return;
    hasPassword_ = true;
    password_.setValue(ExcelUtil::passwordCode(password));
  }
  void setObjProtect(bool on) {
    hasObjProtect_ = true;
    objProtect_.setValue(on ? 1 : 0);
  }
  void setScenarioProtect(bool on) {
    hasScenarioProtect_ = true;
    scenarioProtect_.setValue(on ? 1 : 0);
  }
  u16 passwordHash() const { return hasPassword_ ? password_.value() : 0; }

  // Reads the run of protection records from its first one, whose header the caller has read,
  // in any order (a record met again wins), up to the first record of another kind, before
  // whose header the stream is left. Each must be 2 bytes ("<Name> size is incorrect").
  long read(Xls& xls, u16 id, u16 size);
  // Protect, ScenarioProtect, ObjProtect, Password: those the sheet has.
  long write(Xls& xls) const;

private:
  long readOne(Xls& xls, u16 id, u16 size);

  bool hasProtect_ = false, hasScenarioProtect_ = false, hasObjProtect_ = false, hasPassword_ = false;
  Protect protect_;
  ScenarioProtect scenarioProtect_;
  ObjProtect objProtect_;
  Password password_;
};

}  // namespace korvo
