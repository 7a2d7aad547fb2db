#pragma once
// The coloured message log: each line has a text and a background colour
// from a table of 16 (CXListBox::Color), optional time stamps, the time
// taken appended to the last line, formatted output, optional line numbers
// in a gutter, copy, select-all and clear commands, and a mirror of every
// line in the process's log file (UTF-8, LF; each line starts on a new
// line of the file, so the file starts with an empty line, and appended
// text continues the last line).
//
// The log keeps at most 100,000 lines; past that the oldest are dropped (up
// to 20 at a time). Time spans come from the settable steady clock
// (VxClock).

#include "mfcutil/gdi/VxColorRef.h"

#include <QListView>
#include <QString>

#include <chrono>

class VxLogListModel;

class CXListBox : public QListView {
  Q_OBJECT

 public:
  enum Color {
    Black = 0,
    White,
    Maroon,
    Green,
    Olive,
    Navy,
    Purple,
    Teal,
    Silver,
    Gray,
    Red,
    Lime,
    Yellow,
    Blue,
    Fuchsia,
    Aqua,
  };
  enum : unsigned { ID_EDIT_CLEAR = 57632, ID_EDIT_COPY = 57634, ID_EDIT_SELECT_ALL = 57642 };
  static constexpr int kMaxLines = 100000;

  explicit CXListBox(QWidget* parent = nullptr);
  ~CXListBox() override;

  // Output; each returns the new line's index.
  int AddLine(const QString& text, int textColour, int backColour);
  int AddLine(const QString& text, bool withTime, int textColour, int backColour);
  int AddString(const QString& text);
  // At index (−1: the end); not logged, no dropping.
  int InsertString(int index, const QString& text, int textColour, int backColour);
  // Adds indent blanks, text and (withTime) " @ %.2fs" of DiffTime to the
  // last line (whose colours become the given ones).
  int AppendToLastLine(const QString& text, bool withTime, int indent, int textColour, int backColour);
  // printf-style (at most 2047 characters); the format is string stringId
  // (LoadResString: the caller's current module, then the started ones)
  // when stringId is not 0.
  [[gnu::format(printf, 5, 6)]] int Printf(int textColour, int backColour, unsigned stringId, const char* format, ...);
  // Writes text to the log file unless a line is being appended.
  int WriteLog(const QString& text);

  // The process's log file (empty: none).
  static int WriteLogFile(const QString& text, bool newLineFirst);
  static void SetLogFilename(const QString& path);
  static QString GetLogFilename();

  // Reading and searching.
  int GetCount() const;
  QString GetText(int index) const;
  int GetTextLen(int index) const;
  // The stored form: character 1 text colour + 1, character 2 background + 1, the text.
  QString GetTextWithColor(int index) const;
  int GetTextColor(int index) const;        // 0 when there is no such line
  int GetBackgroundColor(int index) const;  // 1 when there is no such line
  int FindString(int start, const QString& text) const;
  int FindStringExact(int start, const QString& text) const;
  int SelectString(int start, const QString& text);

  // Changing lines and display.
  void SetTextColor(int index, int colour);
  void SetBackgroundColor(int index, int colour);
  void EnableColor(int enable) { m_bColor = enable; }
  void SetTabPosition(int characters);
  void SetContextMenuId(unsigned menuId) { m_nContextMenuId = menuId; }
  void EnableLineNumbers(int enable);
  void SetGutterWidth(int digits);
  void SetGutterColor(COLORREF colour);
  void SetLineNoColor(COLORREF colour);
  int LineNumbersShown() const { return m_bLineNumbers; }
  int GutterWidth() const { return m_nGutterWidth; }
  COLORREF GutterColor() const { return m_crGutter; }
  COLORREF LineNoColor() const { return m_crLineNo; }
  int TabPosition() const { return m_nTabPosition; }
  virtual void ResetContent();
  virtual void SetFont(const QFont& font);
  int GetVisibleLines() const;
  void MakeLastLineVisible();

  void StartTimer();
  void StopTimer();
  double DiffTime() const;

  // The commands (copy, clear, select all).
  void OnCommand(unsigned command);
  QString SelectedText() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  int Store(int index, const QString& text, int textColour, int backColour);

  VxLogListModel* m_pModel;
  int m_bColor = 1;
  int m_nTabPosition = 8;
  unsigned m_nContextMenuId = 0;
  int m_bLineNumbers = 0;
  int m_nGutterWidth = 5;
  COLORREF m_crGutter = 0xF5F5F5;
  COLORREF m_crLineNo = 0x505050;
  int m_bAppending = 0;
  std::chrono::steady_clock::time_point m_Start;
  std::chrono::steady_clock::time_point m_Stop;
};
