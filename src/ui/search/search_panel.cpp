/*
 * Runs a search of the data folder on a worker thread and builds the grouped list of hits on the
 * window's thread. StartSearch checks the pattern, clears the list, and starts a worker whose
 * CBatchingSink gathers hits, unreadable files and progress into paced batches. Each batch is
 * posted back to Apply, which drops it unless its generation is current, so a cancelled or
 * replaced search adds nothing. AddHit puts each hit under a file item, and a cell also under a
 * table item, beside its partner hit in the other copy. Activating a row emits hitChosen with the
 * hit that row points to.
 */
#include "ui/search/search_panel.h"

#include "core/gamedata/archive_paths.h"
#include "core/platform/path_rules.h"
#include "core/search/data_folder_search.h"
#include "core/search/hit_excerpt.h"
#include "core/search/search_pattern.h"
#include "ui/browser/paced_batches.h"
#include "ui/platform/counted_text.h"
#include "ui/platform/qt_code_page.h"
#include "ui/platform/worker_pool.h"
#include "ui/search/hit_text_delegate.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace velquor {

// What the worker hands to the window's thread at a time: new hits and files
// that could not be read, and how far the search has come.
struct SearchBatch : WorkProgress {
    std::vector<SearchHit> hits;
    std::vector<std::pair<std::string, std::string>> skipped;
    bool finished = false;
    bool capped = false;  // stopped at kMaxShownHits
    // The count of cells or lines the expression gave up on. It is set only on the final batch,
    // from the pattern's count.
    std::uint64_t gaveUp = 0;

    // Starts the following batch with the progress counts and the capped flag carried over. Its
    // hits, skipped files and finished flag start empty, so capped stays set once reached.
    SearchBatch Next() const {
        SearchBatch next;
        static_cast<WorkProgress&>(next) = *this;
        next.capped = capped;
        return next;
    }
};

namespace {

// Characters of a cell or line kept for the list.
constexpr std::size_t kShownTextLength = 500;
// Files and tables are shown open while fewer hits than this are listed.
constexpr std::size_t kOpenGroupsBelow = 1000;
constexpr int kHitRole = Qt::UserRole + 1;  // the index of a hit in hits()
// The progress bar's full range; progress is shown as a number of these steps.
constexpr int kProgressSteps = 1000;

// Runs on the worker: gathers what the search reports into batches posted to
// the window's thread. Only the worker touches it.
class CBatchingSink : public CSearchSink {
public:
    // Gets both the pool's stop flag, set when all workers are stopped, and this search's own
    // cancel flag, set by CancelSearch. Either one stops the search.
    CBatchingSink(std::function<void(SearchBatch)> post, const std::atomic<bool>& stop,
                  std::shared_ptr<std::atomic<bool>> cancel)
        : m_batches(std::move(post)), m_stop(stop), m_cancel(std::move(cancel)) {}

