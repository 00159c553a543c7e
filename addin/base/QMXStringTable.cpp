// The built-in English string table. Rows stay sorted by id: the lookup is a binary search, and a
// row out of order or a duplicate id stops the build.
#include "QMXStringTable.h"

#include <algorithm>
#include <iterator>

namespace qmxstrings {
namespace {

// Each row pairs an id with its English text, and only the ids have to be unique: 25641 and 25702
// carry the same text, as do 25665 and 25672. The numbers may have gaps (11515 is followed by
// 11517), so a new row goes where its id belongs, not simply at the end of a group. LoadMessage
// fills its six named placeholders and leaves other marks in the text it returns: in 25020 it
// fills "%ETC" but not "%EC". The "%s" marks carry no name, so only their order tells them apart;
// 11517 has four, and rewording must respect that order.
constexpr Entry kTable[] = {
    // Test-model library reports.
    {11501, "No VNPType was found for the VNPRhapClassifier with the GUID '%s'."},
    {11502, "An invalid multiplicity for the relation '%s' was observed by function '%s'."},
    {11503, "Not enough memory in %s"},
    {11504, "Unknown exception in %s"},
    {11505, "Unknown error reported by the XML library in %s"},
    {11506, "File could not be opened in %s"},
    {11507, "No instance was created, because the maximum number of parts is already reached; in %s"},
    {11508, "The parameter value NULL of type '%s*' was passed to function '%s'."},
    {11509, "Unexpected number of parameters in the string returned by the function 'StringResources::GetLocalizedString'."},
    {11510, "An enumeration value could not be converted to a string in %s"},
    {11511, "A string could not be converted to an enumeration value in %s"},
    {11512, "The parsing of the SD instance line name '%s' was not successful."},
    {11513, "Unsupported index used for the test context in the SD instance line name '%s'. The test context may only by subscribed by the index '0'."},
    {11514, "Invalid creation of VNPClass specialization in class %s: Another specialization of VNPClass already owned by parent."},
    {11515, "The direction of the argument '%s' is not 'InOut', but a value was specified for this argument using the value specification schema 'In:...;Out:...'."},
    {11517, "VNPADTNonModifiableMEIsModifiedException is thrown (context %s, file %s, line %s, function %s)."},
    {11518, "Data is inconsistent to meta-model; in %s"},
    {11519, "Unexpected case in %s"},
    {11520, "The property JAVA_CG::Package::PackageClassNamePolicy of package %s is not defined, or the property value is neither 'Default' nor 'WithSuffix'."},
    {11521, "Could not evaluate the multiplicity expression '%s' of element '%s' to a constant value. A multiplicity greater than one is assumed."},
    {15023, "The TestScenario '%s' references itself by an Interaction Occurrence (directly or indirectly). Cyclic TestScenario references are not supported."},
    // Message log: enumeration texts and record labels.
    // Model facade: the add-in's own project property.
    {18018, "Failed to insert Property '%ETC' into the active Rhapsody project."},
    {19501, "UNKNOWN"},
    {19502, "INFORMATION"},
    {19503, "WARNING"},
    {19504, "ERROR"},
    {19505, "LOW"},
    {19506, "MEDIUM"},
    {19507, "HIGH"},
    {19508, "USER"},
    {19509, "INTERNAL"},
    {19510, "TIME"},
    {19511, "MSG"},
    {19512, "SEVERITY"},
    {19513, "CRITICALITY"},
    {19514, "MODULE"},
    {19515, "FUNCTION"},
    {19516, "LINE"},
    {19517, "FILE"},
    {19518, "VISIBILITY"},
    {19519, "ID"},
    // The add-in's entry: start-up, the tool's life cycle, the save under a new name.
    {25001, "Error! Could not connect to Rhapsody COM API, cannot initialize QMX tool!"},
    {25002, "An exception occurred in Rhapsody QMX function '%ETC'."},
    {25003, "Error: Could not remove old working directory '%ETC'."},
    {25004, "Error: Could not copy Rhapsody QMX data from '%ETC' to new destination '%PATH'."},
    {25005, "Rhapsody QMX is not installed properly.\n\nCan not find key:\n'%ETC'\nin registry (HKEY_LOCAL_MACHINE)."},
    {25006, "Rhapsody QMX is not installed properly.\n\nCan not find value 'Path' of key:\n'%ETC'\nin registry (HKEY_LOCAL_MACHINE)."},
    {25008, "Rhapsody Probatron is not installed properly: Cannot find the key\n'%ETC'\nin the Registry. Rhapsody QMX cannot export data to Probatron if this key is not in the Registry."},
    {25009, "Rhapsody Probatron is not installed properly: Cannot find the value 'Path' with the Probatron installation folder in the Registry key\n'%ETC'\nRhapsody QMX cannot export data to Probatron if this value is not in the Registry."},
    {25010, "Rhapsody Probatron is not installed properly: Cannot find the Probatron dll\n'%ETC'\nRhapsody QMX cannot export data to Probatron if this dll does not exist."},
    {25011, "Error: Rhapsody QMX is not available."},
    {25012, "Error! Could not connect to Rhapsody COM API, cannot start Rhapsody QMX tool!"},
    {25016, "Fatal error: Starting Rhapsody QMX tool failed."},
    {25017, "Rhapsody in C++ Morvanic"},
    {25018, "Rhapsody QMX data has been modified: Do you want to save this data?"},
    {25019, "Error: Could not clear old Rhapsody QMX working directory '%ETC'."},
    // File and folder helpers.
    {25020, "Could not delete folder '%ETC'. Error code is: '%EC'.\n"},
    {25021, "Could not delete file '%ETC'. Error code is: '%EC'.\n"},
    {25022, "Could not create directory '%ETC'. Cannot copy files!"},
    {25023, "Could not copy file '%ETC'. Error code is: '%EC'.\n"},
    {25024, "File '%ETC' could not be opened for writing.\nAccess Denied!\nPlease delete the file and try again!"},
    {25025, "File '%ETC' could not be opened for writing."},
    {25026, "File '%ETC' could not be opened for appending."},
    {25027, "File '%ETC' could not be opened for reading."},
    {25028, "Failed to load Rhapsody QMX localized resource dll '%ETC'.\nCannot display localized QMX messages.\nPlease check your Rhapsody installation."},
    // Test packages of the test-execution product.
    {25282, "Accessing Rhapsody model is only possible on cleaned TestArchitecture.\nPlease 'Clean TestPackage' '%TESTPACKAGENAME'."},
    {25285, "Accessing Rhapsody model is only possible on cleaned TestArchitecture.\n'Clean TestPackage' '%TESTPACKAGENAME' now?"},
    {25340, "TestContext '%TESTCONTEXTNAME'  has been removed or is not accessible. Giving up."},
    // Error dialog.
    {25349, "OK"},
    // Test-generation configuration: the legacy settings file and the check before a run.
    {25601, "Error: Could not load Rhapsody QMX Test Generation Configuration data file '%ETC'!"},
    {25602, "Error: File '%ETC' is not a valid Rhapsody QMX Test Generation Configuration data file!"},
    {25603, "Report can only be generated\nafter application of TestCase generation."},
    {25604, "Error when generating HTML report."},
    {25605, "Report has been generated.\nDo you wish to open it?"},
    {25606, "Error: Failed to open file '%ETC'."},
    {25607, "Error: Rhapsody Code Generation Configuration seems to be unloaded.\nPlease load the Configuration and try again.\n"},
    {25608, "Error: Rhapsody Code Generation Configuration seems to be deleted.\nPlease undelete the Configuration and try again.\n"},
    {25609, "The Sourcecode of the Rhapsody Application needs to be updated because\nof changes in the Rhapsody model or unresolved units.\nPlease select menu 'File->Sync QMX Data with Application'\nto generate Code and to synchcronize Rhapsody QMX Data with Model and Code of the Application.\n"},
    {25610, "The Sourcecode of the Rhapsody Application has been moved to a different Folder\nsince the last synchronization of Rhapsody QMX Data with the Application.\nPlease select menu 'File->Sync QMX Data with Application' and\nclick 'Ok' to modify the Rhapsody Code Generation Configuration.\n"},
    {25612, "The instrumentation mode of the Rhapsody Code Generation Configuration is set to '%ETC'.\nTo generate traces covering Model Elements the code of the model has to be instrumented with animation macros.\nPlease edit the settings of the Rhapsody Code Generation Configuration and set the instrumentation mode to 'Animation'\nor deselect coverage of Model Elements in the Coverage Definition of the Rhapsody QMX Test Generation Configuration.\n"},
    {25613, "Error: Could not find State Explorer Tool '%ETC'.\nCannot generate TestCases.\n"},
    {25614, "Error in Definition of Input Interface: Class '%ETC' has wrong Syntax.\n"},
    {25615, "Error in Definition of Input Interface: Argument '%ETC' of Operation '%OP' has no allowed value.\n"},
    {25616, "Error in Definition of Input Interface: Argument '%ETC' of EventReception '%ER' has no allowed value.\n"},
    {25617, "Error in Definition of Input Interface: Attribute '%ETC' of Class '%CLS' has no allowed value.\n"},
    {25618, "Error in Definition of Input Interface: Class '%ETC' has Instances but no Operations or EventReceptions.\n"},
    {25619, "Error in Definition of Traced Instances and Messages: Class '%ETC' has wrong Syntax.\n"},
    {25620, "\nError: Neither Model nor Code Coverage are selected.\n"},
    {25621, "Error in Coverage Definition: Class '%ETC' has wrong Syntax.\n"},
    {25622, "\nError: No Coverage Criteria defined.\n"},
    {25623, "\nError: Detected event '%ETC' in a package with same name\n\tas code generation component: '%COMP'\n\tNote, that also a class '%COMP' has been generated\n\tdue to instantiation of global objects\n\tPlease rename Code Generation Component '%COMP'.\n"},
    {25624, "\nError: Detected event '%ETC' in a package with same name\n\tas a class: '%CLS'\n\tPlease rename either class or package '%CLS'.\n"},
    // Testing component: its list files and its older component file.
    {25625, "Error: Could not open file '%ETC' to update Rhapsody QMX Additional Header file.\n"},
    {25626, "Error: Could not open file '%ETC' to update Rhapsody QMX Additional Sources file.\n"},
    {25627, "Please check if the file(s) is/are write protected, then select Rhapsody QMX menu 'File, Test Definition Options' and update the path(s) manually."},
    {25628, "Error: Could not load Rhapsody QMX Testing Component data file '%ETC'!"},
    {25629, "Error: File '%ETC' is not a valid Rhapsody QMX Testing Component data file!"},
    // Synchronisation of a testing component with the model's code.
    {25630, "Rhapsody configuration '%ETC'\nneeds synchronization with code.\n\nDo you want to synchronize and continue with TestCase generation?\n\nClick YES to synchronize and generate TestCases now.\nClick NO to synchronize only and then return to the main dialog.\nCANCEL returns to the main dialog without synchronization."},
    {25631, "Error: '%ETC'"},
    {25632, "Error: Synchronizing with Code failed."},
    {25633, "Error: Could not create working directory '%ETC'.\nCannot analyze Model Sourcecode."},
    {25634, "Error: Can not synchronize with unresolved Rhapsody Code Generation Configuration '%ETC'.\nPlease load the Configuration and synchronize again."},
    {25635, "Error: Can not synchronize with Rhapsody Code Generation Configuration '%ETC'."},
    {25638, "Error when reading model sourcecode, could not find file\n'%ETC'."},
    {25639, "\nCpp code errors found in the model. Please see Rhapsody output window or file \n\t'%ETC'"},
    {25640, "Error: Reading Model Code failed."},
    // Probatron's module.
    {25641, "Unable to get Rhapsody Probatron module handle"},
    // Testing component: multiplicities of parts, ports and association ends.
    {25642, "Found multiplicty specified by range: '%ETC' ('%NAME') - Using upper bound as multiplicity."},
    {25643, "Error in remapping:\nMultiplicity of port '%ETC' is not a number.\n"},
    {25644, "Error in remapping:\nMultiplicity of association end '%ETC' is not a number.\n"},
    {25645, "Error in remapping:\nMultiplicity of instance '%ETC' is not a number.\n"},
    // Searches of the test architecture.
    {25646, "Entirely unexpected error."},
    // Project root: the crash handler, the project file, backup and restore.
    {25647, "Fatal error. Aborting!\n\n'%ETC'"},
    {25651, "Error: Could not create directory '%ETC'\nCannot save Rhapsody QMX data!"},
    {25652, "Could not rename directory '%ETC'. Access denied. Try again?"},
    {25653, "Error: Could not restore Rhapsody QMX data!"},
    {25654, "Error: Could not write backup of Rhapsody QMX data!"},
    {25655, "Error: Loading QMX Data failed, cannot use Rhapsody QMX!"},
    {25656, "Error: Could not create directory '%ETC'.\nCannot use QMX tool!"},
    // Project root: folders of new and deleted project objects.
    {25659, "Error: Could not clear directory '%ETC' to store data of new QMX Testing Component."},
    {25660, "Error: Could not create directory '%ETC' to store data of new QMX Testing Component."},
    {25661, "Error: Could not clear directory '%ETC' to store data of new QMX Test Generation Configuration."},
    {25662, "Error: Could not create directory '%ETC' to store data of new QMX Test Generation Configuration."},
    {25663, "Error: Could not delete data of QMX Testing Component."},
    {25664, "Error: Could not delete data of QMX Test Generation Configuration."},
    // Exports of test cases to sequence diagrams and to Probatron.
    {25665, "Rhapsody model is readonly, cannot export TestCases to SequenceDiagrams."},
    {25666, "\nNo SequenceDiagrams created.\nNo Rhapsody QMX Test Generation Configurations found, no SequenceDiagram created."},
    {25667, "\nError: SequenceDiagram Export for Rhapsody QMX Test Generation Configuration '%ETC' failed.\n"},
    {25668, "\nSequenceDiagram Export for Rhapsody QMX Test Generation Configuration '%ETC' was canceled by user.\n"},
    {25669, "\nNo Traces found, no SequenceDiagram created for Rhapsody QMX Test Generation Configuration '%ETC'.\n"},
    {25670, "\nOnly empty Traces, no SequenceDiagram created for Rhapsody QMX Test Generation Configuration '%ETC'.\n"},
    {25671, "\nNo SequenceDiagram created for Rhapsody QMX Test Generation Configuration '%ETC'.\n"},
    {25672, "Rhapsody model is readonly, cannot export TestCases to SequenceDiagrams."},
    {25673, "Export of TestCases to SequenceDiagrams for QMX Component '%ETC' has been aborted.\n"},
    {25674, "Error(s) occurred when exporting SequenceDiagrams of Rhapsody QMX Testing Component '%ETC'\nNot all SequenceDiagrams have been created.\n"},
    {25675, "Some problems occurred when exporting SequenceDiagrams of Rhapsody QMX Testing Component '%ETC'\nPossibly not all SequenceDiagrams have been created.\n"},
    {25676, "An Error occurred when exporting SequenceDiagrams."},
    {25677, "Export of SequenceDiagrams was canceled by user."},
    {25678, "No Traces found, no SequenceDiagram created."},
    {25679, "Only empty Traces, no SequenceDiagram created."},
    {25680, "Error: Cannot export SequenceDiagrams into readonly package."},
    {25681, "Error: Cannot overwrite readonly SequenceDiagram."},
    // Probatron's module, initialisation (between the exports' texts).
    {25682, "Rhapsody Probatron is not initialized correctly.\nCan not export TestCases."},
    {25683, "An error occurred when exporting data to Rhapsody Probatron."},
    {25684, "No QMX Test Generation Configurations found, no SequenceDiagram or Rhapsody Probatron TestCase created."},
    {25685, "An Error occurred when exporting TestCases of QMX Test Generation Configuration '%ETC' to Rhapsody Probatron.\n"},
    {25686, "\nExport of TestCases to Sequence Diagrams failed, aborting export to Rhapsody Probatron.\n"},
    {25687, "\nExport to SequenceDiagrams failed, aborting export to Rhapsody Probatron.\nExport of TestCases to SequenceDiagrams for QMX Testing Component '%ETC' has been aborted.\n"},
    {25688, "\nError(s) occurred when exporting SequenceDiagrams of QMX Component '%ETC'. Not all SequenceDiagrams and Rhapsody Probatron TestCases have been created.\n"},
    {25689, "Some problems occurred when exporting SequenceDiagrams of QMX Testing Component '%ETC'. Possibly not all SequenceDiagrams and Rhapsody Probatron TestCases have been created.\n"},
    {25690, "Error(s) occurred when exporting SequenceDiagrams of QMX Testing Component '%ETC'."},
    {25691, "Exception occurred when trying to export TestCases to SequenceDiagrams.\n"},
    {25692, "List of Traces is empty: No SequenceDiagrams exported"},
    {25693, "Package '%ETC' or its base package is readonly, aborting SequenceDiagram export."},
    {25694, "Error: Deleting SequenceDiagrams in Package '%ETC' failed.\n"},
    {25695, "Package '%ETC' or one of its subpackages is readonly, deleting SequenceDiagrams failed.\n"},
    {25696, "At least one SD in Package '%ETC' or one of its subpackages is readonly, deleting SequenceDiagrams failed.\n"},
    {25697, "Error: Deleting SD '%ETC' in Package '%PKG' failed.\n"},
    {25698, "SequenceDiagram '%ETC' in Package '%PKG' is readonly, deleting SequenceDiagram failed.\n"},
    {25699, "Some SequenceDiagrams already exist in Package '%ETC':\n'%LIST'\n\nSelect 'Yes' to overwrite (Backups will be made of existing SequenceDiagrams, existing TestCases will remain funtional),\n'No' to export only not yet existing SequenceDiagrams, and 'Cancel' to cancel export at all."},
    {25700, "Aborting: Export of TestCases to SequenceDiagrams canceled by User.\n"},
    {25701, "All SequenceDiagrams exist already: No SequenceDiagrams exported.\n"},
    {25702, "Unable to get Rhapsody Probatron module handle"},
    {25703, "An unexpected error occurred."},
    {25704, "Failed to synchronize QMX with source code."},
    {25705, "Failed to export TestCase to SequenceDiagram."},
    // Rewriting the generated sources.
    {25801, "Error: Moving file '%ETC' to '%FOO' failed."},
    {25802, "Error: Opening file '%ETC' failed."},
    // Access paths of the generated test environment.
    {25803, "Path '%ETC' uses an index to refer to an object with multiplicity == 1."},
    {25804, "Unexpected type '%ETC' for object refered to by path '%FOO'."},
    {25805, "Path '%ETC' refers without an index to an object with multiplicity > 1."},
    // External programs: the compiler-environment probes, the target configuration and the
    // include options of the C++ tools.
    {25806, "File '%ETC/getIncludes.sh' could not be opened for writing!\nCannot collect System include paths."},
    // The source parser's run.
    {25816, "File '%ETC' could not be opened for writing!\nCannot write options file for Sourcecode Parser, cannot read model sourcecode!"},
    {25817, "Error when calling Sourcecode Parser. Error code is '%ETC'."},
    {25836, "Error: Could not create working directory '%ETC'."},
    {25837, "Additional Include Path '%ETC' does not exist.\n"},
    {25838, "\nContinue anyway?"},
    {25841, "Error: Environment setting of CG configuration not supported."},
    {25842, "File '%ETC/%FOO' could not be opened for reading!\nCannot collect System include paths."},
    {25843, "Failed to retrieve version number of Cygwin C++ compiler."},
    {25844, "Failed to invoke batch file '%ETC'."},
    {25845, "Failed to parse gnu compiler version in text file '%ETC'."},
    {25846, "Failed to read data from text file '%ETC'."},
    {25847, "Failed to retrieve GNU predefined macro table of Cygwin C++ compiler."},
    {25848, "Failed to create folder '%ETC' for temporary files."},
    {25849, "Failed to retrieve Cygvars batch file with the paths of the Cygwin C++ compiler."},
    {25850, "Failed to retrieve Cygwin installation path."},
    {25851, "The property '%ETC' contains no valid string for the Cygwin C++ compiler."},
    {25853, "Generation of test goals detected an error: '%ETC' is not a unique name of transition.\nPlease make sure, that there aren't two transitions with same name in this scope."},
    {25854, "Generation of test goals detected an error: '%ETC' is not a unique name of state.\nPlease make sure, that there aren't two states with same name in this scope."},
    {25855, "File '%ETC' could not be opened for writing!\nCannot collect information about compiler settings."},
    {25891, "The option '%ETC' holds a line end and cannot be written to the options file '%FOO'."},
    {25892, "The framework key file '%ETC' does not hold 16 bytes; the built-in key is used."},
    // Model facade: code generation and build.
    {26002, "Error: Could not get path OMROOT from Rhapsody application!"},
    {26003, "Error: Could not regenerate C++ code for Code Generation Config '%ETC'."},
    {26004, "Error: Could not generate C++ code for Code Generation Config '%ETC'."},
    {26005, "Error: Could not rebuild Code Generation Config '%ETC'."},
    {26006, "Error: Could not build Code Generation Config '%ETC'."},
    {26011, "Error: Export scenarios to package '%ETC': not a valid path in Rhapsody."},
    {26012, "QMX is not applicable on configuration '%ETC' because the selected compile environment is not supported.\nQMX supports MSVC 2012 or Cygwin g++ (32 bit) up to version 5.4."},
    {26013, "Not supported language for CG component of configuration '%ETC'. QMX supports only C++."},
    {26014, "Could not find file '%ETC' for integration with MSVC. Cannot apply QMX."},
};

// Compares each row with its predecessor, which is enough for the whole table: if every
// neighbouring pair ascends, any earlier id is smaller than any later one. It is constexpr so that
// the static_assert below can evaluate it while compiling, and this in turn requires kTable to be
// constexpr with entries the compiler can read as constants. A row whose text had to be built at
// run time would therefore not fit in this table. The function is a plain loop rather than a call
// to a standard algorithm, and nothing at run time depends on calling it.
constexpr bool StrictlySorted() {
    // Starts at 1 because the body reads the row at i - 1; starting at 0 would make the unsigned
    // index wrap and read outside the array, which a constant evaluation rejects. std::size takes
    // the row count from the array itself, so adding or removing rows needs no separate count to
    // be kept up to date. A table with a single row skips the loop and counts as sorted.
    for (std::size_t i = 1; i < std::size(kTable); ++i) {
        // The comparison is >= and not > so that equal ids fail as well as descending ones. For
        // the neighbours 25641 and 25642 the test 25641 >= 25642 is false and the loop goes on; a
        // second row 25642 placed after the first gives 25642 >= 25642, which is true, and the
        // function returns false. With > such a pair would pass, and the lookup would then return
        // the first of the two rows and make the second unreachable.
        if (kTable[i - 1].id >= kTable[i].id) return false;
    }
    // Reached only when no neighbouring pair failed, so the ids are strictly ascending from 11501
    // to 26014. The size of the step between two ids plays no part: the jump from 15023 to 18018
    // is as good as the step from 19501 to 19502.
    return true;
}
// Guards the precondition of the std::lower_bound call in FindBuiltInText, which needs the rows
// ordered by the same id comparison that it searches with. On unsorted rows the search could step
// past an existing id and report it as missing, so a text would silently come out as "" from
// LoadResourceString. The check covers order and uniqueness only: the wording, the placeholders
// and the group comments between the rows are not examined. When it fails after an edit, move the
// row to its place by id or give it an unused number; don't relax the check.
static_assert(StrictlySorted(), "string table rows must be sorted by id without duplicates");

}  // namespace

// Finds the row of an id and returns its text, or null when no row has that id, which keeps an
// unknown id distinct from a row with empty text. The pointer refers to a string literal with
// static storage: it needs no release, and callers must not write through it. The table is
// constant, so lookups from several threads need no lock, unlike those in the localized table.
// Placeholders are still in the text, and line breaks are real characters already, because the
// compiler has translated the escapes; Unescape is applied only to texts read from a file.
const char* FindBuiltInText(int id) {
    // One past the last row, used both as the upper limit of the search and as the mark for "no
    // such row". It must not be dereferenced. An id above the highest one in the table, such as
    // 30000, makes the search end here.
    const Entry* end = std::end(kTable);
    // Yields the first row whose id is not less than the wanted one, which is not necessarily a
    // match. The comparison function takes an Entry on the left and a bare int on the right, the
    // order in which std::lower_bound passes them, so no dummy Entry has to be built for the key.
    // It must use the same ascending order that StrictlySorted checks; changing one without the
    // other breaks the lookup. Each comparison halves the remaining range, so the roughly two
    // hundred rows take about eight comparisons.
    const Entry* it = std::lower_bound(std::begin(kTable), end, id,
                                       [](const Entry& e, int key) { return e.id < key; });
    // The end test has to come first, since it->id may be read only when a row was found. The
    // second test rejects gaps: for 11516 the search stops at 11517, the ids differ, and the
    // result is null. For 25641 it stops at the row itself and its text is returned. An id below
    // the first row, including 0 and negative values, stops at 11501 and also gives null, so
    // callers need no range check of their own before asking. LoadResourceString turns the null
    // into an empty string.
    return it != end && it->id == id ? it->text : nullptr;
}

}  // namespace qmxstrings
