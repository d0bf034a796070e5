#!/usr/bin/python3
"""Generates the schema-bound element classes of the XML layer from the ECMA-376 schemas.

Usage (from the repository root):
    /usr/bin/python3 source/xml/generated/gen_schema.py source/xml/generated/schemas source/xml/generated

The schemas in source/xml/generated/schemas are unchanged copies of the ECMA-376 schemas (see
the README there).

For every schema family and conformance class listed in FAMILIES it writes a header and a source
file: one class `c_<complexType>` per complex type reachable from the family's root elements, one
root class `c_<element>` per root, one enumeration per enumerated simple type, and the static
tables (xml::TypeInfo) through which the generic reader and writer in xml/core handle every
class. It also writes Flavours.h, which maps the tags excelNormal_tag / excelStrict_tag to the
classes of their conformance class. The generated files are committed; the build does not run
this script. Never edit them by hand: change this script and run it again.
"""

import math
import os
import re
import sys
import xml.etree.ElementTree as ET

XSD = 'http://www.w3.org/2001/XMLSchema'
Q = '{%s}' % XSD

T_SML = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
S_SML = 'http://purl.oclc.org/ooxml/spreadsheetml/main'
T_XDR = 'http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing'
S_XDR = 'http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing'
T_A = 'http://schemas.openxmlformats.org/drawingml/2006/main'
S_A = 'http://purl.oclc.org/ooxml/drawingml/main'
CT_NS = 'http://schemas.openxmlformats.org/package/2006/content-types'
REL_NS = 'http://schemas.openxmlformats.org/package/2006/relationships'
T_R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
S_R = 'http://purl.oclc.org/ooxml/officeDocument/relationships'

# Prefixes the writer uses when it declares a namespace itself ('' = default namespace).
PREFIXES = {
    T_SML: '', S_SML: '', T_XDR: 'xdr', S_XDR: 'xdr', T_A: 'a', S_A: 'a', CT_NS: '', REL_NS: '',
    T_R: 'r', S_R: 'r',
}

# Schema families: C++ namespace, files, modelled target namespaces, root elements, namespaces
# declared on a new root, and namespace aliases naming the classes after the part they model
# (styles::c_styleSheet, workbook::c_workbook).
FAMILIES = [
    dict(file='SmlTransitional', cppns='sheet', flavour='transitional', tag='excelNormal_tag',
         aliases=['workbook', 'styles', 'sharedStringTable', 'table'],
         xsd=['sml.xsd', 'shared-commonSimpleTypes.xsd', 'shared-relationshipReference.xsd'],
         modelled=[T_SML], roots=['worksheet', 'workbook', 'styleSheet', 'sst', 'table', 'comments'],
         declare=[T_SML, T_R], traits='Sml',
         # Writers put date cells (t="d") into transitional worksheets as well; refusing them
         # would refuse the whole file, so the transitional cell type takes the strict value too.
         extra_enums={'ST_CellType': ['d']}),
    dict(file='SmlStrict', cppns='strict', flavour='strict', tag='excelStrict_tag', aliases=[],
         xsd=['sml.xsd', 'shared-commonSimpleTypes.xsd', 'shared-relationshipReference.xsd'],
         modelled=[S_SML], roots=['worksheet', 'workbook', 'styleSheet', 'sst', 'table', 'comments'],
         declare=[S_SML, S_R], traits='Sml'),
    dict(file='DmlTransitional', cppns='drawing', flavour='transitional', tag='excelNormal_tag', aliases=[],
         xsd=['dml-spreadsheetDrawing.xsd', 'dml-main.xsd', 'shared-commonSimpleTypes.xsd',
              'shared-relationshipReference.xsd'],
         modelled=[T_XDR, T_A], roots=['wsDr'], declare=[T_XDR, T_A, T_R], traits='Dml'),
    dict(file='DmlStrict', cppns='strictdrawing', flavour='strict', tag='excelStrict_tag', aliases=[],
         xsd=['dml-spreadsheetDrawing.xsd', 'dml-main.xsd', 'shared-commonSimpleTypes.xsd',
              'shared-relationshipReference.xsd'],
         modelled=[S_XDR, S_A], roots=['wsDr'], declare=[S_XDR, S_A, S_R], traits='Dml'),
    dict(file='OpcContentTypes', cppns='contentypes', flavour='transitional', tag=None, aliases=[],
         xsd=['opc-contentTypes.xsd'], modelled=[CT_NS], roots=['Types'], declare=[CT_NS], traits=None),
    dict(file='OpcRelationships', cppns='relationships', flavour='transitional', tag=None, aliases=[],
         xsd=['opc-relationships.xsd'], modelled=[REL_NS], roots=['Relationships'], declare=[REL_NS],
         traits=None),
]

# Complex types whose class takes another name: the worksheet keeps its cells as compact records
# named c_CT_Cell, so the full-form class of CT_Cell is the worker used while reading one cell.
RENAME = {'CT_Cell': 'c_CT_Cell_Worker'}

