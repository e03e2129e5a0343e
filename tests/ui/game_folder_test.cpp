// Choosing the game folder: the settings that remember it, the lookup at the
// next start, the texts that tell the user, and velquor-cli reading the same
// settings file.

#include "ui/app/game_folder.h"
#include "core/platform/install_folder.h"
#include "core/platform/native_path.h"
#include "core/platform/wine_prefix.h"
#include "ui/app/app_settings.h"

#include "cli_runner.h"
#include "gui_test_support.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace velquor;
using velquor::test::Shown;

// Tests how the game folder is chosen, remembered and found again, using Qt Test. Before each
// test, init points HOME, WINEPREFIX and the QSettings user path into a fresh temporary root, and
// cleanup puts them back, so every CAppSettings made in a test sees only that test's file. The
// tests cover several things: settings round-trip through their file; LocateGameFolder prefers the
// command line, then the remembered folder, then the prefix's registry; the texts shown for a
// missing folder or one without GameDataSets; where the folder dialog starts; and the command-line
// tool, run as a child process, reading the folder chosen here.
class GameFolderTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each private slot and cleanup after it, so no test inherits
    // another's environment or settings file.
    void init();
    void cleanup();
    void settingsAreWrittenAndReadBack();
    void aChosenFolderIsFoundAgainAtTheNextStart();
    void theCommandLineFolderComesFirst();
    void theFolderDialogOpensAtTheNativeFolder();
    void aFolderWithoutGameDataSetsGetsAStatusLine();
    void velquorCliReadsTheChosenFolder();

private:
    // Creates every missing level of root/relative at once and returns that path as Qt builds it,
    // with forward slashes.
    QString makeFolder(const QString& relative) const;

    // A home without prefixes, an empty $WINEPREFIX and a settings folder,
    // all private to one test.
    std::unique_ptr<QTemporaryDir> m_root;
    // Values of HOME and WINEPREFIX read in init, written back by cleanup.
    QByteArray m_oldHome, m_oldPrefix;
};

void GameFolderTest::init() {
    // A new QTemporaryDir per test; cleanup's reset removes it with everything below it.
    m_root = std::make_unique<QTemporaryDir>();
    m_oldHome = qgetenv("HOME");
    m_oldPrefix = qgetenv("WINEPREFIX");
    // home and prefix exist before the variables point at them; the prefix starts without a
    // system.reg, so no registry names a game unless a test writes one.
    QDir(m_root->path()).mkpath(QStringLiteral("home"));
    QDir(m_root->path()).mkpath(QStringLiteral("prefix"));
    qputenv("HOME", QFile::encodeName(m_root->path() + QStringLiteral("/home")));
    qputenv("WINEPREFIX", QFile::encodeName(m_root->path() + QStringLiteral("/prefix")));
    // INI settings in user scope now land below root/config, the location
    // settingsAreWrittenAndReadBack checks the default file against.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_root->path() + QStringLiteral("/config"));
}

void GameFolderTest::cleanup() {
    qputenv("HOME", m_oldHome);
    qputenv("WINEPREFIX", m_oldPrefix);
    // Called with an empty value before the temporary root, and the prefix inside it, is deleted.
    UseWinePrefix({});
    m_root.reset();
}

QString GameFolderTest::makeFolder(const QString& relative) const {
    const QString path = m_root->path() + QLatin1Char('/') + relative;
    QDir().mkpath(path);
    return path;
}

