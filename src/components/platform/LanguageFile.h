#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// A language file: sections of "key=value" lines, read as written. The value is
// everything after the first '=' up to the line end, kept byte for byte
// (semicolons, commas, backslashes, quotes, '#' and blanks included). The text
// is UTF-8, with or without a byte order mark; a file that is not valid UTF-8 is
// read as Windows-1252. Lines end in LF or CR LF. A later duplicate key wins.
// Lines without '=' (other than section headers), lines starting with ';' and
// lines longer than MaxLineLength are skipped.
class LanguageFile {
public:
    // Larger files are not language files: they are never read.
    static constexpr qint64 MaxFileSize = qint64(4) << 20;
    // A longer line carries no text any window could show; it is skipped.
    static constexpr qsizetype MaxLineLength = qsizetype(64) << 10;

    static LanguageFile Parse(QByteArrayView bytes);
    // Nothing when the path is not a regular file (or a link to one), cannot be
    // opened or is larger than MaxFileSize. Never waits on a pipe or a device.
    static std::optional<LanguageFile> Load(const QString& path);

    // The value, or an empty text when the section or key is absent.
    QString value(const QString& section, const QString& key) const;
    bool contains(const QString& section, const QString& key) const;
    // Section names and the keys of one section, in the order they first appear.
    QStringList sections() const { return m_sectionOrder; }
    QStringList keys(const QString& section) const;

private:
    struct Section {
        QHash<QString, QString> values;
        QStringList order;
    };
    QHash<QString, Section> m_sections;
    QStringList m_sectionOrder;
};

// The file's text: UTF-8 when the bytes are valid UTF-8 (a leading byte order
// mark dropped), otherwise Windows-1252.
QString DecodeLanguageText(QByteArrayView bytes);
