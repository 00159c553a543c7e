// The source model against the model it was generated from: the facade's linking of entities,
// the merge (event templates and receptions, model argument types, port classes), the
// stereotype rules of the eligibility and the picture facts.
#include "QMX2RhapsodyInterface.h"
#include "QMXAccessors.h"
#include "SourceInterface.h"
#include "host_model.h"
#include "source_owner_double.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class SourceLinking : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        host = qmxhost::HostModel::load(std::string(QMX_TEST_DATA) + "/source.hostmodel.xml", &error);
        ASSERT_TRUE(host) << error;
        facade = std::make_unique<QMX2RhapsodyInterface>(host->application());
        SetRhapsodyInterface(facade.get());
        owner.configuration = host->find<IRPConfiguration>("Exe::Debug", "Configuration");
        ASSERT_TRUE(owner.configuration);
        ASSERT_EQ(owner.model.Load(std::string(QMX_TEST_DATA) + "/Linked.txt"), 0);
    }
    void TearDown() override { SetRhapsodyInterface(nullptr); }

    CppEntity* At(const std::string& key) {
        CppEntity* entity = owner.model.GetEntity(key);
        EXPECT_NE(entity, nullptr) << key;
        return entity;
    }
    template <class T>
    T* As(const std::string& key) {
        return dynamic_cast<T*>(At(key));
    }
    // The model path of an entity's element ("" when unlinked), with the signature for members.
    std::string Linked(const std::string& key) {
        CppEntity* entity = At(key);
        if (entity == nullptr || !entity->modelElement) return "";
        std::string text = facade->GetFullPathName(entity->modelElement);
        const std::string signature = facade->GetSignatureNoArgNames(entity->modelElement);
        return signature.empty() ? text : text + " " + signature;
    }
    int Image(const std::string& key) {
        CppEntityImageFacts facts;
        At(key)->GetImageFacts(facts);
        return GetCppEntityImageIndex(&facts);
    }

    std::shared_ptr<qmxhost::HostModel> host;
    std::unique_ptr<QMX2RhapsodyInterface> facade;
    SourceOwnerDouble owner;
};

TEST_F(SourceLinking, ClassesLinkThroughNamespacesNestingAndParts) {
    const struct {
        const char* key;
        const char* element;
    } cases[] = {
        {"CLASS|::Pkg::Motor", "Pkg::Motor"},
        {"CLASS|::Pkg::Outer::Inner", "Pkg::Outer::Inner"},
        {"CLASS|::Pkg::Motor::itsPart_C", "Pkg::Motor::itsPart::itsPart"},
        {"CLASS|::Driver", "Plain::Driver"},  // an actor: the configuration generates actors
        {"CLASS|::Pkg::Ghost", ""},
        {"CLASS|::Pkg::Motor::pCtl_C", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Linked(c.key), c.element) << c.key;
        EXPECT_EQ(At(c.key)->linkedToModel, *c.element != '\0') << c.key;
    }

    std::string path;
    EXPECT_TRUE(facade->FindClassByQualifiedName("::Pkg::Outer::Inner", &owner.model, path));
    EXPECT_EQ(path, "Outer::Inner");
    path.clear();
    EXPECT_TRUE(facade->FindClassByQualifiedName("::Pkg::Motor::itsPart_C", &owner.model, path));
    EXPECT_EQ(path, "Motor.itsPart");
    // The class's package must give the namespace of the name: Motor is in namespace Pkg.
    path.clear();
    EXPECT_FALSE(facade->FindClassByQualifiedName("::Motor", &owner.model, path));
    // Without a component the project's classes are searched, and no namespace is cut.
    path.clear();
    EXPECT_FALSE(facade->FindClassByQualifiedName("::Pkg::Motor", nullptr, path));
    path.clear();
    EXPECT_TRUE(facade->FindClassByQualifiedName("::Driver", nullptr, path));
    EXPECT_EQ(path, "Driver");
    EXPECT_EQ(facade->FindModelElementOfEntity(nullptr, &owner.model), nullptr);
}

