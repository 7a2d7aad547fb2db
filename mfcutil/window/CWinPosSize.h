#pragma once
// Where a window was: each window that wants it holds one CWinPosSize under
// a key name of its own, restores its place before it is first shown and
// saves it when it closes. The record is the text value "%d %d %d %d %d %d"
// (left, top, right, bottom of the frame in global coordinates, minimised,
// maximised) named by the key name below HKEY_CURRENT_USER
// "Software\Norbel AG Kalderoptik\VEXAMETRIC 10 Lumo\Window Positions".
// Registry failures are silent: without a record the window keeps the
// place its creator gave it.

#include <QRect>
#include <QString>
#include <Qt>

#include <vector>

class QWidget;

// The creation values of a window that is not created yet.
struct VxWindowCreateInfo {
  int x = 0, y = 0, cx = 0, cy = 0;
  Qt::WindowStates states = Qt::WindowNoState;
};

// Keeps a strip of 45 pixels of the frame on a screen: the screen (available
// area) holding the frame's centre, else the one nearest to it. No window is
// shrunk. Without screens the frame is returned as it is.
QRect VxWpsCheckRect(const QRect& frame, const std::vector<QRect>& screens);

class CWinPosSize {
 public:
  CWinPosSize(QWidget* window, const char* keyName);
  // Rectangle only (no window): starts with the default, which a stored
  // record replaces.
  CWinPosSize(const QRect& defaultRect, const char* keyName);

  // Loads the record; a missing or empty one changes nothing. Fields the
  // text does not give keep their values.
  void WpsRestoreInfo();
  // Takes the window's frame and state and stores them (not with an empty
  // key name).
  void WpsSaveInfo();
  // Place and size (frame), then position only; nothing while not valid.
  void WpsSetPosSize();
  void WpsSetPosition();
  // Minimises or maximises the window as recorded.
  void WpsSetMinMax();
  void WpsPreCreateMinMax(VxWindowCreateInfo& info) const;
  void WpsPreCreateSetPosSize(VxWindowCreateInfo& info, int compensate) const;
  void WpsPreCreateSetPos(VxWindowCreateInfo& info, int compensate) const;
  // Moves the window's frame to (x, y), kept on a screen.
  void WpsMove(int x, int y, int compensate);
  // A global position made relative to the client area of the application's
  // main window (not below 0); unchanged without one.
  static void WpsCompensate(int& x, int& y);
  // Keeps the rectangle on a screen of the application (VxWpsCheckRect).
  void WpsCheckInfo();

  QRect& GetRect() { return m_Rect; }
  int IsIconic() const { return m_bIconic; }
  int IsZoomed() const { return m_bZoomed; }
  int IsValid() const { return m_bValid; }
  void SetValid(int valid) { m_bValid = valid; }
  void SetIconic(int iconic) { m_bIconic = iconic; }
  void SetZoomed(int zoomed) { m_bZoomed = zoomed; }

 private:
  QWidget* m_pWindow = nullptr;
  QString m_KeyName;
  int m_bValid = 0;
  QRect m_Rect;  // the frame
  int m_bIconic = 0;
  int m_bZoomed = 0;
};
