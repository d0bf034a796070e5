// Sets the RGB-mode flag of a book (or of the book behind a format or font) for the length of a
// copy between books and gives the old value back after it, also when the copy throws.
#pragma once

namespace korvo {

template <class Owner>
class RgbModeScope {
public:
  // A null owner is left alone.
  RgbModeScope(Owner* owner, bool rgbMode) : owner_(owner) {
    if (owner_) {
      saved_ = owner_->rgbMode();
      owner_->setRgbMode(rgbMode);
    }
  }
  ~RgbModeScope() {
    if (owner_) owner_->setRgbMode(saved_);
  }
  RgbModeScope(const RgbModeScope&) = delete;
  RgbModeScope& operator=(const RgbModeScope&) = delete;

private:
  Owner* owner_;
  bool saved_ = false;
};

}  // namespace korvo
