/*
 * Keeps one process-wide table from command id to menu text and status tip, seeded with the
 * built-in German texts and open to additions at run time. The two lookups and VxSetCommandTexts
 * take the same mutex, so they may be called from different threads, and the lookups hand out
 * copies that stay valid after the lock is gone. VxSplitMenuText does not touch the table: the raw
 * menu text a lookup returns is passed to it to get the label and the shortcut apart.
 */
#include "gui/framework/app/VxCommandTexts.h"

#include <map>
#include <mutex>

namespace {

struct Texts {
  // Kept raw, with the "&" and the shortcut still behind its separator; it is split only when
  // VxSplitMenuText is called on it.
  QString menu;
  QString tip;
};

// The framework's commands: menu text and status tip.
std::map<unsigned, Texts> BuiltInTexts() {
  // Each id may be listed only once, because a map keeps a single entry per key and a second line
  // with the same id would not show up as an error. QString decodes these narrow literals as
  // UTF-8, so the umlauts and the "…" have to reach the compiler in that encoding.
  return {
      {57600, {"&Neu\tStrg+N", "Ein neues Projekt anlegen"}},
      {57601, {"Ö&ffnen...\tStrg+O", "Ein Projekt öffnen"}},
      {57603, {"&Speichern\tStrg+S", "Das Projekt speichern"}},
      {57606, {"Drucker&einrichtung...", "Drucker und Seite einrichten"}},
      {57607, {"&Drucken...\tStrg+P", "Drucken"}},
      {57664, {"Info", "Programminformationen anzeigen"}},
      {57665, {"&Beenden", "Das Programm beenden"}},
      {57671, {"Hilfe zu VEXAMETRIC 10", "Die Hilfe öffnen"}},
      {35554, {"Log Fenster\tAlt+L", "Das Fenster der Statusmeldungen ein- oder ausblenden"}},
      {35563, {"Bilddatei(en) anfügen...", "Bilddateien dem Projekt anfügen"}},
      {35661, {"Objekte exportieren...", "Objekte des Projekts exportieren"}},
      {35609, {"Objektpunkte exportieren...", "Die Objektpunkte exportieren"}},
      {35587, {"Speichere Bildmessungen (.imo)", "Die Bildmessungen neben dem Projekt speichern"}},
      {35588, {"Speichere Orientierungen (.aor)", "Die Orientierungen neben dem Projekt speichern"}},
      {35531, {"Serielles Tablet", "Das serielle Tablet starten oder anhalten"}},
      {35534, {"Wintab Tablet", "Das Wintab-Tablet starten oder anhalten"}},
      {35530, {"IT2 MOBI", "Verbindung zu MOBI aufbauen"}},
      {35525, {"Reseaumessung...", "Das Reseau eines Bildes messen"}},
      {35528, {"Orientierungsmessungen einblenden", "Die Bildmessungen in den Bildern zeigen"}},
      {35516, {"Orientierungsmessungen ausblenden", "Die Bildmessungen ausblenden"}},
      {35529, {"Einbildmessungsebene festlegen...", "Die Ebene der Einbildmessung festlegen"}},
      {35520, {"VEXAMETRIC 10 Einstellungen...", "Die Einstellungen bearbeiten"}},
      {38500, {"CAD-Zeichnung (VxCad)", "Das CAD-Programm VxCad in einem eigenen Fenster starten"}},
      {38501, {"CAD-Plugins registrieren…", "Die CAD-Plugins in den gefundenen CAD-Programmen registrieren"}},
      {38002, {"Punktbeschriftung...", "Die Beschriftung der in die CAD-Zeichnung übertragenen Punkte festlegen"}},
      {38003, {"Stempel...", "Die Stempel der übertragenen und gemessenen Punkte bearbeiten"}},
      {38004, {"Stempeltexte...", "Stempeltexte schreiben, auswählen und speichern"}},
      {38005,
       {"Objekte in die Zeichnung übertragen...",
        "Festlegen, welche Objekte des Projekts in die CAD-Zeichnung übertragen werden"}},
      {38006,
       {"CAD Flächen mit Texturen versehen...",
        "Die Einstellungen für die Texturierung von Flächen der CAD-Zeichnung"}},
      {35670, {"Sprache - Language…", "Die Sprache der Programme wählen (ab dem nächsten Start)"}},
      {35512, {"Entzerrungsebene über Punkte...", "Eine Entzerrungsebene über Punkte festlegen"}},
      {35612, {"Entzerrungsebene über Kreis festlegen", "Eine Entzerrungsebene über einen Kreis festlegen"}},
      {35513, {"Entzerrungsebene über Strecke...", "Eine Entzerrungsebene über Strecken festlegen"}},
      {35595, {"Entzerrungsebene über parallele Linien...", "Eine Entzerrungsebene über parallele Linien festlegen"}},
      {35510, {"Entzerrungsebene begrenzen...", "Eine Entzerrungsebene begrenzen"}},
      {35511, {"Digitale Entzerrung...", "Ein Bild digital entzerren"}},
      {38001, {"Entzerrungsebenen selektieren...", "Die Entzerrungsebenen der Bilder aktiv oder inaktiv schalten"}},
      {35519, {"Entzerrungsmessung", "In der Entzerrungsebene messen"}},
      {35522, {"Einbildmessung", "In einem Bild auf der Einbildmessungsebene messen"}},
      {35658, {"Einbildmessung auf Vermaschung", "In einem Bild auf der Vermaschung messen"}},
      {35518, {"Zweibildmessung", "In zwei Bildern messen"}},
      {35521, {"Mehrbildmessung", "In mehreren Bildern messen"}},
      {35514, {"Messtasten programmieren...", "Die Tasten der Digitalisierer programmieren"}},
      {35527, {"Entzerrungsebenen einblenden", "Die Entzerrungsebenen zeigen"}},
      {35515, {"Entzerrungsebenen ausblenden", "Die Entzerrungsebenen ausblenden"}},
      {35613, {"Objektpunkte einblenden", "Die Objektpunkte in den Bildern zeigen"}},
      {35649, {"Selektierte Objektpunkte einblenden", "Die selektierten Objektpunkte zeigen"}},
      {35615, {"Objektpunkte ausblenden", "Die Objektpunkte ausblenden"}},
      {38000, {"Eingeblendete Elemente...", "Die in die Bilder eingeblendeten Elemente auflisten"}},
      {35614, {"Bildmessungen mit Abweichungen einblenden", "Die Bildmessungen mit ihren Abweichungen zeigen"}},
      {35500, {"Merkmalspunkte einblenden", "Die Merkmalspunkte der Bilder zeigen"}},
      {35501, {"Merkmalspunkte ausblenden", "Die Merkmalspunkte ausblenden"}},
      {35502, {"Ellipsen einblenden", "Die gefundenen Ellipsen zeigen"}},
      {35506, {"Ellipsen neu einlesen", "Die gefundenen Ellipsen neu einlesen und zeigen"}},
      {35503, {"Ellipsen ausblenden", "Die Ellipsen ausblenden"}},
      {35504, {"Hochdichte Punkte einblenden", "Die hochdichten Punkte zeigen"}},
      {35505, {"Hochdichte Punkte ausblenden", "Die hochdichten Punkte ausblenden"}},
      {35619, {"Bildnummer einblenden", "Die Bildnummern zeigen"}},
      {35620, {"Bildnummer ausblenden", "Die Bildnummern ausblenden"}},
      {2339, {"Epipolarlinie einblenden", "Die Epipolarlinie zeigen"}},
      {2340, {"Epipolarlinie ausblenden", "Die Epipolarlinie ausblenden"}},
      {35523, {"Punktmessung...", "Punkte messen"}},
      {35517, {"Messprotokoll...", "Das Messprotokoll zeigen"}},
  };
}

std::mutex& TextsMutex() {
  // A function-local static is built on first use, so a host that registers texts from its own
  // static initializers already finds a working mutex.
  static std::mutex mutex;
  return mutex;
}

// Returns the shared map itself, not a copy, so the caller must hold TextsMutex for as long as it
// uses the reference or an iterator into it. BuiltInTexts runs once, at the first call; later
// changes live only in this map.
std::map<unsigned, Texts>& AllTexts() {
  static std::map<unsigned, Texts> texts = BuiltInTexts();
  return texts;
}

// Qt's names of the German key names of the menus.
QString QtKeyNames(QString keys) {
  // Replaces the names wherever they occur and only in this spelling: "Strg+Umschalt+S" becomes
  // "Ctrl+Shift+S". Key names not handled here reach QKeySequence unchanged.
  keys.replace(QStringLiteral("Strg"), QStringLiteral("Ctrl"));
  keys.replace(QStringLiteral("Umschalt"), QStringLiteral("Shift"));
  keys.replace(QStringLiteral("Entf"), QStringLiteral("Del"));
  return keys;
}

}  // namespace

