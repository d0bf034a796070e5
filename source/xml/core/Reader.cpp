#include "xml/core/Reader.h"

#include <expat.h>

#include <climits>
#include <cstring>
#include <new>

#include "core/TextConv.h"
#include "xml/core/ValueText.h"

namespace korvo {
namespace xml {

namespace {

bool isSpaceOnly(const char* data, size_t size) {
  for (size_t i = 0; i < size; ++i)
    if (data[i] != ' ' && data[i] != '\t' && data[i] != '\n' && data[i] != '\r') return false;
  return true;
}

std::string showName(const QName& name) {
  std::string s;
  if (!name.prefix.empty()) s.append(name.prefix).append(":");
  s.append(name.local);
  return s;
}

bool sameNamespace(const NamespaceTable& table, uint8_t ns, std::string_view uri) {
  if (ns == 0) return uri.empty();
  return uri == table.uris[ns];
}

// Values that every other reader passes over, so a part holding one is not refused: an empty
// value where a number or a choice is expected (s="" on a cell) reads as absent, and so does
// a count or uniqueCount that is wrong in form or overflows, being only the writer's hint.
bool ignoredWhenBad(const AttrInfo& attr, const char* text) {
  if (attr.kind != Kind::String && text[0] == '\0') return true;
  return std::strcmp(attr.local, "count") == 0 || std::strcmp(attr.local, "uniqueCount") == 0;
}

}  // namespace

const char* errorDescription(Errc code) {
  switch (code) {
    case Errc::ok: return "ok";
    case Errc::malformed: return "malformed XML";
    case Errc::refused: return "DTDs and entity declarations are not allowed";
    case Errc::unexpectedRoot: return "unexpected root element";
    case Errc::unexpectedElement: return "unexpected element";
    case Errc::unexpectedText: return "unexpected text";
    case Errc::badValue: return "invalid attribute value";
    case Errc::duplicateElement: return "element appears more than once";
    case Errc::tooDeep: return "elements are nested too deeply";
    case Errc::tooManyNamespaces: return "too many namespace declarations";
    case Errc::io: return "can't access file";
    case Errc::badCharacter: return "text holds a character that XML can't carry";
  }
  return "unknown error";
}

std::string messageInPart(const std::string& part, const Error& error) {
  std::string text = error.what();
  const std::string malformed = std::string(errorDescription(Errc::malformed)) + ": ";
  if (error.code() == Errc::malformed && text.compare(0, malformed.size(), malformed) == 0)
    text.erase(0, malformed.size());
  return part + ": " + text;
}

bool isUnexpectedRoot(const std::string& message) {
  const std::string text = errorDescription(Errc::unexpectedRoot);
  return message.compare(0, text.size(), text) == 0 || message.find(": " + text) != std::string::npos;
}

QName splitName(const char* name) {
  QName q;
  const char* sep = std::strchr(name, '\x01');
  if (!sep) {
    q.local = name;
    return q;
  }
  q.uri = std::string_view(name, static_cast<size_t>(sep - name));
  const char* local = sep + 1;
  const char* sep2 = std::strchr(local, '\x01');
  if (!sep2) {
    q.local = local;
  } else {
    q.local = std::string_view(local, static_cast<size_t>(sep2 - local));
    q.prefix = sep2 + 1;
  }
  return q;
}

void Sink::text(Reader& reader, const char* data, size_t size) {
  if (!isSpaceOnly(data, size)) reader.fail(Errc::unexpectedText, std::string());
}

const ReadHook* Hooks::readHook(const TypeInfo* type) const {
  for (const auto& h : read)
    if (h.first == type) return &h.second;
  return nullptr;
}

const WriteHook* Hooks::writeHook(const TypeInfo* type) const {
  for (const auto& h : write)
    if (h.first == type) return &h.second;
  return nullptr;
}

// Binds the content of one modelled element through its TypeInfo.
class Reader::ElementSink : public Sink {
public:
  void reset(Element* element, std::function<void(Element&)> done, const AttrInfo* valueType = nullptr) {
    element_ = element;
    done_ = std::move(done);
    valueType_ = valueType;
    lastSlot_ = -1;
    text_.clear();
  }

