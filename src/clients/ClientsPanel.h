#pragma once

#include "core/ClientStore.h"

#include <QDialog>
#include <QWidget>
#include <optional>

class MainContext;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The client's details: name (required), phone, e-mail and notes. New Client
// starts it empty; Rename starts it from the record.
class ClientDialog : public QDialog {
    Q_OBJECT
public:
    explicit ClientDialog(QWidget* parent = nullptr);

    void setRecord(const ClientStore::Record& record);
    // The fields over the given record (dates and looks are kept).
    ClientStore::Record record(ClientStore::Record base = {}) const;

    QLineEdit* EditNome;
    QLineEdit* EditTelefone;
    QLineEdit* EditEmail;
    QPlainTextEdit* MemoNotas;
    QPushButton* BtnOK;
    QPushButton* BtnCancelar;

    void accept() override;
};

// The client chooser above the side panel: "All photos" (the workspace's
// Photos and Gallery) or one client, whose folders the Photos and Gallery
// lists then show; a search by name, New, Rename and Delete.
class ClientsPanel : public QWidget {
    Q_OBJECT
public:
    explicit ClientsPanel(MainContext& main, QWidget* parent = nullptr);

    // The folder that holds the clients' folders.
    QString root() const;
    // Reads the clients again and fills the list, keeping the choice when it is still there.
    void Refresh();
    // The chosen client; none for "All photos".
    std::optional<ClientStore::Entry> currentClient() const;
    // Chooses the client of folder ("" for "All photos") as a choice in the list does.
    void chooseClient(const QString& folder);

    void newClient(); // File > New Client and BT_NOVOCLIENTE
    void editClient();
    void deleteClient();
    void LanguageChanged();

    // Notes a look stored in the chosen client's Gallery folder in the client's
    // record; a failure is reported. False when no client is chosen or the record is not written.
    bool recordLook(const ClientStore::Look& look);

    QLabel* LabelCliente;
    QComboBox* CB_CLIENTE;
    QLineEdit* ED_BUSCACLIENTE;
    QPushButton* BT_NOVOCLIENTE;
    QPushButton* BT_EDITARCLIENTE;
    QPushButton* BT_APAGARCLIENTE;
    QPushButton* BT_COMPARARCLIENTE;

signals:
    // The lists are to show these folders: a client's, or the workspace's own.
    void foldersChosen(const QString& photosFolder, const QString& galleryFolder);
    // Compare: the looks marked on the Gallery tab are to be shown side by side.
    void compareRequested();

private:
    void fillList();
    void currentIndexChanged();
    void touchLastVisit(ClientStore::Entry& entry);

    MainContext& m_main;
    QList<ClientStore::Entry> m_clients;
    QString m_chosen; // folder of the chosen client; empty for "All photos"
    bool m_filling = false;
};
