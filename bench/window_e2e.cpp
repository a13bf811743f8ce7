// tarvo-window-bench: loads a document into the real window, the way the open button does
// (or the way a paste does), under whatever platform QT_QPA_PLATFORM names (offscreen for
// the comparison), and prints one line of "key=value" figures:
//   seconds    from the start of the file read to the finishing step
//   paint_s    from the start of the file read to the tree's first paint after it
//   first_node_s  from the start of the file read to the tree's first paint showing nodes
//   peak_mb    the process's peak resident memory
//   base_mb    resident memory with the empty window shown, before the load
//   private_mb the highest anonymous resident memory (RssAnon: what no file backs) seen
//              during the load and at its end, looked at every 20 ms
//   open_ms    the click itself: entering the busy state and starting the worker that
//              reads the file
//   stall_ms   the longest gap between turns of the event loop during the walk
//   stall_cpu_ms the UI thread's CPU time in that gap
//   stall_end_s  when that gap ended
//   frames     busy indicator frames painted during the walk
//   nodes, lines   what the tree and the listing hold at the end
//   arrays_switch_ms  turning "Arrays as nodes" on or off, the first root selected, until the
//                   tree has repainted (the longest of four)
//   arrays_open_ms  with "Arrays as nodes", opening the first root until the tree has
//                   repainted
//   view_switch_ms  turning "Values as written" on or off until the tree and the listing have
//                  repainted the rows they show, the longest of four: the event loop is held
//                  all that time
//   find_first_ms  typing (as one paste) the caption of the last node into the find
//                  field, nothing selected: until a match is selected
//   find_first_at  the id of that match
//   find_first_stall_ms  the longest gap between turns of the event loop meanwhile: the
//                  tree's layout of the parents it expands to show the match
//   find_count_ms  the same text again, nothing selected: until its place and count are
//                  final
//   find_none_ms   typing a text that occurs nowhere: until the field says so
//   find_stall_ms  the longest gap between turns of the event loop during the last two
//   find_names_count_ms  the last node's name, searched for in names only, nothing
//                  selected: until its place and count are final
//   find_regex_count_ms  the last node's caption as a regular expression (its signs
//                  escaped), nothing selected: until its place and count are final
//   filter_ms      "show only matches" turned on with the filter text (--filter, by default
//                  "active:-1", which 1.5% of the nodes of a generated document hold) in the
//                  find field: until the views show every node the filter keeps
//   filter_stall_ms  the longest gap between turns of the event loop meanwhile
//   filter_matches, filter_kept  the nodes that match, and those kept with their ancestors
//   filter_off_ms, filter_off_stall_ms  turning it off again: until the full views show,
//                  the selection kept
//   filter_find_count_ms  the plain find of the filter text, before: until its count is final
//   path_depth     the levels of the deepest node's path, at most 30
//   path_ms        typing that node's path into the path field and pressing Enter, nothing
//                  selected: until the node is selected
//   path_stall_ms  the longest gap between turns of the event loop meanwhile
// With --summary FILE it loads the file (printing the figures above up to lines), selects
// the first node and summarises the records of the array it is one of or holds (the root
// array or the JSON Lines records for a root record) as Ctrl+Shift+M does:
//   summary_ms     until the panel shows the summary
//   summary_stall_ms  the longest gap between turns of the event loop meanwhile
//   summary_stall_cpu_ms  the UI thread's CPU time in that gap
//   summary_records, summary_members  the records summarised and the member paths found
//   summary_cpu_s, load_cpu_s  the CPU time of the whole process during the summary and
//                  during the load: on a machine shared with other work, the wall times
//                  follow the share of the cores each gets more than their own work
// With --paste it loads a 1 KB document through loadJson several times and prints the
// first and the median time from loadJson to the finishing step.
//
// With --follow FILE, a file read as records (named .jsonl) is loaded and followed while
// another thread appends 10,000 lines a second to it for five seconds:
//   follow_stall_ms  the longest gap between turns of the event loop meanwhile
//   follow_lag_ms    from the last line written until the views hold every record
//
// usage: tarvo-window-bench [--filter TEXT | --load-only | --summary] FILE
//        | tarvo-window-bench --follow FILE
//        | tarvo-window-bench --paste

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/Unit1.h"
#include "model/find_options.h"
#include "ui/node_clipboard.h"
#include "ui/node_text.h"
#include "ui/path_bar.h"

