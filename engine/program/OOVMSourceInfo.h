/* The program model: the engine's one loaded OOVM program.
 *
 * OOVMSourceInfo holds every class, enumeration, function and type of the program texts read since
 * the last Reset, the name and index maps that the link passes build over them, and the tables that
 * set-up builds for the interpreter. There is one model per process: every member is static, and
 * the engine's modules read and write the members directly. Loading, linking and set-up run on
 * the engine's calling thread before any interpreter run; only readers on other threads (the
 * solved-goals writer on the driver's timer, the exit report) take tablesMutex.
 *
 * Phases: Empty (at start and after Reset) -> Read (SOURCEFILEREADER, once per program text) ->
 * Linked -> Set up. Errors of reading and linking go to the error container; they never stop the
 * passes, and the caller decides from the container whether the load failed.
 *
 * Ownership: the class, enumeration, function and type maps own their records; every other map
 * and every record field only refers to them. Reset frees everything of a load, so that nothing of
 * one load is visible to the next; only the marker-code map (marker_codes.h) lives on.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "oovm_callgraph.h"
#include "oovm_opcodes.h"
#include "oovm_records.h"
#include "record_tokens.h"  // oovm_atoi, cut_token

class OOVMSourceInfo {
public:
    OOVMSourceInfo() = delete;

    using ClassMap = std::map<std::string, std::unique_ptr<OOVMSourceClass>>;
    using EnumMap = std::map<std::string, std::unique_ptr<OOVMSourceEnum>>;
    using FunctionMap = std::map<std::string, std::unique_ptr<OOVMSourceFunction>>;
    using TypeMap = std::map<std::string, std::unique_ptr<OOVMSourceType>>;
    using ClassesByName = std::map<std::string, OOVMSourceClass*>;
    struct ByName {
        bool operator()(const OOVMSourceClass* a, const OOVMSourceClass* b) const { return a->name < b->name; }
    };
    // A set of class records in name order, so that walks over it are the same from run to run.
    using ClassSet = std::set<OOVMSourceClass*, ByName>;

    /* ---- Store and reset ---- */

    // Empties the whole model before a load. Never fails; twice in a row leaves the same store.
    static void Reset();

    // Guards what a load frees and replaces (the model's records and texts, the flat program and
    // its per-pc tables) against readers on other threads. Reset, SetupOOVM and the machine set-up
    // hold it exclusively while they change them; a reader on another thread holds it shared for
    // as long as it uses what it read, texts from source_line_of_pc included. The interpreter's
    // loops never take it: they run on the loading thread, never during a load.
    static inline std::shared_mutex tablesMutex;

    /* ---- Reading ---- */

    // Reads one OOVM program text (.ovs) into the model. A file that cannot be opened is skipped
    // without a message.
    static void SOURCEFILEREADER(const std::string& fileName);

    // Declaration lines (the keyword and its "|" already cut off).
    static void ReadConstructorDeclaration(OOVMSourceClass& cls, std::string line);
    static void ReadDestructorDeclaration(OOVMSourceClass& cls, std::string line);
    static void ReadMemberFunctionDeclaration(OOVMSourceClass& cls, std::string line);
    static void ReadMemberVariableDeclaration(OOVMSourceClass& cls, std::string line);
    static void ReadGlobalVariableDeclaration(std::string line);

    // An FCTBEGIN line rest: storage, binding and the whole signature. Returns the new function,
    // owned by the caller, after entering it in the matching function map of its class; null after
    // one message.
    static std::unique_ptr<OOVMSourceFunction> ReadFunctionDefinition(std::string line);

    // One instruction line split at its first "|". Returns the new instruction, or null after the
    // messages "Unknown command: " + mnemonic and "In function: " + the current function's
    // signature when program text may not use the mnemonic.
    static std::unique_ptr<OOVMSourceInstruction> ParseInstruction(std::string_view mnemonic,
                                                                   std::string operands);

    /* ---- Printing ---- */

    // The short form (mnemonic and operand text) and the listing form (with the resolved operands).
    static std::string InstructionToText(const OOVMSourceInstruction& instr);
    static std::string InstructionToListing(const OOVMSourceInstruction& instr);

    /* ---- Types ---- */

    // Enters a new type record: type map, counter + 1, type index map, type name map. Returns it.
    static OOVMSourceType* RegisterType(std::unique_ptr<OOVMSourceType> type);
    // The array type of an "OOARRAY|d1|...|element" text, made and registered when missing; null
    // after "Wrong type definition: <" + name + ">".
    static OOVMSourceType* MakeArrayType(const std::string& name);
    // The size of an object of the class in words, computed once and kept in the class record.
    static std::int32_t ClassSize(OOVMSourceClass& cls);
    // The type named like the class, made and registered when missing.
    static OOVMSourceType* GetOrCreateClassType(OOVMSourceClass& cls);
    // The reference type of an "OOREF|...|target" text, made and registered when missing; null
    // after "Wrong type definition: <" + text + ">".
    static OOVMSourceType* GetOrCreateReferenceType(const std::string& text);

    // Constants of OOCONSTI and OOCONSTFCTINDEX.
    static std::int32_t EnumeratorValue(const std::string& name);
    static std::int32_t FunctionIndexOfName(const std::string& name);

    /* ---- Linking ---- */

    // Runs the link passes on the program read since the last Reset. Messages go to the error
    // container; typeerrors.txt and types.txt are written in the working folder, and classes.txt,
    // functions.txt and typecasts.txt too while LinkDump is set.
    static void Link();

    // Member and static layout: lays out every class whose known superclasses are laid out;
    // 1 when one was, 0 when none was ready.
    static std::int32_t LayoutReadyClasses(std::set<const OOVMSourceClass*>& laidOut);
    // The classes named by the SCLASS and VSCLASS lines, in name order; unknown names are reported
    // ("Wrong superclass definition: <" + name + ">") and left out.
    static ClassesByName CollectDirectSuperclasses(const OOVMSourceClass& cls);
    static void InheritMembers(const OOVMSourceClass& derived, std::set<std::string>& members,
                               const OOVMSourceClass& super);
    // Reports once each class left unlaid because it is its own superclass through a cycle.
    static void ReportSuperclassCycles(const std::set<const OOVMSourceClass*>& laidOut);
    static void NumberStatics();

    // Class paths: the class a view path ends in; the path from a class to the class a member
    // reference names, with the member appended ("" when there is none).
    static OOVMSourceClass* ClassOfViewPath(const std::string& path);
    static std::string QualifyMemberReference(const std::string& className, const std::string& reference);
    // Adds every view of the class to the set.
    static void ClassViews(const OOVMSourceClass& cls, std::set<std::string>& views);

    // The type registry, rebuilt on every link.
    static void RegisterBasicTypes();
    static void RegisterEnumTypes();
    static void RegisterClassTypes();
    static void RegisterMemberTypes(OOVMSourceClass& cls);
    static void RegisterStaticTypes();
    static void RegisterFunctionTypes();
    static std::int32_t IsClassType(const OOVMSourceType* type);
    static std::int32_t ArrayOfObjects(const OOVMSourceType* type);
    static std::int32_t TypeHoldsArray(const OOVMSourceType* type);
    static void RemoveLocalDeclarations();

    // Views, object layout and class indices; numbering; the class hierarchy graph.
    static void ComputeViews();
    static void NumberFunctions();
    static void BuildClassGraph();
    static void CollectClassesRelatedTo(const OOVMSourceClass& cls, ClassSet& related);
    static void CollectSuperclasses(OOVMSourceClass& cls, ClassSet& supers);
    // Adds the base-class closure of the class to the names: its own name and every name reached
    // through SCLASS and VSCLASS lines, transitively (a name the class map lacks ends its path).
    static void CollectBaseClasses(const OOVMSourceClass& cls, std::set<std::string>& names);
    // 1 when a is b or derives from b.
    static std::int32_t ClassSetContains(const OOVMSourceClass& a, const OOVMSourceClass& b);

    // Jump targets, virtual-function tables, calls and return frames.
    static void ResolveJumpTargets();
    static void ComputeVirtualFunctionTables();
    static void ResolveCalls();
    static void SetReturnFrameSizes();

    // Variable references: member operands become (member number, class index), static operands
    // (offset in the static area, size), local operands (frame offset, variable number).
    static void ReplaceVarNamesWithIndices();
    // Kind 1: the member number of the reference as seen from the class, path receiving the member
    // path; any other kind: the static's offset. -1 after a message when it cannot be resolved.
    static std::int32_t ResolveVariableReference(const std::string& className, const std::string& reference,
                                                 std::int32_t kind, std::string& path);
    // The type of the member that the reference names, or null.
    static OOVMSourceType* GetMemberType(const std::string& className, const std::string& reference, std::int32_t kind);
    // The offset and size of a static or global variable in the static area; false when unknown.
    static bool StaticPlace(const std::string& name, std::int64_t& offset, std::int32_t& size);

    // Type operands and the run-time type tables. A type that the machine cannot hold gets no
    // header image and no descriptors: a class refused by its sizing (it holds itself by value)
    // and any array of it; with a machine layout loaded also a type larger than the memory from
    // the first static on, which is reported (RefuseTypesBeyondMemory) with a static area that
    // does not fit there.
    static void ResolveTypeReferences();
    static void RefuseTypesBeyondMemory();
    static bool TypeGetsImages(const OOVMSourceType& type);
    static void BuildLocalHeaderImages();
    // The header words of an object of the class / of the objects an array holds, placed at word o.
    static void BuildClassHeaderImage(const OOVMSourceClass& cls, std::int32_t o, std::vector<std::int32_t>& image);
    static void BuildArrayHeaderImage(const OOVMSourceType& array, std::int32_t o, std::vector<std::int32_t>& image);
    // The descriptor numbers (into ArrayDescriptors) of the arrays a value of the type holds, and the
    // mark 1 at the first word of every later element, counted from the array's own offset.
    static void BuildArrayDescriptors(const OOVMSourceType& type, std::int32_t o, std::vector<std::int32_t>& image);
    // The number of a descriptor in ArrayDescriptors (from 2: 0 means none and 1 is the mark).
    static std::int32_t DescriptorNumber(const std::vector<std::int32_t>& descriptor);
    // The type index of a type operand; reference and array texts are made on demand, any other
    // unknown text is reported ("Wrong type definition: <" + text + ">") and gives 0.
    static std::int32_t TypeIndexOfOperand(const std::string& text);

    // Type-cast tables (TypecastNumbers, TypecastOffsets, ShortClassIndices) and their helpers.
    static void ComputeTypecastTables();
    static void CollectCastableClasses(const OOVMSourceClass& cls, ClassSet& related);
    static void CollectRootChains(const OOVMSourceClass& cls, std::set<std::string>& chains);
    static void CutPathsAtClass(std::set<std::string>& paths, const OOVMSourceClass* x);
    static std::string SelectPathContaining(const std::string& path, std::set<std::string>& paths);
    static void CollectVirtualBaseChains(const OOVMSourceClass& cls, const std::string& view, std::set<std::string>& paths);
    static OOVMSourceClass* GetVirtualBaseHolding(OOVMSourceClass& a, OOVMSourceClass& b);
    // FindViewOfBase, remembered while the cast tables are computed.
    static std::string FirstViewMentioning(const OOVMSourceClass& x, const OOVMSourceClass& y);

    // Dumps for the model's developers.
    static void DumpClasses(const std::string& path);
    static void DumpFunctions(const std::string& path);
    static void DumpTypes(const std::string& path);
    static void DumpClassIndices(const std::string& path);

    /* ---- Lookups (none reports to the error container; unknown keys give the empty result) ---- */

    static const ClassMap& Classes() { return classMap; }
    static OOVMSourceClass* FindClass(const std::string& name);
    static OOVMSourceClass* GetClassByIndex(std::int32_t index, bool check);
    static std::int32_t GetClassIndex(const std::string& view);
    static std::string GetClassNameByIndex(std::int32_t index);
    static std::int32_t GetMemberPosition(const OOVMSourceClass& cls, const std::string& member);
    static const FunctionMap& Functions() { return functionMap; }
    static OOVMSourceFunction* FindFunction(const std::string& signature);
    static std::int32_t GetFunctionIndex(const std::string& signature);
    static OOVMSourceFunction* GetFunctionByIndex(std::int32_t index);
    static OOVMSourceFunction* FunctionAtPc(std::int32_t pc);
    static std::int32_t GetFunctionStartPc(const std::string& signature);
    static std::int32_t GetFunctionEndPc(const std::string& signature);
    static OOVMSourceType* FindStatic(const std::string& name);
    static std::string GetStaticName(std::int32_t number);
    static std::int32_t GetStaticAddress(const std::string& name);
    static OOVMSourceType* GetStaticAtAddress(std::int32_t address);
    // 1 integer-like word (OOINT, OOCHAR, enumeration, reference), 2 float word, 0 otherwise.
    static std::int32_t GetScalarKindAtOffset(std::int32_t typeIndex, std::int32_t offset);

    static std::int32_t GetTypeIndex(const std::string& name);
    static std::string GetTypeNameByIndex(std::int32_t index);
    static OOVMSourceType* GetTypeByIndex(std::int32_t index);
    static OOVMSourceType* FindType(const std::string& name);
    static std::string GetPragmaText(std::int32_t number);
    static std::int32_t GetPragmaKindCode(const std::string& marker);
    static OOVMSourceInstruction* SourceInstructionAtPc(std::int32_t pc);
    static void SourceInstructionsAtPcs(const std::vector<std::int32_t>& pcs,
                                        std::vector<OOVMSourceInstruction*>& out);
    static std::int32_t PcOfSourceInstruction(const OOVMSourceInstruction* instr);
    static std::int32_t GetGuardedCommandEntry(std::int32_t index);
    static std::string GetMemberNameByOffset(std::int32_t classIndex, std::int32_t number);
    static std::string GetMemberNameByPosition(const OOVMSourceClass& cls, std::int32_t number);

    // Questions answering 0 or 1.
    static std::int32_t IsMemberFunction(const OOVMSourceFunction& fn);
    static std::int32_t IsConstructorSignature(const std::string& signature);
    static std::int32_t IsDirectBase(const OOVMSourceClass& cls, const std::string& name);
    static std::int32_t ViewPassesThrough(const OOVMSourceClass& cls, const std::string& view);
    static std::int32_t ViewHasComponent(const std::string& view, const std::string& name);
    static std::int32_t ViewContainsAll(const std::string& a, const std::string& b);
    static std::int32_t IsReachedVirtually(const OOVMSourceClass& a, const OOVMSourceClass& b);

    // View-name operations of the member layout.
    static std::string FindViewOfBase(const OOVMSourceClass& a, const OOVMSourceClass& b);
    static std::int32_t ViewIndex(const OOVMSourceClass& cls, const std::string& view);
    static void NonVirtualViews(const OOVMSourceClass& cls, std::set<std::string>& out);

    // Text operations on signatures and names.
    static std::string ClassOfSignature(const std::string& signature);
    static std::string StripClassFromSignature(const std::string& signature);
    static std::int32_t CountNameParts(std::string name);

    /* ---- Set-up ---- */

    // Flattens the linked program into FlatProgram and its tables, places the statics in machine
    // memory and writes dumprog.txt. Errors go to the error container (and anaerrors.txt when the
    // load cannot go on). Defined by the interpreter's set-up module (engine/interp), because it
    // writes the machine's arrays.
    static void SetupOOVM();
    // Writes the header words and array descriptors of the static variables into machine memory
    // (engine/interp as well).
    static void InitStatics();
    // Walks every body with the operand-stack effect of each instruction; a depth below 0 adds a
    // message to the error container. Needs the flat program's tables.
    static void CheckConsistency();
    // 1 for a constructor, 2 for a destructor, 0 otherwise. The member part of the name ends at
    // the first "#" or "||", so that undecorated signatures are classified too.
    static std::int32_t FunctionKind(const std::string& signature);

    // Set-up's conversion of one source instruction; numbers a pragma without "|".
    static void ToRuntimeInstruction(const OOVMSourceInstruction& src, OOVMInstruction& out);
    static void ForgetClasses();

    /* ---- The store (read and written directly by the engine's passes) ---- */

    static inline ClassMap classMap;
    static inline EnumMap enumMap;
    static inline FunctionMap functionMap;

    // Reader state kept between program texts of one load.
    static inline OOVMSourceClass* currentClass = nullptr;
    static inline OOVMSourceFunction* currentFunction = nullptr;
    static inline OOVMSourceEnum* currentEnum = nullptr;
    static inline std::string currentClassName;
    static inline std::string currentEnumName;
    static inline std::string CurrentDefinitionLine;
    static inline std::int32_t positionCounter = 0;
    // The function whose body is open, owned until FCTEND registers or drops it.
    static inline std::unique_ptr<OOVMSourceFunction> openFunction;

    // Top-level VAR lines by storage, in reading order; the set and map of the link step.
    static inline std::vector<std::string> SynGlobalVarDecls;
    static inline std::vector<std::string> GlobalVarDecls;
    static inline std::set<std::string> globalDeclarations;
    static inline std::map<std::string, OOVMSourceType*> globalVariableTypes;

    // Source-line texts of instructions (newest OOSOURCELINE first, joined by line feeds).
    static inline std::unordered_map<const OOVMSourceInstruction*, std::string> sourceTexts;

    // Type registry: name -> record (owner), name -> index, index -> name (entry 0 unused).
    static inline TypeMap typeMap;
    static inline std::map<std::string, std::int32_t> typeIndexMap;
    static inline std::vector<std::string> typeNameMap{std::string()};
    static inline std::int32_t typeCounter = 0;

    // Function numbering: signature -> index from 1; index -> function (entry 0 null).
    static inline std::map<std::string, std::int32_t> functionIndexMap;
    static inline std::vector<OOVMSourceFunction*> functionsByIndex{nullptr};

    // Statics: name -> number from 1; number -> name; type records in number order (number 1 first).
    static inline std::map<std::string, std::int32_t> staticNumberMap;
    static inline std::map<std::int32_t, std::string> staticNameMap;
    static inline std::vector<OOVMSourceType*> staticVariables;

    // Views and class indices: view text -> class index from 1; class index -> view text.
    static inline std::map<std::string, std::int32_t> classIndexMap;
    static inline std::map<std::int32_t, std::string> classNameMap;
    static inline std::int32_t ClassCount = 0;
    static inline std::int32_t NextClassIndex = 1;
    static inline std::int32_t TypeCount = 0;
    // Per class index: the view's position in its class (its header word), and the word offsets of
    // the view's class's members in the complete object.
    static inline std::vector<std::int32_t> ViewPositions;
    static inline std::vector<std::vector<std::int32_t>> ViewMemberOffsets;
    // The class hierarchy graph over class indices: an edge from each class to its superclasses.
    static inline OOVMCallGraph classGraph;
    // Type-cast tables: cast number by (short class index, target class index), subobject offset
    // by (class index, cast number).
    static inline std::vector<std::vector<std::int32_t>> TypecastNumbers;
    static inline std::vector<std::vector<std::int32_t>> TypecastOffsets;
    static inline std::vector<std::int32_t> ShortClassIndices;
    // Per class index: the function index of each virtual slot of that view (0 no pair, -1 no body).
    static inline std::vector<std::vector<std::int32_t>> VirtualFunctionTables;
    // Run-time type tables, by type index (TypeCount + 1 entries) and by class index (NextClassIndex
    // entries): class index of a class type (0 an array of objects, -1 otherwise), type of a class,
    // size, initial image (empty: none) and array-descriptor image (empty: none).
    static inline std::vector<std::int32_t> TypeClassIndex;
    static inline std::vector<std::int32_t> ClassTypeIndex;
    static inline std::vector<std::int32_t> TypeSize;
    static inline std::vector<std::vector<std::int32_t>> TypeInitialImage;
    static inline std::vector<std::vector<std::int32_t>> TypeArrayDescriptors;
    // Array descriptors by number: levels, then per level element type index and length. Words of
    // the descriptor images hold these numbers instead of pointers; entries 0 and 1 stay empty.
    static inline std::vector<std::vector<std::int32_t>> ArrayDescriptors;
    static inline std::map<std::vector<std::int32_t>, std::int32_t> descriptorNumbers;
    // Per function index: the initial image of its locals, empty when none holds objects.
    static inline std::vector<std::vector<std::int32_t>> LocalHeaderImages;
    // Developer switch: Link writes classes.txt, functions.txt and typecasts.txt while it is set.
    static inline bool LinkDump = false;

    // Set-up: per-function pcs (by function index), per-pc tables, statics in memory, pragmas.
    static inline std::map<std::int32_t, std::int32_t> FunctionStartPc;
    static inline std::map<std::int32_t, std::int32_t> FunctionEndPc;
    static inline std::map<std::int32_t, std::int32_t> FunctionAtStartPc;
    static inline std::vector<OOVMSourceFunction*> FunctionOfPc;
    static inline std::vector<OOVMSourceInstruction*> SourceInstructionsByPc;
    static inline std::unordered_map<const OOVMSourceInstruction*, std::int32_t> PcsOfSourceInstructions;
    static inline std::map<std::string, std::int32_t> StaticAddressByName;
    static inline std::map<std::int32_t, OOVMSourceType*> StaticAtAddress;
    static inline std::int32_t PragmaCounter = 0;
    static inline std::map<std::int32_t, std::string> PragmaTexts;

    // The flat program that the interpreter runs: ProgramLength + 1 records, pc 0 the jump to the
    // set-up function, pcs 1 .. ProgramLength - 1 the bodies in signature order, the last record
    // all zero. Per pc: the source-line text (owned by sourceTexts, null where none) and the
    // error flag that the interpreter sets once it has recorded an error state there.
    static inline std::vector<OOVMInstruction> FlatProgram;
    static inline std::int32_t ProgramLength = 0;
    static inline std::vector<const std::string*> SourceLineOfPc;
    static inline std::vector<std::int32_t> ErrorFlagOfPc;
    // Per function index (entries 0 and N + 1 stay 0): start pc, kind (1 constructor, 2
    // destructor), argument words (object reference included), local words, return words and the
    // class index of a member function (-1 for any other function).
    static inline std::vector<std::int32_t> StartPcTable;
    static inline std::vector<std::int32_t> FunctionKindTable;
    static inline std::vector<std::int32_t> ParamWordsTable;
    static inline std::vector<std::int32_t> LocalWordsTable;
    static inline std::vector<std::int32_t> ReturnWordsTable;
    static inline std::vector<std::int32_t> ClassIndexTable;
    // Words taken by all static variables.
    static inline std::int32_t GlobalsSize = 0;

    // The guarded-command translation's integer table.
    static inline std::vector<std::int32_t> GuardedCommandTable;

private:
    friend struct OOVMProgramReader;
    static void RegisterOpenFunction();
    static void DropOpenFunction();
    static void FreeFunction(std::unique_ptr<OOVMSourceFunction> fn, OOVMSourceFunction* keeper);
    // The registered type of a type text, made for a reference or array text; null after
    // "Wrong type definition: <" + declaration + ">".
    static std::string UpcastView(const std::string& nj, OOVMSourceClass& sj, OOVMSourceClass& cj, OOVMSourceClass& sp,
                                  OOVMSourceClass& cp);
    static OOVMSourceType* TypeOfText(const std::string& typeText, const std::string& declaration);
};

/* ---- Text helpers ---- */

// The value in decimal, with a minus sign for a negative value and no padding.
std::string int_to_text(std::int64_t value);
// The text before the first "|" (the whole text when there is none) / the text behind it.
std::string first_field(const std::string& text);
std::string text_after_first_field(const std::string& text);
// 1 when the text contains ":VIRTUAL:".
std::int32_t is_virtual_view(const std::string& text);
