/*
 * Runs a check of the data folder on a worker and lists its problems grouped by file in a
 * three-column tree. StartCheck makes a shared CheckJob. The worker reports through CBatchingSink,
 * whose paced batches are posted to the window's thread and applied by Apply. Apply stores the
 * problems in m_new or m_inherited, keyed by tree path, and rebuilds each file item it touched.
 * CheckAgain reruns the same job's check for one saved file under the job's mutex, and its batch
 * replaces that file's problems. A batch whose job is no longer m_job is dropped; this is how a
 * changed data folder or a new check discards late results.
 */
#include "ui/checks/problems_panel.h"

#include "core/archive/kept_archive_indexes.h"
#include "core/checks/check_list.h"
#include "core/checks/data_folder_check.h"
#include "core/checks/problem_marks.h"
#include "ui/browser/paced_batches.h"
#include "ui/checks/problem_look.h"
#include "ui/platform/worker_pool.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <mutex>
#include <set>
#include <utility>

namespace velquor {

// One check of the data folder, and the object that checks saved files again
// with what the check found out. Its worker and those of the checks again
// take turns.
struct CheckJob {
    // inherited keeps options.inherited, so that OnInheritedToggled can tell whether this job
    // looked for the game's own problems.
    CheckJob(std::string dataFolder, CheckOptions options, std::shared_ptr<CKeptArchiveIndexes> kept)
        : check(std::move(dataFolder), options, std::move(kept)), inherited(options.inherited) {}

    // Each worker holds it for its whole run, so CheckFileAgain never runs alongside Run on the
    // same check.
    std::mutex turn;
    CDataFolderCheck check;
    // Set by CancelCheck and the destructor; Run gets its address and is asked to stop through it.
    std::atomic<bool> stop{false};
    const bool inherited;
};

// What a worker hands to the window's thread at a time.
struct CheckBatch : WorkProgress {
    std::vector<Problem> problems;
    bool finished = false;
    bool completed = false;  // finished without being stopped
    // A saved file checked again: the tree paths whose problems these replace.
    bool again = false;
    std::vector<std::string> replaced;

    // Next copies only the WorkProgress part. The progress counts carry into the next batch, while
    // problems and flags start empty; a batch posted with filesDone 10 leaves the next one at 10
    // until Progress changes it.
    CheckBatch Next() const {
        CheckBatch next;
        static_cast<WorkProgress&>(next) = *this;
        return next;
    }
};

namespace {

// The bar's range is 0 to 1000, so Steps(1000) gives tenths of a percent, measured by bytes.
constexpr int kProgressSteps = 1000;
constexpr int kIndexRole = Qt::UserRole + 1;      // a problem's index in its file's list
constexpr int kPathRole = Qt::UserRole + 2;       // a file item's tree path (its bytes)
constexpr int kInheritedRole = Qt::UserRole + 3;  // a file item of the game's own problems
// Files are shown open while fewer than this are listed.
constexpr int kOpenFilesBelow = 500;

// Runs on the worker: gathers what the check reports into batches posted to
// the window's thread. Only the worker touches it.
class CBatchingSink : public CCheckSink {
public:
    explicit CBatchingSink(std::function<void(CheckBatch)> post) : m_batches(std::move(post)) {}

