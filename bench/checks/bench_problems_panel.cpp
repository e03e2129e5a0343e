// The Problems panel on a large data folder: the time from pressing Check to
// the first problem listed in the panel (on the window's thread, after the
// worker's batch has arrived and the list has its row), and to the check's end.
// Runs offscreen.
//
//   bench_problems_panel FOLDER [--runs N]
//
// FOLDER holds the GameDataSets that bench_search --generate FOLDER writes.

#include "core/checks/problem.h"
#include "ui/checks/problems_panel.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0].rfind("--", 0) == 0) {
        std::fprintf(stderr, "usage: bench_problems_panel FOLDER [--runs N]\n");
        return 2;
    }
    const auto runsAt = std::find(args.begin(), args.end(), "--runs");
    const int runs = runsAt != args.end() && runsAt + 1 != args.end() ? std::stoi(*(runsAt + 1)) : 3;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);

    std::vector<double> first, whole;
    std::size_t listed = 0;
    for (int run = 0; run < runs; ++run) {
        velquor::CProblemsPanel panel(nullptr);
        panel.resize(900, 300);
        panel.show();
        panel.SetDataFolder(args[0] + "/GameDataSets", nullptr);
        QElapsedTimer clock;
        double firstMs = -1;
        QObject::connect(&panel, &velquor::CProblemsPanel::problemsChanged, [&] {
            if (firstMs < 0 && panel.list()->model()->rowCount() > 0) firstMs = double(clock.nsecsElapsed()) / 1e6;
        });
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!panel.IsChecking()) loop.quit();
        });
        clock.start();
        panel.StartCheck();
        poll.start(5);
        loop.exec();
        whole.push_back(double(clock.nsecsElapsed()) / 1e9);
        first.push_back(firstMs);
        listed = panel.ListedProblems().size();
        std::printf("run %d: first problem listed after %.1f ms, check done after %.2f s, %zu problems\n", run + 1,
                    firstMs, whole.back(), listed);
    }
    std::printf("first problem listed (median of %d): %.1f ms (target at most 300 ms); whole check %.2f s\n", runs,
                Median(first), Median(whole));
    return Median(first) >= 0 && Median(first) <= 300 ? 0 : 1;
}
