#pragma once
// An editor's DocumentSaving for tests: it records what would be written
// and what was refused, and writes nothing.

#include "ui/editing/document_editor.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace velquor::test {

class SavingRecorder {
public:
    struct Write {
        std::string treePath;
        std::string bytes;
        std::string shownFrom;
        bool edited = false;
    };

    // accept: what write answers (false as when the disk is full).
    DocumentSaving Saving(bool accept = true) {
        DocumentSaving saving;
        saving.write = [this, accept](const SaveRequest& request) {
            writes.push_back(
                {request.treePath, std::string(request.bytes), std::string(request.shownFrom), request.edited});
            return accept;
        };
        saving.refuse = [this](const std::string&, const QString& reason) { refusals << reason; };
        return saving;
    }

    std::vector<Write> writes;
    QStringList refusals;
};

}  // namespace velquor::test
