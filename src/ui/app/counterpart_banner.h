#pragma once
// The line above the document when the file shown has a counterpart: on an
// archive entry with a loose copy, that the game reads the copy instead (and
// a button that opens it); on a loose copy, which archive entry it overrides
// (and a button that compares the two).

#include <QFrame>

class QPushButton;

namespace velquor {

class CElidedLabel;

class CCounterpartBanner : public QFrame {
    Q_OBJECT
public:
    explicit CCounterpartBanner(QWidget* parent = nullptr);

    // "The game reads the loose copy <path> instead", with "Open the loose copy".
    void ShowLooseCopy(const QString& nativePath);
    // "Overrides <archive> <entry>", with "Compare with the original".
    void ShowOriginal(const QString& archive, const QString& entry);

    QString text() const;
    QPushButton* button() const { return m_button; }

signals:
    void openLooseCopy();
    void compareWithOriginal();

private:
    // A long path is cut in the middle to fit; the whole text is the tooltip.
    void SetText(const QString& text);

    CElidedLabel* m_text;
    QPushButton* m_button;
    bool m_opensLooseCopy = false;
};

}  // namespace velquor
