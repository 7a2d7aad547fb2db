#pragma once
// Flicker-free drawing. Qt paints widgets into a back buffer already, so
// this device context draws straight through to the target painter, the
// same for screens and printers: it fills the covered rectangle with the
// target's background and hands out the target.

#include <QPainter>
#include <QRect>

class CVexaMemDC {
 public:
  // Covers rect, or without one the target's clip box (its whole device
  // when it does not clip).
  explicit CVexaMemDC(QPainter* target, const QRect& rect = QRect());
  CVexaMemDC(const CVexaMemDC&) = delete;
  CVexaMemDC& operator=(const CVexaMemDC&) = delete;
  ~CVexaMemDC() = default;

  QPainter* operator->() const { return m_pTarget; }
  QPainter& operator*() const { return *m_pTarget; }
  QPainter* Painter() const { return m_pTarget; }
  const QRect& Rect() const { return m_Rect; }

 private:
  QPainter* m_pTarget;
  QRect m_Rect;
};
