// The protection and ignored-error operations of the .xls sheet, over its protection records
// and its shared-feature blocks.
#include <algorithm>

#include "core/Guard.h"
#include "core/SheetSettingLimits.h"
#include "biff/sheet/SheetImplT.h"

namespace korvo {

template <class C>
bool SheetImplT<C>::protect() const {
  return guarded(message(), false, [&] { return protection_.protect(); });
}

// The allowed actions of a protected sheet live in one enhanced-protection block, which a
// later call replaces and unprotecting removes; a negative value leaves the block there is.
template <class C>
void SheetImplT<C>::setProtect(bool protect, const C* password, EnhancedProtection enhancedProtection) {
  guardedVoid(message(), [&] {
    const int prot = int(enhancedProtection);
    protection_.setProtect(protect, password);
    protection_.setObjProtect(prot >= 0 ? (prot & 0x0001) == 0 : protect);
    protection_.setScenarioProtect(prot >= 0 ? (prot & 0x0002) == 0 : protect);
    const auto isProtection = [](const FeatBlock& b) { return b.sharedFeatureType() == FeatHdr::ISFPROTECTION; };
    auto first = std::find_if(featBlocks_.begin(), featBlocks_.end(), isProtection);
    if (!protect || prot >= 0) {
      const size_t at = size_t(first - featBlocks_.begin());
      featBlocks_.erase(std::remove_if(featBlocks_.begin(), featBlocks_.end(), isProtection), featBlocks_.end());
      if (protect) {
        FeatBlock block;
        block.setEnhancedProtection(prot);
        featBlocks_.insert(featBlocks_.begin() + long(std::min(at, featBlocks_.size())), std::move(block));
      }
    }
  });
}

template <class C>
bool SheetImplT<C>::addIgnoredError(int rowFirst, int colFirst, int rowLast, int colLast, IgnoredError iError) {
  return guarded(message(), false, [&] {
    checkRanges(rowFirst, colFirst);
    checkRanges(rowLast, colLast);
    const int value = int(iError);
    checkIgnoredErrors(value);
    // Stored the other way round, the range would hold no cell, and the same range given again
    // would not be found.
    orderEnds(rowFirst, rowLast);
    orderEnds(colFirst, colLast);
    for (FeatBlock& block : featBlocks_) {
      if (block.sharedFeatureType() != FeatHdr::ISFFEC2) continue;
      if (!block.addIgnoredError(u16(rowFirst), u16(colFirst), u16(rowLast), u16(colLast), unsigned(value)))
        throw kverror("ignored error already exists");
      return true;
    }
    FeatBlock block;
    block.setSharedFeatureType(FeatHdr::ISFFEC2);
    block.addIgnoredError(u16(rowFirst), u16(colFirst), u16(rowLast), u16(colLast), unsigned(value));
    featBlocks_.push_back(std::move(block));
    return true;
  });
}

template class SheetImplT<char>;
template class SheetImplT<wchar_t>;

}  // namespace korvo
