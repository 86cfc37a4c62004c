#pragma once

#include "components/printing/PicturePrinting.h"

#include <QDialog>
#include <QImage>

class QAbstractButton;
class QCheckBox;
class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QPrinter;
class QPushButton;
class QRadioButton;

// The page as it will print: the paper, the margins and the picture placed on it.
class PagePreview : public QWidget {
    Q_OBJECT
public:
    PagePreview(const QImage& picture, QWidget* parent = nullptr);
    void setPicture(const QImage& picture);
    void setPage(QSizeF paperInches, const PicturePrinting::Settings& settings);
    // Where the paper lies in the widget.
    QRectF paperRect() const;
    QSize sizeHint() const override { return {300, 360}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;   // reduced copy, for painting quickly
    QImage m_corrected; // m_picture with the gamma applied
    QSize m_pictureSize;
    double m_pictureDpi = 96.0;
    double m_gamma = 1.0;
    QSizeF m_paper{8.5, 11.0};
    PicturePrinting::Settings m_settings;
};

// The picture print dialog (F_IMPRIMIR): a live preview of the page, the
// margins, the position, the size, the gamma and the unit; OK prints on the
// printer, Save as PDF writes the page to a file. Every control edits one
// Settings value; the dialog starts from the default settings each time.
class PicturePrintDialog : public QDialog {
    Q_OBJECT
public:
    PicturePrintDialog(const QImage& picture, QPrinter& printer, QWidget* parent = nullptr);

    const PicturePrinting::Settings& settings() const { return m_settings; }
    void setSettings(const PicturePrinting::Settings& settings);
    PagePreview* preview() const { return m_preview; }
    // The picture as it will be printed (before gamma).
    const QImage& picture() const { return m_picture; }

    // Shows "Print at full resolution" (CheckFullResolution), set as offered;
    // while it is on, the offered picture is printed instead of the one given.
    void offerFullResolution(const PicturePrinting::FullResolutionOffer& offer);
    QCheckBox* fullResolutionBox() const { return m_fullResolution; }

    // Prints with drawing instead of the picture (which the preview shows); the
    // full-resolution picture, when chosen, is printed as a picture.
    void drawPageWith(const PicturePrinting::PageDrawing& drawing) { m_drawing = drawing; }

    // OK: prints one job; stays open with a message when there is no printer or
    // the job failed.
    void confirm();
    void saveAsPdf();
    void openPrinterSetup();

private:
    void showSettings();
    void readControls();
    void updatePreview();

    void useFullResolution(bool on);
    // Whether the picture to print is the full-resolution one.
    bool printsFullResolution() const;

    QImage m_picture;
    QImage m_screenPicture; // the picture given
    QImage m_fullPicture;   // made when first chosen
    PicturePrinting::FullResolutionOffer m_offer;
    PicturePrinting::PageDrawing m_drawing;
    QCheckBox* m_fullResolution = nullptr;
    QPrinter& m_printer;
    PicturePrinting::Settings m_settings;
    bool m_showing = false;

    PagePreview* m_preview = nullptr;
    QDoubleSpinBox* m_left = nullptr;
    QDoubleSpinBox* m_top = nullptr;
    QDoubleSpinBox* m_right = nullptr;
    QDoubleSpinBox* m_bottom = nullptr;
    QButtonGroup* m_positions = nullptr;
    QButtonGroup* m_sizeModes = nullptr;
    QDoubleSpinBox* m_width = nullptr;
    QDoubleSpinBox* m_height = nullptr;
    QDoubleSpinBox* m_gamma = nullptr;
    QComboBox* m_units = nullptr;
};
