/*
 * Asks the user for keywords, points and numbers on the host's command line, and sends commands or
 * a cancel to the current document. The asking functions wait for the answer and report by their
 * result whether a value was entered or chosen. The sending functions only queue text for the
 * host, so a caller must not expect the command to have run when they return.
 */
#include "cad/common/AcEdPrompts.h"

#include <QMetaObject>
#include <QStringList>
#include <QWidget>

#include <cstring>
#include <string>

#include "cad/common/AcDbUcs.h"
#include "cadhost/arx/acdocman.h"
#include "cadhost/arx/acedads.h"
#include "cadhost/arx/rxmfcapi.h"
#include "cadhost/editor/Editor.h"
#include "cadhost/editor/HostUi.h"
#include "core/base/VxCLocale.h"
#include "core/base/VxFormatText.h"
#include "mfcutil/helpers/VxTokens.h"
#include "mfcutil/window/VxAcadKeepFocus.h"

bool AcEdGetKeywordIndex(int& index, const char* prompt, const char* keywordList) {
  index = 0;
  QStringList keywords;
  XTokenString(QString::fromUtf8(keywordList ? keywordList : ""), " ", keywords);

  std::string text = prompt ? prompt : "";
  if (!text.ends_with(":") && !text.ends_with(": ")) text += ": ";
  if (!keywords.isEmpty()) {
    text += " <" + keywords.front().toStdString() + ">";
    // The first keyword is shown as the default: the prompt "Mode:" with the keywords Yes and No
    // becomes "Mode: <Yes>/No ".
    for (qsizetype i = 1; i < keywords.size() && !keywords[i].isEmpty(); ++i) text += "/" + keywords[i].toStdString();
    text += " ";
  }

  acedInitGet(0, keywordList);
  char answer[512] = "";
  const int result = acedGetKword(text.c_str(), answer, sizeof answer);
  // Enter alone selects the default, so index keeps the 0 set at the start. A cancel also leaves
  // 0, and only the result tells the two apart.
  if (result == RTNONE) return true;
  if (result != RTNORM) return false;
  if (!*answer) return true;
  const QString given = QString::fromUtf8(answer);
  for (qsizetype i = 0; i < keywords.size(); ++i)
    if (keywords[i] == given) {
      index = static_cast<int>(i);
      return true;
    }
  return false;
}

bool AcEdGetPoint(const char* prompt, AcGePoint3d& point, const AcGePoint3d* base, bool toWorld) {
  point.set(0, 0, 0);
  ads_point basePoint = {0, 0, 0};
  if (base) {
    basePoint[0] = base->x;
    basePoint[1] = base->y;
    basePoint[2] = base->z;
  }
  ads_point result = {0, 0, 0};
  // The host takes the base point and returns the picked point in UCS coordinates, so base must be
  // given in the UCS even when toWorld is set.
  if (acedGetPoint(base ? basePoint : nullptr, prompt, result) != RTNORM) return false;
  point.set(result[0], result[1], result[2]);
  if (toWorld) AcEdUcsToWcsInPlace(point);
  return true;
}

bool AcEdGetRealDefault(const char* prompt, double* value) {
  if (!value) return false;
  std::string text;
  {
    const VxCLocale numbers(LC_NUMERIC);
    text = VxFormatText("%s <%f> ", prompt ? prompt : "", *value);
  }
  double entry = 0;
  // Enter alone is not RTNORM either, so accepting the shown default returns false and leaves the
  // value as it was, just like a cancel.
  if (acedGetReal(text.c_str(), &entry) != RTNORM) return false;
  *value = entry;
  return true;
}

char VxGetUpperCaseLetter(const char* text, int n) {
  if (!text || n < 0) return 0;
  for (; *text; ++text)
    if (*text >= 'A' && *text <= 'Z' && n-- == 0) return *text;
  return 0;
}

namespace {

void beep() {
  if (cadhost::Editor* editor = cadhost::currentEditor()) editor->ui().Beep();
}

// Whether the host took the text into the current document's queue.
bool sendToCurrentDocument(const char* text) {
  AcApDocManager* manager = acDocManager;
  return manager && manager->sendStringToExecute(manager->curDoc(), text, false, true, true) == Acad::eOk;
}

}  // namespace

void AcEdSendCommand(const char* command) {
  try {
    if (!sendToCurrentDocument(command)) beep();
    // The main window gets the focus even when the text was refused and the beep sounded.
    if (QWidget* frame = adsw_acadMainWnd()) {
      frame->activateWindow();
      frame->setFocus(Qt::OtherFocusReason);
    }
  } catch (...) {
    beep();
  }
}

void AcEdCancelCommand() {
  EnableAcadKeepFocus(false);
  try {
    if (QWidget* frame = adsw_acadMainWnd())
      QMetaObject::invokeMethod(
          frame, [frame] { frame->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
    sendToCurrentDocument("\x1b\x1b");
  } catch (...) {}
  // The empty catch above makes sure this is reached after an exception too; otherwise the focus
  // keeping would stay switched off.
  EnableAcadKeepFocus(true);
}
