// The preferences dialog as a user meets it: opened with F3, edited with the
// mouse and the keyboard, saved, reset and closed, over a settings store of
// the test's own.
#include "colour/ColourPanel.h"
#include "colour/Palette.h"
#include "components/platform/ColorText.h"
#include "components/platform/RegistryStore.h"
#include "components/widgets/HsvBox.h"
#include "components/widgets/Tracker.h"
#include "core/Document.h"
#include "core/DocumentSource.h"
#include "core/HairstyleOverlay.h"
#include "core/WorkingState.h"
#include "imaging/PictureHistory.h"
#include "preferences/PreferencesDialog.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

// QTest runs each private slot as a test function; a slot named X_data fills the rows for X, and X
// then runs once per row. The members window, ws and dialogs are not declared here; the code uses
// them to reach the main window, the test's workspace, and the record of errors and questions the
// program showed.
class Preferences : public QObject, ProgramFixture {
    Q_OBJECT
private slots:
    // QTest calls init before and cleanup after every test function, once per data row, so each
    // row gets its own setUp and tearDown pair.
    void init();
    void cleanup();

    void firstStartShowsDesignedValues_data();
    void firstStartShowsDesignedValues();
    void storedNumbersAreShownWithinRange_data();
    void storedNumbersAreShownWithinRange();
    void storedChoicesPressTheirButtons_data();
    void storedChoicesPressTheirButtons();
    void storedColoursAreReadOrReportedOnce_data();
    void storedColoursAreReadOrReportedOnce();
    void saveWritesColourTexts_data();
    void saveWritesColourTexts();
    void saveTakesEditsToTheMainWindow();
    void smoothEdgesReachOpenDocuments_data();
    void smoothEdgesReachOpenDocuments();
    void fitEachHairstyleIsStored_data();
    void fitEachHairstyleIsStored();
    void resetAsksFirst_data();
    void resetAsksFirst();
    void gradientBoxRecoloursFirstPressedButton_data();
    void gradientBoxRecoloursFirstPressedButton();
    void closingKeepsUnsavedEdits_data();
    void closingKeepsUnsavedEdits();
    void escapeClosesFromAnyControl_data();
    void escapeClosesFromAnyControl();
    void enterSaves_data();
    void enterSaves();
    // This slot and the next have no _data slot, so each runs once.
    void failedWriteIsReportedAndStops();
    void keyboardReachesEveryControl();
    void arrowKeysMoveWithinThePalette_data();
    void arrowKeysMoveWithinThePalette();

private:
    // Only meaningful once a main window exists, so tests call it after openDialog has succeeded.
    PreferencesDialog* dialog() const { return window->preferences(); }
    Palette* mainPalette() const { return window->colours()->palette(); }
    // Marked nodiscard because every caller wraps it in QVERIFY; a failed open then stops the test
    // instead of driving a dialog that is not shown.
    [[nodiscard]] bool openDialog();
    void typeInto(QWidget* edit, const QString& text);
    // Looks the control up by object name anywhere under the dialog. findChild returns null when
    // no child has that name and type, and callers dereference the result directly, so names must
    // match the dialog's own.
    template <typename T> T* control(const char* name) const {
        return dialog()->findChild<T*>(QLatin1String(name));
    }
};

void Preferences::init() {
    setUp();
}

void Preferences::cleanup() {
    tearDown();
}

// Follows the path a user takes: main window active, F3, then the dialog exposed and made active.
// It returns false at the first wait that times out.
bool Preferences::openDialog() {
    // Short-circuit: a window is started only when none exists, so a second open reuses the window
    // the test already has, including one rebuilt by the test itself.
    if (!window && !startWindow())
        return false;
    // The F3 shortcut only reaches a window that is active, so activation is awaited before the
    // key is sent.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return false;
    QTest::keyClick(window.get(), Qt::Key_F3);
    if (!QTest::qWaitForWindowExposed(dialog()))
        return false;
    // Activating the dialog puts keyboard focus inside it, which the keyClick calls on
    // QApplication::focusWidget() in the tests depend on.
    dialog()->activateWindow();
    return QTest::qWaitForWindowActive(dialog());
}

// Selects what the edit holds, types the text over it and tabs away.
void Preferences::typeInto(QWidget* edit, const QString& text) {
    // TabFocusReason gives the widget focus as if the user had tabbed to it.
    edit->setFocus(Qt::TabFocusReason);
    // Ctrl+A selects the current text so the typed text replaces it. Otherwise typing "300" into a
    // spin box holding 100 would give "100300" rather than 300.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    // Tab moves focus away, which makes a spin box take the typed text as its value, before the
    // test clicks any button.
    QTest::keyClick(edit, Qt::Key_Tab);
}

// n is the 1-based palette number. colour is the expected value as a raw number, compared both
// with the dialog's palette entry and with the painted face of its button.
void Preferences::firstStartShowsDesignedValues_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<uint>("colour");
    QTest::newRow("1") << 1 << 0x00609FBFu;
    QTest::newRow("15 maroon") << 15 << 0x00000080u;
    QTest::newRow("24 gray") << 24 << 0x00808080u;
    QTest::newRow("36 differs from the main window") << 36 << 0x0022AAFFu;
    QTest::newRow("42 sky blue") << 42 << 0x00F0CAA6u;
}