BUILTIN = {
    'string': ('String',), 'token': ('String',), 'normalizedString': ('String',), 'NCName': ('String',),
    'ID': ('String',), 'IDREF': ('String',), 'anyURI': ('String',), 'QName': ('String',), 'Name': ('String',),
    'language': ('String',), 'dateTime': ('String',), 'date': ('String',), 'time': ('String',),
    'base64Binary': ('String',), 'duration': ('String',), 'gYear': ('String',), 'anySimpleType': ('String',),
    'hexBinary': ('Hex',), 'boolean': ('Bool',),
    'int': ('Int',), 'short': ('Int', -32768, 32767), 'byte': ('Int', -128, 127),
    'unsignedInt': ('UInt',), 'unsignedShort': ('UInt', 0, 65535), 'unsignedByte': ('UInt', 0, 255),
    'long': ('Long',), 'integer': ('Long',), 'negativeInteger': ('Long', None, -1),
    'nonPositiveInteger': ('Long', None, 0),
    'unsignedLong': ('ULong',), 'nonNegativeInteger': ('ULong',), 'positiveInteger': ('ULong', 1, None),
    'double': ('Double',), 'float': ('Double',), 'decimal': ('Double',),
}


class SimpleType:
    def __init__(self, kind, enum=None, lo=None, hi=None, name=None):
        self.kind, self.enum, self.lo, self.hi, self.name = kind, enum, lo, hi, name


class Schemas:
    """Every declaration of the loaded files, keyed by (namespace, name)."""

    def __init__(self, folder, files):
        self.complex, self.simple, self.groups, self.agroups = {}, {}, {}, {}
        self.elements, self.attributes = {}, {}
        for f in files:
            path = os.path.join(folder, f)
            nsmap = {}
            for _, (prefix, uri) in ET.iterparse(path, events=['start-ns']):
                nsmap.setdefault(prefix, uri)
            root = ET.parse(path).getroot()
            tns = root.get('targetNamespace')
            ctx = (tns, nsmap)
            for node in root:
                name = node.get('name')
                key = (tns, name)
                table = {Q + 'complexType': self.complex, Q + 'simpleType': self.simple,
                         Q + 'group': self.groups, Q + 'attributeGroup': self.agroups,
                         Q + 'element': self.elements, Q + 'attribute': self.attributes}.get(node.tag)
                if table is not None:
                    table[key] = (node, ctx)

    @staticmethod
    def qname(text, ctx):
        tns, nsmap = ctx
        if ':' in text:
            prefix, local = text.split(':', 1)
            return (nsmap[prefix], local)
        return (nsmap.get('', tns), text)


def occurs(node):
    mx = node.get('maxOccurs', '1')
    return int(node.get('minOccurs', '1')), (10**9 if mx == 'unbounded' else int(mx))


