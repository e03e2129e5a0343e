/*
 * Keeps a table combo box and its "Table:" label, both created hidden as children of the given
 * window, listing a document's tables and, during a comparison, the tables only the original has.
 * Each item stores a table index under one role and an only-in-original flag under another, since
 * the same index can name a table in either document. Fill rebuilds the list in SelectorOrder's
 * order, keeping the previous choice when it is still listed, with signals blocked so that
 * rebuilding emits nothing. Mark colours each item by its state, and Choose picks a document table
 * by index.
 */
#include "ui/tables/table_selector.h"

#include "core/tables/document_comparison.h"
#include "core/tables/selector_order.h"
#include "core/tables/table_document.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QSignalBlocker>

#include <algorithm>
#include <string>
#include <vector>

namespace velquor {
namespace {

// The selector's own width (136 dialog units); the label's (21 x 8),
// widened when the font needs more room for its text.
constexpr int kComboWidth = 204;
constexpr int kLabelWidth = 32;
constexpr int kLabelHeight = 13;

// Qt::UserRole is also where addItem puts its user data, so addItem stores the table index under
// this role directly.
constexpr int kTableRole = Qt::UserRole;
constexpr int kOriginalRole = Qt::UserRole + 1;

// A solid square swatch in the given colour.
QIcon MarkIcon(const QColor& colour) {
    QPixmap pixmap(10, 10);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

}  // namespace

// Owned by the window as its parent, so it is destroyed with it. Every change of the current item
// is forwarded as chosen.
CTableSelector::CTableSelector(QWidget* window) : QObject(window) {
    m_combo = new QComboBox(window);
    m_combo->setObjectName(QStringLiteral("tableCombo"));
    m_combo->setEditable(false);
    m_combo->resize(kComboWidth, m_combo->sizeHint().height());
    m_combo->hide();

    m_label = new QLabel(QStringLiteral("Table:"), window);
    m_label->setObjectName(QStringLiteral("tableLabel"));
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // At least 32 by 13, or larger when the font needs more room for the text.
    m_label->resize(std::max(kLabelWidth, m_label->sizeHint().width()),
                    std::max(kLabelHeight, m_label->sizeHint().height()));
    m_label->hide();

    connect(m_combo, &QComboBox::currentIndexChanged, this, &CTableSelector::chosen);
}

void CTableSelector::Place(QPoint selector, int labelRight, int labelTop) {
    m_combo->move(selector);
    // The label's right edge lands at labelRight whatever width it was widened to.
    m_label->move(labelRight - m_label->width(), labelTop);
}

void CTableSelector::SetVisible(bool shown) {
    m_label->setVisible(shown);
    m_combo->setVisible(shown);
}

void CTableSelector::Clear() {
    // Blocked, so emptying the list does not emit chosen.
    const QSignalBlocker quiet(m_combo);
    m_combo->clear();
}

void CTableSelector::Fill(const CTableDocument* document, const CDocumentComparison* comparison) {
    // Taken before clearing, so that the same entry can be chosen again afterwards.
    const std::optional<Entry> current = Current();
    const QSignalBlocker quiet(m_combo);
    m_combo->clear();
    std::vector<std::u16string> names;
    std::vector<Entry> entries;
    // Without a document only the original's tables are listed, and they are listed only when
    // there is a comparison.
    for (std::size_t table = 0; document && table < document->TableCount(); ++table) {
        names.push_back(document->Name(table));
        entries.push_back({table, false});
    }
    if (comparison) {
        for (std::size_t table : comparison->TablesOnlyInOriginal()) {
            names.push_back(comparison->Original().Name(table));
            entries.push_back({table, true});
        }
    }
    // Falls back to the first item in display order, which need not be table 0, or to none when
    // nothing is listed.
    int chosen = names.empty() ? -1 : 0;
    // SelectorOrder gives positions in names, and entries shares those positions.
    for (std::size_t i : SelectorOrder(names)) {
        m_combo->addItem(QString::fromStdU16String(names[i]), QVariant::fromValue<qulonglong>(entries[i].table));
        const int item = m_combo->count() - 1;
        m_combo->setItemData(item, entries[i].onlyInOriginal, kOriginalRole);
        // Both the index and the flag must match, so a document table is never taken for the
        // original's table with the same index.
        if (current && current->table == entries[i].table && current->onlyInOriginal == entries[i].onlyInOriginal)
            chosen = item;
    }
    m_combo->setCurrentIndex(chosen);
    Mark(comparison);
}

void CTableSelector::Mark(const CDocumentComparison* comparison) {
    for (int item = 0; item < m_combo->count(); ++item) {
        const std::size_t table = std::size_t(m_combo->itemData(item, kTableRole).toULongLong());
        QIcon icon;
        QString tip;
        // Checked in order: only in the original (red), then missing from the original (green),
        // then differing (amber). Anything else gets an empty icon and tip, so marking again
        // without a comparison clears the old marks.
        if (m_combo->itemData(item, kOriginalRole).toBool()) {
            icon = MarkIcon(QColor(200, 40, 40));
            tip = tr("Only in the original");
        } else if (comparison && !comparison->InOriginal(table)) {
            icon = MarkIcon(QColor(40, 160, 40));
            tip = tr("Not in the original");
        } else if (comparison && comparison->Differs(table)) {
            icon = MarkIcon(QColor(230, 170, 0));
            tip = tr("Differs from the original");
        }
        m_combo->setItemIcon(item, icon);
        m_combo->setItemData(item, tip.isEmpty() ? QVariant() : QVariant(tip), Qt::ToolTipRole);
    }
}

std::optional<CTableSelector::Entry> CTableSelector::Current() const {
    const int item = m_combo->currentIndex();
    // An empty combo reports no entry.
    if (item < 0) return std::nullopt;
    return Entry{std::size_t(m_combo->itemData(item, kTableRole).toULongLong()),
                 m_combo->itemData(item, kOriginalRole).toBool()};
}

// Looks only at document tables, taking the first item with this index. Signals are not blocked
// here, so a change of item emits chosen. The result is false when the table is not listed.
bool CTableSelector::Choose(std::size_t table) {
    for (int item = 0; item < m_combo->count(); ++item) {
        if (m_combo->itemData(item, kOriginalRole).toBool() ||
            m_combo->itemData(item, kTableRole).toULongLong() != table)
            continue;
        m_combo->setCurrentIndex(item);
        return true;
    }
    return false;
}

}  // namespace velquor