void GameFolderTest::settingsAreWrittenAndReadBack() {
    // Opaque byte arrays holding zero bytes, so their lengths are given explicitly and the later
    // compare shows nothing was cut at a zero.
    const QByteArray geometry("\x01\xd9\xd0\xcb\x00\x03", 6), splitter("\x00\xff\x00\x00", 4);
    // The folder holds a comma, double quotes and non-ASCII bytes, characters an INI file has to
    // quote or escape, so the round trip must keep them intact.
    const std::string folder =
        "/srv/games/Master of Orion 3, \"Gold\" \xc3\xa9"
        "dition";
    // Once with a settings file named by the test, once with the default file found through the
    // path set in init.
    for (const bool ownFile : {true, false}) {
        const QString file = ownFile ? m_root->path() + QStringLiteral("/own.ini") : QString();
        {
            // The inner block destroys this object before a second one reads the file, so the
            // later compares see what reached disk, not one object's memory.
            auto settings = ownFile ? std::make_unique<CAppSettings>(file) : std::make_unique<CAppSettings>();
            // A fresh file starts with no folder and no geometry.
            QVERIFY(settings->installFolder().empty());
            QVERIFY(settings->windowGeometry().isEmpty());
            settings->setInstallFolder(folder);
            settings->setWindowGeometry(geometry);
            settings->setSplitterState(splitter);
            QVERIFY(settings->sync());
            // Nothing of the user's own settings is touched.
            QVERIFY(settings->fileName().startsWith(m_root->path()));
            if (!ownFile)
                QCOMPARE(settings->fileName(), m_root->path() + QStringLiteral("/config/Velquor/Velquor.ini"));
        }
        // A second object on the same file, made after the first is gone, must read every value
        // back unchanged.
        auto again = ownFile ? std::make_unique<CAppSettings>(file) : std::make_unique<CAppSettings>();
        QCOMPARE(again->installFolder(), folder);
        QCOMPARE(again->windowGeometry(), geometry);
        QCOMPARE(again->splitterState(), splitter);
    }
}

void GameFolderTest::aChosenFolderIsFoundAgainAtTheNextStart() {
    // chopped(13) removes the 13 characters of "/GameDataSets", leaving root/My Games/Moo3, the
    // folder that holds it.
    const QString game = makeFolder(QStringLiteral("My Games/Moo3/GameDataSets")).chopped(13);
    {
        CAppSettings settings;
        // No command-line folder, nothing remembered and an empty prefix: the lookup falls back to
        // the default and marks a message as due.
        const InstallFolder first = LocateGameFolder({}, settings);
        QCOMPARE(first.source, InstallFolderSource::Default);
        QVERIFY(first.missingMessageDue);
        const QString message = MissingInstallFolderText(first);
        QCOMPARE(message.section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("Error, could not find Moo3 install dir, will use default"));
        QVERIFY(message.contains(QFile::decodeName(QByteArray::fromStdString(first.nativeFolder))));
        QVERIFY(message.contains(QStringLiteral("\"Open game folder...\" (Ctrl+O)")));

        QString error;
        // Passed with a trailing slash; the native folder compared below has none, so
        // ChooseGameFolder drops it.
        const std::optional<InstallFolder> chosen = ChooseGameFolder(game + QLatin1Char('/'), settings, error);
        QVERIFY(chosen);
        QVERIFY(error.isEmpty());
        QCOMPARE(QString::fromStdString(chosen->nativeFolder), Shown(game));
        QVERIFY(chosen->hasDataFolder);
        // A folder that holds GameDataSets needs no status line.
        QVERIFY(GameFolderStatusText(*chosen).isEmpty());
        // Tree paths below it reach the file system from now on.
        QCOMPARE(QString::fromStdString(ToNativePath(chosen->folder + "\\GameDataSets")),
                 Shown(game + QStringLiteral("/GameDataSets")));
    }
    // A new settings object after the block reads only what ChooseGameFolder stored, as the next
    // start of the program would.
    CAppSettings nextStart;
    const InstallFolder found = LocateGameFolder({}, nextStart);
    QCOMPARE(found.source, InstallFolderSource::Settings);
    QCOMPARE(QString::fromStdString(found.nativeFolder), Shown(game));
    // The folder chosen is used without a word about the registry.
    QVERIFY(!found.missingMessageDue);

#ifndef _WIN32  // on Windows a backslash separates folders
    QString error;
    // Tree paths join their parts with backslashes, as shown above, and a folder whose name
    // contains one is refused with an error that names the backslash.
    QVERIFY(!ChooseGameFolder(makeFolder(QStringLiteral("back\\slash")), nextStart, error));
    QVERIFY(error.contains(QStringLiteral("backslash")));
    // A fresh settings object reads the file, showing the refused choice left the stored folder as
    // it was.
    QCOMPARE(QString::fromStdString(CAppSettings().installFolder()), game);  // unchanged
#endif
}

