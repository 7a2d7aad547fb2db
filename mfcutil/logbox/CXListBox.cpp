/*
 * Keeps a coloured message log on screen and mirrors its lines to one file for the whole process.
 * AddLine writes the text to the file as given, then Store turns it into a single row with valid
 * colours for the model, from which the delegate paints. AppendToLastLine takes the last row out
 * and sends the longer text through AddLine again, with m_bAppending set so that the file does not
 * get the line twice. Durations rely on call order: the AddLine overload with withTime sets the
 * start mark, AppendToLastLine the stop mark.
 */
#include "mfcutil/logbox/CXListBox.h"

#include "core/base/VxClock.h"
#include "mfcutil/helpers/CClipboard.h"
#include "mfcutil/logbox/VxLogLineDelegate.h"
#include "mfcutil/logbox/VxLogListModel.h"
#include "mfcutil/logbox/VxLogRules.h"
#include "mfcutil/resources/VxMenuResource.h"
#include "mfcutil/resources/VxResourceModule.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <vector>

namespace {

// Shared by every log in the process, as the file functions are static. The mutex guards the name
// and also each write, so texts from two threads do not mix.
std::mutex g_LogMutex;
QString g_LogFilename;

}  // namespace

CXListBox::CXListBox(QWidget* parent) : QListView(parent), m_pModel(new VxLogListModel(this)) {
  setModel(m_pModel);
  setItemDelegate(new VxLogLineDelegate(this));
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setUniformItemSizes(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Equal marks make DiffTime 0 until a timer call moves one of them.
  m_Start = m_Stop = VxGetClock().SteadyNow();
}

CXListBox::~CXListBox() = default;

// ---------------------------------------------------------------- output

int CXListBox::Store(int index, const QString& text, int textColour, int backColour) {
  // Colours are settled here, so turning colour off later leaves stored rows as they are.
  const VxLogColours colours = VxStoredLogColours(textColour, backColour, m_bColor != 0);
  return m_pModel->Insert(index, {VxLogLineText(text), colours.text, colours.back});
}

int CXListBox::AddLine(const QString& text, int textColour, int backColour) {
  // The file gets the text before Store turns line breaks into blanks, so a multi-line message
  // stays multi-line there.
  if (!m_bAppending) WriteLog(text);
  const int count = m_pModel->rowCount();
  // Room is made before inserting: at 100,000 rows 20 go, the new one makes 99,981, and the next
  // drop comes 20 additions later. The index must be taken after this, as dropping shifts every
  // row.
  if (count >= kMaxLines) {
    if (count < 2) return -1;
    setUpdatesEnabled(false);
    m_pModel->Remove(0, VxLogLinesToDrop(count));
    setUpdatesEnabled(true);
  }
  const int index = Store(-1, text, textColour, backColour);
  // The newest line stays in view.
  scrollTo(m_pModel->index(index), QAbstractItemView::PositionAtBottom);
  clearSelection();
  return index;
}

int CXListBox::AddLine(const QString& text, bool withTime, int textColour, int backColour) {
  // The start mark moves even when withTime is false, so AddString restarts the timer too. The
  // overload without withTime, and with it Printf, leaves the timer alone.
  StartTimer();
  QString line = text;
  if (withTime) {
    const std::tm now = VxLocalTimeNow();
    char stamp[32];
    if (std::strftime(stamp, sizeof stamp, "%H:%M:%S   ", &now) > 0) line = QString::fromLatin1(stamp) + text;
  }
  return AddLine(line, textColour, backColour);
}

int CXListBox::AddString(const QString& text) { return AddLine(text, false, Black, White); }

int CXListBox::InsertString(int index, const QString& text, int textColour, int backColour) {
  return Store(index, text, textColour, backColour);
}

int CXListBox::AppendToLastLine(const QString& text, bool withTime, int indent, int textColour, int backColour) {
  // Stops first, so that DiffTime covers the span up to this call. The start mark stays: appends
  // 1.5 and 4 seconds after the line was added show 1.50 and 4.00.
  StopTimer();
  const QString addition =
      QString(std::max(0, indent), QLatin1Char(' ')) + text + (withTime ? VxLogDurationSuffix(DiffTime()) : QString());
  const int count = m_pModel->rowCount();
  // With nothing to extend, the addition becomes an ordinary new line, with its own line break in
  // the file.
  if (count == 0) return AddString(addition);
  setUpdatesEnabled(false);
  // The text has to be copied before Remove destroys the row. Updates are off so that the view
  // never paints the log without its last line.
  const QString old = GetText(count - 1);
  m_pModel->Remove(count - 1, 1);
  WriteLogFile(addition, false);  // the log file's line grows in place
  // Makes AddLine skip its file write; the addition alone is already in the file, and the whole
  // line would otherwise follow it again.
  m_bAppending = 1;
  const int index = AddLine(old + addition, textColour, backColour);
  m_bAppending = 0;
  setUpdatesEnabled(true);
  return index;
}

int CXListBox::Printf(int textColour, int backColour, unsigned stringId, const char* format, ...) {
  QByteArray pattern;
  if (stringId != 0) {
    // The resource text itself serves as the format, so its conversions must match the arguments
    // passed. The failure message holds no conversion once formatted, so the arguments are then
    // ignored.
    const QString resource = LoadResString(stringId);
    pattern = resource.isEmpty() ? QString::asprintf("Failed to load string resource %u", stringId).toUtf8()
                                 : resource.left(1023).toUtf8();
  } else {
    pattern = QString::fromUtf8(format != nullptr ? format : "").left(1023).toUtf8();
  }
  // Room for 2047 characters of up to four UTF-8 bytes each, plus the terminating zero. vsnprintf
  // cuts longer output to fit, and the limit in characters is applied after decoding.
  std::vector<char> buffer(4 * 2047 + 1);
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer.data(), buffer.size(), pattern.constData(), args);
  va_end(args);
  return AddLine(QString::fromUtf8(buffer.data()).left(2047), textColour, backColour);
}