namespace {

using tarvo::TForm1;

// VmHWM and VmRSS of this process, in megabytes.
double statusMegabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.starts_with(prefix)) {
            return std::stod(line.substr(prefix.size())) / 1024.0;
        }
    }
    return 0;
}

// Watches one load: the end of the busy state (the busy panel hides at the finishing
// step), the indicator's paints, the tree's paints and the gaps between turns of the
// event loop, seen as the gaps between firings of a 1 ms timer.
class LoadWatch final : public QObject {
public:
    explicit LoadWatch(TForm1& form) : form_(form) {
        form.Panel4->installEventFilter(this);
        form.ActivityIndicator1->installEventFilter(this);
        form.TreeView1->viewport()->installEventFilter(this);
        ticker_.setTimerType(Qt::PreciseTimer);
        ticker_.setInterval(1);
        connect(&ticker_, &QTimer::timeout, this, [this] { tick(); });
    }

    // Runs `start` and the event loop until the tree has painted after the finishing step.
    void run(const std::function<void()>& start) {
        finishedNs_ = paintedNs_ = firstNodeNs_ = -1;
        longestGapNs_ = 0;
        longestEventNs_ = 0;
        lastEventNs_ = 0;
        frames_ = 0;
        privateSampledNs_ = 0;
        peakPrivateMb_ = 0;
        watching_ = true;
        clock_.start();
        ticker_.start();
        start();
        // Whatever the click does before it returns holds the event loop up.
        startedNs_ = lastTickNs_ = clock_.nsecsElapsed();
        lastTickCpuNs_ = threadCpuNs();
        if (paintedNs_ < 0) {
            loop_.exec();
        }
        ticker_.stop();
    }

    double seconds() const { return finishedNs_ / 1e9; }
    double paintSeconds() const { return paintedNs_ / 1e9; }
    double firstNodeSeconds() const { return firstNodeNs_ / 1e9; }
    double longestGapMs() const { return longestGapNs_ / 1e6; }
    double startMs() const { return startedNs_ / 1e6; }
    double longestGapEndSeconds() const { return longestGapEndNs_ / 1e9; }
    double longestGapCpuMs() const { return longestGapCpuNs_ / 1e6; }
    QString longestEvent() const {
        return QStringLiteral("%1ms:%2").arg(longestEventNs_ / 1e6).arg(longestEvent_);
    }
    int frames() const { return frames_; }
    double peakPrivateMb() {
        samplePrivate();
        return peakPrivateMb_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watching_) {
            return false;
        }
        if (finishedNs_ < 0) {
            noteEvent(watched, event);
        }
        if (watched == form_.Panel4 && event->type() == QEvent::Hide) {
            finishedNs_ = clock_.nsecsElapsed();
            noteGap(finishedNs_);
            // The tree may have nothing new to paint; a repaint request makes the next
            // paint show the finished tree.
            form_.TreeView1->viewport()->update();
        } else if (watched == form_.ActivityIndicator1 && event->type() == QEvent::Paint) {
            ++frames_;
        } else if (watched == form_.TreeView1->viewport() && event->type() == QEvent::Paint &&
                   firstNodeNs_ < 0 && form_.TreeView1->model()->rowCount() > 0) {
            firstNodeNs_ = clock_.nsecsElapsed();
        }
        if (watched == form_.TreeView1->viewport() && event->type() == QEvent::Paint &&
            finishedNs_ >= 0 && paintedNs_ < 0) {
            QTimer::singleShot(0, this, [this] {
                paintedNs_ = clock_.nsecsElapsed();
                watching_ = false;
                loop_.quit();
            });
        }
        return false;
    }

