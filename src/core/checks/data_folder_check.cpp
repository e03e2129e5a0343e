/*
 * Runs the checks over a data folder in stages and hands each batch of problems either to a sink
 * or, during a single re-check, to a collected list. Run walks the folder and tells the
 * folder-wide problems first. It then compares each loose copy the game reads with its archive
 * original, first by bytes and then by content, and checks the loose files that have no original.
 * Next it reads the text entries of the archives into a reference index, and only after that does
 * it check references. The index, the ids of originals, the changed copies and the documents read
 * as shipped are state shared by these passes, so the passes have to run in this order.
 * CheckFileAgain repeats the same steps for one loose file.
 */
#include "core/checks/data_folder_check.h"

#include "core/archive/zip_reader.h"
#include "core/checks/check_list.h"
#include "core/checks/checked_document.h"
#include "core/checks/reference_index.h"
#include "core/gamedata/data_folder_walk.h"
#include "core/gamedata/document_kind.h"
#include "core/gamedata/loose_copies.h"
#include "core/platform/file_reading.h"
#include "core/platform/file_system.h"
#include "core/tables/text_search.h"
#include "core/text/text_codec.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace velquor {
namespace {

using DocumentId = CReferenceIndex::DocumentId;

// Decided from the name alone, through its document kind; the bytes are not looked at.
bool IsText(std::string_view name) { return KindFromName(name) == DocumentKind::Text; }

// The problems of one document, those its original has too marked inherited.
void MarkInherited(std::vector<Problem>& problems, std::size_t from, const std::vector<Problem>& original) {
    // Problems are matched through ProblemKey alone; those before from keep whatever inherited
    // mark they already had.
    std::set<std::string> keys;
    for (const Problem& problem : original) keys.insert(ProblemKey(problem));
    for (std::size_t i = from; i < problems.size(); ++i)
        problems[i].inherited = keys.count(ProblemKey(problems[i])) > 0;
}

// An original's file into the index. A UTF-16 file is decoded only when its
// bytes may hold "TableStart" in either byte order: both hold the letters
// from its "a" to its "r" with zero bytes between them (most UTF-16 files are
// string lists without tables).
void AddOriginal(CReferenceIndex& references, DocumentId id, std::string_view bytes) {
    // Bytes without a UTF-16 mark go to the index as they are.
    if (!HasUtf16Mark(bytes)) {
        references.AddOriginal(id, bytes);
        return;
    }
    // The explicit length keeps the embedded zero bytes, which building the view from the bare
    // literal would cut off at the first one.
    static constexpr std::string_view kEitherOrder("a\0b\0l\0e\0S\0t\0a\0r", 15);
    if (FindText<char>(bytes, kEitherOrder, 0) == kNotFound) {
        // Without a possible TableStart the file is not decoded, though the index is still called,
        // with empty text.
        references.AddOriginal(id, std::u16string_view());
        return;
    }
    // The bytes are copied into a std::string for DecodeText, and the index receives its UTF-16
    // units.
    references.AddOriginal(id, std::u16string_view(DecodeText(std::string(bytes)).units));
}

// The copy the game reads of a document: a loose file (native path) or an archive entry.
struct ReadCopy {
    // The tree path the copy's problems are told under.
    std::string treePath;
    std::string native;     // a loose file's; empty for an entry
    std::size_t entry = 0;  // its item in the walk (a loose copy beyond the walk: its entry's)
    // The place told with its problems, taken from PlaceOfItem of a walk item.
    std::uint64_t place = 0;
};

}  // namespace

// Holds the state that one Run builds and CheckFileAgain reuses afterwards; the zip reader keeps
// one archive open across reads.
class CDataFolderCheck::CImpl {
public:
    CImpl(std::string dataFolder, CheckOptions options, std::shared_ptr<CKeptArchiveIndexes> kept)
        : m_dataFolder(std::move(dataFolder)), m_options(options),
          m_kept(kept ? std::move(kept) : std::make_shared<CKeptArchiveIndexes>()) {}

