/*
 * Turns the shown table of the editor's document into CSV or TSV files and reads such a file back
 * into it. The On slots ask for a file or folder, remember its folder in m_lastFolder for the next
 * dialog, then call ExportTable, ExportAllTables or ImportTable. Those do the work through the
 * core CSV functions, report failures in a message box, and report success through the status
 * callback. Each public entry first checks ShownTable(), so nothing happens while the editor shows
 * no table of the document, for example while it is hidden or shows a table that only the original
 * has.
 */
#include "ui/tables/table_csv_actions.h"

#include "core/platform/file_reading.h"
#include "core/platform/safe_save.h"
#include "core/tables/csv_file_names.h"
#include "core/tables/table_csv.h"
#include "core/tables/table_document.h"
#include "core/text/text_codec.h"
#include "ui/editing/message_boxes.h"
#include "ui/platform/counted_text.h"
#include "ui/tables/table_editor.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>

#include <vector>

namespace velquor {
namespace {

constexpr std::size_t kReportedLines = 20;  // lines of a report shown before "and N more"

// Converts a dialog's QString path with QFile::encodeName, the encoding Qt uses for file names on
// this platform, so the std::string file functions open the same file the dialog chose.
std::string NativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Names are collected in table order, indexed like the document's tables. OnExportTable and
// ExportAllTables rely on this, since they look up the name for table n at index n of what
// ExportFileNames returns.
std::vector<std::u16string> TableNames(const CTableDocument& document) {
    std::vector<std::u16string> names;
    for (std::size_t table = 0; table < document.TableCount(); ++table) names.push_back(document.Name(table));
    return names;
}

// The lines, at most kReportedLines of them, then how many more there are.
QString ReportLines(const QStringList& lines, std::size_t total) {
    // total, not lines.size(), decides the tail. With 45 entries the first 20 are joined by
    // newlines and "... and 25 more" follows. The import passes refusalCount here, which can
    // exceed the refusals listed.
    QString text = lines.mid(0, int(kReportedLines)).join(QLatin1Char('\n'));
    if (total > kReportedLines) text += QStringLiteral("\n... and %1 more").arg(total - kReportedLines);
    return text;
}

}  // namespace

// The window is the QObject parent, so these actions are destroyed with it. The first dialog opens
// in the home folder.
CTableCsvActions::CTableCsvActions(CTableEditor* editor, QWidget* window, std::function<void(const QString&)> status)
    : QObject(window), m_editor(editor), m_window(window), m_status(std::move(status)), m_lastFolder(QDir::homePath()) {
}

std::optional<std::size_t> CTableCsvActions::ShownTable() const { return m_editor->ShownTable(); }

bool CTableCsvActions::ExportTable(const QString& path) {
    const std::optional<std::size_t> table = ShownTable();
    // Nothing is exported for a hidden editor or for a table that only the original has.
    if (!table) return false;
    const CTableDocument& document = *m_editor->grids().Document();
    std::string error;
    // The separator comes from the path's extension, not from the dialog's filter; OnExportTable
    // settles the extension before calling this.
    if (!SaveFileReplacing(NativePath(path), ExportTableCsv(document, *table, SeparatorForFileName(path.toStdString())),
                           error)) {
        ShowMessageBox(m_window, tr("Could not export to %1:\n%2").arg(path, QString::fromStdString(error)),
                       MessageKind::Error);
        return false;
    }
    m_status(tr("Exported %1").arg(QFileInfo(path).fileName()));
    return true;
}

bool CTableCsvActions::ExportAllTables(const QString& folder, CsvSeparator separator) {
    // The check only makes sure a document table is shown; every table is written, not only the
    // shown one.
    if (!ShownTable()) return false;
    const CTableDocument& document = *m_editor->grids().Document();
    // One file name per table, with the extension matching the chosen separator.
    const std::vector<std::string> names =
        ExportFileNames(TableNames(document), separator == CsvSeparator::Tab ? ".tsv" : ".csv");
    // Existing files are collected before anything is written, so the user is asked once for the
    // whole set. Declining writes nothing and returns false.
    QStringList existing;
    for (const std::string& name : names)
        if (QFileInfo::exists(QDir(folder).filePath(QString::fromStdString(name))))
            existing << QString::fromStdString(name);
    if (!existing.isEmpty() &&
        AskOverwrite(m_window, tr("These files in %1 will be replaced:\n%2")
                                   .arg(folder, ReportLines(existing, std::size_t(existing.size())))) !=
            OverwriteChoice::Overwrite)
        return false;
    // Tables are written in order and the first failure ends the loop. The files before it stay
    // written and the later ones are not written.
    for (std::size_t table = 0; table < names.size(); ++table) {
        const QString path = QDir(folder).filePath(QString::fromStdString(names[table]));
        std::string error;
        if (!SaveFileReplacing(NativePath(path), ExportTableCsv(document, table, separator), error)) {
            ShowMessageBox(m_window, tr("Could not export to %1:\n%2").arg(path, QString::fromStdString(error)),
                           MessageKind::Error);
            return false;
        }
    }
    m_status((names.size() == 1 ? tr("Exported 1 table to %2") : tr("Exported %1 tables to %2"))
                 .arg(names.size())
                 .arg(folder));
    return true;
}

bool CTableCsvActions::ImportTable(const QString& path) {
    const std::optional<std::size_t> table = ShownTable();
    if (!table) return false;
    const CTableDocument& document = *m_editor->grids().Document();
    const QString file = QFileInfo(path).fileName();
    std::string bytes, error;
    CsvImport imported;
    // Reading is capped at kMaxTextFileBytes. A read failure and a parse failure both leave the
    // table untouched and share one message.
    if (!ReadWholeFile(NativePath(path), bytes, error, kMaxTextFileBytes) ||
        !ImportTableCsv(document, *table, bytes, SeparatorForFileName(path.toStdString()), imported, error)) {
        ShowMessageBox(m_window, tr("Could not import %1:\n%2").arg(file, QString::fromStdString(error)),
                       MessageKind::Error);
        return false;
    }
    const QString tableName = QString::fromStdU16String(document.Name(*table));
    // Refusals make the import all or nothing: if the table cannot hold even one value, none of
    // the changes is applied, even those that would fit.
    if (imported.refusalCount > 0) {
        QStringList lines;
        for (const std::string& refusal : imported.refusals) lines << QString::fromStdString(refusal);
        ShowMessageBox(m_window,
                       tr("Nothing was imported from %1: the table %2 cannot hold these values.\n%3")
                           .arg(file, tableName, ReportLines(lines, imported.refusalCount)),
                       MessageKind::Error);
        return false;
    }
    // All changes go to SetCells in one call, which is one ApplyStep and so one undo step for the
    // whole import. SetCells also turns each text into its typed form first.
    m_editor->SetCells(*table, imported.changes);
    const QString changed = CountedText(imported.changes.size(), "cell changed", "cells changed");
    m_status(tr("Imported %1: %2").arg(file, changed));
    // Mismatched headings do not stop the import. The matched cells are already applied by this
    // point, and the box only lists what was left out.
    if (!imported.notes.empty()) {
        QStringList lines;
        for (const ImportNote& note : imported.notes) {
            const QString heading = QString::fromStdU16String(note.heading);
            switch (note.kind) {
            case ImportMismatch::Column: lines << tr("column \"%1\" is not in the table").arg(heading); break;
            case ImportMismatch::Row: lines << tr("row \"%1\" is not in the table").arg(heading); break;
            case ImportMismatch::Extra:
                lines << tr("row \"%1\" has values past the last column heading").arg(heading);
                break;
            }
        }
        ShowMessageBox(m_window,
                       tr("Imported %1 into the table %2: %3. What did not match was left out:\n%4")
                           .arg(file, tableName, changed, ReportLines(lines, std::size_t(lines.size()))),
                       MessageKind::Information);
    }
    return true;
}

void CTableCsvActions::OnExportTable() {
    const std::optional<std::size_t> table = ShownTable();
    if (!table) return;
    const CTableDocument& document = *m_editor->grids().Document();
    // The suggested name is the shown table's ".csv" export name, placed in the last folder used.
    const QString name = QString::fromStdString(ExportFileNames(TableNames(document), ".csv")[*table]);
    QString filter = tr("CSV files (*.csv)");
    const QString path = QFileDialog::getSaveFileName(m_window, tr("Export Table"), QDir(m_lastFolder).filePath(name),
                                                      tr("CSV files (*.csv);;Tab-separated files (*.tsv)"), &filter);
    if (path.isEmpty()) return;
    m_lastFolder = QFileInfo(path).absolutePath();
    // A name without an extension gets the chosen filter's; so does a ".csv" name with the TSV filter.
    const QFileInfo info(path);
    // The selected filter's text decides the format. For example, "Units" with the CSV filter
    // becomes "Units.csv", and "Units.csv" with the TSV filter becomes "Units.tsv". A ".tab" name
    // with the TSV filter keeps its name, because SeparatorForFileName already gives a tab for it.
    const bool tabs = filter.contains(QStringLiteral("*.tsv"));
    QString chosen = path;
    if (info.suffix().isEmpty()) chosen += tabs ? QStringLiteral(".tsv") : QStringLiteral(".csv");
    else if (tabs && SeparatorForFileName(path.toStdString()) != CsvSeparator::Tab)
        chosen = info.dir().filePath(info.completeBaseName() + QStringLiteral(".tsv"));
    ExportTable(chosen);
}

void CTableCsvActions::OnExportAllTables() {
    if (!ShownTable()) return;
    const QStringList formats = {tr("CSV (comma-separated)"), tr("TSV (tab-separated)")};
    bool chosen = false;
    const QString format =
        QInputDialog::getItem(m_window, tr("Export All Tables"), tr("Format:"), formats, 0, false, &chosen);
    // Cancelling the format choice ends here, before the folder is asked for.
    if (!chosen) return;
    const QString folder = QFileDialog::getExistingDirectory(m_window, tr("Export All Tables"), m_lastFolder);
    if (folder.isEmpty()) return;
    m_lastFolder = folder;
    // The choice is compared with the second list entry's text, so only picking the TSV entry
    // gives a tab separator.
    ExportAllTables(folder, format == formats[1] ? CsvSeparator::Tab : CsvSeparator::Comma);
}

void CTableCsvActions::OnImportTable() {
    if (!ShownTable()) return;
    // ".tab" is offered because SeparatorForFileName reads a tab for it as well as for ".tsv".
    const QString path = QFileDialog::getOpenFileName(m_window, tr("Import into Table"), m_lastFolder,
                                                      tr("CSV and TSV files (*.csv *.tsv *.tab);;All files (*)"));
    if (path.isEmpty()) return;
    m_lastFolder = QFileInfo(path).absolutePath();
    ImportTable(path);
}

}  // namespace velquor