class Generator:
    def __init__(self, schemas, family):
        self.s = schemas
        self.f = family
        self.simple_cache = {}
        self.enums = {}      # name -> SimpleType (ordered by first use)
        self.types = {}      # (ns, name) -> flattened model
        self.order = []
        self.ns_list = [None]  # index 0: no namespace
        for uri in family['modelled']:
            self.ns_index(uri)
        self.choice_ids = 0

    def ns_index(self, uri):
        if uri is None:
            return 0
        if uri not in self.ns_list:
            self.ns_list.append(uri)
        return self.ns_list.index(uri)

    # ---- simple types -------------------------------------------------------------------------
    def simple(self, key, node_ctx=None, synthetic=None):
        if key and key[0] == XSD:
            b = BUILTIN[key[1]]
            return SimpleType(b[0], None, b[1] if len(b) > 1 else None, b[2] if len(b) > 2 else None)
        if key and key in self.simple_cache:
            return self.simple_cache[key]
        node, ctx = node_ctx if node_ctx else self.s.simple[key]
        result = self._simple(node, ctx, key[1] if key else synthetic)
        if key:
            self.simple_cache[key] = result
        return result

    def _simple(self, node, ctx, name):
        restr = node.find(Q + 'restriction')
        if restr is not None:
            base = restr.get('base')
            if base:
                bt = self.simple(self.s.qname(base, ctx))
            else:
                bt = self.simple(None, (restr.find(Q + 'simpleType'), ctx), name)
            enum = [e.get('value') for e in restr.findall(Q + 'enumeration')]
            enum += [v for v in self.f.get('extra_enums', {}).get(name, []) if v not in enum]
            lo, hi = bt.lo, bt.hi
            for tag, f in (('minInclusive', 0), ('minExclusive', 1), ('maxInclusive', 0), ('maxExclusive', -1)):
                e = restr.find(Q + tag)
                if e is not None and bt.kind in ('Int', 'UInt', 'Long', 'ULong', 'Double'):
                    v = float(e.get('value'))
                    if bt.kind != 'Double':
                        v += f
                    if tag.startswith('min'):
                        lo = v
                    else:
                        hi = v
            if enum:
                return SimpleType('Enum', enum, name=name)
            return SimpleType(bt.kind, bt.enum, lo, hi, bt.name)
        return SimpleType('String')  # union, list

    # ---- complex types ------------------------------------------------------------------------
    def modelled(self, key):
        return key[0] in self.f['modelled'] and key in self.s.complex

    def cls(self, key):
        name = key[1]
        return RENAME.get(name, 'c_' + name)

    def model(self, key):
        if key in self.types:
            return self.types[key]
        m = dict(key=key, name=key[1], cls=self.cls(key), attrs=[], slots=[], children=[], text=False)
        self.types[key] = m
        self.order.append(key)
        node, ctx = self.s.complex[key]
        self.flatten_complex(m, node, ctx)
        if len(m['attrs']) > 64:
            raise SystemExit('%s has more than 64 attributes' % key[1])
        return m

    def flatten_complex(self, m, node, ctx):
        for child in node:
            tag = child.tag
            if tag in (Q + 'sequence', Q + 'choice', Q + 'group', Q + 'all'):
                self.particle(m, child, ctx, None)
            elif tag in (Q + 'attribute', Q + 'attributeGroup'):
                self.attribute(m, child, ctx)
            elif tag == Q + 'simpleContent':
                ext = child[0]
                base = self.s.qname(ext.get('base'), ctx)
                if base in self.s.complex:
                    bnode, bctx = self.s.complex[base]
                    self.flatten_complex(m, bnode, bctx)
                else:
                    m['text'] = True
                for a in ext:
                    self.attribute(m, a, ctx)
            elif tag == Q + 'complexContent':
                ext = child[0]
                base = self.s.qname(ext.get('base'), ctx)
                if ext.tag == Q + 'extension' and base in self.s.complex:
                    bnode, bctx = self.s.complex[base]
                    self.flatten_complex(m, bnode, bctx)
                self.flatten_complex(m, ext, ctx)

    def attribute(self, m, node, ctx):
        if node.tag == Q + 'attributeGroup':
            gnode, gctx = self.s.agroups[self.s.qname(node.get('ref'), ctx)]
            for a in gnode:
                self.attribute(m, a, gctx)
            return
        if node.tag != Q + 'attribute':
            return
        if node.get('use') == 'prohibited':
            return
        if node.get('ref'):
            key = self.s.qname(node.get('ref'), ctx)
            if key[0] == 'http://www.w3.org/XML/1998/namespace':
                return
            anode, actx = self.s.attributes[key]
            name, uri = key[1], key[0]
            node2, ctx2 = anode, actx
        else:
            name, uri = node.get('name'), None
            node2, ctx2 = node, ctx
        if node2.get('type'):
            st = self.simple(self.s.qname(node2.get('type'), ctx2))
        else:
            inline = node2.find(Q + 'simpleType')
            st = self.simple(None, (inline, ctx2), m['name'] + '_' + name) if inline is not None \
                else SimpleType('String')
        if any(a['name'] == name and a['uri'] == uri for a in m['attrs']):
            return
        default = node.get('default', node2.get('default'))
        if default is None:
            default = node.get('fixed', node2.get('fixed'))
        m['attrs'].append(dict(name=name, uri=uri, st=st, default=default))
        if st.kind == 'Enum':
            self.enums.setdefault(st.name, st)

    def new_slot(self, m, kind, choice):
        slot = dict(kind=kind, choice=choice[0] if choice else -1, alt=choice[1] if choice else 0, index=len(m['slots']))
        m['slots'].append(slot)
        return slot

    def element_decl(self, node, ctx):
        """(local, uri, type) of an element particle; type is a complex key, a SimpleType or None."""
        if node.get('ref'):
            key = self.s.qname(node.get('ref'), ctx)
            if key not in self.s.elements:
                return key[1], key[0], key  # declared in a schema this family does not load
            gnode, gctx = self.s.elements[key]
            name, uri = key[1], key[0]
            node, ctx = gnode, gctx
        else:
            name, uri = node.get('name'), ctx[0]
        t = node.get('type')
        if t:
            tkey = self.s.qname(t, ctx)
            if tkey[0] == XSD or tkey in self.s.simple:
                return name, uri, self.simple(tkey)
            return name, uri, tkey
        if node.find(Q + 'complexType') is not None:
            raise SystemExit('anonymous complex type of element %s is not supported' % name)
        st = node.find(Q + 'simpleType')
        return name, uri, self.simple(None, (st, ctx), name) if st is not None else SimpleType('String')

    def note_enum(self, t):
        if not isinstance(t, tuple) and t.kind == 'Enum':
            self.enums.setdefault(t.name, t)

    def add_child(self, m, slot, decl):
        name, uri, t = decl
        if isinstance(t, tuple) and not self.modelled(t):
            return False  # a type of a schema this family does not model: read as foreign content
        if any(c['name'] == name and c['uri'] == uri for c in m['children']):
            print('note: %s repeats element %s; later occurrences read into the first' % (m['name'], name))
            return False
        m['children'].append(dict(name=name, uri=uri, type=t, slot=slot['index'], index=len(m['children'])))
        self.note_enum(t)
        return True

    def collect(self, node, ctx, out):
        """Every element declaration below a particle, in document order."""
        tag = node.tag
        if tag == Q + 'element':
            out.append(self.element_decl(node, ctx))
        elif tag == Q + 'any':
            out.append('any')
        elif tag == Q + 'group':
            gnode, gctx = self.s.groups[self.s.qname(node.get('ref'), ctx)]
            for c in gnode:
                self.collect(c, gctx, out)
        elif tag in (Q + 'sequence', Q + 'choice', Q + 'all'):
            for c in node:
                self.collect(c, ctx, out)

    def repeated_slot(self, m, node, ctx, choice):
        decls = []
        self.collect(node, ctx, decls)
        if 'any' in decls:
            self.any_slot(m)
            decls = [d for d in decls if d != 'any']
        if not decls:
            return
        kind = 'List' if len(decls) == 1 else 'Mixed'
        slot = self.new_slot(m, kind, choice)
        added = [self.add_child(m, slot, d) for d in decls]
        if not any(added):
            m['slots'].pop()

    def any_slot(self, m):
        if not any(s['kind'] == 'Any' for s in m['slots']):
            self.new_slot(m, 'Any', None)

    def particle(self, m, node, ctx, choice):
        tag = node.tag
        lo, hi = occurs(node)
        if tag == Q + 'group':
            gnode, gctx = self.s.groups[self.s.qname(node.get('ref'), ctx)]
            inner = [c for c in gnode if c.tag != Q + 'annotation'][0]
            if hi > 1:
                self.repeated_slot(m, inner, gctx, choice)
            else:
                self.particle(m, inner, gctx, choice)
        elif tag in (Q + 'sequence', Q + 'all'):
            if hi > 1:
                self.repeated_slot(m, node, ctx, choice)
            else:
                for c in node:
                    self.particle(m, c, ctx, choice)
        elif tag == Q + 'choice':
            if hi > 1:
                self.repeated_slot(m, node, ctx, choice)
            else:
                self.choice_ids += 1
                gid = self.choice_ids
                for alt, c in enumerate(x for x in node if x.tag != Q + 'annotation'):
                    self.particle(m, c, ctx, (gid, alt))
        elif tag == Q + 'element':
            decl = self.element_decl(node, ctx)
            slot = self.new_slot(m, 'List' if hi > 1 else 'Single', choice)
            if not self.add_child(m, slot, decl):
                m['slots'].pop()
        elif tag == Q + 'any':
            self.any_slot(m)

    def close(self):
        for root in self.f['roots']:
            key = (self.f['modelled'][0], root)
            node, ctx = self.s.elements[key]
            self.model(self.s.qname(node.get('type'), ctx))
        i = 0
        while i < len(self.order):
            m = self.types[self.order[i]]
            for c in m['children']:
                if isinstance(c['type'], tuple):
                    self.model(c['type'])
            i += 1
        for key in self.order:
            m = self.types[key]
            for a in m['attrs']:
                self.ns_index(a['uri'])
            for c in m['children']:
                self.ns_index(c['uri'])


