#include "ui/app/counterpart_banner.h"

#include "ui/app/elided_label.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace velquor {

CCounterpartBanner::CCounterpartBanner(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("banner"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(255, 244, 204));  // a pale yellow that stands out from the document
    colours.setColor(QPalette::WindowText, QColor(60, 45, 0));
    setPalette(colours);
    m_text = new CElidedLabel(this);  // fitted to the banner, not the banner to it
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("bannerButton"));
    // Enter belongs to the field that has the focus (the find field's next match), never to this button.
    m_button->setAutoDefault(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 1, 2, 1);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_opensLooseCopy) emit openLooseCopy();
        else emit compareWithOriginal();
    });
    hide();
}

void CCounterpartBanner::ShowLooseCopy(const QString& nativePath) {
    m_button->setText(tr("Open the loose copy"));
    SetText(tr("The game reads the loose copy %1 instead").arg(nativePath));
    m_opensLooseCopy = true;
    show();
}

void CCounterpartBanner::ShowOriginal(const QString& archive, const QString& entry) {
    m_button->setText(tr("Compare with the original"));
    SetText(tr("Overrides %1 %2").arg(archive, entry));
    m_opensLooseCopy = false;
    show();
}

QString CCounterpartBanner::text() const { return m_text->FullText(); }

void CCounterpartBanner::SetText(const QString& text) {
    setToolTip(text);
    m_text->SetFullText(text);
}

}  // namespace velquor
