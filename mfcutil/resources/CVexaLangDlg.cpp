/*
 * Builds the dialog's widgets in code and ties the list to a VxLanguageChoice. The constructor
 * loads the choice into the list as its last step, and from then on a row number is an index into
 * the choice's lines and codes. Nothing is written before OK hands the current row back to the
 * choice and stores it; Cancel only rejects the dialog.
 */
#include "mfcutil/resources/CVexaLangDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* Label(const char* name, const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(true);
  return label;
}

}  // namespace

CVexaLangDlg::CVexaLangDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8("VEXAMETRiC 10 Sprache - Language"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label("label1001",
                          "Wählen Sie die Sprache aus, in der die Applikationen der Norbel AG laufen sollen. Falls "
                          "eine Norbel Applikation läuft, müssen Sie sie beenden und neu starten damit die "
                          "Einstellung aktiv wird.",
                          this));
  layout->addWidget(Label("label1002",
                          "Chose your favourite language for the Norbel AG applications. If a Norbel application "
                          "ist running you have to restart it in order to take the changes in effect.",
                          this));
  m_pList = new QListWidget(this);
  m_pList->setObjectName(QStringLiteral("list1000"));
  layout->addWidget(m_pList);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("button1"));
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("button2"));
  layout->addWidget(buttons);
  connect(ok, &QPushButton::clicked, this, &CVexaLangDlg::OnOK);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(460, 300);
  // Comes after the layout because it fills m_pList.
  OnInitDialog();
}

void CVexaLangDlg::OnInitDialog() {
  m_Choice.Load();
  m_pList->addItems(m_Choice.Lines());
  // After Load() the index is at least 0, since an unmatched code falls back to entry 0, so a row
  // is current at the start.
  m_pList->setCurrentRow(m_Choice.Selected());
}

void CVexaLangDlg::OnOK() {
  // currentRow() is -1 when no row is current; Store() then writes nothing, yet the dialog still
  // closes as accepted.
  m_Choice.Select(m_pList->currentRow());
  m_Choice.Store();
  accept();
}