int CXListBox::WriteLog(const QString& text) { return m_bAppending ? 0 : WriteLogFile(text, true); }

int CXListBox::WriteLogFile(const QString& text, bool newLineFirst) {
  // Must come before the lock: GetLogFilename takes the same mutex, which is not recursive, so
  // calling it while holding the lock would deadlock.
  const QString name = GetLogFilename();
  if (text.isEmpty() || name.isEmpty()) return 0;
  std::lock_guard lock(g_LogMutex);
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return 0;
  // The break goes before the text rather than after it, which leaves the file's last line open
  // for AppendToLastLine to continue.
  if (newLineFirst) file.write("\n");
  file.write(text.toUtf8());
  return 1;
}

void CXListBox::SetLogFilename(const QString& path) {
  std::lock_guard lock(g_LogMutex);
  g_LogFilename = path;
}

QString CXListBox::GetLogFilename() {
  std::lock_guard lock(g_LogMutex);
  return g_LogFilename;
}

// ---------------------------------------------------------------- reading

int CXListBox::GetCount() const { return m_pModel->rowCount(); }

QString CXListBox::GetText(int index) const {
  const VxLogListModel::Line* line = m_pModel->At(index);
  return line != nullptr ? line->text : QString();
}

int CXListBox::GetTextLen(int index) const { return static_cast<int>(GetText(index).size()); }

QString CXListBox::GetTextWithColor(int index) const {
  const VxLogListModel::Line* line = m_pModel->At(index);
  if (line == nullptr) return QString();
  // Adding 1 keeps black, index 0, from becoming a null character: red (10) on white (1) gives the
  // characters 11 and 2.
  return QChar(line->textColour + 1) + QString(QChar(line->backColour + 1)) + line->text;
}

int CXListBox::GetTextColor(int index) const {
  const VxLogListModel::Line* line = m_pModel->At(index);
  return line != nullptr ? line->textColour : 0;
}

int CXListBox::GetBackgroundColor(int index) const {
  const VxLogListModel::Line* line = m_pModel->At(index);
  return line != nullptr ? line->backColour : 1;
}

namespace {

QStringList Texts(const CXListBox& log) {
  QStringList texts;
  texts.reserve(log.GetCount());
  for (int i = 0; i < log.GetCount(); ++i) texts << log.GetText(i);
  return texts;
}

}  // namespace

int CXListBox::FindString(int start, const QString& text) const {
  // Copies all texts for each search, so the cost grows with the whole log and not with the
  // distance to the match.
  return VxSearchLogLines(Texts(*this), start, text, false);
}

