// The model element: building, paths, interface queries and the operations of every element.
#include "host_element.h"

#include <cstring>
#include "host_internal.h"

#include <algorithm>

namespace qmxhost {

namespace {

// The list of items is filled by the constructor and not changed afterwards, so a caller can walk
// it by index while elements are added to or deleted from the model.
class HostCollection final : public IRPCollection {
public:
    HostCollection(std::shared_ptr<HostShared> shared, std::vector<RPUnknownPtr> items)
        : shared_(std::move(shared)), items_(std::move(items)) {}

    RPStatus QueryInterface(const RPIID& iid, std::shared_ptr<void>* out) override {
        if (out == nullptr)
            return RP_E_POINTER;
        // self_ supplies the ownership of the pointer handed out. If it were not set, the pointer
        // would still be non-null but would keep nothing alive, so collections must be built
        // through makeCollection.
        if (iid == IRPCollection::IID || iid == IRPUnknown::IID) {
            *out = std::shared_ptr<void>(self_.lock(), static_cast<IRPCollection*>(this));
            return RP_S_OK;
        }
        out->reset();
        return RP_E_NOINTERFACE;
    }
    RPStatus getCount(int* count) override {
        std::lock_guard<std::recursive_mutex> lock(shared_->mutex);
        // The hook runs before the null check, so an injected fault is answered even for a call
        // without an out-parameter.
        if (RPStatus s = shared_->hooks.enter("getCount", nullptr); s != RP_S_OK)
            return s;
        if (count == nullptr)
            return RP_E_POINTER;
        *count = static_cast<int>(items_.size());
        return RP_S_OK;
    }
    RPStatus getItem(int index, RPUnknownPtr* item) override {
        std::lock_guard<std::recursive_mutex> lock(shared_->mutex);
        if (RPStatus s = shared_->hooks.enter("getItem", nullptr); s != RP_S_OK)
            return s;
        if (item == nullptr)
            return RP_E_POINTER;
        // Indexes count from 1. With three items, 1 to 3 are valid and index 3 reads items_[2]; 0
        // and 4 clear the output and answer RP_E_FAIL.
        if (index < 1 || index > static_cast<int>(items_.size())) {
            item->reset();
            return RP_E_FAIL;
        }
        *item = items_[index - 1];
        return RP_S_OK;
    }
    // Weak, because a strong pointer to itself would keep the collection alive forever.
    std::weak_ptr<HostCollection> self_;

private:
    // Held strongly, so the mutex and the hooks outlast the model if a caller keeps the collection
    // longer.
    std::shared_ptr<HostShared> shared_;
    std::vector<RPUnknownPtr> items_;
};

}  // namespace

RPCollectionPtr makeCollection(const std::shared_ptr<HostShared>& shared,
                               std::vector<RPUnknownPtr> items) {
    auto collection = std::make_shared<HostCollection>(shared, std::move(items));
    // Only possible now: the constructor runs before any shared_ptr owns the object, so it could
    // not set this pointer itself.
    collection->self_ = collection;
    return collection;
}

// Keeps the order of the elements but leaves out null entries, so the count may be smaller than
// the size of the vector passed in.
RPCollectionPtr makeCollection(const std::shared_ptr<HostShared>& shared,
                               const std::vector<HostElementPtr>& items) {
    std::vector<RPUnknownPtr> unknowns;
    unknowns.reserve(items.size());
    for (const auto& item : items)
        if (item)
            unknowns.push_back(item->as<IRPUnknown>());
    return makeCollection(shared, std::move(unknowns));
}

HostElementPtr hostElementOf(const std::shared_ptr<IRPUnknown>& object) {
    if (!object)
        return nullptr;
    std::shared_ptr<void> raw;
    if (object->QueryInterface(kHostElementIID, &raw) != RP_S_OK || !raw)
        return nullptr;
    // The cast back from void is valid because HostElement::QueryInterface stores the address of
    // the HostElement itself for this identifier. An address of one of its interface bases could
    // differ.
    return std::static_pointer_cast<HostElement>(raw);
}

// ---- Building -----------------------------------------------------------------------------------

GuidSet::Print GuidSet::fingerprint(std::string_view text) {
    // Two hashes of different seeds and multipliers over the text eight bytes at a time (the
    // last word padded with zeros, the length mixed in first), each finished by the splitmix64
    // mixer. The two chains are independent, so they run side by side.
    auto finish = [](std::uint64_t h) {
        h ^= h >> 30;
        h *= 0xbf58476d1ce4e5b9ull;
        h ^= h >> 27;
        h *= 0x94d049bb133111ebull;
        return h ^ (h >> 31);
    };
    // The distance must lie between 1 and 63, since shifting a 64-bit value by 64 is undefined.
    auto rotate = [](std::uint64_t v, int by) { return (v << by) | (v >> (64 - by)); };
    // Mixing in the length separates texts that the zero padding would make equal: "ab" and "ab"
    // followed by a zero byte load the same last word but start from different seeds.
    std::uint64_t a = 0xcbf29ce484222325ull ^ text.size();
    std::uint64_t b = 0x6c62272e07bb0142ull ^ (text.size() * 0x9e3779b97f4a7c15ull);
    auto step = [&](std::uint64_t word) {
        a = rotate((a ^ word) * 0x9e3779b97f4a7c15ull, 29);
        b = rotate((b ^ word) * 0xc2b2ae3d27d4eb4full, 31);
    };
    const char* at = text.data();
    std::size_t left = text.size();
    // A text of 36 characters takes four full words here and leaves 4 bytes for the padded tail
    // below.
    for (; left >= 8; at += 8, left -= 8) {
        std::uint64_t word;
        // memcpy because the text may start at any address. The word takes the machine's byte
        // order, so a print has meaning only within the running process.
        std::memcpy(&word, at, 8);
        step(word);
    }
    if (left > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, at, left);
        step(word);
    }
    return {finish(a), finish(b)};
}