    bool Run(CCheckSink& sink, const std::atomic<bool>* stop);
    FileProblems CheckFileAgain(const std::string& treePath);

private:
    bool Stopped() const { return m_stop && m_stop->load(std::memory_order_relaxed); }
    // Ids are given in order of first request: emplace keeps an existing id, and the map's size is
    // read before insertion, so the first path gets 0, the second 1, and the first asked again
    // still gets 0.
    DocumentId IdOf(const std::string& entryTreePath) {
        return m_ids.emplace(entryTreePath, static_cast<DocumentId>(m_ids.size())).first->second;
    }
    void Tell(std::vector<Problem>& problems, const std::string& treePath, std::uint64_t place);
    bool ReadEntry(const DataFolderItem& entry, std::string& bytes, std::string& reason);
    bool ReadCopyBytes(const ReadCopy& copy, std::string& bytes);
    bool CheckFile(const ReadCopy& copy, std::size_t entry, std::vector<Problem>& problems);
    void CheckCopy(const ReadCopy& copy, std::size_t entry, bool sameBytes, std::vector<Problem>& problems);
    void CheckLone(const DataFolderItem& item, std::vector<Problem>& problems);
    void ReadOriginal(std::size_t entry, std::uint64_t place, std::vector<Problem>& problems);
    void CheckReferences(const ReadCopy& copy, DocumentId id, std::vector<Problem>& problems);
    void CheckAllReferences();
    std::vector<Problem> FolderProblems() const;

    std::string m_dataFolder;
    CheckOptions m_options;
    std::shared_ptr<CKeptArchiveIndexes> m_kept;
    const std::atomic<bool>* m_stop = nullptr;
    CCheckSink* m_sink = nullptr;                 // during Run
    // Tell uses m_collected in preference to m_sink; with neither set, problems are cleared
    // without being told.
    std::vector<Problem>* m_collected = nullptr;  // during CheckFileAgain

    DataFolderWalk m_walk;
    CReferenceIndex m_references;
    // Set once InferReferences has run; CheckFileAgain checks references only after that.
    bool m_inferred = false;
    std::unordered_map<std::string, DocumentId> m_ids;  // of archive originals, by tree path
    // Copies that differ from their originals, queued for the reference pass in
    // CheckAllReferences.
    std::vector<std::pair<ReadCopy, DocumentId>> m_changedCopies;
    std::unordered_map<DocumentId, ReadCopy> m_readAsShipped;  // documents the game reads as the original is

    // m_openArchive names the archive m_reader last tried to open, so successive entries of one
    // archive do not reopen it.
    CZipReader m_reader;
    std::string m_openArchive;
    bool m_archiveOpened = false;
};

// Gives problems without a tree path the given path and place, drops inherited ones unless the
// options ask for them, hands on the rest, and always empties the vector so that the caller can
// reuse it.
void CDataFolderCheck::CImpl::Tell(std::vector<Problem>& problems, const std::string& treePath, std::uint64_t place) {
    for (Problem& problem : problems) {
        if (problem.treePath.empty()) {
            problem.treePath = treePath;
            problem.place = place;
        }
        if (problem.inherited && !m_options.inherited) continue;
        if (m_collected) m_collected->push_back(std::move(problem));
        else if (m_sink) m_sink->Found(std::move(problem));
    }
    problems.clear();
}

bool CDataFolderCheck::CImpl::ReadEntry(const DataFolderItem& entry, std::string& bytes, std::string& reason) {
    // Opens when no archive is open or a different one is needed; after a failed open, each later
    // read tries again.
    if (!m_archiveOpened || m_openArchive != entry.archiveTreePath) {
        m_openArchive = entry.archiveTreePath;
        m_archiveOpened = m_reader.OpenArchive(entry.archiveTreePath.c_str(), entry.archiveIndex);
    }
    ZipEntryInfo info;
    if (!m_archiveOpened) {
        reason = "its archive cannot be opened";
        return false;
    }
    // The entry is found by its index from the walk and must still carry the name seen then;
    // otherwise the archive is treated as changed.
    if (!m_reader.SeekEntry(entry.entryIndex) || !m_reader.ReadCurrentInfo(info) || info.name != entry.entryName) {
        reason = "its archive has changed since the check began";
        return false;
    }
    return m_reader.ReadCurrent(bytes, kMaxTextFileBytes, reason);
}

