/*
 * Gives tests control over what normally needs a person or the desktop: messages, questions,
 * opened links and modal dialogs, besides pixel and font checks. The capturing classes install a
 * handler when constructed and remove it when destroyed, so each works for the scope that holds
 * it. The folder functions build on one path that main must set before the tests run.
 */
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QFontMetricsF>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace {

QString g_Folder;

}  // namespace

void VxSetTestFolder(const QString& folder) { g_Folder = folder; }

QString VxTestFolder() { return g_Folder; }
QString VxTestRegistryFolder() { return g_Folder + "/registry"; }
QString VxTestTranslationsFolder() { return g_Folder + "/translations"; }

// The sink keeps a pointer to this object. The destructor clears the sink and brings no earlier
// one back, so captures should not be nested.
VxCapturedMessages::VxCapturedMessages() {
  VxSetMessageSink([this](const QString& text) { m_Texts << text; });
}

VxCapturedMessages::~VxCapturedMessages() { VxSetMessageSink(nullptr); }

VxAnsweredQuestions::VxAnsweredQuestions(bool answer) {
  VxSetQuestionSink([this, answer](const QString& text) {
    m_Questions << text;
    return answer;
  });
}

VxAnsweredQuestions::~VxAnsweredQuestions() { VxSetQuestionSink(nullptr); }

namespace {

const char* const kUrlSchemes[] = {"http", "https", "file", "mailto"};

}  // namespace

VxCapturedUrls::VxCapturedUrls() {
  // Qt calls the handler by its name, so renaming Open means changing this string too.
  for (const char* scheme : kUrlSchemes) QDesktopServices::setUrlHandler(scheme, this, "Open");
}

VxCapturedUrls::~VxCapturedUrls() {
  for (const char* scheme : kUrlSchemes) QDesktopServices::unsetUrlHandler(scheme);
}

void VxCapturedUrls::Open(const QUrl& url) { m_Urls << url; }

// Returns at once. A timer looks for a modal dialog every 10 ms, also inside the dialog's own
// event loop, and gives up without calling the answer once the time has run out.
void VxAnswerNextModal(std::function<void(QWidget* dialog)> answer, int timeoutMs) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  const QDeadlineTimer deadline(timeoutMs);
  QObject::connect(timer, &QTimer::timeout, [timer, answer, deadline] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr && !deadline.hasExpired()) return;
    // Stopped before answering, since the answer may run events and the timer would fire again. It
    // is deleted later because its own signal is still being handled.
    timer->stop();
    timer->deleteLater();
    if (dialog != nullptr) answer(dialog);
  });
  timer->start();
}

QImage VxRenderWidget(QWidget* widget) {
  QImage image(widget->size(), QImage::Format_ARGB32);
  image.setDevicePixelRatio(1);
  // A new QImage holds undefined pixels, so whatever the widget leaves unpainted must be made
  // transparent first.
  image.fill(Qt::transparent);
  widget->render(&image);
  return image;
}

// The tolerance applies to each channel separately, alpha included. A point outside the image
// never matches.
bool VxPixelIs(const QImage& image, int x, int y, const QColor& colour, int tolerance) {
  if (!image.valid(x, y)) return false;
  const QColor p = image.pixelColor(x, y);
  return std::abs(p.red() - colour.red()) <= tolerance && std::abs(p.green() - colour.green()) <= tolerance &&
         std::abs(p.blue() - colour.blue()) <= tolerance && std::abs(p.alpha() - colour.alpha()) <= tolerance;
}

int VxCountPixels(const QImage& image, const QColor& colour, int tolerance, const QRect& region) {
  // An empty region means the whole image. A region entirely outside gives an empty area, so the
  // loops do not run and the count is 0.
  const QRect area = region.isEmpty() ? image.rect() : region.intersected(image.rect());
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) count += VxPixelIs(image, x, y, colour, tolerance) ? 1 : 0;
  return count;
}

// GoogleTest finds these overloads by their name and uses them to show readable text in failure
// messages.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

void PrintTo(const QStringList& texts, std::ostream* out) {
  *out << '{';
  for (int i = 0; i < texts.size(); ++i) {
    if (i > 0) *out << ", ";
    PrintTo(texts[i], out);
  }
  *out << '}';
}

bool VxIsMonospaced(const QFont& font) {
  const QFontMetricsF metrics(font);
  const qreal width = metrics.horizontalAdvance(QLatin1Char('i'));
  for (const QChar c : QStringLiteral("W.m1_"))
    if (metrics.horizontalAdvance(c) != width) return false;
  // A font that gives no widths at all would pass the comparison, so a width of 0 is refused.
  return width > 0;
}
