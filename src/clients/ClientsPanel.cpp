/*
 * Lets the user choose "All photos" or one client in a combo box filtered by a name search, and
 * create, rename or delete clients kept under the Clients folder through ClientStore. ClientsPanel
 * holds the clients read from disk in m_clients and the chosen folder in m_chosen; fillList
 * rebuilds the combo from both, and m_filling keeps those rebuilds from counting as a choice. A
 * choice in the list, a new client and a deletion all end in chooseClient, which sets m_chosen,
 * refills the list, stamps the last visit and emits foldersChosen with the folders the Photos and
 * Gallery lists should show. Rename and recordLook read the record from disk again before writing
 * it. ClientDialog edits one record and refuses an empty name.
 */
#include "clients/ClientsPanel.h"

#include "components/platform/Dialogs.h"
#include "components/platform/FileChecks.h"
#include "components/platform/IniLang.h"
#include "components/platform/Trash.h"
#include "components/platform/Wording.h"
#include "core/MainContext.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// What the client's name looks like in a question: as typed, but on one line.
QString shownOnOneLine(const QString& name) {
    QString shown;
    for (QChar c : name)
        shown.append(c.unicode() < 0x20 || c.unicode() == 0x7F ? QChar(0xFFFD) : c);
    return shown;
}
} // namespace