    bool Found(SearchHit hit) override {
        // Long texts are cut to kShownTextLength units around the match before they cross threads.
        // The match's begin and length are moved to point into the cut text.
        if (hit.text.size() > kShownTextLength) {
            HitExcerpt excerpt = ExcerptAroundMatch(hit.text, hit.matchBegin, hit.matchLength, kShownTextLength);
            hit.text = std::move(excerpt.text);
            hit.matchBegin = excerpt.matchBegin;
            hit.matchLength = excerpt.matchLength;
        }
        m_batches.Pending().hits.push_back(std::move(hit));
        // At kMaxShownHits the batch is marked capped and false is returned. That last hit is
        // still kept, and Finish posts it with the rest.
        if (++m_found >= CSearchPanel::kMaxShownHits) {
            m_batches.Pending().capped = true;
            return false;
        }
        m_batches.Offer(m_found == 1);
        return true;
    }
    bool Stopped() override { return m_stop.load(std::memory_order_relaxed) || m_cancel->load(); }
    void Planned(std::uint64_t files, std::uint64_t bytes) override { m_batches.Planned(files, bytes); }
    void Progress(std::uint64_t files, std::uint64_t bytes) override { m_batches.Progress(files, bytes); }
    void Skipped(const std::string& treePath, const std::string& reason) override {
        m_batches.Pending().skipped.emplace_back(treePath, reason);
    }
    // Called once by the worker after the search returns. It marks the pending batch as the last
    // one and posts it.
    void Finish(std::uint64_t gaveUp) {
        m_batches.Pending().finished = true;
        m_batches.Pending().gaveUp = gaveUp;
        m_batches.Post();
    }

private:
    CPacedBatches<SearchBatch> m_batches;
    const std::atomic<bool>& m_stop;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    // Hits accepted so far, counted across all batches.
    std::size_t m_found = 0;
};

QString FromUnits(const std::u16string& text) { return QString::fromStdU16String(text); }

QStandardItem* ReadOnlyItem(const QString& text) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

// "Scout · Cost", or what stands in for an empty heading.
QString CellPlace(const SearchHit& hit) {
    // Row 0 holds column headings and column 0 holds row headings, so hits there are named by that
    // alone. Other cells fall back to numbers where a heading is empty, e.g. "row 3 · Cost".
    if (hit.row == 0) return QStringLiteral("Column heading");
    if (hit.column == 0) return QStringLiteral("Row heading");
    const QString row = hit.rowHeading.empty() ? QStringLiteral("row %1").arg(hit.row) : FromUnits(hit.rowHeading);
    const QString column =
        hit.columnHeading.empty() ? QStringLiteral("column %1").arg(hit.column) : FromUnits(hit.columnHeading);
    return row + QStringLiteral(" \u00B7 ") + column;
}

// The path below the data folder; an archive entry's runs through its archive.
std::string BelowDataFolder(const std::string& treePath, const std::string& dataFolder) {
    // The path must be longer than the folder plus a separator, and that separator is dropped:
    // folder "/d" with "/d/x.txt" gives "x.txt". Any other path comes back whole.
    if (treePath.size() > dataFolder.size() + 1 && treePath.compare(0, dataFolder.size(), dataFolder) == 0)
        return treePath.substr(dataFolder.size() + 1);
    return treePath;
}

// The name of the archive a tree path runs through, or nothing for a loose file.
QString ArchiveName(const std::string& treePath) {
    std::string archive, inner;
    // SplitArchivePath fails for a loose file, which gives an empty name.
    if (!SplitArchivePath(treePath, archive, inner)) return {};
    return FromCodePage(std::string(PathFileName(archive)));
}

}  // namespace

CSearchPanel::CSearchPanel(QWidget* window) : QDialog(window), m_workers(std::make_unique<CWorkerPool>()) {
    setObjectName(QStringLiteral("searchPanel"));
    setWindowTitle(tr("Search the data folder"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    resize(720, 520);

    m_pattern = new QLineEdit(this);
    m_pattern->setObjectName(QStringLiteral("searchPattern"));
    m_pattern->setPlaceholderText(tr("A value, or a regular expression"));
    m_searchButton = new QPushButton(tr("Search"), this);
    m_searchButton->setObjectName(QStringLiteral("searchButton"));
    m_searchButton->setDefault(true);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_regex = new QCheckBox(tr("Regular expression"), this);
    m_ignoreCase = new QCheckBox(tr("Ignore case"), this);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, kProgressSteps);
    m_progress->setTextVisible(false);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("searchStatus"));
    m_status->setWordWrap(true);

    m_model = new QStandardItemModel(this);
    m_model->setHorizontalHeaderLabels({tr("Found in"), tr("Text")});
    m_results = new QTreeView(this);
    m_results->setObjectName(QStringLiteral("searchResults"));
    m_results->setModel(m_model);
    m_results->setUniformRowHeights(true);
    m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_results->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_results->setColumnWidth(0, 300);
    // Only the text column gets the match-drawing delegate, since only its items carry the match
    // roles.
    m_results->setItemDelegateForColumn(1, new CHitTextDelegate(m_results));

    auto* find = new QHBoxLayout;
    find->addWidget(new QLabel(tr("Find:"), this));
    find->addWidget(m_pattern, 1);
    find->addWidget(m_searchButton);
    find->addWidget(m_cancelButton);
    auto* options = new QHBoxLayout;
    options->addWidget(m_regex);
    options->addWidget(m_ignoreCase);
    options->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(find);
    layout->addLayout(options);
    layout->addWidget(m_progress);
    layout->addWidget(m_status);
    layout->addWidget(m_results, 1);

    connect(m_searchButton, &QPushButton::clicked, this, &CSearchPanel::StartSearch);
    connect(m_pattern, &QLineEdit::returnPressed, this, &CSearchPanel::StartSearch);
    connect(m_cancelButton, &QPushButton::clicked, this, &CSearchPanel::CancelSearch);
    connect(m_results, &QTreeView::activated, this, &CSearchPanel::OnActivated);
    // The panel starts idle, with Cancel disabled and the progress bar hidden.
    SetSearching(false);
}