private:
    // CPU time of the UI thread: a gap with little of it was the thread waiting for a core,
    // not the window working.
    static qint64 threadCpuNs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
    }
    void tick() {
        if (finishedNs_ < 0) {
            const qint64 now = clock_.nsecsElapsed();
            noteGap(now);
            if (now - privateSampledNs_ >= kPrivateSampleNs) {
                samplePrivate();
                privateSampledNs_ = now;
            }
        }
    }
    void samplePrivate() { peakPrivateMb_ = std::max(peakPrivateMb_, statusMegabytes("RssAnon")); }
    // The longest stretch from one dispatched event to the next, named by the first: what
    // the longest turn spent its time on.
    void noteEvent(QObject* watched, QEvent* event) {
        const qint64 now = clock_.nsecsElapsed();
        if (now - lastEventNs_ > longestEventNs_ && lastEventNs_ > startedNs_) {
            longestEventNs_ = now - lastEventNs_;
            longestEvent_ = lastEventName_;
        }
        lastEventNs_ = now;
        lastEventName_ = QStringLiteral("%1:%2")
                             .arg(int(event->type()))
                             .arg(QLatin1String(watched->metaObject()->className()));
    }
    void noteGap(qint64 now) {
        const qint64 cpu = threadCpuNs();
        if (now - lastTickNs_ > longestGapNs_) {
            longestGapNs_ = now - lastTickNs_;
            longestGapEndNs_ = now;
            longestGapCpuNs_ = cpu - lastTickCpuNs_;
        }
        lastTickNs_ = now;
        lastTickCpuNs_ = cpu;
    }

    TForm1& form_;
    QTimer ticker_;
    QEventLoop loop_;
    QElapsedTimer clock_;
    bool watching_ = false;
    qint64 finishedNs_ = -1;
    qint64 paintedNs_ = -1;
    qint64 firstNodeNs_ = -1;
    qint64 startedNs_ = 0;
    qint64 lastTickNs_ = 0;
    qint64 longestGapNs_ = 0;
    qint64 longestGapEndNs_ = 0;
    qint64 lastEventNs_ = 0;
    qint64 longestEventNs_ = 0;
    QString lastEventName_;
    QString longestEvent_;
    qint64 lastTickCpuNs_ = 0;
    qint64 longestGapCpuNs_ = 0;
    int frames_ = 0;
    static constexpr qint64 kPrivateSampleNs = 20'000'000;
    qint64 privateSampledNs_ = 0;
    double peakPrivateMb_ = 0;
};

// About 1 KB of typical API output.
std::u16string pasteText() {
    std::u16string text = u"{\"users\": [";
    for (int i = 0; i < 8; ++i) {
        const std::u16string n(1, static_cast<char16_t>(u'0' + i));
        if (i > 0) {
            text += u", ";
        }
        text += u"{\"id\": " + n + u", \"name\": \"User " + n + u"\", \"email\": \"user" + n +
                u"@example.com\", \"active\": true, \"score\": 1" + n +
                u".25, \"tags\": [\"a\", \"b\"], \"manager\": null}";
    }
    text += u"], \"total\": 8, \"page\": {\"size\": 20, \"next\": null}}";
    return text;
}

void settle(int milliseconds) {
    QEventLoop idle;
    QTimer::singleShot(milliseconds, &idle, &QEventLoop::quit);
    idle.exec();
}

// Times the find field after a load: how long until a search answers and the longest turn
// of the event loop meanwhile.
class FindWatch final : public QObject {
public:
    explicit FindWatch(TForm1& form) : form_(form) {
        ticker_.setTimerType(Qt::PreciseTimer);
        ticker_.setInterval(1);
        connect(&ticker_, &QTimer::timeout, this, [this] { tick(); });
    }

