/*
 * Builds the bar that sits above a picture. On the left is a label, stretched to take the spare
 * width, holding DescribePicture's text for the image. On the right is a combo box of the three
 * views, and its choice is passed on through viewChosen. The bar starts hidden.
 */
#include "ui/image/picture_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace velquor {

CPictureBar::CPictureBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pictureBar"));
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("pictureInfo"));
    m_info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Without this the label's width would follow its text, so a long description would widen the
    // whole bar.
    m_info->setMinimumWidth(1);
    m_view = new QComboBox(this);
    m_view->setObjectName(QStringLiteral("pictureView"));
    // Stretched first: that is how the pane has always shown pictures.
    m_view->addItem(tr("Stretch"), int(PictureView::Stretch));
    m_view->addItem(tr("Fit, keeping aspect"), int(PictureView::Fit));
    m_view->addItem(tr("Actual size"), int(PictureView::ActualSize));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_info, 1);
    layout->addWidget(m_view);
    // The item's stored data, not its row, becomes the PictureView, so the list order need not
    // match the enum.
    connect(m_view, &QComboBox::currentIndexChanged, this,
            [this] { emit viewChosen(PictureView(m_view->currentData().toInt())); });
    hide();
}

void CPictureBar::Describe(const CRasterImage& image) {
    m_info->setText(QString::fromStdString(DescribePicture(image)));
}

QString CPictureBar::text() const { return m_info->text(); }

}  // namespace velquor
