#pragma once
// CModMerge: the window's side of combining installed mods. For the table
// document shown, when two or more installed mods wrote its file, "Compare
// the Mods' Copies" shows what each mod did to every cell beside the
// archive's original (each mod's own copy, as the mod store keeps it), and
// "Merge the Mods' Copies" makes the document their merge, as one undo step,
// with the conflicts for the user to settle cell by cell. Save then writes it
// into the data folder as a layer of its own, so the mod store keeps the copy
// it replaced, as an install does.

#include "core/mods/merge_record.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace velquor {

class CModActions;
class CModCellSides;
class CModsHost;

class CModMerge : public QObject {
    Q_OBJECT
public:
    CModMerge(QWidget* window, CModsHost* host, CModActions* actions);

    // The file shown is a table document that two or more installed mods wrote.
    bool Offered() const;
    // Each false, after saying why, when nothing was shown or merged.
    bool OnCompareMods();
    bool OnMergeMods();

private:
    struct Sources {
        std::shared_ptr<const CModCellSides> sides;
        MergeRecord record;
        std::string relativePath;
        bool editedSince = false;  // the file shown is not what the top layer wrote
    };
    // The mods' copies of the file shown, compared with its original; none
    // after a box or a note saying why not.
    std::optional<Sources> Compare();
    // The file shown below the data folder; empty when it is not a loose file there.
    std::string RelativePath() const;
    bool SaveMerged(const Sources& sources, const std::string& bytes);

    QWidget* m_window;
    CModsHost* m_host;
    CModActions* m_actions;
};

}  // namespace velquor
