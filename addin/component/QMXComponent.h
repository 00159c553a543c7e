// The testing component: the top level of the project tree. It binds the project data to one
// code-generation configuration of the model (RHAP_CONF_NAME), owns its C++ source model and,
// through the project tree, its test-generation configurations, and keeps the provided and
// required interface selections.
//
// Built here: the members, the two constructors, the QMX_COMPONENT element and the older
// component file, the binding to the code-generation configuration, the configurations and the
// destructor (QMXComponent.cpp, QMXComponent_load.cpp); the component's list files
// (QMXComponent_files.cpp); the names of the test model's elements (QMXComponent_names.cpp);
// multiplicities and link indices (QMXComponent_multiplicity.cpp); the component report
// (QMXComponent_report.cpp); the test contexts, the instance paths, the interface filter, the
// class roles and the link searches (QMXComponent_testcontext/_paths/_filter/_roles/_links.cpp).
// The synchronisation with the model's code (QMXComponent_synch.cpp), the interface key
// conversion, statement lists and statistics (QMXComponent_info.cpp), and the export of test cases
// to the test-execution product with its model-coverage result (QMXComponent_export.cpp). The
// operations are virtual so that tests can stand in for them.
#pragma once

#include "QMXAbstractComponent.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class QMXTrace;

namespace VNPADT {
class VNPTestContext;
class VNPTestComponentClass;
class VNPClass;
class VNPPort;
class VNPInstance;
class VNPLink;
class VNPRhapModelElement;
}  // namespace VNPADT

// Releases the whole test model that holds the test context (a test context in no model: through
// its package, or directly). Null is ignored.
void ReleaseTestContext(VNPADT::VNPTestContext* context);

// The component's test-package check: true when the model may be read (no test context, or a
// clean test package, or one cleaned after the user agreed). Installed into the facade.
bool cleantestpackage_func(VNPADT::VNPTestContext* context, bool ask);

// Whether the class contains, through its parts (and the test component classes they stand for)
// or its composite association ends, a class of that qualified name.
bool HasPartOfClass(VNPADT::VNPClass* cls, const std::string& name);

class QMXComponent : public QMXAbstractComponent {
public:
    // A new component bound to the configuration of that name, with its data folder relPath.
    QMXComponent(const std::string& name, const std::string& rhapsodyConfigurationName,
                 const std::string& relPath);
    // The component of the QMX_COMPONENT element at the cursor (the cursor is there again
    // afterwards); absent values read as "" and false, NEXT_NEW_CONF_NUM as 0.
    explicit QMXComponent(QMXXmlClass* doc);
    // Deletes the component's configurations (found through the project tree) and its source
    // model.
    ~QMXComponent() override;

    void Init() override;
    int GetType() const override { return kComponentType; }
    SourceInterface* GetSourceInterface() override { return sourceModel_.get(); }
    QMXComponent* GetComponent() override { return this; }
    void GetConfigurations(std::vector<QMXConfiguration*>& list) override;
    // One test case per goal over the configurations (QMXMain::GetComponentTestCases).
    void GetTestCases(std::vector<QMXTestCase*>& list) override;
    // The interface entities' classes (GetClasses with the filter, which leaves out the classes
    // stereotyped "Interface", "Arbiter", "SCArbiter" or "Scheduler"), narrowed to the test
    // context and its parts when the configuration's filter mode asks for it.
    void ApplyInterfaceFilter(bool flag, std::vector<CppEntity*>& list) override;
    RPConfigurationPtr GetRhapsodyConfiguration() override;
    void RefreshRhapsodyConfiguration() override;
    int GetRhapsodyConfigurationState() override { return bindingState; }
    void LocateInRhapsody() override;
    // Reads the older component file CompDef.QMX of the component's folder (header flags, interface
    // selections, description), then the source model from Tovari.txt and the configurations'
    // own files, and updates the statistics. False, reported as 25628 (no file) or 25629 (not a
    // component file, nothing changed), or when a configuration's Load fails.
    bool Load() override;
    // Appends QMX_COMPONENT at the cursor and leaves the cursor on it; nothing without a project
    // root.
    void SaveXML(QMXXmlClass* doc) override;