// Workers are stopped and joined before the members go, so no worker still posts into the panel.
// Calls already queued are dropped along with the pool.
CSearchPanel::~CSearchPanel() { m_workers->StopAll(); }

int CSearchPanel::RunningWorkers() const { return m_workers->Running(); }

void CSearchPanel::SetDataFolder(std::string dataFolder) { m_dataFolder = std::move(dataFolder); }

void CSearchPanel::SetSearching(bool searching) {
    m_searching = searching;
    m_cancelButton->setEnabled(searching);
    m_progress->setVisible(searching);
}

void CSearchPanel::StartSearch() {
    // A running search is cancelled first, and its late batches then fail the generation check in
    // Apply.
    CancelSearch();
    SearchOptions options{m_pattern->text().toStdU16String(), m_regex->isChecked(), m_ignoreCase->isChecked()};
    // The pattern is compiled here only to report an error before anything is cleared. The worker
    // compiles its own copy and ignores the error, since this check passed.
    CSearchPattern check;
    std::string error;
    if (!check.Compile(options, error)) {
        m_status->setText(tr("Cannot search: %1.").arg(QString::fromStdString(error)));
        return;
    }
    // Every map and pointer into the model is cleared with its rows, because they would otherwise
    // point at deleted items.
    m_model->removeRows(0, m_model->rowCount());
    m_hits.clear();
    m_hitItems.clear();
    m_groups.clear();
    m_tables.clear();
    m_pairing.Clear();
    m_skippedItem = nullptr;
    m_files = m_skipped = 0;
    m_progressMade = {};
    m_progress->setValue(0);
    m_status->setText(tr("Searching..."));
    SetSearching(true);

    // Each search takes a new generation, which the posted calls carry back so Apply can tell
    // which search a batch is from.
    const std::uint64_t generation = ++m_generation;
    // Each search gets a fresh cancel flag shared only with its own worker. Cancelling an old
    // search then never stops a new one.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_workers->Start(
        [this, generation, options, cancel = m_cancel, dataFolder = m_dataFolder](const std::atomic<bool>& stop) {
            // The panel outlives every call it runs: it joins its workers, then drops what is left.
            const auto post = [this, generation](SearchBatch batch) {
                // Each batch is moved into a call that runs Apply on the window's thread.
                m_workers->PostToOwner(
                    [this, generation, batch = std::move(batch)]() mutable { Apply(generation, std::move(batch)); });
            };
            CBatchingSink sink(post, stop, cancel);
            CSearchPattern pattern;
            std::string ignored;
            pattern.Compile(options, ignored);
            SearchDataFolder(dataFolder, pattern, sink);
            sink.Finish(pattern.GaveUp());
        });
}

void CSearchPanel::CancelSearch() {
    // An idle panel does nothing here, which also keeps m_cancel from being touched before the
    // first search creates it.
    if (!m_searching) return;
    m_cancel->store(true);
    // Bumping the generation discards batches that were already posted but not yet applied.
    ++m_generation;
    SetSearching(false);
    m_status->setText(tr("Cancelled: %1 so far.").arg(Counts()));
}

void CSearchPanel::closeEvent(QCloseEvent* event) {
    CancelSearch();
    QDialog::closeEvent(event);
}

void CSearchPanel::reject() {
    CancelSearch();
    QDialog::reject();
}

void CSearchPanel::Apply(std::uint64_t generation, SearchBatch batch) {
    // The batch is from a cancelled or replaced search.
    if (generation != m_generation) return;
    m_progressMade = batch;
    for (SearchHit& hit : batch.hits) AddHit(std::move(hit));
    for (const auto& [treePath, reason] : batch.skipped) AddSkipped(treePath, reason);
    // The final batch shows a summary in place of the progress text.
    if (batch.finished) Finished(batch);
    else ShowProgress();
}