    // Types `text` as a paste into the find field and runs the event loop until `done`;
    // returns the milliseconds it took, -1 when a minute was not enough.
    double run(const QString& text, const std::function<bool()>& done) {
        QLineEdit* field = form_.FindBar1->Field();
        field->clear();
        field->setFocus();
        return act([&] { field->insert(text); }, done);
    }
    // The same for any action.
    double act(const std::function<void()>& action, const std::function<bool()>& done) {
        clock_.start();
        lastTickNs_ = 0;
        lastTickCpuNs_ = threadCpuNs();
        longestGapNs_ = 0;
        longestGapCpuNs_ = 0;
        ticker_.start();
        action();
        while (!done() && clock_.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        }
        const double ms = done() ? clock_.nsecsElapsed() / 1e6 : -1;
        tick();
        ticker_.stop();
        return ms;
    }
    double longestGapMs() const { return longestGapNs_ / 1e6; }
    // The UI thread's CPU time in that gap.
    double longestGapCpuMs() const { return longestGapCpuNs_ / 1e6; }

private:
    static qint64 threadCpuNs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
    }
    void tick() {
        const qint64 now = clock_.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        if (now - lastTickNs_ > longestGapNs_) {
            longestGapNs_ = now - lastTickNs_;
            longestGapCpuNs_ = cpu - lastTickCpuNs_;
        }
        lastTickNs_ = now;
        lastTickCpuNs_ = cpu;
    }

    TForm1& form_;
    QTimer ticker_;
    QElapsedTimer clock_;
    qint64 lastTickNs_ = 0;
    qint64 longestGapNs_ = 0;
    qint64 lastTickCpuNs_ = 0;
    qint64 longestGapCpuNs_ = 0;
};

// The find figures: see the top of this file.
QString benchFind(TForm1& form) {
    const tarvo::TreeModel& model = form.TreeView1->Model();
    if (model.store().size() == 0) {
        return {};
    }
    const auto last = static_cast<tarvo::NodeStore::Id>(model.store().size() - 1);
    const QString lastCaption = tarvo::nodeCaption(model.store(), last, 200);
    auto selected = [&] { return model.idOf(form.TreeView1->currentIndex()); };
    FindWatch watch(form);
    settle(200);
    const double first =
        watch.run(lastCaption, [&] { return selected() != tarvo::NodeStore::kNone; });
    const double firstStall = watch.longestGapMs();
    const tarvo::NodeStore::Id firstAt = selected();
    form.TreeView1->setCurrentIndex({});
    const double count = watch.run(lastCaption, [&] {
        return selected() != tarvo::NodeStore::kNone && form.FindBar1->CountDone() &&
               !form.FindBar1->CountText().startsWith(u'\u2026');
    });
    double stall = watch.longestGapMs();
    const double none =
        watch.run(QStringLiteral("xyzzy"), [&] { return form.FindBar1->NothingFound(); });
    stall = std::max(stall, watch.longestGapMs());
    auto counted = [&] {
        return selected() != tarvo::NodeStore::kNone && form.FindBar1->CountDone() &&
               !form.FindBar1->CountText().startsWith(u'\u2026');
    };
    form.FindBar1->SetOptions({tarvo::FindScope::Names});
    form.TreeView1->setCurrentIndex({});
    const double names = watch.run(tarvo::nodeNameText(model.store(), last), counted);
    QString pattern;
    for (const QChar unit : lastCaption) {
        if (unit.unicode() < 0x80 && !unit.isLetterOrNumber()) {
            pattern += u'\\';
        }
        pattern += unit;
    }
    form.FindBar1->SetOptions({tarvo::FindScope::Both, false, false, true});
    form.TreeView1->setCurrentIndex({});
    const double regex = watch.run(pattern, counted);
    form.FindBar1->SetOptions({});
    return QStringLiteral(
               "find_first_ms=%1 find_first_at=%2 find_first_stall_ms=%3 find_count_ms=%4 "
               "find_none_ms=%5 find_stall_ms=%6 find_names_count_ms=%7 find_regex_count_ms=%8")
        .arg(first, 0, 'f', 1)
        .arg(firstAt)
        .arg(firstStall, 0, 'f', 1)
        .arg(count, 0, 'f', 1)
        .arg(none, 0, 'f', 1)
        .arg(stall, 0, 'f', 1)
        .arg(names, 0, 'f', 1)
        .arg(regex, 0, 'f', 1);
}

