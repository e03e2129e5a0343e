#pragma once
// CFindBar: the strip below a document that Find opens: the text to find with
// its previous and next buttons and "Match case", for tables the row filter
// and, while the document is compared with its original, "Changes only", and
// a line for what the editor has to say (no hit, the comparison's summary).

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;

namespace velquor {

class CFindBar : public QWidget {
    Q_OBJECT
public:
    explicit CFindBar(QWidget* parent);

    void SetFilterShown(bool shown);
    void SetChangesOnlyShown(bool shown);
    // "All tables", and the line with the replace field and its buttons.
    void SetAllTablesShown(bool shown);
    void SetReplaceShown(bool shown);

    QString FindText() const;
    bool MatchCase() const;
    QString FilterText() const;
    bool ChangesOnly() const;
    bool AllTables() const;
    QString ReplaceText() const;
    void SetFilterText(const QString& text);
    void SetChangesOnly(bool on);

    // Lays the bar along the bottom of area; returns the rest of area above it.
    QRect PlaceAtBottom(const QRect& area);
    // Shows the bar with the find field focused and its text selected.
    void FocusFind();
    // The same for the row filter's field, and for the replace field (the
    // find field while that is empty).
    void FocusFilter();
    void FocusReplace();
    void SetStatus(const QString& text);
    QString Status() const;

    QLineEdit* findField() const { return m_findField; }
    QLineEdit* filterField() const { return m_filterField; }
    QCheckBox* changesOnlyBox() const { return m_changesOnly; }
    QCheckBox* allTablesBox() const { return m_allTables; }
    QLineEdit* replaceField() const { return m_replaceField; }

signals:
    void findNext();
    void findPrevious();
    // Replace the hit found and go to the next; replace every hit.
    void replace();
    void replaceAll();
    // The filter's text settled (shortly after the last key) or "Changes only" changed.
    void filterChanged();
    // The bar was closed (Escape or its close button).
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Close();

    QLineEdit* m_findField;
    QToolButton* m_previous;
    QToolButton* m_next;
    QCheckBox* m_matchCase;
    QCheckBox* m_allTables;
    QWidget* m_replaceLine;
    QLineEdit* m_replaceField;
    QLineEdit* m_filterField;
    QCheckBox* m_changesOnly;
    QLabel* m_status;
    QToolButton* m_close;
    QTimer* m_filterTimer;
    bool m_filterShown = true;
    bool m_changesOnlyShown = false;
    bool m_allTablesShown = false;
};

}  // namespace velquor
