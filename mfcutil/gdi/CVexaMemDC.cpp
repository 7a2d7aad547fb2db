/*
 * Settles which rectangle to cover and clears it with the background before the caller draws.
 */
#include "mfcutil/gdi/CVexaMemDC.h"

CVexaMemDC::CVexaMemDC(QPainter* target, const QRect& rect) : m_pTarget(target), m_Rect(rect) {
  if (m_Rect.isNull()) m_Rect = target->hasClipping() ? target->clipBoundingRect().toAlignedRect() : target->window();
  target->fillRect(m_Rect, target->background());
}
