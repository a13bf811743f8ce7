#include "ui/match_filter.h"

#include <vector>

namespace tarvo {
namespace {

// New nodes of a load are filtered at most this often.
constexpr int kExtendMs = 100;
// Kept nodes up to which every kept object is opened: laying out a hundred thousand rows at
// once held the event loop for 60 to 90 ms, ten thousand take a few.
constexpr std::size_t kOpenAllUpTo = 10'000;

}  // namespace

MatchFilter::MatchFilter(TTreeView& tree, TMemoLines& lines, QObject* parent)
    : QObject(parent), tree_(tree), lines_(lines) {
    TreeModel& model = tree_.Model();
    connect(&model, &TreeModel::documentClearing, this, &MatchFilter::documentClearing);
    connect(&model, &TreeModel::documentGrew, this, &MatchFilter::documentGrew);
    extendTimer_.setSingleShot(true);
    extendTimer_.setInterval(kExtendMs);
    connect(&extendTimer_, &QTimer::timeout, this, &MatchFilter::extend);
}

MatchFilter::~MatchFilter() = default;

void MatchFilter::showMatches(const QString& text, const FindOptions& options) {
    if (text.isEmpty()) {
        showAll();
        return;
    }
    if (active_ && !stopped_ && text == text_ && options == options_) {
        return;
    }
    if (!worker_) {
        worker_ = std::make_unique<FilterWorker>([this] {
            QMetaObject::invokeMethod(this, &MatchFilter::takeReports, Qt::QueuedConnection);
        });
    }
    try {
        filter_ = worker_->filter(text.toStdU16String(), tree_.Model().store().snapshot(), options);
    } catch (const EFindPattern&) {
        // The find field says why; the views stay as they are.
        return;
    }
    text_ = text;
    options_ = options;
    active_ = true;
    firstReport_ = true;
    stopped_ = false;
    done_ = false;
    matches_ = 0;
    filtered_ = 0;
    emit changed();
}

void MatchFilter::showAll() {
    const bool wasActive = active_;
    reset();
    if (Shown()) {
        const NodeStore::Id selected = tree_.Model().idOf(tree_.currentIndex());
        tree_.Model().showOnly(nullptr);
        lines_.ShowOnly(nullptr);
        select(selected);
    } else if (!wasActive) {
        return;
    }
    emit changed();
}

void MatchFilter::stop() {
    if (!active_ || done_ || stopped_) {
        return;
    }
    worker_->cancel();
    extendTimer_.stop();
    filter_ = 0;
    stopped_ = true;
    emit changed();
}

void MatchFilter::reset() {
    if (worker_) {
        worker_->cancel();
    }
    extendTimer_.stop();
    filter_ = 0;
    text_.clear();
    active_ = false;
    stopped_ = false;
    done_ = false;
    matches_ = 0;
    filtered_ = 0;
}

void MatchFilter::takeReports() {
    if (!worker_) {
        return;
    }
    for (const FilterReport& report : worker_->take()) {
        if (report.filter == filter_ && filter_ != 0) {
            showReport(report);
        }
    }
}

// The first report of a filter replaces what the views show; later ones only add to it.
// While the filter keeps few enough nodes for a quick layout of them all, every kept object
// is opened, so that the matches show.
void MatchFilter::showReport(const FilterReport& report) {
    TreeModel& model = tree_.Model();
    const VisibleTree& kept = *report.tree;
    std::size_t firstNew = 0;
    if (firstReport_) {
        firstReport_ = false;
        const NodeStore::Id selected = model.idOf(tree_.currentIndex());
        model.showOnly(report.tree);
        lines_.ShowOnly(report.tree);
        if (selected != NodeStore::kNone && kept.contains(selected)) {
            select(selected);
        }
    } else {
        firstNew = model.shownOnly()->size();
        model.showMore(report.tree);
        lines_.ShowMore(report.tree);
    }
    if (kept.size() <= kOpenAllUpTo) {
        std::vector<NodeStore::Id> objects;
        for (std::size_t i = firstNew; i < kept.size(); ++i) {
            if (!model.store().isValue(kept.node(i))) {
                objects.push_back(kept.node(i));
            }
        }
        tree_.ExpandNodes(objects);
    }
    matches_ = kept.matches();
    filtered_ = kept.filtered();
    done_ = report.done;
    emit changed();
}

void MatchFilter::select(NodeStore::Id id) {
    const QModelIndex index = tree_.Model().indexOf(id);
    if (!index.isValid()) {
        return;
    }
    tree_.ExpandParentsOf(index);
    tree_.setCurrentIndex(index);
    tree_.scrollTo(index);
}

void MatchFilter::documentGrew() {
    if (filter_ != 0 && !extendTimer_.isActive()) {
        extendTimer_.start();
    }
}

void MatchFilter::extend() {
    if (filter_ != 0) {
        done_ = false;
        worker_->extend(tree_.Model().store().snapshot());
    }
}

// The worker stops reading the store before it is cleared; the views drop the filter with
// the nodes.
void MatchFilter::documentClearing() {
    const bool wasActive = active_;
    reset();
    if (wasActive) {
        emit changed();
    }
}

}  // namespace tarvo
