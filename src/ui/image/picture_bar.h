#pragma once
// The line above a picture: what it is (format, size, depth, palette,
// transparency, pages) and how the pane shows it.

#include "core/image/picture_view.h"

#include <QWidget>

class QComboBox;
class QLabel;

namespace velquor {

class CPictureBar : public QWidget {
    Q_OBJECT
public:
    explicit CPictureBar(QWidget* parent = nullptr);

    void Describe(const CRasterImage& image);
    QString text() const;
    QComboBox* viewChoice() const { return m_view; }

signals:
    void viewChosen(velquor::PictureView view);

private:
    QLabel* m_info;
    QComboBox* m_view;
};

}  // namespace velquor
