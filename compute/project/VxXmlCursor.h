#pragma once
// A forward-moving cursor over a parsed XML document, the navigation the
// instrument job readers are written against.
//
// The position is made of a current element, its parent and a current child
// of the current element. Searches move the position only when they succeed;
// a failed search leaves it as it was. Tag names are compared byte for byte,
// namespace prefix included ("landxml:DocFileRef" is not "DocFileRef").
//
//   FindElem("X")      the next sibling named X after the current element (the
//                      parent's first child when there is none) becomes the
//                      current element; the child position is cleared.
//   FindElem("//X")    the next element X anywhere in document order after
//                      the current position: the current element's
//                      descendants first, then the elements after it. Without
//                      a current element the search starts inside the parent
//                      (after Reset: the whole document). The found element
//                      becomes current and its parent the parent position.
//   FindPrevElem("X")  the previous sibling named X before the current element
//                      (the parent's last child when there is none).
//   FindChildElem("X") the next child named X of the current element after the
//                      current child (the first child when there is none).
//   IntoElem()         the current element becomes the parent, the current
//                      child (if any) the current element.
//   OutOfElem()        the parent becomes the current element and the former
//                      current element the current child.
//
// The document is held in memory; the cursor is not copyable.

#include <memory>
#include <string>
#include <string_view>

class VxXmlCursor {
 public:
  VxXmlCursor();
  ~VxXmlCursor();
  VxXmlCursor(const VxXmlCursor&) = delete;
  VxXmlCursor& operator=(const VxXmlCursor&) = delete;

  // Reads and parses the whole file (the encoding is detected from its byte
  // order mark and declaration). On failure the document is empty and
  // ErrorText() describes the failure. Either way the position is reset.
  bool Load(const char* fileName);
  // The same for a document held in memory.
  bool LoadText(std::string_view text);
  // Empty after a successful load.
  const std::string& ErrorText() const { return m_error; }

  // No current element: the next search starts at the beginning of the
  // document.
  void Reset();
  // No current element and no current child; the parent stays, so the next
  // sibling search starts at the parent's first child.
  void ResetMainPos();
  // No current child: the next child search starts at the first child.
  void ResetChildPos();

  // "//" followed by the name: the path of FindElem that searches anywhere.
  static std::string AnywherePath(std::string_view name);

  bool FindElem(std::string_view nameOrPath);
  bool FindPrevElem(std::string_view name);
  bool FindChildElem(std::string_view name);
  // Fail (and change nothing) without a current element or, for OutOfElem,
  // when the parent is the document itself.
  bool IntoElem();
  bool OutOfElem();

  // Tag names of the current element, its parent and the current child;
  // empty when there is none.
  std::string GetTagName() const;
  std::string GetParentTagName() const;
  std::string GetChildTagName() const;
  // Attribute values of the current element and of the current child; empty
  // when the element or the attribute is missing.
  std::string GetAttrib(const char* name) const;
  std::string GetChildAttrib(const char* name) const;
  // The text of the current element: its text and CDATA children joined, in
  // order; empty without a current element.
  std::string GetData() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  std::string m_error;
};
