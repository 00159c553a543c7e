/*
 * Holds one shared factory; installing another replaces both functions, also behind references
 * already handed out.
 */
#include "QMXAbstractComponent.h"

#include <utility>

namespace {
QMXComponentFactory& Factory() {
    // Built on first call, so static initialisers elsewhere can already install into it.
    static QMXComponentFactory factory;
    return factory;
}
}  // namespace

void SetComponentFactory(QMXComponentFactory factory) { Factory() = std::move(factory); }

const QMXComponentFactory& GetComponentFactory() { return Factory(); }
