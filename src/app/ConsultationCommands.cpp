/*
 * Links the clients panel, the gallery and the open documents for consultation work. Choosing a
 * client points the photo and gallery panels at its folders; storing a look inside that client's
 * gallery folder records the hairstyle and source photo it came from; and opening a photo from
 * outside the client's folder first copies it in. Looks marked on the Gallery tab feed the
 * comparison window and the PDF handout, both of which re-read the client from its folder with
 * ClientStore::Read instead of using the panel's entry.
 */
#include "app/MainWindow.h"
#include "clients/BeforeAfter.h"
#include "clients/ClientsPanel.h"
#include "clients/LooksComparison.h"
#include "collections/ConsultationHandout.h"
#include "collections/GalleryPanel.h"
#include "collections/PhotosPanel.h"
#include "components/pictures/PictureReader.h"
#include "components/platform/Dialogs.h"
#include "components/platform/FileChecks.h"
#include "components/platform/RegistryStore.h"
#include "components/platform/Wording.h"
#include "components/printing/PicturePrinting.h"
#include "components/widgets/ThumbnailList.h"
#include "core/Document.h"
#include "core/HairstyleDisplayNames.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

namespace {
// Both paths are made absolute and the folder gets a trailing slash, so /s/Ann/g/1.jpg is inside
// /s/Ann/g while /s/Ann/gx/1.jpg is not, and the folder itself is not inside itself. The prefix
// test is case-sensitive.
bool isInside(const QString& path, const QString& folder) {
    const QString file = QFileInfo(path).absoluteFilePath();
    const QString dir = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
    return file.startsWith(dir);
}

// Empty when the look has no style folder, which is how lookStored leaves looks saved with the
// hairstyle hidden; otherwise it joins the folder name, the type name and the number.
QString lookName(const ClientStore::Look& look) {
    if (look.styleFolder.isEmpty())
        return {};
    return Wording::Text("%1, %2, number %3")
        .arg(HairstyleLibrary::FolderDisplayName(look.styleFolder),
             HairstyleLibrary::TypeDisplayName(look.typeIndex))
        .arg(look.number);
}

// Any load failure gives a null image, which callers either skip or pass on.
QImage readPicture(const QString& path) {
    const Pictures::LoadResult loaded = Pictures::LoadPhoto(path);
    return loaded.ok() ? loaded.image : QImage();
}
} // namespace

void MainWindow::bindClientCommands() {
    m_beforeAfter = new BeforeAfterWindow(*this, this);
    m_comparison = new LooksComparisonWindow(this);
    connect(m_clients, &ClientsPanel::compareRequested, this, &MainWindow::compareMarkedLooks);
    bindHandler(CommandId::ConsultationHandout, [this] { writeConsultationHandout(); });
    connect(m_clients, &ClientsPanel::foldersChosen, this,
            [this](const QString& photosFolder, const QString& galleryFolder) {
                // With no client chosen, both panels get an empty folder whatever the signal
                // carried.
                const bool client = m_clients->currentClient().has_value();
                m_photos->setFolder(client ? photosFolder : QString());
                m_gallery->setFolder(client ? galleryFolder : QString(), client);
            });
    connect(m_gallery, &GalleryPanel::lookStored, this, [this](const QString& path, Document& document) {
        const std::optional<ClientStore::Entry> client = m_clients->currentClient();
        // Nothing is recorded when no client is chosen or when the file was saved outside that
        // client's gallery folder.
        if (!client || !isInside(path, client->galleryFolder()))
            return;
        ClientStore::Look look;
        look.file = QFileInfo(path).fileName();
        const DocumentModel& model = document.model();
        // Only a visible hairstyle fills the style fields; the source photo is recorded either
        // way.
        if (document.hairstyleLayer().visible) {
            look.styleFolder = model.styleFolder();
            look.typeIndex = model.styleType();
            look.number = model.styleNumber();
            look.colourNote = model.colourNote();
        }
        look.photo = model.photoFile();
        m_clients->recordLook(look);
    });
}

QString MainWindow::photoForChosenClient(const QString& path) {
    const std::optional<ClientStore::Entry> client = m_clients->currentClient();
    // The path comes back unchanged when there is no usable client, when it is not a regular file,
    // or when the photo already lies in the client's folder; otherwise it is copied in.
    if (!client || !client->ok() || !IsRegularFile(path) || isInside(path, client->folder))
        return path;
    QString error;
    QString copy;
    {
        const WaitCursor wait;
        copy = ClientStore::ImportPhoto(*client, path, &error);
    }
    if (copy.isEmpty()) {
        // The photo still opens from where it is; only the copy failed.
        Dialogs::ShowError(this, error);
        return path;
    }
    m_photos->RefreshPhotos();
    return copy;
}

