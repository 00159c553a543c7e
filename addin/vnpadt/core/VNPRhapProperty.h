// VNPRhapProperty: one Rhapsody property (key and value) of an element, held in the element's
// property map. A polymorphic record with a root of its own; no kind number.
#pragma once

#include "VNPForward.h"

#include <string>

namespace VNPADT {

class VNPRhapProperty {
public:
    VNPRhapProperty(VNPRhapModelElement* element, const std::string& name, const std::string& value);
    VNPRhapProperty(const VNPRhapProperty&) = delete;
    VNPRhapProperty& operator=(const VNPRhapProperty&) = delete;

    // ---- Virtual operations, in the contract's order ----
    // The sort flag is ignored.
    virtual xmlNodePtr getXml(bool sortChildren);
    virtual const char* getXmlId();
    virtual ~VNPRhapProperty();

    const std::string& getName() const { return name; }
    const std::string& getValue() const { return value; }
    bool setValue(const std::string& text);
    bool getIsModifiedLocally() const { return isModifiedLocally; }
    // Marks the property as changed in its project.
    void setIsModifiedLocally();
    VNPRhapModelElement* getItsVNPRhapModelElement() const { return itsVNPRhapModelElement; }
    // Called by the element's release for each property of its map.
    void release();

protected:
    bool isModifiedLocally = false;
    VNPRhapModelElement* itsVNPRhapModelElement;
    std::string name;
    std::string value;
};

} // namespace VNPADT