// Runs over an empty store: the dialog must show its design defaults, report nothing and write
// nothing.
void Preferences::firstStartShowsDesignedValues() {
    QFETCH(int, n);
    QFETCH(uint, colour);
    QVERIFY(openDialog());
    // Expected defaults for the four spin boxes. reset writes different values for the two middle
    // ones (25 and 5), so first start and reset are checked apart.
    QCOMPARE(control<QSpinBox>("JvSpinEdit1")->value(), 100);
    QCOMPARE(control<QSpinBox>("JvSpinEdit2")->value(), 50);
    QCOMPARE(control<QSpinBox>("JvSpinEdit3")->value(), 6);
    QCOMPARE(control<QSpinBox>("JvSpinEdit4")->value(), 512);
    // Opening the dialog leaves the picture history budget at its default when no UndoMemory is
    // stored.
    QCOMPARE(PictureHistoryBudget::shared().limit(), PictureHistoryBudget::DefaultLimit);
    // qstrcmp is zero only for "BTS4", so the loop demands that exactly that style button is
    // checked and the other five are not.
    for (const char* name : {"BTS1", "BTS2", "BTS3", "BTS4", "BTS5", "BTUS"})
        QCOMPARE(control<QToolButton>(name)->isChecked(), qstrcmp(name, "BTS4") == 0);
    // Same check for the seven type buttons, with BTCC as the only one pressed.
    for (const char* name : {"BTCC", "BTCE", "BTMC", "BTME", "BTLC", "BTLE", "BTFM"})
        QCOMPARE(control<QToolButton>(name)->isChecked(), qstrcmp(name, "BTCC") == 0);
    // The palette entry and its button face are both compared with the same number, so the stored
    // model and the painted face must agree.
    QCOMPARE(dialog()->paletteColour(n), ColorValue(colour));
    QCOMPARE(control<SpeedButton>(qPrintable(QStringLiteral("PaletteButton%1").arg(n)))->faceColour(),
             ToQColor(colour));
    QCOMPARE(control<QLineEdit>("EditUpdateURL")->text(), QString());
    QVERIFY(dialogs->errors.isEmpty());
    // Showing the dialog writes nothing.
    QVERIFY(Registry::ReadValue(QStringLiteral("ThumbsSize")).isEmpty());
}

// Each row stores one text under a value name and expects a clamped or defaulted number in its
// spin box. The rows imply these ranges: ThumbsSize 1 to 500 (default 100), PercColorMix 0 to 100,
// IntensityMakeUp 1 to 10 (default 6), and UndoMemory from 16 (default 512).
void Preferences::storedNumbersAreShownWithinRange_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("spin");
    QTest::addColumn<int>("shown");
    QTest::newRow("size") << "ThumbsSize"
                          << "250"
                          << "JvSpinEdit1" << 250;
    // Text that is no number at all falls back to the default, not to the minimum.
    QTest::newRow("size no number") << "ThumbsSize"
                                    << "abc"
                                    << "JvSpinEdit1" << 100;
    QTest::newRow("size negative") << "ThumbsSize"
                                   << "-20"
                                   << "JvSpinEdit1" << 1;
    QTest::newRow("size beyond maximum") << "ThumbsSize"
                                         << "99999"
                                         << "JvSpinEdit1" << 500;
    // A fraction is cut down, not rounded: 37.9 is expected as 37.
    QTest::newRow("mix fraction") << "PercColorMix"
                                  << "37.9"
                                  << "JvSpinEdit2" << 37;
    QTest::newRow("mix beyond maximum") << "PercColorMix"
                                        << "150"
                                        << "JvSpinEdit2" << 100;
    // Surrounding blanks are expected to be ignored, so " 12 " reads as 12.
    QTest::newRow("mix with blanks") << "PercColorMix"
                                     << " 12 "
                                     << "JvSpinEdit2" << 12;
    QTest::newRow("mix negative") << "PercColorMix"
                                  << "-1"
                                  << "JvSpinEdit2" << 0;
    QTest::newRow("intensity zero") << "IntensityMakeUp"
                                    << "0"
                                    << "JvSpinEdit3" << 1;
    QTest::newRow("intensity beyond maximum") << "IntensityMakeUp"
                                              << "11"
                                              << "JvSpinEdit3" << 10;
    // "nan" is treated as unreadable and gives the default, while "1e300" in the next row reads as
    // a number and is clamped to the maximum of 10.
    QTest::newRow("intensity not a number") << "IntensityMakeUp"
                                            << "nan"
                                            << "JvSpinEdit3" << 6;
    QTest::newRow("intensity huge") << "IntensityMakeUp"
                                    << "1e300"
                                    << "JvSpinEdit3" << 10;
    QTest::newRow("undo memory") << "UndoMemory"
                                 << "2048"
                                 << "JvSpinEdit4" << 2048;
    QTest::newRow("undo memory below minimum") << "UndoMemory"
                                               << "0"
                                               << "JvSpinEdit4" << 16;
    QTest::newRow("undo memory not a number") << "UndoMemory"
                                              << "lots"
                                              << "JvSpinEdit4" << 512;
}