void GameFolderTest::theCommandLineFolderComesFirst() {
    const QString named = makeFolder(QStringLiteral("named"));
    CAppSettings settings;
    // Three sources at once: this remembered folder, the named one passed as an argument, and the
    // registry written next.
    settings.setInstallFolder(makeFolder(QStringLiteral("remembered")).toStdString());
    // A system.reg at the prefix's root naming the install as C:\Moo3.
    QFile reg(m_root->path() + QStringLiteral("/prefix/system.reg"));
    QVERIFY(reg.open(QIODevice::WriteOnly));
    reg.write(
        "WINE REGISTRY Version 2\n\n[Software\\\\Infogrames\\\\Master Of Orion III] 1\n"
        "\"Program Location\"=\"C:\\\\Moo3\"\n");
    reg.close();
    // A non-empty command-line folder is used before the settings and the registry are consulted.
    const InstallFolder fromCommandLine = LocateGameFolder(named.toStdString(), settings);
    QCOMPARE(fromCommandLine.source, InstallFolderSource::CommandLine);
    QCOMPARE(QString::fromStdString(fromCommandLine.nativeFolder), Shown(named));
    QVERIFY(!fromCommandLine.missingMessageDue);
    // Then the folder the user chose, over the prefix that names the game, until it is forgotten.
    const InstallFolder chosen = LocateGameFolder({}, settings);
    QCOMPARE(chosen.source, InstallFolderSource::Settings);
    QCOMPARE(QString::fromStdString(chosen.nativeFolder), Shown(makeFolder(QStringLiteral("remembered"))));
    QVERIFY(!chosen.missingMessageDue);
    // Clears the stored folder and returns the lookup made without it; the fresh CAppSettings on
    // the next line confirms the file now holds an empty folder.
    const InstallFolder forgotten = ForgetChosenGameFolder(settings);
    QCOMPARE(CAppSettings().installFolder(), std::string());
#ifdef _WIN32
    // The system's registry names no game here; the prefix's file is not read.
    QCOMPARE(forgotten.source, InstallFolderSource::Default);
#else
    // Without a remembered folder, the prefix's registry supplies the Windows-style path C:\Moo3,
    // and no message is due.
    QCOMPARE(forgotten.source, InstallFolderSource::Wine);
    QCOMPARE(forgotten.folder, std::string("C:\\Moo3"));
    QVERIFY(!forgotten.missingMessageDue);
    // A later lookup stays on the registry, so the forgetting was written to the settings.
    QCOMPARE(LocateGameFolder({}, settings).source, InstallFolderSource::Wine);
#endif
}

