// The streaming reader: expat with namespace processing drives a stack of sinks, one per open
// element. Modelled elements are bound into their generated classes through their TypeInfo,
// everything else is kept in place as compact kept content. DTDs and entities are refused.
//
// A hook replaces the generic binding of the content of one element type: the worksheet's
// sheetData, for instance, can take its `row` and `c` events itself, so that cells never become
// a general element tree.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xml/core/Element.h"
#include "xml/core/Schema.h"
#include "xml/core/Status.h"

struct XML_ParserStruct;

namespace korvo {
namespace xml {

class Reader;
class Writer;

// Name of an element or attribute as expat reports it.
struct QName {
  std::string_view uri;     // empty for no namespace
  std::string_view local;
  std::string_view prefix;  // empty for the default namespace or none
};

// Splits expat's "uri\x01local\x01prefix" form.
QName splitName(const char* name);

// Receives the content of one open element.
class Sink {
public:
  virtual ~Sink() = default;
  // A child element starts; `attributes` is expat's null-terminated name/value array. Returns the
  // sink for the child's content, or null after calling Reader::fail.
  virtual Sink* startChild(Reader& reader, const QName& name, const char** attributes) = 0;
  // Character data (UTF-8, possibly in several pieces). The default refuses non-space text.
  virtual void text(Reader& reader, const char* data, size_t size);
  // The element whose content this sink took has ended.
  virtual void end(Reader& reader) { (void)reader; }
};

// Hooks for one read or write. A read hook is called when the generic binding has made an
// element of the given type and bound its attributes: it returns the sink that takes the
// element's content, or null to let the generic binding read it. A write hook writes the content
// (children) of an element of the given type; the writer has written its start tag and
// attributes and closes it afterwards.
using ReadHook = std::function<Sink*(Reader&, Element&)>;
using WriteHook = std::function<void(Writer&, const Element&)>;

struct Hooks {
  std::vector<std::pair<const TypeInfo*, ReadHook>> read;
  std::vector<std::pair<const TypeInfo*, WriteHook>> write;

  const ReadHook* readHook(const TypeInfo* type) const;
  const WriteHook* writeHook(const TypeInfo* type) const;
};

class Reader {
public:
  // Elements nested deeper than this end the read (no schema of the library comes near it).
  static const size_t maxDepth = 256;
  // More namespace declarations in scope than this end the read (parts declare a dozen); the
  // limit keeps the writer's namespace lookups short.
  static const size_t maxBindings = 256;

  explicit Reader(const Hooks* hooks = nullptr);
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Parses a whole document into `root`, which must be empty; the root element must have the
  // name and namespace of `rootInfo`. Exceptions thrown by hooks end the read and pass to the
  // caller after the parser is released, a kverror as an Error (badValue) with its message.
  Status parse(const char* data, size_t size, Element& root, const RootInfo& rootInfo);
  // The same for a document given as consecutive pieces, read as if they were one text.
  Status parse(const std::vector<std::string_view>& pieces, Element& root, const RootInfo& rootInfo);

  // For hooks: binds the attributes of an element being started and returns the generic sink
  // for its content; `done` is called when the element has ended.
  Sink* bind(Element& element, const char** attributes, std::function<void(Element&)> done = {});
  // For hooks: binds only the attributes (unknown ones are kept as foreign attributes).
  // Returns false after failing the read.
  bool bindAttributes(Element& element, const char** attributes);
  // For hooks: keeps the element being started (with all inside it) as kept content; `done`
  // receives it.
  Sink* capture(const QName& name, const char** attributes, std::function<void(RawContent)> done);
  // The table of names shared by the content this read keeps.
  std::shared_ptr<NameTable> keptNames();
  // Ends the read with an error.
  void fail(Errc code, const std::string& detail);
  bool failed() const { return status_.code != Errc::ok; }

private:
  class ElementSink;
  class CaptureSink;
  friend class ElementSink;
  friend class CaptureSink;

  static void onStart(void* self, const char* name, const char** attributes);
  static void onEnd(void* self, const char* name);
  static void onText(void* self, const char* data, int size);
  static void onNamespaceStart(void* self, const char* prefix, const char* uri);
  static void onDoctype(void* self, const char*, const char*, const char*, int);
  static void onEntityDecl(void* self, const char*, int, const char*, int, const char*, const char*, const char*,
                           const char*);
  static int onExternalEntity(XML_ParserStruct* parser, const char*, const char*, const char*, const char*);

  void start(const char* name, const char** attributes);
  void end();
  template <class Work>
  void guard(const Work& work);
  // Adds to `out` the bindings below the root of every prefix that the markup-compatibility
  // attributes among `attrs` name (mc:Ignorable and the like, and Requires of mc:Choice when
  // `mcElement`), unless `inner` (declarations inside a kept subtree, kept there) binds it;
  // `own` are declarations of the element itself, searched first.
  template <class Attr>
  void mcBindings(const std::vector<Attr>& attrs, bool mcElement, const std::vector<Binding>& inner,
                  const std::vector<Binding>& own, std::vector<Binding>& out) const;
  ElementSink& sinkAt(size_t depth);
  void releaseKeptNames();

  const Hooks* hooks_;
  XML_ParserStruct* parser_ = nullptr;
  Status status_;
  std::exception_ptr pending_;
  Element* root_ = nullptr;
  const RootInfo* rootInfo_ = nullptr;
  std::vector<Sink*> stack_;
  std::vector<std::unique_ptr<ElementSink>> pool_;
  std::unique_ptr<CaptureSink> capture_;
  // Namespace declarations in scope below the root (the root keeps its own), outermost first.
  std::vector<Binding> bindings_;
  std::vector<size_t> bindingMarks_;      // size of bindings_ before each open element
  std::vector<Binding> pendingBindings_;  // declared on the element about to start
  std::shared_ptr<NameTable> keptNames_;
};

}  // namespace xml
}  // namespace korvo