TEST_F(SourceLinking, RoutinesLinkByTheMatchingTiers) {
    const struct {
        const char* key;
        const char* element;
    } cases[] = {
        // Exact signature: overloads told apart by their generated argument types.
        {"ROUTINE|f_2|::Pkg::Motor", "Pkg::Motor::f f(char*)"},
        {"ROUTINE|f_1|::Pkg::Motor", "Pkg::Motor::f f(int)"},
        // The framework's thread argument after the model's arguments is not compared.
        {"ROUTINE|Motor_ctor|::Pkg::Motor", "Pkg::Motor::Motor Motor(int)"},
        {"ROUTINE|Motor_ctor0|::Pkg::Motor", "Pkg::Motor::Motor Motor()"},
        // No exact match: the first overload with as many arguments, else the first of the name.
        {"ROUTINE|f_3|::Pkg::Motor", "Pkg::Motor::f f(int,int)"},
        {"ROUTINE|f_4|::Pkg::Motor", "Pkg::Motor::f f(int)"},
        // The thread argument after the model's arguments is not counted either: the overload
        // with as many arguments, not the first of the name.
        {"ROUTINE|Outer_ctor|::Pkg::Outer", "Pkg::Outer::Outer Outer(int)"},
        // A constructor with one generated argument links by its exact signature only.
        {"ROUTINE|Motor_ctor1|::Pkg::Motor", ""},
        {"ROUTINE|gfun_1|", "Plain::gfun gfun(int)"},
        {"ROUTINE|Motor_dtor|::Pkg::Motor", ""},
        {"ROUTINE|h_1|::Pkg::Ghost", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Linked(c.key), c.element) << c.key;

    // Arguments of linked routines link by name; those of an unlinked routine stay unlinked.
    EXPECT_EQ(facade->GetName(At("ARGUMENT|f_1|::Pkg::Motor|0")->modelElement), "a");
    EXPECT_EQ(facade->GetName(At("ARGUMENT|Motor_ctor|::Pkg::Motor|0")->modelElement), "x");
    EXPECT_FALSE(At("ARGUMENT|Motor_ctor|::Pkg::Motor|1")->linkedToModel);
    EXPECT_FALSE(At("ARGUMENT|h_1|::Pkg::Ghost|0")->linkedToModel);
    EXPECT_EQ(facade->FindModelElementOfEntity(At("ARGUMENT|h_1|::Pkg::Ghost|0"), &owner.model), nullptr);
    // Inherited copies keep the element of the base routine.
    EXPECT_EQ(Linked("ROUTINE|f_1|::Pkg::Sub"), "Pkg::Motor::f f(int)");

    // Variables: members through their class, globals among the project's.
    EXPECT_EQ(Linked("VARIABLE|::Pkg::Motor::speed"), "Pkg::Motor::speed");
    EXPECT_EQ(Linked("VARIABLE|::gCount"), "Plain::gCount");
}

TEST_F(SourceLinking, GeneratedArgumentTypes) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"int", "const int &"},
        {"char*", "char *"},
        {"char *", "char *"},
        {"Motor*&", "Motor *&"},
        {"const Motor &", "const Motor &"},
    };
    for (const auto& [type, generated] : cases)
        EXPECT_EQ(QMX2RhapsodyInterface::GetGeneratedArgumentType(type), generated) << type;
}

TEST_F(SourceLinking, ModelArgumentTypesAreQualifiedByTheirPackageNamespace) {
    auto* level = At("TYPEDEF|Level");
    // The model writes Level, in package Pkg whose namespace is Pkg: ::Pkg::Level is found.
    auto* setLevel = As<CppArgument>("ARGUMENT|setLevel_1|::Pkg::Motor|0");
    EXPECT_EQ(setLevel->modelType, level);
    EXPECT_EQ(setLevel->argType, level);  // the code's type word ;;Pkg;;Level names it too
    // A generated argument beyond the model's signature keeps its code type as model type.
    auto* thread = As<CppArgument>("ARGUMENT|Motor_ctor|::Pkg::Motor|1");
    EXPECT_EQ(thread->modelType, thread->argType);
    EXPECT_EQ(thread->argType->name, "OMThread *");
    // The C type "const int &" is not known by that text; the type word int is.
    auto* byValue = As<CppArgument>("ARGUMENT|f_1|::Pkg::Motor|0");
    EXPECT_EQ(byValue->argType->name, "int");
    EXPECT_EQ(byValue->modelType, byValue->argType);
    EXPECT_TRUE(owner.model.IsProvidedInterfaceEntity(byValue->key));

    auto arg = facade->GetArgumentType(setLevel->modelElement);
    ASSERT_TRUE(arg);
    EXPECT_EQ(facade->GetFullPathName(arg), "Pkg::Level");
    EXPECT_FALSE(facade->GetArgumentType(byValue->modelElement));  // declared, no type element
    EXPECT_FALSE(facade->GetArgumentType(At("CLASS|::Pkg::Motor")->modelElement));
}

