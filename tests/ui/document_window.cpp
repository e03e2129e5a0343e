/*
 * Opens the browser dialog on a scratch folder and drives it the way a user would, for the
 * document tests. The constructor shows the dialog and expands the tree's first top-level item,
 * and Select walks item texts downward from it. Select and TypeIntoCell both process pending
 * events before checking their result, because the dialog undoes a refused selection and the
 * delegate commits an edit through queued calls. Each returns whether the change actually took
 * hold. ReadFile reads a file back whole.
 */
#include "document_window.h"

#include "gui_test_support.h"
#include "ui/browser/data_tree_model.h"
#include "ui/tables/grid_ctrl.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

namespace velquor::test {

Window::Window(const QString& scratch) : dialog((scratch.isEmpty() ? ownScratch.path() : scratch).toStdString()) {
    dialog.show();
    // top is the root's first child; every Select path starts below it.
    top = dialog.treeModel()->Root()->children.front().get();
    dialog.tree()->expand(dialog.treeModel()->IndexFromNode(top));
}

bool Window::Select(const std::vector<std::string>& texts) {
    TreeNode* node = top;
    for (const std::string& text : texts) {
        dialog.tree()->expand(dialog.treeModel()->IndexFromNode(node));
        node = ChildNamed(node, text);
        if (!node) return false;
    }
    // An empty path selects top itself.
    dialog.tree()->setCurrentIndex(dialog.treeModel()->IndexFromNode(node));
    QCoreApplication::processEvents();  // a refused change is undone through a queued call
    // False when the dialog refused the change, such as Cancel on unsaved edits, because the
    // current index went back to the item shown before.
    return dialog.tree()->currentIndex() == dialog.treeModel()->IndexFromNode(node);
}

QStringList Window::SelectorItems() const {
    QStringList items;
    for (int i = 0; i < dialog.tableCombo()->count(); ++i) items << dialog.tableCombo()->itemText(i);
    return items;
}

void Window::ChooseTable(const QString& name) {
    // findText gives -1 for an unknown name, which leaves no item current.
    dialog.tableCombo()->setCurrentIndex(dialog.tableCombo()->findText(name));
}

bool TypeIntoCell(CGridCtrl* grid, int row, int column, const QString& text) {
    // The grid counts heading cells in its numbering; the model does not. Example: cell (2,1) goes
    // to model column 0, and its row goes through ModelRow.
    const QModelIndex index = grid->model()->index(grid->tableModel()->ModelRow(std::size_t(row)), column - 1);
    grid->setCurrentIndex(index);
    grid->edit(index);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(index));
    if (!editor) return false;
    // Selecting all first makes the typed text replace the cell rather than add to it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate commits the edit through a queued call
    // Success means the grid reads the text back, not just that keys were sent.
    return grid->CellText(std::size_t(row), std::size_t(column)) == text;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    // An unreadable file and an empty file both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace velquor::test
