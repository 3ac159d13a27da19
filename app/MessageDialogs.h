#pragma once
// The window's modal messages. Message texts are built with "\n\r" line breaks;
// a dialog shows each such break as one line break and no stray character.
//
// Threading: GUI thread only.

#include <QString>

#include <functional>

class QWidget;

namespace orvanel {

enum class MessageKind { Error, Warning, Information };

// Where the window sends its messages: a modal dialog in the program, a
// recorder in tests. The text is as built, with "\n\r" breaks.
using MessageSink = std::function<void(MessageKind kind, const QString& text)>;
// Where the window asks its Yes / No questions; true for Yes.
using QuestionSink = std::function<bool(const QString& question)>;

// `text` with every "\n\r" turned into a single "\n".
QString MessageForDisplay(const QString& text);

// A modal message box with one OK button.
void ShowMessageDialog(QWidget* parent, MessageKind kind, const QString& text);

// A modal confirmation box with Yes and No; true only when Yes was chosen. No
// is the default button and the answer to Escape.
bool AskQuestionDialog(QWidget* parent, const QString& question);

}  // namespace orvanel