void Preferences::storedNumbersAreShownWithinRange() {
    QFETCH(QString, value);
    QFETCH(QString, text);
    QFETCH(QString, spin);
    QFETCH(int, shown);
    QVERIFY(Registry::WriteValue(value, text));
    QVERIFY(openDialog());
    QCOMPARE(control<QSpinBox>(qPrintable(spin))->value(), shown);
    // Out-of-range or unreadable numbers are expected to be corrected silently, with nothing
    // reported. The budget check that follows multiplies in qint64 because 2048 MB is
    // 2,147,483,648 bytes, one past the int maximum.
    QVERIFY(dialogs->errors.isEmpty());
    // The undo memory holds from the start, as shown.
    if (spin == QLatin1String("JvSpinEdit4"))
        QCOMPARE(PictureHistoryBudget::shared().limit(), qint64(shown) * 1024 * 1024);
}

// Each row stores a style and a type name, names the buttons expected to be pressed, and gives the
// text Save must write back. The last row stores unknown names; the dialog is expected to fall
// back to BTS4 and BTCC, and Save then overwrites the unknown text with "Styles4" and "Short and
// Light".
void Preferences::storedChoicesPressTheirButtons_data() {
    QTest::addColumn<QString>("storedStyle");
    QTest::addColumn<QString>("storedType");
    QTest::addColumn<QString>("styleButton");
    QTest::addColumn<QString>("typeButton");
    QTest::addColumn<QString>("savedStyle");
    QTest::addColumn<QString>("savedType");
    QTest::newRow("user, for men") << "User"
                                   << "For Men"
                                   << "BTUS"
                                   << "BTFM"
                                   << "User"
                                   << "For Men";
    QTest::newRow("styles2, long and dark") << "Styles2"
                                            << "Long and Dark"
                                            << "BTS2"
                                            << "BTLE"
                                            << "Styles2"
                                            << "Long and Dark";
    QTest::newRow("names of nothing") << "Nowhere"
                                      << "Bald"
                                      << "BTS4"
                                      << "BTCC"
                                      << "Styles4"
                                      << "Short and Light";
}

void Preferences::storedChoicesPressTheirButtons() {
    QFETCH(QString, storedStyle);
    QFETCH(QString, storedType);
    QFETCH(QString, styleButton);
    QFETCH(QString, typeButton);
    QFETCH(QString, savedStyle);
    QFETCH(QString, savedType);
    QVERIFY(Registry::WriteValue(QStringLiteral("StylesButton"), storedStyle));
    QVERIFY(Registry::WriteValue(QStringLiteral("TypeButton"), storedType));
    QVERIFY(openDialog());
    QVERIFY(control<QToolButton>(qPrintable(styleButton))->isChecked());
    QVERIFY(control<QToolButton>(qPrintable(typeButton))->isChecked());
    // BT_GRAVAR is the dialog's save button. Saving writes the pressed buttons' names, not the
    // text that was read.
    QTest::mouseClick(dialog()->BT_GRAVAR, Qt::LeftButton);
    QCOMPARE(Registry::ReadValue(QStringLiteral("StylesButton")), savedStyle);
    QCOMPARE(Registry::ReadValue(QStringLiteral("TypeButton")), savedType);
}

// The accepted stored forms are a colour name, a $-prefixed hex number and a plain decimal, e.g.
// "255" is expected as 0x000000FF. Unreadable text falls back to design colour 7 and is reported.
// "$123456789" has nine hex digits, 36 bits, more than a 32-bit value holds.
void Preferences::storedColoursAreReadOrReportedOnce_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("shown");
    QTest::addColumn<bool>("reported");
    QTest::newRow("name") << "clMaroon" << 0x00000080u << false;
    QTest::newRow("dollar form") << "$00609FBF" << 0x00609FBFu << false;
    QTest::newRow("decimal") << "255" << 0x000000FFu << false;
    QTest::newRow("no colour") << "purple-ish" << PreferencesDialog::DesignColour(7) << true;
    QTest::newRow("too many digits") << "$123456789" << PreferencesDialog::DesignColour(7) << true;
}

void Preferences::storedColoursAreReadOrReportedOnce() {
    QFETCH(QString, text);
    QFETCH(uint, shown);
    QFETCH(bool, reported);
    QVERIFY(Registry::WriteValue(QStringLiteral("zColor7"), text));
    QVERIFY(openDialog());
    QCOMPARE(dialog()->paletteColour(7), ColorValue(shown));
    // A bad value gives exactly one error, whose text must quote the name and the stored text,
    // e.g. zColor7 = "purple-ish". The failure message prints the whole error.
    QCOMPARE(dialogs->errors.size(), reported ? 1 : 0);
    if (reported)
        QVERIFY2(dialogs->errors.constFirst().contains(QStringLiteral("zColor7 = \"%1\"").arg(text)),
                 qPrintable(dialogs->errors.constFirst()));
    // Closing and showing again reads nothing again.
    QTest::mouseClick(dialog()->LbSpeedButton1, Qt::LeftButton);
    // LbSpeedButton1 closes without saving. After reopening, the count must stay at one or zero,
    // so the store is read only once and not on every show.
    QVERIFY(openDialog());
    QCOMPARE(dialogs->errors.size(), reported ? 1 : 0);
}