  Sink* startChild(Reader& reader, const QName& name, const char** attributes) override {
    const TypeInfo& info = element_->typeInfo();
    const NamespaceTable& ns = *info.namespaces;
    for (unsigned c = 0; c < info.childCount; ++c) {
      const ChildInfo& child = info.children[c];
      if (name.local != child.local || !sameNamespace(ns, child.ns, name.uri)) continue;
      const SlotInfo& slot = info.slots[child.slot];
      if (slot.kind == SlotKind::Single && element_->slotSize(child.slot) != 0) {
        reader.fail(Errc::duplicateElement, showName(name));
        return nullptr;
      }
      std::unique_ptr<Element> made(child.type->create());
      Element* target = made.get();
      element_->adopt(c, std::move(made));
      lastSlot_ = child.slot;
      if (!reader.bindAttributes(*target, attributes)) return nullptr;
      if (reader.hooks_)
        if (const ReadHook* hook = reader.hooks_->readHook(child.type))
          if (Sink* custom = (*hook)(reader, *target)) return custom;
      ElementSink& sink = reader.sinkAt(reader.stack_.size());
      sink.reset(target, {}, child.value);
      return &sink;
    }
    // Not a modelled child: xsd:any content, or content kept as read and written back in its
    // place. That includes elements of the schema's own namespaces that the schema does not
    // allow here (a transitional left in a strict border, an element of a later version):
    // other readers pass over them, so they are no reason to refuse the part.
    int anySlot = -1;
    for (unsigned s = 0; s < info.slotCount; ++s)
      if (info.slots[s].kind == SlotKind::Any) anySlot = static_cast<int>(s);
    Element* owner = element_;
    if (anySlot >= 0) {
      lastSlot_ = anySlot;
      unsigned slot = static_cast<unsigned>(anySlot);
      return reader.capture(name, attributes, [owner, slot](RawContent content) {
        // A run of elements read one after the other is one item.
        auto& items = owner->slotItems(slot);
        if (!items.empty() && &items.back()->typeInfo() == &rawTypeInfo)
          static_cast<RawElement&>(*items.back()).content().append(content);
        else
          items.emplace_back(new RawElement(std::move(content)));
      });
    }
    int anchor = lastSlot_;
    size_t after = anchor >= 0 ? owner->slotSize(static_cast<unsigned>(anchor)) : 0;
    return reader.capture(name, attributes, [owner, anchor, after](RawContent content) {
      owner->addForeignElement(anchor, after, std::move(content));
    });
  }

  void text(Reader& reader, const char* data, size_t size) override {
    if (element_->typeInfo().hasText) text_.append(data, size);
    else Sink::text(reader, data, size);
  }

  void end(Reader& reader) override {
    if (valueType_ && valueType_->kind != Kind::String) {
      // A simple-typed element: its text must be a value of its type, as an attribute's.
      Value probe;
      probe.u = 0;
      bool ok = parseAttrValue(*valueType_, text_, probe);
      if (valueType_->kind == Kind::Hex) delete probe.s;
      if (!ok) {
        reader.fail(Errc::badValue, "<" + std::string(valueType_->local) + ">" + text_);
        return;
      }
    }
    if (element_->typeInfo().hasText) {
      std::wstring wide;
      appendWide(wide, text_.data(), text_.size());
      element_->setText(wide);
    }
    if (done_) {
      auto done = std::move(done_);
      done_ = nullptr;
      done(*element_);
    }
  }

private:
  Element* element_ = nullptr;
  const AttrInfo* valueType_ = nullptr;
  std::function<void(Element&)> done_;
  int lastSlot_ = -1;
  std::string text_;
};

// Keeps one element and everything inside it as kept content. The top element's start is
// written last: the declarations it must carry are known only once its content has been seen.
class Reader::CaptureSink : public Sink {
public:
  void begin(Reader& reader, const QName& name, const char** attributes, std::function<void(RawContent)> done) {
    body_ = RawBuilder(reader.keptNames());
    topUri_ = name.uri;
    topPrefix_ = name.prefix;
    topLocal_ = name.local;
    topAttrs_.clear();
    for (const char** a = attributes; *a; a += 2) {
      QName an = splitName(a[0]);
      topAttrs_.push_back({std::string(an.uri), std::string(an.prefix), std::string(an.local), a[1]});
    }
    topBindings_ = reader.pendingBindings_;
    inner_ = reader.pendingBindings_;
    marks_.assign(1, 0);
    text_.clear();
    done_ = std::move(done);
    views(topAttrs_);
    keepMcBindings(reader, attrs_, name.uri == mcNamespaceUri);
  }

