#pragma once
// A line edit with its own colours, an optional character filter, an
// optional context menu by number and an own font.
//
// A typed character that the filter refuses sounds the warning beep
// (VxMessageBeep) and is dropped; everything else is edited as usual.

#include "mfcutil/edit/CEditMask.h"
#include "mfcutil/gdi/VxColorRef.h"
#include "mfcutil/gdi/VxLogFont.h"

#include <QBrush>
#include <QLineEdit>

#include <cstdint>
#include <memory>

class CEditEx : public QLineEdit {
  Q_OBJECT

 public:
  explicit CEditEx(QWidget* parent = nullptr);
  ~CEditEx() override;

  // Takes the other's colours and a copy of its own font (not the text).
  CEditEx& operator=(const CEditEx& other);

  // Both return the previous colour and repaint.
  COLORREF SetTextColor(COLORREF colour);
  COLORREF SetBkColor(COLORREF colour);
  COLORREF GetTextColor() const { return m_crTextColor; }
  COLORREF GetBkColor() const { return m_crBkColor; }

  // Takes ownership; the previous filter is deleted. Null removes it.
  void setCustomMask(CEditMask* mask);
  CEditMask* GetCustomMask() const { return m_pMask.get(); }

  // The menu number (VxMenuResource) of the context menu; 0 gives the edit's
  // standard menu, as does a number without a menu.
  void definePopupMenu(unsigned menuId) { m_nMenuId = menuId; }
  unsigned GetPopupMenuId() const { return m_nMenuId; }

  // An own font of that height and face, normal weight (the weight argument
  // is not used), and that pitch and family; it replaces the previous one.
  using QLineEdit::setFont;
  void setFont(int height, int weight, std::uint8_t pitchAndFamily, const char* faceName);
  // The same from a full description; null does nothing.
  void setFont(const LOGFONT* font);
  // The own font's description; false without one.
  bool GetOwnFont(LOGFONT& font) const;

 protected:
  // The background brush, built from the background colour; a subclass may
  // build another one.
  virtual QBrush CreateBrushType() const;

  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void ApplyColours();
  void ApplyOwnFont();

  QBrush m_Brush;
  COLORREF m_crBkColor;
  COLORREF m_crTextColor;
  std::unique_ptr<CEditMask> m_pMask;
  std::unique_ptr<LOGFONT> m_pFont;  // null: the dialog's font
  unsigned m_nMenuId = 0;
};
