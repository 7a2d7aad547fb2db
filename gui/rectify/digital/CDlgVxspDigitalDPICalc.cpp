/*
 * Works out how large the rectified image must be to print in a chosen scale at a chosen
 * resolution. The constructor builds the controls and takes the last resolution and scale from the
 * general settings; OnInitDialog must follow, as it fills the controls and connects them. From
 * then on a change in either edit or in the unit runs UpdateFigures, which hands the mosaic's size
 * to VxCalcVxspDpiFigures and shows the result. Settings, project and owner are written only in
 * accept, so leaving by Cancel changes none of them.
 */
#include "gui/rectify/digital/CDlgVxspDigitalDPICalc.h"

#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/measure/VxDigitalVxspGUI.h"
#include "gui/rectify/digital/CDlgVxspDigital.h"
#include "gui/rectify/digital/VxVxspDigitalRules.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Null without a rectification object or without its measure; GetProject is reached only when both
// exist.
VxProject* ProjectOf(VxDigitalVxspGUI* digital) {
  return digital != nullptr && digital->GetMeasure() != nullptr ? digital->GetProject() : nullptr;
}

}  // namespace

CDlgVxspDigitalDPICalc::CDlgVxspDigitalDPICalc(CDlgVxspDigital* parent)
    : QDialog(parent),
      m_pOwner(parent),
      m_pUnit(new QComboBox(this)),
      m_pDpi(new QLineEdit(this)),
      m_pScale(new QLineEdit(this)),
      m_pPixels(new QLabel(this)),
      m_pPrinted(new QLabel(this)),
      m_pMegabytes(new QLabel(this)) {
  setObjectName(QStringLiteral("CDlgVxspDigitalDPICalc"));
  setWindowTitle(QStringLiteral("DPI - Maßstab Rechner"));
  m_pUnit->setObjectName(QStringLiteral("2059"));
  m_pDpi->setObjectName(QStringLiteral("2056"));
  m_pScale->setObjectName(QStringLiteral("2014"));
  m_pPixels->setObjectName(QStringLiteral("2057"));
  m_pPrinted->setObjectName(QStringLiteral("2058"));
  m_pMegabytes->setObjectName(QStringLiteral("2060"));
  // The stored values wait in the members until OnInitDialog writes them into the edits, which are
  // empty until then.
  const VxGeneralVexaSettings settings = sVxGeneralVexaSettings.Get();
  m_dpi = settings.m_nVxspCalcDpi;
  m_scale = settings.m_dVxspCalcValue;

  auto* layout = new QGridLayout(this);
  int row = 0;
  // The row counter is captured by reference, so each call moves on one grid row; after the six
  // calls it is 6, the row of the buttons.
  const auto line = [&](const char* label, QWidget* value) {
    layout->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
    layout->addWidget(value, row, 1);
    ++row;
  };
  line("Maßeinheit des Projektes:", m_pUnit);
  line("DPI des Ausgabegerätes (Drucker):", m_pDpi);
  auto* scale = new QWidget(this);
  auto* scaleLayout = new QHBoxLayout(scale);
  scaleLayout->setContentsMargins(0, 0, 0, 0);
  scaleLayout->addWidget(new QLabel(QStringLiteral("1:"), scale));
  scaleLayout->addWidget(m_pScale, 1);
  line("Gewünschter Maßstab: ", scale);
  line("Resultierende Bildgröße [Pixel]:", m_pPixels);
  line("Resultierende Bildgröße [MB]:", m_pMegabytes);
  line("Größe des Bildes:", m_pPrinted);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
  connect(buttons, &QDialogButtonBox::accepted, this, &CDlgVxspDigitalDPICalc::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CDlgVxspDigitalDPICalc::reject);
  layout->addWidget(buttons, row, 0, 1, 2);
}

CDlgVxspDigitalDPICalc::~CDlgVxspDigitalDPICalc() = default;