  Sink* startChild(Reader& reader, const QName& name, const char** attributes) override {
    flushText();
    attrs_.clear();
    for (const char** a = attributes; *a; a += 2) {
      QName an = splitName(a[0]);
      attrs_.push_back({an.uri, an.prefix, an.local, a[1]});
    }
    body_.start(name.uri, name.prefix, name.local, attrs_);
    for (const Binding& b : reader.pendingBindings_) body_.addBinding(b.prefix, b.uri);
    marks_.push_back(inner_.size());
    inner_.insert(inner_.end(), reader.pendingBindings_.begin(), reader.pendingBindings_.end());
    keepMcBindings(reader, attrs_, name.uri == mcNamespaceUri);
    return this;
  }

  void text(Reader&, const char* data, size_t size) override { text_.append(data, size); }

  void end(Reader&) override {
    flushText();
    inner_.resize(marks_.back());
    marks_.pop_back();
    body_.end();
    if (!marks_.empty()) return;
    RawBuilder head(body_.names());
    views(topAttrs_);
    head.start(topUri_, topPrefix_, topLocal_, attrs_);
    for (const Binding& b : topBindings_) head.addBinding(b.prefix, b.uri);
    RawContent content = head.take();
    content.append(body_.take());
    auto done = std::move(done_);
    done_ = nullptr;
    done(std::move(content));
  }

private:
  void flushText() {
    if (text_.empty()) return;
    body_.text(text_);
    text_.clear();
  }

  void views(const std::vector<ForeignAttr>& attrs) {
    attrs_.clear();
    for (const ForeignAttr& a : attrs) attrs_.push_back({a.uri, a.prefix, a.local, a.value});
  }

  // Prefixes named by markup-compatibility attributes and declared outside the subtree (below
  // the root) are declared again on the top node.
  void keepMcBindings(Reader& reader, const std::vector<RawAttr>& attrs, bool mcElement) {
    std::vector<Binding> found;
    reader.mcBindings(attrs, mcElement, inner_, {}, found);
    for (Binding& b : found) {
      bool have = false;
      for (const Binding& t : topBindings_) have = have || t.prefix == b.prefix;
      if (!have) topBindings_.push_back(std::move(b));
    }
  }

