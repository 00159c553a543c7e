/*
 * Handles a type of which only a text is known: its name or, when that is empty, its user code.
 * Declaration prefix, mangled name and Java lookup all start from this choice, and a suitable
 * classifier can replace the plain text by a qualified, implementation or scoped name. Equality
 * accepts a match of either text, or a typedef that leads to an equal type. The factories build
 * the object and append it to a project list or to a class's nested types; the user code is set
 * afterwards.
 */
#include "VNPUninterpretedType.h"

#include "VNPClassType.h"
#include "VNPRhapClassifier.h"
#include "VNPRhapProject.h"
#include "VNPRhapType.h"
#include "VNPTypeFamily.h"

#include <cstring>

namespace VNPADT {

namespace {

const char kVNPUninterpretedTypeFile[] = "VNPUninterpretedType.cpp";

// Compares ranges instead of asking the C library, so the result does not depend on the locale,
// and bytes outside ASCII count as neither letter nor digit.
bool isAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The text as an identifier: blanks and tabs dropped, ASCII letters and digits kept, every other
// byte written as "__0x", its value as a signed decimal number, and "__".
std::string encodeIdentifier(const std::string& text) {
    std::string encoded;
    for (char c : text) {
        // Dropping blanks means that texts differing only in spacing get the same result:
        // "unsigned int" and "unsignedint" both give "11unsignedint".
        if (c == ' ' || c == '\t')
            continue;
        if (isAsciiLetterOrDigit(c)) {
            encoded += c;
        } else {
            encoded += "__0x";
            // The cast through signed char gives the same number whether the platform's char is
            // signed or not: '*' is 42, and the byte 0xE4 is -28 everywhere.
            encoded += std::to_string(static_cast<int>(static_cast<signed char>(c)));
            encoded += "__";
        }
    }
    // The length counts the encoded text, not the input. "char *" becomes "char__0x42__" with 12
    // characters, so the result is "12char__0x42__"; an empty text gives "0".
    return std::to_string(encoded.size()) + encoded;
}

// A text made only of spaces becomes empty, since there is no first other character to start from.
// "  int " keeps its trailing space and gives "int ".
std::string withoutLeadingSpaces(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

} // namespace

using typefamily::guarded;

VNPUninterpretedType::VNPUninterpretedType(VNPClassType* owner) : VNPType(owner) {}
VNPUninterpretedType::VNPUninterpretedType(VNPRhapProject* project, TypeListKind typeListKind)
    : VNPType(project, typeListKind) {}

VNPUninterpretedType::~VNPUninterpretedType() {}

std::int32_t VNPUninterpretedType::getKind() const { return VNPKind::UninterpretedType; }
bool VNPUninterpretedType::isKindOf(std::int32_t kind) const { return kind == VNPKind::UninterpretedType || VNPType::isKindOf(kind); }
VNPRhapProject* VNPUninterpretedType::getOwnerVNPRhapProject() { return VNPType::getOwnerVNPRhapProject(); }
void VNPUninterpretedType::releaseOwnedElements() { VNPType::releaseOwnedElements(); }
bool VNPUninterpretedType::isValid() const { return VNPType::isValid(); }

bool VNPUninterpretedType::setUserCode(const std::string& text) {
    return guarded(kVNPUninterpretedTypeFile, __LINE__, "VNPADT::VNPUninterpretedType::setUserCode", false, [&] {
        // Types are no model elements: nothing is marked modified.
        userCode = text;
        return true;
    });
}

xmlNodePtr VNPUninterpretedType::getXml(bool sortChildren) {
    const char* function = "VNPADT::VNPUninterpretedType::getXml";
    xmlNodePtr node = typefamily::newTypeNode(this, "VNPUninterpretedType", true, kVNPUninterpretedTypeFile, __LINE__, function);
    if (node == nullptr)
        return nullptr;
    // When an attribute fails, the node has no owner yet and must be freed here. The failure of
    // the child below goes through failXml instead, which also reports.
    if (!setXmlAttributeString(node, "userCode", &userCode) ||
        !setXmlAttributeBool(node, "isUnsupportedPredefinedType", isUnsupportedPredefinedType)) {
        xmlFreeNode(node);
        return nullptr;
    }
    if (!typefamily::addChild(node, VNPType::getXml(sortChildren)))
        return typefamily::failXml(node, kVNPUninterpretedTypeFile, __LINE__, function);
    return node;
}

// One matching text is enough: equal user code makes two types equal even if their names differ,
// and equal names do so even if their user code differs.
bool VNPUninterpretedType::operator==(VNPType* other) {
    return guarded(kVNPUninterpretedTypeFile, __LINE__, "VNPADT::VNPUninterpretedType::operator==", false, [&] {
        typefamily::EqualityGuard guard(this, other);
        if (other == nullptr || !guard.entered())
            return false;
        // The kind test must come before the cast, since the other side may be any type of the
        // family.
        if (other->isKindOf(VNPKind::UninterpretedType)) {
            auto* that = static_cast<VNPUninterpretedType*>(other);
            // Only leading spaces are skipped; tabs and trailing characters count.
            if (!userCode.empty() && withoutLeadingSpaces(userCode) == withoutLeadingSpaces(that->userCode))
                return true;
            // Empty names are left out; otherwise any two unnamed types would be equal whatever
            // their user code says.
            if (!name.empty() && name == that->name)
                return true;
        }
        // Reached by other kinds too, so a typedef of an equal type still matches. It compares
        // this type again, but with the typedef's target, which is a different pair for the guard.
        return typefamily::equalsNamedTyperefTarget(this, other);
    });
}

// Gives the plain text unless the classifier is an explicit model type that may be named in C or
// C++. The unnamed last parameter is usePlaceholder, which has no influence on this type's text.
std::string VNPUninterpretedType::getPrefixOfTypeDeclaration(languageKind language, VNPTemplateUsage* templateUsage,
                                                             bool) {
    return guarded(kVNPUninterpretedTypeFile, __LINE__, "VNPUninterpretedType::getPrefixOfTypeDeclaration", std::string(), [&] {
        const std::string& plainText = name.empty() ? userCode : name;
        VNPRhapClassifier* classifier = itsVNPRhapClassifier;
        // The order matters: the null test protects the two calls after it, and the kind test
        // makes the cast to VNPRhapType below valid.
        if ((language != lk_cpp && language != lk_c) || classifier == nullptr ||
            classifier->hasPredefinedStereotype(32) || classifier->getKind() != VNPKind::RhapType)
            return plainText;
        auto* modelType = static_cast<VNPRhapType*>(classifier);
        if (modelType->hasStereotypedOwningPackage() || modelType->getIsImplicit())
            return plainText;
        // From here on the model type's own naming applies. C++ takes the qualified name, and so
        // does C when the classifier's language is not C; only a C classifier in C output goes on
        // to the three C naming rules.
        if (language == lk_cpp || classifier->getLanguageKind() != lk_c)
            return classifier->getQualifiedName(templateUsage);
        switch (typefamily::cDeclarationOf(classifier)) {
        case typefamily::CDeclaration::inFile:
            return name;
        case typefamily::CDeclaration::inPackage:
            return getImplementationName();
        default:
            return typefamily::cPublicOrQualifiedName(this, classifier, templateUsage);
        }
    });
}

std::string VNPUninterpretedType::getMangledName(VNPTemplateUsage* templateUsage) {
    return guarded(kVNPUninterpretedTypeFile, __LINE__, "VNPUninterpretedType::getMangledName", std::string(), [&] {
        VNPRhapClassifier* classifier = itsVNPRhapClassifier;
        // An implicit model type, another kind of classifier or none at all falls through to the
        // encoded text, which needs no scope.
        if (classifier != nullptr && classifier->getKind() == VNPKind::RhapType &&
            !static_cast<VNPRhapType*>(classifier)->getIsImplicit()) {
            // Only the part up to the first "::" is cut: "A::B" gives "B", while "A::B::C" gives
            // "B::C". A name without a scope is used whole.
            std::size_t scope = name.find("::");
            std::string ownName = scope == std::string::npos ? name : name.substr(scope + 2);
            return getScopedMangledName(classifier, ownName, templateUsage);
        }
        // The name wins over the user code here as well. A type named "uint8_t" gives
        // "14uint8__0x95__t", as the underscore is itself encoded.
        return encodeIdentifier(name.empty() ? userCode : name);
    });
}

VNPType* VNPUninterpretedType::getCorrespondingPredefinedJavaType() {
    return guarded(kVNPUninterpretedTypeFile, __LINE__, "VNPADT::VNPUninterpretedType::getCorrespondingPredefinedJavaType",
                   static_cast<VNPType*>(nullptr), [&]() -> VNPType* {
                       static const char* const kJavaPrimitives[] = {"boolean", "byte",  "short",  "int", "long",
                                                                     "char",    "float", "double", "void"};
                       // Surrounding white space is ignored, but the comparison is otherwise exact
                       // and case-sensitive: " int " counts as a primitive, "Int" does not.
                       std::string text = trimWhitespace(name.empty() ? userCode : name);
                       bool primitive = false;
                       for (const char* javaName : kJavaPrimitives)
                           primitive = primitive || text == javaName;
                       VNPRhapProject* project = getOwnerVNPRhapProject();
                       // Other texts end here before the list is searched, so a predefined type
                       // with a name such as "String" is not returned even if the project has one.
                       if (!primitive || project == nullptr)
                           return nullptr;
                       // The list may hold null entries, which are skipped, and the first type
                       // with the name is taken. The result is the project's own object, so the
                       // caller must not delete it.
                       for (VNPType* type : project->getItsPredefinedType())
                           if (type != nullptr && type->getName() == text)
                               return type;
                       return nullptr;
                   });
}

// A null type is reported and still passed on. The const_cast only serves the checked cast, and
// the cast back to a const VNPType selects the root's overload instead of this function.
bool ConsistencyCheck(const VNPUninterpretedType* type) {
    return guarded(kVNPUninterpretedTypeFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (type == nullptr)
            reportNullParameter(kVNPUninterpretedTypeFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPUninterpretedType");
        // A null type also fails the checked cast and the root's check, each with its report.
        return ConsistencyCheck(
            static_cast<const VNPType*>(vnp_cast<VNPType>(const_cast<VNPUninterpretedType*>(type))));
    });
}

namespace {

VNPUninterpretedType* createUninterpretedTypeInProject(VNPRhapProject* owner, VNPType::TypeListKind kind, const char* factoryName) {
    if (owner == nullptr)
        return nullptr;
    // If the append throws, the vector is left as it was, so runTypeFactory can delete the type
    // without leaving a stale entry in the project's list.
    return typefamily::runTypeFactory<VNPUninterpretedType>(
        kVNPUninterpretedTypeFile, __LINE__, factoryName, [owner, kind] { return new VNPUninterpretedType(owner, kind); },
        [owner, kind](VNPUninterpretedType* type) { typefamily::projectTypeList(owner, kind).push_back(type); });
}

} // namespace

VNPUninterpretedType* CreateVNPUninterpretedType(VNPClassType* owner) {
    // The owner is tested before the lambdas capture it, because both the constructor call and the
    // append use it without a further test.
    if (owner == nullptr)
        return nullptr;
    return typefamily::runTypeFactory<VNPUninterpretedType>(
        kVNPUninterpretedTypeFile, __LINE__, "VNPADT::CreateVNPUninterpretedType", [owner] { return new VNPUninterpretedType(owner); },
        [owner](VNPUninterpretedType* type) { owner->getItsNestedType().push_back(type); });
}

VNPUninterpretedType* CreateVNPUninterpretedType_named(VNPRhapProject* owner) {
    return createUninterpretedTypeInProject(owner, VNPType::named, "VNPADT::CreateVNPUninterpretedType_named");
}

VNPUninterpretedType* CreateVNPUninterpretedType_unnamed(VNPRhapProject* owner) {
    return createUninterpretedTypeInProject(owner, VNPType::unnamed, "VNPADT::CreateVNPUninterpretedType_unnamed");
}

VNPUninterpretedType* CreateVNPUninterpretedType_predefined(VNPRhapProject* owner) {
    return createUninterpretedTypeInProject(owner, VNPType::predefined, "VNPADT::CreateVNPUninterpretedType_predefined");
}

} // namespace VNPADT