// The filter figures: see the top of this file.
QString benchFilter(TForm1& form, const QString& text) {
    const tarvo::TreeModel& model = form.TreeView1->Model();
    if (model.store().size() == 0) {
        return {};
    }
    const tarvo::MatchFilter& filter = *form.MatchFilter1;
    FindWatch watch(form);
    form.FindBar1->SetOptions({});
    form.FindBar1->SetShowOnlyMatches(false);
    // The find's own search and count are over before the filter starts.
    form.TreeView1->setCurrentIndex({});
    const double find = watch.run(text, [&] {
        return model.idOf(form.TreeView1->currentIndex()) != tarvo::NodeStore::kNone &&
               form.FindBar1->CountDone() && !form.FindBar1->CountText().startsWith(u'\u2026');
    });
    settle(200);
    const double on = watch.act([&] { form.FindBar1->SetShowOnlyMatches(true); },
                                [&] { return filter.Shown() && filter.Done(); });
    const double onStall = watch.longestGapMs();
    const std::size_t kept = model.shownOnly() ? model.shownOnly()->size() : 0;
    const std::size_t matches = filter.Matches();
    settle(200);
    const double off = watch.act([&] { form.FindBar1->SetShowOnlyMatches(false); },
                                 [&] { return !filter.Shown(); });
    const double offStall = watch.longestGapMs();
    return QStringLiteral(
               "filter_ms=%1 filter_stall_ms=%2 filter_matches=%3 filter_kept=%4 "
               "filter_off_ms=%5 filter_off_stall_ms=%6 filter_find_count_ms=%7")
        .arg(on, 0, 'f', 1)
        .arg(onStall, 0, 'f', 1)
        .arg(matches)
        .arg(kept)
        .arg(off, 0, 'f', 1)
        .arg(offStall, 0, 'f', 1)
        .arg(find, 0, 'f', 1);
}

// The path figures: see the top of this file.
QString benchPath(TForm1& form) {
    const tarvo::NodeStore& store = form.TreeView1->Model().store();
    if (store.size() == 0) {
        return {};
    }
    constexpr int kDepth = 30;
    // Parents come before their children, so one pass finds every node's depth.
    std::vector<std::uint8_t> depths(store.size());
    tarvo::NodeStore::Id deepest = 0;
    for (tarvo::NodeStore::Id id = 0; id < store.size(); ++id) {
        const tarvo::NodeStore::Id parent = store.parent(id);
        depths[id] = parent == tarvo::NodeStore::kNone
                         ? 0
                         : static_cast<std::uint8_t>(std::min(kDepth, depths[parent] + 1));
        if (depths[id] > depths[deepest]) {
            deepest = id;
        }
    }
    const QString path = tarvo::nodePathText(store, deepest);
    form.TreeView1->setCurrentIndex({});
    FindWatch watch(form);
    QLineEdit* field = form.PathBar1->Field();
    field->setFocus();
    const double ms = watch.act(
        [&] {
            field->setText(path);
            form.PathBar1->go();
        },
        [&] { return form.TreeView1->Model().idOf(form.TreeView1->currentIndex()) == deepest; });
    return QStringLiteral("path_depth=%1 path_ms=%2 path_stall_ms=%3")
        .arg(depths[deepest])
        .arg(ms, 0, 'f', 1)
        .arg(watch.longestGapMs(), 0, 'f', 1);
}

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The summary figures: see the top of this file.
QString benchSummary(TForm1& form, double loadCpu) {
    if (form.TreeView1->Model().store().size() == 0) {
        return {};
    }
    form.TreeView1->SelectNode(0);
    settle(200);
    const tarvo::SummaryPanel& panel = *form.SummaryPanel1;
    FindWatch watch(form);
    const double cpu = processCpuSeconds();
    const double ms = watch.act([&] { form.SummariseAction->trigger(); },
                                [&] { return panel.isVisible() && !panel.Running(); });
    return QStringLiteral(
               "summary_ms=%1 summary_stall_ms=%2 summary_records=%3 summary_members=%4 "
               "summary_cpu_s=%5 load_cpu_s=%6 summary_stall_cpu_ms=%7")
        .arg(ms, 0, 'f', 1)
        .arg(watch.longestGapMs(), 0, 'f', 1)
        .arg(panel.Model().Records())
        .arg(panel.Model().rowCount())
        .arg(processCpuSeconds() - cpu, 0, 'f', 2)
        .arg(loadCpu, 0, 'f', 2)
        .arg(watch.longestGapCpuMs(), 0, 'f', 1);
}