  RawBuilder body_;
  std::string topUri_, topPrefix_, topLocal_;
  std::vector<ForeignAttr> topAttrs_;
  std::vector<Binding> topBindings_;
  std::vector<RawAttr> attrs_;
  std::string text_;            // character data not yet written as one text event
  std::vector<Binding> inner_;  // declarations made inside the subtree, in scope here
  std::vector<size_t> marks_;
  std::function<void(RawContent)> done_;
};

Reader::Reader(const Hooks* hooks) : hooks_(hooks), capture_(std::make_unique<CaptureSink>()) {}

Reader::~Reader() {
  if (parser_) XML_ParserFree(parser_);
}

Reader::ElementSink& Reader::sinkAt(size_t depth) {
  while (pool_.size() <= depth) pool_.push_back(std::make_unique<ElementSink>());
  return *pool_[depth];
}

void Reader::fail(Errc code, const std::string& detail) {
  if (failed()) return;
  status_.code = code;
  status_.message = errorDescription(code);
  if (!detail.empty()) status_.message += ": " + detail;
  if (parser_) {
    status_.message += " (line " + std::to_string(XML_GetCurrentLineNumber(parser_)) + ", column " +
                       std::to_string(XML_GetCurrentColumnNumber(parser_) + 1) + ")";
    XML_StopParser(parser_, XML_FALSE);
  }
}

// Handlers run inside expat's C code: nothing may be thrown through it, so an exception is kept
// and the parser stopped; parse() throws it again.
// A template, not a std::function: the handlers run once per element and text piece, and a
// std::function of their lambdas would allocate every time.
template <class Work>
void Reader::guard(const Work& work) {
  if (failed() || pending_) return;
  try {
    work();
  } catch (...) {
    pending_ = std::current_exception();
    XML_StopParser(parser_, XML_FALSE);
  }
}

bool Reader::bindAttributes(Element& element, const char** attributes) {
  const TypeInfo& info = element.typeInfo();
  for (const char** a = attributes; *a; a += 2) {
    QName name = splitName(a[0]);
    bool bound = false;
    for (unsigned i = 0; i < info.attrCount; ++i) {
      const AttrInfo& attr = info.attrs[i];
      if (name.local != attr.local || !sameNamespace(*info.namespaces, attr.ns, name.uri)) continue;
      bound = true;
      if (parseAttrValue(attr, a[1], element.rawValue(i))) {
        element.markSet(i);
      } else if (!ignoredWhenBad(attr, a[1])) {
        fail(Errc::badValue, std::string(attr.local) + "=\"" + a[1] + "\" of " + info.name);
        return false;
      }
      break;
    }
    if (!bound)
      element.addForeignAttribute({std::string(name.uri), std::string(name.prefix), std::string(name.local), a[1]});
  }
  if (&element != root_ && !element.foreignAttributes().empty()) {
    std::vector<Binding> needed;
    mcBindings(element.foreignAttributes(), false, {}, pendingBindings_, needed);
    if (!needed.empty()) element.setBindings(std::move(needed));
  }
  return true;
}

template <class Attr>
void Reader::mcBindings(const std::vector<Attr>& attrs, bool mcElement, const std::vector<Binding>& inner,
                        const std::vector<Binding>& own, std::vector<Binding>& out) const {
  for (const Attr& a : attrs) {
    if (a.uri != mcNamespaceUri && !(mcElement && a.uri.empty() && a.local == "Requires")) continue;
    // Space-separated prefixes (Ignorable, Requires, MustUnderstand) or prefix:name pairs
    // (ProcessContent, PreserveElements, PreserveAttributes).
    std::string_view v = a.value;
    while (!v.empty()) {
      size_t b = v.find_first_not_of(" \t\r\n");
      if (b == std::string_view::npos) break;
      v.remove_prefix(b);
      size_t e = v.find_first_of(" \t\r\n");
      std::string_view token = v.substr(0, e);
      v.remove_prefix(e == std::string_view::npos ? v.size() : e);
      std::string prefix(token.substr(0, token.find(':')));
      bool have = false;
      for (const Binding& o : out) have = have || o.prefix == prefix;
      for (size_t i = inner.size(); !have && i-- > 0;)
        if (inner[i].prefix == prefix) have = true;  // declared where it is used: kept there
      for (size_t i = own.size(); !have && i-- > 0;)
        if (own[i].prefix == prefix) {
          out.push_back(own[i]);
          have = true;
        }
      for (size_t i = bindings_.size(); !have && i-- > 0;)
        if (bindings_[i].prefix == prefix) {
          out.push_back(bindings_[i]);
          have = true;
        }
    }
  }
}

Sink* Reader::bind(Element& element, const char** attributes, std::function<void(Element&)> done) {
  if (!bindAttributes(element, attributes)) return nullptr;
  ElementSink& sink = sinkAt(stack_.size());
  sink.reset(&element, std::move(done));
  return &sink;
}

std::shared_ptr<NameTable> Reader::keptNames() {
  if (!keptNames_) keptNames_ = std::make_shared<NameTable>();
  return keptNames_;
}

Sink* Reader::capture(const QName& name, const char** attributes, std::function<void(RawContent)> done) {
  capture_->begin(*this, name, attributes, std::move(done));
  return capture_.get();
}

void Reader::start(const char* rawName, const char** attributes) {
  QName name = splitName(rawName);
  if (stack_.size() >= maxDepth) {
    fail(Errc::tooDeep, showName(name));
    return;
  }
  if (bindings_.size() + root_->bindings().size() + pendingBindings_.size() > maxBindings) {
    fail(Errc::tooManyNamespaces, showName(name));
    return;
  }
  Sink* next = nullptr;
  if (stack_.empty()) {
    const NamespaceTable& ns = *rootInfo_->type->namespaces;
    if (name.local != rootInfo_->local || !sameNamespace(ns, rootInfo_->ns, name.uri)) {
      fail(Errc::unexpectedRoot, "{" + std::string(name.uri) + "}" + std::string(name.local) + ", expected {" +
                                     (rootInfo_->ns ? ns.uris[rootInfo_->ns] : "") + "}" + rootInfo_->local);
      return;
    }
    root_->setBindings(pendingBindings_);
    if (!bindAttributes(*root_, attributes)) return;
    if (hooks_)
      if (const ReadHook* hook = hooks_->readHook(rootInfo_->type)) next = (*hook)(*this, *root_);
    if (!next) {
      ElementSink& sink = sinkAt(0);
      sink.reset(root_, {});
      next = &sink;
    }
  } else {
    next = stack_.back()->startChild(*this, name, attributes);
  }
  if (!next) {
    if (!failed()) fail(Errc::unexpectedElement, showName(name));
    return;
  }
  bindingMarks_.push_back(bindings_.size());
  if (!stack_.empty()) bindings_.insert(bindings_.end(), pendingBindings_.begin(), pendingBindings_.end());
  pendingBindings_.clear();
  stack_.push_back(next);
}

void Reader::end() {
  Sink* sink = stack_.back();
  stack_.pop_back();
  bindings_.resize(bindingMarks_.back());
  bindingMarks_.pop_back();
  sink->end(*this);
}

void Reader::onStart(void* self, const char* name, const char** attributes) {
  Reader* r = static_cast<Reader*>(self);
  r->guard([&] { r->start(name, attributes); });
}

void Reader::onEnd(void* self, const char*) {
  Reader* r = static_cast<Reader*>(self);
  r->guard([&] { r->end(); });
}

void Reader::onText(void* self, const char* data, int size) {
  Reader* r = static_cast<Reader*>(self);
  r->guard([&] {
    if (!r->stack_.empty()) r->stack_.back()->text(*r, data, static_cast<size_t>(size));
  });
}

void Reader::onNamespaceStart(void* self, const char* prefix, const char* uri) {
  Reader* r = static_cast<Reader*>(self);
  r->guard([&] { r->pendingBindings_.push_back({prefix ? prefix : "", uri ? uri : ""}); });
}

void Reader::onDoctype(void* self, const char*, const char*, const char*, int) {
  static_cast<Reader*>(self)->fail(Errc::refused, "DOCTYPE");
}

void Reader::onEntityDecl(void* self, const char* name, int, const char*, int, const char*, const char*,
                          const char*, const char*) {
  static_cast<Reader*>(self)->fail(Errc::refused, std::string("entity ") + name);
}

int Reader::onExternalEntity(XML_ParserStruct*, const char*, const char*, const char*, const char*) {
  return XML_STATUS_ERROR;  // never fetch anything from outside the part
}

// The names kept content of this read refers to stay with that content; their lookup is needed
// no more, and the next read starts a table of its own.
void Reader::releaseKeptNames() {
  if (keptNames_) keptNames_->dropIndex();
  keptNames_.reset();
}

Status Reader::parse(const char* data, size_t size, Element& root, const RootInfo& rootInfo) {
  return parse(std::vector<std::string_view>{std::string_view(data, size)}, root, rootInfo);
}

Status Reader::parse(const std::vector<std::string_view>& pieces, Element& root, const RootInfo& rootInfo) {
  status_ = Status();
  pending_ = nullptr;
  stack_.clear();
  bindings_.clear();
  bindingMarks_.clear();
  pendingBindings_.clear();
  releaseKeptNames();
  root_ = &root;
  rootInfo_ = &rootInfo;
  if (parser_) XML_ParserFree(parser_);
  parser_ = XML_ParserCreateNS(nullptr, '\x01');
  if (!parser_) throw std::bad_alloc();
  XML_SetUserData(parser_, this);
  XML_SetReturnNSTriplet(parser_, 1);
  XML_SetElementHandler(parser_, onStart, onEnd);
  XML_SetCharacterDataHandler(parser_, onText);
  XML_SetStartNamespaceDeclHandler(parser_, onNamespaceStart);
  XML_SetStartDoctypeDeclHandler(parser_, onDoctype);
  XML_SetEntityDeclHandler(parser_, onEntityDecl);
  XML_SetExternalEntityRefHandler(parser_, onExternalEntity);
  XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);

