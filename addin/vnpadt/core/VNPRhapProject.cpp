/*
 * Implements the root of the model tree: a package that hangs under a test model and adds three
 * type lists, a table of predefined stereotypes, an active configuration and project-wide
 * defaults. CreateVNPRhapProject builds a project and enters it in the model's list, while the
 * constructor sets just the link upward. Active links are recorded on both sides, so the setter
 * and the destructor also update the object at the other end. Export, release and consistency
 * check handle the project's own data and leave the rest to VNPRhapPackage.
 */
#include "VNPRhapProject.h"

#include "VNPADTException.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPIntegerType.h"
#include "VNPRhapClassifier.h"
#include "VNPRhapConfiguration.h"
#include "VNPRhapStereotype.h"
#include "VNPTestModel.h"
#include "VNPVoidType.h"
#include "VNPXml.h"

#include <memory>

namespace VNPADT {

// Uses the package constructor without owner, so the inherited settings keep their defaults and
// itsVNPRhapPackage_back stays null. The model does not know the project yet; CreateVNPRhapProject
// adds it to the model's list afterwards.
VNPRhapProject::VNPRhapProject(VNPTestModel* testModel)
    : VNPRhapPackage(false, false), itsVNPRhapProject_back(testModel) {}

namespace {

const char kVNPRhapProjectFile[] = "VNPRhapProject.cpp";

// N is deduced from the table, so the bound follows when a literal is added. A value outside the
// table gives null instead of a read past its end: with two literals, 1 gives the second string
// and 2 gives null. The check matters because the setters store their argument without testing its
// range.
template <class Enum, std::size_t N>
const char* literalOf(Enum value, const char* const (&literals)[N]) {
    return value >= 0 && static_cast<std::size_t>(value) < N ? literals[value] : nullptr;
}

// The types as written: stored order, or sorted in mode 0 with each mangled name computed once.
std::vector<VNPType*> orderedTypes(const std::vector<VNPType*>& types, bool sortChildren) {
    // Sorting works on a copy, so an export with sorted children leaves the project's stored order
    // as it was.
    std::vector<VNPType*> copy(types);
    if (sortChildren)
        VNPType::sortTypes(copy, 0);
    return copy;
}

// Shared error boundary of the three type deletions. The caller passes its own name as operation
// because __LINE__ in here gives the position in this template, which is the same for all of them.
template <class Delete>
bool guardedDelete(const char* operation, Delete remove) {
    try {
        return remove();
    } catch (const VNPADTException&) {
        // Rethrows the library's own exception unchanged, so callers still see its real type.
        // Without this handler the catch-all below would swallow it and turn it into a plain
        // false.
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapProjectFile, __LINE__, operation);
        return false;
    }
}

// The first predefined type of the class (kind) and integer kind (or any, for void) whose
// declaring classifier is of the language.
VNPType* findPredefinedType(const std::vector<VNPType*>& types, std::int32_t kind, std::int32_t integerKind,
                            languageKind language) {
    for (VNPType* type : types) {
        if (type->getKind() != kind)
            continue;
        // The downcast relies on the test above: at this point the type's kind equals the
        // requested one, so a request for IntegerType means the object reports itself as an
        // integer type. For other kinds integerKind is ignored.
        if (kind == VNPKind::IntegerType && static_cast<VNPIntegerType*>(type)->getIntegerKind() != integerKind)
            continue;
        // A type without a declaring classifier has no language to compare and is passed over,
        // even if its kind fits.
        VNPRhapClassifier* classifier = type->getItsVNPRhapClassifier();
        if (classifier != nullptr && classifier->getLanguageKind() == language)
            return type;
    }
    return nullptr;
}

} // namespace

// Detaches the project from objects that point to it and may outlive it. The loop walks
// itsActiveProject_back while calling each model, so clearItsActiveProjectLink must not change
// this list. The active configuration is dereferenced too, so it must still exist here or the
// pointer must be null.
VNPRhapProject::~VNPRhapProject() {
    for (VNPTestModel* model : itsActiveProject_back)
        model->clearItsActiveProjectLink();
    itsActiveProject_back.clear();
    if (itsActiveConfiguration != nullptr)
        std::erase(itsActiveConfiguration->getItsActiveConfiguration_back(), this);
}

