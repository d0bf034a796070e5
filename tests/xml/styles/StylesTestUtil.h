// Shared pieces of the styles tests: the typed-test list over both flavours (and both character
// types where text matters), the namespace of each flavour, parts built from short XML bodies, and
// validation of written parts against the schemas with xmllint.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "TestUtil.h"
#include "xml/styles/Styles.h"
#include "xml/styles/XMLFontImplT.h"
#include "xml/styles/XMLFormatImplT.h"

namespace korvo_styles_test {

using korvo::excelNormal_tag;
using korvo::excelStrict_tag;

// The character type and the flavour of one typed-test instance.
template <class C, class Tag>
struct Kind {
  using Char = C;
  using Flavour = Tag;
  using Styles = korvo::Styles<C, Tag>;
  static constexpr bool strict = std::is_same_v<Tag, excelStrict_tag>;
  // Namespace of the SpreadsheetML main schema of the flavour.
  static const char* ns() {
    return strict ? "http://purl.oclc.org/ooxml/spreadsheetml/main"
                  : "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  }
  // Names of the left and right border sides of the flavour.
  static const char* left() { return strict ? "start" : "left"; }
  static const char* right() { return strict ? "end" : "right"; }
  // Folder of the flavour's schemas.
  static const char* schemaFolder() { return strict ? "strict" : "transitional"; }
};

using Flavours = ::testing::Types<Kind<char, excelNormal_tag>, Kind<wchar_t, excelStrict_tag>>;
using AllKinds = ::testing::Types<Kind<char, excelNormal_tag>, Kind<wchar_t, excelNormal_tag>,
                                  Kind<char, excelStrict_tag>, Kind<wchar_t, excelStrict_tag>>;

// Text of the caller's character type from ASCII.
template <class C>
std::basic_string<C> text(const char* ascii) {
  std::string narrow(ascii);
  return std::basic_string<C>(narrow.begin(), narrow.end());
}

template <class C>
std::string narrow(const C* value) {
  if (!value) return "<null>";
  std::basic_string<C> s(value);
  std::string out;
  for (C c : s) out += static_cast<char>(c);
  return out;
}

// A styles part of the kind parsed from a styleSheet element whose children are `body`.
template <class K>
std::unique_ptr<typename K::Styles> parse(const std::string& body, const std::string& rootAttributes = "") {
  std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<styleSheet xmlns=\"") +
                    K::ns() + "\"" + rootAttributes + ">" + body + "</styleSheet>";
  return std::make_unique<typename K::Styles>(xml.data(), static_cast<unsigned long>(xml.size()), true);
}

template <class S>
std::string saved(S& styles) {
  std::string out;
  styles.save(out);
  return out;
}

// Empty when the part validates against the flavour's sml.xsd, else xmllint's complaint; sets
// `skipped`, and marks the test skipped, when xmllint or the schemas are missing.
template <class K>
std::string validate(const std::string& xml, const std::string& name, bool& skipped) {
  using namespace korvo_test;
  static const bool tool = haveProgram("xmllint");
  std::filesystem::path dir = schemasDir();
  skipped = !haveOrSkip(tool && !dir.empty(), "xmllint or the schemas are missing: styles not validated");
  if (skipped) return std::string();
  std::filesystem::path folder = scratchDir(std::string("styles_validate_") + name);
  std::filesystem::path file = folder / "styles.xml";
  writeFile(file, xml);
  std::string schema = (dir / K::schemaFolder() / "sml.xsd").string();
  CommandResult r = runCommand("xmllint --noout --nonet --schema " + shellQuote(schema) + " " +
                               shellQuote(file.string()) + " 2>&1");
  return r.status == 0 ? std::string() : r.output;
}

// Name of the running test, usable in file names.
inline std::string testName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

}  // namespace korvo_styles_test
