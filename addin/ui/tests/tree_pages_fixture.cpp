/*
 * Builds a project in which a small model and a matching source model are joined by hand, and
 * offers helpers that turn trees and maps into text for comparison. The base fixture loads kModel
 * first. SetUp then inserts the component and the configuration, loads kEntities into the
 * component's source interface, and links entities to model elements. The event reception is
 * assembled directly in code, because kEntities has no record for it. SetUp ends by invalidating
 * the interface entities of both objects.
 */
#include "tree_pages_fixture.h"

#include "QMXMain.h"
#include "SourceInterface.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Cmp and Cfg must keep their names, since SetUp passes the path "Cmp::Cfg" to the component.
// Classes B and U are left out of the model, as are A's constructor, ref and hidden, so their
// source entities can only be linked without a model element.
const char* kModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<hostmodel version="1">
  <application version="9.0.1" build="1" omroot="/opt/rhp/Share"/>
  <Project name="Shop" directory="/work/shop">
    <Package name="P">
      <Class name="A">
        <Operation name="f" returns="void"><Argument name="n" type="int"/></Operation>
        <Operation name="relay" returns="void"><stereotype name="RelayOperation"/><Argument name="r" type="int"/></Operation>
        <Statechart><State name="Idle"/></Statechart>
      </Class>
      <Class name="S"><Statechart><State name="Idle"/></Statechart></Class>
      <Class name="T"><ActivityDiagram><State name="Act"/></ActivityDiagram></Class>
    </Package>
    <Component name="Cmp">
      <Configuration name="Cfg">
        <property key="CPP_CG.Configuration.Environment" value="Cygwin"/>
      </Configuration>
    </Component>
  </Project>
</hostmodel>
)";

// One record per line, so each record must end in a newline even where its literal is split.
// Routine lookup keys combine IDENT and IN, with ";;" read as "::": IDENT f_1 in ;;P;;A is found
// as "ROUTINE|f_1|::P::A". TNAMES starts with the return type, so f has one name but two types,
// while the constructor r2 has two of each.
const char* kEntities =
    "CLASS \";;P;;A\" c1 FILE \"/gen/A.h\" LINE 1  OOVMNAME A\n"
    "CLASS \";;B\" c2 FILE \"/gen/B.h\" LINE 2  OOVMNAME B\n"
    "CLASS \";;P;;U\" c3 FILE \"/gen/U.h\" LINE 3  OOVMNAME U\n"
    "CLASS \";;P;;S\" c4 FILE \"/gen/S.h\" LINE 4  OOVMNAME S\n"
    "CLASS \";;P;;T\" c5 FILE \"/gen/T.h\" LINE 5  OOVMNAME T\n"
    "ROUTINE \";;P;;A;;f\" r1 FILE \"/gen/A.h\" LINE 10 IN ;;P;;A public DEFINED PNAMES( n ) TNAMES( void int ) "
    "CNAMES( \"void\" \"int\" ) IDENT f_1  OOVMNAME f_o\n"
    "ROUTINE \";;P;;A;;A\" r2 FILE \"/gen/A.h\" LINE 11 CTOR IN ;;P;;A public DEFINED PNAMES( ctx k ) "
    "TNAMES( IOxfActive.* int ) CNAMES( \"IOxfActive *\" \"int\" ) IDENT A_1  OOVMNAME A_o\n"
    "ROUTINE \";;P;;A;;ref\" r3 FILE \"/gen/A.h\" LINE 12 IN ;;P;;A public DEFINED PNAMES( t ) TNAMES( void T& ) "
    "CNAMES( \"void\" \"T&\" ) IDENT ref_1  OOVMNAME ref_o\n"
    "ROUTINE \";;P;;A;;hidden\" r4 FILE \"/gen/A.h\" LINE 13 IN ;;P;;A PROTECTED DEFINED PNAMES( ) TNAMES( void ) "
    "CNAMES( \"void\" ) IDENT hidden_1  OOVMNAME hidden_o\n"
    "ROUTINE \";;P;;A;;relay\" r5 FILE \"/gen/A.h\" LINE 14 IN ;;P;;A public DEFINED PNAMES( r ) TNAMES( void int ) "
    "CNAMES( \"void\" \"int\" ) IDENT relay_1  OOVMNAME relay_o\n"
    "ROUTINE \";;B;;go\" r6 FILE \"/gen/B.h\" LINE 20 IN ;;B public DEFINED PNAMES( ) TNAMES( void ) "
    "CNAMES( \"void\" ) IDENT go_1  OOVMNAME go_o\n"
    "ROUTINE \";;P;;U;;undef\" r7 FILE \"/gen/U.h\" LINE 30 IN ;;P;;U public PNAMES( ) TNAMES( void ) "
    "CNAMES( \"void\" ) IDENT undef_1  OOVMNAME undef_o\n"
    "ROUTINE \";;P;;U;;ok\" r8 FILE \"/gen/U.h\" LINE 31 IN ;;P;;U public DEFINED PNAMES( ) TNAMES( void ) "
    "CNAMES( \"void\" ) IDENT ok_1  OOVMNAME ok_o\n";

}  // namespace

TreePagesTest::TreePagesTest() : ProjectTest(kModel, "pages.hostmodel.xml") {}

