// The interface definition page: both trees, their colours, what each change stores, the context
// menu and the commands.
#include "QMXInterfaceDlg.h"
#include "QMXApp.h"
#include "SourceInterface.h"
#include "tree_pages_fixture.h"
#include "ui_message_box.h"
#include "ui_sheet.h"

namespace {

using qmxui::COptionTreeItem;
using qmxui::COptionTreeItemCheckBox;
using qmxui::COptionTreeItemEdit;

// The labels of the two root rows. A path given to Item starts with one of them, and the same
// split runs through the stored values: the input tree goes with provided = true, the traced tree
// with provided = false.
const std::string kIn = "Input Interface";
const std::string kOut = "Traced Instances and Messages";
// Keys of the stored values: a kind, then the names, separated by "|". An argument's key repeats
// its routine's names and ends in the argument's position, counted from 0. The expected map texts
// list the keys in sorted order, so arguments come first, then classes, then routines, and
// "CLASS|::B" stands before "CLASS|::P::A".
const std::string kA = "CLASS|::P::A";
const std::string kF = "ROUTINE|f_1|::P::A";
const std::string kFn = "ARGUMENT|f_1|::P::A|0";
const std::string kRelay = "ROUTINE|relay_1|::P::A";
const std::string kRelayR = "ARGUMENT|relay_1|::P::A|0";

// Holds one page and, for the tests that need a window, the sheet that shows it. Tests that only
// fill or read the trees bind m_pObject themselves and call FillInterfaceTree; tests that send
// commands or simulate input go through Open.
class InterfacePageTest : public TreePagesTest {
protected:
    // The sheet and its windows go first, while the page and everything set up by the base fixture
    // still exist.
    void TearDown() override {
        sheet.reset();
        TreePagesTest::TearDown();
    }
    // Binds the page to the object and shows it in a sheet (the window fills the trees).
    void Open(QMXAbstractCC* object) {
        // The object has to be bound before the sheet is created, because creating the page's
        // window already fills the trees from it.
        page.m_pObject = object;
        sheet = std::make_unique<qmxui::PropertySheet>();
        sheet->move(qmxui::Rect{0, 0, 600, 800});
        ASSERT_TRUE(sheet->add_page(&page));
        ASSERT_TRUE(sheet->create());
        sheet->show();
        // The command tests send their commands through this window, so it must exist before they
        // go on.
        ASSERT_NE(page.window(), nullptr);
    }
    // Finds a row by the labels on its path, root label first.
    COptionTreeItem* Item(const std::vector<std::string>& labels) { return ItemAt(page.m_otTree, labels); }
    std::string Text(const std::vector<std::string>& labels) {
        // The cast gives null for a row of another kind, such as a routine's check box, so a wrong
        // path shows up as "<no edit>" in the failed comparison instead of a crash.
        auto* edit = dynamic_cast<COptionTreeItemEdit*>(Item(labels));
        return edit != nullptr ? edit->GetWindowText() : "<no edit>";
    }
    // The path must lead to an existing row, since the item is used without a null check.
    std::string Colour(const std::vector<std::string>& labels) {
        return qmxui::COptionTree::ColourName(Item(labels)->GetTextBackgroundColor());
    }
    // Reads the component's maps even when the page is bound to the configuration; tests of the
    // configuration ask that object directly. A key that is not stored reads as an empty string.
    std::string Value(const std::string& key, bool provided) { return component->GetInterfaceValue(key, provided); }

