// What the test-execution product knows of its code annotation of statecharts, activities and
// flowcharts. Its library is the one the host has loaded; both functions are bound by name at each
// call, so a product loaded, initialised or removed meanwhile is seen. The product fills a set that
// the add-in made and frees: both sides use the same standard library.
#include "CPPGoals.h"

#include "QMXAccessors.h"
#include "QMXMessages.h"
#include "QMXProbatronAPI.h"

namespace {

// The product's function of that descriptor; null without the module (then 25641 is reported) or
// without the export (nothing reported: the caller answers as without the module).
template <class Function>
typename Function::Type ProductFunction() {
    probatron::ProbatronBinding product;
    if (!product.HasModule()) {
        ShowOrLogError(LoadMessage(25641), "CPPGoals", "CPPGoals::GetCodeDepElem", __LINE__,
                       __FILE__);
        return nullptr;
    }
    return product.Bind<Function>();
}

}  // namespace

std::unique_ptr<std::set<std::string>> CPPGoals::GetCodeDepElem(std::string guid) {
    auto set = std::make_unique<std::set<std::string>>();
    auto function = ProductFunction<probatron::GetCodeDependentElements>();
    if (function == nullptr)
        return set;
    std::set<std::string>* filled = set.get();
    function(guid, filled);
    // A product that answers with a set of its own keeps it; its content is what counts.
    if (filled != nullptr && filled != set.get())
        *set = *filled;
    return set;
}

bool CPPGoals::GetCodeDepElem(std::string guid, bool* ownMarker) {
    auto function = ProductFunction<probatron::IsCodeAnnotatedStatechartElement>();
    if (function == nullptr)
        return false;
    return function(guid, ownMarker);
}
