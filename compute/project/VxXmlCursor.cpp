/*
 * Walks a pugixml tree with three node handles, the parent, the current element and its current
 * child, which stay consistent because a search assigns them only after it has found its target.
 * Loading replaces the tree and puts the position back on the document node; sibling searches then
 * move along one level, "//" searches jump to another depth, and IntoElem and OutOfElem shift the
 * three handles down or up by one level. The handles own nothing, so they are valid only as long
 * as the tree they point into.
 */
#include "compute/project/VxXmlCursor.h"

#include <pugixml.hpp>

#include <filesystem>
#include <system_error>

struct VxXmlCursor::Impl {
  pugi::xml_document doc;
  pugi::xml_node elem;    // current element, may be null
  pugi::xml_node parent;  // parent position: an element or the document
  pugi::xml_node child;   // current child of elem, may be null
};

namespace {

bool IsElementNamed(const pugi::xml_node& node, std::string_view name) {
  return node.type() == pugi::node_element && name == node.name();
}

// The node after 'node' in document order (pre-order), null at the end.
pugi::xml_node NextInDocument(pugi::xml_node node) {
  // Descends first; a node without children leads to its next sibling, or to that of the nearest
  // ancestor that has one. In <r><a><b/></a><c/></r> the node after b is c, and after c the climb
  // passes the document node and ends with null.
  if (pugi::xml_node first = node.first_child()) return first;
  while (node) {
    if (pugi::xml_node next = node.next_sibling()) return next;
    node = node.parent();
  }
  return pugi::xml_node();
}

// The first element named 'name' among n and its siblings after it (or,
// with backwards, before it); null if there is none.
pugi::xml_node NamedSibling(pugi::xml_node n, std::string_view name, bool backwards = false) {
  // Tests n itself first, so callers pass the neighbour of the current node, or they would find
  // the same node again.
  for (; n; n = backwards ? n.previous_sibling() : n.next_sibling())
    if (IsElementNamed(n, name)) return n;
  return pugi::xml_node();
}

}  // namespace

VxXmlCursor::VxXmlCursor() : m_impl(std::make_unique<Impl>()) { Reset(); }

VxXmlCursor::~VxXmlCursor() = default;

bool VxXmlCursor::Load(const char* fileName) {
  m_impl->doc.reset();
  // Resetting the document destroys its nodes, so the handles must let go of them before anything
  // else is done.
  Reset();
  if (!fileName) {
    m_error = "No file name";
    return false;
  }
  // A folder or a device would make the parser guess a huge file size.
  std::error_code ec;
  // With ec the query does not throw. A missing file does not count as existing, passes the test
  // below and gets its error text from load_file.
  const std::filesystem::file_status st = std::filesystem::status(fileName, ec);
  if (std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
    m_error = "Not a regular file";
    return false;
  }
  pugi::xml_parse_result result = m_impl->doc.load_file(fileName);
  if (!result) {
    m_error = result.description();
    m_impl->doc.reset();
    return false;
  }
  m_error.clear();
  return true;
}

bool VxXmlCursor::LoadText(std::string_view text) {
  m_impl->doc.reset();
  Reset();
  // load_buffer works on its own copy, so the caller's text may go away after the call.
  pugi::xml_parse_result result = m_impl->doc.load_buffer(text.data(), text.size());
  if (!result) {
    m_error = result.description();
    m_impl->doc.reset();
    return false;
  }
  m_error.clear();
  return true;
}

void VxXmlCursor::Reset() {
  m_impl->elem = pugi::xml_node();
  m_impl->child = pugi::xml_node();
  m_impl->parent = m_impl->doc;
}

void VxXmlCursor::ResetMainPos() {
  m_impl->elem = pugi::xml_node();
  m_impl->child = pugi::xml_node();
}

void VxXmlCursor::ResetChildPos() { m_impl->child = pugi::xml_node(); }

std::string VxXmlCursor::AnywherePath(std::string_view name) {
  std::string path = "//";
  path += name;
  return path;
}

bool VxXmlCursor::FindElem(std::string_view nameOrPath) {
  Impl& p = *m_impl;
  if (nameOrPath.size() >= 2 && nameOrPath.substr(0, 2) == "//") {
    const std::string_view name = nameOrPath.substr(2);
    // The search does not stop at the end of this node: if a TPSImage has no match inside, the hit
    // may lie in the next TPSImage.
    pugi::xml_node from = p.elem ? p.elem : p.parent;
    for (pugi::xml_node n = NextInDocument(from); n; n = NextInDocument(n)) {
      if (IsElementNamed(n, name)) {
        p.elem = n;
        // The hit can be at any depth, so the parent must be taken from it for later sibling
        // searches and OutOfElem.
        p.parent = n.parent();
        p.child = pugi::xml_node();
        return true;
      }
    }
    return false;
  }
  const pugi::xml_node n = NamedSibling(p.elem ? p.elem.next_sibling() : p.parent.first_child(), nameOrPath);
  if (!n) return false;
  p.elem = n;
  p.child = pugi::xml_node();
  return true;
}

bool VxXmlCursor::FindPrevElem(std::string_view name) {
  Impl& p = *m_impl;
  const pugi::xml_node n = NamedSibling(p.elem ? p.elem.previous_sibling() : p.parent.last_child(), name, true);
  if (!n) return false;
  p.elem = n;
  p.child = pugi::xml_node();
  return true;
}

bool VxXmlCursor::FindChildElem(std::string_view name) {
  Impl& p = *m_impl;
  if (!p.elem) return false;
  const pugi::xml_node n = NamedSibling(p.child ? p.child.next_sibling() : p.elem.first_child(), name);
  if (!n) return false;
  p.child = n;
  return true;
}

bool VxXmlCursor::IntoElem() {
  Impl& p = *m_impl;
  if (!p.elem) return false;
  p.parent = p.elem;
  // Without a current child this is null, and FindElem starts at the new parent's first child;
  // with one, FindElem starts after it.
  p.elem = p.child;
  p.child = pugi::xml_node();
  return true;
}

bool VxXmlCursor::OutOfElem() {
  Impl& p = *m_impl;
  if (!p.parent || p.parent.type() != pugi::node_element) return false;
  // Undoes IntoElem, so the next FindChildElem goes on behind the element just left instead of
  // starting over.
  p.child = p.elem;
  p.elem = p.parent;
  p.parent = p.parent.parent();
  return true;
}

std::string VxXmlCursor::GetTagName() const { return m_impl->elem ? m_impl->elem.name() : ""; }

std::string VxXmlCursor::GetParentTagName() const {
  const pugi::xml_node& n = m_impl->parent;
  return n && n.type() == pugi::node_element ? n.name() : "";
}

std::string VxXmlCursor::GetChildTagName() const { return m_impl->child ? m_impl->child.name() : ""; }

std::string VxXmlCursor::GetAttrib(const char* name) const {
  if (!m_impl->elem || !name) return std::string();
  // pugixml gives an empty string for a missing attribute, so callers cannot tell it from an empty
  // one.
  return m_impl->elem.attribute(name).value();
}

std::string VxXmlCursor::GetChildAttrib(const char* name) const {
  if (!m_impl->child || !name) return std::string();
  return m_impl->child.attribute(name).value();
}

std::string VxXmlCursor::GetData() const {
  std::string text;
  if (!m_impl->elem) return text;
  // Text inside nested elements is left out: <a>x<b>y</b>z</a> gives "xz". Comments between the
  // pieces are skipped too.
  for (pugi::xml_node n = m_impl->elem.first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) text += n.value();
  }
  return text;
}