// With no edits, Save writes every palette entry; some design colours are expected as a colour
// name and others in the $ hex form.
void Preferences::saveWritesColourTexts_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1 << "$00609FBF";
    QTest::newRow("15") << 15 << "clMaroon";
    QTest::newRow("24") << 24 << "clGray";
    QTest::newRow("36") << 36 << "$0022AAFF";
    QTest::newRow("42") << 42 << "clSkyBlue";
}

void Preferences::saveWritesColourTexts() {
    QFETCH(int, n);
    QFETCH(QString, text);
    QVERIFY(openDialog());
    QTest::mouseClick(dialog()->BT_GRAVAR, Qt::LeftButton);
    // ParseColorText's result is dereferenced, so each expected text must parse. The main window's
    // palette must equal what the stored text reads back to, not a separate copy.
    QCOMPARE(Registry::ReadValue(QStringLiteral("zColor%1").arg(n)), text);
    // The main window takes the colour as stored.
    QCOMPARE(mainPalette()->ButtonColour(n), *ParseColorText(text));
    QVERIFY(!dialog()->isVisible());
    QVERIFY(dialogs->errors.isEmpty());
}

// Edits every kind of control, then checks that nothing takes effect before Save and that Save
// writes the store and updates the main window.
void Preferences::saveTakesEditsToTheMainWindow() {
    QVERIFY(openDialog());
    typeInto(dialog()->JvSpinEdit1, QStringLiteral("300"));
    typeInto(dialog()->JvSpinEdit2, QStringLiteral("37"));
    typeInto(dialog()->JvSpinEdit3, QStringLiteral("3"));
    typeInto(dialog()->JvSpinEdit4, QStringLiteral("64"));
    // The new undo memory of 64 is typed but not yet applied; the budget only changes on Save.
    QCOMPARE(PictureHistoryBudget::shared().limit(), PictureHistoryBudget::DefaultLimit); // not before Save
    // BTUS and BTLC are expected to be saved as "User" and "Long and Light".
    QTest::mouseClick(control<QToolButton>("BTUS"), Qt::LeftButton);
    QTest::mouseClick(control<QToolButton>("BTLC"), Qt::LeftButton);
    typeInto(dialog()->EditUpdateURL, QStringLiteral("https://updates.example.org/velmora.json"));
    // PaletteButtons is zero-based, so at(4) is palette button 5, which is why entry 5 is checked
    // next.
    QTest::mouseClick(dialog()->PaletteButtons.at(4), Qt::LeftButton);
    // A click inside the gradient box picks a colour and applies it to the pressed palette button;
    // (20, 15) is a point within the box.
    QTest::mouseClick(dialog()->HSVBox1, Qt::LeftButton, {}, QPoint(20, 15));
    const ColorValue picked = FromQColor(dialog()->HSVBox1->color());
    QCOMPARE(dialog()->paletteColour(5), picked);
    // Without this the test would also pass if the click had left colour 5 unchanged.
    QVERIFY(picked != PreferencesDialog::DesignColour(5));

    QTest::mouseClick(dialog()->BT_GRAVAR, Qt::LeftButton);
    QVERIFY(!dialog()->isVisible());
    QCOMPARE(Registry::ReadValue(QStringLiteral("ThumbsSize")), QStringLiteral("300"));
    QCOMPARE(Registry::ReadValue(QStringLiteral("PercColorMix")), QStringLiteral("37"));
    QCOMPARE(Registry::ReadValue(QStringLiteral("IntensityMakeUp")), QStringLiteral("3"));
    QCOMPARE(Registry::ReadValue(QStringLiteral("UndoMemory")), QStringLiteral("64"));
    // 64 MB is 64 * 1024 * 1024 = 67,108,864 bytes, applied only now that Save has run.
    QCOMPARE(PictureHistoryBudget::shared().limit(), qint64(64) * 1024 * 1024);
    QCOMPARE(Registry::ReadValue(QStringLiteral("StylesButton")), QStringLiteral("User"));
    QCOMPARE(Registry::ReadValue(QStringLiteral("TypeButton")), QStringLiteral("Long and Light"));
    QCOMPARE(Registry::ReadValue(QStringLiteral("UpdateURL")),
             QStringLiteral("https://updates.example.org/velmora.json"));
    QCOMPARE(Registry::ReadValue(QStringLiteral("zColor5")), FormatColorText(picked));
    // The main palette's trackers take the saved mix and intensity: janTracker1 follows
    // PercColorMix and janTracker2 follows IntensityMakeUp.
    QCOMPARE(mainPalette()->janTracker1->value(), 37);
    QCOMPARE(mainPalette()->janTracker2->value(), 3);
    QCOMPARE(mainPalette()->ButtonColour(5), picked);
}

// An empty stored text means nothing is written at all; the check box is then expected to start
// checked.
void Preferences::smoothEdgesReachOpenDocuments_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("shown");
    QTest::newRow("nothing stored: on") << QString() << true;
    QTest::newRow("stored on") << QStringLiteral("1") << true;
    QTest::newRow("stored off") << QStringLiteral("0") << false;
}