    // Binds the component to the configuration (may be null) and classifies it.
    void SetRhapsodyConfiguration(RPConfigurationPtr configuration);
    std::int64_t TakeNextConfNumber() override { return NEXT_NEW_CONF_NUM++; }

    // ---- Interface keys, statements, statistics (QMXComponent_info.cpp) ----
    // Synchronises, then moves every selection stored under a model reference key to the key of
    // the matching source entity (the configurations convert their own) and appends a report of
    // the selections that could not be moved, which are dropped. -1 when the synchronisation
    // failed, 0 when something was reported, 1 when nothing was.
    int GetInfoText(std::string& text) override;
    // The configurations' covered-statement lines, each statement identity (its first two "||"
    // fields) once, in the configurations' order: whole lines, or the identities alone.
    void GetStatements2(std::vector<std::string>& list, bool wholeLines);
    void GetStatements2(std::vector<std::string>& list) override { GetStatements2(list, true); }
    // The configurations' uncovered-statement lines that are neither in the list yet nor the
    // identity of a covered statement.
    void GetStatements(std::vector<std::string>& list) override;
    // The six counters: model goals, code goals, their solved ones, covered statements and
    // uncovered statements.
    void UpdateStatistics() override;

    // ---- Synchronisation with the model's code (QMXComponent_synch.cpp) ----
    // Cleans the test package, empties the working folder and Tovari.txt, has the code generated
    // when it is out of date, probes the compiler environment, writes the target configuration and
    // Tovari.all.cpp, runs the source parser and loads its entity list into the source model; then
    // clears WRONG_PATHS_IN_SI, refreshes the pictures of the "Operation" test cases and rebuilds the
    // test contexts and instance paths. False at the first failure (reported: 25633-25635,
    // 25638-25640 in a box or the log, 25704 in the log; silent where the failing step reported).
    // An unavailable unit in the configuration's scope throws its text (std::string), a failed model
    // query RPComError.
    bool SynchWithCode() override;
    // Asks (25630, Yes/No/Cancel, whatever the interaction level) and synchronises: 0 cancelled,
    // 1 synchronised after No or failed, 2 synchronised after Yes. An exception is shown in a box
    // (25631 with a text exception's text, else 25632) and gives 1.
    virtual int AskAndSynchWithCode();

    // ---- Test contexts (QMXComponent_testcontext.cpp) ----
    // The test-context map holds the test contexts of the classes stereotyped "TestContext",
    // keyed by the class's name; the component owns their models. Whenever the map is emptied or
    // a model behind it released, the instance-path maps are emptied too, so that they never
    // point into a released model.

    // Releases the test contexts, then asks the product for the test context of every class of
    // the source model stereotyped "TestContext" (25702 in a box when the product is missing).
    void UpdateTestContexts() override;
    // The value of the map's only entry; null when the map is empty or holds several.
    VNPADT::VNPTestContext* GetTestContext() override;
    bool HasTestContext(const std::string& name) const { return testContexts.count(name) != 0; }
    // The name of the package that owns the component's test context; "" when none.
    std::string GetTestContextOwnerName() override;
    // Releases the test context's model, fetches the test context again and has the product
    // generate its port relay operations; false on any failure (25641 without the product).
    bool GenPortRelayOps() override;
    // cleantestpackage_func with the component's test context. Virtual, as the role answers
    // below, so that the pages' tests can stand in a test architecture.
    virtual bool CleanTestPackage(bool ask);
    // Deletes from the model the test cases that earlier exports made (marked, without a
    // behaviour record). True; a test case the model no longer knows raises RPComError.
    bool DeleteMarkedTestCases() override;
    // Releases every test context of the map and empties it and the instance-path maps.
    void ReleaseTestContexts();