QString CSearchPanel::Counts() const {
    // For example: "3 hits in 1 file".
    return CountedText(m_hits.size(), "hit", "hits") + QStringLiteral(" in ") + CountedText(m_files, "file", "files");
}

void CSearchPanel::ShowProgress() {
    m_progress->setValue(m_progressMade.Steps(kProgressSteps));
    m_status->setText(tr("Searching... %1, %2 of %3 files searched")
                          .arg(Counts())
                          .arg(m_progressMade.filesDone)
                          .arg(m_progressMade.filesPlanned));
}

void CSearchPanel::Finished(const SearchBatch& last) {
    SetSearching(false);
    QString text = tr("%1 (%2 files searched).").arg(Counts()).arg(m_progressMade.filesDone);
    if (last.capped) text += tr(" The search stopped at the first %1 hits.").arg(kMaxShownHits);
    if (m_skipped > 0)
        text += tr(" %1 could not be searched (listed last).").arg(CountedText(m_skipped, "file", "files"));
    if (last.gaveUp > 0)
        text += tr(" The expression gave up on %1: too long or too involved.")
                    .arg(CountedText(last.gaveUp, "cell or line", "cells or lines"));
    m_status->setText(text);
}

// A file's item: one for a loose copy and its archive original together,
// named after the copy the game reads.
QStandardItem* CSearchPanel::GroupItem(const SearchHit& hit, const std::string& group, const QVariant& hitIndex) {
    // A reference into the map, so the first lookup of a group creates an empty entry that is
    // filled below. Later hits of the same group return the same item.
    QStandardItem*& item = m_groups[group];
    if (item) return item;
    QString title;
    QString tip = FromCodePage(hit.treePath);
    if (hit.counterpartTreePath.empty()) {
        const QString archive = ArchiveName(hit.treePath);
        title = FromCodePage(BelowDataFolder(hit.treePath, m_dataFolder)) + QStringLiteral("    (") +
                (archive.isEmpty() ? tr("loose file") : tr("in the archive %1").arg(archive)) + QLatin1Char(')');
    } else {
        // Tells which path is the loose copy. If the hit itself lies in an archive, the copy is
        // its counterpart; otherwise the hit's own path is the copy.
        const bool entry = !ArchiveName(hit.treePath).isEmpty();
        const std::string& copy = entry ? hit.counterpartTreePath : hit.treePath;
        const std::string& original = entry ? hit.treePath : hit.counterpartTreePath;
        title = FromCodePage(BelowDataFolder(copy, m_dataFolder)) + QStringLiteral("    (") +
                tr("loose copy, and its original in the archive %1").arg(ArchiveName(original)) + QLatin1Char(')');
        tip = tr("%1\nThe game reads this loose copy, not its original %2.")
                  .arg(FromCodePage(copy), FromCodePage(original));
    }
    item = ReadOnlyItem(title);
    item->setData(hitIndex, kHitRole);
    item->setToolTip(tip);
    // Files that could not be searched stay listed last.
    const int row = m_skippedItem ? m_skippedItem->row() : m_model->rowCount();
    m_model->insertRow(row, {item, ReadOnlyItem({})});
    m_results->setFirstColumnSpanned(row, {}, true);
    // Items are opened only while fewer than kOpenGroupsBelow hits are listed, so large results
    // arrive collapsed.
    if (m_hits.size() < kOpenGroupsBelow) m_results->expand(item->index());
    return item;
}

