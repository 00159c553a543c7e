// Operations: body lines and the record of body changes, code and mangled names, return types,
// signature copies, overrides (with covariant returns between real classes), XML, the check and
// the release.
#include "VNPADT.h"
#include "VNPLogSink.h"
#include "VNPTestModelBuilder.h"
#include "VNPXmlText.h"

#include <gtest/gtest.h>

#include <iterator>
#include <list>
#include <regex>
#include <string>
#include <vector>

namespace VNPADT::testing {
namespace {

// Each test gets its own fixture object, so model changes don't leak from one test to the next.
// The helpers build small models in one project: classes go into package P, operations go into C
// unless a test names another class, and code types hang on the project. A test then changes or
// compares these elements and reads the result back through getters, the project's change list,
// the XML text or a LogSink. The members depend on each other and are initialized from top to
// bottom.
class OperationTest : public ::testing::Test {
protected:
    TestModelBuilder builder;
    VNPRhapProject* project = builder.project();
    VNPRhapPackage* package = builder.addPackage(project, "P");
    // Must stay below package: the initializer calls cls(), which reads package, and members are
    // initialized in the order they are declared. Moved further up, it would create the class in
    // an uninitialized pointer.
    VNPInterface* owner = cls("C");

    VNPInterface* cls(const std::string& name) {
        VNPInterface* made = CreateVNPInterface(package);
        made->setName(name);
        return made;
    }
    // A null class means C, so leaving out the second argument and passing nullptr have the same
    // effect.
    VNPOperation* op(const std::string& name, VNPClass* in = nullptr) {
        VNPOperation* made = CreateVNPOperation(in != nullptr ? in : owner);
        made->setName(name);
        return made;
    }
    // The return type may be null, as the override test uses it. Arguments are created in the
    // order of the vector. Two calls with equal input give two separate routine types, so a match
    // between them shows that their content is compared and not their address.
    VNPRoutineType* routine(VNPType* returnType, std::vector<VNPType*> arguments = {}) {
        VNPRoutineType* type = CreateVNPRoutineType_unnamed(project);
        type->setItsReturnType(returnType);
        for (VNPType* argumentType : arguments)
            CreateVNPRoutineArgument(type)->setItsVNPType(argumentType);
        return type;
    }
    // The class type that a class declares, as its code value type.
    VNPClassType* classType(VNPClass* declaring) {
        // Links both ways: the type points to its class, and the class lists the type among its
        // code value types. The tests of mangled names and covariant returns start from opposite
        // ends of this link. The name is copied from the class here, so the class must be named
        // first.
        VNPClassType* type = CreateVNPClassType_named(project);
        type->setName(declaring->getName());
        type->setItsVNPRhapClassifier(declaring);
        declaring->addItsCodeValueType(type);
        return type;
    }
    // Makes a new type on each call, even for the same target. The same element type stands for
    // pointers and references, and isReference tells them apart.
    VNPPointerType* pointer(VNPType* target, bool isReference = false) {
        VNPPointerType* type = CreateVNPPointerType_unnamed(project);
        type->setItsVNPType(target);
        type->setIsReference(isReference);
        return type;
    }
    void generalize(VNPClass* sub, VNPClass* base) { CreateVNPRhapGeneralization(sub)->setItsVNPBaseClass(base); }
    // Takes over the node and frees it, so a caller must not use it afterwards and needs a new
    // getXml() call for a second text. The white space between tags is removed first, which lets
    // the tests search for nested elements as one unbroken string, whatever the indentation.
    static std::string text(xmlNodePtr node) {
        std::string result = std::regex_replace(xmlNodeToText(node), std::regex(">\\s+<"), "><");
        xmlFreeNode(node);
        return result;
    }
    static std::list<std::string> lines(std::initializer_list<const char*> texts) {
        return std::list<std::string>(texts.begin(), texts.end());
    }
};

// ---- Body ----

TEST_F(OperationTest, BodyLinesRefuseLineFeedsAndKeepTheirPositions) {
    VNPOperation* f = op("f");
    EXPECT_TRUE(f->addSourcelineToBody("int x = 0;"));
    // The text is refused as a whole and not split in two: the body below holds just the lines
    // added before and after it. An empty string, in contrast, is a valid line and takes up a
    // position.
    EXPECT_FALSE(f->addSourcelineToBody("a;\nb;"));
    EXPECT_TRUE(f->addSourcelineToBody(""));
    EXPECT_EQ(f->getBody(), lines({"int x = 0;", ""}));

    // A reference and not a copy, so begin(), end() and size() below follow each change that is
    // made through the operation. The iterators handed to the insert and remove calls must come
    // from this same list.
    auto& body = f->getBody();
    auto appended = f->insertSourcelineIntoBody(body.end(), "return x;");
    EXPECT_EQ(*appended, "return x;");
    // The insert goes in front of the given position and returns the new line's position.
    // Inserting at begin() therefore gives a result equal to the new begin().
    auto first = f->insertSourcelineIntoBody(body.begin(), "// start");
    EXPECT_EQ(first, body.begin());
    // A refused line gives back the position it was asked for.
    auto middle = std::next(body.begin(), 2);
    EXPECT_EQ(f->insertSourcelineIntoBody(middle, "x\n"), middle);
    EXPECT_EQ(f->getBody(), lines({"// start", "int x = 0;", "", "return x;"}));

    // An empty range is a success that removes nothing, so all 4 lines are still there.
    EXPECT_TRUE(f->removeSourcelineFromBody(body.begin(), body.begin()));
    EXPECT_EQ(body.size(), 4u);
    // The range is half open. From the second line up to but not including the last, it covers
    // "int x = 0;" and the empty line, and "return x;" stays because it is the end position.
    EXPECT_TRUE(f->removeSourcelineFromBody(std::next(body.begin()), std::prev(body.end())));
    EXPECT_EQ(f->getBody(), lines({"// start", "return x;"}));
    EXPECT_TRUE(f->clearBody());
    EXPECT_TRUE(f->getBody().empty());

    // The same rules fill the line lists of messages.
    std::list<std::string> list;
    EXPECT_FALSE(AddSourcelineToStringList(list, "\n"));
    EXPECT_TRUE(list.empty());
}

TEST_F(OperationTest, BodyChangesAreRecordedOnceWhileTheProjectRecordsChanges) {
    VNPOperation* f = op("f");
    VNPChangeList& changes = project->getModifiedLocallyFlags();

    // While modification is allowed nothing is recorded.
    EXPECT_TRUE(f->addSourcelineToBody("a;"));
    EXPECT_FALSE(f->getBodyIsModified());
    EXPECT_TRUE(changes.empty());

    // From here on a change needs the element's own modifiable flag, which is why the flags are
    // set right after this call. The end of the test takes the flag away again and gets an
    // exception.
    project->clearModificationAllowed();
    owner->setIsModifiable(true);
    f->setIsModifiable(true);
    EXPECT_TRUE(f->addSourcelineToBody("b;"));
    EXPECT_TRUE(f->getBodyIsModified());
    const std::size_t recorded = changes.size();
    EXPECT_EQ(recorded, 2u);  // the operation's change flag and its body flag
    EXPECT_TRUE(f->clearBody());
    // Clearing the body is a second change, but both flags are already set, so the list stays at 2
    // entries. A new entry for each change would make it grow with every edit.
    EXPECT_EQ(changes.size(), recorded);
    // The project clears the body flag with the others.
    project->clearChangeLists();
    EXPECT_FALSE(f->getBodyIsModified());
    EXPECT_FALSE(f->getIsModifiedLocally());

    // A body that may not change throws and stays as it was.
    f->setIsModifiable(false);
    EXPECT_THROW(f->addSourcelineToBody("c;"), VNPADTNonModifiableMEIsModifiedException);
    // clearBody() had emptied the body before, so an empty list here proves that "c;" was not
    // added before the exception was thrown.
    EXPECT_TRUE(f->getBody().empty());
}

TEST_F(OperationTest, ReleaseTakesTheBodyFlagOutOfTheChangeList) {
    VNPOperation* f = op("f");
    project->clearModificationAllowed();
    f->setIsModifiable(true);
    ASSERT_TRUE(f->addSourcelineToBody("a;"));
    // Makes sure that there are two entries to take out. Without this check, the empty list after
    // the deletion would prove nothing.
    ASSERT_EQ(project->getModifiedLocallyFlags().size(), 2u);
    EXPECT_TRUE(f->deleteFromOwner());
    EXPECT_TRUE(owner->getItsVNPOperation().empty());
    EXPECT_TRUE(project->getModifiedLocallyFlags().empty());
    // Clearing writes no flag of the deleted operation (AddressSanitizer watches this).
    project->clearChangeLists();
}

// ---- Names ----

TEST_F(OperationTest, CodeNameIsEmptyUntilSetWhileTheMangledNameStartsWithTheName) {
    VNPOperation* f = op("getSpeed");
    EXPECT_EQ(f->getCodeName(nullptr), "");
    // rfind with start position 0 can match at index 0 and nowhere else, so this tests for a
    // prefix without fixing what follows the name.
    EXPECT_EQ(f->getMangledName(false, nullptr).rfind("getSpeed", 0), 0u);
    EXPECT_TRUE(f->setCodeName("get_speed"));
    EXPECT_EQ(f->getCodeName(nullptr), "get_speed");
    // The mangled name is built from the name, not from the code name.
    EXPECT_EQ(f->getMangledName(false, nullptr), "getSpeed__Fv");

    // getCodeName() reports through this optional output argument; the calls above pass null and
    // still get the name. The same object serves both calls, and f is listed once, after it has
    // become a template.
    VNPTemplateUsage usage;
    f->getCodeName(&usage);
    EXPECT_FALSE(usage.usesTemplate);
    f->setIsTemplate(true);
    f->getCodeName(&usage);
    EXPECT_TRUE(usage.usesTemplate);
    EXPECT_EQ(usage.templates, std::vector<VNPRhapClassifier*>{f});
}

TEST_F(OperationTest, MangledNames) {
    struct Case {
        const char* name;
        VNPOperation::SpecialKind kind;
        bool isConst;
        const char* mangled;
    };
    // The usual form is the name, "__", "C" if const, "F" and then the arguments, with "v" for
    // none: a const getSpeed gives "getSpeed__CFv". Constructors and destructors put "__ct" or
    // "__dt" in place of the name. Operator names come back unchanged, without a signature and
    // without the const mark, as "operator()" shows. "operator_" counts as a plain name, so its
    // own underscore and the separator make three in a row.
    const Case cases[] = {
        {"Motor", VNPOperation::sk_constructor, false, "__ct__Fv"},
        {"~Motor", VNPOperation::sk_destructor, false, "__dt__Fv"},
        {"getSpeed", VNPOperation::sk_none, true, "getSpeed__CFv"},
        {"operator==", VNPOperation::sk_none, false, "operator=="},
        {"operator()", VNPOperation::sk_none, true, "operator()"},
        // Not operator names: exactly eight characters, or a letter, digit or "_" after "operator".
        {"operator", VNPOperation::sk_none, false, "operator__Fv"},
        {"operatorX", VNPOperation::sk_none, false, "operatorX__Fv"},
        {"operator2", VNPOperation::sk_none, false, "operator2__Fv"},
        {"operator_", VNPOperation::sk_none, false, "operator___Fv"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        VNPOperation* f = op(row.name);
        f->setSpecialKind(row.kind);
        f->setIsConst(row.isConst);
        EXPECT_EQ(f->getMangledName(false, nullptr), row.mangled);
    }
    EXPECT_TRUE(VNPOperation::isOperatorName("operator+="));
    EXPECT_FALSE(VNPOperation::isOperatorName("operator"));

    // With the class type wanted, the class's type stands between "__" and "C".
    VNPClassType* motor = classType(owner);
    VNPOperation* get = op("getSpeed");
    get->setIsConst(true);
    EXPECT_EQ(get->getMangledName(true, nullptr), "getSpeed__" + motor->getMangledName(nullptr) + "CFv");
    EXPECT_EQ(get->getMangledName(false, nullptr), "getSpeed__CFv");
}

TEST_F(OperationTest, MangledNameWithoutClassLooksNothingUp) {
    LogSink sink;
    // Built on the stack without an owning class. Asking for the class type then leaves that part
    // out, so the result is the plain "f__Fv", and the log must stay empty. Its owned elements are
    // released by hand, since no owner does this for it.
    VNPOperation loose(false, true);
    loose.setName("f");
    EXPECT_EQ(loose.getMangledName(true, nullptr), "f__Fv");
    EXPECT_TRUE(sink.reports().empty());
    loose.releaseOwnedElements();
}

// ---- Return types ----

TEST_F(OperationTest, ReturnTypeKeepsTheBackListOfItsType) {
    VNPOperation* f = op("f");
    VNPRhapType* a = CreateVNPRhapType(package);
    VNPRhapType* b = CreateVNPRhapType(package);
    EXPECT_TRUE(f->setItsReturnType(a));
    // Setting the same type again succeeds but must not add a second back entry; the list below
    // holds f once.
    EXPECT_TRUE(f->setItsReturnType(a));
    EXPECT_EQ(a->getItsReturnType_back(), std::list<VNPOperation*>{f});
    EXPECT_TRUE(f->setItsReturnType(b));
    EXPECT_TRUE(a->getItsReturnType_back().empty());
    // The result tells whether a type is set now, not whether the call worked. Passing null
    // returns false, yet it clears the link and takes f out of b's list.
    EXPECT_FALSE(f->setItsReturnType(nullptr));
    EXPECT_TRUE(b->getItsReturnType_back().empty());
    EXPECT_EQ(f->getItsReturnType(), nullptr);

    // Deleting the operation takes it out of its types' lists.
    VNPIntegerType* code = CreateVNPIntegerType_predefined(project);
    f->setItsReturnType(a);
    // The code type has a back list of its own, apart from the one for the return type. Both must
    // lose f on deletion, or they would keep a pointer to a freed operation.
    f->setItsReturnCodeType(code);
    ASSERT_TRUE(f->deleteFromOwner());
    EXPECT_TRUE(a->getItsReturnType_back().empty());
    EXPECT_TRUE(code->getItsReturnCodeType_back().empty());
}

TEST_F(OperationTest, DeletersRefuseWhatTheOperationDoesNotOwn) {
    VNPOperation* f = op("f");
    VNPOperation* g = op("g");
    VNPRhapType* mine = CreateVNPRhapType(f);
    VNPRhapType* theirs = CreateVNPRhapType(g);
    // Ownership is checked before anything is deleted: the type stays with g, and f gets false.
    // The same holds further down for an operation of C that is offered to D, after which C still
    // has both f and g.
    EXPECT_FALSE(f->deleteItsVNPRhapType(theirs));
    EXPECT_EQ(g->getItsVNPRhapType().size(), 1u);
    EXPECT_TRUE(f->deleteItsVNPRhapType(mine));
    EXPECT_TRUE(f->getItsVNPRhapType().empty());
    EXPECT_FALSE(f->deleteItsVNPSD(nullptr));
    EXPECT_FALSE(f->removeItsVNPDefaultOperation(nullptr));
    VNPInterface* other = cls("D");
    EXPECT_FALSE(other->deleteItsVNPOperation(f));
    EXPECT_EQ(owner->getItsVNPOperation().size(), 2u);
}

// ---- Signature copy ----

TEST_F(OperationTest, SignatureCopyCopiesAnImplicitReturnTypeAndSharesAnyOther) {
    VNPOperation* source = op("source");
    source->setIsConst(true);
    source->setIsStatic(true);
    VNPRhapType* implicit = CreateVNPRhapType(source);
    implicit->setName("ret");
    // This flag decides between copying and sharing. An implicit type belongs to its operation, so
    // the target needs its own copy; an explicit type is used by both operations.
    implicit->setIsImplicit(true);
    implicit->setDeclaration("%s*");
    VNPUninterpretedType* cpp = CreateVNPUninterpretedType_unnamed(project);
    cpp->setIdString("CPP__ret");
    cpp->setUserCode("int*");
    implicit->addItsCodeValueType(cpp);
    VNPUninterpretedType* c = CreateVNPUninterpretedType_unnamed(project);
    c->setIdString("C__ret");
    c->setUserCode("long*");
    implicit->addItsCodeValueType(c);
    source->setItsReturnType(implicit);

    VNPOperation* target = op("target");
    // Counted after the source's two uninterpreted types were made, so the growth by 2 comes from
    // the copies alone.
    const std::size_t unnamed = project->getItsUnnamedType().size();
    ASSERT_TRUE(target->copyRhapsodySignatureFrom(source, false));
    EXPECT_TRUE(target->getIsConst());
    EXPECT_TRUE(target->getIsStatic());
    ASSERT_EQ(target->getItsVNPRhapType().size(), 1u);
    VNPRhapType* copy = target->getItsVNPRhapType().front();
    EXPECT_NE(copy, implicit);
    EXPECT_EQ(target->getItsReturnType(), copy);
    EXPECT_TRUE(copy->getIsImplicit());
    EXPECT_EQ(copy->getDeclaration(), "%s*");
    EXPECT_EQ(copy->getItsVNPOperation(), target);
    EXPECT_EQ(project->getItsUnnamedType().size(), unnamed + 2);
    std::vector<std::string> copied;
    for (VNPType* type : copy->getItsCodeValueType()) {
        // Must come before the static_cast below, which does no check of its own. ASSERT leaves
        // the test when the kind is wrong, so the cast is not reached with another type.
        ASSERT_TRUE(type->isKindOf(100));
        EXPECT_NE(type, cpp);
        EXPECT_EQ(type->getItsVNPRhapClassifier(), copy);
        copied.push_back(type->getIdString() + "=" + static_cast<VNPUninterpretedType*>(type)->getUserCode());
    }
    EXPECT_EQ(copied, (std::vector<std::string>{"CPP__ret=int*", "C__ret=long*"}));

    // An explicit return type is shared; a missing one stays missing.
    VNPRhapType* explicitType = CreateVNPRhapType(package);
    VNPOperation* shared = op("shared");
    shared->setItsReturnType(explicitType);
    VNPOperation* second = op("second");
    ASSERT_TRUE(second->copyRhapsodySignatureFrom(shared, false));
    EXPECT_EQ(second->getItsReturnType(), explicitType);
    EXPECT_TRUE(second->getItsVNPRhapType().empty());
    // second still holds explicitType from the copy before. Copying from an operation without a
    // return type clears it, and the back list shrinks to shared alone.
    ASSERT_TRUE(second->copyRhapsodySignatureFrom(op("none"), false));
    EXPECT_EQ(second->getItsReturnType(), nullptr);
    EXPECT_EQ(explicitType->getItsReturnType_back(), std::list<VNPOperation*>{shared});
}

TEST_F(OperationTest, SignatureCopyStopsWhenACopyCannotBeMade) {
    // A source outside any project: the uninterpreted copies have no project to live in.
    VNPOperation source(false, true);
    VNPRhapType* implicit = CreateVNPRhapType(&source);
    implicit->setIsImplicit(true);
    VNPUninterpretedType* cpp = CreateVNPUninterpretedType_unnamed(project);
    implicit->addItsCodeValueType(cpp);
    // A code value type that is not user code is reported and gets no copy.
    implicit->addItsCodeValueType(CreateVNPIntegerType_predefined(project));
    source.setItsReturnType(implicit);

    LogSink sink;
    VNPOperation* target = op("target");
    // Failing to create a copy ends the whole call with false, but nothing is rolled back: the
    // target already has its new return type, whose list of code value types is still empty. A
    // caller must expect a half-filled target after false.
    EXPECT_FALSE(target->copyRhapsodySignatureFrom(&source, false));
    // The copy made before the failure stays.
    ASSERT_EQ(target->getItsVNPRhapType().size(), 1u);
    EXPECT_EQ(target->getItsReturnType(), target->getItsVNPRhapType().front());
    EXPECT_TRUE(target->getItsVNPRhapType().front()->getItsCodeValueType().empty());
    // The source lives on the stack, so its link is cleared and its owned elements are released
    // before it goes out of scope.
    source.setItsReturnType(nullptr);
    source.releaseOwnedElements();

    VNPOperation* full = op("full");
    VNPRhapType* mixed = CreateVNPRhapType(full);
    mixed->setIsImplicit(true);
    mixed->addItsCodeValueType(CreateVNPIntegerType_predefined(project));
    full->setItsReturnType(mixed);
    sink.clear();
    // Here the unsupported type is the sole code value type. It is skipped with one report and the
    // call still succeeds, unlike the failed creation above, which stops the copy.
    EXPECT_TRUE(target->copyRhapsodySignatureFrom(full, false));
    ASSERT_EQ(sink.reports().size(), 1u);
    EXPECT_EQ(sink.reports()[0].function, "VNPADT::VNPOperation::copyRhapsodySignatureFrom");
    EXPECT_TRUE(static_cast<VNPRhapType*>(target->getItsReturnType())->getItsCodeValueType().empty());
}

TEST_F(OperationTest, SignatureCopyCopiesArgumentsAndTheirOnTheFlyTypes) {
    VNPIntegerType* integer = CreateVNPIntegerType_predefined(project);
    VNPOperation* source = op("source");
    VNPRhapArgument* onTheFly = CreateVNPRhapArgument(source);
    onTheFly->setName("values");
    onTheFly->setDirection(VNPRhapArgument::inout);
    onTheFly->setItsCodeType(integer);
    onTheFly->setGUID("GUID-values");
    // The cast names the base class that is to own the new type, so that it lands in the
    // argument's own type list. The copy is looked for in that same list later.
    VNPRhapType* implicit = CreateVNPRhapType(static_cast<VNPRhapVariable*>(onTheFly));
    implicit->setIsImplicit(true);
    VNPUninterpretedType* cpp = CreateVNPUninterpretedType_unnamed(project);
    cpp->setIdString("CPP__values");
    cpp->setUserCode("int[4]");
    implicit->addItsCodeValueType(cpp);
    onTheFly->setItsVNPRhapClassifier(implicit);
    VNPRhapArgument* typed = CreateVNPRhapArgument(source);
    typed->setName("count");
    VNPRhapType* explicitType = CreateVNPRhapType(package);
    typed->setItsVNPRhapClassifier(explicitType);
    typed->setGUID("GUID-count");

    VNPOperation* target = op("target");
    VNPRhapArgument* earlier = CreateVNPRhapArgument(target);
    earlier->setName("earlier");
    ASSERT_TRUE(target->copyRhapsodySignatureFrom(source, false));
    const auto& copies = target->getItsVNPRhapArgument();
    // Copying adds to the target's arguments and does not replace them: 1 earlier plus 2 copied
    // makes 3, with the copies at the end in source order.
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[0], earlier);
    VNPRhapArgument* values = copies[1];
    VNPRhapArgument* count = copies[2];
    EXPECT_EQ(values->getName(), "values");
    EXPECT_EQ(values->getDirection(), VNPRhapArgument::inout);
    EXPECT_EQ(values->getItsCodeType(), integer);
    // Without transfer a copy must not carry the source's GUID, since two elements would then
    // claim the same key.
    EXPECT_NE(values->getGUID(), "GUID-values");
    ASSERT_EQ(values->getItsVNPRhapType().size(), 1u);
    VNPRhapType* typeCopy = values->getItsVNPRhapType().front();
    EXPECT_NE(typeCopy, implicit);
    EXPECT_EQ(values->getItsVNPRhapClassifier(), typeCopy);
    EXPECT_TRUE(typeCopy->getIsImplicit());
    ASSERT_EQ(typeCopy->getItsCodeValueType().size(), 1u);
    VNPType* codeCopy = typeCopy->getItsCodeValueType().front();
    EXPECT_NE(codeCopy, cpp);
    EXPECT_EQ(codeCopy->getIdString(), "CPP__values");
    EXPECT_EQ(static_cast<VNPUninterpretedType*>(codeCopy)->getUserCode(), "int[4]");
    EXPECT_EQ(codeCopy->getItsVNPRhapClassifier(), typeCopy);
    EXPECT_EQ(count->getItsVNPRhapClassifier(), explicitType);
    EXPECT_TRUE(count->getItsVNPRhapType().empty());
    // The signature link is not copied.
    EXPECT_EQ(target->getItsVNPSignature(), nullptr);

    // With transfer the copies carry the sources' GUIDs, and the index finds the copies, also
    // after a source's GUID changes.
    VNPOperation* moved = op("moved");
    ASSERT_TRUE(moved->copyRhapsodySignatureFrom(source, true));
    ASSERT_EQ(moved->getItsVNPRhapArgument().size(), 2u);
    VNPRhapArgument* movedValues = moved->getItsVNPRhapArgument()[0];
    EXPECT_EQ(movedValues->getGUID(), "GUID-values");
    EXPECT_EQ(builder.model()->getElementByGUID("GUID-values"), movedValues);
    // Changing the source's GUID must not drop the index entry for its old value, because that
    // entry now leads to the copy. Removing by key alone, without looking at which element is
    // registered, would lose movedValues here.
    onTheFly->setGUID("GUID-other");
    EXPECT_EQ(builder.model()->getElementByGUID("GUID-values"), movedValues);
    EXPECT_EQ(builder.model()->getElementByGUID("GUID-count"), moved->getItsVNPRhapArgument()[1]);
}

TEST_F(OperationTest, MangledNameAppendsTheArgumentsCodeTypes) {
    VNPIntegerType* integer = CreateVNPIntegerType_predefined(project);
    VNPOperation* f = op("f");
    CreateVNPRhapArgument(f)->setItsCodeType(integer);
    CreateVNPRhapArgument(f)->setItsCodeType(pointer(integer));
    const std::string i = integer->getMangledName(nullptr);
    // With arguments present the "v" is gone, and their mangled types follow "F" in order without
    // a separator. pointer(integer) makes another object here, so equal names come from equal
    // structure.
    EXPECT_EQ(f->getMangledName(false, nullptr), "f__F" + i + pointer(integer)->getMangledName(nullptr));
    // An argument without a code type (outside data) adds nothing.
    CreateVNPRhapArgument(f);
    LogSink sink;
    EXPECT_EQ(f->getMangledName(false, nullptr), "f__F" + i + pointer(integer)->getMangledName(nullptr));
    EXPECT_TRUE(sink.reports().empty());
}
// ---- Overrides and covariant returns ----

TEST_F(OperationTest, OverridesNeedsASuperclassAndTheSameSignature) {
    VNPInterface* base = cls("Base");
    VNPInterface* derived = cls("Derived");
    VNPInterface* unrelated = cls("Unrelated");
    VNPInterface* further = cls("Further");
    generalize(derived, base);
    // Gives the chain Further, Derived, Base. The override found below therefore spans two levels,
    // with no f in Derived between them.
    generalize(further, derived);
    VNPIntegerType* integer = CreateVNPIntegerType_predefined(project);

    VNPOperation* inBase = op("f", base);
    inBase->setItsVNPSignature(routine(nullptr, {integer}));
    VNPOperation* inFurther = op("f", further);
    inFurther->setItsVNPSignature(routine(nullptr, {integer}));
    VNPOperation* inUnrelated = op("f", unrelated);
    inUnrelated->setItsVNPSignature(routine(nullptr, {integer}));
    VNPOperation* otherArguments = op("f", further);
    otherArguments->setItsVNPSignature(routine(nullptr, {}));
    // Has no signature at all, which is different from the empty argument list above. Without one
    // it overrides nothing, even though name and classes fit.
    VNPOperation* unsigned_ = op("f", further);

    EXPECT_TRUE(inFurther->overrides(inBase));
    EXPECT_FALSE(inBase->overrides(inFurther));
    EXPECT_FALSE(inUnrelated->overrides(inBase));
    EXPECT_FALSE(otherArguments->overrides(inBase));
    EXPECT_FALSE(unsigned_->overrides(inBase));
    EXPECT_FALSE(inFurther->overrides(nullptr));

    // Two classes that are each other's base (only outside data builds that): no endless walk.
    generalize(base, further);
    EXPECT_TRUE(inFurther->overrides(inBase));
    EXPECT_FALSE(inUnrelated->overrides(inBase));
    EXPECT_FALSE(inBase->overrides(inUnrelated));
}

TEST_F(OperationTest, CovariantReturnsBetweenRealClasses) {
    VNPInterface* base = cls("Base");
    VNPInterface* derived = cls("Derived");
    VNPInterface* unrelated = cls("Unrelated");
    generalize(derived, base);
    VNPClassType* baseType = classType(base);
    VNPClassType* derivedType = classType(derived);
    VNPClassType* unrelatedType = classType(unrelated);

    VNPOperation* clone = op("clone", base);
    // The base returns a pointer to Base. A redefinition matches with a pointer to Base or to a
    // class derived from it. A reference to Derived fails although the class fits, because the
    // base returns a pointer.
    clone->setItsVNPSignature(routine(pointer(baseType)));
    struct Case {
        const char* what;
        VNPType* returnType;
        bool matches;
    };
    const Case cases[] = {
        {"pointer to the derived class", pointer(derivedType), true},
        {"pointer to the base class", pointer(baseType), true},
        {"pointer to an unrelated class", pointer(unrelatedType), false},
        {"reference to the derived class", pointer(derivedType, true), false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        VNPOperation* redefined = op("clone", derived);
        redefined->setItsVNPSignature(routine(row.returnType));
        // Checks the signature rule alone and then overrides() on the same pair, so a failure
        // shows which of the two is wrong.
        EXPECT_EQ(redefined->getItsVNPSignature()->isSameSignatureAs(clone->getItsVNPSignature()), row.matches);
        EXPECT_EQ(redefined->overrides(clone), row.matches);
    }
    // The base's pointer does not match the derived one's: the rule runs one way only.
    VNPRoutineType* derivedReturn = routine(pointer(derivedType));
    EXPECT_FALSE(clone->getItsVNPSignature()->isSameSignatureAs(derivedReturn));
}

// ---- XML, check, deletion ----

TEST_F(OperationTest, XmlHasTheIdTheAttributesAndTheBodyLines) {
    VNPOperation* f = op("f");
    f->setCodeName("f_impl");
    f->setIsVirtual(true);
    f->setVisibility(VNPOperation::v_private);
    f->addSourcelineToBody("int x = 0;");
    f->addSourcelineToBody("");
    const std::string xml = text(f->getXml(false));
    // Searches for one part of the XML, so other elements may change freely, but the attributes
    // must keep exactly this order. bodyIsModified stays false despite the two added lines,
    // because the project still allows modification and records nothing.
    EXPECT_NE(xml.find("<VNPOperation id=\"" + std::string(f->getXmlId()) +
                       "\" codeName=\"f_impl\" bodyIsModified=\"false\" isVirtual=\"true\" isFinal=\"false\""
                       " isAbstract=\"false\" isConst=\"false\" isStatic=\"false\" isTriggeredOperation=\"false\""
                       " specialKind=\"none\" visibility=\"private\"><VNPRhapInterfaceItem "),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<VNPOperation_itsVNPClass><Ref id=\"" + std::string(owner->getXmlId()) +
                       "\"/></VNPOperation_itsVNPClass><VNPOperation_body><Line code=\"int x = 0;\"/>"
                       "<Line code=\"\"/></VNPOperation_body><VNPOperation_itsVNPDefaultOperation/>"),
              std::string::npos)
        << xml;

    // A value outside the table writes no element.
    LogSink sink;
    f->setSpecialKind(static_cast<VNPOperation::SpecialKind>(7));
    // The result is null, so it is compared directly and not passed to text(), which expects a
    // node.
    EXPECT_EQ(f->getXml(false), nullptr);
}

TEST_F(OperationTest, PartConstructorsAreListedInTheXmlAndClearedWhenTheOperationGoes) {
    VNPOperation* ctor = op("C");
    VNPInstance* part = CreateVNPInstance(owner);
    part->setName("p");
    EXPECT_TRUE(part->setItsPartConstructor(ctor));
    // A repeated call succeeds and leaves one back entry, as with return types.
    EXPECT_TRUE(part->setItsPartConstructor(ctor));
    EXPECT_EQ(ctor->getItsPartConstructor_back(), std::list<VNPInstance*>{part});
    const std::string xml = text(ctor->getXml(false));
    EXPECT_NE(xml.find("<VNPOperation_itsPartConstructor_back><Ref id=\"" + std::string(part->getXmlId()) +
                       "\"/></VNPOperation_itsPartConstructor_back>"),
              std::string::npos)
        << xml;
    EXPECT_TRUE(owner->deleteItsVNPOperation(ctor));
    // Deleting the operation has to reset the link in the part. ctor is freed by now, so the test
    // reads nothing but the part from here on.
    EXPECT_EQ(part->getItsPartConstructor(), nullptr);
    // The part no longer reaches the freed operation when it is reset or deleted.
    EXPECT_FALSE(part->setItsPartConstructor(nullptr));
    EXPECT_TRUE(owner->deleteItsPart(part));
}

TEST_F(OperationTest, SortedXmlSortsOwnedTypesButKeepsTheSerializationList) {
    VNPOperation* f = op("f");
    CreateVNPRhapType(f)->setName("b");
    CreateVNPRhapType(f)->setName("A");
    VNPRhapType* second = CreateVNPRhapType(package);
    second->setName("z");
    VNPRhapType* first = CreateVNPRhapType(package);
    first->setName("a");
    second->setItsSerializationFunction(f);
    first->setItsSerializationFunction(f);
    // A missing x gives npos, the largest value, so the comparison is false and the check fails.
    auto order = [](const std::string& xml, const std::string& x, const std::string& y) {
        return xml.find(x) < xml.find(y);
    };
    const std::string sorted = text(f->getXml(true));
    const std::string plain = text(f->getXml(false));
    const std::string typeA = " name=\"A\"";
    const std::string typeB = " name=\"b\"";
    // Joins both references without a gap, z before a. They were linked in that order, which is
    // the reverse of their names, so sorting this list would break the match even in the sorted
    // XML.
    const std::string refZ = "<Ref id=\"" + std::string(second->getXmlId()) + "\"/><Ref id=\"" + first->getXmlId();
    EXPECT_TRUE(order(sorted, typeA, typeB));
    EXPECT_TRUE(order(plain, typeB, typeA));
    EXPECT_NE(sorted.find("<VNPOperation_itsSerializationFunction_back>" + refZ), std::string::npos) << sorted;

    // Deleting the operation clears the classifiers' links to it.
    ASSERT_TRUE(f->deleteFromOwner());
    EXPECT_EQ(first->getItsSerializationFunction(), nullptr);
    EXPECT_EQ(second->getItsSerializationFunction(), nullptr);
}

TEST_F(OperationTest, ConsistencyCheckRequiresAReturnType) {
    VNPOperation* f = op("f");
    LogSink sink;
    // A missing return type gives false and exactly one report, which names the missing link.
    // Setting any type afterwards is enough for this check.
    EXPECT_FALSE(ConsistencyCheck(f));
    ASSERT_EQ(sink.reports().size(), 1u);
    EXPECT_EQ(sink.reports()[0].function, "VNPADT::ConsistencyCheck");
    EXPECT_NE(sink.reports()[0].text.find("VNPADT::VNPOperation::itsReturnType"), std::string::npos);
    f->setItsReturnType(CreateVNPRhapType(package));
    sink.clear();
    EXPECT_TRUE(ConsistencyCheck(f));
    EXPECT_TRUE(ConsistencyCheck(static_cast<VNPClass*>(owner)));
    EXPECT_TRUE(sink.reports().empty());
    // The cast selects the overload for operations, as a bare nullptr would not say which element
    // type is meant. A null element counts as inconsistent.
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPOperation*>(nullptr)));
}

TEST_F(OperationTest, OwnedElementsAndOwners) {
    VNPOperation* f = op("f");
    CreateVNPRhapType(f)->setName("local");
    EXPECT_TRUE(f->containsElementNamed("local"));
    // Element names are compared with case.
    EXPECT_FALSE(f->containsElementNamed("Local"));
    EXPECT_EQ(f->getOwner(), owner);
    EXPECT_EQ(f->getOwningVNPRhapUnit(), owner);
    EXPECT_EQ(f->getOwningVNPRhapProject(), project);
    EXPECT_EQ(f->getOwningVNPRhapPackage(), package);
    EXPECT_TRUE(f->isKindOf(27) && f->isKindOf(46) && f->isKindOf(35) && f->isKindOf(54) && f->isKindOf(47));
    EXPECT_FALSE(f->isKindOf(7));
    // An operation can't be created without a class; the result is null, so callers with an
    // uncertain owner must check it.
    EXPECT_EQ(CreateVNPOperation(nullptr), nullptr);
}

} // namespace
} // namespace VNPADT::testing