    // ---- Instance paths (QMXComponent_paths.cpp) ----
    // Clears and refills ClassByPath, ClassByIndexedPath and ElementByPath from the test contexts.
    void BuildInstancePathMaps() override;
    // The part or association end at the instance path ("Ctx.itsA[2].itsB"), walking the current
    // test model; null for an unknown head, a bare test-context name or no match. embeddableOnly
    // non-zero: only through classes that are embeddable.
    VNPADT::VNPRhapModelElement* FindElementByInstancePath(const std::string& path,
                                                           int embeddableOnly) override;
    // The class name of the instance path for the sequence-diagram writer; "" when none.
    std::string GetClassKeyOfInstancePath(const std::string& path) override;
    // -1 nothing at the path, 0 not a part or association end or not embeddable, 1 embeddable.
    int IsInstancePathEmbeddable(const std::string& path);
    // True for a test context's name and for every path that resolves.
    bool IsValidInstancePath(const std::string& path);

    // ---- Interface mode, filter and instance selection (QMXComponent_filter.cpp) ----
    // True when the component has a test context whose configuration's property
    // "Morvanic.Settings.StimulationInterfaceMode" is exactly "PortBased".
    bool IsPortBasedStimulation() override;
    // Whether an instance selection text is valid ("", "*", numbers and ranges, test-context
    // names and instance paths).
    bool CheckInstanceSelection(const std::string& selection) override;

    // ---- Class roles (QMXComponent_roles.cpp) ----
    // The test component class of the test context's package that depends, through a dependency
    // with predefined stereotype 107, on the class; null when none.
    VNPADT::VNPTestComponentClass* FindTestComponentPart(VNPADT::VNPClass* cls);
    // Whether the class belongs to the system under test.
    bool IsSUTClass(VNPADT::VNPClass* cls) override;
    bool IsTestComponentClass(VNPADT::VNPClass* cls);
    // Appends the indexed instance paths whose class has that animation name and the role of the
    // mode (0 all, 1 SUT classes, 2 test components and test contexts); the number appended.
    virtual int GetClassNamesByRole(const std::string& name, std::vector<std::string>& list,
                                    unsigned mode);
    VNPADT::VNPClass* FindClassByName(const std::string& name, VNPADT::VNPClass* cls);
    VNPADT::VNPClass* FindClassInTestContext(const std::string& contextName,
                                             const std::string& className);
    bool HasClassInTestContext(const std::string& contextName, const std::string& className);
    void FindClassInTestContexts(const std::string& className,
                                 std::vector<VNPADT::VNPClass*>& list);
    bool IsEmptyTestComponentClass(VNPADT::VNPTestComponentClass* cls);

    // ---- Driving test components, connection elements, callers (QMXComponent_links.cpp) ----
    // True when the element is an event reception or operation named like the message text
    // before its first "(".
    static bool IsMessageOfInterfaceItem(VNPADT::VNPRhapModelElement* element,
                                         const std::string& message);
    bool PortProvidesMessage(VNPADT::VNPRhapModelElement* port, const std::string& message,
                             int kind);
    bool PortRequiresMessage(VNPADT::VNPRhapModelElement* port, const std::string& message,
                             int kind);
    // The next port of the class or its superclasses after previous (null: the first) that
    // carries the message; null when none.
    VNPADT::VNPPort* FindPortForMessage(VNPADT::VNPClass* cls, const std::string& message,
                                        int kind, VNPADT::VNPPort* previous);
    // The instance path of the test component part that drives the part through the port; "".
    std::string GetDrivingTestComponent(const std::string& path, VNPADT::VNPRhapModelElement* port,
                                        const std::string& portIndex,
                                        VNPADT::VNPRhapModelElement* part,
                                        const std::string& message, int kind, bool fromLink);
    // The port through which the caller's side of the last link is reached; null when none.
    VNPADT::VNPRhapModelElement* GetConnectionElementFromDrivingTestComponent(
        const std::string& callerPath, const std::string& path, VNPADT::VNPRhapModelElement* port,
        const std::string& portIndex, VNPADT::VNPRhapModelElement* part,
        const std::string& message, int kind, bool fromLink, std::string& index);
    // The port or association end that connects the caller to the receiver; null when none.
    VNPADT::VNPRhapModelElement* GetConnectionElement(const std::string& callerPath,
                                                      const std::string& receiverPath,
                                                      const std::string& message, int kind,
                                                      std::string& index);
    // The instance path of a test component part that can send the message ("name(args)", kind
    // 16 an event, 27 a call) to the receiver; "" when none.
    std::string GetPossibleCaller(const std::string& receiver,
                                  VNPADT::VNPRhapModelElement* element, const std::string& message,
                                  int kind) override;
    // The name under which the animation knows the class (CVNPRhapConverter, which also names
    // parts).
    std::string GetElementAnimationName(VNPADT::VNPClass* cls) override;
    // True when the model-coverage list is empty, or when the trace's normalised goal list holds
    // an entry (trailing blanks and tabs removed) that does not end in ".ROOT" and is not in the
    // list: the trace reaches something the model-coverage result does not list yet.
    bool IsNotCoveredByModelCoverageResult(const QMXTrace* trace) override;

