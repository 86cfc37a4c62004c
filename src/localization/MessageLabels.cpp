#include "localization/MessageLabels.h"

#include <QLabel>
#include <QWidget>

namespace MessageLabels {
namespace {
struct Message {
    const char* label;
    const char* text;
};
constexpr Message kMessages[] = {
    {"Label1", "File not found."},
    {"Label2", "There is no bitmap in the clipboard."},
    {"Label3", "Twain acquire failed."},
    {"Label4", "First click on a photo, then choose a hairstyle!"},
    {"Label5", "Print Preview"},
    {"Label6", "Do you really want to DELETE the selected photo(s)?"},
    {"Label9", "This photo is already deleted."},
    {"Label10", "Do you really want to DELETE the selected gallery?"},
    {"Label11", "You must select a rectangle before you crop it."},
    {"Label12", "&Print"},
    {"Label13", "&Next Screen"},
    {"Label14", "&Return"},
    {"Label15", "Gallery"},
    {"Label16", "Reset to the default colors and options?"},
    {"Label17", "There is no trash for this folder: the files will be deleted for good."},
};
} // namespace

void Create(QWidget* mainWindow) {
    for (const Message& m : kMessages) {
        auto* label = new QLabel(QString::fromUtf8(m.text), mainWindow);
        label->setObjectName(QLatin1String(m.label));
        label->hide();
    }
}

QString Text(const QWidget* mainWindow, const QString& label) {
    if (const auto* found = mainWindow->findChild<QLabel*>(label, Qt::FindDirectChildrenOnly))
        return found->text();
    return {};
}

} // namespace MessageLabels