CPP_TYPE = {'Bool': 'bool', 'Int': 'int32_t', 'UInt': 'uint32_t', 'Long': 'int64_t', 'ULong': 'uint64_t',
            'Double': 'double'}


def ident(text):
    s = re.sub(r'[^A-Za-z0-9_]', '_', text)
    return s


def cstr(text):
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"') + '"'


def enum_constants(st):
    names, seen = [], set()
    for v in st.enum:
        n = ident(v) or 'empty'
        base, k = n, 2
        while n in seen:
            n = '%s_%d' % (base, k)
            k += 1
        seen.add(n)
        names.append('%s_%s' % (st.name, n))
    return names


def default_expr(a):
    st, d = a['st'], a['default']
    k = st.kind
    if k == 'Bool':
        return 'true' if d in ('true', '1') else 'false'
    if k in ('Int', 'Long'):
        return '%s(%s)' % (CPP_TYPE[k], d if d is not None else 0) if d is None or re.match(r'^-?\d+$', d) else '0'
    if k in ('UInt', 'ULong'):
        return '%s(%su)' % (CPP_TYPE[k], d) if d is not None and re.match(r'^\d+$', d) else '%s(0u)' % CPP_TYPE[k]
    if k == 'Double':
        if d is not None and not math.isfinite(float(d)):
            raise SystemExit('default %s of %s is not a finite number' % (d, a['name']))
        return repr(float(d)) if d is not None else '0.0'
    if k == 'Enum':
        return str(st.enum.index(d) + 1) if d is not None and d in st.enum else '0'
    return None