    // ---- Export to the test-execution product (QMXComponent_export.cpp) ----
    // Empties the model-coverage list and, with a test context, fills it from the test context's
    // model-coverage page.
    void LoadModelCoverageResult() override;
    // Appends "<kind> <full path>" for every covered element of the model-coverage page of the
    // test-context class of that qualified name: the first of its controlled files stereotyped
    // "ModelCoverageResult" whose name ends in ".html", else the last of them, in the project's
    // "<name>_rpy" folder. False when the page cannot be opened; a class that is not found raises
    // RPComError.
    bool ReadModelCoverageResult(const std::string& contextName, std::vector<std::string>& list);
    // Creates the product's test case for the sequence diagram of that path: through the
    // product with the test context of the configuration's component, else AddCreateVNPTestCase.
    // False when the product is missing (25702) or creates nothing.
    bool CreateVNPTestCaseForSD(QMXConfiguration* configuration,
                                const std::string& diagramPath) override;
    // Builds the test case "qmx_tc_<number>" (a suffix "_0", "_1", ... on a clash) playing the
    // sequence diagram in the component's test context, or in the test context named after the
    // configuration in the package "QMXMultipleTestcontexts" (both made when missing), and has the
    // product write it. False (25641) without the product; a sequence diagram that is not found
    // raises RPComError.
    bool AddCreateVNPTestCase(const std::string& diagramPath);
    // The size of the component's Tovari.txt in bytes; -1 when it does not exist.
    std::int64_t GetTovariFileSize() override;
    // Creates the component's Tovari.txt empty, or empties it.
    void TruncateTovariFile() override;
    // Sets WRONG_PATHS_IN_SI and replaces the old folder (in any letter case) by the new one in
    // both list files, each written back on one line. A list that cannot be rewritten keeps its
    // text and is reported (25625 or 25626, then 25627).
    void SetWrongPathsInSI(const std::string& oldFolder, const std::string& newFolder) override;

    // ---- Small operations ----
    // The key under which the element is stored in ElementByPath; "" when it is not there.
    std::string GetPathOfElement(const VNPADT::VNPRhapModelElement* element) const;
    // Mode 2: whether the framework settings of the object's code-generation configuration could
    // be set (the facade's text is dropped); any other mode: true.
    static bool CheckFrameworkSettings(QMXAbstractCC* object, int mode);

    // ---- The component's list files ----
    // Paths in the component's folder: Additional.Headers.h, Additional.Sources.h and
    // Additional.Libraries.h.
    std::string GetAdditionalHeadersPath() const;
    std::string GetAdditionalSourcesPath() const;
    std::string GetAdditionalLibrariesPath() const;
    // The headers list's text, then the include folders of the code-generation configuration and
    // of its component ("$(OMROOT)" and "$OMROOT" replaced, relative entries below their folder),
    // each entry once (ignoring case), joined by "; ".
    std::string GetIncludeDirectories();
    // The same for the sources list and the additional sources (no framework-root markers).
    std::string GetAdditionalSources();