VxMenuText VxSplitMenuText(const QString& menuText) {
  VxMenuText result;
  qsizetype split = menuText.indexOf(QLatin1Char('\t'));
  // "\b" is looked for only when there is no tab, so a text holding both is split at the tab.
  if (split < 0) split = menuText.indexOf(QLatin1Char('\b'));
  if (split < 0) {
    result.text = menuText;
    return result;
  }
  result.text = menuText.left(split);
  // The names are English after QtKeyNames, hence PortableText, which does not depend on the
  // user's language. For "&Neu\tStrg+N" split is 4: left(4) gives "&Neu", mid(5) skips the tab and
  // gives "Strg+N", which is read as Ctrl+N.
  result.shortcut = QKeySequence(QtKeyNames(menuText.mid(split + 1).trimmed()), QKeySequence::PortableText);
  return result;
}

QString VxCommandMenuText(unsigned id) {
  std::lock_guard<std::mutex> lock(TextsMutex());
  const auto it = AllTexts().find(id);
  // The search uses find and not operator[], which would add an empty row for each unknown id. The
  // result is copied before the lock is released.
  return it == AllTexts().end() ? QString() : it->second.menu;
}

QString VxCommandStatusTip(unsigned id) {
  std::lock_guard<std::mutex> lock(TextsMutex());
  const auto it = AllTexts().find(id);
  return it == AllTexts().end() ? QString() : it->second.tip;
}

void VxSetCommandTexts(unsigned id, const QString& menuText, const QString& statusTip) {
  std::lock_guard<std::mutex> lock(TextsMutex());
  // Both texts are replaced together: an empty statusTip also wipes a tip that was there before.
  // Strings handed out earlier keep their old content.
  AllTexts()[id] = Texts{menuText, statusTip};
}