// Linear probing: starts at the low bits of the print and steps on, wrapping at the end, to the
// slot that holds p or the first empty one. In 64 slots the mask is 63, and slot 63 is followed by
// slot 0. The table must not be empty, its size must be a power of two for the mask to work, and
// one slot must be free or the search for an absent print would not end. p must not be the zero
// print.
std::size_t GuidSet::slotOf(const Print& p) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>(p.a) & mask;
    while (!(slots_[i] == Print{}) && !(slots_[i] == p))
        i = (i + 1) & mask;
    return i;
}

// The count is a total that includes the GUIDs already in the set. Sizes double until at least
// half the slots stay free: for 100 GUIDs, 64 and 128 are below 200, so the table gets 256. It
// does not shrink.
void GuidSet::reserve(std::size_t count) {
    std::size_t slots = slots_.empty() ? 64 : slots_.size();
    while (slots < 2 * count)
        slots *= 2;
    if (slots != slots_.size())
        rehash(slots);
}

// Slots depend on the mask, so each print has to be placed anew. size_ and hasZero_ stay as they
// are, because the set's content does not change. The new size must be a power of two and leave
// free slots.
void GuidSet::rehash(std::size_t slots) {
    std::vector<Print> old = std::move(slots_);
    slots_.assign(slots, Print{});
    for (const Print& p : old)
        if (!(p == Print{}))
            slots_[slotOf(p)] = p;
}

bool GuidSet::insert(std::string_view text) { return insertPrint(fingerprint(text)); }

bool GuidSet::insertPrint(const Print& p) {
    // A zero print would look like an empty slot, so it is kept as a flag outside the table, yet
    // still counted in size_.
    if (p == Print{}) {
        if (hasZero_)
            return false;
        hasZero_ = true;
        ++size_;
        return true;
    }
    // Keeps the table at most half full, which slotOf needs to end its search. With 64 slots and
    // 32 prints, one more gives 66 > 64 and the table grows to 128; an empty table starts at 64.
    // The test comes before the search for a duplicate, so a repeated text can also trigger the
    // growth.
    if ((size_ + 1) * 2 > slots_.size())
        rehash(slots_.empty() ? 64 : slots_.size() * 2);
    // Looked up only after a possible rehash, which moves every print to a slot of the new table.
    std::size_t i = slotOf(p);
    if (slots_[i] == p)
        return false;
    slots_[i] = p;
    ++size_;
    return true;
}

void GuidSet::insertAll(const std::vector<std::string_view>& texts) {
    if (texts.empty())
        return;
    // Reserving for the whole batch means insertPrint cannot rehash in the loop below. The mask
    // and the prefetched addresses depend on that: a rehash would leave them pointing into the old
    // table.
    reserve(size_ + texts.size());
    constexpr std::size_t kAhead = 8;
    Print ahead[kAhead];
    const std::size_t mask = slots_.size() - 1;
    // The eight prints form a ring: text j sits at j % 8 from its prefetch until its insertion.
    // The prefetch is only a hint, asking for the cache line with intent to write.
    auto fetch = [&](std::size_t j) {
        Print& p = ahead[j % kAhead];
        p = fingerprint(texts[j]);
        __builtin_prefetch(&slots_[static_cast<std::size_t>(p.a) & mask], 1);
    };
    for (std::size_t j = 0; j < kAhead && j < texts.size(); ++j)
        fetch(j);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Copied before the next fetch, which reuses this very place in the ring: at i = 0, text 8
        // is written to position 0.
        const Print p = ahead[i % kAhead];
        if (i + kAhead < texts.size())
            fetch(i + kAhead);
        insertPrint(p);
    }
}