void Preferences::smoothEdgesReachOpenDocuments() {
    QFETCH(QString, stored);
    QFETCH(bool, shown);
    if (!stored.isEmpty())
        QVERIFY(Registry::WriteValue(QStringLiteral("SmoothEdges"), stored));
    QVERIFY(openDialog());
    QCOMPARE(dialog()->CheckSmoothEdges->isChecked(), shown);
    // reject closes without saving, so the document below is created with the setting exactly as
    // stored.
    dialog()->reject();
    // ws->addPhoto makes a 60 by 80 gray picture in the workspace, which the document is opened
    // from.
    Document* doc = window->CreateDocument(
        DocumentSource::FromFile(ws->addPhoto(QStringLiteral("p.png"), 60, 80, Qt::gray)));
    QVERIFY(doc);
    QCOMPARE(doc->hairstyleOverlay->smoothEdges(), shown);

    QVERIFY(openDialog());
    dialog()->CheckSmoothEdges->setFocus(Qt::TabFocusReason);
    // Space toggles the focused check box, as a keyboard user would.
    QTest::keyClick(dialog()->CheckSmoothEdges, Qt::Key_Space);
    QCOMPARE(dialog()->CheckSmoothEdges->isChecked(), !shown);
    QTest::mouseClick(dialog()->BT_GRAVAR, Qt::LeftButton);
    QCOMPARE(Registry::ReadValue(QStringLiteral("SmoothEdges")),
             shown ? QStringLiteral("0") : QStringLiteral("1"));
    // The new value must reach the working state and also the document opened before the change,
    // not only documents created after it.
    QCOMPARE(window->state().SmoothEdges, !shown);
    QCOMPARE(doc->hairstyleOverlay->smoothEdges(), !shown);
}

// Two options share the same three rows. addRow names each row by option, e.g. "OpenPhotosFitted:
// stored off", and the option name also selects the check box, "Check" plus the name.
void Preferences::fitEachHairstyleIsStored_data() {
    QTest::addColumn<QString>("option"); // the stored value and its check box, CheckOPTION
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("shown");
    for (const char* option : {"FitEachHairstyle", "OpenPhotosFitted"}) {
        QTest::addRow("%s: nothing stored: on", option) << QString::fromLatin1(option) << QString() << true;
        QTest::addRow("%s: stored on", option) << QString::fromLatin1(option) << QStringLiteral("1") << true;
        QTest::addRow("%s: stored off", option)
            << QString::fromLatin1(option) << QStringLiteral("0") << false;
    }
}

void Preferences::fitEachHairstyleIsStored() {
    QFETCH(QString, option);
    QFETCH(QString, stored);
    QFETCH(bool, shown);
    // Reads whichever working-state field belongs to the row's option, so one test body covers
    // both.
    const auto inState = [&] {
        return option == QLatin1String("FitEachHairstyle") ? window->state().FitEachHairstyle
                                                           : window->state().OpenPhotosFitted;
    };
    // A new user has nothing stored.
    if (stored.isEmpty()) {
        // Deletes the value under the program's key for the current user, so the new window starts
        // as a new user would.
        QString none;
        QVERIFY(Registry::Access(QLatin1String(Registry::CurrentUser), Registry::ProgramKey(), option, none,
                                 false, Registry::Delete));
    } else {
        QVERIFY(Registry::WriteValue(option, stored));
    }
    // Started as the program starts, over the settings as they are (the fixture's start stores the options
    // off).
    window.reset();
    // The old window is destroyed first and a new one is built from the program folder, so the
    // start reads the store as this row left it.
    window = std::make_unique<MainWindow>(ws->programDir());
    window->resize(1000, 800);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The starting state must already follow the store before the dialog is ever opened.
    QCOMPARE(inState(), shown);
    // A window now exists, so openDialog does not start another one.
    QVERIFY(openDialog());
    auto* box = dialog()->findChild<QCheckBox*>(QStringLiteral("Check") + option);
    QVERIFY(box);
    QCOMPARE(box->isChecked(), shown);
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Space);
    QTest::mouseClick(dialog()->BT_GRAVAR, Qt::LeftButton);
    // Toggling and saving flips the stored text: "1" becomes "0" and the reverse.
    QCOMPARE(Registry::ReadValue(option), shown ? QStringLiteral("0") : QStringLiteral("1"));
    QCOMPARE(inState(), !shown);
}

void Preferences::resetAsksFirst_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

