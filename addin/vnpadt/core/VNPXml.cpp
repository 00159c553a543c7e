/*
 * Turns model data into XML text and back into lookups: it numbers elements, sets attributes,
 * saves trees and resolves predefined names, coverage kinds, navigation paths and ranges. The
 * attribute setters all end in one helper that converts the value to UTF-8 before libxml2 stores
 * it. Saving borrows the caller's tree for a temporary document and then puts it back where it
 * was. The id list is state shared by the whole process and is used without a lock. For ranges,
 * findRangeOperator has to succeed first, because the two text getters rely on the position it
 * delivers.
 */
#include "VNPXml.h"

#include "VNPReports.h"
#include "VNPRhapProject.h"
#include "VNPRhapStereotype.h"
#include "VNPRhapType.h"
#include "win_codepage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <libxml/xmlsave.h>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace VNPADT {

namespace {

// The XML ids of the process: "_" and a counter, in order of first request, one per address. The
// map finds an address without a walk; the texts live as long as the process.
struct XmlIds {
    // Raised before it is used, so the first id after a start or a reset is "_1".
    std::uint64_t counter = 0;
    std::unordered_map<const void*, char*> byElement;
    // Texts handed out before a reset: they stay valid (and reachable).
    std::vector<char*> retired;
};

// The list is created on first use and never deleted, so ids stay usable even while static objects
// are being destroyed at exit.
XmlIds& xmlIds() {
    static XmlIds* ids = new XmlIds();
    return *ids;
}

// A null value gives false and leaves the node as it was. xmlSetProp stores its own copy of the
// value, which is why the converted text can be freed right after the call; an attribute that
// already has this name gets the new value.
bool setUtf8Attribute(xmlNodePtr node, const char* name, const char* value) {
    if (value == nullptr)
        return false;
    char* utf8 = my_c_string_to_utf8_string(value);
    if (utf8 == nullptr)
        return false;
    xmlAttrPtr attribute =
        xmlSetProp(node, reinterpret_cast<const xmlChar*>(name), reinterpret_cast<const xmlChar*>(utf8));
    std::free(utf8);
    return attribute != nullptr;
}

// The position in the table is the numeric coverage kind, and both conversion functions read it,
// so reordering the texts changes both directions.
const char* const kCoverageKindTexts[] = {"SUT flat", "SUT hierarchical", "TestContext flat",
                                          "TestContext hierarchical"};

// Callers address these names by position, so inserting or moving one shifts the meaning of the
// indices after it. The bounds 0 to 199 are repeated in the lookup functions below and must change
// together with the size.
const char* const kPredefinedStereotypeNames[200] = {
    "accessedVariable", "AdaFlowchart", "AnimationBasedTestingConfiguration", "ApplicationSoftwareComponentType",
    "ApplicationSwComponentType", "AppliedInvariantCheck", "AR32_BMT", "AR3x_BMT", "AR4x_BMT", "Arbiter",
    "ArbiterInstance", "AssertionBasedTestingConfiguration", "AssociatedReplacementsPkg",
    "QMXRequirementCoverageSummary", "QMXSDInfo", "AutomotiveC", "AUTOSAR_31", "AUTOSAR_32", "AUTOSAR_40",
    "AUTOSAR_RTE", "AUTOSAR_RTEInstance", "CInterfaceFile", "clientPort", "CodeCoverageResult",
    "CodeCoverageResultRef", "ComplexDeviceDriverComponentType", "ComplexDeviceDriverSwComponentType", "connector",
    "consideredSD", "considerForCoverage", "considerNotForCoverage", "ControlArbiter", "CORBAInterface",
    "CORBAModule_CORBA", "CORBAModule_PredefinedTypesCpp", "CoverageResult", "CppUnitConfig", "CppUnitContext",
    "CUnitConfig", "CUnitContext", "dataReadAccess", "DataReadAccess", "DataReceivedEvent",
    "dataReceivePointByValue", "dataReceiverPort", "dataSenderPort", "dataWriteAccess", "DataWriteAccess",
    "TestSetDedicatedConfiguration", "DefaultOperation", "DefaultTriggeredOperation", "directedFeature",
    "DriverOperation", "EclipseConfiguration", "EcuAbstractionComponentType", "EcuAbstractionSwComponentType",
    "Enum", "EnumValue", "ETPTargetTestingConfiguration", "ExclusiveArea", "ExecutedElement",
    "explicitInterRunnableVariable", "filereplacement", "FlowChart", "flowPort", "flowProperty",
    "flowSpecification", "fullPort", "fully", "GeneralResult", "GeneralResultRef", "greyboxinstancereplacement",
    "greyboxfilereplacement", "TestSUTObject", "TestSUTFile", "greyboxreplacement",
    "implicitInterRunnableVariable", "incompleteSUT", "instancereplacement", "instantiated", "Interface",
    "interfaceBlock", "InternalBehavior", "InvariantCheckFunction", "InvCheckRelay", "l_component",
    "l_dataElement", "l_localVariable", "l_operation", "l_port", "l_readVariable", "l_startOnEvent",
    "l_writtenVariable", "MainLoopConfiguration", "mappingreport", "MicroC", "ModelCoverageResult",
    "ModelCoverageResultRef", "nopublicwrapper", "NvBlockSwComponentType", "OperationInvokedEvent", "original",
    "partially", "proxyPort", "readLocalVariable", "receiverPort", "RelayOperation", "replacement",
    "RequirementCoverageProjection", "RequirementCoverageResult", "RequirementCoverageResultRef", "VNP_MsgInfo",
    "VNP_RefInfo", "RunnableEntity", "RXF", "SCArbiter", "scheduled", "Scheduler", "SCTCInstance", "SDInstance",
    "senderPort", "SenderReceiverInterface", "SensorActuatorSoftwareComponentType",
    "SensorActuatorSwComponentType", "serverPort", "ServiceComponentType", "ServiceProxySwComponentType",
    "ServiceSwComponentType", "Singleton", "SMXFConfiguration", "Static", "StatechartTestCase", "Stub", "stubbed",
    "StubbedOperation", "StubOperation", "SUT", "SwcInternalBehavior", "SwDataDefProps", "SwDataDefPropsVariant",
    "SXF", "SynchronousTestAction", "SysML", "TargetTestingConfiguration", "TestAction_Deprecated", "TestAction",
    "TestArtifactContainer", "TestAssignment", "TestCondition", "TestActor", "TestCase", "TestComponent",
    "TestComponentInstance", "TestConfiguration", "TestContext", "TestFile", "TestingConfiguration", "TestLink",
    "TestComponentObject", "TestObjective", "TestPackage", "TestParameter", "TestRealTime_Deprecated",
    "TestRealTimeFile_Deprecated", "TestRealTimeResult_Deprecated", "TestResult", "TestResultRef", "TestScenario",
    "TestSet", "TestSetElement", "TestSUT", "TimingEvent", "TypeMappingC", "TypeMappingCpp", "Unrealized", "Usage",
    "usedSUTObject", "usedTestComponentObject", "use_filereplacement", "use_greyboxinstancereplacement",
    "use_greyboxfilereplacement", "use_greyboxreplacement", "use_instancereplacement", "use_ParameterTable",
    "use_replacement", "use_superclass", "Variant", "Varies", "VariationPoint", "writtenLocalVariable",
    "WSTTargetTestingConfiguration", "RFT_AnnotationConfigFile", "RFT_BaseConfig", "RFT_Configuration",
    "RFT_FctIdMapping", "RFT_InstrumentationConfigFile", "RFT_InterfaceSignals", "call_nonvirtual", "call_virtual",
    "TestCounter",
};

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Works on the half-open range from begin to end. A range of nothing but blanks and tabs shrinks
// until both ends meet and gives an empty string.
std::string trimBlanksAndTabs(const std::string& text, std::size_t begin, std::size_t end) {
    while (begin < end && isBlankOrTab(text[begin]))
        ++begin;
    while (end > begin && isBlankOrTab(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Detaches every node of the tree from a document, so that the tree outlives it.
void clearDocument(xmlNodePtr node) {
    // The loop also follows the siblings of the node it is given, so a caller that means one tree
    // must pass a root whose next is null. Recursion goes into children only, which keeps the
    // stack as deep as the tree and not as long as a sibling list.
    for (; node != nullptr; node = node->next) {
        node->doc = nullptr;
        for (xmlAttrPtr a = node->properties; a != nullptr; a = a->next) {
            a->doc = nullptr;
            for (xmlNodePtr t = a->children; t != nullptr; t = t->next)
                t->doc = nullptr;
        }
        clearDocument(node->children);
    }
}

} // namespace

static_assert(sizeof(kPredefinedStereotypeNames) / sizeof(kPredefinedStereotypeNames[0]) == 200);

const char* getXmlId(const void* element) {
    XmlIds& ids = xmlIds();
    auto found = ids.byElement.find(element);
    if (found != ids.byElement.end())
        return found->second;
    ++ids.counter;
    char buffer[32];
    // 32 bytes are enough: the underscore, at most 20 digits of a 64-bit number and the
    // terminating null.
    int length = std::snprintf(buffer, sizeof buffer, "_%llu", static_cast<unsigned long long>(ids.counter));
    char* text = static_cast<char*>(std::malloc(static_cast<std::size_t>(length) + 1));
    // On failure nothing enters the map, so a later request for the same element tries again; the
    // number already taken is skipped.
    if (text == nullptr) {
        reportOutOfMemory("VNPXml.cpp", __LINE__, "VNPADT::getXmlId");
        return nullptr;
    }
    std::memcpy(text, buffer, static_cast<std::size_t>(length) + 1);
    ids.byElement.emplace(element, text);
    return text;
}

void resetXmlIds() {
    XmlIds& ids = xmlIds();
    // The texts are kept instead of freed because callers may still hold the pointers. After the
    // reset the numbers start over, so "_1" can name one element before it and another after it;
    // ids from both sides must not be mixed in one document.
    for (auto& entry : ids.byElement)
        ids.retired.push_back(entry.second);
    ids.byElement.clear();
    ids.counter = 0;
}

bool setXmlAttributeChar(xmlNodePtr node, const char* name, std::int8_t value) {
    // Widening to a 32-bit integer makes the value come out as a number: 65 is written as "65",
    // not as the letter A.
    return setXmlAttributeInt(node, name, value);
}

bool setXmlAttributeInt(xmlNodePtr node, const char* name, std::int32_t value) {
    // The temporary string lives until the end of the full expression, so its c_str() stays valid
    // during the call.
    return setUtf8Attribute(node, name, std::to_string(value).c_str());
}

bool setXmlAttributeUnsigned(xmlNodePtr node, const char* name, std::uint32_t value) {
    return setUtf8Attribute(node, name, std::to_string(value).c_str());
}

bool setXmlAttributeCString(xmlNodePtr node, const char* name, const char* value) {
    return setUtf8Attribute(node, name, value);
}

bool setXmlAttributeString(xmlNodePtr node, const char* name, const std::string* value) {
    // A null string pointer is passed on as a null text, which yields false and no attribute; an
    // empty string is not null and does go to libxml2.
    return setUtf8Attribute(node, name, value != nullptr ? value->c_str() : nullptr);
}

bool setXmlAttributeEnum(xmlNodePtr node, const char* name, const char* literal) {
    return setUtf8Attribute(node, name, literal);
}

bool setXmlAttributeBool(xmlNodePtr node, const char* name, bool value) {
    return setUtf8Attribute(node, name, value ? "true" : "false");
}

// The result comes from malloc, so the caller owns it and must release it with free, not delete.
char* my_c_string_to_utf8_string(const char* text) {
    if (text == nullptr)
        return nullptr;
    std::string utf8 = qmxwin::ansi_to_utf8(text);
    char* result = static_cast<char*>(std::malloc(utf8.size() + 1));
    if (result == nullptr) {
        reportOutOfMemory("VNPXml.cpp", __LINE__, "VNPADT::my_c_string_to_utf8_string");
        return nullptr;
    }
    std::memcpy(result, utf8.c_str(), utf8.size() + 1);
    return result;
}

// Saves the tree as an indented XML 1.0 file. The caller keeps ownership of root, whose parent,
// sibling and document links are the same afterwards as before, whether or not the save worked.
bool WriteXml(xmlNodePtr root, const char* path) {
    if (root == nullptr || path == nullptr)
        return false;
    // Write beside the target and replace it only when the whole document was saved, so that a
    // failure leaves the old file as it was.
    std::string target = path;
    // The process id keeps two processes that write the same target from sharing a temporary file.
    // Staying in the target's directory lets the later rename work within one file system.
    std::string temporary = target + ".tmp" + std::to_string(::getpid());
    // Opening the file first finds an unwritable place before the tree is touched, so this exit
    // has nothing to restore.
    std::FILE* probe = std::fopen(temporary.c_str(), "wb");
    if (probe == nullptr) {
        reportFileNotOpened("VNPXml.cpp", __LINE__, "VNPADT::WriteXml");
        return false;
    }
    std::fclose(probe);

    xmlDocPtr document = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (document == nullptr) {
        std::remove(temporary.c_str());
        reportXmlLibraryError("VNPXml.cpp", __LINE__, "VNPADT::WriteXml");
        return false;
    }
    // These links are saved because xmlDocSetRootElement unlinks the node from its surroundings.
    // Setting them to null first means libxml2 sees no neighbours to update, so the parent and the
    // siblings keep pointing at root and restoring root's own fields is enough.
    xmlNodePtr parent = root->parent;
    xmlNodePtr previous = root->prev;
    xmlNodePtr next = root->next;
    xmlDocPtr oldDocument = root->doc;
    // The tree becomes the document's root only for the save.
    root->parent = nullptr;
    root->prev = nullptr;
    root->next = nullptr;
    xmlDocSetRootElement(document, root);
    int written = xmlSaveFormatFile(temporary.c_str(), document, 1);
    // The tree must leave the document before xmlFreeDoc, which would otherwise free the caller's
    // nodes too.
    xmlUnlinkNode(root);
    // Has to run before root->next is restored, since clearDocument would then walk into the
    // siblings as well. It also removes the pointers to the document that is freed next.
    clearDocument(root);
    xmlFreeDoc(document);
    root->parent = parent;
    root->prev = previous;
    root->next = next;
    // Puts the former document back into the whole tree; a tree that had none keeps the null
    // pointers set by clearDocument.
    if (oldDocument != nullptr)
        xmlSetTreeDoc(root, oldDocument);

    std::error_code error;
    // The comma expression renames only after a successful save and then tests the error code. A
    // failed save and a failed rename thus share one exit, which deletes the temporary file and
    // leaves the target alone.
    if (written < 0 || (std::filesystem::rename(temporary, target, error), error)) {
        std::remove(temporary.c_str());
        reportFileNotOpened("VNPXml.cpp", __LINE__, "VNPADT::WriteXml");
        return false;
    }
    return true;
}

// Frees the node with its children and always returns true. xmlFreeNode does not unlink, so a node
// that still hangs in a tree must be unlinked before.
bool freeXmlNode(xmlNodePtr node) {
    xmlFreeNode(node);
    return true;
}

const char* coverageKindToText(std::int32_t coverageKind) {
    if (coverageKind < 0 || coverageKind > 3) {
        reportEnumToStringFailed("VNPXml.cpp", __LINE__, "VNPADT::coverageKindToText");
        return nullptr;
    }
    return kCoverageKindTexts[coverageKind];
}

// Null skips the loop and is reported like an unknown text. The result is then 4, one past the
// last kind, which coverageKindToText rejects in turn.
std::int32_t textToCoverageKind(const char* text) {
    for (std::int32_t kind = 0; text != nullptr && kind < 4; ++kind)
        if (std::strcmp(text, kCoverageKindTexts[kind]) == 0)
            return kind;
    reportStringToEnumFailed("VNPXml.cpp", __LINE__, "VNPADT::textToCoverageKind");
    return 4;
}

const char* getPredefinedStereotypeName(std::int32_t index) {
    // Out of range is a quiet null here, without the report that coverageKindToText makes.
    if (index < 0 || index > 199)
        return nullptr;
    return kPredefinedStereotypeNames[index];
}

namespace {

// The first type of the name in the project's own packages named after the language or
// "PredefinedTypes", in the project's order; null for a language without predefined types.
VNPRhapType* findPredefinedType(VNPRhapProject* project, std::int32_t language, const char* cppName,
                                const char* javaName, const char* otherName, const char* adaName) {
    // Indexed by the language number, so the order must match the choice of type name below: 0
    // takes cppName, 1 javaName, 3 adaName, and 2 and 4 share otherName.
    static const char* const packages[] = {"PredefinedTypesCpp", "PredefinedTypesJava", "PredefinedTypesC",
                                           "PredefinedTypesAda", "PredefinedTypesCSharp"};
    if (project == nullptr || language < 0 || language > 4)
        return nullptr;
    const char* typeName = language == 0   ? cppName
                           : language == 1 ? javaName
                           : language == 3 ? adaName
                                           : otherName;
    if (typeName == nullptr)
        return nullptr;
    // Looks at the project's direct packages and does not descend into nested ones. For language
    // 3, packages named "PredefinedTypesAda" and "PredefinedTypes" both qualify, and the first
    // matching type ends the search.
    for (VNPRhapPackage* package : project->getItsVNPRhapPackage()) {
        if (package->getName() != packages[language] && package->getName() != "PredefinedTypes")
            continue;
        for (VNPRhapType* type : package->getItsVNPRhapType())
            if (type->getName() == typeName)
                return type;
    }
    return nullptr;
}

} // namespace

VNPRhapType* getPredefinedVoidType(VNPRhapProject* project, std::int32_t language) {
    return findPredefinedType(project, language, "void", "void", "void", "void");
}

VNPRhapType* getPredefinedIntType(VNPRhapProject* project, std::int32_t language) {
    return findPredefinedType(project, language, "int", "int", "int", "Integer");
}

VNPRhapType* getPredefinedBoolType(VNPRhapProject* project) {
    if (project == nullptr)
        return nullptr;
    // The language is the project's own, not a parameter. The two null names mean that languages
    // 2, 3 and 4 have no such type and give null.
    return findPredefinedType(project, project->getLanguageKind(), "bool", "boolean", nullptr, nullptr);
}

const char* getPredefinedStereotypeGUID(std::int32_t index, VNPRhapProject* project) {
    if (index < 0 || index > 199 || project == nullptr)
        return nullptr;
    // A valid index can still give null, namely when the project has no stereotype for it.
    VNPRhapStereotype* stereotype = project->getPredefinedStereotype(index);
    return stereotype != nullptr ? stereotype->getGUID().c_str() : nullptr;
}

// Joins the step names with dots and adds an index in brackets where a step has one: steps a, b
// with index 2, and c give "a.b[2].c". An empty path gives an empty text.
std::string navigationPathToString(const VNPNavigationPath& path) {
    std::string text;
    bool first = true;
    for (const VNPNavigationStep& step : path) {
        if (!first)
            text += '.';
        first = false;
        text += step.name;
        if (step.index.hasValue())
            text += "[" + std::to_string(step.index.value) + "]";
    }
    return text;
}

// Compares names only and ignores the indices, so a[1].b and a[2].b count as the same path.
bool isSameNavigationPath(const VNPNavigationPath& first, const VNPNavigationPath& second) {
    auto a = first.begin();
    auto b = second.begin();
    for (; a != first.end() && b != second.end(); ++a, ++b)
        if (a->name != b->name)
            return false;
    // Both iterators must have reached their end; otherwise a path would equal any longer path
    // that starts with it.
    return a == first.end() && b == second.end();
}

// Finds the first ".." outside double quotes in a bracketed text. In "[1..5]" the interior runs
// from 1 to 5 (exclusive) and position becomes 2. On false, position is left unchanged.
bool findRangeOperator(const std::string& text, std::size_t& position) {
    if (text.size() < 2 || text.front() != '[' || text.back() != ']')
        return false;
    std::size_t begin = 1;
    std::size_t end = text.size() - 1; // one past the last inner character
    // Skip blanks and tabs from both ends; the ends may meet (a blank or empty interior).
    while (begin < end && (isBlankOrTab(text[begin]) || isBlankOrTab(text[end - 1]))) {
        if (isBlankOrTab(text[begin]))
            ++begin;
        if (begin < end && isBlankOrTab(text[end - 1]))
            --end;
    }
    if (begin >= end)
        return false;
    // An interior that ends in a dot has no upper bound, so "[1..]" is refused. A missing lower
    // bound is accepted: "[..5]" gives position 1 and an empty lower text.
    if (text[end - 1] == '.')
        return false;
    bool quoted = false;
    // The bound i + 1 < end keeps the look at the next character inside the interior, and starting
    // at 1 or later keeps text[i - 1] valid.
    for (std::size_t i = begin; i + 1 < end; ++i) {
        char c = text[i];
        if (quoted) {
            // A quote after a backslash does not close the string. Dots within quotes are passed
            // over: in ["a..b".."c"] the position is 7, not 3.
            if (c == '"' && text[i - 1] != '\\')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '.' && text[i + 1] == '.') {
            position = i;
            return true;
        }
    }
    return false;
}

std::string getRangeLowerText(const std::string& text, std::size_t position) {
    // Starts at 1 to drop the opening bracket. For "[1 .. 5]" the position is 3, so "1 " is
    // trimmed to "1".
    return trimBlanksAndTabs(text, 1, position);
}

std::string getRangeUpperText(const std::string& text, std::size_t position) {
    // Skips the two dots and stops before the closing bracket: for "[1 .. 5]" it takes " 5" from 5
    // up to 7 and returns "5".
    return trimBlanksAndTabs(text, position + 2, text.size() - 1);
}

// Unlike the range trimming, this also removes newlines, form feeds and carriage returns from both
// ends; whitespace inside the text stays.
std::string trimWhitespace(const std::string& text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

} // namespace VNPADT