  // expat copies what it is given into its own buffer before it tokenises it: pieces of
  // 128 KiB keep that buffer small and in cache, where a whole part at once would first be
  // copied into a second block of its size.
  const size_t chunk = 1u << 17;
  size_t size = 0;
  XML_Status rc = XML_STATUS_OK;
  for (std::string_view piece : pieces)
    for (size_t at = 0; at < piece.size() && rc == XML_STATUS_OK;) {
      size_t n = piece.size() - at < chunk ? piece.size() - at : chunk;
      rc = XML_Parse(parser_, piece.data() + at, static_cast<int>(n), false);
      at += n;
      size += n;
    }
  if (rc == XML_STATUS_OK) rc = XML_Parse(parser_, "", 0, true);

  if (pending_) {
    releaseKeptNames();
    XML_ParserFree(parser_);
    parser_ = nullptr;
    // A hook's kverror refuses a value of the part, in the hook's own words.
    try {
      std::rethrow_exception(pending_);
    } catch (const Error&) {
      throw;
    } catch (const kverror& e) {
      throw Error(Errc::badValue, e.what());
    }
  }
  if (!failed() && rc != XML_STATUS_OK && XML_GetErrorCode(parser_) == XML_ERROR_NO_MEMORY) {
    // Memory exhaustion is not a property of the part: report it as such ("bad allocation"),
    // so that nobody retries the load in the other flavour.
    releaseKeptNames();
    XML_ParserFree(parser_);
    parser_ = nullptr;
    throw std::bad_alloc();
  }
  if (!failed() && rc != XML_STATUS_OK) {
    status_.code = Errc::malformed;
    status_.message = std::string(errorDescription(Errc::malformed)) + ": " +
                      XML_ErrorString(XML_GetErrorCode(parser_)) + " (line " +
                      std::to_string(XML_GetCurrentLineNumber(parser_)) + ", column " +
                      std::to_string(XML_GetCurrentColumnNumber(parser_) + 1) + ")";
  }
  if (!failed() && size == 0) {
    status_.code = Errc::malformed;
    status_.message = std::string(errorDescription(Errc::malformed)) + ": no element found";
  }
  XML_ParserFree(parser_);
  parser_ = nullptr;
  releaseKeptNames();
  return status_;
}

}  // namespace xml
}  // namespace korvo