// Stores non-default values and types unsaved edits, then presses Reset with the question answered
// yes or no.
void Preferences::resetAsksFirst() {
    QFETCH(bool, yes);
    QVERIFY(Registry::WriteValue(QStringLiteral("zColor36"), QStringLiteral("clRed")));
    QVERIFY(Registry::WriteValue(QStringLiteral("StylesButton"), QStringLiteral("Styles1")));
    QVERIFY(Registry::WriteValue(QStringLiteral("TypeButton"), QStringLiteral("For Men")));
    QVERIFY(Registry::WriteValue(QStringLiteral("UndoMemory"), QStringLiteral("100")));
    QVERIFY(openDialog());
    typeInto(dialog()->JvSpinEdit2, QStringLiteral("70"));
    typeInto(dialog()->JvSpinEdit3, QStringLiteral("9"));
    // answerYes sets the reply the test's question box will give to the next question.
    dialogs->answerYes = yes;
    QTest::mouseClick(dialog()->BT_RESET, Qt::LeftButton);

    // Exactly one question, with this text, whichever answer is given.
    QCOMPARE(dialogs->questions, QStringList{QStringLiteral("Reset to the default colors and options?")});
    // Yes closes the dialog; no leaves it open with nothing changed.
    QCOMPARE(dialog()->isVisible(), !yes);
    // On no, the typed 70 stays, nothing is written, the stored colour is kept and the main window
    // keeps 50. The budget still holds the stored 100 MB, which it took when the dialog was
    // opened.
    if (!yes) {
        QCOMPARE(dialog()->JvSpinEdit2->value(), 70);
        QVERIFY(Registry::ReadValue(QStringLiteral("PercColorMix")).isEmpty());
        QCOMPARE(Registry::ReadValue(QStringLiteral("zColor36")), QStringLiteral("clRed"));
        QCOMPARE(mainPalette()->janTracker1->value(), 50);
        QCOMPARE(PictureHistoryBudget::shared().limit(), qint64(100) * 1024 * 1024);
        return;
    }
    QCOMPARE(PictureHistoryBudget::shared().limit(), PictureHistoryBudget::DefaultLimit);
    // Reset writes every option, including the ones never edited here; zColor15 and zColor36 are
    // samples of the palette it rewrites.
    const QList<std::pair<const char*, const char*>> written{
        {"ThumbsSize", "100"},    {"PercColorMix", "25"},      {"IntensityMakeUp", "5"},
        {"UndoMemory", "512"},    {"StylesButton", "Styles4"}, {"TypeButton", "Short and Light"},
        {"SmoothEdges", "1"},     {"FitEachHairstyle", "1"},   {"zColor36", "$0022AAFF"},
        {"zColor15", "clMaroon"}, {"OpenPhotosFitted", "1"},
    };
    for (const auto& [value, text] : written)
        QCOMPARE(Registry::ReadValue(QLatin1String(value)), QLatin1String(text));
    QCOMPARE(mainPalette()->janTracker1->value(), 25);
    QCOMPARE(mainPalette()->janTracker2->value(), 5);
    QCOMPARE(mainPalette()->ButtonColour(36), ColorValue(0x0022AAFF));
    // After a reset the default style and type buttons are pressed again, checked on the closed
    // dialog's controls.
    QVERIFY(control<QToolButton>("BTS4")->isChecked());
    QVERIFY(control<QToolButton>("BTCC")->isChecked());
}

// pressFirst is clicked before the gradient box; recoloured is the button whose face must take the
// picked colour. With nothing pressed, the default style button BTS4 takes it, and a type button
// press does not change the target.
void Preferences::gradientBoxRecoloursFirstPressedButton_data() {
    QTest::addColumn<QString>("pressFirst"); // empty: nothing pressed before the box
    QTest::addColumn<QString>("recoloured");
    QTest::newRow("before any palette press") << ""
                                              << "BTS4";
    QTest::newRow("after another style button") << "BTS2"
                                                << "BTS2";
    QTest::newRow("after a palette button") << "PaletteButton9"
                                            << "PaletteButton9";
    QTest::newRow("after a type button") << "BTME"
                                         << "BTS4";
}

void Preferences::gradientBoxRecoloursFirstPressedButton() {
    QFETCH(QString, pressFirst);
    QFETCH(QString, recoloured);
    QVERIFY(openDialog());
    if (!pressFirst.isEmpty())
        QTest::mouseClick(control<QToolButton>(qPrintable(pressFirst)), Qt::LeftButton);
    // (30, 10) is a point inside the gradient box; the colour it picks is read back from the box.
    QTest::mouseClick(dialog()->HSVBox1, Qt::LeftButton, {}, QPoint(30, 10));
    const QColor picked = dialog()->HSVBox1->color();
    QCOMPARE(control<SpeedButton>(qPrintable(recoloured))->faceColour(), picked);
    // Counts palette entries that differ from their design colours: one when a palette button took
    // the colour, none when a style button did, since style buttons are not palette entries.
    int changed = 0;
    for (int n = 1; n <= PreferencesDialog::PaletteCount; ++n)
        changed += dialog()->paletteColour(n) != PreferencesDialog::DesignColour(n);
    QCOMPARE(changed, recoloured.startsWith(QLatin1String("PaletteButton")) ? 1 : 0);

    // A style button's colour is not stored.
    QTest::mouseClick(dialog()->BT_GRAVAR, Qt::LeftButton);
    // After Save, every entry other than the recoloured one must still be stored as its design
    // colour text.
    for (int n = 1; n <= PreferencesDialog::PaletteCount; ++n)
        if (QStringLiteral("PaletteButton%1").arg(n) != recoloured)
            QCOMPARE(Registry::ReadValue(QStringLiteral("zColor%1").arg(n)),
                     FormatColorText(PreferencesDialog::DesignColour(n)));
}

// The three ways a user can close without saving: the exit button, Escape, and the window's close
// box.
void Preferences::closingKeepsUnsavedEdits_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Exit") << "exit";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("close box") << "close";
}

