// Writes the program's icon as PNG files for the desktop's icon theme:
// make_icons OUTDIR SIZE... gives OUTDIR/<SIZE>x<SIZE>/apps/velquor.png.

#include "ui/app/app_icons.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: make_icons OUTDIR SIZE...\n");
        return 2;
    }
    // arguments() puts the program at 0 and OUTDIR at 1, so the sizes start at index 2.
    for (qsizetype i = 2; i < args.size(); ++i) {
        bool ok = false;
        const int size = args[i].toInt(&ok);
        // Both %2 take the size, so 48 gives OUTDIR/48x48/apps.
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args[1]).arg(size);
        // The first size that does not parse, is not positive or fails to write ends the run with
        // 1. Icons written before it stay on disk.
        if (!ok || size <= 0 || !QDir().mkpath(folder) ||
            !velquor::ProgramPicture(size).save(folder + QStringLiteral("/velquor.png"), "PNG")) {
            std::fprintf(stderr, "make_icons: cannot write the %s pixel icon\n", qPrintable(args[i]));
            return 1;
        }
    }
    return 0;
}