bool CDataFolderCheck::CImpl::ReadCopyBytes(const ReadCopy& copy, std::string& bytes) {
    std::string reason;
    // A loose copy is read from disk and an entry from its archive; the failure reason is dropped
    // here.
    if (!copy.native.empty()) return ReadWholeFile(copy.native, bytes, reason, kMaxTextFileBytes);
    return ReadEntry(m_walk.items[copy.entry], bytes, reason);
}

// A loose copy against its archive original's bytes: only a copy of the
// original's size is read. True when it holds the original's bytes.
bool CDataFolderCheck::CImpl::CheckFile(const ReadCopy& copy, std::size_t entry, std::vector<Problem>& problems) {
    const DataFolderItem& original = m_walk.items[entry];
    CheckInput file;
    file.original = entry;
    // The sizes are compared first, so the contents are read only when they match;
    // CompareLooseCopy then decides using the original's size and CRC.
    file.sameBytes = StampOf(copy.native).size == std::int64_t(original.size) &&
                     CompareLooseCopy(copy.native, original.size, original.crc) == CopyState::Same;
    // The file-stage checks see the original's walk index and whether the bytes are the same.
    RunChecks(CheckStage::File, file, problems);
    return file.sameBytes;
}

// A loose copy the game reads, against its archive original.
void CDataFolderCheck::CImpl::CheckCopy(const ReadCopy& copy, std::size_t entry, bool sameBytes,
                                        std::vector<Problem>& problems) {
    const DataFolderItem& original = m_walk.items[entry];
    std::string bytes, reason;
    // An unreadable copy still goes through the document checks, as an empty document carrying the
    // reason.
    if (!ReadWholeFile(copy.native, bytes, reason, kMaxTextFileBytes)) {
        CheckInput input;
        const std::unique_ptr<CCheckedDocument> unreadable = CCheckedDocument::Unreadable(reason);
        input.document = unreadable.get();
        RunChecks(CheckStage::Document, input, problems);
        return;
    }
    // Only text documents are read for content; other kinds stop after the byte check.
    if (!IsText(copy.treePath)) return;
    const DocumentId id = IdOf(original.treePath);
    if (sameBytes) {
        // The game reads the document as it ships: every problem of it is inherited.
        AddOriginal(m_references, id, bytes);
        // Since the copy holds the original's bytes, the index takes them as the original and
        // keeps no separate read copy.
        m_references.DropReadCopy(id);
        // Remembered so that CheckAllReferences can check this document if a changed copy breaks
        // its references.
        m_readAsShipped[id] = copy;
        // Without inherited, all its problems would be dropped by Tell anyway, so it is not even
        // parsed.
        if (!m_options.inherited) return;
        const std::unique_ptr<CCheckedDocument> document = CCheckedDocument::Read(bytes);
        CheckInput input;
        input.document = document.get();
        const std::size_t from = problems.size();
        RunChecks(CheckStage::Document, input, problems);
        for (std::size_t i = from; i < problems.size(); ++i) problems[i].inherited = true;
        return;
    }
    std::string originalBytes;
    // If the archive entry cannot be read, shipped stays null: the copy is then checked alone,
    // with no pair checks and nothing marked inherited.
    const bool originalRead = ReadEntry(original, originalBytes, reason);
    const std::unique_ptr<CCheckedDocument> document = CCheckedDocument::Read(bytes);
    const std::unique_ptr<CCheckedDocument> shipped = originalRead ? CCheckedDocument::Read(originalBytes) : nullptr;
    if (shipped) m_references.AddOriginal(id, shipped->Text());
    // The copy differs from its original, so this document no longer counts as read as shipped.
    m_readAsShipped.erase(id);
    const bool shippedTables = shipped && !shipped->Tables().empty();
    if (!document->HoldsTableStart() && !shippedTables) return;  // a plain text
    CheckInput input;
    input.document = document.get();
    input.originalDocument = shipped.get();
    const std::size_t from = problems.size();
    RunChecks(CheckStage::Document, input, problems);
    if (!shipped) return;
    std::vector<Problem> originalProblems;
    CheckInput originalInput;
    originalInput.document = shipped.get();
    // The original is checked on its own, and any problem of the copy that has the same key is
    // marked inherited.
    RunChecks(CheckStage::Document, originalInput, originalProblems);
    MarkInherited(problems, from, originalProblems);
    RunChecks(CheckStage::Pair, input, problems);
    // The index learns the copy's tables, and the copy is queued for the reference pass that
    // follows the reading of every original.
    m_references.SetReadCopy(id, *document);
    m_changedCopies.emplace_back(copy, id);
}

