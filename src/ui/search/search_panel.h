#pragma once
// CSearchPanel: the search window. It takes a value or a regular expression,
// searches the data folder on a worker thread with progress and Cancel, and
// lists the hits grouped by file and table; choosing a hit hands it to the
// main window, which opens its file and selects its cell or line.

#include "core/search/hit_pairing.h"
#include "core/search/search_hit.h"
#include "ui/browser/paced_batches.h"

#include <QDialog>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTreeView;

namespace velquor {

class CWorkerPool;
struct SearchBatch;

class CSearchPanel : public QDialog {
    Q_OBJECT
public:
    // Hits kept and shown; a search stops when it has found this many.
    static constexpr std::size_t kMaxShownHits = 100'000;

    explicit CSearchPanel(QWidget* window);
    // Stops the search and waits for its worker.
    ~CSearchPanel() override;

    // The data folder searched, as tree paths begin.
    void SetDataFolder(std::string dataFolder);

    // Searches for what the panel's fields say; the search before is cancelled.
    void StartSearch();
    // Stops the search; hits found so far stay.
    void CancelSearch();
    bool IsSearching() const { return m_searching; }
    // Workers not yet ended: a cancelled search's worker ends on its own.
    int RunningWorkers() const;

    QLineEdit* patternEdit() const { return m_pattern; }
    QCheckBox* regexBox() const { return m_regex; }
    QCheckBox* ignoreCaseBox() const { return m_ignoreCase; }
    QPushButton* searchButton() const { return m_searchButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QTreeView* results() const { return m_results; }
    QLabel* status() const { return m_status; }
    // The hits listed, in the order found.
    const std::vector<SearchHit>& hits() const { return m_hits; }

signals:
    // The user chose a hit (or a file or table: its first hit).
    void hitChosen(const velquor::SearchHit& hit);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Apply(std::uint64_t generation, SearchBatch batch);
    void AddHit(SearchHit hit);
    QStandardItem* GroupItem(const SearchHit& hit, const std::string& group, const QVariant& hitIndex);
    void AddSkipped(const std::string& treePath, const std::string& reason);
    void ShowProgress();
    void Finished(const SearchBatch& last);
    void OnActivated(const QModelIndex& index);
    void SetSearching(bool searching);
    QString Counts() const;

    QLineEdit* m_pattern = nullptr;
    QCheckBox* m_regex = nullptr;
    QCheckBox* m_ignoreCase = nullptr;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QTreeView* m_results = nullptr;
    QStandardItemModel* m_model = nullptr;

    std::string m_dataFolder;
    std::unique_ptr<CWorkerPool> m_workers;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::uint64_t m_generation = 0;  // batches of an earlier search are dropped
    bool m_searching = false;

    std::vector<SearchHit> m_hits;
    std::vector<QStandardItem*> m_hitItems;  // each hit's first column
    CHitPairing m_pairing;
    std::unordered_map<std::string, QStandardItem*> m_groups;  // files' items, by their pairing group
    std::map<std::pair<const QStandardItem*, std::u16string>, QStandardItem*> m_tables;  // by file item and table
    QStandardItem* m_skippedItem = nullptr;
    std::size_t m_files = 0;  // files with hits
    WorkProgress m_progressMade;
    std::size_t m_skipped = 0;
};

}  // namespace velquor
