/*
 * Shows message boxes and file dialogs for the program. Each kind of prompt first checks a
 * process-wide responder; when one is set, its answer is returned and no window appears. show
 * covers the error, information and question boxes, while OfferAction and AskSaveChanges build
 * boxes of their own. GetSaveFileName loops through asking for a name, adding the selected
 * filter's extension and asking whether an existing file may be replaced; a No answer brings the
 * same dialog back.
 */
#include "components/platform/Dialogs.h"

#include "components/platform/Wording.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include <memory>

namespace Dialogs {
namespace {
// Function-local statics are created on first use and are empty by default, so the real dialogs
// are shown until a responder is set.
MessageResponder& messageResponder() {
    static MessageResponder responder;
    return responder;
}
FileResponder& openFileResponder() {
    static FileResponder responder;
    return responder;
}
SaveFileResponder& saveFileResponder() {
    static SaveFileResponder responder;
    return responder;
}

// With a message responder set, every kind, including Offer, gets the responder's answer. Without
// one, only Question can return true.
bool show(QWidget* parent, Kind kind, const QString& text, DefaultAnswer defaultAnswer = DefaultAnswer::Yes) {
    if (messageResponder())
        return messageResponder()(kind, text);
    const QString title = QApplication::applicationName();
    // Message texts come from language files: they are shown as written, never as markup.
    const auto ask = [&](QMessageBox::Icon icon, QMessageBox::StandardButtons buttons) {
        QMessageBox box(icon, title, text, buttons, parent);
        box.setTextFormat(Qt::PlainText);
        // Only the Question box has a No button, so defaultAnswer matters only there: No makes
        // Enter choose No.
        if (buttons.testFlag(QMessageBox::No))
            box.setDefaultButton(defaultAnswer == DefaultAnswer::No ? QMessageBox::No : QMessageBox::Yes);
        return box.exec();
    };
    switch (kind) {
    case Kind::Error:
        ask(QMessageBox::Critical, QMessageBox::Ok);
        return false;
    case Kind::Information:
        ask(QMessageBox::Information, QMessageBox::Ok);
        return false;
    case Kind::Question:
        return ask(QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    case Kind::Offer:
        // Without a responder an Offer shows nothing here and gives false.
        break; // OfferAction shows its own box
    }
    return false;
}
} // namespace

void SetMessageResponder(MessageResponder responder) {
    messageResponder() = std::move(responder);
}
void SetOpenFileResponder(FileResponder responder) {
    openFileResponder() = std::move(responder);
}

void SetSaveFileResponder(SaveFileResponder responder) {
    saveFileResponder() = std::move(responder);
}

void ShowError(QWidget* parent, const QString& text) {
    show(parent, Kind::Error, text);
}
void ShowInformation(QWidget* parent, const QString& text) {
    show(parent, Kind::Information, text);
}
namespace {
// Kept apart from the message responder because this answer has three values, not a bool.
SaveChoiceResponder& saveChoiceResponder() {
    static SaveChoiceResponder responder;
    return responder;
}
} // namespace

void SetSaveChoiceResponder(SaveChoiceResponder responder) {
    saveChoiceResponder() = std::move(responder);
}

SaveChoice AskSaveChanges(QWidget* parent, const QString& text) {
    if (saveChoiceResponder())
        return saveChoiceResponder()(text);
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Save);
    // Escape and closing the window give Cancel, as does any result other than Save or Discard.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChoice::Save;
    case QMessageBox::Discard:
        return SaveChoice::Discard;
    default:
        return SaveChoice::Cancel;
    }
}

bool AskYesNo(QWidget* parent, const QString& text, DefaultAnswer defaultAnswer) {
    return show(parent, Kind::Question, text, defaultAnswer);
}

bool OfferAction(QWidget* parent, const QString& text, const QString& actionText) {
    // The responder sees only the text, not actionText.
    if (messageResponder())
        return messageResponder()(Kind::Offer, text);
    QMessageBox box(QMessageBox::Information, QApplication::applicationName(), text, QMessageBox::Close,
                    parent);
    box.setTextFormat(Qt::PlainText); // texts from outside the program are never read as markup
    QPushButton* action = box.addButton(actionText, QMessageBox::AcceptRole);
    box.setDefaultButton(action);
    box.exec();
    // Close, Escape and closing the window all leave clickedButton different from action, so they
    // give false.
    return box.clickedButton() == action;
}