    void Found(Problem problem) override {
        m_batches.Pending().problems.push_back(std::move(problem));
        // The first problem found is posted at once; later ones wait for the pacing interval or
        // for the next post.
        m_batches.Offer(++m_found == 1);
    }
    void Planned(std::uint64_t files, std::uint64_t bytes) override { m_batches.Planned(files, bytes); }
    void Progress(std::uint64_t files, std::uint64_t bytes) override { m_batches.Progress(files, bytes); }
    // It always posts, so the window's thread gets a finished batch whether Run completed or was
    // stopped.
    void Finish(bool completed) {
        m_batches.Pending().finished = true;
        m_batches.Pending().completed = completed;
        m_batches.Post();
    }

private:
    CPacedBatches<CheckBatch> m_batches;
    std::size_t m_found = 0;
};

QStandardItem* ReadOnlyItem(const QString& text) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

// "2 errors, 1 warning", what there is of each severity; empty for none.
QString SeverityCounts(const std::size_t (&counts)[3]) {
    // Entry i names the severity counted in counts[i], singular for exactly one; counts {2, 1, 0}
    // give "2 errors, 1 warning".
    static const char* const kNames[3][2] = {{"error", "errors"}, {"warning", "warnings"}, {"note", "notes"}};
    QStringList parts;
    for (int i = 0; i < 3; ++i)
        if (counts[i] > 0)
            parts << QStringLiteral("%1 %2").arg(counts[i]).arg(QLatin1String(kNames[i][counts[i] == 1 ? 0 : 1]));
    return parts.join(QStringLiteral(", "));
}

// "Races · Humans · Homeworld": the table, row and column a problem is about, as far as it is about one.
QString PlaceText(const Problem& problem) {
    QStringList parts;
    if (!problem.table.empty()) parts << QString::fromStdU16String(problem.table);
    // Row index 0 is the heading row. Otherwise a row name wins over its number, and kNone leaves
    // the row out.
    if (problem.rowIndex == 0) parts << QStringLiteral("column headings");
    else if (!problem.row.empty()) parts << QString::fromStdU16String(problem.row);
    else if (problem.rowIndex != Problem::kNone) parts << QStringLiteral("row %1").arg(problem.rowIndex);
    // A column name wins. Without one, an index is shown only when it is neither kNone nor 0;
    // table "Races", row index 3 and column "Homeworld" give "Races · row 3 · Homeworld".
    if (!problem.column.empty()) parts << QString::fromStdU16String(problem.column);
    else if (problem.columnIndex != Problem::kNone && problem.columnIndex > 0)
        parts << QStringLiteral("column %1").arg(problem.columnIndex);
    return parts.join(QStringLiteral(" \u00B7 "));
}

// The path is stored as bytes, so it comes back as the same std::string that keys the groups.
std::string PathOf(const QStandardItem* item) { return item->data(kPathRole).toByteArray().toStdString(); }

}  // namespace

CProblemsPanel::CProblemsPanel(QWidget* window) : QWidget(window), m_workers(std::make_unique<CWorkerPool>()) {
    setObjectName(QStringLiteral("problemsPanel"));

    auto* title = new QLabel(tr("Problems"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("problemsStatus"));
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, kProgressSteps);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(160);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("problemsCancel"));
    m_inheritedBox = new QCheckBox(tr("The game's own problems"), this);
    m_inheritedBox->setObjectName(QStringLiteral("problemsInherited"));
    m_inheritedBox->setToolTip(tr("Also check for, and list apart, the problems the game's own files have as shipped"));
    m_closeButton = new QToolButton(this);
    m_closeButton->setObjectName(QStringLiteral("problemsClose"));
    m_closeButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_closeButton->setToolTip(tr("Close the Problems panel"));
    m_closeButton->setAutoRaise(true);

    m_model = new QStandardItemModel(this);
    // File rows span all three columns; problem rows fill them with message, place and line.
    m_model->setHorizontalHeaderLabels({tr("Problem"), tr("Where"), tr("Line")});
    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("problemsList"));
    m_list->setModel(m_model);
    m_list->setUniformRowHeights(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setTextElideMode(Qt::ElideRight);  // a message says first what is wrong
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(1, QHeaderView::Interactive);
    m_list->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_list->setColumnWidth(1, 220);

    auto* bar = new QHBoxLayout;
    bar->addWidget(title);
    bar->addWidget(m_status, 1);
    bar->addWidget(m_progress);
    bar->addWidget(m_cancelButton);
    bar->addWidget(m_inheritedBox);
    bar->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(bar);
    layout->addWidget(m_list, 1);

    connect(m_cancelButton, &QPushButton::clicked, this, &CProblemsPanel::CancelCheck);
    connect(m_inheritedBox, &QCheckBox::toggled, this, &CProblemsPanel::OnInheritedToggled);
    connect(m_closeButton, &QToolButton::clicked, this, &CProblemsPanel::closeRequested);
    connect(m_list, &QTreeView::activated, this, &CProblemsPanel::OnActivated);
    // The panel starts idle: Cancel is disabled and the bar is hidden until StartCheck.
    SetChecking(false);
}