bool GuidSet::contains(std::string_view text) const {
    Print p = fingerprint(text);
    if (p == Print{})
        return hasZero_;
    // The test for an empty table must come first, since slotOf would compute its mask from a size
    // of 0 and read outside the vector.
    return !slots_.empty() && slots_[slotOf(p)] == p;
}

// The new element has neither an owner nor a GUID. The caller adopts it first and then sets the
// GUID, as addChild does.
HostElementPtr makeElement(const std::shared_ptr<HostShared>& shared, std::string metaClass,
                           std::string name) {
    return std::allocate_shared<HostElement>(PoolAllocator<HostElement>(shared->pool), shared,
                                             std::move(metaClass), std::move(name));
}

HostElement::HostElement(std::shared_ptr<HostShared> shared, std::string metaClass,
                         std::string name)
    : shared_(std::move(shared)), metaClass_(std::move(metaClass)), name_(std::move(name)) {}

// Sets both directions of the tree together and makes the cached HostIndex stale. The child must
// not be in another element's list, as it is not taken out of one here.
void HostElement::adopt(const HostElementPtr& child) {
    child->owner_ = weak_from_this();
    children_.push_back(child);
    ++shared_->structure;
}

HostElementPtr HostElement::addChild(const std::string& metaClass, const std::string& name) {
    auto child = makeElement(shared_, metaClass, name);
    // Adoption comes before the GUID, because freshGuid derives it from the full path: a class C
    // added to package P should count as "P::C", not as a lone "C".
    adopt(child);
    child->setGuid(child->freshGuid());
    return child;
}

// An absent key and an empty value both give an empty string; use hasAttribute where the
// difference matters, as getVisibility does.
std::string HostElement::attribute(const std::string& key) const {
    for (const auto& [k, v] : attrs_)
        if (k == key)
            return v;
    return {};
}

bool HostElement::hasAttribute(const std::string& key) const {
    return std::any_of(attrs_.begin(), attrs_.end(), [&](const auto& a) { return a.first == key; });
}

void HostElement::setAttribute(const std::string& key, const std::string& value) {
    for (auto& [k, v] : attrs_)
        if (k == key) {
            // Overwriting in place keeps the position of the key, so the order of attributes is
            // that of their first setting.
            v = value;
            return;
        }
    attrs_.emplace_back(key, value);
}

// Only the first entry of the role counts: when its target is gone the answer is null, even if a
// later entry is alive. An element marked deleted but still held by someone is returned here,
// while linksOf leaves it out.
HostElementPtr HostElement::link(const std::string& role) const {
    for (const auto& [r, target] : links_)
        if (r == role)
            return target.lock();
    return nullptr;
}

std::vector<HostElementPtr> HostElement::linksOf(const std::string& role) const {
    std::vector<HostElementPtr> out;
    for (const auto& [r, target] : links_)
        if (r == role)
            if (auto t = target.lock(); t && !t->deleted_)
                out.push_back(t);
    return out;
}

void HostElement::addLink(std::string_view role, const HostElementPtr& target) {
    links_.emplace_back(role, target);
    ++shared_->structure;  // a base link changes the paths of chart elements
}

// The old targets are dropped even when the new one is null, which is how a role is cleared.
// addLink, in contrast, appends beside the targets already there.
void HostElement::setLink(const std::string& role, const HostElementPtr& target) {
    ++shared_->structure;
    links_.erase(std::remove_if(links_.begin(), links_.end(),
                                [&](const auto& l) { return l.first == role; }),
                 links_.end());
    if (target)
        links_.emplace_back(role, target);
}

// The bare change, without hook or record; setPropertyValue is the host operation that adds both.
void HostElement::setProperty(const std::string& key, const std::string& value) {
    for (auto& [k, v] : props_)
        if (k == key) {
            v = value;
            return;
        }
    props_.emplace_back(key, value);
}

void HostElement::setPropertyType(const std::string& key, const std::string& type) {
    for (auto& [k, t] : propTypes_)
        if (k == key) {
            t = type;
            return;
        }
    propTypes_.emplace_back(key, type);
}

// The path is computed at the moment of the call, so where a change affects the path, the place of
// the call decides whether the old or the new one is recorded.
void HostElement::note(const std::string& operation, const std::string& detail) const {
    shared_->hooks.record(operation + " " + fullPath() + (detail.empty() ? "" : " " + detail));
}

