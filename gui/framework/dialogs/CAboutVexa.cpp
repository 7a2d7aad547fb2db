/*
 * Builds the about box in two stages and closes it on a click. The constructor creates the labels
 * and the layout; the first show event runs OnInitDialog, which fills in the texts and makes the
 * intro, so the intro text has to be set between the two. RunDlgAboutVexaBox keeps that order and
 * then blocks in exec until the box is closed.
 */
#include "gui/framework/dialogs/CAboutVexa.h"

#include "gui/common/VxGUIModule.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/printing/CPrintMessageFormater.h"
#include "mfcutil/labels/CStaticEx.h"
#include "mfcutil/resources/VxResourceModule.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// 418 x 187 dialog units of an 8-point font: about 1.5 and 1.6 pixels each.
constexpr int kWidth = 627;
constexpr int kHeight = 304;
// Of the 627 pixels this leaves 312 for the text column, margins and spacing included.
constexpr int kIntroWidth = 315;
constexpr COLORREF kLinkBlue = 0xFF0000;  // blue in the 0x00BBGGRR order

CStaticEx* MakeLabel(QWidget* parent, const char* objectName) {
  auto* label = new CStaticEx(parent);
  label->setObjectName(objectName);
  return label;
}

}  // namespace

// The text holds a non-ASCII letter and is decoded with fromUtf8 in OnInitDialog, so this source
// must stay UTF-8.
const char* VxAboutMakerBlock() {
  return "Norbel AG Kalderoptik 1998-2026\n"
         "Musterstraße 1, 00000 Musterstadt\n"
         "Tel. +49 000 000000, Fax +49 000 000001";
}
const char* VxAboutWebAddress() { return "https://www.example.com/vexametric"; }
const char* VxAboutMailAddress() { return "mailto:info@example.com"; }

CAboutVexa::CAboutVexa(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName("627");
  setModal(true);
  setFixedSize(kWidth, kHeight);

  m_pVersion = MakeLabel(this, "1848");
  m_pMaker = MakeLabel(this, "1868");
  m_pWeb = MakeLabel(this, "1873");
  m_pMail = MakeLabel(this, "1876");
  m_pCloseMark = new QLabel("x", this);
  m_pCloseMark->setObjectName("close");

  auto* links = new QGridLayout;
  links->addWidget(new QLabel("Website:", this), 0, 0);
  links->addWidget(m_pWeb, 0, 1);
  links->addWidget(new QLabel("Email:", this), 1, 0);
  links->addWidget(m_pMail, 1, 1);
  links->setColumnStretch(1, 1);

  auto* right = new QVBoxLayout;
  auto* top = new QHBoxLayout;
  top->addWidget(m_pVersion, 1);
  top->addWidget(m_pCloseMark, 0, Qt::AlignTop);
  right->addLayout(top);
  right->addWidget(m_pMaker);
  right->addStretch(1);
  right->addLayout(links);

  // The intro does not exist yet: the holder takes only the text column here, and OnInitDialog
  // later inserts the intro before it at index 0.
  m_pIntroHolder = new QHBoxLayout(this);
  m_pIntroHolder->addLayout(right, 1);
}

CAboutVexa::~CAboutVexa() = default;

void CAboutVexa::showEvent(QShowEvent* event) {
  // A box hidden and shown again gets another show event; without the flag a second intro would be
  // inserted.
  if (!m_bInitialised) {
    m_bInitialised = true;
    OnInitDialog();
  }
  QDialog::showEvent(event);
}

void CAboutVexa::OnInitDialog() {
  m_pVersion->SetText(VxPrintVersionText()).SetFontBold(1);
  m_pMaker->SetText(QString::fromUtf8(VxAboutMakerBlock()));
  // Beside the intro the bold version line can be wider than its place:
  // it wraps at a blank instead of being cut.
  for (CStaticEx* label : {m_pVersion, m_pMaker}) label->setWordWrap(true);
  for (CStaticEx* link : {m_pWeb, m_pMail}) {
    link->SetLink(1).SetLinkCursor(QCursor(Qt::PointingHandCursor));
    link->SetTextColor(kLinkBlue).SetFontUnderline(1);
  }
  m_pWeb->SetText(VxAboutWebAddress());
  m_pMail->SetText(VxAboutMailAddress());

  // The intro sits left of the texts.
  m_pIntro = VxLaunch::CreateAboutIntro.IsSet() ? VxLaunch::CreateAboutIntro(this, m_IntroText) : nullptr;
  // Null means that the slot is empty or that its creator returned nothing; both end with the
  // static label.
  if (!m_pIntro) {
    auto* label = new QLabel(m_IntroText, this);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    m_pIntro = label;
  }
  m_pIntro->setObjectName("1713");
  m_pIntro->setFixedWidth(kIntroWidth);
  m_pIntroHolder->insertWidget(0, m_pIntro);
}

void CAboutVexa::mousePressEvent(QMouseEvent* event) {
  // Clicks that the labels pass on arrive here; a link has opened itself.
  QWidget* child = childAt(event->position().toPoint());
  if (child == m_pWeb || child == m_pMail) {
    event->accept();
    return;
  }
  // The close mark is a plain label with no handler of its own; a click on it closes the box
  // through this line.
  done(0);
}

void RunDlgAboutVexaBox(const QString& text) {
  // Without this, exec would wait for a click that nobody makes.
  if (VxPrompts::IsUnattended()) return;
  // Declared before the box, so the override covers its construction, its display and, as locals
  // are destroyed in reverse order, its destruction.
  CTemporaryResourceOverride resources(VxGUIModule());
  CAboutVexa box;
  box.SetIntroText(text);
  box.exec();
}
