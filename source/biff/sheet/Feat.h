// Shared features of a sheet: a FeatHdr record (0x0867) naming a feature type, then the Feat
// records (0x0868) that apply it to ranges, each with the ContinueFrt records (0x0812) after
// it. The library makes type 2, enhanced protection (the actions still allowed on a protected
// sheet), and type 3, ignored errors; blocks of other types travel as read.
#pragma once

#include <string>
#include <vector>

#include "biff/stream/ContinueFrt.h"
#include "biff/stream/FrtHeader.h"
#include "biff/stream/Ref8.h"

namespace korvo {

// The 19 bytes FeatHdr and Feat begin with: the FRT header, the feature type, a reserved byte
// and a u32 (cbHdrData of FeatHdr, reserved2 of Feat).
struct FeatHead {
  FrtHeader frt;
  u16 isf = 0;
  u8 reserved = 0;
  u32 value = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("rt", self.frt.rt_);
    visit("grbitFrt", self.frt.grbitFrt);
    visit("reserved1", self.frt.reserved1);
    visit("reserved2", self.frt.reserved2);
    visit("isf", self.isf);
    visit("reserved", self.reserved);
    visit("value", self.value);
  }
  // A stream ending among the fields: "<name> size is incorrect".
  long read(Xls& xls, const char* name);
  long write(Xls& xls) const { return writeFields(xls, *this); }
};

class FeatHdr {
public:
  static constexpr u16 kId = 0x0867;
  static constexpr const char* kName = "FeatHdr";
  enum SharedFeatureType : u16 { ISFPROTECTION = 2, ISFFEC2 = 3 };

  FeatHdr() {
    head_.frt.setRt(kId);
    head_.reserved = 1;
  }
  // A body of 18 bytes or less: "FeatHdr size is incorrect"; what follows the fixed fields is
  // the header data.
  long read(Xls& xls, u16 size);
  long write(Xls& xls) const;
  size_t size() const { return 19 + data_.size(); }

  u16 sharedFeatureType() const { return head_.isf; }
  // Type 2 takes 4 bytes of header data (keeping those there are), type 3 none.
  void setSharedFeatureType(u16 type);
  // Type 2 with the allowed actions in the low 16 bits of the header data.
  void setEnhancedProtection(int value);
  const std::string& data() const { return data_; }

private:
  FeatHead head_;  // its value is cbHdrData
  std::string data_;
};

class Feat {
public:
  static constexpr u16 kId = 0x0868;
  static constexpr const char* kName = "Feat";
  // The ranges one record holds with room to spare for its feature data.
  static constexpr size_t kMaxRanges = 1024;
  static bool checkBegin(u16 id) { return id == kId; }

  Feat() {
    head_.frt.setRt(kId);
    head_.isf = 3;  // ignored errors
  }
  // A body shorter than its fixed fields and the ranges it counts: "Feat size is incorrect",
  // before anything is sized from the count.
  long read(Xls& xls, u16 size);
  long read(Xls& xls);
  long write(Xls& xls) const;
  size_t size() const { return 27 + 8 * refs_.size() + data_.size(); }

  u16 sharedFeatureType() const { return head_.isf; }
  // Type 3 also takes 4 bytes of feature data.
  void setSharedFeatureType(u16 type);
  // The ignored-error bits of a type-3 Feat; 0 for another type.
  unsigned ignoredError() const;
  void setIgnoredError(unsigned value);
  // True when one range holds the whole range given.
  bool contains(u16 rowFirst, u16 colFirst, u16 rowLast, u16 colLast) const;
  // Appends the range unless one holds it already (false).
  bool addRef(u16 rowFirst, u16 colFirst, u16 rowLast, u16 colLast);
  size_t rangeCount() const { return refs_.size(); }

private:
  FeatHead head_;
  u32 cbFeatData_ = 4;
  u16 reserved3_ = 0;
  std::vector<Ref8U> refs_;
  std::string data_ = std::string(4, '\0');
};

struct FeatRec {
  Feat feat;
  std::vector<ContinueFrt> continues;
};

class FeatBlock {
public:
  // Reads the FeatHdr whose header the caller has read, then the Feat records after it with
  // their continuations.
  long read(Xls& xls, u16 size);
  long write(Xls& xls) const;

  u16 sharedFeatureType() const { return hdr_.sharedFeatureType(); }
  void setSharedFeatureType(u16 type) { hdr_.setSharedFeatureType(type); }
  void setEnhancedProtection(int value) { hdr_.setEnhancedProtection(value); }
  const FeatHdr& header() const { return hdr_; }
  const std::vector<FeatRec>& feats() const { return feats_; }
  // Marks the error checks of iError as ignored over the range: false when a Feat of exactly
  // those checks holds it already. The range joins the last such Feat with room, else a new
  // Feat.
  bool addIgnoredError(u16 rowFirst, u16 colFirst, u16 rowLast, u16 colLast, unsigned iError);

private:
  FeatHdr hdr_;
  std::vector<FeatRec> feats_;
};

}  // namespace korvo