void HostElement::setGraphic(const std::string& name, const std::string& value) {
    for (auto& [k, v] : graphics_props_)
        if (k == name) {
            v = value;
            return;
        }
    graphics_props_.emplace_back(name, value);
}

// When nothing is found, *value keeps what it held, so the caller must look at the result. value
// must not be null.
bool HostElement::graphic(const std::string& name, std::string* value) const {
    for (const auto& [k, v] : graphics_props_)
        if (k == name) {
            *value = v;
            return true;
        }
    return false;
}

void HostElement::applyStereotype(const HostElementPtr& stereotype, bool newTerm) {
    // Compared by identity, not by name: two stereotypes of one name can both be applied.
    bool present = std::any_of(stereotypes_.begin(), stereotypes_.end(),
                               [&](const HostElementWeak& s) { return s.lock() == stereotype; });
    if (!present)
        stereotypes_.push_back(stereotype);
    // Done even when the stereotype was applied before, so a second call can turn an ordinary
    // stereotype into the new term.
    if (newTerm)
        newTerm_ = stereotype;
    // The stereotype brings its tags: each becomes a tag of the element, unless it has one of
    // that name already.
    for (const auto& tag : stereotype->children_) {
        if (tag->metaClass_ != "Tag")
            continue;
        // A tag the element already has keeps its value, so applying the stereotype again neither
        // doubles tags nor resets edited ones.
        bool own = std::any_of(children_.begin(), children_.end(), [&](const HostElementPtr& c) {
            return c->metaClass_ == "Tag" && c->name_ == tag->name_;
        });
        if (own)
            continue;
        auto copy = makeElement(shared_, "Tag", tag->name_);
        copy->setAttribute("value", tag->attribute("value"));
        adopt(copy);
        copy->setGuid(copy->freshGuid());
    }
}

// Only asks the set and does not add to it; the GUID counts as given once setGuid stores it. Each
// attempt uses up one salt, so the loop tries a new candidate every time.
std::string HostElement::freshGuid() const {
    // The marker keeps these apart from the GUIDs derived when a file is loaded; the salt starts
    // again in every session, so a GUID already given is skipped.
    std::string path = fullPath() + "\n+";
    std::string guid;
    do
        guid = makeGuid(metaClass_, path, shared_->nextGuidSalt++);
    while (shared_->guids.contains(guid));
    return guid;
}

void HostElement::collectDescendants(std::vector<HostElementPtr>& out) const {
    // Each child is followed directly by everything below it: children A (holding A1) and B give
    // A, A1, B. The element itself is not included, and entries already in out stay.
    for (const auto& child : children_) {
        out.push_back(child);
        child->collectDescendants(out);
    }
}

// ---- Paths ----------------------------------------------------------------------------------------

bool HostElement::chartElement() const {
    // The metaclass alone decides, except for an activity diagram, which counts only directly
    // below a chart node or another chart. One directly below a class is no chart element and gets
    // an ordinary path through its owners.
    if (!isChartNode(metaClass_) && !isTransition(metaClass_) && !isConnector(metaClass_)) {
        // An activity diagram nested in an activity is a node of that activity.
        if (metaClass_ != "ActivityDiagram")
            return false;
        auto o = owner();
        return o && (isChartNode(o->metaClass_) || isChart(o->metaClass_));
    }
    return true;
}

// For a chart element, an explicit "base" link wins over the tree; otherwise the nearest
// classifier among the owners is taken. Because fullPath builds on this, changing links makes the
// index stale just as a rename does.
HostElementPtr HostElement::chartClassifier() const {
    if (auto base = link("base"); base && chartElement())
        return base;
    for (auto o = owner(); o; o = o->owner())
        if (o->isClassifier())
            return o;
    return nullptr;
}

std::string HostElement::chartMarker() const {
    // The outermost chart decides: statechart elements, or the nodes and transitions of an
    // activity.
    HostElementPtr top;
    // The walk does not stop at the first chart: each chart further out replaces the one found
    // before, so the outermost remains.
    for (auto o = owner(); o; o = o->owner())
        if (isChart(o->metaClass_))
            top = o;
    bool activity = top && top->metaClass_ == "ActivityDiagram";
    if (!activity)
        return "::StatechartOf";
    return isTransition(metaClass_) ? "::ActivityDiagramOf" : "::ActivityOf";
}

