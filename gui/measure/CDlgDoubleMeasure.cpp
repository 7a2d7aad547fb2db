/*
 * Asks which of two image measurements of the same point number shall count.
 * VxDoubleMeasureTextsOf turns the photo and both points into finished strings, the dialog only
 * displays them, and Choose stores the number of the pressed button before closing. Ask joins
 * these steps and returns the choice, not the dialog's result code.
 */
#include "gui/measure/CDlgDoubleMeasure.h"

#include "core/model/VxPhoto.h"
#include "gui/common/VxPrompts.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

VxDoubleMeasureTexts VxDoubleMeasureTextsOf(const VxPhoto& photo, const VxPoint& existing, const VxPoint& measured) {
  auto mm = [](double v) { return QString::asprintf("%.3f mm", v); };
  auto um = [](double v) { return QString::asprintf("%.2f µm", v); };
  VxDoubleMeasureTexts texts;
  texts.number = QString::asprintf("%d", static_cast<int>(existing.GetId()));
  texts.photo = QString::fromUtf8(VxPhotoGuiString(&photo, false).chars());
  texts.existingX = mm(existing.X);
  texts.existingY = mm(existing.Y);
  texts.newX = mm(measured.X);
  texts.newY = mm(measured.Y);
  texts.diffX = um((existing.X - measured.X) * 1000.0);
  texts.diffY = um((existing.Y - measured.Y) * 1000.0);
  return texts;
}

CDlgDoubleMeasure::CDlgDoubleMeasure(const VxDoubleMeasureTexts& texts, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Doppelmessung"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(
      new QLabel(QStringLiteral("Es existiert schon eine Messung mit dieser Nummer in diesem Photo."), this));
  auto* grid = new QGridLayout;
  // Value labels get an object name, so that they can be found among the unnamed caption labels.
  auto value = [this](const QString& text, const char* name) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    return label;
  };
  grid->addWidget(new QLabel(QStringLiteral("Nummer:"), this), 0, 0);
  grid->addWidget(value(texts.number, "number"), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Photo:"), this), 1, 0);
  grid->addWidget(value(texts.photo, "photo"), 1, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("X"), this), 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("Y"), this), 2, 2);
  grid->addWidget(new QLabel(QStringLiteral("Bestehende Messung:"), this), 3, 0);
  grid->addWidget(value(texts.existingX, "existingX"), 3, 1);
  grid->addWidget(value(texts.existingY, "existingY"), 3, 2);
  grid->addWidget(new QLabel(QStringLiteral("Neue Messung:"), this), 4, 0);
  grid->addWidget(value(texts.newX, "newX"), 4, 1);
  grid->addWidget(value(texts.newY, "newY"), 4, 2);
  grid->addWidget(new QLabel(QStringLiteral("Differenz:"), this), 5, 0);
  grid->addWidget(value(texts.diffX, "diffX"), 5, 1);
  grid->addWidget(value(texts.diffY, "diffY"), 5, 2);
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  m_pKeep = new QPushButton(QStringLiteral("Bestehende Messung übernehmen"), this);
  m_pMean = new QPushButton(QStringLiteral("Mittelwert der Messungen übernehmen"), this);
  m_pNew = new QPushButton(QStringLiteral("Neue\nMessung übernehmen"), this);
  // With auto-default off and no default button, the Enter key triggers none of the three choices;
  // the user has to pick one deliberately.
  for (QPushButton* button : {m_pKeep, m_pMean, m_pNew}) {
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  layout->addLayout(buttons);
  // The numbers are the return values of Ask and do not follow the order on screen: the mean
  // stands in the middle but is 3.
  connect(m_pKeep, &QPushButton::clicked, this, [this] { Choose(1); });
  connect(m_pNew, &QPushButton::clicked, this, [this] { Choose(2); });
  connect(m_pMean, &QPushButton::clicked, this, [this] { Choose(3); });
  m_pPlace = std::make_unique<CWinPosSize>(this, "CDlgDoubleMeasure");
  m_pPlace->WpsRestoreInfo();
  m_pPlace->WpsSetPosition();
}

CDlgDoubleMeasure::~CDlgDoubleMeasure() = default;

// The choice must be set before accept, because accept ends exec and Ask reads it right after.
// Escape does not come through here, so the initial 1 remains.
void CDlgDoubleMeasure::Choose(int choice) {
  m_nChoice = choice;
  accept();
}

// Accept and reject both end here, so the place is saved whichever way the dialog closes.
void CDlgDoubleMeasure::done(int result) {
  m_pPlace->WpsSaveInfo();
  QDialog::done(result);
}

// In unattended mode no dialog is built at all, and the existing measurement stays.
int CDlgDoubleMeasure::Ask(const VxPhoto& photo, const VxPoint& existing, const VxPoint& measured) {
  if (VxPrompts::IsUnattended()) return 1;
  CDlgDoubleMeasure dialog(VxDoubleMeasureTextsOf(photo, existing, measured));
  dialog.exec();
  return dialog.GetChoice();
}
