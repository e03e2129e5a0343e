#pragma once
// CTableEditor: a table document as one editable grid per table, with the
// table selector and its label "Table:". Its widgets are children of the
// window it is made for, placed where the window's layout puts them; the
// grids live until the next table document is opened.

#include "editing/document_editor.h"
#include "tables/table_grid_map.h"

#include <QObject>
#include <QPoint>
#include <QRect>

#include <cstddef>
#include <string>

class QComboBox;
class QLabel;
class QWidget;

namespace velquor {

class CTableEditor : public QObject, public CDocumentEditor {
    Q_OBJECT
public:
    CTableEditor(QWidget* window, DocumentSaving saving);
    ~CTableEditor() override;

    bool Open(DocumentFile file) override;
    void Show() override;
    void Hide() override;
    bool HasUnsavedEdits() override;
    void DiscardEdits() override;
    bool Save() override;

    // Where the grids lie, the selector's top left and the label's right
    // edge and top.
    void Place(const QRect& grids, QPoint selector, int labelRight, int labelTop);

    // text: the table document's file as read. Each table gets its grid
    // (control id 2000 onwards, in file order) when it is first shown.
    void LoadTables(const std::string& text);
    // Makes the table's grid when it has none and shows the table in it.
    void FillGrid(std::size_t table);
    // Shows the chosen table's grid as the user left it.
    void OnSelChangeTableCombo();
    // Writes the document with every edited table in its place, as the save
    // target of treePath; false (with a box saying why) when nothing was written.
    bool SaveTables(const std::string& treePath);

    QComboBox* tableCombo() const { return m_tableCombo; }
    QLabel* tableLabel() const { return m_tableLabel; }
    const TableGridMap& grids() const { return m_grids; }
    CGridCtrl* shownGrid() const { return m_shownGrid; }
    const DocumentFile& file() const { return m_file; }

private:
    QWidget* m_window;
    DocumentSaving m_saving;
    QLabel* m_tableLabel = nullptr;
    QComboBox* m_tableCombo = nullptr;
    TableGridMap m_grids;
    CGridCtrl* m_shownGrid = nullptr;
    QRect m_gridRect;
    DocumentFile m_file;
};

}  // namespace velquor
