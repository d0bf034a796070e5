#include "xml/objects/Drawing.h"

namespace korvo {

template <class Tag>
int Drawing<Tag>::pictureSize() const {
  int count = 0;
  for (const auto& anchor : this->root.items()) {
    using Root = typename Dml<Tag>::c_wsDr;
    if (anchor->childIndex() == Root::k_twoCellAnchor) {
      if (static_cast<const typename Dml<Tag>::c_CT_TwoCellAnchor&>(*anchor).isset_pic()) ++count;
    } else if (anchor->childIndex() == Root::k_oneCellAnchor) {
      if (static_cast<const typename Dml<Tag>::c_CT_OneCellAnchor&>(*anchor).isset_pic()) ++count;
    }
  }
  return count;
}

template class Drawing<excelNormal_tag>;
template class Drawing<excelStrict_tag>;

}  // namespace korvo
