#include "ui/app/about_box.h"

#include "ui/app/app_icons.h"

#include <QLabel>
#include <QPushButton>

namespace velquor {

CAboutBox::CAboutBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kAboutCaption);
    setModal(true);
    // 235 x 55 dialog units; controls placed as the About template has them.
    setFixedSize(353, 89);

    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    icon->setGeometry(17, 28, 32, 32);

    auto* version = new QLabel(this);
    version->setTextFormat(Qt::PlainText);  // shown as it stands, no mnemonic processing
    version->setText(kVersionText);
    version->setGeometry(60, 16, 200, 16);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setDefault(true);
    ok->setGeometry(267, 11, 75, 23);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace velquor
