// One argument of a routine type: a type (not owned; it lists the argument in its
// itsVNPRoutineArgument) and a passing direction. No name, GUID or idString. A record with a root
// of its own.
#pragma once

#include "VNPKind.h"
#include "VNPForward.h"

namespace VNPADT {

class VNPRoutineArgument {
public:
    // The passing direction; the texts are those written to XML.
    enum RoutineArgumentDirection : std::int32_t { rad_in = 0, rad_out = 1, rad_inout = 2, rad_unknown = 3 };
    // "in", "out", "inout", "unknown"; null for any other value.
    static const char* getDirectionText(std::int32_t direction);

    explicit VNPRoutineArgument(VNPRoutineType* owner);
    VNPRoutineArgument(const VNPRoutineArgument&) = delete;
    VNPRoutineArgument& operator=(const VNPRoutineArgument&) = delete;

    // ---- Virtual operations, in the contract's order ----
    virtual bool deleteFromOwner();
    virtual VNPTestModel* getOwningVNPTestModel();
    virtual VNPRhapProject* getOwningVNPRhapProject();
    virtual VNPRhapPackage* getOwningVNPRhapPackage();
    virtual VNPRoutineType* getItsVNPRoutineType();
    virtual xmlNodePtr getXml(bool sortChildren);
    virtual const char* getXmlId();
    virtual std::int32_t getKind() const;
    virtual bool isKindOf(std::int32_t kind) const;
    // A yes/no query that every routine argument answers with false; nothing here calls it.
    virtual bool getReservedFlag() const;
    virtual ~VNPRoutineArgument();
    virtual void releaseOwnedElements();

    VNPType* getItsVNPType() const { return itsVNPType; }
    // Moves the argument to the end of the new type's back list; true when that is not null.
    bool setItsVNPType(VNPType* type);
    std::int32_t getDirection() const { return direction; }
    // Stores the direction unchanged (no range check).
    bool setDirection(std::int32_t value) {
        direction = value;
        return true;
    }

    friend class VNPType;

protected:
    VNPRoutineType* itsVNPRoutineType;
    VNPType* itsVNPType = nullptr;
    std::int32_t direction = rad_unknown;
};

bool ConsistencyCheck(const VNPRoutineArgument* argument);
VNPRoutineArgument* CreateVNPRoutineArgument(VNPRoutineType* owner);

} // namespace VNPADT
