// Client records (client.json) as a user's disk may hold them: whatever the
// bytes, decoding never crashes, a record taken in writes back to the same
// record, and the folder name made from any name is a safe single file name.
#include "FuzzSupport.h"

#include "core/ClientStore.h"

#include <algorithm>

namespace {
// Two look lists match when they have the same count and each look in a has a look in b with the
// same file and the same other fields, in any order. Only the first look in b with that file is
// compared.
bool sameLooks(const QList<ClientStore::Look>& a, const QList<ClientStore::Look>& b) {
    if (a.size() != b.size())
        return false;
    for (const ClientStore::Look& look : a) {
        const auto other =
            std::find_if(b.begin(), b.end(), [&](const auto& l) { return l.file == look.file; });
        if (other == b.end() || other->styleFolder != look.styleFolder ||
            other->typeIndex != look.typeIndex || other->number != look.number ||
            other->colourNote != look.colourNote || other->photo != look.photo)
            return false;
    }
    return true;
}

// The folder name made from any text must not be "." or "..", must fit MaxFolderNameLength, and
// must hold no '/', '\\', control character below 0x20, or 0x7F.
void checkFolderName(const QString& name) {
    const QString folder = ClientStore::SafeFolderName(name);
    Fuzz::Check(folder != QLatin1String(".") && folder != QLatin1String(".."), "folder name is . or ..");
    Fuzz::Check(folder.size() <= ClientStore::MaxFolderNameLength, "folder name too long");
    for (const QChar c : folder)
        Fuzz::Check(c != QLatin1Char('/') && c != QLatin1Char('\\') && c.unicode() >= 0x20 &&
                        c.unicode() != 0x7F,
                    "folder name holds a separator or a control character");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::StartQt();
    const QByteArray bytes = Fuzz::Bytes(data, size);
    // The raw bytes are also used as a name, so the folder rules are tested on arbitrary text and
    // not only on names that decode.
    checkFolderName(QString::fromUtf8(bytes));

    QString problem;
    const std::optional<ClientStore::Record> record = ClientStore::Decode(bytes, &problem);
    // Decode must give either a record with no problem text, or no record with a problem text.
    Fuzz::Check(record.has_value() == problem.isEmpty(), "a record and a problem at once, or neither");
    if (!record)
        return 0;
    checkFolderName(record->name);
    QString again;
    // Writing a record out and reading it back must give a record equal to it in every field
    // compared, with the looks matched by file.
    const std::optional<ClientStore::Record> back = ClientStore::Decode(ClientStore::Encode(*record), &again);
    Fuzz::Check(back.has_value(), "a record read in does not read back once written");
    Fuzz::Check(back->name == record->name && back->phone == record->phone && back->email == record->email &&
                    back->notes == record->notes && back->created == record->created &&
                    back->lastVisit == record->lastVisit && sameLooks(back->looks, record->looks),
                "a record changes when written and read back");
    return 0;
}