class Emitter:
    def __init__(self, gen, family, schema_dir):
        self.g = gen
        self.f = family
        self.dir = schema_dir

    def header(self):
        g, f = self.g, self.f
        ns = f['cppns']
        out = []
        w = out.append
        w('// Generated by source/xml/generated/gen_schema.py from the ECMA-376 %s schemas (%s).' %
          (f['flavour'], ', '.join(f['xsd'])))
        w('// Do not edit: change the generator and run it again.')
        w('#pragma once')
        w('')
        w('#include <cstddef>')
        w('#include <cstdint>')
        w('#include <string>')
        w('')
        w('#include "xml/core/Document.h"')
        w('#include "xml/core/Element.h"')
        w('')
        w('namespace korvo {')
        w('namespace %s {' % ns)
        w('')
        for key in g.order:
            w('class %s;' % g.types[key]['cls'])
        w('')
        for name, st in g.enums.items():
            consts = enum_constants(st)
            w('enum %s : int { %s };' % (name, ', '.join('%s = %d' % (c, i + 1) for i, c in enumerate(consts))))
        w('')
        for key in g.order:
            self.class_decl(w, g.types[key])
        for root in f['roots']:
            rkey = (f['modelled'][0], root)
            node, ctx = g.s.elements[rkey]
            m = g.types[g.s.qname(node.get('type'), ctx)]
            rc = 'c_' + root
            w('// The root element `%s`: parses itself from bytes or a file and serialises itself.' % root)
            w('class %s : public %s {' % (rc, m['cls']))
            w('public:')
            w('  static const xml::RootInfo rootInfo;')
            w('  %s* clone() const override { return new %s(*this); }' % (rc, rc))
            w('  xml::Status unmarshal(const char* data, size_t size, const xml::Hooks* hooks = nullptr) {')
            w('    return xml::parseDocument(*this, rootInfo, data, size, hooks);')
            w('  }')
            w('  xml::Status unmarshalFile(const std::string& path, const xml::Hooks* hooks = nullptr) {')
            w('    return xml::parseDocumentFile(*this, rootInfo, path, hooks);')
            w('  }')
            w('  xml::Status marshal(std::string& out, const xml::Hooks* hooks = nullptr) const {')
            w('    return xml::writeDocument(*this, rootInfo, out, hooks);')
            w('  }')
            w('  xml::Status marshalFile(const std::string& path, const xml::Hooks* hooks = nullptr) const {')
            w('    return xml::writeDocumentFile(*this, rootInfo, path, hooks);')
            w('  }')
            w('};')
            w('')
        w('}  // namespace %s' % ns)
        for alias in f['aliases']:
            w('namespace %s = %s;' % (alias, ns))
        w('}  // namespace korvo')
        return '\n'.join(out) + '\n'

    def accessor_names(self, m):
        """Accessor stem of each attribute and child; a child named like an attribute gets _elem."""
        anames = {a['name'] for a in m['attrs']}
        return {c['index']: (c['name'] + '_elem' if c['name'] in anames else c['name']) for c in m['children']}

    def class_decl(self, w, m):
        g = self.g
        w('// %s' % m['name'])
        w('class %s : public xml::Element {' % m['cls'])
        w('public:')
        w('  static const xml::TypeInfo typeInfo;')
        w('  %s() : xml::Element(typeInfo) {}' % m['cls'])
        w('  %s* clone() const override { return new %s(*this); }' % (m['cls'], m['cls']))
        for i, a in enumerate(m['attrs']):
            n, k = a['name'], a['st'].kind
            if k in CPP_TYPE:
                w('  %s get_%s() const;' % (CPP_TYPE[k], n))
                w('  void set_%s(%s value);' % (n, CPP_TYPE[k]))
            elif k == 'Enum':
                w('  std::wstring get_%s() const;' % n)
                w('  void set_%s(const std::wstring& value);  // kverror for a text outside %s' % (n, a['st'].name))
                w('  %s getenum_%s() const;' % (a['st'].name, n))
                w('  void setenum_%s(%s value);' % (n, a['st'].name))
            else:
                w('  const std::wstring& get_%s() const;' % n)
                w('  void set_%s(const std::wstring& value);' % n)
            w('  bool isset_%s() const { return isset(%d); }' % (n, i))
            w('  void unset_%s() { unset(%d); }' % (n, i))
        if m['text']:
            w('  const std::wstring& get() const { return text(); }')
            w('  void set(const std::wstring& value) { setText(value); }')
        names = self.accessor_names(m)
        for c in m['children']:
            n, k, slot = names[c['index']], c['index'], m['slots'][c['slot']]
            single = slot['kind'] == 'Single'
            if isinstance(c['type'], tuple):
                t = g.types[c['type']]['cls']
                if single:
                    w('  bool isset_%s() const { return firstOf(%d) != nullptr; }' % (n, k))
                    w('  %s& get_%s();  // made empty when absent' % (t, n))
                    w('  const %s& get_%s() const;' % (t, n))
                    w('  %s& assign_%s(const %s& value);' % (t, n, t))
                    w('  void unset_%s() { clearOf(%d); }' % (n, k))
                else:
                    w('  size_t size_%s() const { return countOf(%d); }' % (n, k))
                    w('  %s& get_%s(size_t i);' % (t, n))
                    w('  const %s& get_%s(size_t i) const;' % (t, n))
                    w('  %s& append_%s();' % (t, n))
                    w('  %s& append_%s(const %s& value);' % (t, n, t))
                    w('  %s& insert_%s(size_t i);' % (t, n))
                    w('  void delete_%s(size_t i) { eraseNthOf(%d, i); }' % (n, k))
                    w('  void clear_%s() { clearOf(%d); }' % (n, k))
                    if slot['kind'] == 'List':
                        w('  // The owning list itself, for sorting and moving; it holds %s objects only.' % t)
                        w('  std::vector<std::unique_ptr<xml::Element>>& items_%s() { return slotItems(%d); }' % (
                            n, c['slot']))
            elif c['type'].kind in CPP_TYPE:
                t = CPP_TYPE[c['type'].kind]
                if single:
                    w('  bool isset_%s() const { return firstOf(%d) != nullptr; }' % (n, k))
                    w('  %s get_%s() const;  // 0 when absent' % (t, n))
                    w('  void set_%s(%s value);' % (n, t))
                    w('  xml::Element& getelem_%s() { return ensure(%d); }' % (n, k))
                    w('  void unset_%s() { clearOf(%d); }' % (n, k))
                else:
                    w('  size_t size_%s() const { return countOf(%d); }' % (n, k))
                    w('  %s get_%s(size_t i) const;' % (t, n))
                    w('  void set_%s(size_t i, %s value);' % (n, t))
                    w('  void append_%s(%s value);' % (n, t))
                    w('  xml::Element& getelem_%s(size_t i) { return nthOf(%d, i); }' % (n, k))
                    w('  void delete_%s(size_t i) { eraseNthOf(%d, i); }' % (n, k))
                    w('  void clear_%s() { clearOf(%d); }' % (n, k))
            else:
                if single:
                    w('  bool isset_%s() const { return firstOf(%d) != nullptr; }' % (n, k))
                    w('  const std::wstring& get_%s() const { return childText(%d); }' % (n, k))
                    w('  void set_%s(const std::wstring& value) { ensure(%d).setText(value); }' % (n, k))
                    w('  xml::Element& getelem_%s() { return ensure(%d); }' % (n, k))
                    w('  void unset_%s() { clearOf(%d); }' % (n, k))
                else:
                    w('  size_t size_%s() const { return countOf(%d); }' % (n, k))
                    w('  const std::wstring& get_%s(size_t i) const { return nthOf(%d, i).text(); }' % (n, k))
                    w('  void set_%s(size_t i, const std::wstring& value) { nthOf(%d, i).setText(value); }' % (n, k))
                    w('  void append_%s(const std::wstring& value) { append(%d).setText(value); }' % (n, k))
                    w('  xml::Element& getelem_%s(size_t i) { return nthOf(%d, i); }' % (n, k))
                    w('  void delete_%s(size_t i) { eraseNthOf(%d, i); }' % (n, k))
                    w('  void clear_%s() { clearOf(%d); }' % (n, k))
        mixed = [s for s in m['slots'] if s['kind'] == 'Mixed']
        for j, s in enumerate(mixed):
            suffix = '' if j == 0 else str(j + 1)
            w('  // The items of the repeated choice in document order; childIndex() of an item is one of')
            w('  // the k_ constants below.')
            w('  std::vector<std::unique_ptr<xml::Element>>& items%s() { return slotItems(%d); }' % (suffix, s['index']))
            w('  const std::vector<std::unique_ptr<xml::Element>>& items%s() const { return slotItems(%d); }' % (
                suffix, s['index']))
            for c in m['children']:
                if c['slot'] == s['index']:
                    w('  static constexpr unsigned k_%s = %d;' % (names[c['index']], c['index']))
        for s in m['slots']:
            if s['kind'] == 'Any':
                w('  size_t size_any() const { return slotSize(%d); }' % s['index'])
                w('  xml::RawElement& get_any(size_t i) { return static_cast<xml::RawElement&>(slotItem(%d, i)); }'
                  % s['index'])
        w('};')
        w('')

    def source(self):
        g, f = self.g, self.f
        ns = f['cppns']
        out = []
        w = out.append
        w('// Generated by source/xml/generated/gen_schema.py from the ECMA-376 %s schemas (%s).' %
          (f['flavour'], ', '.join(f['xsd'])))
        w('// Do not edit: change the generator and run it again.')
        w('#include "xml/generated/%s.h"' % f['file'])
        w('')
        w('#include "xml/core/ValueText.h"')
        w('')
        w('namespace korvo {')
        w('namespace %s {' % ns)
        w('')
        w('namespace {')
        w('')
        w('const char* const nsUris[] = {%s};' % ', '.join(cstr(u or '') for u in g.ns_list))
        w('const char* const nsPrefixes[] = {%s};' % ', '.join(cstr(PREFIXES.get(u, '') if u else '')
                                                                  for u in g.ns_list))
        w('const xml::NamespaceTable namespaces = {nsUris, nsPrefixes, %d};' % len(g.ns_list))
        w('')
        for name, st in g.enums.items():
            w('const char* const %s_values[] = {%s};' % (name, ', '.join(cstr(v) for v in st.enum)))
            w('const xml::EnumInfo %s_info = {"%s", %s_values, %d};' % (name, name, name, len(st.enum)))
        w('')
        for key in g.order:
            m = g.types[key]
            nm = m['name']
            if m['attrs']:
                w('const xml::AttrInfo %s_attrs[] = {' % nm)
                for a in m['attrs']:
                    w('    %s,' % attr_info(g, a['name'], a['uri'], a['st']))
                w('};')
            if m['slots']:
                w('const xml::SlotInfo %s_slots[] = {%s};' % (nm, ', '.join(
                    '{xml::SlotKind::%s, %d, %d}' % (s['kind'], s['choice'], s['alt']) for s in m['slots'])))
            simple = [c for c in m['children'] if not isinstance(c['type'], tuple)]
            if simple:
                w('const xml::AttrInfo %s_values[] = {' % nm)
                for c in simple:
                    w('    %s,' % attr_info(g, c['name'], None, c['type']))
                w('};')
            if m['children']:
                w('const xml::ChildInfo %s_children[] = {' % nm)
                for c in m['children']:
                    t = c['type']
                    if isinstance(t, tuple):
                        tref, vref = '&%s::typeInfo' % g.types[t]['cls'], 'nullptr'
                    else:
                        tref, vref = '&xml::textTypeInfo', '&%s_values[%d]' % (nm, simple.index(c))
                    w('    {%s, %d, %d, %s, %s},' % (cstr(c['name']), g.ns_index(c['uri']), c['slot'], tref, vref))
                w('};')
            w('xml::Element* create_%s() { return new %s; }' % (nm, m['cls']))
            w('')
        w('}  // namespace')
        w('')
        for key in g.order:
            m = g.types[key]
            nm = m['name']
            w('const xml::TypeInfo %s::typeInfo = {%s, &namespaces, %s, %d, %s, %d, %s, %d, %s, create_%s};' % (
                m['cls'], cstr(nm), nm + '_attrs' if m['attrs'] else 'nullptr', len(m['attrs']),
                nm + '_children' if m['children'] else 'nullptr', len(m['children']),
                nm + '_slots' if m['slots'] else 'nullptr', len(m['slots']),
                'true' if m['text'] else 'false', nm))
        w('')
        for root in f['roots']:
            rkey = (f['modelled'][0], root)
            node, ctx = g.s.elements[rkey]
            m = g.types[g.s.qname(node.get('type'), ctx)]
            decl = [g.ns_index(u) for u in f['declare']]
            w('static const uint8_t %s_declare[] = {%s};' % (root, ', '.join(map(str, decl))))
            w('const xml::RootInfo c_%s::rootInfo = {%s, %d, &%s::typeInfo, %s_declare, %d};' % (
                root, cstr(root), g.ns_index(rkey[0]), m['cls'], root, len(decl)))
        w('')
        for key in g.order:
            self.class_defs(w, g.types[key])
        w('}  // namespace %s' % ns)
        w('}  // namespace korvo')
        return '\n'.join(out) + '\n'

    def class_defs(self, w, m):
        g = self.g
        c_ = m['cls']
        for i, a in enumerate(m['attrs']):
            n, st = a['name'], a['st']
            k = st.kind
            d = default_expr(a)
            if k in CPP_TYPE:
                t = CPP_TYPE[k]
                if k == 'Bool':
                    val = 'intValue(%d) != 0' % i
                    setter = 'setInt(%d, value ? 1 : 0)' % i
                elif k in ('Int', 'Long'):
                    val = 'static_cast<%s>(intValue(%d))' % (t, i)
                    setter = 'setInt(%d, value)' % i
                elif k in ('UInt', 'ULong'):
                    val = 'static_cast<%s>(uintValue(%d))' % (t, i)
                    setter = 'setUInt(%d, value)' % i
                else:
                    val = 'doubleValue(%d)' % i
                    setter = 'setDouble(%d, value)' % i
                w('%s %s::get_%s() const { return isset(%d) ? %s : %s; }' % (t, c_, n, i, val, d))
                w('void %s::set_%s(%s value) { %s; }' % (c_, n, t, setter))
            elif k == 'Enum':
                w('std::wstring %s::get_%s() const { return xml::enumWide(%s_info, getenum_%s()); }' % (
                    c_, n, st.name, n))
                w('void %s::set_%s(const std::wstring& value) { setEnumText(%d, value); }' % (c_, n, i))
                w('%s %s::getenum_%s() const { return static_cast<%s>(isset(%d) ? intValue(%d) : %s); }' % (
                    st.name, c_, n, st.name, i, i, d))
                w('void %s::setenum_%s(%s value) { setEnumIndex(%d, value); }' % (c_, n, st.name, i))
            else:
                if a['default']:
                    w('const std::wstring& %s::get_%s() const {' % (c_, n))
                    w('  static const std::wstring fallback(L%s);' % cstr(a['default']))
                    w('  return isset(%d) ? textValue(%d) : fallback;' % (i, i))
                    w('}')
                else:
                    w('const std::wstring& %s::get_%s() const { return textValue(%d); }' % (c_, n, i))
                w('void %s::set_%s(const std::wstring& value) { setTextValue(%d, value); }' % (c_, n, i))
        names = self.accessor_names(m)
        for c in m['children']:
            if not isinstance(c['type'], tuple):
                if c['type'].kind in CPP_TYPE:
                    child_value_defs(w, c_, names[c['index']], c['index'], c['type'],
                                     m['slots'][c['slot']]['kind'] == 'Single')
                continue
            n, k = names[c['index']], c['index']
            t = g.types[c['type']]['cls']
            if m['slots'][c['slot']]['kind'] == 'Single':
                w('%s& %s::get_%s() { return static_cast<%s&>(ensure(%d)); }' % (t, c_, n, t, k))
                w('const %s& %s::get_%s() const {' % (t, c_, n))
                w('  const xml::Element* e = firstOf(%d);' % k)
                w('  return e ? static_cast<const %s&>(*e) : xml::emptyOf<%s>();' % (t, t))
                w('}')
                w('%s& %s::assign_%s(const %s& value) { return static_cast<%s&>(assignCopy(%d, value)); }' % (
                    t, c_, n, t, t, k))
            else:
                w('%s& %s::get_%s(size_t i) { return static_cast<%s&>(nthOf(%d, i)); }' % (t, c_, n, t, k))
                w('const %s& %s::get_%s(size_t i) const { return static_cast<const %s&>(nthOf(%d, i)); }' % (
                    t, c_, n, t, k))
                w('%s& %s::append_%s() { return static_cast<%s&>(append(%d)); }' % (t, c_, n, t, k))
                w('%s& %s::append_%s(const %s& value) { return static_cast<%s&>(appendCopy(%d, value)); }' % (
                    t, c_, n, t, t, k))
                w('%s& %s::insert_%s(size_t i) { return static_cast<%s&>(insertAt(%d, i)); }' % (t, c_, n, t, k))
        w('')


