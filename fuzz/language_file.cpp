// The language-file reader on any bytes: it never fails, every value it keeps
// is one line of the file, and writing back what it read and reading that again
// gives the same sections, keys and values.
#include "FuzzSupport.h"

#include "components/platform/LanguageFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::StartQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = Fuzz::Bytes(data, size);
    const LanguageFile file = LanguageFile::Parse(bytes);
    const QString text = DecodeLanguageText(bytes);
    Fuzz::Check(text.size() <= qsizetype(size), "one character at most per byte");

    QByteArray written;
    for (const QString& section : file.sections()) {
        Fuzz::Check(!section.contains(QLatin1Char('\n')), "a section name is one line");
        written += "[" + section.toUtf8() + "]\r\n";
        for (const QString& key : file.keys(section)) {
            Fuzz::Check(file.contains(section, key), "a listed key is there");
            Fuzz::Check(!key.isEmpty() && !key.contains(QLatin1Char('=')),
                        "a key is text before the first '='");
            const QString value = file.value(section, key);
            Fuzz::Check(!value.contains(QLatin1Char('\n')), "a value is one line");
            Fuzz::Check(value.size() <= LanguageFile::MaxLineLength, "a value fits in a line");
            written += key.toUtf8() + "=" + value.toUtf8() + "\r\n";
        }
    }
    const LanguageFile again = LanguageFile::Parse(written);
    Fuzz::Check(again.sections() == file.sections(), "the sections read back");
    for (const QString& section : file.sections()) {
        Fuzz::Check(again.keys(section) == file.keys(section), "the keys read back");
        for (const QString& key : file.keys(section))
            Fuzz::Check(again.value(section, key) == file.value(section, key), "the values read back");
    }
    return 0;
}
