/*
 * Shows message boxes and the file-open dialog, or hands each request to a responder installed in
 * its place. The two responders are function-local statics made on first use; while one tests
 * true, it answers every request of its kind and no dialog opens.
 */
#include "components/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace Dialogs {
namespace {
MessageResponder& messageResponder() {
    static MessageResponder responder;
    return responder;
}
FileResponder& openFileResponder() {
    static FileResponder responder;
    return responder;
}

// Only a Question can return true, when Yes is pressed. A responder's answer is returned as it is,
// and ShowError and ShowInformation drop it.
bool show(QWidget* parent, Kind kind, const QString& text) {
    if (messageResponder())
        return messageResponder()(kind, text);
    const QString title = QApplication::applicationName();
    switch (kind) {
    case Kind::Error:
        QMessageBox::critical(parent, title, text);
        return false;
    case Kind::Information:
        QMessageBox::information(parent, title, text);
        return false;
    case Kind::Question:
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    }
    return false;
}
} // namespace

// A responder that tests false brings the real boxes back.
void SetMessageResponder(MessageResponder responder) {
    messageResponder() = std::move(responder);
}
void SetOpenFileResponder(FileResponder responder) {
    openFileResponder() = std::move(responder);
}

void ShowError(QWidget* parent, const QString& text) {
    show(parent, Kind::Error, text);
}
void ShowInformation(QWidget* parent, const QString& text) {
    show(parent, Kind::Information, text);
}
bool AskYesNo(QWidget* parent, const QString& text) {
    return show(parent, Kind::Question, text);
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
    // Cancel, or an accept with no selected file, gives an empty string; otherwise the first
    // selected path is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace Dialogs
