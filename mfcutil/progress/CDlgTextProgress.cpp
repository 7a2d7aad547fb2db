/*
 * Lays out a label above one bar in dialog units and forwards updates to the base class, the
 * counted forms being turned into a percentage first.
 */
#include "mfcutil/progress/CDlgTextProgress.h"

#include "mfcutil/progress/CTextProgressCtrl.h"

CDlgTextProgress::CDlgTextProgress(QWidget* parent)
    : VxProgressDialog(parent, 451, QSize(212, 36)),
      m_pText(AddText(QRect(5, 5, 205, 8))),
      m_pBar(AddBar(QRect(5, 15, 200, 14))) {}

CDlgTextProgress::~CDlgTextProgress() = default;

void CDlgTextProgress::SetTextInfo(const QString& text) { SetText(m_pText, text); }

void CDlgTextProgress::SetProgressBar(int percent) { ShowPosition(m_pBar, m_nLastPos, percent); }

void CDlgTextProgress::SetProgressBar(int current, int total) { SetProgressBar(m_Counter.Set(current, total)); }

// After 3 of 4 this shows 4 of 4, which is 100.
void CDlgTextProgress::IncProgressBar() { SetProgressBar(m_Counter.Increment()); }