    // Declared before the sheet, which was given a pointer to it: members are destroyed in reverse
    // order, so the page outlives the sheet.
    QMXInterfaceDlg page;
    std::unique_ptr<qmxui::PropertySheet> sheet;
};

// Fills the trees without any window, so the content depends only on the bound object.
TEST_F(InterfacePageTest, GoldenTrees) {
    page.m_pObject = component;
    page.FillInterfaceTree(true);
    ExpectGolden("interface_trees.txt", DumpTree(page.m_otTree));
    EXPECT_TRUE(page.IsLoaded());
    // The whole fill costs one paint and one enable, however many rows it adds.
    EXPECT_EQ(page.m_otTree.GetPaintCount(), 1);
    EXPECT_EQ(page.m_otTree.GetEnableCount(), 1);
}

TEST_F(InterfacePageTest, ClassLabels) {
    struct Case {
        const char* name;
        const char* label;
    };
    // The last part of the qualified name comes first and the rest follows as its path:
    // "::P::Q::A" becomes "A in P::Q", while "::A" has no path left and stays "A".
    for (const Case c : {Case{"::P::A", "A in P"}, Case{"::A", "A"}, Case{"::P::Q::A", "A in P::Q"}}) {
        CppClass cls;
        cls.name = c.name;
        EXPECT_EQ(GetClassItemLabel(&cls), c.label) << c.name;
    }
    // Linked to its model element: the element's name in its owner's path.
    page.m_pObject = component;
    page.FillInterfaceTree(false);
    EXPECT_NE(page.m_otTree.FindPath({kIn, "A in P"}), nullptr);
    EXPECT_NE(page.m_otTree.FindPath({kIn, "B"}), nullptr);
    // An operation's label carries its class, an event reception's does not: "A::ref()" but
    // "ev()". Argument rows show the type and the name, here once as "T&& t" and once as "T& t".
    EXPECT_NE(page.m_otTree.FindPath({kIn, "A in P", "A::ref()", "T&& t"}), nullptr);
    EXPECT_NE(page.m_otTree.FindPath({kIn, "A in P", "ev()", "T& t"}), nullptr);
}

TEST_F(InterfacePageTest, TheTracedTreeChecksFollowTheProperty) {
    struct Case {
        const char* value;
        bool checks;
    };
    // The comparison is exact: only "True" switches the checks off, while "true" and an empty
    // value leave them on.
    for (const Case c : {Case{"True", false}, Case{"true", true}, Case{"", true}}) {
        SetConfigurationProperty("Morvanic.Settings.DisableTypeApplicabilityCheckInTracedMessages", c.value);
        page.m_pObject = component;
        page.FillInterfaceTree(false);
        // The class without routines stays grey; the undefined routine's class and its routines
        // are grey only with the checks on.
        EXPECT_TRUE(Item({kOut, "S in P"})->GetReadOnly()) << c.value;
        EXPECT_TRUE(Item({kOut, "U in P"})->GetReadOnly()) << c.value;
        EXPECT_EQ(Item({kOut, "U in P", "U::ok()"})->GetReadOnly(), c.checks) << c.value;
        // The input tree does not change.
        EXPECT_TRUE(Item({kIn, "U in P", "U::ok()"})->GetReadOnly()) << c.value;
        EXPECT_TRUE(Item({kIn, "A in P", "A::ref()"})->GetReadOnly()) << c.value;
    }
}

TEST_F(InterfacePageTest, GreyItemsLoseTheirKeys) {
    // f's argument no longer agrees with its model type: f is grey and loses its selection when
    // the page shows it; keys of items grey from the start go at the fill.
    auto* n = static_cast<CppArgument*>(component->GetSourceInterface()->GetEntity(kFn));
    // The type is changed before the fill, so the page meets the mismatch when it builds the rows.
    n->modelType = component->GetSourceInterface()->GetTypeEntity("double");
    // The class gets "0", the others "*". The class "U" and the routine "A_1" belong to rows that
    // are grey from the start, so their keys must disappear earlier than that of f.
    for (const std::string& key : {kA, kF, kFn, std::string("CLASS|::P::U"), std::string("ROUTINE|A_1|::P::A")})
        component->SetInterfaceValue(key, key == kA ? "0" : "*", true);
    // The same key in the other map shows that a removal for the input tree leaves the traced
    // tree's value alone.
    component->SetInterfaceValue(kF, "*", false);
    page.m_pObject = component;
    // Each removal changes the project: the data counts as modified.
    GetQMXApp()->SetDataModified(false);
    page.FillInterfaceTree(false);
    EXPECT_EQ(Value(kF, true), "*");  // grey by its argument: kept until shown
    EXPECT_EQ(Value("CLASS|::P::U", true), "");
    EXPECT_EQ(Value("ROUTINE|A_1|::P::A", true), "");
    EXPECT_TRUE(GetQMXApp()->IsDataModified());
    // Cleared again, so that the next check sees only what ShowInterface itself removes.
    GetQMXApp()->SetDataModified(false);
    page.ShowInterface();
    // Both f's key and its argument's key are gone now; the class keeps its value although its
    // routine lost its selection.
    EXPECT_EQ(MapText(component, true), "CLASS|::P::A=0\n");
    EXPECT_EQ(Value(kF, false), "*");  // the traced tree keeps its own
    EXPECT_TRUE(GetQMXApp()->IsDataModified());
    // Nothing left to remove: filled and shown again, the flag stays clear.
    GetQMXApp()->SetDataModified(false);
    page.FillInterfaceTree(false);
    page.ShowInterface();
    EXPECT_FALSE(GetQMXApp()->IsDataModified());
}

TEST_F(InterfacePageTest, InvalidValuesAreKeptAndShownOrange) {
    // Three invalid or valid combinations side by side: "x-" is no valid class value, "abc" no
    // valid argument value, while "1..3" is accepted for relay's argument.
    component->SetInterfaceValue(kA, "x-", true);
    component->SetInterfaceValue(kF, "*", true);
    component->SetInterfaceValue(kFn, "abc", true);
    component->SetInterfaceValue(kRelay, "*", true);
    component->SetInterfaceValue(kRelayR, "1..3", true);
    component->SetInterfaceValue("CLASS|::B", "0", false);
    page.m_pObject = component;
    page.FillInterfaceTree(true);
    EXPECT_EQ(Text({kIn, "A in P"}), "x-");
    EXPECT_EQ(Colour({kIn, "A in P"}), "orange");
    // The routine's own value "*" is valid; it turns orange because of its argument. The colour
    // does not spread downwards: relay stays white below the orange class.
    EXPECT_EQ(Colour({kIn, "A in P", "A::f()"}), "orange");
    EXPECT_EQ(Colour({kIn, "A in P", "A::f()", "int n"}), "orange");
    EXPECT_EQ(Text({kIn, "A in P", "A::f()", "int n"}), "abc");
    EXPECT_EQ(Colour({kIn, "A in P", "A::relay()"}), "white");
    EXPECT_EQ(Colour({kIn, "B"}), "white");
    EXPECT_EQ(Colour({kOut, "B"}), "white");
    EXPECT_EQ(Value(kFn, true), "abc");
}

TEST_F(InterfacePageTest, CheckingARoutineCompletesItsClassAndArguments) {
    Open(component);
    // One click stores three values: "*" for the routine, "0" for its class, which had none, and
    // "AUTOGEN" for its argument.
    ASSERT_TRUE(page.m_otTree.ToggleCheck(Item({kIn, "A in P", "A::f()"})));
    EXPECT_EQ(MapText(component, true), kFn + "=AUTOGEN\n" + kA + "=0\n" + kF + "=*\n");
    EXPECT_EQ(Text({kIn, "A in P"}), "0");
    EXPECT_TRUE(GetQMXApp()->IsDataModified());
    ASSERT_TRUE(page.m_otTree.ToggleCheck(Item({kOut, "A in P", "A::f()"})));
    // In the traced tree the same click stores nothing for the argument, because arguments have no
    // "AUTOGEN" default there.
    EXPECT_EQ(MapText(component, false), kA + "=0\n" + kF + "=*\n");

    // Clearing the routine removes only its own key; its argument keeps its value.
    ASSERT_TRUE(page.m_otTree.ToggleCheck(Item({kIn, "A in P", "A::f()"})));
    EXPECT_EQ(MapText(component, true), kFn + "=AUTOGEN\n" + kA + "=0\n");
    EXPECT_EQ(Text({kIn, "A in P", "A::f()", "int n"}), "AUTOGEN");
}

TEST_F(InterfacePageTest, TypingAnArgumentSelectsItsRoutine) {
    Open(component);
    // Pairs each root label with the flag of its map, so one body covers both trees.
    for (const auto& [root, provided] : {std::pair{kIn, true}, std::pair{kOut, false}}) {
        auto& tree = page.m_otTree;
        // The typed text is confirmed with Return before the stored values are checked.
        ASSERT_TRUE(tree.TypeText(Item({root, "A in P", "A::relay()", "int r"}), "7"));
        ASSERT_TRUE(tree.PressReturn());
        EXPECT_TRUE(static_cast<COptionTreeItemCheckBox*>(Item({root, "A in P", "A::relay()"}))->GetCheck()) << root;
        EXPECT_EQ(Value(kRelay, provided), "*") << root;
        EXPECT_EQ(Value(kRelayR, provided), "7") << root;
        // The completion goes all the way up: the argument selects its routine, and the routine
        // gives its class the value "0".
        EXPECT_EQ(Value(kA, provided), "0") << root;
    }
}

TEST_F(InterfacePageTest, EmptyPages) {
    // A populated test package that the user does not let clean: empty and not loaded.
    component->clean = false;
    component->SetInterfaceValue(kA, "0", true);
    page.m_pObject = configuration;
    page.FillInterfaceTree(true);
    EXPECT_EQ(page.m_otTree.GetCount(), 0u);
    EXPECT_FALSE(page.IsLoaded());
    // The question goes to the component, and only once, although the page is bound to the
    // configuration. After the refusal the component's values are untouched.
    EXPECT_EQ(component->cleanAsks, 1);
    EXPECT_EQ(Value(kA, true), "0");

    // An unresolved code-generation configuration: empty but loaded, no menu.
    auto* lost = new RoleComponent("Lost", "Cmp::Nowhere", "/QMX_Comp1/.");
    ASSERT_TRUE(root->InsertObject(nullptr, lost));
    // Makes sure the setup really yields an unresolved configuration; otherwise the empty tree
    // below would prove nothing.
    ASSERT_NE(lost->GetRhapsodyConfigurationState(), 0);
    Open(lost);
    EXPECT_EQ(page.m_otTree.GetCount(), 0u);
    // This flag tells an empty page with nothing to show from the one above, whose filling was
    // refused.
    EXPECT_TRUE(page.IsLoaded());
    qmxui::ScriptedResponder responder;
    qmxui::ScopedResponder scope(&responder);
    page.m_otTree.RightClick(nullptr);
    EXPECT_TRUE(responder.menu_requests().empty());

    // Without a project object nothing happens.
    QMXInterfaceDlg unbound;
    unbound.FillInterfaceTree(true);
    unbound.InitFromTestContext(false);
    EXPECT_EQ(unbound.m_otTree.GetCount(), 0u);
    EXPECT_EQ(unbound.OnItemChanged(nullptr), 0);
}

// ---- Context menu ----

struct InterfaceEntry {
    bool present = false;
    std::string text;
    bool enabled = false;
};

// The entry of the command in the dump of the last tracked menu.
InterfaceEntry InterfaceMenuEntry(const qmxui::ScriptedResponder& responder, int command) {
    const auto requests = responder.menu_requests();
    InterfaceEntry e;
    // Without any tracked menu back() would be undefined, so the default entry is returned and the
    // caller's comparison fails instead.
    if (requests.empty()) return e;
    const std::string& dump = requests.back();
    const std::string tag = "item " + std::to_string(command) + " \"";
    const std::size_t at = dump.find(tag);
    if (at == std::string::npos) return e;
    const std::size_t start = at + tag.size();
    const std::size_t end = dump.find('"', start);
    const std::size_t eol = dump.find('\n', end);
    e.present = true;
    e.text = dump.substr(start, end - start);
    e.enabled = dump.substr(end, eol - end).find("greyed") == std::string::npos;
    return e;
}

TEST_F(InterfacePageTest, ContextMenuLabelsByKindAndTree) {
    // The kind of the selected row sets the noun in each label, and the tree sets the test context
    // entries: the input tree has a direct and a port based one, the traced tree a single one
    // without a suffix. With no row selected the labels speak of the whole interface and both
    // entries are offered, as in the input tree.
    struct Case {
        std::vector<std::string> item;  // empty: empty space below the rows
        const char* reset;
        const char* set;
        const char* direct;
        const char* ports;  // nullptr: the entry is removed
    };
    const Case cases[] = {
        {{kIn, "A in P"}, "Reset Interface of selected Class", "Set Interface of selected Class",
         "Set Interface of selected Class according to TestContext (direct)",
         "Set Interface of selected Class according to TestContext (port based)"},
        {{kOut, "B"}, "Reset Interface of selected Class", "Set Interface of selected Class",
         "Set Interface of selected Class according to TestContext", nullptr},
        {{kIn, "A in P", "A::f()"}, "Reset Interface of selected Operation", "Set Interface of selected Operation",
         "Set Interface of selected Operation according to TestContext (direct)",
         "Set Interface of selected Operation according to TestContext (port based)"},
        {{kOut, "A in P", "A::hidden()"}, "Reset Interface of selected Operation", "Set Interface of selected Operation",
         "Set Interface of selected Operation according to TestContext", nullptr},
        {{kIn, "A in P", "A::A()"}, "Reset Interface of selected Constructor", "Set Interface of selected Constructor",
         "Set Interface of selected Constructor according to TestContext (direct)",
         "Set Interface of selected Constructor according to TestContext (port based)"},
        {{kIn, "A in P", "ev()"}, "Reset Interface of selected Event Reception",
         "Set Interface of selected Event Reception",
         "Set Interface of selected Event Reception according to TestContext (direct)",
         "Set Interface of selected Event Reception according to TestContext (port based)"},
        {{kOut, "A in P", "A::f()", "int n"}, "Reset Interface of selected Argument", "Set Interface of selected Argument",
         "Set Interface of selected Argument according to TestContext", nullptr},
        {{kIn}, "Reset Input Interface", "Set Input Interface", "Set Input Interface according to TestContext (direct)",
         "Set Input Interface according to TestContext (port based)"},
        {{kOut}, "Reset Traced Instances and Messages", "Set Traced Instances and Messages",
         "Set Traced Instances and Messages according to TestContext", nullptr},
        {{}, "Reset Interface", "Set Interface", "Set Interface according to TestContext (direct)",
         "Set Interface according to TestContext (port based)"},
    };
    Open(component);
    // No menu choice is queued, so the loop only examines what each menu offers and the cases can
    // share one window.
    qmxui::ScriptedResponder responder;
    qmxui::ScopedResponder scope(&responder);
    for (const Case& c : cases) {
        // The path, joined with slashes, identifies the case in a failure message; it is empty for
        // the click on empty space.
        std::string name;
        for (const auto& l : c.item) name += "/" + l;
        COptionTreeItem* item = nullptr;
        if (!c.item.empty()) {
            item = Item(c.item);
            page.m_otTree.SelectItem(item);  // makes its row visible
        }
        ASSERT_TRUE(page.m_otTree.RightClick(item)) << name;
        // The right click moves the selection, and a click on empty space clears it. The labels
        // and the commands depend on that selection.
        EXPECT_EQ(page.m_otTree.GetSelectedItem(), item) << name;
        if (item != nullptr) {
            EXPECT_TRUE(item->IsHighlighted()) << name;
        }
        EXPECT_EQ(InterfaceMenuEntry(responder, QMXInterfaceDlg::ID_RESET_INTERFACE).text, c.reset) << name;
        EXPECT_EQ(InterfaceMenuEntry(responder, QMXInterfaceDlg::ID_SET_INTERFACE).text, c.set) << name;
        EXPECT_EQ(InterfaceMenuEntry(responder, QMXInterfaceDlg::ID_SET_FROM_TESTCONTEXT).text, c.direct) << name;
        const InterfaceEntry ports = InterfaceMenuEntry(responder, QMXInterfaceDlg::ID_SET_FROM_TESTCONTEXT_PORTS);
        // For the traced tree the port based entry must be missing altogether, not merely grey.
        EXPECT_EQ(ports.present, c.ports != nullptr) << name;
        if (c.ports != nullptr) {
            EXPECT_EQ(ports.text, c.ports) << name;
        }
        for (int command : {QMXInterfaceDlg::ID_RESET_INTERFACE, QMXInterfaceDlg::ID_SET_INTERFACE,
                            QMXInterfaceDlg::ID_SET_FROM_TESTCONTEXT}) {
            EXPECT_TRUE(InterfaceMenuEntry(responder, command).enabled) << name;
        }
        // On a component's page Propagate is offered, Inherit is not.
        EXPECT_FALSE(InterfaceMenuEntry(responder, QMXInterfaceDlg::ID_INHERIT_INTERFACE).enabled) << name;
        EXPECT_TRUE(InterfaceMenuEntry(responder, QMXInterfaceDlg::ID_PROPAGATE_INTERFACE).enabled) << name;
        EXPECT_EQ(InterfaceMenuEntry(responder, 32796).text, "Inherit Interface from Testing Component");
    }
}

TEST_F(InterfacePageTest, OnAConfigurationInheritIsOfferedAndCopiesTheComponentsMaps) {
    component->SetInterfaceValue(kA, "0", true);
    component->SetInterfaceValue(kF, "*", false);
    // A value that only the configuration has. It must be gone afterwards, because inheriting
    // replaces the maps instead of merging them.
    configuration->SetInterfaceValue("CLASS|::B", "0", true);
    Open(configuration);
    qmxui::ScriptedResponder responder;
    qmxui::ScopedResponder scope(&responder);
    // Queued before the right click, which opens the menu and so consumes the choice.
    responder.push_menu(QMXInterfaceDlg::ID_INHERIT_INTERFACE);
    ASSERT_TRUE(page.m_otTree.RightClick(nullptr));
    EXPECT_TRUE(InterfaceMenuEntry(responder, QMXInterfaceDlg::ID_INHERIT_INTERFACE).enabled);
    EXPECT_FALSE(InterfaceMenuEntry(responder, QMXInterfaceDlg::ID_PROPAGATE_INTERFACE).enabled);
    EXPECT_EQ(MapText(configuration, true), kA + "=0\n");
    EXPECT_EQ(MapText(configuration, false), kF + "=*\n");
    // The page's rows follow the new values without being filled again by the test.
    EXPECT_EQ(Text({kIn, "A in P"}), "0");

    // Propagating from the component copies both maps into every configuration.
    component->SetInterfaceValue("CLASS|::B", "1", true);
    // Has no window: propagating needs only the bound object.
    QMXInterfaceDlg componentPage;
    componentPage.m_pObject = component;
    componentPage.OnPropagateInterface();
    EXPECT_EQ(MapText(configuration, true), MapText(component, true));
    EXPECT_EQ(MapText(configuration, false), kF + "=*\n");
    // Each only on its own kind of object.
    componentPage.OnInheritInterface();
    page.OnPropagateInterface();
    EXPECT_EQ(MapText(component, true), "CLASS|::B=1\n" + kA + "=0\n");
}

// ---- Commands ----

TEST_F(InterfacePageTest, Reset) {
    // Puts the same four values into both maps, so whatever is missing after a reset was removed
    // by that reset.
    auto seed = [&] {
        for (bool provided : {true, false}) {
            component->SetInterfaceValue(kA, "0", provided);
            component->SetInterfaceValue(kF, "*", provided);
            component->SetInterfaceValue(kFn, "5", provided);
            component->SetInterfaceValue("CLASS|::B", "0", provided);
        }
    };
    // The values are seeded after the trees were filled, and the resets still have to remove them
    // from the component's maps.
    Open(component);
    seed();
    // With no row selected the reset covers both trees.
    page.m_otTree.SelectItem(nullptr);
    page.window()->command(QMXInterfaceDlg::ID_RESET_INTERFACE);
    EXPECT_EQ(MapText(component, true) + MapText(component, false), "");

    seed();
    page.m_otTree.SelectItem(Item({kIn}));
    page.window()->command(QMXInterfaceDlg::ID_RESET_INTERFACE);
    EXPECT_EQ(MapText(component, true), "");
    // Resetting one root leaves the other tree's map alone.
    EXPECT_NE(MapText(component, false), "");

    // A class of the traced tree: its key and its routines' keys; argument values stay.
    seed();
    page.m_otTree.SelectItem(Item({kOut, "A in P"}));
    page.window()->command(QMXInterfaceDlg::ID_RESET_INTERFACE);
    EXPECT_EQ(MapText(component, false), kFn + "=5\nCLASS|::B=0\n");
    // A routine of the input tree takes its arguments along.
    page.m_otTree.SelectItem(Item({kIn, "A in P", "A::f()"}));
    page.window()->command(QMXInterfaceDlg::ID_RESET_INTERFACE);
    // The argument's value "5" went with its routine, unlike in the class reset above, while the
    // value of the class A stays.
    EXPECT_EQ(MapText(component, true), "CLASS|::B=0\n" + kA + "=0\n");
}

TEST_F(InterfacePageTest, SetDefaults) {
    // Stored before the page opens, so the class row already holds a value when the defaults are
    // set.
    component->SetInterfaceValue(kA, "*", true);
    Open(component);
    // A class that holds "*" keeps it and its subtree gets the defaults; grey items are skipped.
    page.m_otTree.SelectItem(Item({kIn, "A in P"}));
    page.window()->command(QMXInterfaceDlg::ID_SET_INTERFACE);
    // Only the subtree of the selected class is filled: f, relay and their arguments get values,
    // and B gets none.
    EXPECT_EQ(MapText(component, true),
              kFn + "=AUTOGEN\n" + kRelayR + "=AUTOGEN\n" + kA + "=*\n" + kF + "=*\n" + kRelay + "=*\n");
    EXPECT_EQ(MapText(component, false), "");
    // On a grey item nothing happens below it.
    page.m_otTree.SelectItem(Item({kIn, "U in P"}));
    page.window()->command(QMXInterfaceDlg::ID_SET_INTERFACE);
    // An empty result means that the routine below the grey class was not selected.
    EXPECT_EQ(Value("ROUTINE|ok_1|::P::U", true), "");
    // Without an item both trees; the traced arguments' default is empty (stored empty).
    page.m_otTree.SelectItem(nullptr);
    page.window()->command(QMXInterfaceDlg::ID_SET_INTERFACE);
    EXPECT_EQ(Value(kF, false), "*");
    EXPECT_EQ(Value("ROUTINE|hidden_1|::P::A", false), "*");
    EXPECT_EQ(Value(kFn, false), "");
    EXPECT_EQ(Value("ROUTINE|go_1|::B", true), "*");
}

TEST_F(InterfacePageTest, SetFromTheTestContext) {
    // The instance paths are listed by class name, without the leading "::", and a number. B has a
    // path under 2 only, which is why the direct command on the input root finds none for it.
    component->roles[{"P::A", 0}] = {"Ctx.itsA", "Ctx.itsX.itsA"};
    component->roles[{"P::A", 1}] = {"Ctx.itsA", "Ctx.itsX.itsA"};
    component->roles[{"P::A", 2}] = {"Ctx.itsA"};
    component->roles[{"B", 2}] = {"Ctx.itsB"};
    Open(component);
    // Port based on the input root: relay operations, their arguments and their classes only.
    page.m_otTree.SelectItem(Item({kIn}));
    page.window()->command(QMXInterfaceDlg::ID_SET_FROM_TESTCONTEXT_PORTS);
    // f has no value here because it is no relay operation; the class A is filled only on account
    // of relay.
    EXPECT_EQ(MapText(component, true), kRelayR + "=AUTOGEN\n" + kA + "=Ctx.itsA\n" + kRelay + "=*\n");
    EXPECT_EQ(Text({kIn, "A in P"}), "Ctx.itsA");

    // Direct on the input root: paths with at most one "."; on a selected class every path.
    page.m_otTree.SelectItem(nullptr);
    // Values already present are not overwritten, so without this reset the class would still hold
    // the port based result and the next checks would prove nothing.
    page.window()->command(QMXInterfaceDlg::ID_RESET_INTERFACE);
    page.m_otTree.SelectItem(Item({kIn}));
    page.window()->command(QMXInterfaceDlg::ID_SET_FROM_TESTCONTEXT);
    // "Ctx.itsA" has one "." and is taken; "Ctx.itsX.itsA" has two and is left out.
    EXPECT_EQ(Value(kA, true), "Ctx.itsA");
    EXPECT_EQ(Value(kF, true), "*");
    EXPECT_EQ(Value("CLASS|::B", true), "");  // no instance path: the class and its subtree stay
    EXPECT_EQ(Value("ROUTINE|go_1|::B", true), "");
    page.m_otTree.SelectItem(Item({kOut, "A in P"}));
    page.window()->command(QMXInterfaceDlg::ID_SET_FROM_TESTCONTEXT);
    // Several paths are stored as one value, joined by commas without spaces.
    EXPECT_EQ(Value(kA, false), "Ctx.itsA,Ctx.itsX.itsA");
    // A value already there is never overwritten.
    page.window()->command(QMXInterfaceDlg::ID_SET_FROM_TESTCONTEXT);
    // The second run must not append the paths again either.
    EXPECT_EQ(Value(kA, false), "Ctx.itsA,Ctx.itsX.itsA");
}

TEST_F(InterfacePageTest, InitFromTestContextReplacesEarlierValues) {
    // The paths come from the component although the page is bound to the configuration, and the
    // results go into the configuration's maps.
    component->roles[{"P::A", 1}] = {"Ctx.itsA"};
    component->roles[{"P::A", 0}] = {"Ctx.itsA", "Ctx.itsX.itsA"};
    // Earlier values for B, one in each map. B has no instance path here, so nothing replaces them
    // and they must simply be gone.
    configuration->SetInterfaceValue("CLASS|::B", "0", true);
    configuration->SetInterfaceValue("ROUTINE|go_1|::B", "*", false);
    QMXInterfaceDlg scripted;
    scripted.m_pObject = configuration;
    scripted.InitFromTestContext(false);
    EXPECT_EQ(configuration->GetInterfaceValue("CLASS|::B", true), "");
    EXPECT_EQ(configuration->GetInterfaceValue("ROUTINE|go_1|::B", false), "");
    // The input map takes only the path with a single ".", the traced map below takes both. The
    // routine and argument values are completed along with the class.
    EXPECT_EQ(configuration->GetInterfaceValue(kA, true), "Ctx.itsA");
    EXPECT_EQ(configuration->GetInterfaceValue(kFn, true), "AUTOGEN");
    EXPECT_EQ(configuration->GetInterfaceValue(kA, false), "Ctx.itsA,Ctx.itsX.itsA");
    EXPECT_EQ(configuration->GetInterfaceValue(kF, false), "*");
}

}  // namespace
