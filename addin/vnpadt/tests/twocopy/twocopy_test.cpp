// Two copies of the library in one process, as in the add-in next to the test-execution product:
// objects made by one copy are cast, called and deleted by the other, and each copy keeps its own
// process-wide state.
#include <cstdint>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

namespace VNPADT {
class VNPRhapModelElement;
class VNPRhapPackage;
class VNPTestModel;
} // namespace VNPADT

using Element = VNPADT::VNPRhapModelElement;

extern "C" {
Element* vnpadt_copy_a_makePackage();
Element* vnpadt_copy_a_makeTestComponentClass(Element* package);
std::int32_t vnpadt_copy_a_kindAsClass(Element* element);
VNPADT::VNPRhapPackage* vnpadt_copy_a_packageOfClass(Element* element);
void vnpadt_copy_a_destroy(Element* element);
std::uint32_t vnpadt_copy_a_nextTypeNumber();
VNPADT::VNPTestModel* vnpadt_copy_a_makeModel();

Element* vnpadt_copy_b_makePackage();
Element* vnpadt_copy_b_makeTestComponentClass(Element* package);
std::int32_t vnpadt_copy_b_kindAsClass(Element* element);
VNPADT::VNPRhapPackage* vnpadt_copy_b_packageOfClass(Element* element);
void vnpadt_copy_b_destroy(Element* element);
std::uint32_t vnpadt_copy_b_nextTypeNumber();
bool vnpadt_copy_b_modelHasXml(VNPADT::VNPTestModel* model);
Element* vnpadt_copy_b_elementByGUID(VNPADT::VNPTestModel* model, const char* guid);
bool vnpadt_copy_b_deleteModel(VNPADT::VNPTestModel* model);
}

namespace {

// The shared object whose code the object's virtual table belongs to.
std::string libraryOfVirtualTable(const void* object) {
    Dl_info info{};
    if (dladdr(*static_cast<void* const*>(object), &info) == 0 || info.dli_fname == nullptr)
        return "";
    std::string path = info.dli_fname;
    return path.substr(path.find_last_of('/') + 1);
}

TEST(TwoCopies, ObjectOfOneCopyIsCastCalledAndDeletedByTheOther) {
    Element* package = vnpadt_copy_a_makePackage();
    Element* cls = vnpadt_copy_a_makeTestComponentClass(package);
    EXPECT_EQ(libraryOfVirtualTable(cls), "libvnpadt_copy_a.so");

    // Copy B casts copy A's object with its own dynamic_cast and calls through it: the call runs
    // copy A's code, which answers the test component class's kind.
    EXPECT_EQ(vnpadt_copy_b_kindAsClass(cls), 89);
    EXPECT_EQ(vnpadt_copy_b_packageOfClass(cls), reinterpret_cast<VNPADT::VNPRhapPackage*>(package));
    // A package is no class, in either copy.
    EXPECT_EQ(vnpadt_copy_a_kindAsClass(package), -1);
    EXPECT_EQ(vnpadt_copy_b_kindAsClass(package), -1);

    // Copy B deletes the object through its virtual destructor, which is copy A's.
    vnpadt_copy_b_destroy(cls);
    vnpadt_copy_b_destroy(package);

    // And the other way round.
    Element* packageB = vnpadt_copy_b_makePackage();
    EXPECT_EQ(libraryOfVirtualTable(packageB), "libvnpadt_copy_b.so");
    Element* clsA = vnpadt_copy_a_makeTestComponentClass(packageB);
    EXPECT_EQ(vnpadt_copy_b_kindAsClass(clsA), 89);
    vnpadt_copy_b_destroy(clsA);
    vnpadt_copy_a_destroy(packageB);
}

TEST(TwoCopies, EachCopyCountsItsOwnTypes) {
    std::uint32_t a1 = vnpadt_copy_a_nextTypeNumber();
    std::uint32_t a2 = vnpadt_copy_a_nextTypeNumber();
    std::uint32_t b1 = vnpadt_copy_b_nextTypeNumber();
    std::uint32_t a3 = vnpadt_copy_a_nextTypeNumber();
    std::uint32_t b2 = vnpadt_copy_b_nextTypeNumber();
    EXPECT_EQ(a2, a1 + 1);
    EXPECT_EQ(a3, a2 + 1);
    EXPECT_EQ(b2, b1 + 1);
}

// The add-in frees a model that the test-execution product built: every object is released and
// deleted by the copy whose virtual operations it carries (nothing may leak under LeakSanitizer).
TEST(TwoCopies, AModelOfOneCopyIsWrittenAndFreedByTheOther) {
    VNPADT::VNPTestModel* model = vnpadt_copy_a_makeModel();
    EXPECT_EQ(libraryOfVirtualTable(model), "libvnpadt_copy_a.so");
    EXPECT_TRUE(vnpadt_copy_b_modelHasXml(model));
    Element* inner = vnpadt_copy_b_elementByGUID(model, "GUID-inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(libraryOfVirtualTable(inner), "libvnpadt_copy_a.so");
    EXPECT_TRUE(vnpadt_copy_b_deleteModel(model));
}

} // namespace