// Builds the dotted name by recursion through the owners: a state Idle in On in a root named ROOT
// gives "ROOT.On.Idle". A transition answers its bare name wherever it lies.
std::string HostElement::chartName() const {
    if (isTransition(metaClass_))
        return name_;
    auto o = owner();
    if (!o)
        return name_;
    if (isChartNode(o->metaClass_) || isConnector(o->metaClass_))
        return o->chartName() + "." + name_;
    if (isChart(o->metaClass_)) {
        // The root of a sub-statechart continues the name of the state that refers to it.
        auto holder = o->owner();
        // The element's own name is dropped here. If ROOT.On holds the sub-statechart, its root
        // also answers "ROOT.On", and a state Fast in that root becomes "ROOT.On.Fast".
        if (holder && isChartNode(holder->metaClass_))
            return holder->chartName();
    }
    return name_;
}

std::string HostElement::fullPath() const {
    if (metaClass_ == "Project")
        return name_;
    // For class C in package P and the chart name ROOT.On, the result is
    // "P::C::StatechartOfC::ROOT.On", or "P::C::.ROOT.On" when the version starts with 4. Without
    // a classifier both the base and the name after the marker are empty.
    if (chartElement()) {
        auto classifier = chartClassifier();
        std::string base = classifier ? classifier->fullPath() : std::string();
        if (!shared_->version.empty() && shared_->version[0] == '4')
            return base + "::." + chartName();
        return base + chartMarker() + (classifier ? classifier->name_ : std::string()) + "::" +
               chartName();
    }
    auto o = owner();
    // The project's name does not appear in paths: a package P directly below it is just "P", and
    // a class in it "P::C". An element without an owner also answers its bare name.
    if (!o || o->metaClass_ == "Project")
        return name_;
    return o->fullPath() + "::" + name_;
}

HostElementPtr HostElement::project() const { return shared_->project.lock(); }

bool HostElement::isClassifier() const { return qmxhost::isClassifier(metaClass_); }

bool HostElement::supports(const RPIID& iid) const { return metaClassSupports(metaClass_, iid); }

// ---- Entry of every operation -----------------------------------------------------------------

RPStatus HostElement::enter(const char* operation, bool outGiven) const {
    // The order decides which answer wins: an injected fault first, then RP_E_FAIL for a deleted
    // element, then RP_E_POINTER. A call on a deleted element with a null out-parameter therefore
    // answers RP_E_FAIL. No lock is taken in here.
    if (RPStatus s = shared_->hooks.enter(operation, static_cast<const IRPUnknown*>(this));
        s != RP_S_OK)
        return s;
    if (deleted_)
        return RP_E_FAIL;
    if (!outGiven)
        return RP_E_POINTER;
    return RP_S_OK;
}

RPStatus HostElement::QueryInterface(const RPIID& iid, std::shared_ptr<void>* out) {
    if (out == nullptr)
        return RP_E_POINTER;
    // Cleared first, so every refusal below leaves the caller with a null pointer rather than an
    // old one.
    out->reset();
    auto self = shared_from_this();
    // Answered before the hooks are asked, so hostElementOf still finds the element while a test
    // injects faults into QueryInterface. The deleted mark is not looked at in this method, so a
    // deleted element can still be queried.
    if (iid == kHostElementIID) {
        *out = std::shared_ptr<void>(self, static_cast<void*>(this));
        return RP_S_OK;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(shared_->mutex);
        if (RPStatus s = shared_->hooks.injected("QueryInterface", static_cast<IRPUnknown*>(this));
            s != RP_S_OK)
            return s;
    }
    // The C++ class derives from the interfaces of all metaclasses, so a cast would succeed for
    // any of them; the metaclass has to decide which ones this element shows.
    if (!supports(iid))
        return RP_E_NOINTERFACE;
// The cast to T* must come before the one to void*. The bases lie at different addresses within
// the object, and a receiver that turns the void pointer back into a T* needs exactly the address
// of that base.
#define HOST_OFFER(T)                                                                  \
    if (iid == T::IID) {                                                               \
        *out = std::shared_ptr<void>(self, static_cast<void*>(static_cast<T*>(this))); \
        return RP_S_OK;                                                                \
    }
    // An interface that supports() accepts but that is absent from this list ends in
    // RP_E_NOINTERFACE, so a new interface must be added in both places.
    HOST_OFFER(IRPUnknown)
    HOST_OFFER(IRPModelElement)
    HOST_OFFER(IRPUnit)
    HOST_OFFER(IRPPackage)
    HOST_OFFER(IRPProject)
    HOST_OFFER(IRPClassifier)
    HOST_OFFER(IRPClass)
    HOST_OFFER(IRPActor)
    HOST_OFFER(IRPUseCase)
    HOST_OFFER(IRPType)
    HOST_OFFER(IRPInstance)
    HOST_OFFER(IRPPort)
    HOST_OFFER(IRPSysMLPort)
    HOST_OFFER(IRPRelation)
    HOST_OFFER(IRPLink)
    HOST_OFFER(IRPInterfaceItem)
    HOST_OFFER(IRPOperation)
    HOST_OFFER(IRPEvent)
    HOST_OFFER(IRPEventReception)
    HOST_OFFER(IRPVariable)
    HOST_OFFER(IRPArgument)
    HOST_OFFER(IRPAttribute)
    HOST_OFFER(IRPTag)
    HOST_OFFER(IRPStereotype)
    HOST_OFFER(IRPDependency)
    HOST_OFFER(IRPConfiguration)
    HOST_OFFER(IRPComponent)
    HOST_OFFER(IRPFile)
    HOST_OFFER(IRPStatechart)
    HOST_OFFER(IRPActivity)
    HOST_OFFER(IRPState)
    HOST_OFFER(IRPConnector)
    HOST_OFFER(IRPTransition)
    HOST_OFFER(IRPCollaboration)
    HOST_OFFER(IRPClassifierRole)
    HOST_OFFER(IRPMessage)
    HOST_OFFER(IRPSequenceDiagram)
#undef HOST_OFFER
    return RP_E_NOINTERFACE;
}

