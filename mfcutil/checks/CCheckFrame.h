#pragma once
// Enables or disables together the controls of a dialog that lie inside a
// frame (a group box), whether they are the frame's children or siblings
// placed over it. Controls are found by their identifier, the number that
// is their object name.

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

// Whether all four corners of inner lie inside outer; a corner on outer's
// right or bottom edge counts as outside.
bool VxIsRectContainedInRect(const QRect& inner, const QRect& outer);

class CCheckFrame {
 public:
  CCheckFrame() = default;
  CCheckFrame(const CCheckFrame&) = delete;
  CCheckFrame& operator=(const CCheckFrame&) = delete;
  virtual ~CCheckFrame() = default;

  // Collects the controls inside the frame with that identifier. Without
  // such a control it shows "Unable to find frame control" and keeps the
  // controls it had.
  void Set(QWidget* dialog, int frameId);
  virtual void Enable(bool enable);

  const QList<QPointer<QWidget>>& Controls() const { return m_Controls; }
  QRect FrameRect() const { return m_FrameRect; }

 private:
  QWidget* m_pFrame = nullptr;
  QWidget* m_pDialog = nullptr;
  QRect m_FrameRect;
  QList<QPointer<QWidget>> m_Controls;
};