// The folder dialog opens where the folder in use is on disk, or as near as exists.
void GameFolderTest::theFolderDialogOpensAtTheNativeFolder() {
    const QString prefix = m_root->path() + QStringLiteral("/prefix");
    QDir(prefix).mkpath(QStringLiteral("drive_c/Games"));
    InstallFolder folder;
    // The folder in its Windows form, the way a tree path names it.
    folder.folder = "C:\\Games\\Moo3";
#ifdef _WIN32
    folder.nativeFolder = Shown(prefix + QStringLiteral("/drive_c/Games/Moo3")).toStdString();
#else
    // Given the prefix, ToNativePath maps the C: path into prefix/drive_c, which is the path the
    // Windows branch spells out.
    folder.nativeFolder = ToNativePath(folder.folder, prefix.toStdString());
#endif
    // Moo3 does not exist yet, so the dialog starts at the nearest existing parent,
    // prefix/drive_c/Games.
    QCOMPARE(GameFolderDialogStart(folder), prefix + QStringLiteral("/drive_c/Games"));
    QDir(prefix).mkpath(QStringLiteral("drive_c/Games/Moo3"));
    // Once the folder exists, the dialog starts in the folder itself.
    QCOMPARE(GameFolderDialogStart(folder), prefix + QStringLiteral("/drive_c/Games/Moo3"));
    folder.nativeFolder = "relative/nowhere";
    // A relative native path has no existing parent to climb to, so the dialog starts at the home
    // folder, which is the test's own home here.
    QCOMPARE(GameFolderDialogStart(folder), QDir::homePath());
#ifdef _WIN32
    // Up to the drive's root, which is "C:/": "C:" alone is a folder relative to the drive's current one.
    folder.nativeFolder = "C:\\no such folder\\Moo3";
    QCOMPARE(GameFolderDialogStart(folder), QStringLiteral("C:/"));
#endif
}

void GameFolderTest::aFolderWithoutGameDataSetsGetsAStatusLine() {
    const QString empty = makeFolder(QStringLiteral("empty"));
    CAppSettings settings;
    // An existing folder given as the command-line folder, but holding no GameDataSets.
    const InstallFolder found = LocateGameFolder(empty.toStdString(), settings);
    QVERIFY(found.folderExists);
    QVERIFY(!found.hasDataFolder);
    QCOMPARE(GameFolderStatusText(found),
             Shown(empty) + QStringLiteral(" holds no GameDataSets folder: choose the game folder with \"Open game "
                                           "folder...\" (Ctrl+O)"));
    // A folder that does not exist gets a different status line, starting with the shown path.
    const InstallFolder gone = LocateGameFolder((empty + QStringLiteral("/gone")).toStdString(), settings);
    QVERIFY(!gone.folderExists);
    QVERIFY(GameFolderStatusText(gone).startsWith(QStringLiteral("The game folder ") +
                                                  Shown(empty + QStringLiteral("/gone")) +
                                                  QStringLiteral(" does not exist")));
}

void GameFolderTest::velquorCliReadsTheChosenFolder() {
    // The name mixes ;, double quotes, a comma, = and #, characters an INI file may treat
    // specially, plus non-ASCII bytes; the tool has to read all of them back.
    const QString game = makeFolder(QString::fromUtf8("Moo3; \"Gold\", =\xc3\xa9 #1"));
    {
        // The block ends before the tool runs, so this settings object no longer exists when the
        // child process reads the file.
        CAppSettings settings;
        QString error;
        QVERIFY(ChooseGameFolder(game, settings, error));
    }
    // The child process gets the same redirections as init, with both XDG_CONFIG_HOME and APPDATA
    // pointed at root/config, so whichever one its platform reads leads to the same settings file.
    const std::string env = "HOME='" + QFile::encodeName(m_root->path()).toStdString() + "/home' XDG_CONFIG_HOME='" +
                            QFile::encodeName(m_root->path()).toStdString() + "/config' WINEPREFIX='" +
                            QFile::encodeName(m_root->path()).toStdString() + "/prefix' APPDATA='" +
                            QFile::encodeName(m_root->path()).toStdString() + "/config'";
    // Runs the tool's install-folder command with the environment above and captures its output
    // and exit status.
    const test::CliResult result = test::RunCli(VELQUOR_CLI, "install-folder", env);
    QCOMPARE(result.status, 0);
    // The output is one line of four tab-separated fields; chopped(1) drops the final newline,
    // after which field 1 names the source and field 2 the native folder.
    const QStringList fields = QString::fromUtf8(result.out).chopped(1).split(QLatin1Char('\t'));
    QCOMPARE(fields.size(), 4);
    QCOMPARE(fields[1], QStringLiteral("settings"));
    QCOMPARE(fields[2], Shown(game));
}

QTEST_MAIN(GameFolderTest)
#include "game_folder_test.moc"
