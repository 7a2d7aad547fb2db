#pragma once
// A button that shows a colour swatch with a drop-down arrow; a click opens
// the colour pop-up (CColourPopup). The picker edits either its text colour
// (selection mode 1) or its background colour (mode 2) and reports to its
// owner through the five COLOURPICK_ signals, each with the colour and the
// picker's control identifier. Colours are COLORREF values; CLR_DEFAULT
// stands for the default colour.

#include "mfcutil/colour/VxColourPopupRules.h"

#include <QAbstractButton>
#include <QPointer>

class CColourPopup;

class CColourPicker : public QAbstractButton {
  Q_OBJECT

 public:
  enum { CP_MODE_TEXT = 1, CP_MODE_BK = 2 };

  explicit CColourPicker(QWidget* parent = nullptr);
  ~CColourPicker() override;

  int GetDlgCtrlID() const { return m_nID; }
  void SetDlgCtrlID(int id) { m_nID = id; }

  // The text or the background colour, by selection mode.
  COLORREF GetColour() const;
  void SetColour(COLORREF colour);
  void SetDefaultColour(COLORREF colour);

  // While a colour is CLR_DEFAULT the getters give its default.
  COLORREF GetBkColour() const;
  void SetBkColour(COLORREF colour);
  COLORREF GetTextColour() const;
  void SetTextColour(COLORREF colour);
  COLORREF GetDefaultBkColour() const { return m_DefaultBkColour; }
  void SetDefaultBkColour(COLORREF colour) { m_DefaultBkColour = colour; }
  COLORREF GetDefaultTextColour() const { return m_DefaultTextColour; }
  void SetDefaultTextColour(COLORREF colour) { m_DefaultTextColour = colour; }

  int GetSelectionMode() const { return m_nSelectionMode; }
  void SetSelectionMode(int mode) { m_nSelectionMode = mode; }
  bool GetTrackSelection() const { return m_bTrackSelection; }
  void SetTrackSelection(bool track) { m_bTrackSelection = track; }
  // An empty text removes that entry from the pop-up.
  void SetDefaultText(const QString& text) { m_strDefaultText = text; }
  void SetCustomText(const QString& text) { m_strCustomText = text; }
  const QString& GetDefaultText() const { return m_strDefaultText; }
  const QString& GetCustomText() const { return m_strCustomText; }

  bool IsPopupActive() const { return m_bActive; }
  // The open pop-up, null when none.
  CColourPopup* GetPopup() const { return m_pPopup; }
  // The swatch and arrow areas (client coordinates).
  QRect ArrowRect() const;
  QRect SwatchRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void COLOURPICK_SELCHANGE(COLORREF colour, int id);
  void COLOURPICK_DROPDOWN(COLORREF colour, int id);
  void COLOURPICK_CLOSEUP(COLORREF colour, int id);
  void COLOURPICK_SELENDOK(COLORREF colour, int id);
  void COLOURPICK_SELENDCANCEL(COLORREF colour, int id);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void OnClicked();
  void OnSelChange(COLORREF colour);
  void OnSelEndOk(COLORREF colour);
  void OnSelEndCancel(COLORREF colour);
  int Margin() const;
  int ArrowSide() const;

  bool m_bActive = false;
  bool m_bTrackSelection = false;
  COLORREF m_crColourBk;
  COLORREF m_crColourText;
  COLORREF m_DefaultBkColour;
  COLORREF m_DefaultTextColour;
  int m_nSelectionMode = CP_MODE_BK;
  QString m_strDefaultText = QStringLiteral("Automatic");
  QString m_strCustomText = QStringLiteral("More Colours...");
  int m_nID = 0;
  QPointer<CColourPopup> m_pPopup;
};
