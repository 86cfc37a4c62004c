/*
 * Reads language files. Load opens and size-checks the file, DecodeLanguageText chooses UTF-8 or a
 * one-byte-per-character fallback, and Parse splits the text into sections of key=value pairs. The
 * pairs are kept in hashes, with separate lists that keep the order in which sections and keys
 * first appear. The accessors only look up what Parse stored.
 */
#include "components/platform/LanguageFile.h"

#include <QFile>
#include <QStringDecoder>

#include <array>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Windows-1252 at 0x80..0x9F; the five undefined bytes keep their C1 code points.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// One QChar per byte, so the result has exactly bytes.size() characters and this cannot fail.
// Bytes 0x80..0x9F go through the table, and every other byte becomes the code point of the same
// value.
QString fromCp1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}
} // namespace

QString DecodeLanguageText(QByteArrayView bytes) {
    // The whole buffer is decoded at once. A single invalid sequence anywhere sends the entire
    // file to the fallback, so a mixed file is read wholly as one-byte text.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return fromCp1252(bytes);
    // The byte order mark is removed only on the UTF-8 path.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

LanguageFile LanguageFile::Parse(QByteArrayView bytes) {
    LanguageFile file;
    const QString text = DecodeLanguageText(bytes);
    Section* current = nullptr;
    qsizetype start = 0;
    // The <= lets the last segment after the final newline be processed. For "a\n" (size 2), the
    // first pass gives "a" and start becomes 2; the second finds no newline, gives an empty line
    // that is skipped, and start becomes 3, ending the loop.
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        QStringView line = QStringView(text).mid(start, end - start);
        start = end + 1;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Length is checked before trimming, so leading or trailing blanks count toward the limit.
        if (line.size() > MaxLineLength) {
            // The keys after a section header that cannot be read belong to no section.
            if (line.trimmed().startsWith(QLatin1Char('[')))
                current = nullptr;
            continue;
        }
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            // The name is trimmed inside the brackets. A repeated header reopens the same section,
            // and its keys are added to it.
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed().toString();
            if (!file.m_sections.contains(name))
                file.m_sectionOrder.append(name);
            current = &file.m_sections[name];
            continue;
        }
        // The '=' is searched in the untrimmed line. Only the key is trimmed, so "Caption = Open"
        // gives the key Caption and the value " Open", with the blank kept.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0 || current == nullptr)
            continue;
        const QString key = line.left(equals).trimmed().toString();
        if (key.isEmpty())
            continue;
        // A duplicate key keeps its first place in the order, while insert replaces the value with
        // the later one.
        if (!current->values.contains(key))
            current->order.append(key);
        current->values.insert(key, line.mid(equals + 1).toString());
    }
    return file;
}

std::optional<LanguageFile> LanguageFile::Load(const QString& path) {
    // Opened without waiting, so that a pipe or a device under a language
    // file's name cannot stop the program; then only a regular file is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > MaxFileSize) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    // With AutoCloseHandle the QFile closes the descriptor once it is open; before that the
    // descriptor must be closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    // Read no more than the limit, even when the file grew after the check.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (bytes.size() > MaxFileSize || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return Parse(bytes);
}

QString LanguageFile::value(const QString& section, const QString& key) const {
    const auto found = m_sections.constFind(section);
    return found == m_sections.constEnd() ? QString() : found->values.value(key);
}

bool LanguageFile::contains(const QString& section, const QString& key) const {
    const auto found = m_sections.constFind(section);
    return found != m_sections.constEnd() && found->values.contains(key);
}

// The list keeps first-appearance order, unlike the hash.
QStringList LanguageFile::keys(const QString& section) const {
    const auto found = m_sections.constFind(section);
    return found == m_sections.constEnd() ? QStringList() : found->order;
}