// ---- IRPModelElement -------------------------------------------------------------------------------

RPStatus HostElement::getOwner(RPModelElementPtr* owner) {
    HOST_ENTER("getOwner", owner);
    // An element without a living owner is no error: the answer is RP_S_OK with a null pointer.
    auto o = owner_.lock();
    *owner = o ? o->as<IRPModelElement>() : nullptr;
    return RP_S_OK;
}

RPStatus HostElement::getName(std::string* name) {
    HOST_ENTER("getName", name);
    *name = name_;
    return RP_S_OK;
}

RPStatus HostElement::setName(const std::string& name) {
    HOST_ENTER_NO_OUT("setName");
    // Recorded before the name changes, so the record carries the old path: renaming P::C to D
    // gives "setName P::C D".
    note("setName", name);
    name_ = name;
    // Paths of this element and of those below it change with the name, so the next lookup must
    // rebuild the index. The new name is not compared with those of the siblings.
    ++shared_->structure;
    return RP_S_OK;
}

RPStatus HostElement::getMetaClass(std::string* metaClass) {
    HOST_ENTER("getMetaClass", metaClass);
    *metaClass = metaClass_;
    return RP_S_OK;
}

RPStatus HostElement::getGUID(std::string* guid) {
    HOST_ENTER("getGUID", guid);
    *guid = guid_;
    return RP_S_OK;
}

RPStatus HostElement::getFullPathName(std::string* path) {
    HOST_ENTER("getFullPathName", path);
    *path = fullPath();
    return RP_S_OK;
}

RPStatus HostElement::getFullPathNameIn(std::string* text) {
    HOST_ENTER("getFullPathNameIn", text);
    // Class C in package P gives "C in P". The owner's path is used, so for a package directly in
    // the project the project's name does appear here.
    auto o = owner();
    *text = o ? name_ + " in " + o->fullPath() : name_;
    return RP_S_OK;
}

RPStatus HostElement::getNewTermStereotype(std::shared_ptr<IRPStereotype>* stereotype) {
    HOST_ENTER("getNewTermStereotype", stereotype);
    auto s = newTerm_.lock();
    *stereotype = s ? s->as<IRPStereotype>() : nullptr;
    return RP_S_OK;
}

RPStatus HostElement::getStereotypes(RPCollectionPtr* stereotypes) {
    HOST_ENTER("getStereotypes", stereotypes);
    std::vector<HostElementPtr> items;
    // Stereotypes that no longer exist are left out, so the count can be lower than the number
    // once applied.
    for (const auto& s : stereotypes_)
        if (auto p = s.lock())
            items.push_back(p);
    *stereotypes = makeCollection(shared_, items);
    return RP_S_OK;
}

RPStatus HostElement::addStereotype(const std::string& name, const std::string& metaClass,
                                    std::shared_ptr<IRPStereotype>* stereotype) {
    HOST_ENTER_NO_OUT("addStereotype");
    auto profile = shared_->profile.lock();
    if (!profile)
        return RP_E_FAIL;
    HostElementPtr found;
    // The loop runs on after a match, so of several stereotypes with one name the last is taken.
    for (const auto& s : profile->children_)
        if (s->metaClass_ == "Stereotype" && s->name_ == name)
            found = s;
    // A missing stereotype is created in the profile, where later calls on other elements find it.
    // metaClass is stored only at this moment; for an existing stereotype it is ignored.
    if (!found) {
        found = makeElement(shared_, "Stereotype", name);
        if (!metaClass.empty())
            found->setAttribute("metaclass", metaClass);
        found->setGuid(freshGuid());
        profile->adopt(found);
    }
    applyStereotype(found, false);
    note("addStereotype", name);
    if (stereotype)
        *stereotype = found->as<IRPStereotype>();
    return RP_S_OK;
}