ClientDialog::ClientDialog(QWidget* parent)
    : QDialog(parent), EditNome(new QLineEdit(this)), EditTelefone(new QLineEdit(this)),
      EditEmail(new QLineEdit(this)), MemoNotas(new QPlainTextEdit(this)),
      BtnOK(new QPushButton(tr("OK"), this)), BtnCancelar(new QPushButton(tr("Cancel"), this)) {
    setObjectName(QStringLiteral("F_CLIENTE"));
    setWindowTitle(tr("Client"));
    setModal(true);
    auto* form = new QFormLayout;
    // Each row ties the label's mnemonic to its field through the buddy, and names the field for
    // accessibility by the label text without '&' and ':', so "&Name:" gives "Name".
    const auto row = [&](const char* labelName, const QString& text, QWidget* field, const char* fieldName) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QLatin1String(labelName));
        label->setBuddy(field);
        field->setObjectName(QLatin1String(fieldName));
        field->setAccessibleName(QString(text).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
        form->addRow(label, field);
    };
    row("LabelNome", tr("&Name:"), EditNome, "EditNome");
    row("LabelTelefone", tr("&Phone:"), EditTelefone, "EditTelefone");
    row("LabelEmail", tr("&E-mail:"), EditEmail, "EditEmail");
    row("LabelNotas", tr("N&otes:"), MemoNotas, "MemoNotas");
    // Tab leaves the notes for the next field instead of typing a tab.
    MemoNotas->setTabChangesFocus(true);
    EditNome->setMaxLength(200);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setAccessibleName(tr("OK"));
    BtnOK->setDefault(true);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setAccessibleName(tr("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &ClientDialog::accept);
    connect(BtnCancelar, &QPushButton::clicked, this, &ClientDialog::reject);
    resize(380, 280);
}

void ClientDialog::setRecord(const ClientStore::Record& record) {
    EditNome->setText(record.name);
    EditTelefone->setText(record.phone);
    EditEmail->setText(record.email);
    MemoNotas->setPlainText(record.notes);
}

ClientStore::Record ClientDialog::record(ClientStore::Record base) const {
    base.name = EditNome->text().trimmed();
    base.phone = EditTelefone->text().trimmed();
    base.email = EditEmail->text().trimmed();
    // The notes are kept as typed, line breaks and edge spaces included; the one-line fields are
    // trimmed.
    base.notes = MemoNotas->toPlainText();
    return base;
}

void ClientDialog::accept() {
    // The same trimmed text record() stores is tested, so a name of only spaces is refused and the
    // dialog stays open with focus on the name.
    if (EditNome->text().trimmed().isEmpty()) {
        Dialogs::ShowError(this, Wording::Text("A client needs a name."));
        EditNome->setFocus();
        return;
    }
    QDialog::accept();
}

ClientsPanel::ClientsPanel(MainContext& main, QWidget* parent)
    : QWidget(parent), LabelCliente(new QLabel(tr("C&lient:"), this)), CB_CLIENTE(new QComboBox(this)),
      ED_BUSCACLIENTE(new QLineEdit(this)), BT_NOVOCLIENTE(new QPushButton(tr("&New..."), this)),
      BT_EDITARCLIENTE(new QPushButton(tr("Rena&me..."), this)),
      BT_APAGARCLIENTE(new QPushButton(tr("Dele&te"), this)),
      BT_COMPARARCLIENTE(new QPushButton(tr("Com&pare"), this)), m_main(main) {
    setObjectName(QStringLiteral("ClientsPanel"));
    LabelCliente->setObjectName(QStringLiteral("LabelCliente"));
    LabelCliente->setBuddy(CB_CLIENTE);
    CB_CLIENTE->setObjectName(QStringLiteral("CB_CLIENTE"));
    // Its entries are "All photos" and the clients' names as typed, never a language file's.
    CB_CLIENTE->setProperty(IniLang::KeepTexts, true);
    CB_CLIENTE->setAccessibleName(tr("Client"));
    CB_CLIENTE->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CB_CLIENTE->setMinimumContentsLength(8);
    ED_BUSCACLIENTE->setObjectName(QStringLiteral("ED_BUSCACLIENTE"));
    ED_BUSCACLIENTE->setToolTip(tr("Search clients by name"));
    ED_BUSCACLIENTE->setAccessibleName(tr("Search clients by name"));
    ED_BUSCACLIENTE->setClearButtonEnabled(true);
    BT_NOVOCLIENTE->setObjectName(QStringLiteral("BT_NOVOCLIENTE"));
    BT_NOVOCLIENTE->setToolTip(tr("New client"));
    BT_NOVOCLIENTE->setAccessibleName(tr("New client"));
    BT_EDITARCLIENTE->setObjectName(QStringLiteral("BT_EDITARCLIENTE"));
    BT_EDITARCLIENTE->setToolTip(tr("Rename the client or change their details"));
    BT_EDITARCLIENTE->setAccessibleName(tr("Rename client"));
    BT_APAGARCLIENTE->setObjectName(QStringLiteral("BT_APAGARCLIENTE"));
    BT_APAGARCLIENTE->setToolTip(tr("Delete the client and their folder"));
    BT_APAGARCLIENTE->setAccessibleName(tr("Delete client"));

    BT_COMPARARCLIENTE->setObjectName(QStringLiteral("BT_COMPARARCLIENTE"));
    BT_COMPARARCLIENTE->setToolTip(tr("Compare up to four looks marked on the Gallery tab"));
    BT_COMPARARCLIENTE->setAccessibleName(tr("Compare looks"));

    auto* choice = new QHBoxLayout;
    choice->setContentsMargins(0, 0, 0, 0);
    choice->addWidget(LabelCliente);
    choice->addWidget(CB_CLIENTE, 1);
    // Two by two: the panel is narrow, and the texts are longer in Portuguese.
    auto* buttons = new QGridLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    buttons->addWidget(BT_NOVOCLIENTE, 0, 0);
    buttons->addWidget(BT_EDITARCLIENTE, 0, 1);
    buttons->addWidget(BT_APAGARCLIENTE, 1, 0);
    buttons->addWidget(BT_COMPARARCLIENTE, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addLayout(choice);
    layout->addWidget(ED_BUSCACLIENTE);
    layout->addLayout(buttons);

    // Skips the signals fillList's own clear, addItem and setCurrentIndex raise; otherwise each
    // refill would call chooseClient again and emit foldersChosen.
    connect(CB_CLIENTE, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            currentIndexChanged();
    });
    // Each keystroke filters m_clients in memory; the disk is not read.
    connect(ED_BUSCACLIENTE, &QLineEdit::textChanged, this, &ClientsPanel::fillList);
    connect(BT_NOVOCLIENTE, &QPushButton::clicked, this, &ClientsPanel::newClient);
    connect(BT_EDITARCLIENTE, &QPushButton::clicked, this, &ClientsPanel::editClient);
    connect(BT_APAGARCLIENTE, &QPushButton::clicked, this, &ClientsPanel::deleteClient);
    connect(BT_COMPARARCLIENTE, &QPushButton::clicked, this, &ClientsPanel::compareRequested);
    m_main.bindHandler(CommandId::NewClient, [this] { newClient(); });
    // Gives the list its "All photos" row and the search its placeholder; m_clients stays empty
    // until Refresh.
    LanguageChanged();
}

QString ClientsPanel::root() const {
    return m_main.ProgramDir() + QStringLiteral("Clients");
}

void ClientsPanel::Refresh() {
    m_clients = ClientStore::List(root());
    fillList();
}

void ClientsPanel::LanguageChanged() {
    ED_BUSCACLIENTE->setPlaceholderText(Wording::Text("Search by name"));
    fillList();
}

void ClientsPanel::fillList() {
    // Held for the whole rebuild, so the combo's own signals during it are ignored.
    m_filling = true;
    CB_CLIENTE->clear();
    // Row 0 carries an empty folder, which chooseClient takes as "All photos".
    CB_CLIENTE->addItem(Wording::Text("All photos"), QString());
    int chosenRow = 0;
    for (const ClientStore::Entry& e : ClientStore::Search(m_clients, ED_BUSCACLIENTE->text())) {
        QString shown = shownOnOneLine(e.shownName());
        // A client whose record cannot be read is still listed, marked, so it can be chosen and
        // deleted.
        if (!e.ok())
            shown = Wording::Text("%1 (record cannot be read)").arg(shown);
        CB_CLIENTE->addItem(shown, e.folder);
        if (e.folder == m_chosen)
            chosenRow = CB_CLIENTE->count() - 1;
    }
    // A chosen client the search hides stays chosen: it is listed all the same.
    if (!m_chosen.isEmpty() && chosenRow == 0) {
        // Appended after the matches, without the unreadable mark.
        if (const auto current = currentClient()) {
            CB_CLIENTE->addItem(shownOnOneLine(current->shownName()), current->folder);
            chosenRow = CB_CLIENTE->count() - 1;
        }
    }
    CB_CLIENTE->setCurrentIndex(chosenRow);
    m_filling = false;
    // The buttons follow m_chosen rather than the combo's row.
    const bool chosen = !m_chosen.isEmpty();
    BT_EDITARCLIENTE->setEnabled(chosen);
    BT_APAGARCLIENTE->setEnabled(chosen);
    BT_COMPARARCLIENTE->setEnabled(chosen);
}

std::optional<ClientStore::Entry> ClientsPanel::currentClient() const {
    if (m_chosen.isEmpty())
        return std::nullopt;
    // Searched by folder; the entry is returned as a copy, so changing the result leaves m_clients
    // as it was.
    for (const ClientStore::Entry& e : m_clients)
        if (e.folder == m_chosen)
            return e;
    return std::nullopt;
}

void ClientsPanel::chooseClient(const QString& folder) {
    // Cleaned before it is compared with the entries' folders.
    const QString wanted = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
    if (!wanted.isEmpty() && !currentClient().has_value()) {
        // Possibly made a moment ago by someone else: read the folder again.
        m_clients = ClientStore::List(root());
    }
    m_chosen = wanted;
    std::optional<ClientStore::Entry> client = currentClient();
    // A folder not found even after reading the list again falls back to "All photos".
    if (!client)
        m_chosen.clear();
    // Runs after m_chosen is set so the combo shows the choice; m_filling keeps the refill from
    // calling back here.
    fillList();
    if (client) {
        if (!client->ok())
            Dialogs::ShowError(m_main.mainWidget(), client->problem);
        else
            touchLastVisit(*client);
        emit foldersChosen(client->photosFolder(), client->galleryFolder());
    } else {
        // "All photos" points the lists at the Photos and Gallery folders under the program
        // directory.
        emit foldersChosen(m_main.ProgramDir() + QStringLiteral("Photos"),
                           m_main.ProgramDir() + QStringLiteral("Gallery"));
    }
}

void ClientsPanel::currentIndexChanged() {
    chooseClient(CB_CLIENTE->currentData().toString());
}

void ClientsPanel::touchLastVisit(ClientStore::Entry& entry) {
    const QDate today = QDate::currentDate();
    // Written at most once a day: choosing the client again the same day does not touch the disk.
    if (entry.record.lastVisit == today)
        return;
    entry.record.lastVisit = today;
    QString error;
    if (!ClientStore::Write(entry, &error)) {
        Dialogs::ShowError(m_main.mainWidget(), error);
        return;
    }
    // m_clients is changed only after the write succeeds, so a failed write leaves the list as it
    // was.
    for (ClientStore::Entry& e : m_clients)
        if (e.folder == entry.folder)
            e.record.lastVisit = today;
}

void ClientsPanel::newClient() {
    ClientDialog dialog(m_main.mainWidget());
    dialog.setWindowTitle(Wording::Text("New Client"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    ClientStore::Record record = dialog.record();
    // A new client gets today both as created and as last visit.
    record.created = record.lastVisit = QDate::currentDate();
    QString error;
    std::optional<ClientStore::Entry> made;
    {
        const WaitCursor wait;
        made = ClientStore::Create(root(), record, &error);
    }
    if (!made) {
        Dialogs::ShowError(m_main.mainWidget(), error);
        return;
    }
    // The search is emptied so it cannot hide the new client, then the list is read again, as
    // chooseClient looks the folder up in m_clients.
    ED_BUSCACLIENTE->clear();
    m_clients = ClientStore::List(root());
    chooseClient(made->folder);
}

void ClientsPanel::editClient() {
    std::optional<ClientStore::Entry> client = currentClient();
    if (!client)
        return;
    // Re-read: what is on disk now decides whether it may be written.
    *client = ClientStore::Read(client->folder);
    if (!client->ok()) {
        Dialogs::ShowError(m_main.mainWidget(), client->problem);
        return;
    }
    ClientDialog dialog(m_main.mainWidget());
    dialog.setRecord(client->record);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog's fields go over the record just read, keeping its dates and looks.
    client->record = dialog.record(client->record);
    QString error;
    if (!ClientStore::Write(*client, &error)) {
        Dialogs::ShowError(m_main.mainWidget(), error);
        return;
    }
    // The folder is unchanged, so Refresh keeps the choice and only the shown name changes; no
    // foldersChosen is needed.
    Refresh();
}

void ClientsPanel::deleteClient() {
    const std::optional<ClientStore::Entry> client = currentClient();
    if (!client)
        return;
    const QStringList files = ClientStore::FilesOf(client->folder);
    // With a trash the folder is moved there; without one the question adds the language file's
    // Label36 message and the folder is removed for good.
    const bool trash = Trash::ExistsFor(client->folder);
    QString question = Wording::Text("Delete the client \"%1\" and the %2 file(s) in their folder?")
                           .arg(shownOnOneLine(client->shownName()))
                           .arg(files.size());
    if (!trash)
        question += QStringLiteral("\n\n") + m_main.MessageText(QStringLiteral("Label36"));
    // No is the default, so Enter does not delete.
    if (!Dialogs::AskYesNo(m_main.mainWidget(), question, Dialogs::DefaultAnswer::No))
        return;
    bool gone = false;
    {
        const WaitCursor wait;
        gone = trash ? QFile::moveToTrash(client->folder) : QDir(client->folder).removeRecursively();
    }
    if (!gone)
        Dialogs::ShowError(m_main.mainWidget(), Wording::Text("The client's folder %1 could not be deleted.")
                                                    .arg(QDir::toNativeSeparators(client->folder)));
    // Read again either way, as a failed removal can still have removed some files.
    m_clients = ClientStore::List(root());
    // On success the panel goes back to "All photos"; on failure it stays on the client.
    chooseClient(gone ? QString() : client->folder);
}

bool ClientsPanel::recordLook(const ClientStore::Look& look) {
    std::optional<ClientStore::Entry> client = currentClient();
    if (!client)
        return false;
    *client = ClientStore::Read(client->folder);
    QString error;
    if (client->ok()) {
        // A look for the same file replaces the earlier one and moves to the end, so storing a
        // file again records it once.
        client->record.looks.removeIf([&look](const ClientStore::Look& l) { return l.file == look.file; });
        client->record.looks.append(look);
        client->record.lastVisit = QDate::currentDate();
        if (ClientStore::Write(*client, &error)) {
            // The written entry replaces the one in m_clients, so the list and later currentClient
            // calls see the new look without reading the disk.
            for (ClientStore::Entry& e : m_clients)
                if (e.folder == client->folder)
                    e = *client;
            return true;
        }
    } else {
        error = client->problem;
    }
    // Reached on an unreadable record or a failed write; the error is shown and false returned.
    Dialogs::ShowError(m_main.mainWidget(), error);
    return false;
}
