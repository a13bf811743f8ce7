/*
 * Looks up a typed path, then climbs from the node found to its parents until it reaches one the
 * model shows. The first loop climbs out of nodes not yet announced to the views, the second out
 * of nodes hidden while only the find's matches are shown. Each climb marks the lookup not found
 * and keeps the reason of the last climb.
 */
#include "ui/shown_path.h"

namespace tarvo {

PathLookup lookUpShownPath(const TreeModel& model, std::u16string_view path) {
    PathLookup lookup = lookUpPath(model.store(), parsePathSteps(path));
    while (lookup.node != NodeStore::kNone && lookup.node >= model.announcedNodes()) {
        lookup.node = model.store().parent(lookup.node);
        lookup.found = false;
        lookup.failure = u"Not shown yet: the document is still loading";
    }
    while (model.shownOnly() && lookup.node != NodeStore::kNone && !model.shows(lookup.node)) {
        lookup.node = model.store().parent(lookup.node);
        lookup.found = false;
        lookup.failure = u"Not shown: only the matches of the find are shown";
    }
    return lookup;
}

}  // namespace tarvo