void TreePagesTest::SetUp() {
    ProjectTest::SetUp();
    component = new RoleComponent("Cmp", "Cmp::Cfg", "/QMX_Comp0/.");
    // The component goes in first because the configuration is inserted below it.
    ASSERT_TRUE(root->InsertObject(nullptr, component));
    configuration = new QMXConfiguration("K", "/QMX_Comp0/./QMX_Conf0");
    ASSERT_TRUE(root->InsertObject(component, configuration));
    // The entities must be loaded before the links are made, since link looks each one up by key.
    LoadSourceModel(component, kEntities);
    SourceInterface* source = component->GetSourceInterface();
    auto link = [&](const std::string& key, const std::string& path) {
        CppEntity* entity = source->GetEntity(key);
        // A failed assertion here leaves only the lambda, so SetUp carries on with the next link.
        ASSERT_NE(entity, nullptr) << key;
        entity->linkedToModel = true;
        // An empty path still marks the entity as linked but sets no model element, which is the
        // state wanted for ::B and ::P::U.
        if (!path.empty()) entity->SetModelElement(model->find<IRPModelElement>(path));
    };
    link("CLASS|::P::A", "P::A");
    link("CLASS|::B", "");
    link("CLASS|::P::U", "");
    link("CLASS|::P::S", "P::S");
    link("CLASS|::P::T", "P::T");
    for (const char* key : {"ROUTINE|A_1|::P::A", "ROUTINE|ref_1|::P::A", "ROUTINE|hidden_1|::P::A", "ROUTINE|go_1|::B",
                            "ROUTINE|undef_1|::P::U", "ROUTINE|ok_1|::P::U"})
        link(key, "");
    link("ROUTINE|f_1|::P::A", "P::A::f");
    link("ROUTINE|relay_1|::P::A", "P::A::relay");

    // The event reception ev(T & t) of ::P::A.
    auto* cls = static_cast<CppClass*>(source->GetEntity("CLASS|::P::A"));
    // Adopt takes over the unique pointer, so the raw pointer used from here on does not own the
    // reception.
    auto* reception = source->Adopt(std::make_unique<CppEventReception>());
    reception->kind = "EVENTRECEPTION";
    reception->name = "::P::ev";
    reception->shortName = "ev";
    // The key joins kind, name and owning class, which ties this reception of ::P::ev to ::P::A.
    reception->key = "EVENTRECEPTION|::P::ev|::P::A";
    reception->linkedToModel = true;
    reception->ownerClass = cls;
    reception->SetSourceInterface(source);
    source->AddEntity(reception);
    // The reception points up to its class through ownerClass, and this entry makes it reachable
    // from the class as well.
    cls->classEventReceptions.push_back(reception);
    auto* argument = source->Adopt(std::make_unique<CppArgument>());
    argument->kind = "ARGUMENT";
    argument->name = "::P::ev|0";
    argument->shortName = "t";
    argument->key = "ARGUMENT|::P::ev|::P::A|0";
    argument->typeText = "T&";
    // Source type and model type are the same entity, so the argument shows no type difference
    // between the two sides.
    argument->argType = argument->modelType = source->GetTypeEntity("T&");
    argument->ownerEntity = reception;
    // Copied from the reception, whose key must therefore be set before this point.
    argument->ownerKey = reception->key;
    argument->linkedToModel = true;
    argument->SetSourceInterface(source);
    source->AddEntity(argument);
    reception->receptionArguments.push_back(argument);

    // Comes after all links and the added reception, so that nothing derived from an earlier state
    // of the source model is kept.
    component->InvalidateInterfaceEntities();
    configuration->InvalidateInterfaceEntities();
}

void TreePagesTest::TearDown() { ProjectTest::TearDown(); }

// A failed assertion ends only this helper, not the calling test. The change applies to Cmp::Cfg,
// where kModel already gives CPP_CG.Configuration.Environment the value "Cygwin".
void TreePagesTest::SetConfigurationProperty(const std::string& key, const std::string& value) {
    RPConfigurationPtr c = component->GetRhapsodyConfiguration();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(facade->SetPropertyValue(c, key, value));
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A missing item is
// thus returned as null, and callers must check before using it. The joined path serves only the
// message: the labels A and f give "/A/f".
qmxui::COptionTreeItem* ItemAt(qmxui::COptionTree& tree, const std::vector<std::string>& labels) {
    qmxui::COptionTreeItem* item = tree.FindPath(labels);
    std::string path;
    for (const std::string& l : labels) path += "/" + l;
    EXPECT_NE(item, nullptr) << "no item " << path;
    return item;
}

std::string DumpTree(const qmxui::COptionTree& tree) {
    std::string out;
    tree.DumpItems(out, "");
    return out;
}

// Values are asked of the object by key, not read from the map's items. A missing map gives the
// same empty text as an empty one.
std::string MapText(QMXAbstractCC* object, bool provided) {
    std::string out;
    if (QMXInterfaceMap* map = object->GetInterfaceMap(provided))
        for (const auto& [key, item] : *map) out += key + "=" + object->GetInterfaceValue(key, provided) + "\n";
    return out;
}

void ExpectGolden(const std::string& name, const std::string& actual) {
    const std::string path = std::string(QMX_TEST_DATA) + "/" + name;
    const char* update = std::getenv("QMX_UPDATE_GOLDEN");
    // Only the exact value "1" rewrites the file; with any other value the comparison runs.
    // Rewriting returns without comparing anything.
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    // Binary mode on both reading and writing keeps line endings as they are, so the comparison is
    // byte for byte.
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "no golden file " << path;
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(golden.str(), actual) << name;
}