void MainWindow::compareMarkedLooks() {
    const std::optional<ClientStore::Entry> chosen = m_clients->currentClient();
    if (!chosen)
        return;
    const ClientStore::Entry client = ClientStore::Read(chosen->folder);
    const ThumbnailList& list = *m_gallery->ImageEnMView3;
    const QList<int> rows = list.selectedRows();
    // An empty selection or more than MaxLooks marked rows brings the Gallery tab forward and
    // explains, instead of comparing.
    if (rows.isEmpty() || rows.size() > LooksComparisonWindow::MaxLooks) {
        showSidePage(SidePage::Gallery, true);
        Dialogs::ShowInformation(this,
                                 Wording::Text("Mark two to four looks on the Gallery tab (Ctrl+click), "
                                               "then press Compare."));
        return;
    }
    QList<LooksComparisonWindow::Look> looks;
    const WaitCursor wait;
    for (int row : rows) {
        const QString path = list.entry(row).path;
        LooksComparisonWindow::Look look;
        // Unlike the handout loop, a picture that fails to load is still passed on as a null
        // image.
        look.picture = readPicture(path);
        // Looks are matched to the record by file name alone; an unrecorded file keeps an empty
        // name and colour note.
        if (const auto noted = client.record.look(QFileInfo(path).fileName())) {
            look.name = lookName(*noted);
            look.colourNote = noted->colourNote;
        }
        looks.append(look);
    }
    m_comparison->showLooks(looks);
}

void MainWindow::writeConsultationHandout() {
    const std::optional<ClientStore::Entry> chosen = m_clients->currentClient();
    if (!chosen) {
        Dialogs::ShowInformation(this, Wording::Text("Choose a client above the Photos tab first."));
        return;
    }
    const ClientStore::Entry client = ClientStore::Read(chosen->folder);
    if (!client.ok()) {
        Dialogs::ShowError(this, client.problem);
        return;
    }
    HandoutContent content;
    // The salon details come from stored settings; an empty logo path leaves the logo unset.
    content.salonName = Registry::ReadValue(QStringLiteral("SalonName"));
    content.salonAddress = Registry::ReadValue(QStringLiteral("SalonAddress"));
    const QString logo = Registry::ReadValue(QStringLiteral("SalonLogo"));
    if (!logo.isEmpty())
        content.logo = readPicture(logo);
    content.clientName = client.record.name;
    content.date = QDate::currentDate();
    content.notes = client.record.notes;
    content.locale = QLocale();

    // The looks picked on the Gallery tab, or every look of the client.
    const ThumbnailList& list = *m_gallery->ImageEnMView3;
    // No marked rows means every row, in list order.
    QList<int> rows = list.selectedRows();
    if (rows.isEmpty())
        for (int row = 0; row < list.count(); ++row)
            rows.append(row);
    QString beforePath;
    {
        const WaitCursor wait;
        for (int row : std::as_const(rows)) {
            const QString path = list.entry(row).path;
            HandoutLook look;
            look.picture = readPicture(path);
            if (look.picture.isNull())
                continue;
            if (const auto noted = client.record.look(QFileInfo(path).fileName())) {
                look.name = lookName(*noted);
                look.colourNote = noted->colourNote;
                // The first recorded look whose source photo exists inside the client's folder
                // fixes the before picture; later looks do not change it.
                if (beforePath.isEmpty() && isInside(noted->photo, client.folder) &&
                    IsRegularFile(noted->photo))
                    beforePath = noted->photo;
            }
            content.looks.append(look);
        }
        // The photo before: the one the looks were made on, or the active document's, or the client's first.
        if (Document* doc = activeDocument();
            beforePath.isEmpty() && doc && isInside(doc->model().photoFile(), client.folder))
            beforePath = doc->model().photoFile();
        if (beforePath.isEmpty() && m_photos->photoList->count() > 0)
            beforePath = m_photos->photoList->entry(0).path;
        if (!beforePath.isEmpty())
            content.before = readPicture(beforePath);
    }

    Dialogs::SaveRequest request;
    request.file.title = Wording::Text("Consultation Handout");
    request.file.initialFolder = client.folder;
    request.file.filters = {MessageText(QStringLiteral("Label46"))};
    request.pictureOptions = false;
    const Dialogs::SaveAnswer answer = Dialogs::GetSaveFileName(this, request);
    // An empty path means the save dialog was cancelled, and nothing is written.
    if (answer.path.isEmpty())
        return;
    QString error;
    bool written = false;
    {
        const WaitCursor wait;
        written = ConsultationHandout::WritePdf(content, answer.path, &error);
    }
    if (!written) {
        Dialogs::ShowError(this, error);
        return;
    }
    // Printing happens only when the user takes the offered Print action; otherwise the saved PDF
    // is the whole result.
    if (!Dialogs::OfferAction(
            this, Wording::Text("The handout was saved as %1.").arg(QDir::toNativeSeparators(answer.path)),
            Wording::Text("&Print")))
        return;
    QPrinter& printer = PicturePrinting::SharedPrinter();
    // The handout's own page, given back afterwards: later prints keep the user's choice.
    const QPageLayout kept = printer.pageLayout();
    // Portrait, 15 mm margins on every side, and the paper size ConsultationHandout picks for the
    // content's locale.
    printer.setPageLayout(QPageLayout(QPageSize(ConsultationHandout::PaperFor(content.locale)),
                                      QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                      QPageLayout::Millimeter));
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted && !ConsultationHandout::Paint(content, printer))
        Dialogs::ShowError(this, MessageText(QStringLiteral("Label43")).arg(printer.printerName()));
    // Restored whether the dialog was accepted or cancelled, and whether painting failed.
    printer.setPageLayout(kept);
}
