// Thrown when an element that may not be modified is about to be changed: by the change recording
// of an element (factory flag false) or by a factory whose owner may not be modified (flag true).
#pragma once

#include "VNPADTException.h"
#include "VNPForward.h"

#include <string>

namespace VNPADT {

class VNPADTNonModifiableMEIsModifiedException : public VNPADTException {
public:
    VNPADTNonModifiableMEIsModifiedException(VNPRhapModelElement* element, bool raisedByFactory,
                                             std::string file, std::int32_t line, std::string function);
    ~VNPADTNonModifiableMEIsModifiedException() override;
    const char* what() const noexcept override;

    // The element whose change was refused.
    VNPRhapModelElement* getElement() const { return element; }
    // True when a factory raised the exception, false when the change recording did.
    bool getRaisedByFactory() const { return raisedByFactory; }
    // Source location and qualified function name of the attempted change.
    const std::string& getFile() const { return file; }
    std::int32_t getLine() const { return line; }
    const std::string& getFunction() const { return function; }

private:
    VNPRhapModelElement* element;
    bool raisedByFactory;
    std::string file;
    std::int32_t line;
    std::string function;
};

} // namespace VNPADT
