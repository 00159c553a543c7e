// A function type of the type family: a return type (not owned; it lists the routine type in
// itsReturnType_back), an ordered list of owned routine arguments and an ellipsis flag. Interface
// items use routine types as their signatures.
#pragma once

#include "VNPType.h"

#include <vector>

namespace VNPADT {

class VNPRoutineType : public VNPType {
public:
    explicit VNPRoutineType(VNPClassType* owner);
    VNPRoutineType(VNPRhapProject* project, TypeListKind typeListKind);

    xmlNodePtr getXml(bool sortChildren) override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    // The family's equality.
    bool operator==(VNPType* other) override;
    std::string getPrefixOfTypeDeclaration(languageKind language, VNPTemplateUsage* templateUsage,
                                           bool usePlaceholder) override;
    std::string getMangledName(VNPTemplateUsage* templateUsage) override;
    VNPRhapProject* getOwnerVNPRhapProject() override;
    ~VNPRoutineType() override;
    // Releases and deletes every routine argument.
    void releaseOwnedElements() override;

    // The signature match for overriding: this routine type is the overriding signature.
    bool operator==(VNPRoutineType* other);

    bool isValid() const;

    bool getHasEllipsis() const { return hasEllipsis; }
    bool setHasEllipsis(bool value) {
        hasEllipsis = value;
        return true;
    }
    VNPType* getItsReturnType() const { return itsReturnType; }
    // Moves the routine type to the end of the new return type's back list; true when not null.
    bool setItsReturnType(VNPType* type);
    std::vector<VNPRoutineArgument*>& getItsVNPRoutineArgument() { return itsVNPRoutineArgument; }
    const std::vector<VNPRoutineArgument*>& getItsVNPRoutineArgument() const { return itsVNPRoutineArgument; }
    // Removes, releases and deletes an argument; false when the routine type does not own it.
    bool deleteItsVNPRoutineArgument(VNPRoutineArgument* argument);

    friend class VNPType;

protected:
    bool hasEllipsis = false;
    VNPType* itsReturnType = nullptr;
    std::vector<VNPRoutineArgument*> itsVNPRoutineArgument;
};

bool ConsistencyCheck(const VNPRoutineType* type);
VNPRoutineType* CreateVNPRoutineType(VNPClassType* owner);
VNPRoutineType* CreateVNPRoutineType_unnamed(VNPRhapProject* owner);

} // namespace VNPADT