TEST_F(SourceLinking, EventTemplatesAndClassReceptions) {
    std::vector<CppEventReception*> templates;
    owner.model.GetModelEventReceptions(templates);
    std::vector<std::string> keys;
    for (auto* t : templates) keys.push_back(t->key);
    // evFast is an event class through its base evGo; ::evStop takes the event of the package
    // without a namespace although Pkg's evStop comes first.
    EXPECT_EQ(keys, (std::vector<std::string>{"EVENTRECEPTION|::Pkg::evGo", "EVENTRECEPTION|::Pkg::evFast",
                                              "EVENTRECEPTION|::evStop"}));
    EXPECT_EQ(Linked("EVENTRECEPTION|::evStop"), "Plain::evStop evStop()");
    EXPECT_TRUE(As<CppClass>("CLASS|::Pkg::evGo")->hasModelEventReceptions);
    EXPECT_FALSE(As<CppClass>("CLASS|::Pkg::Motor")->hasModelEventReceptions);

    auto* go = As<CppEventReception>("EVENTRECEPTION|::Pkg::evGo");
    EXPECT_EQ(go->argTypeList, "int,Level");
    EXPECT_EQ(go->argNameList, "speed,lvl");
    EXPECT_EQ(go->oovmName, "evGo_o");
    ASSERT_EQ(go->receptionArguments.size(), 2u);
    auto* lvl = go->receptionArguments[1];
    EXPECT_EQ(lvl->key, "ARGUMENT|::Pkg::evGo|1");
    EXPECT_EQ(lvl->name, "::Pkg::evGo|1");
    EXPECT_EQ(lvl->typeText, "Pkg::Level");
    EXPECT_EQ(lvl->modelType, At("TYPEDEF|Level"));
    EXPECT_EQ(facade->GetName(lvl->modelElement), "lvl");

    // Motor receives evGo itself; Sub inherits the reception from Motor.
    auto* own = As<CppEventReception>("EVENTRECEPTION|::Pkg::evGo||CLASS|::Pkg::Motor");
    auto* inherited = As<CppEventReception>("EVENTRECEPTION|::Pkg::evGo||CLASS|::Pkg::Sub");
    ASSERT_TRUE(own && inherited);
    EXPECT_EQ(own->ownerClass, At("CLASS|::Pkg::Motor"));
    EXPECT_EQ(own->name, "::Pkg::Motor");
    // The copy is named after the class, but still tells its event's class (as the program names it).
    EXPECT_EQ(own->GetEventClassName(), "Pkg::evGo");
    EXPECT_EQ(As<CppEventReception>("EVENTRECEPTION|::Pkg::evGo")->GetEventClassName(), "Pkg::evGo");
    EXPECT_FALSE(own->isInherited);
    EXPECT_EQ(inherited->ownerClass, At("CLASS|::Pkg::Sub"));
    EXPECT_TRUE(inherited->isInherited);
    EXPECT_EQ(Linked(own->key), "Pkg::Motor::evGo evGo(int,Level)");
    EXPECT_EQ(inherited->receptionArguments[1]->key, "ARGUMENT|::Pkg::evGo||CLASS|::Pkg::Sub|1");
    EXPECT_EQ(inherited->receptionArguments[1]->modelType, lvl->modelType);
    EXPECT_EQ(As<CppClass>("CLASS|::Pkg::Motor")->classEventReceptions, (std::vector<CppEventReception*>{own}));
}

TEST_F(SourceLinking, PortAndFlowClasses) {
    EXPECT_TRUE(As<CppClass>("CLASS|::Pkg::Motor::pCtl_C")->isPortInterface);
    EXPECT_TRUE(As<CppClass>("CLASS|::Pkg::Motor::pCtl_C::InBound_C")->isPortInterface);
    EXPECT_TRUE(As<CppClass>("CLASS|::Pkg::Motor::pFlow_SP_C")->isFlowInterface);
    EXPECT_FALSE(As<CppClass>("CLASS|::Pkg::Motor::pFlow_SP_C")->isPortInterface);
    EXPECT_FALSE(As<CppClass>("CLASS|::Pkg::Motor::itsPart_C")->isPortInterface);
}

