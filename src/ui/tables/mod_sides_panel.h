#pragma once
// CModSidesPanel: while installed mods' copies of a table document are
// compared, the strip beside the grids that shows the current cell's value in
// the original and in each mod's copy, side by side, the one the cell holds
// now marked; a click takes a value for the cell. It also says how many
// conflicts the file has and goes to the next one.

#include "core/gamedata/three_way_comparison.h"

#include <QFrame>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace velquor {

class CModSidesPanel : public QFrame {
    Q_OBJECT
public:
    explicit CModSidesPanel(QWidget* parent);

    // Lays the panel along the right of area; returns the rest of area beside it.
    QRect PlaceAtRight(const QRect& area);

    void SetSummary(const QString& text);
    // place: where the cell is ("Scout · Cost"); cell: none when no copy has
    // it (or no cell is current); now: the cell's text in the document.
    void ShowCell(const QString& place, const std::optional<ComparedCell>& cell, const std::vector<std::string>& names,
                  const std::u16string& now);

    QTableWidget* values() const { return m_values; }
    QLabel* summary() const { return m_summary; }
    QPushButton* nextConflictButton() const { return m_next; }
    // The button that takes a source's value: 0 the original, then each mod; null when there is none.
    QPushButton* TakeButton(std::size_t source) const;

signals:
    // The value of a source for the current cell: 0 the original, then each mod.
    void take(std::size_t source);
    void nextConflict();
    void closeRequested();

private:
    QLabel* m_summary = nullptr;
    QLabel* m_place = nullptr;
    QLabel* m_class = nullptr;
    QTableWidget* m_values = nullptr;
    QPushButton* m_next = nullptr;
};

}  // namespace velquor
