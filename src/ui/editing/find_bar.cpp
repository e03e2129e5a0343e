/*
 * Builds the find strip and turns its controls' activity into the bar's signals. The top line
 * holds the find field, previous and next, "Match case", "All tables", the row filter and "Changes
 * only", then the close button; replacing has a line of its own, and a status label sits at the
 * bottom. Typing in the filter restarts a single-shot timer, so filterChanged comes once the
 * typing pauses, while Enter applies it at once. An event filter on the three fields handles
 * Shift+Enter and Escape. The optional controls start hidden, and while one is hidden its getter
 * reports empty or false even if it holds a value; the Focus methods show the bar.
 */
#include "ui/editing/find_bar.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace velquor {
namespace {

// Filtering a long table takes a moment: it waits until the typing pauses.
constexpr int kFilterDelayMs = 250;
// The space PlaceAtBottom leaves between the bar and the rest of the area above it.
constexpr int kGapAbove = 4;
constexpr int kFieldWidth = 100;

// A flat, auto-raised tool button with text and tooltip, owned by the parent given.
QToolButton* MakeButton(const QString& text, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

CFindBar::CFindBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("findBar"));
    // The controls on one line, what the editor says on the line below.
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(0, 2, 0, 0);
    lines->setSpacing(2);
    auto* layout = new QHBoxLayout;
    layout->setSpacing(4);
    lines->addLayout(layout);

    m_findField = new QLineEdit(this);
    m_findField->setObjectName(QStringLiteral("findField"));
    m_findField->setPlaceholderText(tr("Find"));
    m_findField->setMinimumWidth(kFieldWidth);
    m_findField->setClearButtonEnabled(true);
    // The bar filters this field's keys so that Shift+Enter and Escape reach eventFilter before
    // the line edit handles them.
    m_findField->installEventFilter(this);
    // The find and filter fields both have stretch 3, so they share the extra width evenly against
    // the stretch of 1 before the close button.
    layout->addWidget(m_findField, 3);
    m_previous = MakeButton(QStringLiteral("\u25B2"), tr("Previous (Shift+F3)"), this);
    m_next = MakeButton(QStringLiteral("\u25BC"), tr("Next (F3)"), this);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    m_matchCase = new QCheckBox(tr("Match case"), this);
    layout->addWidget(m_matchCase);
    m_allTables = new QCheckBox(tr("All tables"), this);
    m_allTables->setObjectName(QStringLiteral("allTables"));
    m_allTables->setToolTip(tr("Find and replace in every table of the document, not only the one shown"));
    layout->addWidget(m_allTables);

    layout->addSpacing(8);
    m_filterField = new QLineEdit(this);
    m_filterField->setObjectName(QStringLiteral("filterField"));
    m_filterField->setPlaceholderText(tr("Show rows with"));
    m_filterField->setMinimumWidth(kFieldWidth);
    m_filterField->setClearButtonEnabled(true);
    m_filterField->setToolTip(tr("Shows only the rows with a cell that holds this text"));
    m_filterField->installEventFilter(this);
    layout->addWidget(m_filterField, 3);
    m_changesOnly = new QCheckBox(tr("Changes only"), this);
    m_changesOnly->setToolTip(tr("Shows only the rows that differ from the original"));
    layout->addWidget(m_changesOnly);

    layout->addStretch(1);
    m_close = MakeButton(QStringLiteral("\u2715"), tr("Close (Escape)"), this);
    layout->addWidget(m_close);

    // Replacing: a line of its own, below the find field.
    m_replaceLine = new QWidget(this);
    auto* replaceLayout = new QHBoxLayout(m_replaceLine);
    replaceLayout->setContentsMargins(0, 0, 0, 0);
    replaceLayout->setSpacing(4);
    m_replaceField = new QLineEdit(m_replaceLine);
    m_replaceField->setObjectName(QStringLiteral("replaceField"));
    m_replaceField->setPlaceholderText(tr("Replace with"));
    m_replaceField->setMinimumWidth(kFieldWidth);
    m_replaceField->setClearButtonEnabled(true);
    m_replaceField->installEventFilter(this);
    replaceLayout->addWidget(m_replaceField, 3);
    auto* replaceButton =
        MakeButton(tr("Replace"), tr("Replace the hit found, then find the next (Enter)"), m_replaceLine);
    replaceButton->setObjectName(QStringLiteral("replaceButton"));
    auto* replaceAllButton = MakeButton(tr("Replace all"), tr("Replace every hit, as one step to undo"), m_replaceLine);
    replaceAllButton->setObjectName(QStringLiteral("replaceAllButton"));
    replaceLayout->addWidget(replaceButton);
    replaceLayout->addWidget(replaceAllButton);
    replaceLayout->addStretch(4);
    lines->addWidget(m_replaceLine);
    connect(replaceButton, &QToolButton::clicked, this, &CFindBar::replace);
    connect(replaceAllButton, &QToolButton::clicked, this, &CFindBar::replaceAll);
    connect(m_replaceField, &QLineEdit::returnPressed, this, &CFindBar::replace);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("findStatus"));
    // An Ignored horizontal policy keeps a long status from widening the bar; SetStatus also puts
    // the full text in the tooltip for what is cut off.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lines->addWidget(m_status);

    m_filterTimer = new QTimer(this);
    m_filterTimer->setSingleShot(true);
    m_filterTimer->setInterval(kFilterDelayMs);

    connect(m_findField, &QLineEdit::returnPressed, this, &CFindBar::findNext);
    connect(m_next, &QToolButton::clicked, this, &CFindBar::findNext);
    connect(m_previous, &QToolButton::clicked, this, &CFindBar::findPrevious);
    // Each change restarts the timer, so the filter applies 250 ms after the last key; qOverload<>
    // picks the start without arguments so the set interval is kept.
    connect(m_filterField, &QLineEdit::textChanged, m_filterTimer, qOverload<>(&QTimer::start));
    connect(m_filterField, &QLineEdit::returnPressed, this, [this] {
        // Stopping the pending timer keeps the filter from being applied a second time once the
        // delay runs out.
        m_filterTimer->stop();
        emit filterChanged();
    });
    connect(m_filterTimer, &QTimer::timeout, this, &CFindBar::filterChanged);
    connect(m_changesOnly, &QCheckBox::toggled, this, &CFindBar::filterChanged);
    connect(m_matchCase, &QCheckBox::toggled, this, [this] {
        // Match case only matters to the filter when it holds text, so an empty filter is not
        // applied again.
        if (!m_filterField->text().isEmpty()) emit filterChanged();
    });
    connect(m_close, &QToolButton::clicked, this, &CFindBar::Close);

    // At first the bar is hidden, with "Changes only", "All tables" and the replace line hidden
    // too; the filter field starts shown.
    SetChangesOnlyShown(false);
    SetAllTablesShown(false);
    SetReplaceShown(false);
    hide();
}