// Without a project the unit starts at metres. The signals are connected last, so filling the
// controls does not run UpdateFigures for each of them; the one explicit call computes the
// figures.
void CDlgVxspDigitalDPICalc::OnInitDialog() {
  FillComboWithUnits(m_pUnit);
  const VxProject* project = ProjectOf(m_pOwner != nullptr ? m_pOwner->GetDigitalVxsp() : nullptr);
  SelectUnit(m_pUnit, project != nullptr ? project->GetUnit() : VxUnitMeter);
  m_pDpi->setText(QString::asprintf("%d", m_dpi));
  m_pScale->setText(QString::asprintf("%g", m_scale));
  UpdateFigures();
  connect(m_pDpi, &QLineEdit::textChanged, this, &CDlgVxspDigitalDPICalc::UpdateFigures);
  connect(m_pScale, &QLineEdit::textChanged, this, &CDlgVxspDigitalDPICalc::UpdateFigures);
  connect(m_pUnit, &QComboBox::currentIndexChanged, this, &CDlgVxspDigitalDPICalc::UpdateFigures);
}

// Text that is no whole number leaves the last good resolution in force: after 600, an entry of
// 60x still counts as 600. The scale is kept in the same way. Without a rectification object the
// mosaic counts as 0 by 0, with a default width of 200 pixels and 0 bytes.
void CDlgVxspDigitalDPICalc::UpdateFigures() {
  bool ok = false;
  const int dpi = m_pDpi->text().trimmed().toInt(&ok);
  if (ok) m_dpi = dpi;
  const double scale = m_pScale->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  if (ok) m_scale = scale;
  VxDigitalVxspGUI* digital = m_pOwner != nullptr ? m_pOwner->GetDigitalVxsp() : nullptr;
  const double width = digital != nullptr ? digital->GetMosaik().Width() : 0.0;
  const double height = digital != nullptr ? digital->GetMosaik().Height() : 0.0;
  const VxVxspDpiFigures f = VxCalcVxspDpiFigures(m_dpi, m_scale, width, height, GetSelectedUnit(m_pUnit),
                                                  digital != nullptr ? digital->GetDefaultBitmapX() : 200,
                                                  digital != nullptr ? digital->GetBitMapSize() : 0);
  // Kept as calculated, without an upper bound; accept limits it before it leaves the dialog.
  m_percent = f.percent;
  m_pPixels->setText(QString::fromStdString(f.pixels));
  m_pPrinted->setText(QString::fromStdString(f.printed));
  m_pMegabytes->setText(QString::fromStdString(f.megabytes));
}

void CDlgVxspDigitalDPICalc::accept() {
  UpdateFigures();
  // Two fields are changed in a copy and the whole is stored, so the other settings keep the
  // values they have now.
  VxGeneralVexaSettings settings = sVxGeneralVexaSettings.Get();
  settings.m_nVxspCalcDpi = m_dpi;
  settings.m_dVxspCalcValue = m_scale;
  sVxGeneralVexaSettings.Set(settings);
  VxDigitalVxspGUI* digital = m_pOwner != nullptr ? m_pOwner->GetDigitalVxsp() : nullptr;
  if (VxProject* project = ProjectOf(digital)) {
    const eVxUnit unit = GetSelectedUnit(m_pUnit);
    // The unit declares what the coordinates mean; they stay as they are.
    // The change is saved or asked about like any other.
    if (project->GetUnit() != unit) {
      project->SetUnit(unit);
      project->SetDirty(true);
    }
  }
  if (m_pOwner != nullptr && digital != nullptr) {
    // The percentage must be in both the owner and the rectification object before the three
    // refresh calls below, since they build the texts and the size edit from it.
    const double percent = VxBoundBitmapScale(m_percent, digital->GetDefaultBitmapX(), digital->GetDefaultBitmapY());
    m_pOwner->SizePercent() = percent;
    digital->BitmapScale() = percent;
    m_pOwner->SetVxspInfo();
    m_pOwner->ValuesToControls();
    m_pOwner->DisplayEditSize();
  }
  QDialog::accept();
}