    // ---- Test-model elements ----
    // The class of a part (kind 20) or the related class of an association end (kind 5); null
    // for null and every other kind.
    static VNPADT::VNPClass* GetPartClass(VNPADT::VNPRhapModelElement* element);
    // -1 for null; 1 when the element's part class is embeddable; 0 otherwise.
    static int IsPartClassEmbeddable(VNPADT::VNPRhapModelElement* element);
    // True when the model element of the class's GUID has CPP_CG.Class.Embeddable exactly "True".
    static bool IsClassEmbeddable(VNPADT::VNPClass* cls);

    // ---- Multiplicities ----
    // The upper bound of a multiplicity text: "0..5" gives "5", "1,3" "3", "*" stays.
    static std::string GetUpperBound(const std::string& text);
    // The upper bound of a part's or association end's multiplicity ("" for other kinds); a range
    // is logged as a warning (25642).
    static std::string GetVNPRhapModelElementMultiplicity(VNPADT::VNPRhapModelElement* element);
    // False, with 25643 (port), 25644 (association end) or 25645 (part) logged, when the upper
    // bound is not a plain decimal number; true for other kinds.
    static bool check_multiplicity(VNPADT::VNPRhapModelElement* element);
    // Finds the pair (outer index, inner index) that a part index and a port index reach across a
    // link between multiple elements (mode 0, 1 or 2; with swap the other end's counts). A preset
    // outer index restricts the search to it. Index texts are "" where an element is single.
    static void MapPortLinkIndex(const std::string& partIndex, const std::string& portIndex, bool swap,
                                 const std::string& m1, const std::string& m2, const std::string& m3,
                                 const std::string& m4, int mode, std::string& outerIndex,
                                 std::string& innerIndex);
    // Deals the links of an association in turn (instanceCount sources with linksPerInstance links
    // each, to cycleLength targets in turn) and finds the other end of the given index: mode 0 a
    // source index (the target is sought), mode 1 a target index. linkIndex is the position of the
    // link among those counted for a preset other index ("" with fewer than 2 links a source).
    static bool MapAssociationLinkIndex(const std::string& givenIndex, int mode, const std::string& instanceCount,
                                        const std::string& cycleLength, const std::string& linksPerInstance,
                                        std::string& otherIndex, std::string& linkIndex);

    // ---- Test-generation report ----
    // The component's own report file: RhapQMXTCGenReport.xml in its folder.
    std::string GetTestCaseGenReportPath() const;
    // "reports" with "title", "profile", "time" and the top level of every configuration report
    // that exists and can be read, in the configurations' order.
    std::unique_ptr<QMXXmlClass> BuildTestCaseGenReport();
    // Asks for a target, writes the report there as XML (with its DTD beside it) or as HTML
    // through xsltproc, and offers to open it.
    void TestCaseGenReport(bool html);
    void ExportXmlReport() override { TestCaseGenReport(false); }
    void ExportHtmlReport() override { TestCaseGenReport(true); }

