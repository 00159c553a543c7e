// A type known only by a text of user code.
#pragma once

#include "VNPType.h"

#include <string>

namespace VNPADT {

class VNPUninterpretedType : public VNPType {
public:
    explicit VNPUninterpretedType(VNPClassType* owner);
    VNPUninterpretedType(VNPRhapProject* project, TypeListKind typeListKind);

    xmlNodePtr getXml(bool sortChildren) override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool operator==(VNPType* other) override;
    std::string getPrefixOfTypeDeclaration(languageKind language, VNPTemplateUsage* templateUsage,
                                           bool usePlaceholder) override;
    std::string getMangledName(VNPTemplateUsage* templateUsage) override;
    VNPRhapProject* getOwnerVNPRhapProject() override;
    ~VNPUninterpretedType() override;
    void releaseOwnedElements() override;

    bool isValid() const;

    const std::string& getUserCode() const { return userCode; }
    // Copies the text; false after an unexpected error.
    bool setUserCode(const std::string& text);
    bool getIsUnsupportedPredefinedType() const { return isUnsupportedPredefinedType; }
    bool setIsUnsupportedPredefinedType(bool value) {
        isUnsupportedPredefinedType = value;
        return true;
    }
    // The project's predefined type named like the Java primitive this type's text names; null
    // when the text names none or the project has no such type.
    VNPType* getCorrespondingPredefinedJavaType();

protected:
    bool isUnsupportedPredefinedType = false;
    std::string userCode;
};

bool ConsistencyCheck(const VNPUninterpretedType* type);
VNPUninterpretedType* CreateVNPUninterpretedType(VNPClassType* owner);
VNPUninterpretedType* CreateVNPUninterpretedType_named(VNPRhapProject* owner);
VNPUninterpretedType* CreateVNPUninterpretedType_unnamed(VNPRhapProject* owner);
VNPUninterpretedType* CreateVNPUninterpretedType_predefined(VNPRhapProject* owner);

} // namespace VNPADT