TEST_F(SourceLinking, StereotypeRulesOfTheEligibility) {
    SourceInterface& m = owner.model;
    const struct {
        const char* key;
        bool provided;
        bool required;
    } cases[] = {
        {"ROUTINE|start_1|::Pkg::Motor", false, false},  // a test context's own operation
        {"ROUTINE|tc_1|::Pkg::Motor", false, false},     // stereotyped TestCase
        {"ROUTINE|Motor_ctor0|::Pkg::Motor", true, false},
        {"ROUTINE|Motor_ctor|::Pkg::Motor", false, false},  // its thread argument is no value
        {"ROUTINE|f_1|::Pkg::Motor", true, true},
        {"ROUTINE|f_2|::Pkg::Motor", true, true},
        {"ROUTINE|h_1|::Pkg::Ghost", true, true},  // an unlinked class: arguments alone decide
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m.IsProvidedInterfaceEntity(c.key), c.provided) << c.key;
        EXPECT_EQ(m.IsRequiredInterfaceEntity(c.key), c.required) << c.key;
    }

    EXPECT_TRUE(facade->HasNewTermStereotype(At("CLASS|::Pkg::Motor"), "testcontext"));
    EXPECT_FALSE(facade->HasNewTermStereotype(At("CLASS|::Pkg::Outer"), "TestContext"));
    EXPECT_FALSE(facade->HasNewTermStereotype(At("CLASS|::Pkg::Ghost"), "TestContext"));
    EXPECT_FALSE(facade->HasNewTermStereotype(nullptr, "TestContext"));
}

TEST_F(SourceLinking, ACodeFolderEndingInASeparator) {
    host->find("Exe::Debug", "Configuration")->setAttribute("directory", "/gen/");
    ASSERT_EQ(owner.model.Load(std::string(QMX_TEST_DATA) + "/Linked.txt"), 0);
    EXPECT_TRUE(At("CLASS|::Pkg::Motor")->inModelCode);
    EXPECT_EQ(At("CLASS|::Pkg::Motor")->GetSourceFileName(true), "Motor.cpp");
    EXPECT_EQ(At("CLASS|::Pkg::Motor")->GetSourceFileName(false), "Motor.h");
}

TEST_F(SourceLinking, CodeFolderScopeAndPictures) {
    EXPECT_EQ(owner.model.GetCodeDirectory(), "/gen");
    EXPECT_TRUE(At("CLASS|::Pkg::Motor")->inModelCode);
    EXPECT_EQ(At("CLASS|::Pkg::Motor")->GetSourceFileName(true), "Motor.cpp");
    EXPECT_EQ(At("CLASS|::Pkg::Ghost")->GetSourceFileName(true), "/src/Ghost.h");

    std::vector<RPModelElementPtr> scope, all;
    owner.model.GetModelClasses(scope, false);
    owner.model.GetModelClasses(all, true);
    std::vector<std::string> names;
    for (const auto& e : all) names.push_back(facade->GetFullPathName(e));
    EXPECT_EQ(scope.size(), 3u);  // Motor, Sub, Outer
    EXPECT_EQ(names, (std::vector<std::string>{"Pkg::Motor", "Pkg::Sub", "Pkg::Outer", "Pkg::Motor::itsPart::itsPart",
                                               "Pkg::Outer::Inner"}));

    const std::pair<const char*, int> pictures[] = {
        {"ROUTINE|f_1|::Pkg::Motor", 13},
        {"ROUTINE|f_4|::Pkg::Motor", 14},
        {"ROUTINE|setLevel_1|::Pkg::Motor", 15},
        {"ROUTINE|Motor_ctor|::Pkg::Motor", 16},
        {"ROUTINE|Motor_dtor|::Pkg::Motor", 19},
        {"CLASS|::Driver", 7},
        {"CLASS|::Pkg::Ghost", 4},
        {"VARIABLE|::Pkg::Motor::speed", 12},  // linked: the model's visibility
        {"EVENTRECEPTION|::Pkg::evGo||CLASS|::Pkg::Motor", 26},
        {"ARGUMENT|f_1|::Pkg::Motor|0", 27},
        {"TYPEDEF|Level", 0},
    };
    for (const auto& [key, index] : pictures) EXPECT_EQ(Image(key), index) << key;
}

}  // namespace