CProblemsPanel::~CProblemsPanel() {
    // The running check is asked to stop before the workers are stopped, so Run can end instead of
    // being waited out.
    if (m_job) m_job->stop = true;
    m_workers->StopAll();
}

void CProblemsPanel::SetDataFolder(std::string dataFolder, std::shared_ptr<CKeptArchiveIndexes> kept) {
    // m_kept is replaced on every call, even when the folder stays the same and nothing else
    // changes.
    m_kept = std::move(kept);
    if (dataFolder == m_dataFolder) return;
    CancelCheck();
    m_dataFolder = std::move(dataFolder);
    // With m_job dropped, batches still on their way fail the job test in Apply, and CheckAgain
    // does nothing until the next StartCheck.
    m_job.reset();
    m_new.clear();
    m_inherited.clear();
    m_inheritedItem = nullptr;
    m_model->removeRows(0, m_model->rowCount());
    m_status->clear();
    emit problemsChanged();
}

void CProblemsPanel::SetChecking(bool checking) {
    m_checking = checking;
    m_cancelButton->setEnabled(checking);
    m_progress->setVisible(checking);
}

void CProblemsPanel::StartCheck() {
    // Any running check is stopped first; Apply drops its later batches, because stop is set and
    // m_job is replaced below.
    CancelCheck();
    m_new.clear();
    m_inherited.clear();
    m_inheritedItem = nullptr;
    m_model->removeRows(0, m_model->rowCount());
    m_progressMade = {};
    m_progress->setValue(0);
    m_status->setText(tr("Checking..."));
    SetChecking(true);
    emit problemsChanged();

    // The checkbox is read only here; toggling it later does not change this job.
    auto job = std::make_shared<CheckJob>(m_dataFolder, CheckOptions{m_inheritedBox->isChecked()}, m_kept);
    m_job = job;
    // The panel outlives every call it runs: it joins its workers, then drops what is left.
    m_workers->Start([this, job](const std::atomic<bool>&) {
        // The lock lasts for the whole run, so a CheckAgain started meanwhile waits until this
        // check finishes or stops.
        const std::lock_guard turn(job->turn);
        CBatchingSink sink([this, job](CheckBatch batch) {
            // Each batch moves into a call run on the panel's thread; job is captured so that
            // Apply can compare it with m_job.
            m_workers->PostToOwner([this, job, batch = std::move(batch)]() mutable { Apply(job, std::move(batch)); });
        });
        // Run's result tells whether it completed, and Finish posts it as the last batch.
        sink.Finish(job->check.Run(sink, &job->stop));
    });
}

void CProblemsPanel::CancelCheck() {
    // m_checking is set true only by StartCheck, which also sets m_job, so m_job is not null past
    // this test.
    if (!m_checking) return;
    m_job->stop = true;
    SetChecking(false);
    // With m_completed false, later calls of Finished(m_completed) keep the Cancelled wording.
    m_completed = false;
    m_status->setText(tr("Cancelled: %1 so far.").arg(Counts()));
}

void CProblemsPanel::CheckAgain(const std::string& treePath) {
    // Without a job there is no check whose findings could be reused, so nothing runs.
    if (!m_job) return;
    // Raised here and lowered in Apply for each again batch, including one Apply then drops.
    ++m_againRunning;
    m_workers->Start([this, job = m_job, treePath](const std::atomic<bool>&) {
        const std::lock_guard turn(job->turn);
        // Runs on the full check's CDataFolderCheck, after it, under turn. found.treePaths are the
        // paths whose problems this result replaces.
        CDataFolderCheck::FileProblems found = job->check.CheckFileAgain(treePath);
        CheckBatch batch;
        batch.again = true;
        batch.replaced = std::move(found.treePaths);
        batch.problems = std::move(found.problems);
        m_workers->PostToOwner([this, job, batch = std::move(batch)]() mutable { Apply(job, std::move(batch)); });
    });
}