// A loose file that overrides nothing: all its problems are its own.
void CDataFolderCheck::CImpl::CheckLone(const DataFolderItem& item, std::vector<Problem>& problems) {
    std::string bytes, reason;
    std::unique_ptr<CCheckedDocument> document;
    // An unreadable file is reported whatever its kind; a readable non-text file gets no document
    // and so no problems.
    if (!ReadWholeFile(item.nativePath, bytes, reason, kMaxTextFileBytes))
        document = CCheckedDocument::Unreadable(reason);
    else if (IsText(item.treePath)) document = CCheckedDocument::Read(bytes);
    if (!document) return;
    CheckInput input;
    input.document = document.get();
    RunChecks(CheckStage::Document, input, problems);
}

// An archive original, read for what it tells about the others; when the
// game reads it as it is, its own problems are inherited.
void CDataFolderCheck::CImpl::ReadOriginal(std::size_t entry, std::uint64_t place, std::vector<Problem>& problems) {
    const DataFolderItem& item = m_walk.items[entry];
    const DocumentId id = IdOf(item.treePath);
    // An id whose original the index already holds, as CheckCopy may have added it, is skipped.
    if (m_references.HasOriginal(id)) return;
    std::string bytes, reason;
    if (!ReadEntry(item, bytes, reason)) {
        // A read failure is reported only for an entry the game reads; any other entry simply
        // stays out of the index.
        if (!item.gameReads) return;
        const std::unique_ptr<CCheckedDocument> unreadable = CCheckedDocument::Unreadable(reason);
        CheckInput input;
        input.document = unreadable.get();
        RunChecks(CheckStage::Document, input, problems);
        return;
    }
    AddOriginal(m_references, id, bytes);
    if (!item.gameReads) return;
    // The native path is empty, so ReadCopyBytes will read this document from its archive entry.
    m_readAsShipped[id] = {item.treePath, {}, entry, place};
    if (!m_options.inherited) return;
    const std::unique_ptr<CCheckedDocument> document = CCheckedDocument::Read(bytes);
    // Only documents holding TableStart are checked for inherited problems here.
    if (!document->HoldsTableStart()) return;
    CheckInput input;
    input.document = document.get();
    const std::size_t from = problems.size();
    RunChecks(CheckStage::Document, input, problems);
    for (std::size_t i = from; i < problems.size(); ++i) problems[i].inherited = true;
}

void CDataFolderCheck::CImpl::CheckReferences(const ReadCopy& copy, DocumentId id, std::vector<Problem>& problems) {
    std::string bytes;
    // Nothing is read when the index knows no references for this id or when the copy cannot be
    // read.
    if (!m_references.HasReferences(id) || !ReadCopyBytes(copy, bytes)) return;
    const std::unique_ptr<CCheckedDocument> document = CCheckedDocument::Read(bytes);
    CheckInput input;
    input.document = document.get();
    input.references = &m_references;
    input.originalId = id;
    RunChecks(CheckStage::References, input, problems);
}

// Once every original is read: the references of each changed copy, and of
// each document read as shipped whose targets a copy has changed.
void CDataFolderCheck::CImpl::CheckAllReferences() {
    // Inference has to follow the reading of every original; m_inferred tells CheckFileAgain that
    // it has happened.
    m_references.InferReferences();
    m_inferred = true;
    std::vector<Problem> problems;
    for (const auto& [copy, id] : m_changedCopies) {
        if (Stopped()) return;
        CheckReferences(copy, id, problems);
        Tell(problems, copy.treePath, copy.place);
    }
    // Broken columns are reduced to their documents in a set, so each document is checked once, in
    // id order.
    std::set<DocumentId> broken;
    for (const CReferenceIndex::Column* column : m_references.ReferencesBrokenByCopies())
        broken.insert(m_references.TableAt(column->table).document);
    for (const DocumentId id : broken) {
        if (Stopped()) return;
        const auto copy = m_readAsShipped.find(id);
        // Only documents read as shipped are checked here; changed copies were dropped from that
        // map and already checked in the loop above.
        if (copy == m_readAsShipped.end()) continue;
        CheckReferences(copy->second, id, problems);
        Tell(problems, copy->second.treePath, copy->second.place);
    }
}

