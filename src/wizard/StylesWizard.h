#pragma once

#include "wizard/HairWork.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QImage>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class MainContext;
class LineWidthComboBox;
class QCloseEvent;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class WizardCanvas;

// The styles creator: six steps from a model photo to a new hairstyle of the
// user's folder of the library. Nothing is written before Save on the last step.
class StylesWizard : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSteps = 6;

    explicit StylesWizard(MainContext& main, QWidget* parent = nullptr);
    ~StylesWizard() override;

    int step() const { return m_step; }
    HairWork& work() { return m_work; }
    WizardCanvas* canvas() const { return m_canvas; }

    // Reads a photo off the window's thread; the result arrives in photoRead.
    void openPhoto(const QString& path);
    // Whether a photo is being read or the hair is being found.
    bool busy() const;
    // The file the last Save wrote.
    QString savedPath() const { return m_savedPath; }

    // Buttons along the bottom.
    QPushButton* BtnBack;
    QPushButton* BtnNext;
    QPushButton* BtnSave;
    QPushButton* BtnCancel;
    // Step 1
    QPushButton* BtnOpen;
    QLabel* LabelPhotoName;
    // Step 2
    QPushButton* BtnGuess;
    QPushButton* BtnWhole;
    QPushButton* BtnSmaller;
    QPushButton* BtnLarger;
    QPushButton* BtnTurnLeft;
    QPushButton* BtnTurnRight;
    QLabel* LabelNoFace;
    // Step 3
    QRadioButton* RadioEraser;
    QRadioButton* RadioRestore;
    LineWidthComboBox* ComboBrush;
    QPushButton* BtnUndo;
    // Step 4
    QRadioButton* RadioLasso;
    QRadioButton* RadioWand;
    QRadioButton* RadioHairBrush;
    QRadioButton* RadioBackBrush;
    QPushButton* BtnFindHair;
    QPushButton* BtnSelectAll;
    QPushButton* BtnClear;
    QProgressBar* ProgressFind;
    // Step 5
    QPushButton* BtnResetPlace;
    // Step 6
    QComboBox* ComboType;
    QLabel* LabelSize;

    // Cancel, Escape and the close box: after the first step the work made so
    // far is lost, so the user is asked first.
    void reject() override;

signals:
    void photoRead();
    void hairFound();
    // A hairstyle was saved into the folder and type the Styles tab shows.
    void listedStylesChanged();
    // A new hairstyle was written to path, of the type typeIndex in the User folder.
    void hairstyleSaved(const QString& path, int typeIndex);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Loaded;
    void buildWindow();
    QWidget* buildPage(int index, QWidget* tools);
    void goTo(int step);
    void updateButtons();
    void photoLoaded();
    void guessFromFace();
    void findHair();
    void hairCut();
    void updateResult();
    void save();
    void stopWork();

    MainContext& m_main;
    HairWork m_work;
    int m_step = 0;
    WizardCanvas* m_canvas = nullptr;
    QStackedWidget* m_pages = nullptr;
    std::array<QLabel*, kSteps> m_stepLabels{};
    QLabel* m_reasonNoPhoto = nullptr;
    QLabel* m_reasonNoHair = nullptr;
    QProgressBar* m_progressOpen = nullptr;
    QFutureWatcher<std::shared_ptr<Loaded>> m_loading;
    QFutureWatcher<QImage> m_finding;
    std::optional<MouldFit> m_faceFit;
    std::optional<MouldFit> m_takenFit;
    QImage m_result;
    QString m_savedPath;
};
