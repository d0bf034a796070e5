// Saving an .xlsx package: every part of the map into a new file beside the target, which then
// replaces the target; or into a block of memory.
#include "xml/book/XMLBookImplT.h"

#include <vector>

#include "core/Guard.h"
#include "core/SafeSave.h"
#include "core/StrUtil.h"
#include "core/TextConv.h"
#include "xml/book/XMLBookParts.h"
#include "xml/book/ZipWriter.h"
#include "xml/sheet/XMLSheetImplT.h"

namespace korvo {

// ---------------------------------------------------------------- saving

template <class C, class Tag>
void XMLBookImplT<C, Tag>::removeCalcChains() {
  if (contentTypes_) contentTypes_->delOverride(kCalcChainPath);
  if (workbookRels_) workbookRels_->delRelationByTarget(L"calcChain.xml");
  auto it = parts_.find(kCalcChainPath);
  if (it != parts_.end()) {
    if (it->second != this) delete it->second;
    parts_.erase(it);
  }
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::addFullCalcOnLoad() {
  if (!this->root.isset_calcPr()) this->root.get_calcPr().set_calcId(125725);
  this->root.get_calcPr().set_fullCalcOnLoad(true);
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::prepareSave() {
  if (!contentTypes_ || getFileName(this).empty())
    throw kverror("workbook is not loaded");
  removeCalcChains();
  addFullCalcOnLoad();
  for (int i = 0; i < sheetCount(); ++i)
    if (XMLSheetImplT<C, Tag>* sheet = sheetAt(i)) sheet->keepFilterName();
  // Markup from outside the schema (extLst, foreign attributes and elements, alternate content)
  // is written back as read, all of it: mc:Ignorable stays together with what it excuses.
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::writeParts(ZipWriter& zip, const std::string& stagingFile) {
  for (const auto& entry : parts_) {
    if (!entry.second) continue;
    if (stagingFile.empty()) {
      std::string text;
      inPart(entry.first, [&] { entry.second->save(text); });
      zip.add(entry.first, text.data(), text.size());
    } else {
      // Emptied first: a part without bytes writes no file and must give an empty entry.
      { std::ofstream truncate(stagingFile, std::ios::binary | std::ios::trunc); }
      std::string target = stagingFile;
      inPart(entry.first, [&] { entry.second->save(target); });
      zip.add(entry.first, toWide(stagingFile));
    }
  }
}

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::save(const C* filename, bool useTempFile) {
  return guarded(message_, false, [&] {
    const std::wstring path = wide(filename);
    if (path.empty()) throw kverror("file name is empty");
    prepareSave();
    if (path.size() >= 6) {
      static const struct { const wchar_t* ext; const wchar_t* type; } kMain[] = {
          {L".xlsx", ctype::sheetMain},
          {L".xltx", ctype::templateMain},
          {L".xlsm", ctype::macroMain},
          {L".xltm", ctype::macroTemplateMain}};
      const std::wstring ext = path.substr(path.size() - 5);
      for (const auto& m : kMain)
        if (sicmp2(ext, m.ext) == 0) contentTypes_->addOverride(kWorkbookPath, m.type);
    }
    // The package goes into a new file beside the target and replaces it only when complete,
    // so a failed save leaves the existing file as it was.
    const std::string target = saveTarget(toUtf8(path));
    SiblingFile output(target, "can't create file in the output folder");
    {
      ZipWriter zip(toWide(output.path()), true);
      if (useTempFile) {
        SiblingFile staging(target, "can't create file in the output folder");
        writeParts(zip, staging.path());
      } else {
        writeParts(zip, std::string());
      }
      zip.close();
    }
    output.renameOver(target, "can't replace the output file");
    return true;
  });
}

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::saveRaw(const char** data, unsigned* size) {
  return guarded(message_, false, [&] {
    if (!data || !size) throw kverror("data is null");
    prepareSave();
    ZipWriter zip;
    writeParts(zip, std::string());
    std::free(raw_);
    raw_ = nullptr;
    zip.close();
    const char* block = nullptr;
    unsigned length = 0;
    zip.getRaw(&block, &length);
    raw_ = const_cast<char*>(block);
    *data = block;
    *size = length;
    return true;
  });
}

template class XMLBookImplT<char, excelNormal_tag>;
template class XMLBookImplT<wchar_t, excelNormal_tag>;
template class XMLBookImplT<char, excelStrict_tag>;
template class XMLBookImplT<wchar_t, excelStrict_tag>;

}  // namespace korvo