// The folder-stage checks see only the walk and the folder path, never a document.
std::vector<Problem> CDataFolderCheck::CImpl::FolderProblems() const {
    std::vector<Problem> problems;
    CheckInput input;
    input.walk = &m_walk;
    input.dataFolder = &m_dataFolder;
    RunChecks(CheckStage::Folder, input, problems);
    return problems;
}

bool CDataFolderCheck::CImpl::Run(CCheckSink& sink, const std::atomic<bool>* stop) {
    m_stop = stop;
    m_sink = &sink;
    // Everything from a previous Run is reset, so the same object can run again.
    m_references = CReferenceIndex();
    m_inferred = false;
    m_ids.clear();
    m_changedCopies.clear();
    m_readAsShipped.clear();
    m_walk = WalkDataFolder(m_dataFolder, stop, m_kept);
    // A stopped walk ends the run before anything is told or planned.
    if (m_walk.stopped) return false;
    const std::vector<DataFolderItem>& items = m_walk.items;

    // What is read: each loose file the game reads, and each text entry.
    std::uint64_t files = 0, bytes = 0;
    for (const DataFolderItem& item : items) {
        // The plan counts the loose files the game reads plus the text entries, which are the same
        // items the progress calls below count.
        if (item.IsLoose() ? !item.gameReads : !IsText(item.entryName)) continue;
        ++files;
        bytes += item.size;
    }
    sink.Planned(files, bytes);
    std::uint64_t filesRead = 0, bytesRead = 0;
    // Each call adds one file and its size: after files of 10 and 30 bytes, it reports 2 files and
    // 40 bytes.
    const auto progress = [&](const DataFolderItem& item) { sink.Progress(++filesRead, bytesRead += item.size); };

    std::vector<Problem> problems = FolderProblems();
    // Tell fills only empty tree paths, so folder problems keep their own paths, and those without
    // one stay empty.
    Tell(problems, {}, 0);
    // The loose copies the game reads, each with its original: a copy below
    // a folder the walk does not go into stands at its entry's place.
    std::vector<std::pair<ReadCopy, std::size_t>> copies;
    // Copies are pushed in item order with entry set to i, and the merge loop below relies on
    // that.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DataFolderItem& item = items[i];
        if (item.IsLoose() && item.gameReads && item.counterpart != DataFolderItem::kNone)
            copies.push_back({{item.treePath, item.nativePath, i, PlaceOfItem(i)}, item.counterpart});
        else if (item.IsEntry() && item.counterpart == DataFolderItem::kNone && !item.counterpartNative.empty())
            copies.push_back({{item.counterpartTreePath, item.counterpartNative, i, PlaceOfItem(i)}, i});
    }
    // First what a glance at each copy tells, then the loose files' contents:
    // their problems are the mod's own.
    std::vector<bool> same(copies.size());
    for (std::size_t c = 0; c < copies.size(); ++c) {
        if (Stopped()) return false;
        // same[c] records whether the copy has its original's bytes, for CheckCopy in the next
        // pass.
        same[c] = CheckFile(copies[c].first, copies[c].second, problems);
        Tell(problems, copies[c].first.treePath, copies[c].first.place);
    }
    for (std::size_t i = 0, c = 0; i < items.size(); ++i) {
        if (Stopped()) return false;
        const DataFolderItem& item = items[i];
        // Items and copies advance together: c moves on only when the item of its copy comes up.
        if (c < copies.size() && copies[c].first.entry == i) {
            CheckCopy(copies[c].first, copies[c].second, same[c], problems);
            Tell(problems, copies[c].first.treePath, copies[c].first.place);
            ++c;
        } else if (item.IsLoose() && item.gameReads) {
            CheckLone(item, problems);
            Tell(problems, item.treePath, PlaceOfItem(i));
        }
        // A loose file counts for progress whether or not it is a copy; a copy that stands at an
        // entry's place is counted later, with the entries.
        if (item.IsLoose() && item.gameReads) progress(item);
    }
    // Text entries are read only after every copy has been checked; ReadOriginal skips any id that
    // is already in the index.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (Stopped()) return false;
        if (!items[i].IsEntry() || !IsText(items[i].entryName)) continue;
        ReadOriginal(i, PlaceOfItem(i), problems);
        Tell(problems, items[i].treePath, PlaceOfItem(i));
        progress(items[i]);
    }
    // References are checked only once every entry is in the index.
    CheckAllReferences();
    m_sink = nullptr;
    // A stop during the reference pass also makes Run return false.
    return !Stopped();
}

