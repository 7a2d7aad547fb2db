#include "gui/export/CDlgExportCoo.h"

#include "compute/project/VxProject.h"
#include "gui/common/VxPrompts.h"
#include "gui/measure/CCoordListCtrl.h"
#include "mfcutil/lists/CCSVListSeperator.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDlgExportCoo::CDlgExportCoo(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Objektpunkte exportieren"));
  auto* layout = new QVBoxLayout(this);

  auto* fileRow = new QHBoxLayout;
  m_pFileField = new QLineEdit(this);
  m_pFileField->setObjectName(QStringLiteral("1662"));
  fileRow->addWidget(m_pFileField, 1);
  auto* browse = new QPushButton(QStringLiteral(",,,"), this);
  browse->setObjectName(QStringLiteral("2171"));
  browse->setAutoDefault(false);
  connect(browse, &QPushButton::clicked, this, &CDlgExportCoo::OnBrowse);
  fileRow->addWidget(browse);
  layout->addLayout(fileRow);

  auto* separatorRow = new QHBoxLayout;
  separatorRow->addWidget(new QLabel(QStringLiteral("Trennzeichen"), this));
  m_pSeparator = new QComboBox(this);
  m_pSeparator->setObjectName(QStringLiteral("2182"));
  separatorRow->addWidget(m_pSeparator);
  separatorRow->addStretch(1);
  layout->addLayout(separatorRow);

  auto* columnRow = new QHBoxLayout;
  for (int i = 0; i < kExportCooColumns; ++i) {
    m_pColumns[i] = new QComboBox(this);
    m_pColumns[i]->setObjectName(QString::number(2172 + i));
    columnRow->addWidget(m_pColumns[i]);
  }
  layout->addLayout(columnRow);

  m_pList = new CCoordListCtrl(nullptr, this);
  m_pList->setObjectName(QStringLiteral("1730"));
  layout->addWidget(m_pList, 1);

  auto* box = new QDialogButtonBox(this);
  QPushButton* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  QPushButton* cancel = box->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("2"));
  connect(box, &QDialogButtonBox::accepted, this, &CDlgExportCoo::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(box);
  resize(760, 480);
}

CDlgExportCoo::~CDlgExportCoo() {
  // The list follows the project's points; it lets go of them first.
  if (m_pList) m_pList->SetCoordList(nullptr, false);
}

void CDlgExportCoo::OnInitDialog() {
  if (m_bInitDone) return;
  m_bInitDone = true;
  for (QComboBox* combo : m_pColumns) {
    for (int code : VxExportCooCodes()) combo->addItem(GetCoordListCtrlHeaderText(code), code);
    combo->setCurrentIndex(0);
  }
  m_pSeparator->addItems(VxExportCooSeparatorTexts());

  const int separator = VxExportCooSeparatorIndex(QString::fromUtf8(CCSVListSeperator().GetSeperator()));
  m_pSeparator->setCurrentIndex(separator);
  if (separator >= 0) OnSeparatorChanged();

  m_Columns = VxReadExportCooColumns();
  for (int i = 0; i < kExportCooColumns; ++i) m_pColumns[i]->setCurrentIndex(VxExportCooChoiceIndex(m_Columns[i]));

  m_pList->SetCoordList(m_pProject ? m_pProject->GetCooList() : nullptr, false);
  ApplyFormat();
  m_pList->EnableInplaceEdit(0);

  if (m_pProject) m_FileName = VxExportCooFileName(QString::fromUtf8(m_pProject->GetProjectFilename().chars()));
  m_pFileField->setText(m_FileName);

  for (int i = 0; i < kExportCooColumns; ++i)
    connect(m_pColumns[i], &QComboBox::currentIndexChanged, this, [this, i] { OnColumnChanged(i); });
  connect(m_pSeparator, &QComboBox::currentIndexChanged, this, &CDlgExportCoo::OnSeparatorChanged);
}

int CDlgExportCoo::exec() {
  OnInitDialog();
  return QDialog::exec();
}

void CDlgExportCoo::ApplyFormat() {
  std::array<eVxPointRWMask, kExportCooColumns + 1> codes{};
  for (int i = 0; i <= kExportCooColumns; ++i) codes[i] = static_cast<eVxPointRWMask>(m_Columns[i]);
  codes[kExportCooColumns] = static_cast<eVxPointRWMask>(0);
  m_pList->SetFormat(codes.data());
  if (m_pList->IsInitialUpdateDone())
    m_pList->RebuildList(1);
  else
    m_pList->DoInitialUpdate();
  m_pList->FitColumnsToContent();
}

void CDlgExportCoo::OnColumnChanged(int column) {
  const int index = m_pColumns[column]->currentIndex();
  m_Columns[column] = VxExportCooCodes()[index < 0 ? 0 : index];
  ApplyFormat();
}

void CDlgExportCoo::OnSeparatorChanged() {
  const QString separator = VxExportCooSeparator(m_pSeparator->currentIndex());
  if (!separator.isEmpty()) m_pList->OverWriteSystemCSVSeperator(separator);
}

void CDlgExportCoo::OnBrowse() {
  VxPrompts::FileChoice choice;
  choice.caption = windowTitle();
  choice.start = m_pFileField->text();
  choice.save = true;
  const QStringList files = VxPrompts::ChooseFiles(this, choice);
  if (files.isEmpty() || files.front().isEmpty()) return;
  m_FileName = files.front();
  m_pFileField->setText(m_FileName);
}

void CDlgExportCoo::accept() {
  m_FileName = m_pFileField->text().trimmed();
  if (m_FileName.isEmpty()) {
    VxPrompts::Message(QStringLiteral("Bitte einen Dateinamen angeben."));
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  VxWriteExportCooColumns(m_Columns);
  const bool written = m_pList->WriteCSVFile(m_FileName, false, true);
  QApplication::restoreOverrideCursor();
  if (!written) {
    const QFileInfo folder(QFileInfo(m_FileName).absolutePath());
    const QString reason = !folder.isDir()        ? QStringLiteral("Der Ordner existiert nicht.")
                           : !folder.isWritable() ? QStringLiteral("Der Ordner ist schreibgeschützt.")
                                                  : QStringLiteral("Die Datei kann nicht angelegt werden.");
    VxPrompts::Message(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.\n%2").arg(m_FileName, reason));
    return;
  }
  QDialog::accept();
}

bool DoDlgExportCoo(VxProject* project, QWidget* parent) {
  if (!project) return false;
  CDlgExportCoo dialog(parent);
  dialog.m_pProject = project;
  return dialog.exec() == QDialog::Accepted;
}
