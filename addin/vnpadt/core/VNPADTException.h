// The library's base exception class. Every operation of the library that catches exceptions lets
// this class and its subclasses pass to its caller unchanged; any other exception is reported and
// turned into the operation's neutral result.
#pragma once

#include <exception>

namespace VNPADT {

class VNPADTException : public std::exception {
public:
    VNPADTException() = default;
    ~VNPADTException() override;
    const char* what() const noexcept override;
};

} // namespace VNPADT