void CProblemsPanel::Apply(const std::shared_ptr<CheckJob>& job, CheckBatch batch) {
    // The count is lowered before the stale-job test, so it falls for dropped batches too.
    if (batch.again) --m_againRunning;
    // A batch of a check cancelled, or of one before the data folder changed.
    if (job != m_job || (job->stop && !batch.again)) return;
    std::set<std::pair<bool, std::string>> touched;
    for (const std::string& treePath : batch.replaced) {
        Forget(treePath);
        // Both lists are touched for each replaced path, so a file left without problems loses its
        // row in whichever list showed it.
        touched.emplace(false, treePath);
        touched.emplace(true, treePath);
    }
    for (Problem& problem : batch.problems) {
        touched.emplace(problem.inherited, problem.treePath);
        Add(std::move(problem));
    }
    // The set removes duplicates when several problems share a file, and orders new files before
    // inherited ones, each by path.
    for (const auto& [inherited, treePath] : touched) {
        // No group means the path was never added or its group was erased; nothing is shown for
        // it.
        if (!(inherited ? m_inherited : m_new).count(treePath)) continue;
        if (inherited) ShowInheritedGroup();
        ShowFile(inherited ? m_inherited : m_new, inherited ? m_inheritedItem : m_model->invisibleRootItem(), treePath);
    }
    // Runs once more after all files, so the heading's count takes in every inherited problem of
    // this batch.
    if (m_inheritedItem) ShowInheritedGroup();  // its count
    // Only full-check batches carry progress; an again batch's WorkProgress is all zeros and would
    // reset it.
    if (!batch.again) m_progressMade = batch;
    // A full check's last batch ends it, and while it runs the progress is shown. An again batch
    // after the check has ended rewrites the status with the new counts, keeping the completed or
    // cancelled wording.
    if (batch.finished) Finished(batch.completed);
    else if (m_checking) ShowProgress();
    else if (batch.again) Finished(m_completed);
    // Emitted only when some file was touched.
    if (!touched.empty()) emit problemsChanged();
}

void CProblemsPanel::Add(Problem problem) {
    // The group is made on first use; its place is taken from the latest problem added.
    FileGroup& group = (problem.inherited ? m_inherited : m_new)[problem.treePath];
    group.place = problem.place;
    const auto at = std::upper_bound(group.problems.begin(), group.problems.end(), problem,
                                     [](const Problem& a, const Problem& b) { return a.line < b.line; });
    group.problems.insert(at, std::move(problem));
}

void CProblemsPanel::Forget(const std::string& treePath) {
    for (Groups* groups : {&m_new, &m_inherited}) {
        const auto at = groups->find(treePath);
        // Only the problems are cleared; ShowFile then sees the empty list and removes the row and
        // the group.
        if (at != groups->end()) at->second.problems.clear();
    }
}

QString CProblemsPanel::FileText(const std::string& treePath, const FileGroup& group) const {
    std::size_t counts[3] = {};
    // The counts are indexed by the severity's integer value, in the order SeverityCounts names
    // them.
    for (const Problem& problem : group.problems) ++counts[int(problem.severity)];
    return QStringLiteral("%1    (%2)")
        .arg(QString::fromStdString(ShownPath(treePath, m_dataFolder)), SeverityCounts(counts));
}

