// Model types of packages, the project's predefined types, and the classifier operations that look
// their code types up.
#include "VNPADT.h"
#include "VNPLogSink.h"
#include "VNPTestModelBuilder.h"
#include "VNPXmlText.h"

#include <gtest/gtest.h>

#include <string>

namespace VNPADT::testing {
namespace {

// Each test starts from a fresh model holding one package "P". The members initialise in
// declaration order, so builder has to stay first: project comes from it, and package needs both.
// The tests keep only raw pointers and never delete them directly.
class ModelTypeTest : public ::testing::Test {
protected:
    TestModelBuilder builder;
    VNPRhapProject* project = builder.project();
    VNPRhapPackage* package = builder.addPackage(project, "P");

    // The new type gets a name but no language kind. Tests whose result depends on the language,
    // such as those reading qualified names, set it themselves.
    VNPRhapType* modelType(VNPRhapPackage* owner, const std::string& name) {
        VNPRhapType* type = CreateVNPRhapType(owner);
        type->setName(name);
        return type;
    }
    // A predefined integer type declared by a classifier of the language.
    VNPIntegerType* predefinedInteger(std::int32_t kind, languageKind language) {
        // The integer type has no language of its own here. It gets one through a classifier,
        // which is why each call also adds a type named "decl" to package "P". The classifier's
        // language must match for the getOrCreate lookups to find the integer type.
        VNPIntegerType* type = CreateVNPIntegerType_predefined(project);
        type->setIntegerKind(kind);
        VNPRhapType* classifier = modelType(package, "decl");
        classifier->setLanguageKind(language);
        type->setItsVNPRhapClassifier(classifier);
        return type;
    }
};

TEST_F(ModelTypeTest, APackageTypeAnswersItsPackageAsEveryOwner) {
    // A null owner gives a null result, not a type without an owner. The cast tells the compiler
    // which kind of owner is meant.
    EXPECT_EQ(CreateVNPRhapType(static_cast<VNPRhapPackage*>(nullptr)), nullptr);
    VNPRhapType* type = modelType(package, "Speed");
    ASSERT_EQ(package->getItsVNPRhapType().size(), 1u);
    EXPECT_EQ(package->getItsVNPRhapType()[0], type);
    EXPECT_EQ(type->getItsVNPRhapPackage(), package);
    EXPECT_EQ(type->getOwner(), package);
    EXPECT_EQ(type->getOwningVNPRhapUnit(), package);
    EXPECT_EQ(type->getOwningVNPRhapPackage(), package);
    EXPECT_EQ(type->getOwningVNPRhapProject(), project);
    EXPECT_EQ(type->getOwningVNPTestModel(), builder.model());
    // One object answers to several kind numbers, so isKindOf is a membership test and not a
    // comparison with a single kind.
    EXPECT_TRUE(type->isKindOf(35) && type->isKindOf(47) && type->isKindOf(53) && type->isKindOf(54));
    EXPECT_FALSE(type->isKindOf(48));
    EXPECT_FALSE(type->getIsImplicit());
    EXPECT_EQ(type->getDeclaration(), "");
    // A model type's qualified name follows the units' rules.
    package->setNamespaceName("drive");
    package->setLanguageKind(lk_cpp);
    // The expected name below starts with the namespace name "drive" and not with the package name
    // "P", joined by "::" as in C++.
    type->setLanguageKind(lk_cpp);
    EXPECT_EQ(type->getQualifiedName(nullptr), "drive::Speed");
    EXPECT_TRUE(ConsistencyCheck(static_cast<const VNPRhapType*>(type)));
    // Deleting through the type also has to take it out of the package's list. The pointer is not
    // used after this call.
    EXPECT_TRUE(type->deleteFromOwner());
    EXPECT_TRUE(package->getItsVNPRhapType().empty());
}

// A setter has to get permission to modify the element before it stores anything. A refused call
// then throws and leaves the old values in place, for a single property as well as for a copy of
// several.
TEST_F(ModelTypeTest, SettersAndCopyMarkTheTypeFirst) {
    VNPRhapType* type = modelType(package, "T");
    VNPRhapType* source = modelType(package, "S");
    // The source is filled while the model still accepts changes. After the lists are cleared
    // below, these setters would throw as well.
    source->setIsImplicit(true);
    source->setDeclaration("unsigned %s");
    project->clearModificationAllowed();
    project->clearChangeLists();
    EXPECT_THROW(type->setDeclaration("int"), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_THROW(type->copyPropertiesFrom(source), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_EQ(type->getDeclaration(), "");
    EXPECT_FALSE(type->getIsImplicit());
    // The flag on the element itself is enough to allow changes again, although the project's list
    // is still cleared. The same two calls that threw above now succeed and also mark the type as
    // modified locally.
    type->setIsModifiable(true);
    EXPECT_TRUE(type->setDeclaration("int"));
    EXPECT_TRUE(type->getIsModifiedLocally());
    EXPECT_TRUE(type->copyPropertiesFrom(source));
    EXPECT_TRUE(type->getIsImplicit());
    EXPECT_EQ(type->getDeclaration(), "unsigned %s");
}

// The exception arises while the factory is already working on the new type, so the factory has to
// undo its work. Neither the package's type list nor the project's modification flags may show a
// trace of the failed attempt.
TEST_F(ModelTypeTest, ANonModifiableOwnerMakesTheFactoryThrowAndKeepNothing) {
    project->clearModificationAllowed();
    // The sink has to exist before the failing call, since the test reads the report which that
    // call writes.
    LogSink sink;
    EXPECT_THROW(CreateVNPRhapType(package), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_TRUE(package->getItsVNPRhapType().empty());
    ASSERT_FALSE(sink.reports().empty());
    EXPECT_NE(sink.reports()[0].text.find("VNPADT::VNPRhapModelElement::setIsModifiedLocally"), std::string::npos);
    EXPECT_TRUE(project->getModifiedLocallyFlags().empty());
    package->setIsModifiable(true);
    // With the owner modifiable the same call succeeds. The new type counts as modified locally,
    // and the package is marked as a container of something modified.
    VNPRhapType* type = CreateVNPRhapType(package);
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->getIsModifiedLocally());
    EXPECT_TRUE(package->getIsModifiedContainer());
}

TEST_F(ModelTypeTest, XmlWritesIsImplicitBeforeId) {
    VNPRhapType* type = modelType(package, "T");
    type->setDeclaration("int %s");
    // The caller owns the returned node. It is turned into text first and freed right after, so
    // the checks below work on the string alone.
    xmlNodePtr node = type->getXml(false);
    std::string text = xmlNodeToText(node);
    xmlFreeNode(node);
    // The head stops inside the opening tag of the nested classifier. This pins the order of the
    // attributes (isImplicit, id, declaration) and the first child without depending on the
    // classifier's own content.
    const std::string head = std::string("<VNPRhapType isImplicit=\"false\" id=\"") + type->getXmlId() +
                             "\" declaration=\"int %s\">\n  <VNPRhapClassifier ";
    EXPECT_EQ(text.substr(0, head.size()), head);
    // The real owner is written as a reference by id, while the other possible owners still appear
    // as empty elements. The closing tag is part of the text, so this block must be the last thing
    // in the node.
    const std::string packageRef = std::string("<VNPRhapType_itsVNPRhapPackage>\n    <Ref id=\"") +
                                   package->getXmlId() + "\"/>\n  </VNPRhapType_itsVNPRhapPackage>\n"
                                                         "  <VNPRhapType_itsVNPClass/>\n"
                                                         "  <VNPRhapType_itsVNPOperation/>\n"
                                                         "  <VNPRhapType_itsVNPRhapVariable/>\n</VNPRhapType>";
    EXPECT_NE(text.find(packageRef), std::string::npos);
}

TEST_F(ModelTypeTest, PredefinedTypeLookupsSearchThePredefinedPackagesInOrder) {
    // Without a project there is nothing to search, and the answer is null.
    EXPECT_EQ(getPredefinedVoidType(nullptr, 0), nullptr);
    VNPRhapPackage* general = builder.addPackage(project, "PredefinedTypes");
    VNPRhapPackage* cpp = builder.addPackage(project, "PredefinedTypesCpp");
    VNPRhapPackage* c = builder.addPackage(project, "PredefinedTypesC");
    VNPRhapType* generalInt = modelType(general, "int");
    modelType(cpp, "int");
    VNPRhapType* cppVoid = modelType(cpp, "void");
    VNPRhapType* cppBool = modelType(cpp, "bool");
    modelType(c, "bool");
    VNPRhapType* cVoid = modelType(c, "void");
    // Both the general and the C++ package hold an "int". The general one wins because it is
    // searched first.
    EXPECT_EQ(getPredefinedIntType(project, 0), generalInt);
    // The general package has no "void", so the search goes on to the package chosen by the
    // number: 0 leads to the C++ one and 2 to the C one. The numbers 5 and -1 find nothing.
    EXPECT_EQ(getPredefinedVoidType(project, 0), cppVoid);
    EXPECT_EQ(getPredefinedVoidType(project, 2), cVoid);
    EXPECT_EQ(getPredefinedVoidType(project, 5), nullptr);
    EXPECT_EQ(getPredefinedVoidType(project, -1), nullptr);
    project->setLanguageKind(lk_cpp);
    EXPECT_EQ(getPredefinedBoolType(project), cppBool);
    project->setLanguageKind(lk_c);
    // The C package does contain a "bool", yet a project in C gets null. The result depends on the
    // project's language and not just on what the packages hold.
    EXPECT_EQ(getPredefinedBoolType(project), nullptr);
}

TEST_F(ModelTypeTest, GetOrCreatePredefinedTypesFindOnlyTypesWithADeclaringClassifier) {
    VNPIntegerType* cppInt = predefinedInteger(VNPIntegerType::ik_int, lk_cpp);
    // This C bool is a decoy: the request for a Java bool below must not return it, because the
    // language of its classifier differs.
    predefinedInteger(VNPIntegerType::ik_bool, lk_c);
    EXPECT_EQ(project->getOrCreatePredefinedIntType(lk_cpp), cppInt);
    // Three types are added after this count: the first Java bool, the second one made inside the
    // EXPECT_NE below, and the C++ void. Hence the expected size of before + 3.
    std::size_t before = project->getItsPredefinedType().size();
    VNPType* javaBool = project->getOrCreatePredefinedBoolType(lk_java);
    ASSERT_NE(javaBool, nullptr);
    EXPECT_EQ(static_cast<VNPIntegerType*>(javaBool)->getIntegerKind(), VNPIntegerType::ik_bool);
    EXPECT_EQ(javaBool->getItsVNPRhapClassifier(), nullptr);
    // Made without a classifier, the new type is not found again.
    EXPECT_NE(project->getOrCreatePredefinedBoolType(lk_java), javaBool);
    VNPType* voidType = project->getOrCreatePredefinedVoidType(lk_cpp);
    ASSERT_NE(voidType, nullptr);
    EXPECT_EQ(voidType->getKind(), 104);
    EXPECT_EQ(project->getItsPredefinedType().size(), before + 3);
    EXPECT_TRUE(project->deleteItsPredefinedType(voidType));
    // The type sits in the project's predefined list, so deleting it from the named or the unnamed
    // list reports false.
    EXPECT_FALSE(project->deleteItsNamedType(javaBool));
    EXPECT_FALSE(project->deleteItsUnnamedType(javaBool));
}

TEST_F(ModelTypeTest, ClassifiersLookTheirCodeTypeUpByLanguage) {
    VNPRhapType* classifier = modelType(package, "Motor");
    classifier->setGUID("GUID-Motor");
    VNPClassType* javaType = CreateVNPClassType_named(project);
    javaType->setIdString("JAVA__Motor");
    classifier->addItsCodeValueType(javaType);
    // A single code type serves every language.
    EXPECT_EQ(classifier->getItsVNPType(0), javaType);
    EXPECT_EQ(classifier->getItsVNPType(4), javaType);
    // The Java type has to go before the next part, which checks how a choice is made among
    // several code types.
    classifier->removeItsCodeValueType(javaType);
    VNPClassType* cppType = CreateVNPClassType_named(project);
    cppType->setIdString("CPP__Motor");
    VNPClassType* cType = CreateVNPClassType_named(project);
    cType->setIdString("C__Motor");
    classifier->addItsCodeValueType(cppType);
    classifier->addItsCodeValueType(cType);
    LogSink sink;
    // With more than one candidate the prefix of the id string decides: number 2 picks "C__Motor"
    // and number 0 picks "CPP__Motor", whatever order they were added in.
    EXPECT_EQ(classifier->getItsVNPType(2), cType);
    EXPECT_EQ(classifier->getItsVNPType(0), cppType);
    EXPECT_EQ(classifier->getItsVNPType(4), nullptr);
    EXPECT_TRUE(sink.reports().empty());
    // Numbers 4 and 3 both give null, but only 3 writes a report. The sink is checked between the
    // two calls to show which one wrote it.
    EXPECT_EQ(classifier->getItsVNPType(3), nullptr);
    ASSERT_EQ(sink.reports().size(), 1u);
    EXPECT_EQ(sink.reports()[0].text, "No VNPType was found for the VNPRhapClassifier with the GUID 'GUID-Motor'.");
}

TEST_F(ModelTypeTest, CodeNamesStripOnlyTheStructAndUnionKeywords) {
    struct Case {
        const char* prefix;
        const char* codeName;
    };
    // The keyword goes only when it stands as a word of its own: "struct Motor" becomes "Motor",
    // while "structX" and "unionized" stay whole. The word "enum" is kept even when a blank
    // follows it.
    const Case cases[] = {
        {"struct Motor", "Motor"},
        {"union Value", "Value"},
        {"structX", "structX"},
        {"unionized", "unionized"},
        {"enum E", "enum E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        // Every case gets a new classifier with the neutral name "M", so the expected text can
        // only come from the code type's name.
        VNPRhapType* classifier = modelType(package, "M");
        VNPUninterpretedType* code = CreateVNPUninterpretedType_named(project);
        code->setName(c.prefix);
        classifier->addItsCodeValueType(code);
        EXPECT_EQ(classifier->getCodeName(nullptr), c.codeName);
    }
    // A C struct type declared by the classifier itself gives its plain name.
    VNPRhapType* classifier = modelType(package, "S");
    classifier->setLanguageKind(lk_c);
    VNPClassType* code = CreateVNPClassType_named(project);
    code->setName("S");
    code->setClassKind(VNPClassType::ck_struct);
    code->setItsVNPRhapClassifier(classifier);
    classifier->addItsCodeValueType(code);
    // The declaration prefix keeps the keyword, "struct S", while getCodeName on the same pair
    // returns just "S".
    EXPECT_EQ(code->getPrefixOfTypeDeclaration(lk_c, nullptr, false), "struct S");
    EXPECT_EQ(classifier->getCodeName(nullptr), "S");
}

// Stereotypes 32, 33 and 34 of the project's table mark CORBA classifiers and modules.
TEST_F(ModelTypeTest, CorbaStereotypesDecideTheCodeOfUninterpretedTypes) {
    VNPRhapPackage* profile = builder.addPackage(project, "Profile");
    // The names "S32" to "S34" carry no meaning. What counts is the slot of the project's table in
    // which a stereotype is registered.
    for (std::int32_t number : {32, 33, 34}) {
        VNPRhapStereotype* stereotype = CreateVNPRhapStereotype(profile);
        stereotype->setName("S" + std::to_string(number));
        ASSERT_TRUE(project->setPredefinedStereotypeEntry(number, stereotype));
    }
    VNPRhapPackage* module = builder.addPackage(project, "Module");
    module->addItsVNPRhapStereotype(project->getPredefinedStereotype(34));
    VNPRhapPackage* cppModule = builder.addPackage(project, "CppModule");
    cppModule->addItsVNPRhapStereotype(project->getPredefinedStereotype(33));
    package->setNamespaceName("drive");
    package->setLanguageKind(lk_cpp);

    auto declared = [&](VNPRhapPackage* owner, const std::string& name, languageKind language) {
        VNPRhapType* type = modelType(owner, name);
        type->setLanguageKind(language);
        return type;
    };
    VNPRhapType* plain = declared(package, "Counter", lk_cpp);
    VNPRhapType* inModule = declared(module, "Long", lk_cpp);
    VNPRhapType* inCppModule = declared(cppModule, "Short", lk_cpp);
    VNPRhapType* corbaInterface = declared(package, "Iface", lk_cpp);
    corbaInterface->addItsVNPRhapStereotype(project->getPredefinedStereotype(32));
    VNPRhapType* implicit = declared(package, "Implicit", lk_cpp);
    implicit->setIsImplicit(true);
    VNPRhapType* cType = declared(package, "Tick", lk_c);
    // This property supplies the name for C only: the table below expects "tick_t" when C is asked
    // for and "drive::Tick" when C++ is.
    cType->setProperty("C_CG.Type.ImplementationName", "tick_t");
    // The use case lives in the stereotyped module but is still not a CORBA classifier, so the
    // owning package alone does not decide.
    VNPRhapUseCase* useCase = CreateVNPRhapUseCase(module);

    EXPECT_FALSE(plain->hasStereotypedOwningPackage());
    EXPECT_TRUE(inModule->hasStereotypedOwningPackage());
    EXPECT_TRUE(inCppModule->hasStereotypedOwningPackage());
    EXPECT_FALSE(isCORBAClassifier(plain));
    EXPECT_TRUE(isCORBAClassifier(inModule));
    EXPECT_TRUE(isCORBAClassifier(inCppModule));
    EXPECT_TRUE(isCORBAClassifier(corbaInterface));
    EXPECT_FALSE(isCORBAClassifier(useCase));

    struct Case {
        const char* what;
        VNPRhapClassifier* classifier;
        languageKind language;
        const char* expected;
    };
    // The user code "user int" is the fallback whenever the classifier's name may not be used. For
    // a usable classifier its own language shapes the name: asking for C with the C++ type still
    // gives "drive::Counter".
    const Case cases[] = {
        {"no classifier", nullptr, lk_cpp, "user int"},
        {"C++", plain, lk_cpp, "drive::Counter"},
        {"Java", plain, lk_java, "user int"},
        {"C with a C++ classifier", plain, lk_c, "drive::Counter"},
        {"C with a C classifier in a package", cType, lk_c, "tick_t"},
        {"C++ with a C classifier", cType, lk_cpp, "drive::Tick"},
        {"CORBA module", inModule, lk_cpp, "user int"},
        {"CORBA module for C++", inCppModule, lk_c, "user int"},
        {"CORBA interface", corbaInterface, lk_cpp, "user int"},
        {"implicit", implicit, lk_cpp, "user int"},
        {"not a model type", useCase, lk_cpp, "user int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new type per case keeps the user code and classifier of one case from leaking into the
        // next.
        VNPUninterpretedType* type = CreateVNPUninterpretedType_unnamed(project);
        type->setUserCode("user int");
        type->setItsVNPRhapClassifier(c.classifier);
        EXPECT_EQ(type->getPrefixOfTypeDeclaration(c.language, nullptr, false), c.expected);
    }
    for (std::int32_t number : {32, 33, 34})
        project->setPredefinedStereotypeEntry(number, nullptr);
}

} // namespace
} // namespace VNPADT::testing
