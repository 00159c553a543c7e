// The link driver and the program dumps.
#include <cstdio>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"

namespace {

// Writes texts byte for byte, so that names holding '%' or zero bytes print as they are.
class DumpFile {
public:
    // The mode "w" empties a file that already exists. A failed open leaves f_ null, and the write
    // operators do not test for it, so the object has to be checked as a bool before the first <<;
    // each Dump method below returns at once in that case.
    explicit DumpFile(const std::string& path) : f_(std::fopen(path.c_str(), "w")) {}
    ~DumpFile() {
        if (f_ != nullptr) std::fclose(f_);
    }
    // The destructor closes f_, so a copied object would close the same handle a second time.
    DumpFile(const DumpFile&) = delete;
    DumpFile& operator=(const DumpFile&) = delete;
    explicit operator bool() const { return f_ != nullptr; }
    DumpFile& operator<<(const std::string& text) {
        std::fwrite(text.data(), 1, text.size(), f_);
        return *this;
    }
    DumpFile& operator<<(std::int64_t value) { return *this << int_to_text(value); }

private:
    std::FILE* f_;
};

}  // namespace

void OOVMSourceInfo::Link() {
    std::set<const OOVMSourceClass*> laid_out;
    while (LayoutReadyClasses(laid_out) != 0) {
    }
    ReportSuperclassCycles(laid_out);
    globalDeclarations.clear();
    globalDeclarations.insert(SynGlobalVarDecls.begin(), SynGlobalVarDecls.end());
    globalDeclarations.insert(GlobalVarDecls.begin(), GlobalVarDecls.end());
    typeMap.clear();
    typeIndexMap.clear();
    // Index 0 belongs to the empty name, in step with GetTypeIndex, which answers 0 for a name it
    // does not know.
    typeNameMap.assign(1, std::string());
    typeCounter = 0;
    RegisterBasicTypes();
    RegisterEnumTypes();
    RegisterClassTypes();
    for (const auto& [name, cls] : classMap) RegisterMemberTypes(*cls);
    RegisterStaticTypes();
    RegisterFunctionTypes();
    // Writes the errors gathered up to the end of type registration; what ResolveJumpTargets and
    // the later passes add comes after this dump.
    errorcontainer_dump(typeerrors_path());
    DumpTypes(types_path());
    // Has to run before ResolveJumpTargets: the reader numbered the labels without counting
    // OOLOCAL records, while that pass counts each instruction still in the body, so a leftover
    // local would shift the jumps behind it.
    RemoveLocalDeclarations();
    ResolveJumpTargets();
    ComputeViews();
    BuildClassGraph();
    NumberFunctions();
    NumberStatics();
    ComputeTypecastTables();
    if (LinkDump) DumpClassIndices(typecasts_path());
    // Reads functionIndexMap, the views and the class indices, so it follows the passes above;
    // ResolveCalls then searches the vtables built here for its virtual slots.
    ComputeVirtualFunctionTables();
    ResolveCalls();
    ReplaceVarNamesWithIndices();
    ResolveTypeReferences();
    BuildLocalHeaderImages();
    SetReturnFrameSizes();
    if (LinkDump) {
        DumpFunctions(functions_path());
        DumpClasses(classes_path());
    }
}

void OOVMSourceInfo::DumpClasses(const std::string& path) {
    DumpFile out(path);
    if (!out) return;
    for (const auto& [name, cls] : classMap) {
        out << "\nCLASS< " << cls->name << " >\n" << "\nsize: " << cls->size << "\n";
        out << "\nSTATICS\n";
        for (const std::string& s : cls->staticVars) out << s << "\n";
        out << "\nMEMBERS\n";
        for (const std::string& m : cls->memberVars) out << m << "\n";
        out << "\nLINEARISED VARS:\n";
        std::int64_t k = 0;
        // Counted from 0, so the printed number is the index into linearisedVars that
        // GetMemberNameByPosition takes.
        for (const std::string& v : cls->linearisedVars) out << k++ << "  : " << v << "\n";
        out << "\nVIEWS:\n";
        for (const auto& [view, pairs] : cls->viewIndexPairs) {
            out << "VIEW: " << view << "\n";
            for (const auto& [i, j] : pairs) out << i << " : " << j << "\n";
        }
    }
}

