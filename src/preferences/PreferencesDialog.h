#pragma once

#include "components/platform/ColorText.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QToolButton>

class HsvBox;
class MainContext;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// A flat speed button whose face can take a colour: the palette buttons show
// their colour, and the gradient box may recolour any pressed one.
class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;

    // Invalid until the button is given a colour; then the face is drawn in it.
    QColor faceColour() const { return m_face; }
    void setFaceColour(const QColor& colour);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_face;
};

// The preferences dialog: the thumbnail size of the maximized lists, the
// colour-mix percentage, the make-up intensity, the memory the undo steps of
// all photos may take, the hairstyle folder and type to start with, the 42
// palette colours and the address Web Update asks.
//
// It is created once, right after the main window, and reads the settings
// store only then. Closing it only hides it, so edits that were not saved are
// still there when it is shown again. Save writes everything and hands the
// palette and the two tracker positions to the main window at once; the undo
// memory holds from the start and changes with Save.
class PreferencesDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreferencesDialog(MainContext& main, QWidget* parent = nullptr);

    static constexpr int PaletteCount = 42;
    // The colour designed into palette button n (1..42) of this dialog, which
    // Reset restores.
    static ColorValue DesignColour(int n);

    // The main window's Tools > Preferences.
    void showPreferences();

    // Handlers.
    void saveSettings();  // Save
    void resetSettings(); // Reset
    void closeWindow();   // Exit
    void chooseHsvBoxColour();

    QString chosenStyle() const { return m_chosenStyle; }
    QString chosenType() const { return m_chosenType; }
    ColorValue paletteColour(int n) const;

    QSpinBox* JvSpinEdit1 = nullptr;    // thumbnails size
    QSpinBox* JvSpinEdit2 = nullptr;    // colour-mix percentage
    QSpinBox* JvSpinEdit3 = nullptr;    // make-up intensity
    QSpinBox* JvSpinEdit4 = nullptr;    // undo memory of all photos, in megabytes
    QList<SpeedButton*> StyleButtons;   // BTS1 .. BTS5, BTUS
    QList<SpeedButton*> TypeButtons;    // BTCC .. BTFM
    QList<SpeedButton*> PaletteButtons; // numbers 1 .. 42
    HsvBox* HSVBox1 = nullptr;
    QLineEdit* EditUpdateURL = nullptr;
    QLineEdit* EditSalonName = nullptr;         // "SalonName"
    QLineEdit* EditSalonAddress = nullptr;      // "SalonAddress"
    QLineEdit* EditSalonLogo = nullptr;         // "SalonLogo", a picture file
    QCheckBox* CheckSmoothEdges = nullptr;      // "SmoothEdges"
    QCheckBox* CheckFitEachHairstyle = nullptr; // "FitEachHairstyle"
    QCheckBox* CheckOpenPhotosFitted = nullptr; // "OpenPhotosFitted"
    QPushButton* BT_GRAVAR = nullptr;
    QPushButton* BT_RESET = nullptr;
    QPushButton* LbSpeedButton1 = nullptr;

signals:
    // Save hands the stored values on to the colour panel: the colour-mix
    // percentage, the make-up intensity, and the colour (0x00BBGGRR) of palette button n, 1..42.
    void colourMixPercentSaved(int percent);
    void makeUpIntensitySaved(int intensity);
    void paletteColourSaved(int n, quint32 colour);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void createContents();
    bool windowKeyDown(int key);
    void pressStyle(int index);
    void pressType(int index);
    bool write(const QString& valueName, const QString& text);

    MainContext& m_main;
    QString m_chosenStyle;
    QString m_chosenType;
    // Every speed button in creation order: palette, style, type.
    QList<SpeedButton*> m_speedButtons;
};
