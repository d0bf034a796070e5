// Reading and writing the sheet's print, view, link, protection and feature records at their
// places of the substream.
#include "biff/sheet/SheetImplT.h"

#include "biff/stream/RecordIo.h"

namespace korvo {

namespace {

// A new sheet's window: gridlines, headings and zeros shown, default header colour, outline
// symbols; not selected (the book selects its active sheet).
constexpr u16 kNewWindowFlags = 0x00B6;

}  // namespace

template <class C>
void SheetImplT<C>::resetSettings(bool forRead) {
  horzBreaks_ = HorizontalPageBreaks();
  vertBreaks_ = VerticalPageBreaks();
  pageSetup_ = PageSetup<C>(book_ ? pool() : nullptr);
  window2_ = Window2(kNewWindowFlags);
  pane_ = Pane();
  scl_ = Scl();
  selections_.clear();
  sheetExt_ = SheetExt();
  phonetic_ = PhoneticInfo();
  if (forRead) phonetic_.setAbsent();
  hlinks_.clear();
  protection_ = SheetProtection();
  featBlocks_.clear();
  feat11_.clear();
}

template <class C>
bool SheetImplT<C>::readSettingsRecord(Xls& xls, u16 id, u16 size) {
  const bool b5 = readContext_.biff5;
  if (PageSetup<C>::checkBegin(id)) {
    pageSetup_.read(xls, id, size, b5);
    return true;
  }
  if (SheetProtection::checkBegin(id)) {
    protection_.read(xls, id, size);
    return true;
  }
  switch (id) {
    case HorizontalPageBreaks::kId: horzBreaks_.read(xls, size); return true;
    case VerticalPageBreaks::kId: vertBreaks_.read(xls, size); return true;
    case Window2::kId: window2_.read(xls, size, b5); return true;
    case Pane::kId: pane_.read(xls, size); return true;
    case Scl::kId: scl_.read(xls, size); return true;
    case Selection::kId: {
      Selection selection;
      selection.read(xls, size);
      selections_.push_back(selection);
      return true;
    }
    case SheetExt::kId: sheetExt_.read(xls, size); return true;
    case PhoneticInfo::kId: phonetic_.read(xls, size); return true;
    case FeatHdr::kId: {
      FeatBlock block;
      block.read(xls, size);
      featBlocks_.push_back(std::move(block));
      return true;
    }
    case Feat11::kId: {
      Feat11 group;
      group.read(xls, size);
      feat11_.push_back(std::move(group));
      return true;
    }
    case HLink::kId: {
      HLink link;
      link.read(xls, size);
      hlinks_.push_back(link);
      return true;
    }
    // A tooltip belongs to the link before it; one without a link travels as read.
    case HLink::kTooltipId: {
      if (hlinks_.empty() || hlinks_.back().hasTooltip() || size < 10) return false;
      std::string body;
      recordio::readPiece(xls, size, body, "error reading HLinkTooltip");
      hlinks_.back().setTooltip(std::move(body));
      return true;
    }
    default: return false;
  }
}

template <class C>
void SheetImplT<C>::writeSettings(Xls& xls, u8 place) const {
  switch (place) {
    case PlacePageBreaks:
      horzBreaks_.write(xls);
      vertBreaks_.write(xls);
      break;
    case PlacePageSetup: pageSetup_.write(xls); break;
    case PlaceWindow2: window2_.write(xls); break;
    // A zoom of 100 is what a sheet without the record shows.
    case PlaceScl:
      if (scl_.zoom() != 100) scl_.write(xls);
      break;
    case PlacePane: pane_.write(xls); break;
    case PlaceSelection:
      for (const Selection& s : selections_) s.write(xls);
      break;
    case PlacePhonetic: phonetic_.write(xls); break;
    case PlaceHLink:
      for (const HLink& link : hlinks_) link.write(xls);
      break;
    case PlaceSheetExt: sheetExt_.write(xls); break;
    case PlaceProtection: protection_.write(xls); break;
    case PlaceFeat:
      for (const FeatBlock& block : featBlocks_) block.write(xls);
      break;
    case PlaceFeat11:
      for (const Feat11& group : feat11_) group.write(xls);
      break;
    default: break;
  }
}

template class SheetImplT<char>;
template class SheetImplT<wchar_t>;

}  // namespace korvo