QString GetOpenFileName(QWidget* parent, const FileRequest& request) {
    if (openFileResponder())
        return openFileResponder()(request);
    QFileDialog dialog(parent, request.title, request.initialFolder);
    dialog.setObjectName(QStringLiteral("OD_ABRIR"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile); // a typed name that does not exist is reported by the caller
    dialog.setNameFilters(request.filters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // A cancelled dialog gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// Adds the filter's first "*.ext" pattern only when the typed name has a file name but no suffix.
// With "JPEG (*.jpg *.jpeg)", "photo" and "photo." both become "photo.jpg", while "photo.png" and
// "dir/" stay unchanged.
QString CompleteSaveName(const QString& typed, const QString& filter) {
    const QFileInfo info(typed);
    if (!info.suffix().isEmpty() || info.fileName().isEmpty())
        return typed;
    // The patterns are the last parenthesised group: "PNG files (*.png)".
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
    // A filter without a well-ordered pair of parentheses leaves the name as typed.
    if (open < 0 || close < open)
        return typed;
    for (const QString& pattern :
         filter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (pattern.startsWith(QLatin1String("*.")) && pattern.size() > 2) {
            QString name = typed;
            if (name.endsWith(QLatin1Char('.')))
                name.chop(1);
            return name + pattern.mid(1);
        }
    }
    return typed;
}

namespace {
struct SaveDialog {
    QFileDialog dialog;
    // Stays null without pictureOptions; run then returns the request's quality.
    QSpinBox* quality = nullptr;
    SaveDialog(QWidget* parent, const SaveRequest& request)
        : dialog(parent, request.file.title, request.file.initialFolder) {
        dialog.setObjectName(QStringLiteral("SD_SALVAR"));
        // Our own dialog, so that the picture options can sit in it; replacing is asked below.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // Replacing is asked in GetSaveFileName after the extension is added, so the question
        // concerns the completed name: typing "photo" asks about an existing "photo.jpg".
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters(request.file.filters);
        // An out-of-range index leaves the dialog's own initial filter.
        if (request.filterIndex >= 0 && request.filterIndex < request.file.filters.size())
            dialog.selectNameFilter(request.file.filters.at(request.filterIndex));

        if (!request.pictureOptions)
            return;
        auto* qualityLabel = new QLabel(Wording::Text("&JPEG quality:"), &dialog);
        quality = new QSpinBox(&dialog);
        quality->setObjectName(QStringLiteral("JpegQuality"));
        quality->setRange(1, 100);
        quality->setValue(request.jpegQuality);
        quality->setAccessibleName(Wording::Text("JPEG quality"));
        quality->setToolTip(Wording::Text("Used when the picture is saved as JPEG"));
        qualityLabel->setBuddy(quality);
        // The spin box is placed only when the dialog's layout is a grid. Otherwise it exists
        // unplaced, and its starting value is still returned.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            const int row = grid->rowCount();
            grid->addWidget(qualityLabel, row, 0);
            grid->addWidget(quality, row, 1, Qt::AlignLeft);
        }
    }
    SaveAnswer run(const SaveRequest& request) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        // indexOf gives -1 when the selected filter is not in the request's list; GetSaveFileName
        // replaces that index.
        return {dialog.selectedFiles().constFirst(), quality ? quality->value() : request.jpegQuality,
                int(request.file.filters.indexOf(dialog.selectedNameFilter()))};
    }
};
} // namespace

SaveAnswer GetSaveFileName(QWidget* parent, const SaveRequest& request) {
    // The dialog is created once and reused, so a declined replacement reopens the same dialog
    // object rather than a new one.
    std::unique_ptr<SaveDialog> dialog;
    for (;;) {
        SaveAnswer answer;
        if (saveFileResponder()) {
            answer = saveFileResponder()(request);
        } else {
            if (!dialog)
                dialog = std::make_unique<SaveDialog>(parent, request);
            answer = dialog->run(request);
        }
        if (answer.path.isEmpty())
            return {};
        // An index from the dialog or the responder that is out of range falls back to the
        // request's. If that one is out of range too, value() gives an empty filter and no
        // extension is added.
        if (answer.filterIndex < 0 || answer.filterIndex >= request.file.filters.size())
            answer.filterIndex = request.filterIndex;
        answer.path = CompleteSaveName(answer.path, request.file.filters.value(answer.filterIndex));
        // Existence is checked on the completed name, after the extension is added.
        if (!QFileInfo::exists(answer.path))
            return answer;
        const QString text = Wording::Text("%1 already exists.").arg(QFileInfo(answer.path).fileName()) +
                             QLatin1Char('\n') + Wording::Text("Do you want to replace it?");
        // The question is parented to the save dialog while it exists, and a message responder
        // answers it when one is set. Declining loops back to ask for another name.
        if (show(dialog ? &dialog->dialog : parent, Kind::Question, text))
            return answer;
    }
}

} // namespace Dialogs