    // ---- Fields ----
    RPConfigurationPtr rhapsodyConfiguration;
    bool SHOW_TCS = false;
    std::int64_t NEXT_NEW_CONF_NUM = 0;
    int bindingState = kMissing;
    std::map<std::string, VNPADT::VNPTestContext*> testContexts;
    std::map<std::string, VNPADT::VNPClass*> ClassByPath;
    std::map<std::string, VNPADT::VNPClass*> ClassByIndexedPath;
    std::map<std::string, VNPADT::VNPRhapModelElement*> ElementByPath;
    std::vector<std::string> coveredElements;

private:
    // The state of one test context's walk of BuildInstancePathMaps: the classes met so far
    // (only grows) and the classes on the current path.
    struct PathWalk {
        std::vector<VNPADT::VNPClass*> visited;
        std::vector<VNPADT::VNPClass*> onPath;
    };
    void AddAggregatedParts(const std::string& plain, const std::string& indexed,
                            VNPADT::VNPClass* cls, PathWalk& walk);
    void AddPart(const std::string& plain, const std::string& indexed, VNPADT::VNPInstance* part,
                 PathWalk& walk);
    // The name, followed by "[0]" unless the multiplicity's upper bound is exactly "1".
    std::string IndexedComponent(const std::string& name, const std::string& multiplicity);
    // entered: the classes searched for this rest of the path already.
    VNPADT::VNPRhapModelElement* FindElementInClass(const std::string& rest, VNPADT::VNPClass* cls,
                                                    bool embeddableOnly,
                                                    std::vector<VNPADT::VNPClass*>& entered);
    VNPADT::VNPRhapModelElement* FindElementInPart(const std::string& rest,
                                                   VNPADT::VNPRhapModelElement* element,
                                                   bool embeddableOnly);

    struct LinkStep;
    // Decides the case of the link as seen from x, checks its multiplicities and maps the
    // indices; false when the link fits no case.
    bool MapLinkStep(VNPADT::VNPLink* link, VNPADT::VNPRhapModelElement* x,
                     VNPADT::VNPRhapModelElement* part, const std::string& w,
                     const std::string& partIndex, const std::string& portIndex, bool fromLink,
                     bool presetOuter, LinkStep& step, std::string& outer, std::string& inner);
    // The searches with the positions being searched (active), which end a ring of links.
    std::string DrivingTestComponent(const std::string& path, VNPADT::VNPRhapModelElement* port,
                                     const std::string& portIndex,
                                     VNPADT::VNPRhapModelElement* part, const std::string& message,
                                     int kind, bool fromLink, std::vector<std::string>& active);
    VNPADT::VNPRhapModelElement* ConnectionFromDrivingTestComponent(
        const std::string& callerPath, const std::string& path, VNPADT::VNPRhapModelElement* port,
        const std::string& portIndex, VNPADT::VNPRhapModelElement* part,
        const std::string& message, int kind, bool fromLink, std::string& index,
        std::vector<std::string>& active);

    // Moves the entries of one interface map that the source model's classes and members reach
    // into the new map; what stays in the old map is left over.
    void ConvertInterfaceMap(bool provided, QMXInterfaceMap& newMap);
    void MoveArguments(QMXInterfaceMap& old, QMXInterfaceMap& newMap,
                       const std::string& memberReferenceKey, const std::string& memberKey);

    // Resolves "Configuration|" + RHAP_CONF_NAME and caches the answer.
    void ResolveConfiguration();
    // Sets the binding state from the cached configuration (and RHAP_CONF_NAME when bound).
    void Classify();
    // Resets the component's own members and creates its maps and source model.
    void InitComponent();
    // One line of CompDef.QMX's header or data section (the data section reads on from the file).
    void ReadHeaderLine(const std::string& line);
    void ReadDataLine(const std::string& line, std::FILE* file);
    // GetIncludeDirectories (true) or GetAdditionalSources (false).
    std::string CollectListAndModel(bool includeFolders);

    std::unique_ptr<SourceInterface> sourceModel_;
    // The model-coverage list as a set, built once by LoadModelCoverageResult for the traces that
    // follow.
    std::unordered_set<std::string> coveredSet_;
    bool coveredSetLoaded_ = false;
};

// Runs the source parser over the aggregated source for the component: the options that depend on
// the component (entity list, defines of the configuration, target configuration, include
// folders, the code folder), then CPPExtern::startTovari. The parser writes the entity list to
// entityList. 1 when the parser ran, 0 otherwise.
int RunTovariTool(QMXComponent* component, std::string source, const std::string& entityList);

// Installs the project objects' component factory: new components and those read from the project
// file are QMXComponent objects. The add-in installs it when it starts; tests install it in their
// set-up.
void InstallComponentFactory();