// The view figures: see the top of this file.
QString benchViewSwitch(TForm1& form) {
    // The first root open, so that the tree shows rows of values.
    form.TreeView1->expand(form.TreeView1->model()->index(0, 0));
    settle(50);
    double longest = 0;
    for (const bool on : {true, false, true, false}) {
        QElapsedTimer clock;
        clock.start();
        form.ViewOptions1->SetValuesAsWritten(on);
        form.TreeView1->viewport()->repaint();
        form.Memo1->viewport()->repaint();
        longest = std::max(longest, clock.nsecsElapsed() / 1e6);
        settle(20);
    }
    // The arrays as nodes: the tree is shown anew, with the selected node found again.
    form.TreeView1->setCurrentIndex(form.TreeView1->model()->index(0, 0));
    double longestArrays = 0;
    for (const bool on : {true, false, true, false}) {
        QElapsedTimer clock;
        clock.start();
        form.ViewOptions1->SetArraysAsNodes(on);
        form.TreeView1->viewport()->repaint();
        longestArrays = std::max(longestArrays, clock.nsecsElapsed() / 1e6);
        settle(20);
    }
    // Opening the first root with the arrays as nodes: its members read once.
    form.ViewOptions1->SetArraysAsNodes(true);
    settle(20);
    QElapsedTimer openClock;
    openClock.start();
    form.TreeView1->expand(form.TreeView1->model()->index(0, 0));
    form.TreeView1->viewport()->repaint();
    const double arraysOpen = openClock.nsecsElapsed() / 1e6;
    form.ViewOptions1->SetArraysAsNodes(false);
    // As the figures after these expect it: the first root open, nothing selected.
    form.TreeView1->setCurrentIndex({});
    form.TreeView1->expand(form.TreeView1->model()->index(0, 0));
    settle(50);
    return QStringLiteral("view_switch_ms=%1 arrays_switch_ms=%2 arrays_open_ms=%3")
        .arg(longest, 0, 'f', 1)
        .arg(longestArrays, 0, 'f', 1)
        .arg(arraysOpen, 0, 'f', 1);
}

enum class Figures { All, LoadOnly, Summary };

int benchFile(TForm1& form, const std::string& fileName, const QString& filterText,
              Figures figures) {
    const double baseMb = statusMegabytes("VmRSS");
    LoadWatch watch(form);
    qApp->installEventFilter(&watch);
    const double cpu = processCpuSeconds();
    watch.run([&] { form.openFile(fileName); });
    const double loadCpu = processCpuSeconds() - cpu;
    std::printf(
        "seconds=%.3f paint_s=%.3f first_node_s=%.3f peak_mb=%.1f base_mb=%.1f private_mb=%.1f "
        "open_ms=%.1f stall_ms=%.1f stall_cpu_ms=%.1f stall_end_s=%.3f stall_in=%s frames=%d "
        "nodes=%zu lines=%d",
        watch.seconds(), watch.paintSeconds(), watch.firstNodeSeconds(), statusMegabytes("VmHWM"),
        baseMb, watch.peakPrivateMb(), watch.startMs(), watch.longestGapMs(),
        watch.longestGapCpuMs(), watch.longestGapEndSeconds(), qPrintable(watch.longestEvent()),
        watch.frames(), form.TreeView1->Items().Count(), form.Memo1->Lines().Count());
    qApp->removeEventFilter(&watch);
    if (figures == Figures::LoadOnly) {
        std::printf("\n");
        return 0;
    }
    if (figures == Figures::Summary) {
        std::printf(" %s\n", qPrintable(benchSummary(form, loadCpu)));
        return 0;
    }
    std::printf(" %s", qPrintable(benchViewSwitch(form)));
    std::printf(" %s", qPrintable(benchFind(form)));
    std::printf(" %s", qPrintable(benchFilter(form, filterText)));
    std::printf(" %s\n", qPrintable(benchPath(form)));
    return 0;
}

