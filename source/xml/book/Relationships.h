// A relationships part (".rels"): the parts and external resources that one part, or the
// package, refers to, indexed by id and by type. New ids are "rId" + (highest number + 1).
#pragma once

#include <map>
#include <string>

#include "xml/book/XmlFile.h"
#include "xml/generated/OpcRelationships.h"

namespace korvo {

// Relationship types, by the path under their schema host.
namespace reltype {
extern const wchar_t* const officeDocument;
extern const wchar_t* const worksheet;
extern const wchar_t* const styles;
extern const wchar_t* const sharedStrings;
extern const wchar_t* const hyperlink;
extern const wchar_t* const drawing;
extern const wchar_t* const image;
extern const wchar_t* const chartUserShapes;
extern const wchar_t* const strictStyles;
extern const wchar_t* const strictSharedStrings;
extern const wchar_t* const strictWorksheet;
}  // namespace reltype

class Relationships : public XmlFile<relationships::c_Relationships> {
public:
  // No relationships; the next id is rId1.
  Relationships() = default;
  // The part parsed from bytes or a file (XmlFile's failures), indexed.
  Relationships(const char* data, size_t size);
  explicit Relationships(const std::wstring& path);
  // An independent copy of tree, indexes and highest id number; no type iteration is running.
  Relationships(const Relationships& other);
  Relationships& operator=(const Relationships&) = delete;

  // Rebuilds the indexes from the tree and raises the highest id number to the ids it holds.
  void fillMap();

  // The Target of id `id`, "" when absent.
  std::wstring target(const std::wstring& id) const;
  // Starts an iteration over the targets of `type` in document order: the first one, or "".
  std::wstring firstTargetByType(const std::wstring& type);
  // The next target of the running iteration, "" at its end. Any change ends the iteration.
  std::wstring nextTarget();
  // Number of relationships of exactly that type.
  int size(const std::wstring& type) const;
  // The Target of the i-th relationship of that type, "" when there is none.
  std::wstring target(int i, const std::wstring& type) const;
  // Sets that Target; false when there is no such relationship.
  bool setTarget(int i, const std::wstring& target, const std::wstring& type);
  // Number of relationships.
  size_t size() const;
  // The Target of the i-th relationship in document order, "" when out of range.
  std::wstring target(int i) const;
  bool setTarget(int i, const std::wstring& target);

  // Appends a relationship with a new id and returns the id; hyperlinks get TargetMode External.
  std::wstring addRelation(const std::wstring& type, const std::wstring& target);
  // The id of the first relationship (in id order) whose Target equals `target` exactly, of any
  // type; else addRelation.
  std::wstring addRelationIfNotExist(const std::wstring& type, const std::wstring& target);
  // Remove the first relationship with that Id / Target; nothing when there is none.
  void delRelation(const std::wstring& id);
  void delRelationByTarget(const std::wstring& target);

  int highestId() const { return highestId_; }

private:
  using TypeIndex = std::multimap<std::wstring, std::wstring>;
  std::map<std::wstring, std::wstring> ids_;
  TypeIndex types_;
  int highestId_ = 0;
  TypeIndex::const_iterator cursor_, cursorEnd_;
  bool iterating_ = false;
};

}  // namespace korvo
