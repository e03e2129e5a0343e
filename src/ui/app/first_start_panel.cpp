/*
 * Builds the panel shown when no game installation was found: a heading, a selectable plain-text
 * explanation, a "Choose the game folder..." button, and one button per Wine prefix up to a limit.
 * Every button only emits chooseFolder, with an empty start or the prefix's drive_c folder, and
 * whoever connects opens the dialog. Describe may be called again: it rewrites the text and
 * replaces the prefix buttons. The panel starts hidden.
 */
#include "ui/app/first_start_panel.h"

#include "core/platform/install_folder.h"
#include "ui/app/game_folder.h"
#include "ui/platform/shown_path.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velquor {
namespace {

// More prefixes than this are named in the text, without a button each.
constexpr std::size_t kPrefixButtons = 5;

}  // namespace

CFirstStartPanel::CFirstStartPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("firstStart"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    auto* heading = new QLabel(tr("<b>No Master of Orion III installation was found.</b>"), this);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("firstStartText"));
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Plain text, so folder names holding "<" or "&" show as they are.
    m_text->setTextFormat(Qt::PlainText);
    layout->addWidget(m_text);
    auto* choose = new QPushButton(tr("Choose the game folder..."), this);
    choose->setObjectName(QStringLiteral("chooseGameFolder"));
    choose->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, [this] { emit chooseFolder({}); });
    layout->addWidget(choose, 0, Qt::AlignLeft);
    m_prefixButtons = new QVBoxLayout;
    m_prefixButtons->setSpacing(4);
    layout->addLayout(m_prefixButtons);
    layout->addStretch(1);
    hide();
}

void CFirstStartPanel::Describe(const InstallFolder& folder, const std::vector<std::string>& prefixes) {
    QString text;
#ifdef _WIN32
    // %1 is filled here with the registry key. %2 and %3 are left for the shared fill below.
    text = tr("Velquor looked for the game's folder in the registry (%1) and in the default folder %2, which %3.")
               .arg(QString::fromLatin1(kInstallKey.data(), qsizetype(kInstallKey.size())));
#else
    QStringList searched;
    for (const std::string& prefix : prefixes) searched << QStringLiteral("  ") + ShownPath(prefix);
    text = prefixes.empty() ? tr("Velquor looked for Wine prefixes in $WINEPREFIX, ~/.wine, and the places Lutris, "
                                 "Bottles and Steam keep them, and found none.")
                            : tr("Velquor looked in the registry of these Wine prefixes, and none of them names the "
                                 "game:\n%1")
                                  .arg(searched.join(QLatin1Char('\n')));
    // The prefix list has already been put into the first sentence, so this sentence's %1 and %2
    // are the two left for the shared fill below.
    text += QStringLiteral("\n\n") + tr("The default folder %1 %2.");
#endif
    // Fills the two placeholders left by either branch: the default folder, and what is wrong with
    // it.
    text = text.arg(ShownPath(folder.nativeFolder),
                    folder.folderExists ? tr("holds no GameDataSets folder") : tr("does not exist"));
    text += QStringLiteral("\n\n") + tr("Choose the folder the game is installed in (the one that holds "
                                        "GameDataSets), or start Velquor with it: velquor FOLDER");
    m_text->setText(text);

    // Removes the previous call's buttons, deleting each button and its layout item.
    while (QLayoutItem* item = m_prefixButtons->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (std::size_t i = 0; i < prefixes.size() && i < kPrefixButtons; ++i) {
        const QString driveC = ShownPath(prefixes[i]) + QStringLiteral("/drive_c");
        auto* button = new QPushButton(tr("Choose in %1...").arg(driveC), this);
        button->setAutoDefault(false);
        button->setToolTip(tr("Opens the folder dialog in this Wine prefix's drive C"));
        // The lambda captures the folder text, so each button opens its own prefix's drive C.
        connect(button, &QPushButton::clicked, this, [this, driveC] { emit chooseFolder(driveC); });
        m_prefixButtons->addWidget(button, 0, Qt::AlignLeft);
    }
}

QString CFirstStartPanel::text() const { return m_text->text(); }

}  // namespace velquor
