#pragma once
// A stamp: a named group of labels that the CAD host writes around every
// transferred point. Each element is one label (its own token sequence) at
// an offset from the point, with a text height (0: the drawing's default)
// and a layer. Elements live at fixed addresses (the stamp preview keeps
// pointers to them), so adding or deleting one leaves the others in place.
//
// Registry form below a stamp's key: "Name", "Size" (element count) and per
// element the key "Element_<i>" with "TEXTSIZE", "LAYER", "POS_X", "POS_Y",
// "POS_Z" (numbers as C-locale strings) and the element's sequence, stored
// under the element's full key path as its name (so below the user key a
// second time, as Windows exports of these keys have it).

#include "core/model/VxPoint.h"
#include "gui/cad/VxCadPointTextTokenSequenz.h"
#include "mfcutil/stamp/CStempelCtrl.h"

#include <memory>
#include <string>
#include <vector>

class VxCadPointStempelElement : public CStempelElemBase {
 public:
  VxCadPointStempelElement() = default;
  // Copies position, text size, layer and the sequence's tokens and flag
  // (the sequence keeps its own name).
  VxCadPointStempelElement(const VxCadPointStempelElement& other);
  VxCadPointStempelElement& operator=(const VxCadPointStempelElement& other);
  ~VxCadPointStempelElement() override = default;

  // The label's text form with its separators.
  QString GetText() override;
  VxPoint GetPos() override { return m_Pos; }
  void SetPos(VxPoint position) override { m_Pos = position; }

  double GetTextSize() const { return m_dTextSize; }
  void SetTextSize(double size) { m_dTextSize = size; }
  const std::string& GetLayer() const { return m_Layer; }
  void SetLayer(const std::string& layer) { m_Layer = layer; }
  VxCadPointTextTokenSequenz& GetSequenz() { return m_Sequenz; }
  const VxCadPointTextTokenSequenz& GetSequenz() const { return m_Sequenz; }

  // key: the element's full key path below HKEY_CURRENT_USER. Both return
  // true; a missing value keeps the field.
  bool SaveToRegistry(const std::string& key);
  bool ReadFromRegistry(const std::string& key);

 private:
  VxPoint m_Pos;
  double m_dTextSize = 0;
  std::string m_Layer = "0";
  VxCadPointTextTokenSequenz m_Sequenz;
};

class VxCadPointStempel {
 public:
  using Elements = std::vector<std::unique_ptr<VxCadPointStempelElement>>;

  VxCadPointStempel() = default;
  explicit VxCadPointStempel(std::string name) : m_Name(std::move(name)) {}
  // Copies name and elements; the next element position starts again.
  VxCadPointStempel(const VxCadPointStempel& other);
  VxCadPointStempel& operator=(const VxCadPointStempel& other);
  virtual ~VxCadPointStempel() = default;

  const std::string& GetName() const { return m_Name; }
  void SetName(const std::string& name) { m_Name = name; }
  const Elements& GetElements() const { return m_Elements; }
  // Appends an element (owned from now on) and returns it.
  VxCadPointStempelElement* AddElement(std::unique_ptr<VxCadPointStempelElement> element);
  // Removes the very element given; false when it is not in the stamp.
  bool RemoveElement(const VxCadPointStempelElement* element);

  // Where the next new element goes: from the origin one step right and
  // down per call, wrapping inside the square from -6 to 6.
  VxPoint GetNewElemPos();

  // key: the stamp's key below HKEY_CURRENT_USER. Both return true.
  bool SaveToRegistry(const std::string& key);
  bool ReadFromRegistry(const std::string& key);

 private:
  std::string m_Name;
  Elements m_Elements;
  VxPoint m_NextElemPos;
};
