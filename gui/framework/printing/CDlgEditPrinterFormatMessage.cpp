/*
 * Edits one print mask in a dialog and keeps the six mask settings reachable by a flat index.
 * OnInitDialog copies the caller's formatter into m_Formatter, and from then on each change of the
 * mask text goes through OnMaskChanged into that copy and its expanded example. The caller's
 * formatter and the stored setting are touched only in accept. Source, target and caption
 * therefore have to be set before DoModal, which fills the controls itself.
 */
#include "gui/framework/printing/CDlgEditPrinterFormatMessage.h"

#include "compute/project/VxProjectSettings.h"
#include "gui/framework/CVexaSettings.h"
#include "gui/framework/printing/CImagePrinter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr const char* kMaskNames[6] = {"OverviewHeader",   "OverviewFooter",   "OverviewPhoto",
                                       "SingleviewHeader", "SingleviewFooter", "SingleviewPhoto"};
constexpr int kFirstSelectedToken = 14;  // "$Page"

}  // namespace

const char* VxPrintMaskName(int index) { return index >= 0 && index < 6 ? kMaskNames[index] : ""; }

String VxGetPrintMask(int index) {
  if (index < 0 || index >= 6) return String();
  // Two groups of three: index 4 gives [1][1], the footer of the single view.
  return sVxGeneralVexaSettings.Get().m_PrintFormat[index / 3][index % 3];
}

void VxStorePrintMask(int index, const String& mask) {
  if (index < 0 || index >= 6) return;
  // The whole settings object is copied, changed in one entry and set again, so the other settings
  // keep their live values.
  VxGeneralVexaSettings live = sVxGeneralVexaSettings.Get();
  live.m_PrintFormat[index / 3][index % 3] = mask;
  sVxGeneralVexaSettings.Set(live);
  CVexaSettings settings;
  settings.WriteToRegistry();
}

CDlgEditPrinterFormatMessage::CDlgEditPrinterFormatMessage(QWidget* parent)
    : QDialog(parent), m_pTokens(new QComboBox(this)), m_pMask(new QLineEdit(this)), m_pExample(new QLineEdit(this)) {
  m_pTokens->setObjectName("1988");
  m_pMask->setObjectName("1652");
  m_pExample->setObjectName("1696");
  m_pExample->setReadOnly(true);
  auto* insert = new QPushButton(QStringLiteral("Einfügen"), this);
  insert->setObjectName("1585");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Formatmaske:"), this), 0, 0);
  grid->addWidget(m_pMask, 0, 1, 1, 2);
  grid->addWidget(m_pTokens, 1, 1);
  grid->addWidget(insert, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Beispiel:"), this), 2, 0);
  grid->addWidget(m_pExample, 2, 1, 1, 2);
  grid->addWidget(buttons, 3, 0, 1, 3);
  m_pMask->setMinimumWidth(360);

  connect(insert, &QPushButton::clicked, this, [this] { OnInsert(); });
  connect(m_pMask, &QLineEdit::textChanged, this, [this] { OnMaskChanged(); });
  // QDialog::accept is virtual, so the connection ends in the override below, which stores the
  // mask before closing.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CDlgEditPrinterFormatMessage::~CDlgEditPrinterFormatMessage() = default;

void CDlgEditPrinterFormatMessage::OnInitDialog() {
  m_pTokens->clear();
  for (int i = 0; i < CPrintMessageFormater::kTokenCount; ++i)
    m_pTokens->addItem(QString::fromStdString(CPrintMessageFormater::PrintTokenListText(i)));
  m_pTokens->setCurrentIndex(kFirstSelectedToken);
  if (m_pSource) m_Formatter = *m_pSource;
  {
    // Filling the edit must not fire textChanged, or OnMaskChanged would write the text straight
    // back into the formatter.
    const QSignalBlocker block(m_pMask);
    m_pMask->setText(VxPrintQString(m_Formatter.GetMask()));
  }
  m_pExample->setText(VxPrintQString(m_Formatter.Expand()));
  setWindowTitle(m_Caption);
}

int CDlgEditPrinterFormatMessage::DoModal() {
  OnInitDialog();
  return exec();
}

void CDlgEditPrinterFormatMessage::OnMaskChanged() {
  m_Formatter.SetMask(String(m_pMask->text().toUtf8().constData()));
  m_pExample->setText(VxPrintQString(m_Formatter.Expand()));
}

void CDlgEditPrinterFormatMessage::OnInsert() {
  const char* token = CPrintMessageFormater::PrintTokenName(m_pTokens->currentIndex());
  if (!token) return;
  // setText fires textChanged, so OnMaskChanged updates the formatter and the example without a
  // call here.
  m_pMask->setText(m_pMask->text() + QString::fromUtf8(token));
}

void CDlgEditPrinterFormatMessage::accept() {
  OnMaskChanged();
  if (m_pSource) *m_pSource = m_Formatter;
  // With no target set the index is still -1, which VxStorePrintMask ignores: then just the
  // caller's formatter is updated.
  VxStorePrintMask(m_nTarget, m_Formatter.GetMask());
  QDialog::accept();
}
