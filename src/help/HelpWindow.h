#pragma once

#include <QDialog>
#include <QString>
#include <QTextBrowser>
#include <QUrl>

class MainContext;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSplitter;

// The page view of the help window: it loads pictures and style sheets only
// from inside the help folder.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;
    void setHelpFolder(const QString& folder) { m_helpFolder = folder; }
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString m_helpFolder;
};

// The help window: the contents on the left, the page on the right, in the
// language chosen when it is opened. It works offline: the pages are HTML files
// in the Help folder beside the program. Links that leave that folder are not
// followed: web addresses go to the desktop's browser, anything else is refused.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(MainContext& main, QWidget* parent = nullptr);

    // Help > "&Velmora Help" (F1): opens the window on the contents page of the
    // current language, or says where the help was looked for.
    void showHelpTopics();

    // Follows a link as a click on it would.
    void followLink(const QUrl& link);

    QUrl currentPage() const;
    QString languageFolder() const { return m_languageFolder; }

    QListWidget* LB_TOPICOS = nullptr;
    HelpBrowser* Browser = nullptr;
    QPushButton* BT_CONTEUDO = nullptr;
    QPushButton* BT_VOLTAR = nullptr;
    QPushButton* BT_AVANCAR = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void loadContents(const QString& languageFolder);
    void showContents();
    void markCurrentTopic(const QUrl& shown);
    void openTopic(QListWidgetItem* item);

    MainContext& m_main;
    QString m_languageFolder;
    QSplitter* m_splitter = nullptr;
};
