// The .xlsx book's part map (package paths to part objects, relationship paths, new part
// names) and its pictures.
#include "xml/book/XMLBookImplT.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "core/FileUtil.h"
#include "core/Guard.h"
#include "core/PictureHeader.h"
#include "core/TextConv.h"
#include "xml/book/BinaryFile.h"
#include "xml/book/TargetPath.h"
#include "xml/book/XMLBookParts.h"

namespace korvo {

// ---------------------------------------------------------------- part map

template <class C, class Tag>
void XMLBookImplT<C, Tag>::addFile(XFile* file, const std::wstring& path) {
  // The reverse cache is dropped before the map changes, so the getFileName(old) below walks the
  // map as it then stands.
  fileNames_.clear();
  auto it = parts_.find(path);
  if (it != parts_.end()) {
    // A replaced object is freed, unless it is the book or still registered elsewhere.
    XFile* old = it->second;
    // The slot is overwritten first: getFileName(old) then finds a path only if another entry
    // still holds the old object, and an empty result means nothing else in the map refers to it.
    it->second = file;
    if (old && old != this && old != file && getFileName(old).empty()) {
      // The book's own pointers to the part must go before the delete, or they would dangle.
      forget(old);
      delete old;
    }
    return;
  }
  // If this throws, the part is not in the map; callers therefore keep it in a unique_ptr and
  // release it only after addFile returns.
  parts_.emplace(path, file);
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::forget(const XFile* part) {
  if (part == contentTypes_) contentTypes_ = nullptr;
  if (part == workbookRels_) workbookRels_ = nullptr;
  // Both sides are compared as plain addresses, which needs no conversion between the two pointer
  // types.
  if (static_cast<const void*>(part) == static_cast<const void*>(styles_)) styles_ = nullptr;
  if (part == sharedStrings_) sharedStrings_ = nullptr;
}

// Expects a non-null part: null would match whichever of these pointers is not set.
template <class C, class Tag>
bool XMLBookImplT<C, Tag>::isCorePart(const XFile* part) const {
  return part == this || part == contentTypes_ || part == workbookRels_ ||
         static_cast<const void*>(part) == static_cast<const void*>(styles_) ||
         part == sharedStrings_;
}

// Takes the first free number from 1 up, so gaps are filled: with numbers 1 and 3 in use, the part
// gets 2. The chosen path is returned because the caller cannot know it beforehand.
template <class C, class Tag>
std::wstring XMLBookImplT<C, Tag>::addFile(XFile* file, const std::wstring& prefix,
                                           const std::wstring& ext) {
  for (unsigned long n = 1;; ++n) {
    std::wstring candidate = prefix + std::to_wstring(n) + L"." + ext;
    if (parts_.find(candidate) == parts_.end()) {
      fileNames_.clear();
      parts_.emplace(candidate, file);
      return candidate;
    }
  }
}

template <class C, class Tag>
std::wstring XMLBookImplT<C, Tag>::getFileName(const XFile* file) const {
  // Reading every picture of a sheet asks for the same few parts once per picture, and a walk
  // of a map that holds every image would make that the square of their number.
  auto known = fileNames_.find(file);
  // A cached path counts only if the map still holds this very object under it; otherwise the
  // entry is dropped and the walk below decides.
  if (known != fileNames_.end()) {
    auto it = parts_.find(known->second);
    if (it != parts_.end() && it->second == file) return it->first;
    fileNames_.erase(known);
  }
  for (const auto& entry : parts_)
    if (entry.second == file) {
      fileNames_.emplace(file, entry.first);
      return entry.first;
    }
  // An empty string means the part is not registered; addFile, getRelationships and
  // makeRelationships test for it.
  return std::wstring();
}

template <class C, class Tag>
Relationships* XMLBookImplT<C, Tag>::getRelationships(const XFile* file) const {
  const std::wstring path = getFileName(file);
  if (path.empty()) return nullptr;
  return getXml<Relationships>(relationPath(path, false));
}

// Returns the existing relationships or registers an empty set beside the part. The result is null
// only for a part that has no path in the map, since the path of the .rels is derived from it.
template <class C, class Tag>
Relationships* XMLBookImplT<C, Tag>::makeRelationships(const XFile* file) {
  if (Relationships* rels = getRelationships(file)) return rels;
  const std::wstring path = getFileName(file);
  if (path.empty()) return nullptr;
  std::unique_ptr<Relationships> rels(new Relationships);
  addFile(rels.get(), relationPath(path, false));
  return rels.release();
}

template <class C, class Tag>
std::wstring XMLBookImplT<C, Tag>::makeFullPath(const std::wstring& target) const {
  // The result is the bare folder with its slash, not an empty string, so testing it for emptiness
  // does not reveal a missing target. sheetPath gets here when workbookRels_ is null.
  if (target.empty()) return folder_ + L"/";
  // Targets of the workbook's relationships are relative to the workbook's folder.
  return resolveTarget(folder_ + L"/", target);
}

// Raises next past the number at the end of the name, and never lowers it. For
// "worksheets/sheet12.xml" the last four characters are cut, the digits read 12, and a next of 12
// or less becomes 13.
template <class C, class Tag>
void XMLBookImplT<C, Tag>::calcNumSuffix(const std::wstring& name, int& next) {
  // Also keeps the unsigned subtraction below from wrapping.
  if (name.size() < 5) return;
  const std::wstring stem = name.substr(0, name.size() - 4);
  size_t start = stem.size();
  while (start > 0 && stem[start - 1] >= L'0' && stem[start - 1] <= L'9') --start;
  if (start == stem.size()) return;
  long long n = 0;
  for (size_t i = start; i < stem.size(); ++i) {
    n = n * 10 + (stem[i] - L'0');
    // The largest number accepted is 2147483646, whose successor still fits an int. Testing after
    // each digit also stops a long run of digits from overflowing n.
    if (n > 0x7FFFFFFE) return;  // does not read as an int that can be raised past
  }
  if (n >= next) next = int(n) + 1;
}

template <class C, class Tag>
std::wstring XMLBookImplT<C, Tag>::sheetPath(size_t index) const {
  const auto& sheets = this->root.get_sheets();
  if (index >= sheets.size_sheet()) throw kverror("index is out of range");
  const std::wstring target =
      workbookRels_ ? workbookRels_->target(sheets.get_sheet(index).get_id()) : std::wstring();
  return makeFullPath(target);
}

template <class C, class Tag>
std::wstring XMLBookImplT<C, Tag>::relationPath(const std::wstring& partPath,
                                                bool mustExist) const {
  std::wstring folder, file;
  FileUtil::pathSplit(partPath, folder, file);
  // A folder of "/xl" and a file of "workbook.xml" give "/xl/_rels/workbook.xml.rels".
  const std::wstring rels = folder + L"/_rels/" + file + L".rels";
  if (!mustExist) return rels;
  auto it = parts_.find(rels);
  return it == parts_.end() ? std::wstring() : it->first;
}

// Starts one past the highest worksheet number, so gaps stay unused: sheet1 and sheet3 lead to
// sheet4. Nothing is registered here, so a second call before the path is taken returns the same
// one.
template <class C, class Tag>
std::wstring XMLBookImplT<C, Tag>::makeSheetPath() const {
  int next = 1;
  if (workbookRels_) {
    const auto& rels = workbookRels_->root;
    for (size_t i = 0; i < rels.size_Relationship(); ++i)
      if (rels.get_Relationship(i).get_Type() == reltype::worksheet)
        calcNumSuffix(rels.get_Relationship(i).get_Target(), next);
  }
  // Worksheets of a strict package carry the strict type and are not counted above; the
  // name must still be one that no part of the book has.
  for (;; ++next) {
    std::wstring candidate = L"/xl/worksheets/sheet" + std::to_wstring(next) + L".xml";
    if (parts_.find(candidate) == parts_.end()) return candidate;
  }
}

template <class C, class Tag>
SharedStrings<Tag>* XMLBookImplT<C, Tag>::sharedStrings() {
  // The part is made on first use. After forget() has cleared the pointer, the next call makes a
  // new one.
  if (sharedStrings_) return sharedStrings_;
  sharedStrings_ = addWorkbookPart(std::make_unique<SharedStrings<Tag>>(), kSharedStringsPath,
                                   ctype::sharedStrings, reltype::sharedStrings,
                                   L"sharedStrings.xml");
  return sharedStrings_;
}

template <class C, class Tag>
std::wstring XMLBookImplT<C, Tag>::addPart(std::unique_ptr<XFile> part, const std::wstring& prefix,
                                           const std::wstring& ext, const std::wstring& contentType) {
  // Checked before the part is registered, so a failure here leaves the map unchanged and the
  // unique_ptr frees the part.
  if (!contentTypes_) throw kverror("workbook is not loaded");
  const std::wstring path = addFile(part.get(), prefix, ext);
  part.release();
  contentTypes_->addOverride(path, contentType);
  return path;
}

// ---------------------------------------------------------------- pictures

template <class C, class Tag>
int XMLBookImplT<C, Tag>::picIndex(const std::wstring& path) const {
  // The index is extended lazily with the pictures added since the last call. A list shorter than
  // the indexed count means entries were removed and positions may have shifted, so it is rebuilt
  // from the start.
  if (picsIndexed_ > pictures_.size()) {
    picByPath_.clear();
    picsIndexed_ = 0;
  }
  for (; picsIndexed_ < pictures_.size(); ++picsIndexed_)
    picByPath_.emplace(pictures_[picsIndexed_].imagePath(), picsIndexed_);
  auto it = picByPath_.find(path);
  return it == picByPath_.end() ? -1 : int(it->second);
}

template <class C, class Tag>
int XMLBookImplT<C, Tag>::pictureSize() const {
  message_ = kOk;
  return int(pictures_.size());
}

template <class C, class Tag>
PictureType XMLBookImplT<C, Tag>::getPicture(int index, const char** data,
                                             unsigned* size) const {
  return guarded(message_, PICTURETYPE_ERROR, [&] {
    if (index < 0 || size_t(index) >= pictures_.size()) throw kverror("index is out of range");
    const PicInfo& pic = pictures_[size_t(index)];
    // A caller that passes null for either pointer gets just the type.
    if (data && size) pic.data(data, size);
    return PictureType(pic.type());
  });
}

template <class C, class Tag>
int XMLBookImplT<C, Tag>::addPicture(const C* filename) {
  std::vector<char> bytes;
  const bool read = guarded(message_, false, [&] {
    std::ifstream in(toUtf8(wide(filename)), std::ios::binary);
    if (!in) throw kverror("can't open file");
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) throw kverror("can't open file");
    // addPicture2 takes the size as unsigned, and the cast below would cut a larger one short.
    if (bytes.size() > 0xFFFFFFFFu) throw kverror("picture file is too large");
    return true;
  });
  if (!read) return -1;
  // An empty file arrives with size 0 and ends there as "unknown picture format".
  return addPicture2(bytes.data(), unsigned(bytes.size()));
}

template <class C, class Tag>
int XMLBookImplT<C, Tag>::addPicture2(const char* data, unsigned size) {
  return guarded(message_, -1, [&] {
    if (!data && size) throw kverror("data is null");
    // The kinds an .xlsx package holds as image parts; a TIFF is not among them.
    const wchar_t* ext = nullptr;
    const wchar_t* type = nullptr;
    // Fewer than 5 bytes are never handed to pictureKind; they take the default branch.
    switch (size >= 5 ? pictureKind(data, size) : PICTURETYPE_ERROR) {
      case PICTURETYPE_PNG: ext = L"png", type = L"image/png"; break;
      case PICTURETYPE_JPEG: ext = L"jpg", type = L"image/jpeg"; break;
      case PICTURETYPE_GIF: ext = L"gif", type = L"image/gif"; break;
      case PICTURETYPE_WMF: ext = L"wmf", type = L"image/x-wmf"; break;
      case PICTURETYPE_DIB: ext = L"bmp", type = L"image/bmp"; break;
      case PICTURETYPE_EMF: ext = L"emf", type = L"image/x-emf"; break;
      default: break;
    }
    if (!type) throw kverror("unknown picture format");
    if (!contentTypes_) throw kverror("workbook is not loaded");
    // The entry is made before anything is registered, so a damaged header changes nothing.
    auto part = std::make_unique<BinaryFile>(data, size);
    std::wstring path;
    // The extension is part of the name tested, so image1.png and image1.jpg can both exist.
    for (unsigned long n = 1;; ++n) {
      path = L"/xl/media/image" + std::to_wstring(n) + L"." + ext;
      if (parts_.find(path) == parts_.end()) break;
    }
    PicInfo pic(part->data(), ext, path);
    // Room is made while a failure can still leave the map untouched; the push_back after
    // registration then needs no reallocation, and the part and its list entry appear together.
    pictures_.reserve(pictures_.size() + 1);
    contentTypes_->addDefault(ext, type);
    addFile(part.get(), path);
    part.release();
    pictures_.push_back(std::move(pic));
    return int(pictures_.size() - 1);
  });
}

// The member templates are defined in this .cpp, so other units can link only to the combinations
// named here; a new character type or tag needs its own line.
template class XMLBookImplT<char, excelNormal_tag>;
template class XMLBookImplT<wchar_t, excelNormal_tag>;
template class XMLBookImplT<char, excelStrict_tag>;
template class XMLBookImplT<wchar_t, excelStrict_tag>;

}  // namespace korvo
