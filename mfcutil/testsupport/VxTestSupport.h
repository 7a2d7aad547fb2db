#pragma once
// Test kit of every Qt library. Linking VexaMFCTestSupport gives the test
// program its main: an offscreen QApplication with LC_NUMERIC "C", the
// registry store and VEXA_TRANSLATIONS_DIR in temporary folders of the run,
// and GoogleTest. The helpers below capture messages, answer modal dialogs
// and check pixels.

#include "mfcutil/resources/VxMessageSink.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <ostream>

class QWidget;

// The run's temporary folder, and the folders of the registry store and of
// the language packs inside it.
QString VxTestFolder();
QString VxTestRegistryFolder();
QString VxTestTranslationsFolder();
// Set once by the test main.
void VxSetTestFolder(const QString& folder);

// Captures every message of VxShowMessage while it lives.
class VxCapturedMessages {
 public:
  VxCapturedMessages();
  VxCapturedMessages(const VxCapturedMessages&) = delete;
  VxCapturedMessages& operator=(const VxCapturedMessages&) = delete;
  ~VxCapturedMessages();
  const QStringList& Texts() const { return m_Texts; }

 private:
  QStringList m_Texts;
};

// Answers every Yes/No question with answer while it lives, and keeps the
// questions.
class VxAnsweredQuestions {
 public:
  explicit VxAnsweredQuestions(bool answer);
  VxAnsweredQuestions(const VxAnsweredQuestions&) = delete;
  VxAnsweredQuestions& operator=(const VxAnsweredQuestions&) = delete;
  ~VxAnsweredQuestions();
  const QStringList& Questions() const { return m_Questions; }

 private:
  QStringList m_Questions;
};

// Catches what the program opens with the desktop (QDesktopServices::openUrl
// of http, https, file and mailto addresses) while it lives, so that tests
// start no browser or spreadsheet program.
class VxCapturedUrls : public QObject {
  Q_OBJECT

 public:
  VxCapturedUrls();
  ~VxCapturedUrls() override;
  const QList<QUrl>& Urls() const { return m_Urls; }

 public slots:
  void Open(const QUrl& url);

 private:
  QList<QUrl> m_Urls;
};

// Calls answer with the next modal dialog once it is up (looked for every
// 10 ms, for at most timeoutMs); call it before the code that opens the
// dialog. answer typically clicks a button or calls accept(). The wait is
// long on purpose: a file dialog on a loaded machine can take seconds to
// come up, and a dialog that appears after the wait ends is never answered,
// so its test hangs; a passing test never waits for the whole of it.
void VxAnswerNextModal(std::function<void(QWidget* dialog)> answer, int timeoutMs = 60000);

// The widget drawn into an image (offscreen, device pixel ratio 1).
QImage VxRenderWidget(QWidget* widget);

// Whether every character of the font has the same advance. A font's own
// fixed-pitch flag is not enough: fontconfig leaves it unset for some
// monospaced fonts (Noto Sans Mono), which Qt then reports as proportional.
bool VxIsMonospaced(const QFont& font);
// Whether the pixel at (x, y) is within tolerance (per channel) of colour.
bool VxPixelIs(const QImage& image, int x, int y, const QColor& colour, int tolerance = 0);
// Pixels of region (all of the image when empty) within tolerance of colour.
int VxCountPixels(const QImage& image, const QColor& colour, int tolerance = 0, const QRect& region = QRect());

// GoogleTest prints Qt strings as text.
void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QStringList& texts, std::ostream* out);
