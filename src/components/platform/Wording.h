#pragma once

#include <QHash>
#include <QString>
#include <span>

// Sentences put together in code rather than designed into a window (why a
// picture cannot be read or saved, what the scanner is doing, the hairstyle
// types as shown) are each carried by a hidden label of the main window, so
// that the language files translate them with the other message texts. The
// code names a sentence by its English text; the language layer hands the
// current texts down whenever a language is set, and until then, or for a
// text no label carries, the English text stands. Safe to read from any
// thread (pictures are read on workers).
namespace Wording {

struct Entry {
    const char* label;
    const char* english; // UTF-8
};
// Every such sentence, for the labels that carry them.
std::span<const Entry> Entries();

// The current text of the sentence whose English text is given (the way the
// components name their sentences, so that the code reads as the user reads);
// the English text itself when no label carries it.
QString Text(const char* english);

// The texts of the current language, by label name.
void SetTexts(const QHash<QString, QString>& texts);

} // namespace Wording