void Preferences::closingKeepsUnsavedEdits() {
    QFETCH(QString, how);
    QVERIFY(openDialog());
    typeInto(dialog()->JvSpinEdit1, QStringLiteral("42"));
    // at(0) is palette button 1, so the picked colour is read from entry 1.
    QTest::mouseClick(dialog()->PaletteButtons.at(0), Qt::LeftButton);
    QTest::mouseClick(dialog()->HSVBox1, Qt::LeftButton, {}, QPoint(40, 20));
    const ColorValue picked = dialog()->paletteColour(1);
    // Escape goes to the focus widget, as a real key press would; close() stands for the close
    // box.
    if (how == QLatin1String("exit"))
        QTest::mouseClick(dialog()->LbSpeedButton1, Qt::LeftButton);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        dialog()->close();
    // Nothing reaches the store or the main window: palette 1 there keeps its design value.
    QVERIFY(!dialog()->isVisible());
    QVERIFY(Registry::ReadValue(QStringLiteral("ThumbsSize")).isEmpty());
    QVERIFY(Registry::ReadValue(QStringLiteral("zColor1")).isEmpty());
    QCOMPARE(mainPalette()->ButtonColour(1), ColorValue(0x00609FBF));

    // Reopening shows the same dialog object with its unsaved edits, and a later Save writes them.
    QVERIFY(openDialog());
    QCOMPARE(dialog()->JvSpinEdit1->value(), 42);
    QCOMPARE(dialog()->paletteColour(1), picked);
    QTest::mouseClick(dialog()->BT_GRAVAR, Qt::LeftButton);
    QCOMPARE(Registry::ReadValue(QStringLiteral("ThumbsSize")), QStringLiteral("42"));
    QCOMPARE(Registry::ReadValue(QStringLiteral("zColor1")), FormatColorText(picked));
}

// One row per control, each row named after the control that will hold focus.
void Preferences::escapeClosesFromAnyControl_data() {
    QTest::addColumn<QString>("focused");
    for (const char* name : {"JvSpinEdit2", "EditUpdateURL", "PaletteButton12", "BTS1", "BTFM", "HSVBox1",
                             "BT_GRAVAR", "BT_RESET", "LbSpeedButton1"})
        QTest::newRow(name) << name;
}

void Preferences::escapeClosesFromAnyControl() {
    QFETCH(QString, focused);
    QVERIFY(openDialog());
    auto* widget = dialog()->findChild<QWidget*>(focused);
    QVERIFY(widget);
    widget->setFocus(Qt::TabFocusReason);
    // QTRY_VERIFY runs the event loop until focus has arrived or a timeout passes.
    QTRY_VERIFY(widget->hasFocus());
    // The key goes to the application's focus widget, which may be a part inside the named control
    // rather than the control itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!dialog()->isVisible());
    QVERIFY(Registry::ReadValue(QStringLiteral("ThumbsSize")).isEmpty());
    // Escape must close without asking anything.
    QVERIFY(dialogs->questions.isEmpty());
}

// Each row names an edit, the text typed into it, and the stored value that must end up holding
// exactly that text.
void Preferences::enterSaves_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    QTest::newRow("spin edit") << "JvSpinEdit1"
                               << "222"
                               << "ThumbsSize";
    QTest::newRow("update address") << "EditUpdateURL"
                                    << "https://example.org/v.json"
                                    << "UpdateURL";
}

// No Tab is sent here, so Return, pressed while the edit still has focus, must both take the typed
// text and save.
void Preferences::enterSaves() {
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, value);
    QVERIFY(openDialog());
    auto* widget = dialog()->findChild<QWidget*>(edit);
    widget->setFocus(Qt::TabFocusReason);
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(widget, text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!dialog()->isVisible());
    QCOMPARE(Registry::ReadValue(value), text);
}