void OOVMSourceInfo::DumpFunctions(const std::string& path) {
    DumpFile out(path);
    if (!out) return;
    for (const auto& [sig, fn] : functionMap) {
        out << "\nFUNCTION: " << sig << "\n" << "ARGS:\n";
        std::int64_t k = 1;
        for (const OOVMSourceType* t : fn->paramTypes) out << k++ << ": " << t->name << "\n";
        out << "LOCALS:\n";
        k = 1;
        for (const OOVMSourceType* t : fn->localTypes) out << k++ << ": " << t->name << "\n";
        out << "CODE:\n";
        k = 1;
        // Numbered from 1 like the positions in ResolveJumpTargets: a jump on line k with operand
        // i leads to line k + i - 1.
        for (const auto& instr : fn->body) out << k++ << "   :  " << InstructionToListing(*instr) << "\n";
    }
}

void OOVMSourceInfo::DumpTypes(const std::string& path) {
    DumpFile out(path);
    if (!out) return;
    for (const auto& [name, type] : typeMap) {
        out << "\n" << name << "    -- size:" << type->size << " typeindex:" << GetTypeIndex(name) << "\n";
        if (type->classRef != nullptr) out << "  SC: " << type->classRef->name << "\n";
        if (type->isArray != 0) out << "  ARRAY: " << type->elementCount << "\n";
        if (type->baseType != nullptr) out << "  BT: " << type->baseType->name << "\n";
        if (type->isEnum != 0 && type->enumRecord != nullptr) {
            out << "  ENUM: " << static_cast<std::int64_t>(type->enumRecord->values.size()) << "\n";
        }
    }
}

void OOVMSourceInfo::DumpClassIndices(const std::string& path) {
    DumpFile out(path);
    if (!out) return;
    for (const auto& [view, c] : classIndexMap) {
        out << "\nCLASS: " << view << " classindex:" << c << " ";
        // Looks up the class at the end of the view on its own: for "A::VIRTUAL:B" the text after
        // the last ':' is "B", and x is the index of "B".
        const std::int32_t x = GetClassIndex(view.substr(view.rfind(':') == std::string::npos ? 0 : view.rfind(':') + 1));
        out << "shortclassindex:" << x << " \n";
        // A class index without a cast row has no related classes.
        if (x < 0 || static_cast<std::size_t>(x) >= TypecastNumbers.size()) continue;
        const auto& row = TypecastNumbers[static_cast<std::size_t>(x)];
        // Starts at 1 because 0 is what GetClassIndex answers for an unknown view.
        for (std::int32_t t = 1; t < NextClassIndex && static_cast<std::size_t>(t) < row.size(); ++t) {
            const std::int32_t k = row[static_cast<std::size_t>(t)];
            if (k < 1 || k > 17) continue;
            std::int32_t offset = 0;
            if (static_cast<std::size_t>(c) < TypecastOffsets.size() &&
                static_cast<std::size_t>(k) < TypecastOffsets[static_cast<std::size_t>(c)].size()) {
                // The cast number k came from row x, the class alone, but the offset comes from
                // row c, the view itself. Two views ending in the same class thus list the same
                // cast numbers and may differ in offsets. Without such an entry the printed offset
                // stays 0.
                offset = TypecastOffsets[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)];
            }
            const auto name = classNameMap.find(t);
            out << "TC " << (name == classNameMap.end() ? std::string() : name->second) << "  ---> no:" << k
                << "  ---> offset:" << offset << "\n";
        }
    }
}
