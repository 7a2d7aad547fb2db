/*
 * Turns slider moves, buttons and radio clicks of the two tab pages into calls on the dialog,
 * which is also the processing object that records commands. The base class holds the three
 * sliders, their edits and the last values; a derived page supplies the slider specs and maps an
 * index from 0 to 2 to a setter. A user's move runs from slider to Edit to the dialog and then to
 * the preview, while TakeValuesFromCommands brings values back the other way with the slider
 * signals blocked. The groups must exist before Init, because Init works on all three sliders.
 */
#include "gui/images/processing/CDlgImgProcPages.h"

#include "gui/images/processing/CDlgImageProcessing.h"
#include "mfcutil/edit/CSliderCtrlEx.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// The specs are kept by reference, so the array passed in must outlive the page; the two derived
// pages pass function-local statics. The initial values only stand in until Init reads the command
// list.
CDlgImgProcPage::CDlgImgProcPage(CDlgImageProcessing* dialog, const std::array<VxImgProcSlider, 3>& sliders)
    : m_pDialog(dialog), m_Specs(sliders) {
  for (std::size_t i = 0; i < 3; ++i) m_Values[i] = m_Specs[i].initial;
}

// Each derived constructor must call this once for every index from 0 to 2: Init, ShowValues and
// RefreshEdits use all three slots without a null check.
QWidget* CDlgImgProcPage::MakeGroup(int index, const QString& title) {
  const VxImgProcSlider& menuDef = m_Specs[static_cast<std::size_t>(index)];
  auto* group = new QGroupBox(title, this);
  auto* layout = new QVBoxLayout(group);
  auto* slider = new CSliderCtrlEx(Qt::Vertical, group);
  slider->setObjectName(QString::number(menuDef.sliderId));
  slider->setMinimumHeight(120);
  auto* edit = new QLineEdit(group);
  edit->setObjectName(QString::number(menuDef.editId));
  edit->setReadOnly(true);
  edit->setMaximumWidth(70);
  layout->addWidget(slider, 1, Qt::AlignHCenter);
  layout->addWidget(edit, 0, Qt::AlignHCenter);
  m_Sliders[static_cast<std::size_t>(index)] = slider;
  m_Edits[static_cast<std::size_t>(index)] = edit;
  // valueChanged also fires when code moves the slider, not just the user. That is why Init and
  // ShowValues block the signals around their own changes.
  connect(slider, &QSlider::valueChanged, this, [this, index] { OnSliderMoved(index); });
  return group;
}

// The action runs before the repaint, so the preview is drawn with the command already recorded.
// With the page as context object, the connection ends when the page is destroyed.
QWidget* CDlgImgProcPage::MakeButton(int id, const QString& text, std::function<void()> action) {
  auto* button = new QPushButton(text, this);
  button->setObjectName(QString::number(id));
  connect(button, &QPushButton::clicked, this, [this, action = std::move(action)] {
    action();
    m_pDialog->RefreshPreview();
  });
  return button;
}

void CDlgImgProcPage::Init() {
  for (std::size_t i = 0; i < 3; ++i) {
    const VxImgProcSlider& menuDef = m_Specs[i];
    // A new range can push the slider's current value inside the limits and emit valueChanged;
    // unblocked, that would be recorded as if the user had moved the slider.
    const QSignalBlocker block(m_Sliders[i]);
    m_Sliders[i]->SetRangeEx(menuDef.minimum, menuDef.maximum, menuDef.positionsPerUnit, true);
  }
  // The ranges have to be in place first, because the values are placed on the slider by means of
  // them.
  TakeValuesFromCommands();
}

// The exact doubles are kept in m_Values and the edits are written from there, so the text does
// not depend on the slider's whole-number positions. At 200 positions per unit, a slider alone
// could tell apart only steps of 0.005.
void CDlgImgProcPage::ShowValues(double a, double b, double c) {
  m_Values = {a, b, c};
  for (std::size_t i = 0; i < 3; ++i) {
    const QSignalBlocker block(m_Sliders[i]);
    m_Sliders[i]->SetPosEx(m_Values[i]);
  }
  RefreshEdits();
}

void CDlgImgProcPage::RefreshEdits() {
  for (std::size_t i = 0; i < 3; ++i) m_Edits[i]->setText(VxImgProcEditText(m_Specs[i], m_Values[i]));
}

void CDlgImgProcPage::OnSliderMoved(int index) {
  const double value = m_Sliders[static_cast<std::size_t>(index)]->GetPosEx();
  // Stored before Edit is called: if Edit leads to a ShowValues, the values set there stand and
  // are not overwritten by the older slider reading.
  m_Values[static_cast<std::size_t>(index)] = value;
  Edit(index, value);
  RefreshEdits();
  m_pDialog->RefreshPreview();
}

// The contrast page (949).

