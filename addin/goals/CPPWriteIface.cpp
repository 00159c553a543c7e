// Collecting and writing the interface files, and the selectors over what was collected.
#include "CPPWriteIface.h"

#include "CPPExtern.h"
#include "QMXConfiguration.h"
#include "QMXFileUtil.h"
#include "SourceInterface.h"
#include "win_path.h"

#include <cstdlib>
#include <vector>

namespace {

// "const" and the byte 0xA7 in place of the blank after it.
#define CONST_ "const\xA7"

// A default port class gets these entries unconditionally, another class only along with its first
// selected reception.
constexpr const char* kGenAndSend =
    "OPBEGIN\ngen#\"gen\".\"bool\".*;;OMEvent.\"bool\"#\nOPEND\n"
    "OPBEGIN\ngen#\"gen\".\"bool\".*;;OMEvent.\"void\"#\nOPEND\n"
    "OPBEGIN\nsend#\"send\".\"bool\".*;;IOxfEvent.&" CONST_ ";;IOxfEventGenerationParams#\nOPEND\n"
    "OPBEGIN\nsend#\"send\".\"bool\".*;;IOxfEvent#\nOPEND\n";

constexpr const char* kEventClassTail =
    "OPBEGIN\nQMX_showEventID#\";;OMEvent;;QMX_showEventID\".*;;OMEvent#\nOPEND\n"
    "OPBEGIN\nisTypeOf#\"isTypeOf\".\"bool\".\"short\"#\nOPEND\n"
    "OBJECTSBEGIN\nALL\nOBJECTSEND\nCLASSEND\n";

// The classes and harness functions of the framework that the engine observes. The harness's
// static block is opened twice and closed once; the engine's reader ends a block at either end
// word, and the text is kept as it is.
constexpr const char* kFrameworkBlock =
    "CLASSBEGIN\nOMTimerManager\n"
    "OPBEGIN\nadvanceTime#\";;OMTimerManager;;advanceTime\".\"int\"#\nOPEND\n"
    "OBJECTSBEGIN\nALL\nOBJECTSEND\nCLASSEND\n"
    "CLASSBEGIN\nomvex_sortedlist\n"
    "OPBEGIN\ngetSize#\";;omvex_sortedlist;;getSize\".\"int\"#\nOPEND\n"
    "OBJECTSBEGIN\nALL\nOBJECTSEND\nCLASSEND\n"
    "CLASSBEGIN\nOMString\n"
    "OPBEGIN\nQMX_showOMStringVal#\";;OMString;;QMX_showOMStringVal\".*;;OMString.*" CONST_ "\"char\"#\nOPEND\n"
    "OBJECTSBEGIN\nALL\nOBJECTSEND\nCLASSEND\n"
    "STATICBEGIN\nOPBEGIN\ncheckInterfaceAdd#\";;checkInterfaceAdd\".\"void\".*\"void\"#\nOPEND\n"
    "OPBEGIN\n___QMX_instanceIdent#\";;___QMX_instanceIdent\".\"void\"#\nOPEND\n"
    "OPBEGIN\nomvex_PrintObjectPosition#\";;omvex_PrintObjectPosition\".\"void\".*" CONST_ "\"char\".\"int\"#\nOPEND\n"
    "OPBEGIN\n\";;omvex_nondet\".\"int\".\"int\"\nOPEND\n"
    "OPBEGIN\n\";;omvex_randomint\".\"int\".\"int\".\"int\"\nOPEND\n"
    "OPBEGIN\n\";;omvex_randomfloat\".\"float\".\"float\".\"float\"\nOPEND\n"
    "OPBEGIN\n\";;omvex_symfloatupdownlimit\".\"float\".\"float\".\"float\"\nOPEND\n"
    "OPBEGIN\n\";;QMXastimegoesby\".\"int\"\nOPEND\n"
    "STATICBEGIN\nOPBEGIN\nomvex_checkInterfaceAdd#\";;omvex_checkInterfaceAdd\".\"void\".*\"void\"#\nOPEND\n"
    "OPBEGIN\nshowaddress#\";;showaddress\".\"void\".*\"void\".*\"char\"#\nOPEND\n"
    "OPBEGIN\n\";;omvex_symintupdownlimit\".\"int\".\"int\".\"int\"\nOPEND\nSTATICEND\n";

#undef CONST_

std::string Entry(const std::string& name) { return "OPBEGIN\n" + name + "\nOPEND\n"; }

// The four reception entries of a class; sourceName with ";;" in place of "::".
std::string ReceptionEntries(const std::string& sourceName) {
    return "OPBEGIN\nQMX_receiveEvent#\"" + sourceName +
           ";;QMX_receiveEvent\".\"void\".*;;OMEvent#\nOPEND\n"
           "OPBEGIN\nQMX_consumeEvent#\"" + sourceName +
           ";;QMX_consumeEvent\".\"void\".*;;OMEvent.\"bool\"#\nOPEND\n"
           "OPBEGIN\nQMX_cancelTimeout#\"" + sourceName +
           ";;QMX_cancelTimeout\".\"void\".*;;IOxfTimeout#\nOPEND\n"
           "OPBEGIN\nscheduleTimeout#\"scheduleTimeout\".*;;IOxfTimeout.\"unsigned.long\".*"
           "const\xA7\"char\"#\nOPEND\n";
}

std::string IfaceReplaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Empty pieces are kept: "0,2-4" gives "0" and "2-4", "1,,3" gives three items with an empty one
// in the middle, and a text without a comma comes back as a single item, even when it is empty.
std::vector<std::string> IfaceSplitAtCommas(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t at = text.find(','); at != std::string::npos; at = text.find(',', start)) {
        items.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    items.push_back(text.substr(start));
    return items;
}

// The decimal number at the front of the text; 0 when there is none.
long LeadingNumber(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

bool WriteFile(const std::string& path, const std::string& text) {
    std::unique_ptr<QMXTextFile> file = OpenStdioFileForWriting(path, false, 3);
    if (!file)
        return false;
    // The END line is added here and not kept in the collected texts, so a further
    // CollectInterface call can still append to them. Below, Close stands first in the condition
    // so that the file is closed even after a failed write.
    const bool written = file->WriteString(text) && file->WriteString("END\n");
    return file->Close() && written;
}

// The OBJECTSBEGIN block of a class of OOVM name z: "ALL" when the selection is not a list of
// instances ("3", "1-4", comma-separated), else the chosen instances counted from 1. Chosen
// instances of the required interface are recorded in objects.
std::string ObjectEntries(const std::string& selection, const std::string& z, bool provided, bool defaultPort,
                          std::unordered_set<std::string>& objects) {
    // The returned text also ends the class block that CollectInterface opened with CLASSBEGIN, so
    // it has to be the last part appended for a class.
    std::string text = "OBJECTSBEGIN\n";
    // One character other than a digit, comma or dash makes the whole selection mean ALL. That
    // covers the "*" that CollectInterface substitutes and a selection that mixes numbers with
    // names, such as "2,Ctx.itsC".
    if (selection.find_first_not_of("0123456789,-") != std::string::npos) {
        text += "ALL\n";
        // A default port class records no objects; the trace import knows it through relayClassSet
        // instead.
        if (!provided && !defaultPort)
            objects.insert(z + "|ALL");
        return text + "OBJECTSEND\nCLASSEND\n\n";
    }
    for (const std::string& item : IfaceSplitAtCommas(selection)) {
        const std::size_t dash = item.find('-');
        if (dash == std::string::npos) {
            text += std::to_string(LeadingNumber(item) + 1) + "\n";
            if (!provided)
                objects.insert(z + "|" + item);
            continue;
        }
        const long lower = LeadingNumber(item.substr(0, dash));
        const long upper = LeadingNumber(item.substr(dash + 1));
        for (long i = lower; i <= upper; ++i) {
            text += std::to_string(i + 1) + "\n";
            if (!provided)
                objects.insert(z + "|" + std::to_string(i));
        }
    }
    return text + "OBJECTSEND\nCLASSEND\n\n";
}

}  // namespace

// Class blocks and event class blocks grow in separate buffers: a class's receptions bring up
// event classes while the block of that class is still open, and a single text would put one block
// inside the other.
void CPPWriteIface::CollectInterface(QMXConfiguration* configuration, bool provided) {
    std::string classText;
    std::string eventClassText;
    std::unordered_set<std::string> writtenReceptions;

    std::vector<CppClass*> classes;
    configuration->GetClasses(classes, false);
    for (CppClass* cls : classes) {
        const bool defaultPort = !provided && cls->IsDefaultPortClass();
        const bool flow = cls->IsFlowInterfaceClass();
        // Default port and flow classes take part without a stored selection: "*" stands in for it
        // and later becomes ALL. For any other class an empty selection means that it is not part
        // of this interface and gets no block.
        const std::string selection =
            defaultPort || flow ? "*" : configuration->GetInterfaceValue(cls->GetKey(), provided);
        if (selection.empty())
            continue;
        const std::string z = cls->GetOOVMName();
        if (defaultPort || flow) {
            relayClassSet.insert(z);
            relayClassSet.insert(cls->GetName());
        }
        classText += "CLASSBEGIN\n" + z + "\n";
        const std::string objectText = ObjectEntries(selection, z, provided, defaultPort, objectSet);
        classText += RoutineEntries(configuration, cls, z, provided, defaultPort, flow);
        classText +=
            EventReceptionEntries(configuration, cls, z, provided, defaultPort, eventClassText, writtenReceptions);
        classText += objectText;
    }

    std::vector<CppRoutine*> globals;
    configuration->GetRoutines(globals, "", 2, true);
    requiredText += "STATICBEGIN\n";
    for (CppRoutine* routine : globals) {
        if (configuration->GetInterfaceValue(routine->GetKey(), provided).empty())
            continue;
        // Selected global functions are recorded in the provided call as well as in the required
        // one, so IsObservedGlobalFunction answers true for a function selected in either.
        operationSet.insert("global|" + routine->GetName());
        operationSet.insert("global|" + routine->GetOOVMName());
        requiredText += Entry(routine->GetName());
    }
    requiredText += "STATICEND\n";

    if (!provided)
        classText += kFrameworkBlock;
    // The event classes go in ahead of this call's class blocks. For the required call the order
    // is therefore static block, event classes, selected classes, framework block.
    requiredText += eventClassText;
    (provided ? providedText : requiredText) += classText;
}

std::string CPPWriteIface::RoutineEntries(QMXConfiguration* configuration, CppClass* cls, const std::string& z,
                                          bool provided, bool defaultPort, bool flow) {
    std::string text;
    std::vector<CppRoutine*> routines;
    configuration->GetRoutines(routines, cls->GetKey(), 0, configuration->SHOW_INHERITED_OPS);
    for (CppRoutine* routine : routines) {
        if (!defaultPort && (routine->inWord == "protected" || routine->inWord == "private"))
            continue;
        const std::string routineSelection =
            defaultPort || flow ? "*" : configuration->GetInterfaceValue(routine->GetKey(), provided);
        if (routineSelection.empty())
            continue;
        // The entry names the function as the engine observes it: the OOVM name, which the
        // model compiler qualifies with the class's OOVM name (the source name only when the
        // entity list gives none).
        std::string name = routine->GetOOVMName().empty() ? routine->GetName() : routine->GetOOVMName();
        // Routines of default port and flow classes are written to the file but not recorded here,
        // so their entries alone do not make IsObservedOperation true.
        if (!defaultPort && !flow) {
            operationSet.insert(z + "|" + routine->GetName());
            operationSet.insert(z + "|" + routine->GetOOVMName());
        }
        // The entry stands inside the class block, so the class prefix is removed: with z "N::A",
        // "N::A::run" becomes "run". A name with another prefix loses only its first scope, so
        // "N::Base::run" becomes "Base::run".
        if (name.compare(0, z.size() + 2, z + "::") == 0)
            name.erase(0, z.size() + 2);
        else if (const std::size_t at = name.find("::"); at != std::string::npos)
            name.erase(0, at + 2);
        text += Entry(name);
    }
    return text;
}

std::string CPPWriteIface::EventReceptionEntries(QMXConfiguration* configuration, CppClass* cls, const std::string& z,
                                                 bool provided, bool defaultPort, std::string& eventClassText,
                                                 std::unordered_set<std::string>& writtenReceptions) {
    std::string text;
    std::vector<CppEventReception*> receptions;
    configuration->GetEventReceptions(receptions, cls->GetKey(), true);
    if (defaultPort)
        text += kGenAndSend;
    bool first = true;
    for (CppEventReception* reception : receptions) {
        if (configuration->GetInterfaceValue(reception->GetKey(), provided).empty())
            continue;
        // Both groups are written once, however many receptions are selected. The class name is
        // brought into the ";;" form first, so "N::A" yields "N;;A;;QMX_receiveEvent".
        if (first && !defaultPort)
            text += kGenAndSend + ReceptionEntries(IfaceReplaced(cls->GetName(), "::", ";;"));
        first = false;
        const std::string q = reception->GetEventClassName();
        // A class's receptions all carry the class's name: the event's class tells them apart.
        const bool fresh = writtenReceptions.count(q) == 0;
        CppClass* eventClass = GetOwnerClassEntity(reception);
        // Only the first selected reception of an event class in this collection opens a block.
        // The name from the reception and the entity's OOVM name are both kept, so IsEventClass
        // matches either.
        if (fresh) {
            eventClassText += "CLASSBEGIN\n" + q + "\n";
            eventClassSet.insert(q);
            if (eventClass != nullptr)
                eventClassSet.insert(eventClass->GetOOVMName());
        }
        // The constructors are walked for each selected reception, not only a fresh one, because
        // operationSet is keyed by the receiving class: if A and B both receive evGo, evGo gets
        // one block, but its constructors are recorded under A| and under B|.
        if (eventClass != nullptr) {
            std::vector<CppRoutine*> constructors;
            configuration->GetRoutines(constructors, eventClass->GetKey(), 0, configuration->SHOW_INHERITED_OPS);
            for (CppRoutine* constructor : constructors) {
                if (!constructor->isConstructor)
                    continue;
                std::string o = constructor->GetOOVMName();
                // Recorded before the prefix is cut: the set keeps the full OOVM name, such as
                // "evGo::evGo", while the file entry is only "evGo".
                operationSet.insert(z + "|" + o);
                if (o.compare(0, q.size() + 2, q + "::") == 0)
                    o.erase(0, q.size() + 2);
                if (fresh)
                    eventClassText += Entry(o);
            }
        }
        if (fresh) {
            eventClassText += kEventClassTail;
            writtenReceptions.insert(q);
        }
    }
    return text;
}

bool CPPWriteIface::WriteInterfaceFiles() {
    const std::string work = CPPExtern::GetWorkingFolder();
    if (!WriteFile(qmxwin::path_join(work, "ProvidedInterface.QMX"), providedText))
        return false;
    return WriteFile(qmxwin::path_join(work, "RequiredInterface.QMX"), requiredText);
}

bool CPPWriteIface::IsEventClass(const std::string& name) const { return eventClassSet.count(name) != 0; }

// A class whose selection became ALL has the entry class|ALL, which answers for whatever object is
// asked; a class chosen by numbers matches only the recorded ones.
bool CPPWriteIface::IsObservedObject(const std::string& className, const std::string& object) const {
    return objectSet.count(className + "|" + object) != 0 || objectSet.count(className + "|ALL") != 0;
}

bool CPPWriteIface::IsObservedOperation(const std::string& className, const std::string& object,
                                        const std::string& operation) const {
    // Objects and operations are recorded independently, so a selected operation counts for each
    // selected object of its class. The objects come from the required call alone, the operations
    // from both calls.
    return IsObservedObject(className, object) && operationSet.count(className + "|" + operation) != 0;
}

bool CPPWriteIface::IsObservedGlobalFunction(const std::string& name) const {
    return operationSet.count("global|" + name) != 0;
}

bool CPPWriteIface::GetObservedVariable(const std::string& key, const std::string& index,
                                        std::string& result) const {
    const auto it = variableSet.find(key);
    if (it == variableSet.end())
        return false;
    // With the stored value "Ctl|speed" and index "2" the result is "Ctl[2]|speed", while
    // "global|limit" stays as it is. A value without a bar is taken as an owner with an empty
    // name. An absent key has already returned with result untouched.
    const std::size_t bar = it->second.find('|');
    std::string owner = it->second.substr(0, bar);
    const std::string name = bar == std::string::npos ? std::string() : it->second.substr(bar + 1);
    if (owner != "global")
        owner += "[" + index + "]";
    result = owner + "|" + name;
    return true;
}

bool CPPWriteIface::IsRelayClass(const std::string& className) const {
    return relayClassSet.count(className) != 0;
}

// The number becomes the decimal text that ObjectEntries records. A negative index can match only
// class|ALL, since recorded numbers start at 0.
bool CPPWriteIface::IsObservedObject(const std::string& className, int index) const {
    return IsObservedObject(className, std::to_string(index));
}

bool CPPWriteIface::IsObservedOperation(const std::string& className, int index,
                                        const std::string& call) const {
    return IsObservedOperation(className, std::to_string(index), call);
}

bool CPPWriteIface::IsSelectedGlobalOperation(const std::string& call) const {
    return IsObservedGlobalFunction(call);
}