def attr_info(g, name, uri, st):
    return '{%s, %d, xml::Kind::%s, %s, %s, %s, %s, %s}' % (
        cstr(name), g.ns_index(uri), st.kind, '&%s_info' % st.name if st.kind == 'Enum' else 'nullptr',
        'true' if st.lo is not None else 'false', 'true' if st.hi is not None else 'false',
        repr(float(st.lo)) if st.lo is not None else '0.0', repr(float(st.hi)) if st.hi is not None else '0.0')


def child_value_defs(w, c_, n, k, st, single):
    t = CPP_TYPE[st.kind]
    field = {'Bool': 'i != 0', 'Int': 'i', 'Long': 'i', 'UInt': 'u', 'ULong': 'u', 'Double': 'd'}[st.kind]
    fmt = {'Bool': 'xml::formatBool(value)', 'Int': 'xml::formatInt(value)', 'Long': 'xml::formatInt(value)',
           'UInt': 'xml::formatUInt(value)', 'ULong': 'xml::formatUInt(value)',
           'Double': 'xml::formatDouble(value)'}[st.kind]
    conv = 'v.%s' % field if st.kind == 'Bool' else 'static_cast<%s>(v.%s)' % (t, field)
    if single:
        w('%s %s::get_%s() const {' % (t, c_, n))
        w('  xml::Value v;')
        w('  return childValue(%d, 0, v) ? %s : %s{};' % (k, conv, t))
        w('}')
        w('void %s::set_%s(%s value) { ensure(%d).setText(xml::wideText(%s)); }' % (c_, n, t, k, fmt))
    else:
        w('%s %s::get_%s(size_t i) const {' % (t, c_, n))
        w('  xml::Value v;')
        w('  return childValue(%d, i, v) ? %s : %s{};' % (k, conv, t))
        w('}')
        w('void %s::set_%s(size_t i, %s value) { nthOf(%d, i).setText(xml::wideText(%s)); }' % (c_, n, t, k, fmt))
        w('void %s::append_%s(%s value) { append(%d).setText(xml::wideText(%s)); }' % (c_, n, t, k, fmt))


