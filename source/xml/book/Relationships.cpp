/*
 * Keeps relationship elements in an XML tree with two indexes derived from it, one from id to
 * target and one from type to targets. Changing a target or removing a relationship edits the tree
 * first and then rebuilds both indexes through fillMap, while addRelation extends tree and indexes
 * side by side. Lookups by id and iterations by type read the indexes; lookups by position walk
 * the tree. The highest id number met so far is kept beside them and decides the next id.
 */
#include "xml/book/Relationships.h"

#include "xml/core/Namespaces.h"

namespace korvo {

using relationships::c_CT_Relationship;

namespace reltype {
// The leading L"" makes the whole joined literal wide, even where the pieces after it carry no
// prefix.
#define KV_T L"" KORVO_NS_RELATIONSHIPS_TRANSITIONAL "/"
#define KV_S L"" KORVO_NS_RELATIONSHIPS_STRICT "/"
const wchar_t* const officeDocument = KV_T L"officeDocument";
const wchar_t* const worksheet = KV_T L"worksheet";
const wchar_t* const styles = KV_T L"styles";
const wchar_t* const sharedStrings = KV_T L"sharedStrings";
const wchar_t* const hyperlink = KV_T L"hyperlink";
const wchar_t* const drawing = KV_T L"drawing";
const wchar_t* const image = KV_T L"image";
const wchar_t* const chartUserShapes = KV_T L"chartUserShapes";
const wchar_t* const strictStyles = KV_S L"styles";
const wchar_t* const strictSharedStrings = KV_S L"sharedStrings";
const wchar_t* const strictWorksheet = KV_S L"worksheet";
#undef KV_T
#undef KV_S
}  // namespace reltype

Relationships::Relationships(const char* data, size_t size)
    : XmlFile<relationships::c_Relationships>(data, size) {
  fillMap();
}

Relationships::Relationships(const std::wstring& path)
    : XmlFile<relationships::c_Relationships>(path) {
  fillMap();
}

// The cursors are left out because they point into the other object's multimap; iterating_ keeps
// its default of false, so nextTarget does not read them.
Relationships::Relationships(const Relationships& other)
    : XmlFile<relationships::c_Relationships>(other),
      ids_(other.ids_),
      types_(other.types_),
      highestId_(other.highestId_) {}

void Relationships::fillMap() {
  // Clearing types_ invalidates both cursors, so the flag must drop for nextTarget to stay off
  // them.
  iterating_ = false;
  ids_.clear();
  types_.clear();
  for (size_t i = 0; i < root.size_Relationship(); ++i) {
    const c_CT_Relationship& r = root.get_Relationship(i);
    // When an id occurs twice the later target wins here, while types_ keeps an entry for both.
    ids_[r.get_Id()] = r.get_Target();
    types_.emplace(r.get_Type(), r.get_Target());
    const std::wstring& id = r.get_Id();
    if (id.size() >= 4) {
      // The tail of "rId12" counts as 12 whatever the prefix; a tail that is no number, or
      // one beyond int, does not count.
      const std::wstring tail = id.substr(3);
      size_t p = 0;
      while (p < tail.size() && (tail[p] == L' ' || tail[p] == L'\t')) ++p;
      // Leading blanks and one sign are accepted: for the tail " +7", p is 1, q is 2 and n becomes
      // 7.
      size_t q = p;
      if (q < tail.size() && (tail[q] == L'+' || tail[q] == L'-')) ++q;
      size_t digits = q;
      long long n = 0;
      while (digits < tail.size() && tail[digits] >= L'0' && tail[digits] <= L'9' &&
             digits - q < 10) {
        n = n * 10 + (tail[digits] - L'0');
        ++digits;
      }
      if (digits > q && n <= 0x7FFFFFFF) {
        if (tail[p] == L'-') n = -n;
        // The number is only ever raised, even after a removal: once rId3 has been added and
        // deleted, the next id is still rId4. A negative tail has no effect, since the count
        // starts at 0.
        if (n > highestId_) highestId_ = int(n);
      }
    }
  }
}

std::wstring Relationships::target(const std::wstring& id) const {
  auto it = ids_.find(id);
  return it == ids_.end() ? std::wstring() : it->second;
}

std::wstring Relationships::firstTargetByType(const std::wstring& type) {
  auto range = types_.equal_range(type);
  cursor_ = range.first;
  cursorEnd_ = range.second;
  iterating_ = true;
  return nextTarget();
}

std::wstring Relationships::nextTarget() {
  // The flag is tested first because the cursors mean nothing until firstTargetByType has set
  // them.
  if (!iterating_ || cursor_ == cursorEnd_) return std::wstring();
  return (cursor_++)->second;
}

int Relationships::size(const std::wstring& type) const { return int(types_.count(type)); }

std::wstring Relationships::target(int i, const std::wstring& type) const {
  if (i < 0) return std::wstring();
  int k = 0;
  for (size_t j = 0; j < root.size_Relationship(); ++j) {
    const c_CT_Relationship& r = root.get_Relationship(j);
    // k advances only on a matching type: with types A, B, A and i = 1, the third relationship is
    // the answer.
    if (r.get_Type() == type && k++ == i) return r.get_Target();
  }
  return std::wstring();
}

bool Relationships::setTarget(int i, const std::wstring& target, const std::wstring& type) {
  if (i < 0) return false;
  int k = 0;
  for (size_t j = 0; j < root.size_Relationship(); ++j) {
    c_CT_Relationship& r = root.get_Relationship(j);
    if (r.get_Type() == type && k++ == i) {
      r.set_Target(target);
      // Both indexes hold their own copy of the target, so they would go on giving the old one
      // without a rebuild.
      fillMap();
      return true;
    }
  }
  return false;
}

size_t Relationships::size() const { return root.size_Relationship(); }

std::wstring Relationships::target(int i) const {
  if (i < 0 || size_t(i) >= root.size_Relationship()) return std::wstring();
  return root.get_Relationship(size_t(i)).get_Target();
}

bool Relationships::setTarget(int i, const std::wstring& target) {
  if (i < 0 || size_t(i) >= root.size_Relationship()) return false;
  root.get_Relationship(size_t(i)).set_Target(target);
  fillMap();
  return true;
}

std::wstring Relationships::addRelation(const std::wstring& type, const std::wstring& target) {
  // Checked before the tree is touched, so a failure leaves everything as it was; adding 1 to the
  // top int value would overflow.
  if (highestId_ == 0x7FFFFFFF) throw kverror("relationship ids are exhausted");
  const std::wstring id = L"rId" + std::to_wstring(highestId_ + 1);
  c_CT_Relationship& r = root.append_Relationship();
  r.set_Id(id);
  r.set_Type(type);
  r.set_Target(target);
  if (type == reltype::hyperlink) r.setenum_TargetMode(relationships::ST_TargetMode_External);
  ++highestId_;
  iterating_ = false;
  ids_[id] = target;
  // Equal keys of a multimap keep insertion order, which is document order here.
  types_.emplace(type, target);
  return id;
}

std::wstring Relationships::addRelationIfNotExist(const std::wstring& type,
                                                  const std::wstring& target) {
  // Ids are ordered as text, so "rId10" is met before "rId2" when both have this target.
  for (const auto& entry : ids_)
    if (entry.second == target) return entry.first;
  return addRelation(type, target);
}

namespace {

// Removes the first relationship whose `field` equals `value`; false when none does.
bool deleteFirst(relationships::c_CT_Relationships& root,
                 const std::wstring& (c_CT_Relationship::*field)() const,
                 const std::wstring& value) {
  for (size_t j = 0; j < root.size_Relationship(); ++j) {
    if ((root.get_Relationship(j).*field)() == value) {
      // Returning at once matters, as the deletion shifts the positions of the elements behind it.
      root.delete_Relationship(j);
      return true;
    }
  }
  return false;
}

}  // namespace

void Relationships::delRelation(const std::wstring& id) {
  // A rebuild, not an erase by key, keeps the index right when another relationship with the same
  // id remains.
  if (deleteFirst(root, &c_CT_Relationship::get_Id, id)) fillMap();
}

void Relationships::delRelationByTarget(const std::wstring& target) {
  if (deleteFirst(root, &c_CT_Relationship::get_Target, target)) fillMap();
}

}  // namespace korvo