// An owning package takes precedence over the test model. A project from CreateVNPRhapProject
// starts without an owning package, so its deletion goes to the model. With neither link set
// nothing is deleted and the result is false.
bool VNPRhapProject::deleteFromOwner() {
    if (itsVNPRhapPackage_back != nullptr)
        return itsVNPRhapPackage_back->deleteItsVNPRhapPackage(this);
    return itsVNPRhapProject_back != nullptr && itsVNPRhapProject_back->deleteItsVNPRhapProject(this);
}

// Builds the element in three stages: attributes, the nested package element, then references and
// types. The caller owns the returned node; on any failure the partial tree is freed and null is
// returned, so a caller does not get an incomplete project.
xmlNodePtr VNPRhapProject::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("VNPRhapProject"));
    if (node == nullptr) {
        reportXmlLibraryError(kVNPRhapProjectFile, __LINE__, "VNPADT::VNPRhapProject::getXml");
        return nullptr;
    }
    // The chain stops at the first attribute that cannot be set, and the order of the calls is the
    // order of the attributes in the output.
    bool ok = setXmlAttributeCString(node, "id", getXmlId()) &&
              setXmlAttributeEnum(node, "projectKind", literalOf(projectKind, kProjectKindLiterals)) &&
              setXmlAttributeEnum(node, "testCaseOrderingKind",
                                  literalOf(testCaseOrderingKind, kTestCaseOrderingKindLiterals)) &&
              setXmlAttributeBool(node, "defaultAcknowledgeApplyChanges", defaultAcknowledgeApplyChanges) &&
              setXmlAttributeUnsigned(node, "defaultExecutionIdleTimeout", defaultExecutionIdleTimeout) &&
              setXmlAttributeBool(node, "defaultResetAppBeforeStart", defaultResetAppBeforeStart) &&
              setXmlAttributeBool(node, "defaultTerminateAppOnQuitTest", defaultTerminateAppOnQuitTest) &&
              setXmlAttributeBool(node, "driveOperationsWithMethodBroker", driveOperationsWithMethodBroker) &&
              setXmlAttributeBool(node, "defaultExecuteWithTracer", defaultExecuteWithTracer) &&
              setXmlAttributeBool(node, "showOrdering", showOrdering) &&
              setXmlAttributeBool(node, "isMicroCProject", isMicroCProject) &&
              setXmlAttributeBool(node, "defaultWriteTestExecutionLogFile", defaultWriteTestExecutionLogFile) &&
              setXmlAttributeUnsigned(node, "debugMode", debugMode);
    if (!ok) {
        xmlFreeNode(node);
        return nullptr;
    }
    // The qualified call runs the base version; an unqualified one would dispatch back to this
    // function and recurse without end.
    xmlNodePtr package = VNPRhapPackage::getXml(sortChildren);
    ok = package != nullptr && xmlAddChild(node, package) != nullptr;
    // Until xmlAddChild succeeds the package node is not part of the tree, so freeing node later
    // would miss it. Once attached it must not be freed here, as xmlFreeNode on the parent frees
    // its children. xmlFreeNode accepts null, which covers a failed package export.
    if (!ok)
        xmlFreeNode(package);
    // Leading with ok skips all of this after a package failure. Active links are written as
    // references, since the project does not own their targets, while the types are written as
    // owned children. Named and unnamed types pass through orderedTypes; the predefined list is
    // handed over as stored.
    ok = ok && appendRefs(node, "VNPRhapProject_itsActiveProject_back", itsActiveProject_back) &&
         appendOwned(node, "VNPRhapProject_itsNamedType", orderedTypes(itsNamedType, sortChildren),
                     sortChildren) &&
         appendOwned(node, "VNPRhapProject_itsUnnamedType", orderedTypes(itsUnnamedType, sortChildren),
                     sortChildren) &&
         appendOwned(node, "VNPRhapProject_itsPredefinedType", itsPredefinedType, sortChildren) &&
         appendRef(node, "VNPRhapProject_itsActiveConfiguration", itsActiveConfiguration);
    if (!ok) {
        reportXmlLibraryError(kVNPRhapProjectFile, __LINE__, "VNPADT::VNPRhapProject::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

// The namespace qualifier is needed: inside the class the plain name finds this member, which
// takes no argument, and hides the free function.
const char* VNPRhapProject::getXmlId() { return VNPADT::getXmlId(this); }

// The direct link wins; the way through an owning package serves a project that has no test model
// of its own.
VNPTestModel* VNPRhapProject::getOwningVNPTestModel() {
    if (itsVNPRhapProject_back != nullptr)
        return itsVNPRhapProject_back;
    return itsVNPRhapPackage_back != nullptr ? itsVNPRhapPackage_back->getOwningVNPTestModel() : nullptr;
}

// A project counts as its own owning project and package, which ends a search for either at this
// level. A loop that climbs until it gets null has to use getOwner or getOwningVNPRhapUnit,
// because the owning package of a project is the project again.
VNPRhapProject* VNPRhapProject::getOwningVNPRhapProject() { return this; }
VNPRhapPackage* VNPRhapProject::getOwningVNPRhapPackage() { return this; }
std::int32_t VNPRhapProject::getKind() const { return VNPKind::RhapProject; }
bool VNPRhapProject::isKindOf(std::int32_t kind) const { return kind == VNPKind::RhapProject || VNPRhapPackage::isKindOf(kind); }
bool VNPRhapProject::containsElementNamed(const std::string& name) {
    return VNPRhapPackage::containsElementNamed(name);
}
VNPRhapUnit* VNPRhapProject::getOwningVNPRhapUnit() { return nullptr; }
VNPRhapModelElement* VNPRhapProject::getOwner() { return nullptr; }

// Handles the lists the package class knows nothing about, then passes on to the base version for
// the rest. A new owned list in the project has to be added here.
void VNPRhapProject::releaseOwnedElements() {
    roles::releaseAll(itsNamedType);
    roles::releaseAll(itsUnnamedType);
    roles::releaseAll(itsPredefinedType);
    VNPRhapPackage::releaseOwnedElements();
}

bool VNPRhapProject::getIsMicroCProject() { return isMicroCProject; }

bool VNPRhapProject::isValid() const { return VNPRhapPackage::isValid(); }

// Keeps both ends of the link in step: the project leaves the old configuration's back list before
// the pointer is overwritten, since afterwards the old one could not be reached. Setting the same
// configuration again removes and re-adds the entry, so it is still listed once. Null clears the
// link and returns false, which here means that no configuration is active.
bool VNPRhapProject::setItsActiveConfiguration(VNPRhapConfiguration* configuration) {
    if (itsActiveConfiguration != nullptr)
        std::erase(itsActiveConfiguration->getItsActiveConfiguration_back(), this);
    itsActiveConfiguration = configuration;
    if (configuration == nullptr)
        return false;
    configuration->getItsActiveConfiguration_back().push_back(this);
    return true;
}

// The lambda captures by reference, which is sound because guardedDelete runs it before returning.
// The result is whatever deleteOwned reports, or false after an unexpected exception.
bool VNPRhapProject::deleteItsNamedType(VNPType* type) {
    return guardedDelete("VNPADT::VNPRhapProject::deleteItsNamedType",
                         [&] { return roles::deleteOwned(itsNamedType, type); });
}
bool VNPRhapProject::deleteItsUnnamedType(VNPType* type) {
    return guardedDelete("VNPADT::VNPRhapProject::deleteItsUnnamedType",
                         [&] { return roles::deleteOwned(itsUnnamedType, type); });
}
bool VNPRhapProject::deleteItsPredefinedType(VNPType* type) {
    return guardedDelete("VNPADT::VNPRhapProject::deleteItsPredefinedType",
                         [&] { return roles::deleteOwned(itsPredefinedType, type); });
}

// Generates one setter per setting. The project is marked modified before the field changes, so if
// marking throws, the old value is kept. The mark is set even when the new value equals the old
// one, and the result is true in every case that returns.
#define VNP_PROJECT_SETTING(Name, field, Type)                                                         \
    bool VNPRhapProject::set##Name(Type value) {                                                       \
        setIsModifiedLocally();                                                                        \
        field = value;                                                                                 \
        return true;                                                                                   \
    }
// The first argument is pasted after set, so this line defines setDefaultAcknowledgeApplyChanges.
// A new setting needs a line here and, to appear in the export, an attribute in getXml.
VNP_PROJECT_SETTING(DefaultAcknowledgeApplyChanges, defaultAcknowledgeApplyChanges, bool)
VNP_PROJECT_SETTING(TestCaseOrderingKind, testCaseOrderingKind, TestCaseOrderingKind)
VNP_PROJECT_SETTING(ProjectKind, projectKind, ProjectKind)
VNP_PROJECT_SETTING(DefaultExecutionIdleTimeout, defaultExecutionIdleTimeout, std::uint32_t)
VNP_PROJECT_SETTING(DefaultResetAppBeforeStart, defaultResetAppBeforeStart, bool)
VNP_PROJECT_SETTING(DefaultTerminateAppOnQuitTest, defaultTerminateAppOnQuitTest, bool)
VNP_PROJECT_SETTING(DriveOperationsWithMethodBroker, driveOperationsWithMethodBroker, bool)
VNP_PROJECT_SETTING(DefaultExecuteWithTracer, defaultExecuteWithTracer, bool)
VNP_PROJECT_SETTING(ShowOrdering, showOrdering, bool)
VNP_PROJECT_SETTING(DefaultWriteTestExecutionLogFile, defaultWriteTestExecutionLogFile, bool)
VNP_PROJECT_SETTING(IsMicroCProject, isMicroCProject, bool)
VNP_PROJECT_SETTING(DebugMode, debugMode, std::uint32_t)
#undef VNP_PROJECT_SETTING

VNPRhapStereotype* VNPRhapProject::getPredefinedStereotype(std::int32_t number) {
    // Valid numbers run from 0 to 199; 200 or -1 gives null. An entry that was set to null looks
    // the same to the caller as a number out of range.
    return number >= 0 && number <= 199 ? predefinedStereotypes[number] : nullptr;
}

// Overwrites the slot without deleting the previous stereotype, and accepts null to empty it.
// Unlike the settings above, this does not mark the project as modified.
bool VNPRhapProject::setPredefinedStereotypeEntry(std::int32_t number, VNPRhapStereotype* stereotype) {
    if (number < 0 || number > 199)
        return false;
    predefinedStereotypes[number] = stereotype;
    return true;
}

// A new type is created on every call that finds none: the new type has no declaring classifier,
// so the search never finds it.
VNPType* VNPRhapProject::getOrCreatePredefinedBoolType(languageKind language) {
    if (VNPType* type = findPredefinedType(itsPredefinedType, 21, VNPIntegerType::ik_bool, language))
        return type;
    // The factory is not told which integer kind is wanted, so the kind is set afterwards. A null
    // from the factory is passed on, and callers have to expect it.
    VNPIntegerType* type = CreateVNPIntegerType_predefined(this);
    if (type != nullptr)
        type->setIntegerKind(VNPIntegerType::ik_bool);
    return type;
}

VNPType* VNPRhapProject::getOrCreatePredefinedIntType(languageKind language) {
    if (VNPType* type = findPredefinedType(itsPredefinedType, 21, VNPIntegerType::ik_int, language))
        return type;
    VNPIntegerType* type = CreateVNPIntegerType_predefined(this);
    if (type != nullptr)
        type->setIntegerKind(VNPIntegerType::ik_int);
    return type;
}

VNPType* VNPRhapProject::getOrCreatePredefinedVoidType(languageKind language) {
    if (VNPType* type = findPredefinedType(itsPredefinedType, 104, 0, language))
        return type;
    return CreateVNPVoidType_predefined(this);
}

// Looks at the directly nested packages and not at deeper levels, compares the exact name and
// returns the first match, or null if there is none.
VNPRhapPackage* VNPRhapProject::getTestingProfilePackage() {
    for (VNPRhapPackage* package : itsVNPRhapPackage)
        if (package->getName() == "TestingProfile")
            return package;
    return nullptr;
}

namespace {

// Whether the project carries the predefined stereotype and the table's entry bears one of the names.
bool carriesNamedEntry(VNPRhapProject* project, std::int32_t number, std::initializer_list<const char*> names) {
    // Two separate conditions must hold: the project has to carry the stereotype, and the table
    // has to have an entry under that number. A filled table slot alone is not enough.
    if (!project->hasPredefinedStereotype(number))
        return false;
    VNPRhapStereotype* entry = project->getPredefinedStereotype(number);
    if (entry == nullptr)
        return false;
    for (const char* name : names)
        if (entry->getName() == name)
            return true;
    return false;
}

} // namespace

// Either of two stereotypes is sufficient, each with its own set of names. If the project carries
// number 7 and its entry is named AR32_BMT, the first test fails, the second succeeds and the
// result is true.
bool VNPRhapProject::isAUTOSARProject() {
    return carriesNamedEntry(this, 16, {"AUTOSAR_31", "AUTOSAR_32", "AUTOSAR_40"}) ||
           carriesNamedEntry(this, 7, {"AR3x_BMT", "AR32_BMT", "AR4x_BMT"});
}

// The names here are a subset of those in isAUTOSARProject, so a project that passes this test
// passes that one as well. With AR32_BMT under number 7 the result is false here and true there.
// Names added here belong in the other list too.
bool VNPRhapProject::isAUTOSAR4Project() {
    return carriesNamedEntry(this, 16, {"AUTOSAR_40"}) || carriesNamedEntry(this, 7, {"AR4x_BMT"});
}

VNPRhapProject* CreateVNPRhapProject(VNPTestModel* testModel) {
    // Tested before the factory runs, because the last step dereferences the model.
    if (testModel == nullptr)
        return nullptr;
    return runFactory<VNPRhapProject>(
        kVNPRhapProjectFile, __LINE__, "VNPADT::CreateVNPRhapProject", [] {},
        [testModel] {
            // The unique_ptr deletes the new project if an exception leaves this function before
            // release, so a refused creation does not leak. The check needs a finished object,
            // which is why construction comes first.
            std::unique_ptr<VNPRhapProject> project(new VNPRhapProject(testModel));
            // The test model is no element: the new project itself must allow the change.
            if (!project->isModifiableInProject())
                throwVNPADTNonModifiableMEIsModifiedException(project.get(), kVNPRhapProjectFile, __LINE__,
                                                              "VNPADT::CreateVNPRhapProject", true);
            // Gives up ownership to the caller as a raw pointer. The model learns of the project
            // through the last function passed to runFactory, which appends it to the model's
            // list.
            return project.release();
        },
        [testModel](VNPRhapProject* created) { testModel->getItsVNPRhapProject().push_back(created); });
}

// Null counts as inconsistent and is reported. A VNPADTException from any check travels on to the
// caller, while other exceptions are reported and turned into false.
bool ConsistencyCheck(VNPRhapProject* project) {
    try {
        if (project == nullptr) {
            reportNullParameter(kVNPRhapProjectFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPRhapProject");
            vnp_cast<VNPRhapPackage>(static_cast<VNPRhapModelElement*>(project));
            return false;
        }
        // The cast selects the package overload. Without it the call would pick this very function
        // again and recurse without end.
        bool result = ConsistencyCheck(static_cast<VNPRhapPackage*>(project));
        // Calling the check before && result makes every type get checked even after a failure: if
        // the first of three types fails, the other two are still examined and the result stays
        // false. With the operands swapped, the first failure would skip the rest.
        for (auto* types : {&project->getItsNamedType(), &project->getItsUnnamedType(), &project->getItsPredefinedType()})
            for (VNPType* type : *types)
                result = ConsistencyCheck(static_cast<const VNPType*>(type)) && result;
        return result;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapProjectFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

} // namespace VNPADT