void CFindBar::SetFilterShown(bool shown) {
    m_filterShown = shown;
    m_filterField->setVisible(shown);
}

void CFindBar::SetChangesOnlyShown(bool shown) {
    m_changesOnlyShown = shown;
    m_changesOnly->setVisible(shown);
}

void CFindBar::SetAllTablesShown(bool shown) {
    m_allTablesShown = shown;
    m_allTables->setVisible(shown);
}

void CFindBar::SetReplaceShown(bool shown) { m_replaceLine->setVisible(shown); }

// A checked box counts only while it is shown.
bool CFindBar::AllTables() const { return m_allTablesShown && m_allTables->isChecked(); }

QString CFindBar::ReplaceText() const { return m_replaceField->text(); }

QString CFindBar::FindText() const { return m_findField->text(); }

bool CFindBar::MatchCase() const { return m_matchCase->isChecked(); }

// While the filter field is hidden, its text is ignored and no filter applies.
QString CFindBar::FilterText() const { return m_filterShown ? m_filterField->text() : QString(); }

bool CFindBar::ChangesOnly() const { return m_changesOnlyShown && m_changesOnly->isChecked(); }

void CFindBar::SetFilterText(const QString& text) {
    m_filterField->setText(text);
    // setText fires textChanged, which starts the timer; stopping it here keeps a text set in code
    // from emitting filterChanged later.
    m_filterTimer->stop();
}

void CFindBar::SetChangesOnly(bool on) {
    // Blocked so that setting the box in code does not fire toggled and with it filterChanged.
    const QSignalBlocker blocker(m_changesOnly);
    m_changesOnly->setChecked(on);
}

QRect CFindBar::PlaceAtBottom(const QRect& area) {
    const int height = sizeHint().height();
    // With an area at top 0 and height 600 and a hint height of 60, the bar goes at y 540; the
    // rest is 600 - 60 - 4 = 536 high. An area shorter than the bar puts the bar at its top and
    // leaves a rest of height 0.
    setGeometry(area.left(), area.top() + std::max(0, area.height() - height), area.width(), height);
    QRect rest = area;
    rest.setHeight(std::max(0, area.height() - height - kGapAbove));
    return rest;
}

void CFindBar::FocusFind() {
    show();
    m_findField->setFocus(Qt::ShortcutFocusReason);
    m_findField->selectAll();
}

void CFindBar::FocusReplace() {
    // Nothing to replace yet: what to find comes first.
    if (m_findField->text().isEmpty()) return FocusFind();
    show();
    m_replaceField->setFocus(Qt::ShortcutFocusReason);
    m_replaceField->selectAll();
}

void CFindBar::FocusFilter() {
    show();
    m_filterField->setFocus(Qt::ShortcutFocusReason);
    m_filterField->selectAll();
}

void CFindBar::SetStatus(const QString& text) {
    m_status->setText(text);
    m_status->setToolTip(text);
}

QString CFindBar::Status() const { return m_status->text(); }

void CFindBar::Close() {
    // Hidden before closed is emitted, so receivers already see the bar hidden.
    hide();
    emit closed();
}

// Shift+Enter in the find field goes back; Escape in either field closes the bar.
bool CFindBar::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses are handled; every other event goes on to the base filter.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_findField && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & Qt::ShiftModifier)) {
            emit findPrevious();
            // Consuming the key stops the line edit from also emitting returnPressed, which would
            // find the next hit as well.
            return true;
        }
        // Escape in any of the three watched fields closes the bar.
        if (key->key() == Qt::Key_Escape) {
            Close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Escape anywhere in the bar closes the bar, not the window.
void CFindBar::keyPressEvent(QKeyEvent* event) {
    // Reached by keys that a child did not consume, so Escape on a checkbox or button also closes
    // the bar.
    if (event->key() == Qt::Key_Escape) {
        Close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace velquor