void CSearchPanel::AddHit(SearchHit hit) {
    const std::size_t index = m_hits.size();
    const QVariant hitIndex = QVariant::fromValue<qulonglong>(index);
    const CHitPairing::Placement placement = m_pairing.Place(hit, index);
    // A file is counted each time the path differs from the previous hit's, so a loose copy and
    // its original count as two files.
    if (m_hits.empty() || m_hits.back().treePath != hit.treePath) ++m_files;

    QStandardItem* parent = GroupItem(hit, placement.group, hitIndex);
    // Choosing a file or a table opens the copy the game reads where it has hits.
    const auto preferRead = [&](QStandardItem* group) {
        // A group's kHitRole is the index of the hit it opens, set to its first hit when it is
        // made. It changes only from a hit the game does not read to one it does.
        const auto first = std::size_t(group->data(kHitRole).toULongLong());
        if (hit.gameReads && first < index && !m_hits[first].gameReads) group->setData(hitIndex, kHitRole);
    };
    preferRead(parent);
    QString place = tr("Line %1").arg(hit.line);
    if (hit.kind == HitKind::Cell) {
        // A loose copy's tables meet their original's by name; a file's own by their place.
        std::u16string key = hit.tableName;
        // Only a loose copy or its original drops the table number from the key, so their tables
        // meet by name. Other files key by name, a NUL and the number (e.g. "Units", NUL, "2"),
        // keeping same-named tables apart.
        if (hit.counterpartTreePath.empty()) {
            const std::string number = std::to_string(hit.table);
            key += u'\0';
            key.append(number.begin(), number.end());
        }
        QStandardItem*& table = m_tables[{parent, key}];
        if (!table) {
            table = ReadOnlyItem(tr("Table %1").arg(FromUnits(hit.tableName)));
            table->setData(hitIndex, kHitRole);
            parent->appendRow({table, ReadOnlyItem({})});
            if (index < kOpenGroupsBelow) m_results->expand(table->index());
        }
        preferRead(table);
        parent = table;
        place = CellPlace(hit);
    }
    QStandardItem* item = ReadOnlyItem(place);
    item->setData(hitIndex, kHitRole);
    QStandardItem* text = ReadOnlyItem(FromUnits(hit.text));
    text->setData(int(hit.matchBegin), CHitTextDelegate::kMatchBeginRole);
    text->setData(int(hit.matchLength), CHitTextDelegate::kMatchLengthRole);
    text->setToolTip(text->text());
    // The archive's original of a loose copy is faded and labelled, since the game reads the copy
    // instead.
    if (!hit.gameReads) {
        item->setText(place + tr("  (not read by the game)"));
        item->setToolTip(tr("The archive's original: the game reads its loose copy instead."));
        const QBrush faded = m_results->palette().brush(QPalette::Disabled, QPalette::Text);
        item->setForeground(faded);
        text->setForeground(faded);
    }
    // Beside the hit of the other copy at the same place: the copy the game reads first.
    int row = parent->rowCount();
    // This only applies when the partner sits under the same item. With the partner at row 4, a
    // hit the game reads goes to row 4 and pushes the partner to 5, while an unread hit goes to
    // row 5.
    if (placement.partner != CHitPairing::kNone && m_hitItems[placement.partner]->parent() == parent)
        row = m_hitItems[placement.partner]->row() + (hit.gameReads ? 0 : 1);
    parent->insertRow(row, {item, text});
    // m_hitItems runs parallel to m_hits by index, which lets a partner index find its row.
    m_hitItems.push_back(item);
    m_hits.push_back(std::move(hit));
}

void CSearchPanel::AddSkipped(const std::string& treePath, const std::string& reason) {
    // Made once and appended last; GroupItem inserts new files above it.
    if (!m_skippedItem) {
        m_skippedItem = ReadOnlyItem(tr("Not searched"));
        m_model->appendRow({m_skippedItem, ReadOnlyItem({})});
        m_results->setFirstColumnSpanned(m_skippedItem->row(), {}, true);
        m_results->expand(m_skippedItem->index());
    }
    m_skippedItem->appendRow({ReadOnlyItem(FromCodePage(treePath)), ReadOnlyItem(QString::fromStdString(reason))});
    ++m_skipped;
}

void CSearchPanel::OnActivated(const QModelIndex& index) {
    // The hit index is read from column 0 so that activating the text column works too. Rows of
    // unsearched files and their heading carry none, so nothing is emitted for them.
    const QVariant hit = index.siblingAtColumn(0).data(kHitRole);
    if (!hit.isValid() || hit.toULongLong() >= m_hits.size()) return;
    emit hitChosen(m_hits[std::size_t(hit.toULongLong())]);
}

}  // namespace velquor
