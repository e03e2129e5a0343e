#pragma once
// CTableCsvActions: the window's actions that take the shown table document
// to CSV or TSV files and back: export the shown table, export every table
// into a folder, and import a file into the shown table as one change.

#include "core/tables/csv_format.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

class QWidget;

namespace velquor {

class CTableEditor;

class CTableCsvActions : public QObject {
    Q_OBJECT
public:
    // status: shows a short note in the window's status area.
    CTableCsvActions(CTableEditor* editor, QWidget* window, std::function<void(const QString&)> status);

    // "Export Table...", "Export All Tables..." and "Import into Table...":
    // the file or folder asked for, then the work done.
    void OnExportTable();
    void OnExportAllTables();
    void OnImportTable();

    // The entries' work once their dialogs are answered. Each says what went
    // wrong in a box and returns false when nothing was written or changed.
    // The separator follows the file name: a tab for ".tsv" and ".tab".
    bool ExportTable(const QString& path);
    // Files named after the tables; existing ones are replaced only when the user agrees.
    bool ExportAllTables(const QString& folder, CsvSeparator separator);
    bool ImportTable(const QString& path);

    // The table shown, in file order; nothing when no table of the document is.
    std::optional<std::size_t> ShownTable() const;

private:
    CTableEditor* m_editor;
    QWidget* m_window;
    std::function<void(const QString&)> m_status;
    QString m_lastFolder;  // where the last file was chosen
};

}  // namespace velquor
