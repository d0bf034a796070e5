// The .xlsx book that callers hold: it owns one implementation (transitional or strict) and
// forwards every operation to it; a failed load is tried once more in the other flavour.
#pragma once

#include "korvo/IBookT.h"

namespace korvo {

template <class C>
class XMLBookProxy : public IBookT<C> {
public:
  // Starts with a new transitional book; throws what its construction throws.
  XMLBookProxy();
  ~XMLBookProxy() override;
  XMLBookProxy(const XMLBookProxy&) = delete;
  XMLBookProxy& operator=(const XMLBookProxy&) = delete;

  // Replace the implementation by a new book of that flavour. The new book is built before the
  // old one is deleted; when building throws, the old one stays and the exception passes.
  void switchToNormalMode();
  void switchToStrictMode();
  // True while the implementation is transitional.
  bool isNormalMode() const;
  IBookT<C>* impl() const { return impl_; }

  // The four loads: when the input was read and its content failed (any message but "bad
  // allocation"), once more in the other flavour; that result is returned. When both fail, the
  // message is the second flavour's, unless that one met only a root of the first flavour
  // ("unexpected root element") and the first failed otherwise: then the package declares the
  // first flavour, whose message stays. Any failed load, whatever its cause, leaves a new book
  // of the flavour the book had before it (a strict book stays strict), with that message.
  // They never throw.
  bool load(const C* filename, const C* tempFile = 0) override;
  bool loadSheet(const C* filename, int sheetIndex, const C* tempFile = 0) override;
  bool loadPartially(const C* filename, int sheetIndex, int firstRow, int lastRow,
                     const C* tempFile = 0) override;
  bool loadRaw(const char* data, unsigned size, int sheetIndex = -1, int firstRow = -1,
               int lastRow = -1) override;

  bool save(const C* filename, bool useTempFile = false) override {
    return impl_->save(filename, useTempFile);
  }
  bool saveRaw(const char** data, unsigned* size) override { return impl_->saveRaw(data, size); }
  ISheetT<C>* addSheet(const C* name, ISheetT<C>* initSheet = 0) override {
    return impl_->addSheet(name, initSheet);
  }
  ISheetT<C>* insertSheet(int index, const C* name, ISheetT<C>* initSheet = 0) override {
    return impl_->insertSheet(index, name, initSheet);
  }
  ISheetT<C>* getSheet(int index) const override { return impl_->getSheet(index); }
  SheetType sheetType(int index) const override { return impl_->sheetType(index); }
  bool delSheet(int index) override { return impl_->delSheet(index); }
  int sheetCount() const override { return impl_->sheetCount(); }
  IFormatT<C>* addFormat(IFormatT<C>* initFormat = 0) override {
    return impl_->addFormat(initFormat);
  }
  IFontT<C>* addFont(IFontT<C>* initFont = 0) override { return impl_->addFont(initFont); }
  int addCustomNumFormat(const C* customNumFormat) override {
    return impl_->addCustomNumFormat(customNumFormat);
  }
  const C* customNumFormat(int fmt) override { return impl_->customNumFormat(fmt); }
  IFormatT<C>* format(int index) override { return impl_->format(index); }
  int formatSize() override { return impl_->formatSize(); }
  IFontT<C>* font(int index) override { return impl_->font(index); }
  int fontSize() override { return impl_->fontSize(); }
  double datePack(int year, int month, int day, int hour = 0, int min = 0, int sec = 0,
                  int msec = 0) override {
    return impl_->datePack(year, month, day, hour, min, sec, msec);
  }
  bool dateUnpack(double value, int* year, int* month, int* day, int* hour = 0, int* min = 0,
                  int* sec = 0, int* msec = 0) override {
    return impl_->dateUnpack(value, year, month, day, hour, min, sec, msec);
  }
  Color colorPack(int red, int green, int blue) override {
    return impl_->colorPack(red, green, blue);
  }
  void colorUnpack(Color color, int* red, int* green, int* blue) override {
    impl_->colorUnpack(color, red, green, blue);
  }
  int activeSheet() const override { return impl_->activeSheet(); }
  void setActiveSheet(int index) override { impl_->setActiveSheet(index); }
  int pictureSize() const override { return impl_->pictureSize(); }
  PictureType getPicture(int index, const char** data, unsigned* size) const override {
    return impl_->getPicture(index, data, size);
  }
  int addPicture(const C* filename) override { return impl_->addPicture(filename); }
  int addPicture2(const char* data, unsigned size) override {
    return impl_->addPicture2(data, size);
  }
  const C* defaultFont(int* fontSize) override { return impl_->defaultFont(fontSize); }
  void setDefaultFont(const C* fontName, int fontSize) override {
    impl_->setDefaultFont(fontName, fontSize);
  }
  bool refR1C1() const override { return impl_->refR1C1(); }
  void setRefR1C1(bool refR1C1 = true) override { impl_->setRefR1C1(refR1C1); }
  bool rgbMode() override { return impl_->rgbMode(); }
  void setRgbMode(bool rgbMode = true) override { impl_->setRgbMode(rgbMode); }
  int version() const override { return impl_->version(); }
  int biffVersion() const override { return impl_->biffVersion(); }
  bool isDate1904() const override { return impl_->isDate1904(); }
  void setDate1904(bool date1904 = true) override { impl_->setDate1904(date1904); }
  bool isTemplate() const override { return impl_->isTemplate(); }
  void setTemplate(bool tmpl = true) override { impl_->setTemplate(tmpl); }
  bool setLocale(const char* locale) override { return impl_->setLocale(locale); }
  const char* errorMessage() const override { return impl_->errorMessage(); }
  // Deletes the proxy and with it the implementation.
  void release() override { delete this; }

private:
  template <class Load>
  bool retry(Load&& attempt) noexcept;
  // Replaces the implementation by a new book of that flavour that keeps the failed one's
  // message; when memory runs out the failed book stays.
  void renew(bool normal) noexcept;
  template <class Tag>
  static IBookT<C>* newBook(const char* message);

  IBookT<C>* impl_ = nullptr;
};

}  // namespace korvo
