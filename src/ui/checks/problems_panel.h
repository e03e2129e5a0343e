#pragma once
// CProblemsPanel: the Problems panel below the document. It checks the whole
// data folder on a worker thread with progress and Cancel, and lists what the
// checks find grouped by file, each file with its counts by severity; the
// problems the game as shipped has too are kept in a group of their own,
// checked for and shown only when asked. Choosing a problem hands it to the
// main window, which opens its file at its cell or line. A file saved is
// checked again at once and its problems replaced.

#include "core/checks/problem.h"
#include "ui/browser/paced_batches.h"

#include <QWidget>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QModelIndex;
class QProgressBar;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QToolButton;
class QTreeView;

namespace velquor {

class CWorkerPool;
class CKeptArchiveIndexes;
class CProblemMarks;
struct CheckBatch;
struct CheckJob;

class CProblemsPanel : public QWidget {
    Q_OBJECT
public:
    explicit CProblemsPanel(QWidget* window);
    // Stops the check and waits for its workers.
    ~CProblemsPanel() override;

    // The data folder checked, as tree paths begin, and the archive indexes
    // the window keeps (shared with the check's workers). Another folder
    // drops what was listed.
    void SetDataFolder(std::string dataFolder, std::shared_ptr<CKeptArchiveIndexes> kept);
    const std::string& dataFolder() const { return m_dataFolder; }

    // Checks the whole data folder; a check running is cancelled first.
    void StartCheck();
    // Stops the check; problems found so far stay.
    void CancelCheck();
    bool IsChecking() const { return m_checking; }
    // A file just written (a tree path): checked again as it is now, and its
    // problems (and its original's) replaced. Nothing before a first check.
    void CheckAgain(const std::string& treePath);
    // Checks of saved files not yet back.
    int ChecksAgainRunning() const { return m_againRunning; }

    // The problems of a file listed now (the game's own only while shown), as
    // marks for its grid; null when it has none.
    std::shared_ptr<const CProblemMarks> MarksOf(const std::string& treePath) const;
    // Every problem listed, new ones first, then the game's own while shown;
    // each group in tree order.
    std::vector<Problem> ListedProblems() const;

    QTreeView* list() const { return m_list; }
    QLabel* status() const { return m_status; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QCheckBox* inheritedBox() const { return m_inheritedBox; }
    QToolButton* closeButton() const { return m_closeButton; }

signals:
    // The user chose a problem (or a file: its first problem).
    void problemChosen(const velquor::Problem& problem);
    // The problems of some files changed: marks shown should be asked for again.
    void problemsChanged();
    // The close button: the window hides the panel.
    void closeRequested();

private:
    // A file's problems and its item in the list.
    struct FileGroup {
        std::uint64_t place = 0;
        std::vector<Problem> problems;  // in file order
        QStandardItem* item = nullptr;
    };
    using Groups = std::map<std::string, FileGroup>;

    void Apply(const std::shared_ptr<CheckJob>& job, CheckBatch batch);
    void Add(Problem problem);
    void ShowFile(Groups& groups, QStandardItem* parent, const std::string& treePath);
    void Forget(const std::string& treePath);
    void ShowInheritedGroup();
    void ShowProgress();
    void Finished(bool completed);
    void SetChecking(bool checking);
    void OnActivated(const QModelIndex& index);
    void OnInheritedToggled(bool on);
    QString Counts() const;
    QString FileText(const std::string& treePath, const FileGroup& group) const;

    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QCheckBox* m_inheritedBox = nullptr;
    QToolButton* m_closeButton = nullptr;
    QTreeView* m_list = nullptr;
    QStandardItemModel* m_model = nullptr;

    std::string m_dataFolder;
    std::shared_ptr<CKeptArchiveIndexes> m_kept;
    std::unique_ptr<CWorkerPool> m_workers;
    std::shared_ptr<CheckJob> m_job;  // the last check started, kept for checking saved files again
    bool m_checking = false;
    bool m_completed = false;  // the last check ran to its end
    int m_againRunning = 0;

    Groups m_new;        // problems the game as shipped does not have
    Groups m_inherited;  // the game's own
    QStandardItem* m_inheritedItem = nullptr;
    WorkProgress m_progressMade;
};

}  // namespace velquor
