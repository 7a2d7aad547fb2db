/*
 * Asks for projection plane, pixel size and colour adjustment and shows at once the image that
 * would result. Changes to plane, size or unit end in UpdateDisplay, which takes m_pixelSize in
 * the unit chosen in the combo and converts a copy into the project unit. The caller constructs
 * the dialog, calls OnInitDialog to fill the controls, then runs it; DoDlgFlatOrthoPixel does this
 * in order. Only an accepted dialog writes through the caller's pointers and stores the colour
 * adjustment in the registry.
 */
#include "gui/ortho/dialogs/CDlgFlatOrthoPixelSize.h"

#include "gui/common/VxPrompts.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/ortho/VxOrthoDialogRules.h"
#include "gui/ortho/dialogs/CDlgPointCloudOrthoPhoto.h"
#include "platform/registry/CRegistry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr const char* kSettings = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo\\Settings";
constexpr const char* kColorAdjust = "OrthoPhotoColorAdj";

// Leaves value at the caller's default when the key is missing or its text does not start with a
// number. Text after the digits is ignored: "1x" gives 1.
void ReadColorAdjust(int& value) {
  std::string text;
  if (!CRegistry(HKEY_CURRENT_USER).LoadKey(kSettings, kColorAdjust, text)) return;
  int parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error == std::errc() && end != text.data()) value = parsed;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// Null pointers are allowed: the size then starts at 0.05 and the plane at 0. A plane outside 0 …