RPStatus HostElement::getPropertyValue(const std::string& key, std::string* value) {
    HOST_ENTER("getPropertyValue", value);
    // The nearest value wins on the way up: with a key set on the project and on package P, class
    // P::C without a value of its own answers that of P. Reaching the top without a match clears
    // the output and answers RP_E_UNKNOWN_PROPERTY.
    for (const HostElement* level = this; level; ) {
        for (const auto& [k, v] : level->props_)
            if (k == key) {
                *value = v;
                return RP_S_OK;
            }
        auto o = level->owner_.lock();
        level = o.get();
    }
    value->clear();
    return RP_E_UNKNOWN_PROPERTY;
}

RPStatus HostElement::setPropertyValue(const std::string& key, const std::string& value) {
    HOST_ENTER_NO_OUT("setPropertyValue");
    setProperty(key, value);
    note("setPropertyValue", key + "=" + value);
    return RP_S_OK;
}

RPStatus HostElement::removeProperty(const std::string& key) {
    HOST_ENTER_NO_OUT("removeProperty");
    // Only the element's own value can be removed; a key that is merely inherited answers
    // RP_E_FAIL. After a removal, getPropertyValue falls back to the value of an owner, if there
    // is one.
    auto it = std::find_if(props_.begin(), props_.end(), [&](const auto& p) { return p.first == key; });
    if (it == props_.end())
        return RP_E_FAIL;
    props_.erase(it);
    note("removeProperty", key);
    return RP_S_OK;
}

RPStatus HostElement::getTag(const std::string& name, std::shared_ptr<IRPTag>* tag) {
    HOST_ENTER("getTag", tag);
    // A tag that does not exist is answered by RP_S_OK and a null pointer, so callers must test
    // the pointer.
    tag->reset();
    for (const auto& c : children_)
        if (c->metaClass_ == "Tag" && c->name_ == name) {
            *tag = c->as<IRPTag>();
            break;
        }
    return RP_S_OK;
}

RPStatus HostElement::setTagValue(const std::shared_ptr<IRPTag>& tag, const std::string& value,
                                  std::shared_ptr<IRPTag>* result) {
    HOST_ENTER_NO_OUT("setTagValue");
    if (!tag)
        return RP_E_POINTER;
    // The tag must be this element's own child, compared by address through the common IRPUnknown
    // base. A tag of the same name that belongs to the stereotype or to another element answers
    // RP_E_FAIL and stays unchanged.
    for (const auto& c : children_)
        if (c->metaClass_ == "Tag" &&
            static_cast<IRPUnknown*>(c.get()) == static_cast<IRPUnknown*>(tag.get())) {
            c->setAttribute("value", value);
            note("setTagValue", c->name_ + "=" + value);
            if (result)
                *result = c->as<IRPTag>();
            return RP_S_OK;
        }
    return RP_E_FAIL;
}

RPStatus HostElement::addNewAggr(const std::string& metaClass, const std::string& name,
                                 RPModelElementPtr* element) {
    HOST_ENTER_NO_OUT("addNewAggr");
    // A project is refused because it is the root of the tree. The name is not checked, so
    // siblings may share one.
    if (!knownMetaClass(metaClass) || metaClass == "Project")
        return RP_E_FAIL;
    auto child = addChild(metaClass, name);
    note("addNewAggr", metaClass + " " + name);
    if (element)
        *element = child->as<IRPModelElement>();
    return RP_S_OK;
}

RPStatus HostElement::getDependencies(RPCollectionPtr* dependencies) {
    HOST_ENTER("getDependencies", dependencies);
    std::vector<HostElementPtr> items;
    for (const auto& c : children_)
        if (c->metaClass_ == "Dependency")
            items.push_back(c);
    *dependencies = makeCollection(shared_, items);
    return RP_S_OK;
}

// The subtree stays joined under the removed element, as the children lists are not cleared; the
// mark alone makes enter() refuse the operations of every element in it.
void HostElement::markDeleted() {
    deleted_ = true;
    for (const auto& c : children_)
        c->markDeleted();
}

