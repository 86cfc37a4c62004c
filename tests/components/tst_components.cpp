// The platform stand-ins: settings store, colour notation, stored texts.
#include "components/ColorText.h"
#include "components/CursorTable.h"
#include "components/RegistryStore.h"
#include "components/StoredText.h"
#include "support/TestWorkspace.h"

#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QProcess>
#include <QTest>
#include <unistd.h>

class Components : public QObject {
    Q_OBJECT
private slots:
    void parseColorText_data();
    void parseColorText();
    void formatColorText_data();
    void formatColorText();
    void registryReadWriteDelete();
    void registryRejectsForeignKeys();
    void registryFailedWriteIsNotReadBack_data();
    void registryFailedWriteIsNotReadBack();
    void captionTextsDecipher();
    void cursorsHaveTheirTips_data();
    void cursorsHaveTheirTips();
};

void Components::parseColorText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint32>("value");
    QTest::newRow("name") << "clMaroon" << true << 0x00000080u;
    QTest::newRow("name, other case") << "CLSKYBLUE" << true << 0x00F0CAA6u;
    QTest::newRow("dollar form") << "$00609FBF" << true << 0x00609FBFu;
    QTest::newRow("dollar, lower case") << "$00609fbf" << true << 0x00609FBFu;
    QTest::newRow("decimal") << "255" << true << 0x000000FFu;
    QTest::newRow("system colour") << "clBtnFace" << true << 0x00F0F0F0u;
    QTest::newRow("empty") << "" << false << 0u;
    QTest::newRow("unknown name") << "clPink" << false << 0u;
    QTest::newRow("dollar alone") << "$" << false << 0u;
    QTest::newRow("dollar, not hex") << "$00GG0000" << false << 0u;
    QTest::newRow("dollar, too long") << "$1000000000" << false << 0u;
    QTest::newRow("decimal beyond 32 bits") << "4294967296" << false << 0u;
    QTest::newRow("negative") << "-5" << false << 0u;
    QTest::newRow("words") << "red" << false << 0u;
}

void Components::parseColorText() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(quint32, value);
    const auto parsed = ParseColorText(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, value);
}

void Components::formatColorText_data() {
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("named") << 0x00000080u << "clMaroon";
    QTest::newRow("black") << 0x00000000u << "clBlack";
    QTest::newRow("unnamed") << 0x00609FBFu << "$00609FBF";
    QTest::newRow("hex digits upper case") << 0x00ABCDEFu << "$00ABCDEF";
}

void Components::formatColorText() {
    QFETCH(quint32, value);
    QFETCH(QString, text);
    QCOMPARE(FormatColorText(value), text);
    QCOMPARE(ParseColorText(text).value_or(0xFFFFFFFFu), value); // and back
}

void Components::registryReadWriteDelete() {
    TestWorkspace workspace;
    const QString root = QLatin1String(Registry::CurrentUser);
    QString text = QStringLiteral("left over");
    QVERIFY(Registry::Access(root, QStringLiteral("Software\\Velmora9"), QStringLiteral("Missing"), text,
                             true, Registry::Read));
    QCOMPARE(text, QString());

    text = QStringLiteral("42");
    QVERIFY(Registry::Access(root, QStringLiteral("Software\\Velmora9"), QStringLiteral("PercColorMix"), text,
                             true, Registry::Write));
    QCOMPARE(Registry::ReadValue(QStringLiteral("PercColorMix")), QStringLiteral("42"));

    QVERIFY(Registry::Access(root, QStringLiteral("Software\\Velmora9"), QStringLiteral("PercColorMix"), text,
                             true, Registry::Delete));
    QCOMPARE(Registry::ReadValue(QStringLiteral("PercColorMix")), QString());
}

void Components::registryRejectsForeignKeys() {
    TestWorkspace workspace;
    QString text;
    QVERIFY(!Registry::Access(QStringLiteral("HKEY_LOCAL_MACHINE"), QStringLiteral("Software\\Velmora9"),
                              QStringLiteral("Version"), text, true, Registry::Read));
    QVERIFY(!Registry::Access(QLatin1String(Registry::CurrentUser), QStringLiteral("Software\\..\\x"),
                              QStringLiteral("Version"), text, true, Registry::Read));
}