def traits(gens):
    out = []
    w = out.append
    w('// Generated by source/xml/generated/gen_schema.py. Do not edit: change the generator and run it again.')
    w('//')
    w('// Sml<Tag> and Dml<Tag> name the schema-bound classes of the conformance class that the tag')
    w('// selects (excelNormal_tag: transitional, excelStrict_tag: strict): typename Sml<Tag>::c_CT_Row.')
    w('// A class is listed when both conformance classes have it.')
    w('#pragma once')
    w('')
    w('#include "xml/core/Flavour.h"')
    for fam, gen in gens:
        if fam['traits']:
            w('#include "xml/generated/%s.h"' % fam['file'])
    w('')
    w('namespace korvo {')
    w('')
    by_traits = {}
    for fam, gen in gens:
        if fam['traits']:
            by_traits.setdefault(fam['traits'], []).append((fam, gen))
    for name, pair in by_traits.items():
        common = None
        for fam, gen in pair:
            names = [gen.types[k]['cls'] for k in gen.order] + ['c_' + r for r in fam['roots']]
            names += list(gen.enums.keys())
            common = names if common is None else [n for n in common if n in set(names)]
        w('template <class Tag>')
        w('struct %s;' % name)
        w('')
        for fam, gen in pair:
            w('template <>')
            w('struct %s<%s> {' % (name, fam['tag']))
            for n in common:
                w('  using %s = %s::%s;' % (n, fam['cppns'], n))
            w('};')
            w('')
    w('}  // namespace korvo')
    return '\n'.join(out) + '\n'


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    schemas_root, out_dir = sys.argv[1], sys.argv[2]
    gens = []
    for fam in FAMILIES:
        folder = os.path.join(schemas_root, fam['flavour'])
        gen = Generator(Schemas(folder, fam['xsd']), fam)
        gen.close()
        em = Emitter(gen, fam, folder)
        with open(os.path.join(out_dir, fam['file'] + '.h'), 'w') as fh:
            fh.write(em.header())
        with open(os.path.join(out_dir, fam['file'] + '.cpp'), 'w') as fh:
            fh.write(em.source())
        print('%s: %d classes, %d enumerations' % (fam['file'], len(gen.order), len(gen.enums)))
        gens.append((fam, gen))
    with open(os.path.join(out_dir, 'Flavours.h'), 'w') as fh:
        fh.write(traits(gens))


if __name__ == '__main__':
    main()
