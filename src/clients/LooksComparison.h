#pragma once

#include <QDialog>
#include <QImage>
#include <QList>
#include <QString>

class QGridLayout;
class QPushButton;

// Up to four looks of a client side by side, each with its hairstyle's name
// and the colour it was given.
class LooksComparisonWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int MaxLooks = 4;

    struct Look {
        QImage picture;
        QString name;       // empty when the record does not know the hairstyle
        QString colourNote; // empty: the hairstyle's own colour
    };

    explicit LooksComparisonWindow(QWidget* parent = nullptr);

    // Shows the first MaxLooks looks.
    void showLooks(const QList<Look>& looks);
    // The cells shown, for the tests: one caption text per look.
    QStringList captions() const;

    QPushButton* BtnFechar;

private:
    QGridLayout* m_grid;
    QWidget* m_cells;
    QStringList m_captions;
};
