#pragma once
// CTableSelector: the "Table:" label and the list of tables beside it that
// choose the table the table editor shows: the document's tables and, while
// the document is compared with its original, the tables only the original
// has, sorted by name without regard to case, each marked as the comparison
// finds it. Both widgets are children of the window, placed by the editor.

#include <QObject>
#include <QPoint>

#include <cstddef>
#include <optional>

class QComboBox;
class QLabel;
class QWidget;

namespace velquor {

class CDocumentComparison;
class CTableDocument;

class CTableSelector : public QObject {
    Q_OBJECT
public:
    struct Entry {
        std::size_t table;    // in file order
        bool onlyInOriginal;  // table indexes the original's tables
    };

    explicit CTableSelector(QWidget* window);

    // The selector's top left, and the label's right edge and top.
    void Place(QPoint selector, int labelRight, int labelTop);
    void SetVisible(bool shown);

    // Lists the document's tables (none without a document) and those only
    // the comparison's original has, and marks them. The entry chosen stays
    // chosen where it is still listed, else the first is; chosen is not emitted.
    void Fill(const CTableDocument* document, const CDocumentComparison* comparison);
    // Lists nothing, without a word.
    void Clear();
    // Marks each entry as the comparison finds it; none: no marks.
    void Mark(const CDocumentComparison* comparison);

    std::optional<Entry> Current() const;
    // Chooses a table of the document (emitting chosen); false when it is not listed.
    bool Choose(std::size_t table);

    QComboBox* combo() const { return m_combo; }
    QLabel* label() const { return m_label; }

signals:
    // Another entry was chosen, by the user or by Choose.
    void chosen();

private:
    QComboBox* m_combo;
    QLabel* m_label;
};

}  // namespace velquor