// Makes Save fail by putting a file where the store's folder should be, then checks that nothing
// is applied, and that the same edits save once the way is clear.
void Preferences::failedWriteIsReportedAndStops() {
    QVERIFY(openDialog());
    typeInto(dialog()->JvSpinEdit2, QStringLiteral("30"));
    // at(2) is palette button 3, the entry checked in the main window below.
    QTest::mouseClick(dialog()->PaletteButtons.at(2), Qt::LeftButton);
    QTest::mouseClick(dialog()->HSVBox1, Qt::LeftButton, {}, QPoint(25, 25));

    // A regular file where the store's folder should be.
    const QString storeFile = Registry::StoreFileName();
    // The folder is removed and replaced by a plain file of the same name, so writing the store
    // file fails.
    const QString storeFolder = QFileInfo(storeFile).absolutePath();
    QVERIFY(QDir(storeFolder).removeRecursively());
    QFile blocker(storeFolder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QTest::mouseClick(dialog()->BT_GRAVAR, Qt::LeftButton);
    // One error, naming the store file; the dialog stays open, and neither the main window nor the
    // store takes any edit.
    QCOMPARE(dialogs->errors.size(), 1);
    QVERIFY2(dialogs->errors.constFirst().contains(storeFile), qPrintable(dialogs->errors.constFirst()));
    QVERIFY(dialog()->isVisible());
    QCOMPARE(mainPalette()->janTracker1->value(), 50);
    QCOMPARE(mainPalette()->ButtonColour(3), Palette::DesignColour(3));
    QVERIFY(Registry::ReadValue(QStringLiteral("ThumbsSize")).isEmpty());

    // With the way cleared, the same edits save.
    QVERIFY(QFile::remove(storeFolder));
    // With the folder back, the same Save must succeed. The error count stays at one, so this Save
    // reports nothing new.
    QVERIFY(QDir().mkpath(storeFolder));
    QTest::mouseClick(dialog()->BT_GRAVAR, Qt::LeftButton);
    QCOMPARE(dialogs->errors.size(), 1);
    QVERIFY(!dialog()->isVisible());
    QCOMPARE(Registry::ReadValue(QStringLiteral("PercColorMix")), QStringLiteral("30"));
    QCOMPARE(mainPalette()->janTracker1->value(), 30);
    // The main palette takes the colour still held by the dialog, which survived the failed Save.
    QCOMPARE(mainPalette()->ButtonColour(3), dialog()->paletteColour(3));
}

void Preferences::keyboardReachesEveryControl() {
    QVERIFY(openDialog());
    int focusable = 0;
    // findChildren searches the whole tree; only tab-focusable direct children of the dialog are
    // counted, so parts inside composite controls are not counted twice.
    for (QWidget* w : dialog()->findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || w->parentWidget() != dialog())
            continue;
        // The expected total is 4 + 6 + 7 + 1 + 3 + 1 + 1 + 1 + 42 + 1 + 3 = 70 controls.
        ++focusable;
        // Every counted control needs an accessible name; the failure message prints its object
        // name.
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }
    // Spins, folders, types, address, salon name, address and logo, three checks, palette, box, buttons.
    QCOMPARE(focusable, 4 + 6 + 7 + 1 + 3 + 1 + 1 + 1 + 42 + 1 + 3);

    // Tab stops once in each button group (the arrow keys move within it).
    dialog()->JvSpinEdit1->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(dialog()->JvSpinEdit1->hasFocus());
    QStringList order;
    // At most 100 Tab presses. The loop ends at the first stop seen twice, i.e. when focus has
    // come round again.
    for (int i = 0; i < 100; ++i) {
        QWidget* focused = QApplication::focusWidget();
        // Climbs from the focus widget to the dialog's direct child, so a focused inner part
        // counts as its control.
        while (focused && focused->parentWidget() != dialog())
            focused = focused->parentWidget();
        QVERIFY(focused);
        QString stop = focused->objectName();
        // Any button of a group counts under the group's name, so the expected order holds one
        // stop per group.
        if (dialog()->StyleButtons.contains(focused))
            stop = QStringLiteral("style");
        else if (dialog()->TypeButtons.contains(focused))
            stop = QStringLiteral("type");
        else if (dialog()->PaletteButtons.contains(focused))
            stop = QStringLiteral("palette");
        if (order.contains(stop))
            break;
        order.append(stop);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // 18 stops in all. A group appearing once means Tab leaves it after one stop, whichever button
    // it entered on.
    QCOMPARE(order, (QStringList{"JvSpinEdit1", "JvSpinEdit2", "JvSpinEdit3", "JvSpinEdit4", "style", "type",
                                 "EditUpdateURL", "EditSalonName", "EditSalonAddress", "EditSalonLogo",
                                 "CheckSmoothEdges", "CheckFitEachHairstyle", "CheckOpenPhotosFitted",
                                 "palette", "HSVBox1", "BT_GRAVAR", "BT_RESET", "LbSpeedButton1"}));
}

// from and to are 1-based palette numbers, and the key is stored as an int. The rows imply rows of
// six: Down from 1 gives 7, Up from 14 gives 8, Down from 20 gives 26.
void Preferences::arrowKeysMoveWithinThePalette_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::newRow("right") << 1 << int(Qt::Key_Right) << 2;
    QTest::newRow("down a row") << 1 << int(Qt::Key_Down) << 7;
    QTest::newRow("up a row") << 14 << int(Qt::Key_Up) << 8;
    QTest::newRow("into the lower block") << 20 << int(Qt::Key_Down) << 26;
}

void Preferences::arrowKeysMoveWithinThePalette() {
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    QVERIFY(openDialog());
    // Converts the 1-based number to the zero-based list index.
    QWidget* start = dialog()->PaletteButtons.at(from - 1);
    start->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(start->hasFocus());
    QTest::keyClick(start, Qt::Key(key));
    // The arrow key moves focus to the neighbouring palette button, not to the next control in Tab
    // order.
    QCOMPARE(QApplication::focusWidget(), dialog()->PaletteButtons.at(to - 1));
    // Space presses it, and the gradient box then recolours it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(dialog()->PaletteButtons.at(to - 1)->isChecked());
    // From the keyboard, Left moves the gradient box's pick and Space applies it to the palette
    // button pressed above.
    dialog()->HSVBox1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dialog()->HSVBox1, Qt::Key_Left);
    QTest::keyClick(dialog()->HSVBox1, Qt::Key_Space);
    QCOMPARE(dialog()->paletteColour(to), FromQColor(dialog()->HSVBox1->color()));
    // Rules out a pass in which the key presses left the entry at its design colour.
    QVERIFY(dialog()->paletteColour(to) != PreferencesDialog::DesignColour(to));
}

// QTEST_MAIN supplies main with a QApplication; the moc include is needed because this Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(Preferences)
#include "tst_preferences.moc"
