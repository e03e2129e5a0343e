#pragma once
// A file system mounted over a folder for one test, in a mount namespace of
// the test thread's own, so the rest of the machine never sees it. This is how
// the fault tests get a full disk or a read-only folder even when they run as
// root, which file permissions do not bind.

#include <QByteArray>
#include <QString>

namespace velquor::test {

class CPrivateMount {
public:
    // Mounts a tmpfs of the given size over folder; read-only when asked.
    CPrivateMount(const QString& folder, const char* size, bool readOnly);
    ~CPrivateMount();
    CPrivateMount(const CPrivateMount&) = delete;
    CPrivateMount& operator=(const CPrivateMount&) = delete;

    bool mounted() const { return m_mounted; }
    // Why nothing was mounted.
    QString why() const { return m_why; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    QString m_why;
};

}  // namespace velquor::test
