#pragma once

#include "components/scanning/SaneScanner.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QImage>
#include <QRectF>
#include <memory>
#include <optional>

class MainContext;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The scanner's bed with the last preview on it and the scan area over it. The
// area is drawn with the mouse, moved with the arrow keys and resized with
// Shift and the arrow keys; everything is in millimetres of the bed.
class ScanPreview : public QWidget {
    Q_OBJECT
public:
    explicit ScanPreview(QWidget* parent = nullptr);

    // The bed; empty when the device has no area to choose (nothing is drawn then).
    void setBed(const QRectF& bedMm);
    // A preview picture and the part of the bed it shows.
    void setPicture(const QImage& picture, const QRectF& shownMm);
    const QImage& picture() const { return m_picture; }
    void setArea(const QRectF& areaMm);
    QRectF area() const { return m_area; }

    // Where a point of the bed is on the widget, and back.
    QPointF toWidget(QPointF mm) const;
    QPointF toBed(QPointF point) const;

    QSize sizeHint() const override { return {400, 420}; }

signals:
    // The user drew, moved or resized the area.
    void areaChanged(const QRectF& areaMm);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRectF bedOnWidget() const;
    void changeArea(const QRectF& areaMm);

    QRectF m_bed;
    QImage m_picture;
    QRectF m_shown;
    QRectF m_area;
    std::optional<QPointF> m_dragStart; // in millimetres
};

// The scan dialog (F_SCAN): between the choice of the source and the scan, the
// mode, the resolution and the area, from what the device offers, with a
// preview at low resolution. OK closes it with the scan to make; Cancel with
// none. What was chosen is remembered per device and offered the next time.
class ScanDialog : public QDialog {
    Q_OBJECT
public:
    // device: the SANE name; empty for the first device found.
    ScanDialog(MainContext& main, const QString& device, QWidget* parent = nullptr);
    ~ScanDialog() override;

    // Starts reading the device's options; the controls wait for them. When
    // they cannot be read the dialog closes itself and failure() tells why.
    void load();

    // The scan chosen, for the device(); valid once the dialog was accepted.
    Sane::ScanRequest request() const;
    QString device() const { return m_device; }
    const Sane::ScanResult& failure() const { return m_failure; }
    const Sane::DeviceOptions& deviceOptions() const { return m_options; }
    ScanPreview* preview() const { return m_preview; }

    void previewScan();
    void confirm();
    // While a preview runs, Cancel and Esc stop it; otherwise they close the
    // dialog without a scan.
    void reject() override;

    // What is remembered of a device, under the settings key Scanners, one
    // value per device named after it. What a stored value lacks, or has in
    // a form that cannot be read, is left empty (0 for numbers).
    struct Choice {
        QString mode;
        int resolution = 0;
        std::optional<QRectF> area; // millimetres
        int paper = 0;
        bool operator==(const Choice&) const = default;
    };
    static std::optional<Choice> StoredChoice(const QString& device);
    static void StoreChoice(const QString& device, const Choice& choice);
    static constexpr auto SettingsKey = "Scanners";

private:
    enum class Job { None, Options, Preview };
    void start(Job job, const Sane::ScanRequest& request);
    void finished();
    void optionsRead(const Sane::ScanResult& result);
    void previewRead(const Sane::ScanResult& result);
    void showChoice(const Choice& choice);
    Choice currentChoice() const;
    void setArea(const QRectF& areaMm, bool fromPaper = false);
    void paperChosen(int index);
    void updateSize();
    void setBusy(bool busy);
    void showStatus(const QString& text);
    void stopJob();
    QString message(const char* label) const;
    int chosenResolution() const;

    MainContext& m_main;
    QString m_device;
    Sane::DeviceOptions m_options;
    Sane::ScanResult m_failure;
    bool m_loaded = false;
    bool m_showing = false;
    QRectF m_area;

    Job m_job = Job::None;
    std::unique_ptr<Sane::Scan> m_scan;
    QFutureWatcher<Sane::ScanResult> m_watcher;

    ScanPreview* m_preview = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    QWidget* m_controls = nullptr;
    QGroupBox* m_modeBox = nullptr;
    QRadioButton* m_colour = nullptr;
    QRadioButton* m_gray = nullptr;
    QLabel* m_resolutionLabel = nullptr;
    QComboBox* m_resolutionList = nullptr;
    QSpinBox* m_resolutionRange = nullptr;
    QGroupBox* m_areaBox = nullptr;
    QComboBox* m_paper = nullptr;
    QDoubleSpinBox* m_left = nullptr;
    QDoubleSpinBox* m_top = nullptr;
    QDoubleSpinBox* m_width = nullptr;
    QDoubleSpinBox* m_height = nullptr;
    QLabel* m_size = nullptr;
    QPushButton* m_previewButton = nullptr;
    QPushButton* m_ok = nullptr;
};
