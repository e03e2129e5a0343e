// Mounts for the fault tests, made in a private mount namespace.

#include "private_mount.h"

#ifdef __linux__
#include <sched.h>
#include <sys/mount.h>
#endif
#include <cerrno>
#include <cstring>

namespace velquor::test {

#ifdef __linux__
namespace {

// Mounts made from here on stay in this thread's own mount namespace. Done once.
bool PrivateMounts(QString& why) {
    static const int error = [] {
        if (unshare(CLONE_NEWNS) != 0) return errno;
        return mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 ? 0 : errno;
    }();
    why = QString::fromLocal8Bit(std::strerror(error));
    return error == 0;
}

}  // namespace

CPrivateMount::CPrivateMount(const QString& folder, const char* size, bool readOnly) : m_folder(folder.toLocal8Bit()) {
    if (!PrivateMounts(m_why)) return;
    const QByteArray options = QByteArray("size=") + size;
    m_mounted =
        mount("velquor-test", m_folder.constData(), "tmpfs", readOnly ? MS_RDONLY : 0, options.constData()) == 0;
    if (!m_mounted) m_why = QString::fromLocal8Bit(std::strerror(errno));
}

CPrivateMount::~CPrivateMount() {
    if (m_mounted) umount2(m_folder.constData(), MNT_DETACH);
}

#else

// Mount namespaces are Linux's: elsewhere the fault tests that need one skip.
CPrivateMount::CPrivateMount(const QString& folder, const char*, bool)
    : m_folder(folder.toLocal8Bit()), m_why(QStringLiteral("no mount namespaces on this system")) {}

CPrivateMount::~CPrivateMount() = default;

#endif

}  // namespace velquor::test