int benchFollow(TForm1& form, const std::string& fileName) {
    constexpr int kLinesPerSecond = 10000;
    constexpr int kSeconds = 5;
    constexpr int kBatchesPerSecond = 100;
    form.openFile(fileName);
    while (form.Walking()) {
        settle(50);
    }
    form.FollowAction->setChecked(true);
    const std::size_t before = form.TreeView1->Items().Count();
    // Each line {"id":n} is an object and its member.
    const std::size_t after = before + std::size_t{2} * kLinesPerSecond * kSeconds;
    QElapsedTimer clock;
    clock.start();
    qint64 writtenNs = 0;
    std::thread writer([&] {
        std::ofstream out(fileName, std::ios::binary | std::ios::app);
        int n = 0;
        for (int batch = 0; batch < kBatchesPerSecond * kSeconds; ++batch) {
            for (int i = 0; i < kLinesPerSecond / kBatchesPerSecond; ++i) {
                out << "{\"id\":" << n++ << "}\n";
            }
            out.flush();
            writtenNs = clock.nsecsElapsed();
            std::this_thread::sleep_for(std::chrono::milliseconds(1000 / kBatchesPerSecond));
        }
    });
    FindWatch watch(form);
    const double ms = watch.act([] {}, [&] { return form.TreeView1->Items().Count() >= after; });
    const qint64 doneNs = clock.nsecsElapsed();
    writer.join();
    std::printf("follow_lines=%d follow_stall_ms=%.1f follow_lag_ms=%.1f nodes=%zu\n",
                kLinesPerSecond * kSeconds, watch.longestGapMs(),
                ms < 0 ? -1.0 : (doneNs - writtenNs) / 1e6, form.TreeView1->Items().Count());
    return 0;
}

int benchPaste(TForm1& form) {
    const std::u16string text = pasteText();
    LoadWatch watch(form);
    std::vector<double> times;
    for (int i = 0; i < 9; ++i) {
        watch.run([&] { form.loadJson(text); });
        times.push_back(watch.seconds() * 1e3);
        settle(20);
    }
    const double first = times.front();
    std::sort(times.begin(), times.end());
    std::printf("paste_bytes=%zu first_ms=%.2f median_ms=%.2f nodes=%zu lines=%d\n", text.size(),
                first, times[times.size() / 2], form.TreeView1->Items().Count(),
                form.Memo1->Lines().Count());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QString filterText = QStringLiteral("active:-1");
    if (argc == 3 && std::string(argv[1]) == "--follow") {
        TForm1 form;
        tarvo::Form1 = &form;
        form.resize(1000, 700);
        form.show();
        settle(200);
        return benchFollow(form, argv[2]);
    }
    // --load-only FILE: the load's figures alone; --summary FILE: and the summary's.
    Figures figures = Figures::All;
    if (argc == 3 && std::string(argv[1]) == "--load-only") {
        figures = Figures::LoadOnly;
    } else if (argc == 3 && std::string(argv[1]) == "--summary") {
        figures = Figures::Summary;
    }
    if (figures != Figures::All) {
        argv[1] = argv[2];
        argc = 2;
    }
    if (argc == 4 && std::string(argv[1]) == "--filter") {
        filterText = QString::fromLocal8Bit(argv[2]);
        argv[1] = argv[3];
        argc = 2;
    }
    if (argc != 2) {
        std::fputs(
            "usage: tarvo-window-bench [--filter TEXT | --load-only | --summary] FILE | "
            "tarvo-window-bench "
            "--follow "
            "FILE | tarvo-window-bench --paste\n",
            stderr);
        return 2;
    }
    try {
        TForm1 form;
        tarvo::Form1 = &form;
        form.resize(1000, 700);
        form.show();
        settle(200);
        const std::string arg = argv[1];
        return arg == "--paste" ? benchPaste(form) : benchFile(form, arg, filterText, figures);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tarvo-window-bench: %s\n", error.what());
        return 1;
    }
}