RPStatus HostElement::deleteFromProject() {
    HOST_ENTER_NO_OUT("deleteFromProject");
    auto o = owner();
    if (!o || metaClass_ == "Project")
        return RP_E_FAIL;
    note("deleteFromProject", "");
    // The owner's list may hold the last reference. Without this one, the erase below could
    // destroy the element while its own method is still running, and markDeleted would work on
    // freed memory.
    auto self = shared_from_this();
    auto& siblings = o->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    // The index holds plain pointers to elements, so it must count as stale before anyone searches
    // again.
    ++shared_->structure;
    markDeleted();
    return RP_S_OK;
}

RPStatus HostElement::getIsUnresolved(int* unresolved) {
    HOST_ENTER("getIsUnresolved", unresolved);
    *unresolved = attribute("unresolved") == "1" ? 1 : 0;
    return RP_S_OK;
}

RPStatus HostElement::setDescription(const std::string& description) {
    HOST_ENTER_NO_OUT("setDescription");
    setAttribute("description", description);
    note("setDescription", description);
    return RP_S_OK;
}

RPStatus HostElement::getDescription(std::string* description) {
    HOST_ENTER("getDescription", description);
    *description = attribute("description");
    return RP_S_OK;
}

RPStatus HostElement::getVisibility(std::string* visibility) {
    // Only an absent attribute gives "public"; one that is set but empty is returned as the empty
    // string.
    HOST_ENTER("getVisibility", visibility);
    *visibility = hasAttribute("visibility") ? attribute("visibility") : std::string("public");
    return RP_S_OK;
}

RPStatus HostElement::getNestedElements(RPCollectionPtr* elements) {
    HOST_ENTER("getNestedElements", elements);
    *elements = makeCollection(shared_, children_);
    return RP_S_OK;
}

RPStatus HostElement::getNestedElementsRecursive(RPCollectionPtr* elements) {
    HOST_ENTER("getNestedElementsRecursive", elements);
    std::vector<HostElementPtr> all;
    collectDescendants(all);
    *elements = makeCollection(shared_, all);
    return RP_S_OK;
}

RPStatus HostElement::findNestedElement(const std::string& name, const std::string& metaClass,
                                        RPModelElementPtr* element) {
    HOST_ENTER("findNestedElement", element);
    element->reset();
    // Looks at direct children only and takes the first match in document order.
    for (const auto& c : children_)
        if (c->name_ == name && metaClassMatches(c->metaClass_, metaClass)) {
            *element = c->as<IRPModelElement>();
            return RP_S_OK;
        }
    // Nothing of that name is an answer, not a failure: callers go on without the element.
    return RP_S_OK;
}

RPStatus HostElement::getStatechart(std::shared_ptr<IRPStatechart>* statechart) {
    HOST_ENTER("getStatechart", statechart);
    statechart->reset();
    // Takes the first statechart directly below the element; those nested deeper are not searched.
    for (const auto& c : children_)
        if (c->metaClass_ == "Statechart") {
            *statechart = c->as<IRPStatechart>();
            break;
        }
    return RP_S_OK;
}

RPStatus HostElement::getActivity(std::shared_ptr<IRPActivity>* activity) {
    HOST_ENTER("getActivity", activity);
    activity->reset();
    for (const auto& c : children_)
        if (c->metaClass_ == "ActivityDiagram") {
            *activity = c->as<IRPActivity>();
            break;
        }
    return RP_S_OK;
}

RPStatus HostElement::getActivities(RPCollectionPtr* activities) {
    HOST_ENTER("getActivities", activities);
    std::vector<HostElementPtr> items;
    // Lists all activity diagrams directly below the element, where getActivity stops at the
    // first.
    for (const auto& c : children_)
        if (c->metaClass_ == "ActivityDiagram")
            items.push_back(c);
    *activities = makeCollection(shared_, items);
    return RP_S_OK;
}

// ---- IRPUnit -------------------------------------------------------------------------------------

RPStatus HostElement::isReadOnly(int* readOnly) {
    // Only the exact text "1" means read-only; a missing attribute or any other text answers 0.
    HOST_ENTER("isReadOnly", readOnly);
    *readOnly = attribute("readonly") == "1" ? 1 : 0;
    return RP_S_OK;
}

RPStatus HostElement::getUnitUnresolved(int* unresolved) {
    HOST_ENTER("getUnitUnresolved", unresolved);
    *unresolved = attribute("unresolved") == "1" ? 1 : 0;
    return RP_S_OK;
}

RPStatus HostElement::getUnitIdentification(std::string* text) {
    HOST_ENTER("getUnitIdentification", text);
    *text = guid_;
    return RP_S_OK;
}

}  // namespace qmxhost
