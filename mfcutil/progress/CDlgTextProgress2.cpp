/*
 * Lays out a label above two bars and forwards updates to the base class. Each bar has its own
 * remembered percentage, so a repeat on one is recognised whatever the other shows.
 */
#include "mfcutil/progress/CDlgTextProgress2.h"

#include "mfcutil/progress/CTextProgressCtrl.h"

CDlgTextProgress2::CDlgTextProgress2(QWidget* parent)
    : VxProgressDialog(parent, 452, QSize(232, 54)),
      m_pText(AddText(QRect(5, 5, 220, 8))),
      m_pBar1(AddBar(QRect(5, 15, 220, 14))),
      m_pBar2(AddBar(QRect(5, 35, 220, 14))) {}

CDlgTextProgress2::~CDlgTextProgress2() = default;

void CDlgTextProgress2::SetTextInfo(const QString& text) { SetText(m_pText, text); }

int CDlgTextProgress2::SetProgressBar1(int percent) { return ShowPosition(m_pBar1, m_nLastPos1, percent); }

int CDlgTextProgress2::SetProgressBar2(int percent) { return ShowPosition(m_pBar2, m_nLastPos2, percent); }
