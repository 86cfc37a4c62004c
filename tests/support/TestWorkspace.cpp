/*
 * Sets up a throw-away program folder and settings store, writes photo and hairstyle fixtures into
 * it, and answers the program's dialogs. TestWorkspace's constructor points QSettings at a private
 * temporary folder and builds the folder layout. addPhoto and addHairstyle then write files under
 * path(). DialogRecorder installs one responder per kind of dialog; each records what was asked
 * and returns the answer preset in its fields. Its destructor removes them again.
 */
#include "support/TestWorkspace.h"

#include "components/pictures/GifWriter.h"
#include "components/platform/Dialogs.h"
#include "components/platform/ProgramName.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSettings>

#include <utility>

TestWorkspace::TestWorkspace() {
    SetProgramName(QStringLiteral("Velmora9"));
    // Both formats are redirected, so settings written either way land in the temporary folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    QDir root(m_dir.path());
    for (const char* folder : {"Photos", "Gallery", "Temp"})
        root.mkpath(QLatin1String(folder));
    // Six folders times seven types gives 42 type folders.
    for (const char* folder : {"Styles1", "Styles2", "Styles3", "Styles4", "Styles5", "User"})
        for (const char* type : {"Short and Light", "Short and Dark", "Medium and Light", "Medium and Dark",
                                 "Long and Light", "Long and Dark", "For Men"})
            root.mkpath(QStringLiteral("%1/%2").arg(QLatin1String(folder), QLatin1String(type)));
}

QString TestWorkspace::addPhoto(const QString& name, int width, int height, const QColor& fill) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(fill);
    const QString file = path(QStringLiteral("Photos/") + name);
    image.save(file);
    return file;
}

QString TestWorkspace::addHairstyle(const QString& folder, const QString& type, const QString& fileName,
                                    QSize size, const QColor& colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The ellipse is inset by an eighth of the width on each side and leaves the bottom quarter
    // white. For example, 80x100 gives the rect 10,0 60x75.
    painter.drawEllipse(
        QRect(QPoint(0, 0), size).adjusted(size.width() / 8, 0, -size.width() / 8, -size.height() / 4));
    painter.end();
    const QString dir = path(folder + QLatin1Char('/') + type);
    // Made here too, so folders or types outside the standard layout also work.
    QDir().mkpath(dir);
    const QString file = dir + QLatin1Char('/') + fileName;
    WriteGifFile(image, file);
    return file;
}

DialogRecorder::DialogRecorder() {
    Dialogs::SetMessageResponder([this](Dialogs::Kind kind, const QString& text) {
        switch (kind) {
        case Dialogs::Kind::Error:
            errors.append(text);
            return false;
        case Dialogs::Kind::Information:
            informations.append(text);
            return false;
        case Dialogs::Kind::Question:
            questions.append(text);
            // Only questions and offers return a preset answer; errors and information boxes
            // always return false.
            return answerYes;
        case Dialogs::Kind::Offer:
            offers.append(text);
            return acceptOffer;
        }
        // Reached only for a Kind outside the cases above.
        return false;
    });
    Dialogs::SetSaveChoiceResponder([this](const QString& text) {
        saveQuestions.append(text);
        return saveChoice;
    });
    Dialogs::SetOpenFileResponder([this](const Dialogs::FileRequest& request) {
        ++openDialogs;
        lastOpenFolder = request.initialFolder;
        return nextOpenFile;
    });
    Dialogs::SetSaveFileResponder([this](const Dialogs::SaveRequest& request) {
        ++saveDialogs;
        lastSaveRequest = request;
        // std::exchange empties nextSaveFile, so a name answers one dialog only and the next one
        // is cancelled. A quality of -1 keeps the requested one.
        return Dialogs::SaveAnswer{std::exchange(nextSaveFile, QString()),
                                   nextSaveQuality < 0 ? request.jpegQuality : nextSaveQuality,
                                   nextSaveFilter};
    });
}

DialogRecorder::~DialogRecorder() {
    // Empty responders stop later dialogs from calling into this destroyed recorder.
    Dialogs::SetMessageResponder({});
    Dialogs::SetOpenFileResponder({});
    Dialogs::SetSaveChoiceResponder({});
    Dialogs::SetSaveFileResponder({});
}
