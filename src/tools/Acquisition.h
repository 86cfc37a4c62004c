#pragma once

#include <QObject>
#include <QString>

class MainContext;
namespace Sane {
struct ScanResult;
}

// Select Twain Source and Twain Acquire: pictures from scanners and cameras,
// through SANE, handed to a new document by way of the clipboard.
class Acquisition : public QObject {
    Q_OBJECT
public:
    explicit Acquisition(MainContext& main);

    void selectScanSource();
    void acquireScan();

    // The SANE name of the chosen source; empty means the first one found.
    const QString& Source() const { return m_source; }

    // The settings value that keeps the chosen source between runs.
    static constexpr auto SourceValueName = "ScannerSource";

signals:
    // Twain Acquire begins in the Move, Resize Hairstyle mode.
    void moveResizeModeRequested();

private:
    // Twain acquire failed, with the reason when there is one.
    void failed(const QString& device, const Sane::ScanResult& result);

    MainContext& m_main;
    QString m_source;
    int m_scans = 0; // names them "Scan 1", "Scan 2", ...
};