void CProblemsPanel::ShowFile(Groups& groups, QStandardItem* parent, const std::string& treePath) {
    const auto at = groups.find(treePath);
    if (at == groups.end()) return;
    FileGroup& group = at->second;
    // An emptied group loses its row and its map entry.
    if (group.problems.empty()) {
        if (group.item) parent->removeRow(group.item->row());
        groups.erase(at);
        return;
    }
    const bool inherited = &groups == &m_inherited;
    if (!group.item) {
        // Files in tree order: before the first listed file that comes after it.
        int row = 0;
        for (const auto& [path, other] : groups)
            if (other.item && (other.place < group.place || (other.place == group.place && path < treePath))) ++row;
        group.item = ReadOnlyItem({});
        group.item->setData(QByteArray::fromStdString(treePath), kPathRole);
        group.item->setData(inherited, kInheritedRole);
        group.item->setToolTip(QString::fromStdString(ShownPath(treePath, m_dataFolder)));
        parent->insertRow(row, {group.item, ReadOnlyItem({}), ReadOnlyItem({})});
        m_list->setFirstColumnSpanned(row, parent->index(), true);
        // rowCount counts only top-level rows, so files under the inherited heading do not count
        // toward the limit.
        if (m_model->rowCount() < kOpenFilesBelow) m_list->expand(group.item->index());
    } else {
        // An existing item keeps its row and is refilled from scratch.
        group.item->removeRows(0, group.item->rowCount());
    }
    group.item->setText(FileText(treePath, group));
    // Starting from Info and taking std::min gives the lowest Severity value among the problems,
    // which becomes the file's icon.
    Severity worst = Severity::Info;
    for (std::size_t i = 0; i < group.problems.size(); ++i) {
        const Problem& problem = group.problems[i];
        worst = std::min(worst, problem.severity);
        QStandardItem* message = ReadOnlyItem(QString::fromStdString(problem.message));
        message->setIcon(SeverityIcon(problem.severity));
        message->setToolTip(QStringLiteral("%1 (%2): %3")
                                .arg(SeverityText(problem.severity), QLatin1String(problem.code), message->text()));
        // The index into group.problems, read back by OnActivated; it matches because the rows are
        // rebuilt whenever the group changes.
        message->setData(QVariant::fromValue<qulonglong>(i), kIndexRole);
        // A line of 0 or less shows a blank cell.
        QStandardItem* line = ReadOnlyItem(problem.line > 0 ? QString::number(problem.line) : QString());
        line->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        group.item->appendRow({message, ReadOnlyItem(PlaceText(problem)), line});
    }
    group.item->setIcon(SeverityIcon(worst));
}

void CProblemsPanel::ShowInheritedGroup() {
    // Made once and appended after the top-level rows present at that time, then spanned and
    // expanded.
    if (!m_inheritedItem) {
        m_inheritedItem = ReadOnlyItem({});
        m_model->appendRow({m_inheritedItem, ReadOnlyItem({}), ReadOnlyItem({})});
        m_list->setFirstColumnSpanned(m_inheritedItem->row(), {}, true);
        m_list->expand(m_inheritedItem->index());
    }
    std::size_t count = 0;
    for (const auto& [path, group] : m_inherited) count += group.problems.size();
    m_inheritedItem->setText(tr("Problems the game's own files have as shipped (%1)").arg(count));
    // Hidden, not removed, while the box is off, so its rows come back without checking again.
    m_list->setRowHidden(m_inheritedItem->row(), {}, !m_inheritedBox->isChecked());
}

void CProblemsPanel::OnInheritedToggled(bool on) {
    // A check that left the game's own problems out is done again to find them.
    if (on && m_job && !m_job->inherited && !m_dataFolder.empty()) {
        StartCheck();
        return;
    }
    if (m_inheritedItem) m_list->setRowHidden(m_inheritedItem->row(), {}, !on);
    // Rewrites the status so the counts take in or leave out the inherited problems, keeping the
    // completed or cancelled wording.
    if (!m_checking && m_job) Finished(m_completed);
    emit problemsChanged();
}