// 3 is clamped, since m_plane later indexes m_pPlane.
CDlgFlatOrthoPixelSize::CDlgFlatOrthoPixelSize(eVxUnit projectUnit, const VxBoundingBox3d& world,
                                               const VxBoundingBox3d& plane, double* pixelSize,
                                               eVexaOrthoProjectPlane* projectPlane, QWidget* parent)
    : QDialog(parent),
      m_WinPos(this, "CDlgFlatOrthoPixelSize"),
      m_pArea(new QLineEdit(this)),
      m_pResult(new QLineEdit(this)),
      m_world(world),
      m_planeBox(plane),
      m_pixelSize(pixelSize != nullptr ? *pixelSize : 0.05),
      m_projectUnit(projectUnit),
      m_pCallerPixelSize(pixelSize),
      m_pCallerPlane(projectPlane),
      m_plane(projectPlane != nullptr ? std::clamp(int(*projectPlane), 0, 3) : 0),
      m_pUnit(new QComboBox(this)),
      m_pPixelSize(new QLineEdit(this)),
      m_pSpin(new CVxStepSpin(this)),
      m_pColorAdjust(new QCheckBox(QStringLiteral("Die Helligkeit der Bilder homogenisieren"), this)),
      m_pButtons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
  setObjectName(QStringLiteral("CDlgFlatOrthoPixelSize"));
  setWindowTitle(QStringLiteral("Orthophoto Pixelgröße"));
  m_pArea->setObjectName(QStringLiteral("2192"));
  m_pResult->setObjectName(QStringLiteral("2236"));
  m_pUnit->setObjectName(QStringLiteral("2059"));
  m_pPixelSize->setObjectName(QStringLiteral("1914"));
  m_pSpin->setObjectName(QStringLiteral("1915"));
  m_pColorAdjust->setObjectName(QStringLiteral("2245"));
  m_pArea->setReadOnly(true);
  m_pResult->setReadOnly(true);
  m_pButtons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));

  auto* planes = new QGroupBox(QStringLiteral("Projektion auf:"), this);
  auto* planeLayout = new QVBoxLayout(planes);
  const char* texts[] = {"WKS XY Ebene", "WKS XZ Ebene", "WKS YZ Ebene", "BKS XY Ebene"};
  auto* group = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    m_pPlane[i] = new QRadioButton(QString::fromUtf8(texts[i]), planes);
    m_pPlane[i]->setObjectName(QString::number(2196 + i));
    group->addButton(m_pPlane[i], i);
    planeLayout->addWidget(m_pPlane[i]);
    // setChecked does not emit clicked, so OnInitDialog can preset a button without running this.
    connect(m_pPlane[i], &QRadioButton::clicked, this, [this, i] {
      m_plane = i;
      UpdateDisplay();
    });
  }

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Größe des Bereiches:"), this), 0, 0);
  grid->addWidget(m_pArea, 0, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Größe eines Pixels:"), this), 1, 0);
  auto* pixel = new QHBoxLayout;
  pixel->setSpacing(0);
  pixel->addWidget(m_pPixelSize, 1);
  pixel->addWidget(m_pSpin);
  grid->addLayout(pixel, 1, 1);
  grid->addWidget(m_pUnit, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Resultierendes Bild:"), this), 2, 0);
  grid->addWidget(m_pResult, 2, 1, 1, 2);
  grid->setColumnStretch(1, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(planes);
  layout->addWidget(m_pColorAdjust);
  layout->addWidget(m_pButtons);

  connect(m_pSpin, &CVxStepSpin::deltaPos, this, [this](int delta) {
    // Reads the edit first, so a step starts from what was just typed: "0,2" and the up arrow
    // (delta -1) give 0.21. Writing the text back emits no textEdited.
    TakePixelSize();
    m_pixelSize = VxOrthoStepPixelSize(m_pixelSize, delta);
    m_pPixelSize->setText(QString::asprintf("%.3f", m_pixelSize));
    UpdateDisplay();
  });
  // The text is not rewritten here, which would disturb the cursor while typing.
  connect(m_pPixelSize, &QLineEdit::textEdited, this, [this] {
    TakePixelSize();
    UpdateDisplay();
  });
  connect(m_pUnit, &QComboBox::currentIndexChanged, this, &CDlgFlatOrthoPixelSize::UpdateDisplay);
  connect(m_pButtons, &QDialogButtonBox::accepted, this, &CDlgFlatOrthoPixelSize::accept);
  connect(m_pButtons, &QDialogButtonBox::rejected, this, &CDlgFlatOrthoPixelSize::reject);
}

CDlgFlatOrthoPixelSize::~CDlgFlatOrthoPixelSize() = default;

void CDlgFlatOrthoPixelSize::OnInitDialog() {
  m_WinPos.WpsRestoreInfo();
  m_WinPos.WpsSetPosSize();
  {
    // Filling the combo changes its index; unblocked, that would run UpdateDisplay before the
    // project unit is selected.
    const QSignalBlocker quiet(m_pUnit);
    FillComboWithUnits(m_pUnit);
    SelectUnit(m_pUnit, m_projectUnit);
  }
  ReadColorAdjust(m_colorAdjust);
  m_pPlane[m_plane]->setChecked(true);
  m_pColorAdjust->setChecked(m_colorAdjust != 0);
  m_pPixelSize->setText(QString::asprintf("%.3f", m_pixelSize));
  UpdateDisplay();
}

void CDlgFlatOrthoPixelSize::UpdateDisplay() {
  // The plane box counts only for plane 3; the world box is needed for each plane, as the area
  // text comes from it.
  const bool valid = m_world.IsValid() && (m_plane != 3 || m_planeBox.IsValid());
  m_pButtons->button(QDialogButtonBox::Ok)->setEnabled(valid);
  if (!valid) {
    m_pArea->setText(QStringLiteral("0 * 0 *0"));
    m_pResult->setText(Q(VxOrthoEmptyResultText()));
    return;
  }
  m_pArea->setText(Q(VxOrthoAreaText(m_world, m_projectUnit)));
  // A copy is converted, so m_pixelSize stays in the chosen unit. With metres as project unit, 50
  // cm becomes 0.5, and a 200 × 100 m extent gives 400 * 200 pixels and 0.23 MB.
  double ps = m_pixelSize;
  ConvertUnit(&ps, GetSelectedUnit(m_pUnit), m_projectUnit);
  VxOrthoExtent(m_world, m_planeBox, m_plane, m_W, m_H);
  m_pResult->setText(Q(VxOrthoResultText(m_W, m_H, ps)));
}

bool CDlgFlatOrthoPixelSize::IsOkEnabled() const { return m_pButtons->button(QDialogButtonBox::Ok)->isEnabled(); }

bool CDlgFlatOrthoPixelSize::TakePixelSize() {
  bool ok = false;
  const double value = m_pPixelSize->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  if (ok) m_pixelSize = value;
  return ok;
}

void CDlgFlatOrthoPixelSize::accept() {
  if (!TakePixelSize() || !std::isfinite(m_pixelSize) || m_pixelSize < 0.0) {
    VxPrompts::Message(QStringLiteral("Die Pixelgröße muss eine positive Zahl sein."));
    return;
  }
  m_WinPos.WpsSaveInfo();
  double ps = m_pixelSize;
  ConvertUnit(&ps, GetSelectedUnit(m_pUnit), m_projectUnit);
  m_colorAdjust = m_pColorAdjust->isChecked() ? 1 : 0;
  CRegistry(HKEY_CURRENT_USER).SaveKey(kSettings, kColorAdjust, VxRegText(std::to_string(m_colorAdjust).c_str()));
  // The caller gets the size in project units, whatever unit was chosen.
  if (m_pCallerPixelSize != nullptr) *m_pCallerPixelSize = ps;
  if (m_pCallerPlane != nullptr) *m_pCallerPlane = eVexaOrthoProjectPlane(m_plane);
  QDialog::accept();
}

int DoDlgFlatOrthoPixel(eVxUnit projectUnit, const VxBoundingBox3d& world, const VxBoundingBox3d& plane,
                        double* pixelSize, eVexaOrthoProjectPlane* projectPlane, QWidget* parent) {
  CDlgFlatOrthoPixelSize dialog(projectUnit, world, plane, pixelSize, projectPlane, parent);
  dialog.OnInitDialog();
  return dialog.exec() == QDialog::Accepted ? 1 : 2;
}