void Components::registryFailedWriteIsNotReadBack_data() {
    QTest::addColumn<QString>("before"); // empty: the value did not exist
    QTest::newRow("value existed") << "42";
    QTest::newRow("new value") << "";
}

// The store's file cannot be replaced: a write fails, and a later read gives
// what the file holds, not the value that never reached it.
void Components::registryFailedWriteIsNotReadBack() {
    QFETCH(QString, before);
    TestWorkspace workspace;
    if (!before.isEmpty())
        QVERIFY(Registry::WriteValue(QStringLiteral("PercColorMix"), before));
    QVERIFY(Registry::WriteValue(QStringLiteral("Other"), QStringLiteral("x")));
    const QString folder = QFileInfo(Registry::StoreFileName()).absolutePath();
    // Made unwritable for the owner, and for an administrator where the file
    // system can mark a folder unchangeable.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool immutable = geteuid() == 0 && QProcess::execute(QStringLiteral("chattr"), {"+i", folder}) == 0;
    const bool written = Registry::WriteValue(QStringLiteral("PercColorMix"), QStringLiteral("99"));
    const QString readBack = Registry::ReadValue(QStringLiteral("PercColorMix"));
    if (immutable)
        QProcess::execute(QStringLiteral("chattr"), {"-i", folder});
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (written)
        QSKIP("The store's folder cannot be made unwritable here");
    QCOMPARE(readBack, before);
    // Once writable again, the store holds what it held, and takes new values.
    QCOMPARE(Registry::ReadValue(QStringLiteral("PercColorMix")), before);
    QVERIFY(Registry::WriteValue(QStringLiteral("PercColorMix"), QStringLiteral("7")));
    QCOMPARE(Registry::ReadValue(QStringLiteral("PercColorMix")), QStringLiteral("7"));
}

void Components::captionTextsDecipher() {
    QCOMPARE(StoredText::CaptionPrefix(), QStringLiteral("Velmora"));
    QCOMPARE(StoredText::CaptionSuffix(), QStringLiteral(" - Hairstyle Designer"));
}

void Components::cursorsHaveTheirTips_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QPoint>("tip");
    QTest::newRow("pencil") << int(CursorTable::Pen) << QPoint(0, 15);
    QTest::newRow("eyedropper") << int(CursorTable::Drop) << QPoint(0, 17);
    QTest::newRow("bucket") << int(CursorTable::Flood) << QPoint(0, 15);
    QTest::newRow("blur") << int(CursorTable::Smooth) << QPoint(0, 0);
    QTest::newRow("duplicate") << int(CursorTable::Clone) << QPoint(0, 10);
    QTest::newRow("make-up") << int(CursorTable::Spray) << QPoint(0, 4);
    QTest::newRow("smudge north") << int(CursorTable::North) << QPoint(8, 0);
    QTest::newRow("smudge east") << int(CursorTable::East) << QPoint(25, 8);
    QTest::newRow("smudge south") << int(CursorTable::South) << QPoint(11, 25);
    QTest::newRow("smudge west") << int(CursorTable::West) << QPoint(0, 12);
}

void Components::cursorsHaveTheirTips() {
    QFETCH(int, slot);
    QFETCH(QPoint, tip);
    CursorTable::RegisterCustomCursors();
    const QCursor cursor = CursorTable::Cursor(slot);
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.hotSpot(), QPoint(0, 0));
    QCOMPARE(cursor.pixmap().size(), QSize(32, 32));
    QCOMPARE(CursorTable::TipOffset(slot), tip);
    // The drawing reaches the point where the tool acts.
    const QImage image = cursor.pixmap().toImage();
    bool drawnNearTip = false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = tip + QPoint(dx, dy);
            if (image.rect().contains(p) && qAlpha(image.pixel(p)) > 0)
                drawnNearTip = true;
        }
    QVERIFY(drawnNearTip);
}

QTEST_MAIN(Components)
#include "tst_components.moc"
