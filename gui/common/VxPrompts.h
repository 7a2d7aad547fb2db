#pragma once
// Every message box, question, file or folder choice and beep of the GUI
// goes through here, in one of three forms:
//   - interactive: message and question boxes, the non-native file dialog;
//   - unattended (batch runs, no display): no window at all; the text goes
//     to stderr and to the log at level 1, and each call returns the answer
//     its caller gives as the unattended default;
//   - scripted (tests): answers come from a queue, every text is recorded.
// Messages and questions use the utility library's sinks (VxMessageSink.h):
// setting the form installs the matching sinks there, so code that shows
// messages through the utility library follows the same form. A beep goes to
// the utility library's beep hook. GUI thread for the dialogs; messages from
// any thread.

#include <QString>
#include <QStringList>

class QWidget;

class VxPrompts {
 public:
  enum class Mode { Interactive, Unattended, Scripted };

  // Installs the form (and the utility library's sinks for it).
  static void SetMode(Mode mode);
  static Mode GetMode();
  // True in the unattended form: modal call sites take their default.
  static bool IsUnattended();

  static void Message(const QString& text);
  // Yes/No question; true for Yes.
  static bool Question(const QString& text, bool unattendedAnswer);
  // Yes/No/Cancel question ("cancel" in the scripted form; without a
  // queued answer: Cancel).
  enum class Answer { Yes, No, Cancel };
  static Answer YesNoCancel(const QString& text, Answer unattendedAnswer);
  // A file choice with every option of the file dialogs: several files,
  // saving with a default suffix, name filters shown without their
  // patterns. The scripted answer holds the paths separated by line ends.
  struct FileChoice {
    QString caption;
    QString start;   // folder or proposed file
    QString filter;  // Qt name filters separated by ";;"
    bool save = false;
    bool multiple = false;
    bool hideFilterDetails = false;
    QString defaultSuffix;
    QStringList unattendedAnswer;
  };
  static QStringList ChooseFiles(QWidget* parent, const FileChoice& choice);
  // One existing file; empty when cancelled.
  static QString OpenFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                              const QString& unattendedAnswer = QString());
  static QString SaveFileName(QWidget* parent, const QString& caption, const QString& proposal, const QString& filter,
                              const QString& unattendedAnswer = QString());
  static QString FolderName(QWidget* parent, const QString& caption, const QString& folder,
                            const QString& unattendedAnswer = QString());
  // The system beep: the utility library's beep hook (none by default:
  // nothing, false).
  static bool Beep();

  // ---- scripted form
  // Answers in the order they are asked: "yes"/"no" for questions, a path
  // for file and folder choices, "" for a cancelled choice. Without a queued
  // answer a question is No and a choice cancelled.
  static void QueueAnswer(const QString& answer);
  // Every text shown or asked since the last call, and forgets them.
  static QStringList TakeRecordedTexts();
  // Forgets queued answers and recorded texts.
  static void ClearScript();
};
