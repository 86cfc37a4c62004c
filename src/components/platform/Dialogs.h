#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Message boxes and file dialogs go through here, so that tests can answer them
// and see what the user would have been shown.
namespace Dialogs {

// Offer: an information box with one extra button that offers an action
// (its text passed along); "Yes" means that button was pressed.
enum class Kind { Error, Information, Question, Offer };

struct FileRequest {
    QString title;
    QString initialFolder;
    QString defaultSuffix;
    QStringList filters; // "All graphics (*.jpg *.jpeg)", first one chosen at start
};

// Test hooks. A message responder returns true for "Yes" (ignored for error and
// information boxes); a file responder returns the chosen path, empty for Cancel.
using MessageResponder = std::function<bool(Kind, const QString& text)>;
using FileResponder = std::function<QString(const FileRequest&)>;
void SetMessageResponder(MessageResponder responder);
void SetOpenFileResponder(FileResponder responder);

// The save dialog: the file request, the filter chosen at start and the picture
// options the dialog offers (the JPEG quality applies when the name ends in .jpg).
struct SaveRequest {
    FileRequest file;    // file.defaultSuffix is not used: the chosen filter gives the extension
    int filterIndex = 0; // into file.filters
    int jpegQuality = 80;
    bool pictureOptions = true; // false: the file is no picture, the dialog offers no JPEG quality
};
// What the user gave: the name as typed and the filter chosen at that moment.
struct SaveAnswer {
    QString path; // empty for Cancel
    int jpegQuality = 80;
    int filterIndex = -1; // into the request's filters; -1: the one offered at start
};
using SaveFileResponder = std::function<SaveAnswer(const SaveRequest&)>;
void SetSaveFileResponder(SaveFileResponder responder);

void ShowError(QWidget* parent, const QString& text);
void ShowInformation(QWidget* parent, const QString& text);
// The question's default button: what Enter and a hasty click give.
enum class DefaultAnswer { Yes, No };
bool AskYesNo(QWidget* parent, const QString& text, DefaultAnswer defaultAnswer = DefaultAnswer::Yes);
// An information box with the plain text and the buttons actionText and Close;
// true when the action was chosen.
bool OfferAction(QWidget* parent, const QString& text, const QString& actionText);
QString GetOpenFileName(QWidget* parent, const FileRequest& request);

// Save, Discard or Cancel for work that would be lost; tests answer through the responder.
enum class SaveChoice { Save, Discard, Cancel };
using SaveChoiceResponder = std::function<SaveChoice(const QString& text)>;
void SetSaveChoiceResponder(SaveChoiceResponder responder);
SaveChoice AskSaveChanges(QWidget* parent, const QString& text);
// A name typed without an extension takes the first extension of the chosen
// filter ("anna" with "PNG files (*.png)" gives anna.png; "All graphics" its
// first format's). Asks only before replacing an existing file; No returns to
// the dialog. The answer's path is the completed name.
SaveAnswer GetSaveFileName(QWidget* parent, const SaveRequest& request);

// The name with the first extension of filter's patterns when it has none.
QString CompleteSaveName(const QString& typed, const QString& filter);

} // namespace Dialogs
