#pragma once
// CFirstStartPanel: what the document area shows when no game was found: that
// none was, where Velquor looked, and the ways on: "Choose the game folder..."
// and, for each Wine prefix found without the game, a button that opens the
// folder dialog in that prefix's drive C.

#include <QFrame>

#include <string>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace velquor {

struct InstallFolder;

class CFirstStartPanel : public QFrame {
    Q_OBJECT
public:
    explicit CFirstStartPanel(QWidget* parent);

    // folder: the folder in use (the default); prefixes: the Wine prefixes
    // searched, none of which names the game.
    void Describe(const InstallFolder& folder, const std::vector<std::string>& prefixes);
    QString text() const;

signals:
    // The folder dialog is wanted, opening at start (a native folder; empty: where it would).
    void chooseFolder(const QString& start);

private:
    QLabel* m_text;
    QVBoxLayout* m_prefixButtons;
};

}  // namespace velquor