CDlgImgProcPageContrast::CDlgImgProcPageContrast(CDlgImageProcessing* dialog)
    : CDlgImgProcPage(dialog, VxContrastSliders()) {
  setObjectName(QStringLiteral("949"));
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(MakeGroup(0, QStringLiteral("Kontast")));
  layout->addWidget(MakeGroup(1, QStringLiteral("Helligkeit")));
  layout->addWidget(MakeGroup(2, QStringLiteral("Gamma")));
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(MakeButton(1926, QStringLiteral("Kontrast spreizen"), [this] { OnStretch(); }));
  buttons->addWidget(MakeButton(1548, QStringLiteral("Kontrast optimieren"), [this] { OnEqualize(); }));
  buttons->addWidget(MakeButton(1555, QStringLiteral("Bild invertieren"), [this] { OnInvert(); }));
  buttons->addWidget(MakeButton(2210, QStringLiteral("Bild optimieren"), [this] { OnEnhance(); }));
  buttons->addStretch();
  layout->addLayout(buttons);
}

void CDlgImgProcPageContrast::TakeValuesFromCommands() {
  // 1 is neutral for both factors and for gamma, and stays in place for whatever the call does not
  // write.
  double saturation = 1, brightness = 1, gamma = 1;
  m_pDialog->GetContrastValues(saturation, brightness, gamma);
  ShowValues(saturation, brightness, gamma);
}

// The cases must follow the order of the MakeGroup calls and of VxContrastSliders. Index 0 stands
// under the contrast title but sets the saturation factor.
void CDlgImgProcPageContrast::Edit(int index, double value) {
  switch (index) {
    case 0: m_pDialog->SetSaturationFactor(value); break;
    case 1: m_pDialog->SetBrightnessFactor(value); break;
    default: m_pDialog->SetGammaValue(value); break;
  }
}

void CDlgImgProcPageContrast::OnStretch() { m_pDialog->StretchContrast(); }
void CDlgImgProcPageContrast::OnEqualize() { m_pDialog->EqualizeContrast(); }
void CDlgImgProcPageContrast::OnInvert() { m_pDialog->ToggleInvert(); }
void CDlgImgProcPageContrast::OnEnhance() { m_pDialog->EnhanceImage(); }

// The colour page (951).

CDlgImgProcPageColor::CDlgImgProcPageColor(CDlgImageProcessing* dialog) : CDlgImgProcPage(dialog, VxColourSliders()) {
  setObjectName(QStringLiteral("951"));
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(MakeGroup(0, QStringLiteral("H")));
  layout->addWidget(MakeGroup(1, QStringLiteral("L")));
  layout->addWidget(MakeGroup(2, QStringLiteral("S")));
  auto* depth = new QGroupBox(QStringLiteral("Farbtiefe ändern"), this);
  auto* radios = new QVBoxLayout(depth);
  // One row per radio button; the id becomes the object name, and the member pointer lets a single
  // loop connect them all.
  struct Radio {
    int id;
    const char* text;
    void (CDlgImgProcPageColor::*action)();
  };
  const Radio list[] = {
      {1928, "24 Bit pro Pixel (Echtfarben)", &CDlgImgProcPageColor::OnDepth24},
      {1929, "8 Bit pro Pixel (256 Farben)", &CDlgImgProcPageColor::OnDepth8},
      {1930, "4 Bit pro Pixel (16 Farben)", &CDlgImgProcPageColor::OnDepth4},
      {1931, "1 Bit pro Pixel (Monochrom)", &CDlgImgProcPageColor::OnDepth1},
      {1932, "Graustufenbild (256  Stufen)", &CDlgImgProcPageColor::OnGrey},
  };
  for (const Radio& r : list) {
    auto* radio = new QRadioButton(QString::fromUtf8(r.text), depth);
    radio->setObjectName(QString::number(r.id));
    // clicked fires only for the button the user presses; toggled would also fire for the one that
    // loses its mark and run a second conversion. The action is copied into the lambda because the
    // table is gone once the constructor returns.
    connect(radio, &QRadioButton::clicked, this, [this, action = r.action] {
      (this->*action)();
      m_pDialog->RefreshPreview();
    });
    radios->addWidget(radio);
  }
  layout->addWidget(depth);
}

void CDlgImgProcPageColor::TakeValuesFromCommands() {
  double hue = 0, lightness = 0, saturation = 0;
  m_pDialog->GetHlsValues(hue, lightness, saturation);
  ShowValues(hue, lightness, saturation);
}

// Same rule as on the contrast page: index 0, 1, 2 is H, L, S in the groups, in VxColourSliders
// and here.
void CDlgImgProcPageColor::Edit(int index, double value) {
  switch (index) {
    case 0: m_pDialog->SetHue(value); break;
    case 1: m_pDialog->SetLightness(value); break;
    default: m_pDialog->SetHlsSaturation(value); break;
  }
}

void CDlgImgProcPageColor::OnDepth24() { m_pDialog->SetColorDepth(24); }
void CDlgImgProcPageColor::OnDepth8() { m_pDialog->SetColorDepth(8); }
void CDlgImgProcPageColor::OnDepth4() { m_pDialog->SetColorDepth(4); }
void CDlgImgProcPageColor::OnDepth1() { m_pDialog->SetColorDepth(1); }
void CDlgImgProcPageColor::OnGrey() { m_pDialog->ConvertToGrey(); }
