#pragma once
// A one-line label that takes whatever room its row leaves it and cuts a text
// too long for that room in the middle, the whole text in its tooltip. Paths
// keep their start and their file name that way.

#include <QLabel>

namespace velquor {

class CElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit CElidedLabel(QWidget* parent = nullptr);

    void SetFullText(const QString& text);
    void ClearFullText() { SetFullText({}); }
    const QString& FullText() const { return m_fullText; }

    // Small, so that a long text never pushes the widgets beside it away.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();
    QString m_fullText;
};

}  // namespace velquor
