// A table part (list object), read-only: its name, range and header and totals row counts.
#pragma once

#include <string>

#include "xml/book/XmlFile.h"
#include "xml/generated/Flavours.h"

namespace korvo {

template <class Tag>
class Table : public XmlFile<typename Sml<Tag>::c_table> {
public:
  Table() = default;
  // The part parsed from bytes or a file (XmlFile's failures).
  Table(const char* data, size_t size) : XmlFile<typename Sml<Tag>::c_table>(data, size) {}
  explicit Table(const std::wstring& path) : XmlFile<typename Sml<Tag>::c_table>(path) {}

  // The table's name; a table written without one goes by its displayName, which every table
  // has and formulas use.
  std::wstring name() const {
    return this->root.isset_name() ? this->root.get_name() : this->root.get_displayName();
  }
  std::wstring ref() const { return this->root.get_ref(); }
  // 1 when absent.
  int headerRowCount() const {
    return this->root.isset_headerRowCount() ? int(this->root.get_headerRowCount()) : 1;
  }
  // 0 when absent.
  int totalsRowCount() const {
    return this->root.isset_totalsRowCount() ? int(this->root.get_totalsRowCount()) : 0;
  }
};

}  // namespace korvo