QString CProblemsPanel::Counts() const {
    std::size_t counts[3] = {};
    std::size_t inherited = 0;
    for (const auto& [path, group] : m_new)
        for (const Problem& problem : group.problems) ++counts[int(problem.severity)];
    for (const auto& [path, group] : m_inherited) inherited += group.problems.size();
    QString text = SeverityCounts(counts);
    // 1 error in one file gives "1 error in 1 file"; inherited problems are added only while the
    // box is checked.
    const std::size_t files = m_new.size();
    text = text.isEmpty() ? tr("No problems")
                          : tr("%1 in %2 %3").arg(text).arg(files).arg(files == 1 ? tr("file") : tr("files"));
    if (inherited > 0 && m_inheritedBox->isChecked())
        text += tr(", and %1 the game's own files have as shipped").arg(inherited);
    return text;
}

void CProblemsPanel::ShowProgress() {
    // Steps(1000) is bytesDone × 1000 / bytesPlanned, capped at 1000 and 0 until bytes are
    // planned; 250 of 1000 bytes gives 250.
    m_progress->setValue(m_progressMade.Steps(kProgressSteps));
    m_status->setText(tr("Checking... %1; %2 of %3 files read")
                          .arg(Counts())
                          .arg(m_progressMade.filesDone)
                          .arg(m_progressMade.filesPlanned));
}

void CProblemsPanel::Finished(bool completed) {
    SetChecking(false);
    m_completed = completed;
    // After a completed check, filesPlanned is reported as the number of files read.
    m_status->setText(completed ? tr("%1 (%2 files read).").arg(Counts()).arg(m_progressMade.filesPlanned)
                                : tr("Cancelled: %1 so far.").arg(Counts()));
}

std::shared_ptr<const CProblemMarks> CProblemsPanel::MarksOf(const std::string& treePath) const {
    // Inherited problems are left out while the box is off; the result is null when nothing is
    // marked.
    auto marks = std::make_shared<CProblemMarks>();
    for (const Groups* groups : {&m_new, &m_inherited}) {
        if (groups == &m_inherited && !m_inheritedBox->isChecked()) continue;
        const auto at = groups->find(treePath);
        if (at == groups->end()) continue;
        for (const Problem& problem : at->second.problems) marks->Add(problem);
    }
    return marks->Empty() ? nullptr : marks;
}

std::vector<Problem> CProblemsPanel::ListedProblems() const {
    std::vector<Problem> listed;
    for (const Groups* groups : {&m_new, &m_inherited}) {
        if (groups == &m_inherited && !m_inheritedBox->isChecked()) continue;
        std::vector<const FileGroup*> files;
        for (const auto& [path, group] : *groups) files.push_back(&group);
        // stable_sort by place keeps the map's path order for equal places; new problems come
        // before the game's own.
        std::stable_sort(files.begin(), files.end(),
                         [](const FileGroup* a, const FileGroup* b) { return a->place < b->place; });
        for (const FileGroup* group : files)
            listed.insert(listed.end(), group->problems.begin(), group->problems.end());
    }
    return listed;
}

void CProblemsPanel::OnActivated(const QModelIndex& index) {
    const QStandardItem* item = m_model->itemFromIndex(index.siblingAtColumn(0));
    if (!item) return;
    // A problem row leads to its parent file item, and a file row to itself.
    const QStandardItem* file = item->data(kPathRole).isValid() ? item : item->parent();
    if (!file || !file->data(kPathRole).isValid()) return;
    // kInheritedRole picks the map to look in, since the same path can have a group in both.
    const Groups& groups = file->data(kInheritedRole).toBool() ? m_inherited : m_new;
    const auto at = groups.find(PathOf(file));
    if (at == groups.end() || at->second.problems.empty()) return;
    // Activating a file row picks its first problem; a stored index not below the problem count
    // emits nothing.
    const std::size_t chosen = item == file ? 0 : std::size_t(item->data(kIndexRole).toULongLong());
    if (chosen < at->second.problems.size()) emit problemChosen(at->second.problems[chosen]);
}

}  // namespace velquor