CDataFolderCheck::FileProblems CDataFolderCheck::CImpl::CheckFileAgain(const std::string& treePath) {
    FileProblems result;
    // Runs without a stop flag, and the walk is redone so that the file is seen as it is now.
    m_stop = nullptr;
    m_walk = WalkDataFolder(m_dataFolder, nullptr, m_kept);
    std::size_t found = DataFolderItem::kNone;
    // Names are matched folded: an exact match wins, and otherwise the first folded match is kept,
    // so asking for A.txt when the walk holds a.txt and then A.txt picks A.txt.
    const std::string folded = FoldedName(treePath);
    for (std::size_t i = 0; i < m_walk.items.size(); ++i) {
        const DataFolderItem& item = m_walk.items[i];
        if (!item.IsLoose() || FoldedName(item.treePath) != folded) continue;
        if (found == DataFolderItem::kNone || item.treePath == treePath) found = i;
    }
    // Even when the file is not found, its path is returned with no problems, which clears what
    // was told for it.
    result.treePaths.push_back(found == DataFolderItem::kNone ? treePath : m_walk.items[found].treePath);
    if (found == DataFolderItem::kNone) return result;
    const DataFolderItem& item = m_walk.items[found];
    if (item.counterpart != DataFolderItem::kNone) result.treePaths.push_back(m_walk.items[item.counterpart].treePath);

    // From here on, Tell collects into the result instead of the sink.
    m_collected = &result.problems;
    std::vector<Problem> problems = FolderProblems();
    // Of the folder problems, only those about this file are kept.
    problems.erase(std::remove_if(problems.begin(), problems.end(),
                                  [&](const Problem& problem) { return problem.treePath != item.treePath; }),
                   problems.end());
    if (item.gameReads) {
        // Entry 0 is not used, because with a native path set ReadCopyBytes reads from disk.
        const ReadCopy copy{item.treePath, item.nativePath, 0, PlaceOfItem(found)};
        if (item.counterpart == DataFolderItem::kNone) {
            CheckLone(item, problems);
        } else {
            const DocumentId id = IdOf(m_walk.items[item.counterpart].treePath);
            // Clearing m_changedCopies lets its size show whether CheckCopy queued this copy as
            // changed; only then, and only after a Run has inferred references, are its references
            // checked.
            m_changedCopies.clear();
            CheckCopy(copy, item.counterpart, CheckFile(copy, item.counterpart, problems), problems);
            if (m_inferred && !m_changedCopies.empty()) CheckReferences(copy, id, problems);
            m_changedCopies.clear();
        }
    }
    Tell(problems, item.treePath, PlaceOfItem(found));
    m_collected = nullptr;
    // stable_sort keeps the found order among problems that ComesBefore ranks equal.
    std::stable_sort(result.problems.begin(), result.problems.end(), ComesBefore);
    return result;
}

CDataFolderCheck::CDataFolderCheck(std::string dataFolder, CheckOptions options,
                                   std::shared_ptr<CKeptArchiveIndexes> kept)
    : m_impl(std::make_unique<CImpl>(std::move(dataFolder), options, std::move(kept))) {}

// Defined here, where CImpl is complete, since the unique_ptr's destructor needs the full type.
CDataFolderCheck::~CDataFolderCheck() = default;

bool CDataFolderCheck::Run(CCheckSink& sink, const std::atomic<bool>* stop) { return m_impl->Run(sink, stop); }

CDataFolderCheck::FileProblems CDataFolderCheck::CheckFileAgain(const std::string& treePath) {
    return m_impl->CheckFileAgain(treePath);
}

}  // namespace velquor