int CXListBox::FindStringExact(int start, const QString& text) const {
  return VxSearchLogLines(Texts(*this), start, text, true);
}

int CXListBox::SelectString(int start, const QString& text) {
  const int index = FindString(start, text);
  if (index < 0) return -1;
  clearSelection();
  setCurrentIndex(m_pModel->index(index));
  scrollTo(m_pModel->index(index));
  return index;
}

// ---------------------------------------------------------------- display

void CXListBox::SetTextColor(int index, int colour) {
  const VxLogListModel::Line* line = m_pModel->At(index);
  if (line == nullptr) return;
  // Both colours pass through the rule again, so with colour off a change of either one resets the
  // row to black on white.
  const VxLogColours colours = VxStoredLogColours(colour, line->backColour, m_bColor != 0);
  m_pModel->Replace(index, {line->text, colours.text, colours.back});
}

void CXListBox::SetBackgroundColor(int index, int colour) {
  const VxLogListModel::Line* line = m_pModel->At(index);
  if (line == nullptr) return;
  const VxLogColours colours = VxStoredLogColours(line->textColour, colour, m_bColor != 0);
  m_pModel->Replace(index, {line->text, colours.text, colours.back});
}

void CXListBox::SetTabPosition(int characters) {
  m_nTabPosition = characters;
  viewport()->update();
}

void CXListBox::EnableLineNumbers(int enable) {
  // The gutter is part of each row's size hint, so a new layout is needed; the gutter's colours
  // need only a repaint.
  m_bLineNumbers = enable;
  doItemsLayout();
}

void CXListBox::SetGutterWidth(int digits) {
  m_nGutterWidth = digits;
  doItemsLayout();
}

void CXListBox::SetGutterColor(COLORREF colour) {
  m_crGutter = colour;
  viewport()->update();
}

void CXListBox::SetLineNoColor(COLORREF colour) {
  m_crLineNo = colour;
  viewport()->update();
}

void CXListBox::ResetContent() { m_pModel->Clear(); }

void CXListBox::SetFont(const QFont& font) {
  setFont(font);
  doItemsLayout();
}

int CXListBox::GetVisibleLines() const {
  const int line = fontMetrics().height();
  // Counts whole lines only: a viewport of 200 pixels with 16-pixel lines gives 12.
  return line > 0 ? viewport()->height() / line : 0;
}

void CXListBox::MakeLastLineVisible() { scrollToBottom(); }

void CXListBox::StartTimer() { m_Start = VxGetClock().SteadyNow(); }

void CXListBox::StopTimer() { m_Stop = VxGetClock().SteadyNow(); }

double CXListBox::DiffTime() const { return std::chrono::duration<double>(m_Stop - m_Start).count(); }

// ---------------------------------------------------------------- commands

QString CXListBox::SelectedText() const {
  std::vector<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) rows.push_back(index.row());
  // The selection model does not promise row order, so sorting makes the copy read from top to
  // bottom.
  std::sort(rows.begin(), rows.end());
  QStringList lines;
  for (int row : rows) lines << GetText(row);
  return VxLogCopyText(lines);
}

void CXListBox::OnCommand(unsigned command) {
  switch (command) {
    case ID_EDIT_COPY: {
      const QString text = SelectedText();
      // An empty selection leaves the clipboard's present content in place.
      if (!text.isEmpty()) CClipboard::SetText(text);
      break;
    }
    case ID_EDIT_CLEAR: ResetContent(); break;
    case ID_EDIT_SELECT_ALL: selectAll(); break;
    default: break;
  }
}

void CXListBox::keyPressEvent(QKeyEvent* event) {
  // Handled before the base class, whose own copy would take just the current item instead of the
  // whole selection.
  if (event->matches(QKeySequence::Copy)) {
    OnCommand(ID_EDIT_COPY);
    event->accept();
    return;
  }
  QListView::keyPressEvent(event);
}

void CXListBox::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = m_nContextMenuId != 0 ? VxLoadMenuResource(m_nContextMenuId, this) : nullptr;
  if (menu != nullptr) {
    // popup returns at once, so the menu has to outlive this call and is deleted when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
  }
  event->accept();
}
